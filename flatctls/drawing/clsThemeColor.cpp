/*
 * Offers the theme, font choice and work area both as static functions and through a dispatch
 * table whose entries unpack Variant arguments and call those same functions. The settings live in
 * mdlThemeColor and mdlDeclare rather than in an object, so a change counts for the whole suite,
 * whichever instance it came through.
 */
#include "flatctls/drawing/clsThemeColor.h"

#include "flatctls/drawing/mdlDeclare.h"
#include "flatctls/drawing/mdlThemeColor.h"
#include "platform/container/Dispatch.h"
#include "unictls/clsThemeColor.h"

namespace quensel {

void clsThemeColor::SetQuenselThemeColor(std::u16string_view ThemeColorFlag) {
    mdlThemeColor::SuiteThemeName = ThemeColorFlag;
    lintavo::clsThemeColor::SetLintavoThemeColor(ThemeColorFlag);
    mdlThemeColor::RecalcThemeColors();
}

void clsThemeColor::GetScreenValidArea(int32_t& retLeft, int32_t& retTop, int32_t& retWidth,
                                       int32_t& retHeight) {
    mdlDeclare::GetScreenValidArea(retLeft, retTop, retWidth, retHeight);
}

void clsThemeColor::SetCtlSuiteFontStyle(int16_t iUseSystemFont) {
    mdlDeclare::ResetUIFontName();
    mdlThemeColor::SuiteFontStyle = iUseSystemFont;
}

const container::DispatchTable* clsThemeColor::Members() const {
    using container::Variant;
    // Built on the first call and then shared by the instances; the entries ignore the object they
    // are given.
    static const auto table =
        container::DispatchTable()
            .Method(u"SetQuenselThemeColor", 1,
                    [](container::Object&, std::span<Variant> args) {
                        SetQuenselThemeColor(args.empty() ? std::u16string() : args[0].ToString());
                        return Variant();
                    })
            .Method(u"GetScreenValidArea", 2,
                    [](container::Object&, std::span<Variant> args) {
                        int32_t area[4] = {};
                        GetScreenValidArea(area[0], area[1], area[2], area[3]);
                        // Results overwrite the caller's arguments. With fewer than four, only the
                        // leading ones are filled: two arguments receive left and top.
                        for (std::size_t i = 0; i < args.size() && i < 4; ++i) {
                            args[i] = Variant(area[i]);
                        }
                        return Variant();
                    })
            .Method(u"SetCtlSuiteFontStyle", 3, [](container::Object&, std::span<Variant> args) {
                SetCtlSuiteFontStyle(args.empty() ? int16_t{0} : args[0].As<int16_t>());
                return Variant();
            });
    return &table;
}

} // namespace quensel
