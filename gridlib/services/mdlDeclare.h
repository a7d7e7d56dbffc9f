// mdlDeclare: small routines that every control of the grid library shares.
//
// The clipboard object of copy and paste, the default interface font name and
// the font-name normalising behind it, window class names, text measuring, the
// operating-system generation test, the themed one-pixel lines, and line-break
// normalising. Cached values (the clipboard object, the interface font name,
// the system answer) are kept per thread, as everything of the library runs on
// the thread that made its controls.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "gridlib/services/ClipboardObject.h"
#include "platform/gdi/Gdi.h"
#include "platform/user/User.h"

namespace container {
class StdFont;
}

namespace tavorin {

// The text with stray CR and LF removed: split at every CR LF pair, every other
// CR and LF removed from the pieces, joined again with CR LF. An empty text is
// returned unchanged.
std::u16string NormalizeLineBreaks(std::u16string_view text);

namespace mdlDeclare {

// --- the clipboard ----------------------------------------------------------------
// The clipboard object a host supplied (clsThemeColor::SetGlobalUniClipboard).
void SetGlobalUniClipboard(std::shared_ptr<ClipboardObject> clipboard);
// The clipboard object in use, fixed by the first call on the thread: the
// host's object if one was supplied by then, else the platform clipboard.
std::shared_ptr<ClipboardObject> GetClipboardObject();

// --- fonts --------------------------------------------------------------------------
// The name a new font object reports once its name is set to `name`; empty when
// that fails.
std::u16string NormalizeFontName(std::u16string_view name);
// The default interface font name, computed once and cached: "宋体", or the
// face of the system's icon-title font when mdlThemeColor::UseSystemFont is 1,
// passed through NormalizeFontName.
std::u16string GetUIFontName();
// Forgets the cached interface font name.
void ResetUIFontName();

// --- windows and measuring ------------------------------------------------------------
// The window's class name (up to 260 characters, cut at the first NUL).
std::u16string GetWindowClassName(HWND hwnd);
// Width in pixels of the text in that font on a screen-compatible context
// (weight 700 when the font is bold, else 400; never italic or underlined).
int32_t GetTextWidth(std::u16string_view text, const container::StdFont& font);
// Size in pixels of a text of lines separated by CR LF in the default interface
// font at `size` points: the widest line, and the line height times the number
// of lines. An empty text counts as one empty line.
void GetMultiLineTextSize(std::u16string_view text, float size, bool bold, int32_t& width, int32_t& height);
// True when the operating system's major version is above 5; asked once.
bool IsNewerWindows();

// --- themed lines -----------------------------------------------------------------------
// One-pixel lines in LightenColor(mdlThemeColor::GlobalBorderColor, 68), the end
// point left out as lines are drawn.
void DrawHorzLine(HDC dc, int32_t x1, int32_t x2, int32_t y);
void DrawVertLine(HDC dc, int32_t x, int32_t y1, int32_t y2);

} // namespace mdlDeclare
} // namespace tavorin
