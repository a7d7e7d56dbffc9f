// The skin of the command bars: the colours of bars, menus, tips and frames,
// chosen by the program's theme name.
//
// SetSkinTheme takes the theme name the program gives its libraries ("LEAD"
// the dark theme, "ZARAR" the light one, compared without regard to case;
// any other name gives the light default palette). A frame takes the skin in
// force when it is made, and again when its paint manager's RefreshMetrics
// is called after a theme change; until then it keeps the colours it has.
#pragma once

#include <string>
#include <string_view>

#include "platform/gdi/Gdi.h"

namespace cmdbars {

struct Palette {
    // Tool bars.
    COLORREF barBack = 0, barBorder = 0, text = 0, disabledText = 0;
    COLORREF hotBack = 0, hotBorder = 0, pressedBack = 0, checkedBack = 0, checkedBorder = 0;
    COLORREF separator = 0;
    // Menus.
    COLORREF menuBack = 0, menuBorder = 0, menuGutter = 0, menuText = 0, menuHotBack = 0, menuHotText = 0;
    // Tips, key tips.
    COLORREF tipBack = 0, tipBorder = 0, tipText = 0;
    // Sliders, progress bars and the combo boxes' field.
    COLORREF track = 0, thumb = 0, progress = 0, fieldBack = 0, fieldText = 0;
    // Window frames drawn by the frame: the caption band, its text, the border.
    COLORREF captionBack = 0, captionText = 0, frameBorder = 0;
};

// The palette of a theme name.
Palette PaletteOf(std::u16string_view themeName);

// The skin in force for frames made from now on and for RefreshMetrics.
void SetSkinTheme(std::u16string_view themeName);
const std::u16string& SkinTheme();
const Palette& SkinPalette();

} // namespace cmdbars
