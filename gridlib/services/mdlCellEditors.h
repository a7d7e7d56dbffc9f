// mdlCellEditors: what the library's cell editors (the combo box XPCombox, the
// text editor cText and the date editor xDate) share.
//
// Measuring in a surface's own font in twips; the pixel size in twips; the
// activation click they post to themselves; the sizing rules of the drop-down
// lists of their hidden combo boxes (the height of a given number of rows, the
// width that fits the widest entry); and their Unicode children, Lintavo's
// text box and label made by registered name with the design settings the
// editors give them.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string_view>

#include "platform/container/ComboBox.h"
#include "platform/container/Control.h"
#include "unictls/UniLabel.h"
#include "unictls/UniTextBox.h"

namespace tavorin::mdlCellEditors {

// A copy of the font (a new default font when there is none) with `change`
// applied, to give to a SetFont.
container::StdFontPtr ChangedFont(const container::StdFontPtr& font,
                                  const std::function<void(container::StdFont&)>& change);

// --- measuring -------------------------------------------------------------------------
// The size of one line of text in the surface's font, in twips (whole pixels
// times the twips of a pixel).
int32_t TextWidthTwips(container::Surface& surface, std::u16string_view text);
int32_t TextHeightTwips(container::Surface& surface, std::u16string_view text);
// The twips of one screen pixel, to the nearest whole number.
int32_t PixelTwips(container::Axis axis);

// Posts a left-button press and then its release at the client point (0, 0),
// without modifier keys, to the window.
void PostActivateClick(HWND hwnd);

// --- the drop-down lists -----------------------------------------------------------------
// Moves the combo's window to its own place and width (in pixels, each to
// the nearest whole pixel) with a height of `rows` list rows, a row being the
// height of "J" in the measuring surface's font plus 4 pixels: for a drop-down
// combo box this height is the height of its open list.
void SetListRows(container::ComboBox& combo, container::Surface& measuring, int32_t rows);
// Widens the open list to the widest entry measured in the measuring
// surface's font plus 4 pixels (and the width of a vertical scroll bar when
// the list holds more than 8 entries), when the combo's own width plus 4
// pixels is narrower than that entry (with the bar beside it); otherwise
// nothing changes.
void FitListWidth(container::ComboBox& combo, container::Surface& measuring);
// Whether the combo's list is open (CB_GETDROPPEDSTATE), and opening or closing it.
bool ListDropped(const container::ComboBox& combo);
// The keys that open or close a drop-down list: F4, or Alt+Up and Alt+Down
// (Shift holds the vbAltMask bit for Alt).
bool IsListToggleKey(int16_t KeyCode, int16_t Shift);
void DropList(const container::ComboBox& combo, bool open);

// A hidden drop-down combo box (Style 0, arrow pointer) on the container,
// its height that of its box as a designed one's is.
container::ComboBox& AddHiddenCombo(container::ControlCollection& controls, std::u16string_view name);

// --- the Unicode children -----------------------------------------------------------------
// Lintavo's text box on the container under `name`, with the design settings
// of the editors: own colours (UseSelfDefinedColor), "宋体" 9 points in the
// GB2312 character set, black text, single line, no limit, empty text.
lintavo::UniTextBox& AddTextBox(container::ControlCollection& controls, std::u16string_view name);
// Lintavo's label with the same colour and font settings and an empty caption.
lintavo::UniLabel& AddLabel(container::ControlCollection& controls, std::u16string_view name);

} // namespace tavorin::mdlCellEditors
