/*
 * Hands a host's theme choices to the library-wide variables in mdlThemeColor, and its service
 * requests to functions in mdlDialog and mdlDeclare. The colour, size and switch setters are plain
 * assignments of the value as given; setting the theme name also recomputes the palette, so a
 * switch that the palette depends on goes first. The object's own state is a single cached font
 * name, which has to be dropped together with the thread's cache behind it.
 */
#include "gridlib/services/clsThemeColor.h"

#include "gridlib/services/mdlDeclare.h"
#include "gridlib/services/mdlDialog.h"
#include "gridlib/services/mdlThemeColor.h"

namespace tavorin {

void clsThemeColor::SetTavorinGridColor(int32_t lRamoraGridColor) {
    mdlThemeColor::GlobalGridColor = lRamoraGridColor;
}

void clsThemeColor::SetTavorinRowHeight(int32_t lRowHeight) {
    mdlThemeColor::GlobalRowHeight = lRowHeight;
}

void clsThemeColor::SetTavorinInterlacedGridBackColor(int16_t iInterlacedGridBackColor) {
    mdlThemeColor::GlobalInterlacedGridBackColor = iInterlacedGridBackColor;
}

void clsThemeColor::SetTavorinFlatMode(bool bFlatMode) {
    mdlThemeColor::GlobalFlatMode = bFlatMode;
}

void clsThemeColor::SetTavorinHighLightMode(bool bHighLightMode) {
    mdlThemeColor::GlobalHighLightMode = bHighLightMode;
}

void clsThemeColor::SetTavorinThemeColor(std::u16string_view ThemeColorFlag) {
    // RecalcThemeColors takes no argument, so the new name must already be stored when it runs.
    mdlThemeColor::ThemeName = std::u16string(ThemeColorFlag);
    mdlThemeColor::RecalcThemeColors();
}

int32_t clsThemeColor::GetGlobalDarkColor() const {
    return mdlThemeColor::GlobalDarkColor;
}

int32_t clsThemeColor::GetGlobalLightColor() const {
    return mdlThemeColor::GlobalLightColor;
}

int32_t clsThemeColor::GetGlobalBorderColor() const {
    return mdlThemeColor::GlobalBorderColor;
}

void clsThemeColor::SetTavorinOffice2016Style(bool bOffice2016Style) {
    mdlThemeColor::Office2016Style = bOffice2016Style;
}

// iniDir is passed on by non-const reference: the dialog routine can change the caller's string.
std::u16string clsThemeColor::GetGlobalSaveFileName(HWND WinHwnd, std::u16string_view sDialogTitle,
                                                    std::u16string& iniDir,
                                                    const container::Variant& FilterStr,
                                                    const container::Variant& flag,
                                                    std::u16string_view iniFileTitle) const {
    return mdlDialog::GetSaveFileName(WinHwnd, sDialogTitle, iniDir, FilterStr, flag, iniFileTitle);
}

std::u16string clsThemeColor::GetGlobalOpenFileName(HWND WinHwnd, std::u16string_view sDialogTitle,
                                                    std::u16string& iniDir,
                                                    const container::Variant& FilterStr,
                                                    const container::Variant& flag) const {
    return mdlDialog::GetOpenFileName(WinHwnd, sDialogTitle, iniDir, FilterStr, flag);
}

// Leaves the palette as it is; for the mode to count in a new theme, set it before
// SetTavorinThemeColor.
void clsThemeColor::SetTavorinOffice2016WhiteMode(int16_t bOffice2016WhiteMode) {
    mdlThemeColor::Office2016WhiteMode = bOffice2016WhiteMode;
}

void clsThemeColor::SetTavorinNoVertGridLines(bool bNoVertGridLines) {
    mdlThemeColor::GlobalNoVertGridLines = bNoVertGridLines;
}

void clsThemeColor::SetTavorinMultiSelectedBackColor(int32_t lMultiSelectedBackColor) {
    mdlThemeColor::GlobalMultiSelectedBackColor = lMultiSelectedBackColor;
}

void clsThemeColor::SetTavorinDontDrawFixedColBackColor(bool bDontDrawFixedColBackColor) {
    mdlThemeColor::GlobalDontDrawFixedColBackColor = bDontDrawFixedColBackColor;
}

void clsThemeColor::SetTavorinDontDrawHeaderBackColor(bool bDontDrawHeaderBackColor) {
    mdlThemeColor::GlobalDontDrawHeaderBackColor = bDontDrawHeaderBackColor;
}

void clsThemeColor::SetTavorinThinFocusRectLine(bool bThinFocusRectLine) {
    mdlThemeColor::GlobalThinFocusRectLine = bThinFocusRectLine;
}

void clsThemeColor::SetGlobalUseSystemFontProperty(int16_t iUseSystemFont) {
    // Both caches must go. GetDefaultFontName answers from this member and
    // mdlDeclare::GetUIFontName from its thread cache, so either one left filled would still give
    // the name chosen under the previous setting. Nothing refills them before the new setting is
    // stored below.
    defaultFontName_.clear();
    mdlDeclare::ResetUIFontName();
    mdlThemeColor::UseSystemFont = iUseSystemFont;
}

std::u16string clsThemeColor::GetDefaultFontName() {
    // An empty string means not asked yet, so an empty answer is not kept: the next call asks
    // again.
    if (defaultFontName_.empty()) {
        defaultFontName_ = mdlDeclare::GetUIFontName();
    }
    return defaultFontName_;
}

// A null pointer supplied before the first clipboard use leaves the platform clipboard in place.
void clsThemeColor::SetGlobalUniClipboard(std::shared_ptr<ClipboardObject> glbClipboard) {
    mdlDeclare::SetGlobalUniClipboard(std::move(glbClipboard));
}

// Single CR or LF characters are dropped, not turned into line breaks: "a", CR, "b", CR LF, "c",
// LF becomes "ab", CR LF, "c".
std::u16string clsThemeColor::TrimCrLf(std::u16string_view sText) const {
    return NormalizeLineBreaks(sText);
}

} // namespace tavorin
