// mdlThemeColor: the small palette of the Unicode text box and label.
//
// A theme name chooses four colours: the light colour (back colour of a locked
// text box), the border colour, the back colour (of text boxes, and of labels
// whose BackColor is negative) and the text colour that replaces black on the
// dark themes. The name is set through clsThemeColor; every text box and label
// recomputes the palette when it is created or loaded. The values are per
// thread and start as the default row (the name is empty then).
//
// Colours are RGB values with red in the low byte.
#pragma once

#include <cstdint>
#include <string>

namespace lintavo::mdlThemeColor {

// Kept as the host gave it; compared upper-cased.
extern thread_local std::u16string UniThemeName;
extern thread_local int32_t UniLightColor;
extern thread_local int32_t UniBorderColor;
extern thread_local int32_t UniBackColor;
extern thread_local int32_t UniForeColor;

// Sets the four colours from UniThemeName: the first row of the table whose
// name equals the upper-cased name, the default row when none does.
void RecalcThemeColors();

// The RGB value of an OLE colour (system colours included); -1 when it does
// not translate.
int32_t TranslateColor(int32_t colour);

// The dark themes, on which black text and white backs are replaced: "LEAD",
// "BLACK" and "SKY" (the name decides, not the palette). SKY is one of them
// because its field is deep blue: black text on it could not be read.
bool IsDarkTheme();

} // namespace lintavo::mdlThemeColor
