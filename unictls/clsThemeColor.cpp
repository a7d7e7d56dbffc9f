/*
 * Stores the theme name for the thread and recomputes the palette from it, whether called directly
 * or by name through the dispatch table.
 */
#include "unictls/clsThemeColor.h"

#include "platform/container/Dispatch.h"
#include "unictls/mdlThemeColor.h"

namespace lintavo {

void clsThemeColor::SetLintavoThemeColor(std::u16string_view ThemeColorFlag) {
    mdlThemeColor::UniThemeName = ThemeColorFlag;
    // Must follow the store: the recalculation takes no argument and reads UniThemeName.
    mdlThemeColor::RecalcThemeColors();
}

const container::DispatchTable* clsThemeColor::Members() const {
    static const auto table = container::DispatchTable().Method(
        u"SetLintavoThemeColor", 1, [](container::Object&, std::span<container::Variant> args) {
            SetLintavoThemeColor(args.empty() ? std::u16string() : args[0].ToString());
            return container::Variant();
        });
    return &table;
}

} // namespace lintavo
