// What the command-bar layer shares inside itself (not for use outside
// platform/cmdbars): the frame's live state behind its windows, the window
// classes, per-window state in window slots, and the drawing helpers.
//
// The frame's windows (tool bars, tips, menus) reach the frame through its
// FrameState, held by weak reference: a window whose frame has gone does
// nothing, and after every event raised to the host the raiser checks that
// the frame is still there (Live()) before it touches anything again.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cmdbars/CommandBars.h"
#include "platform/cmdbars/PopupService.h"
#include "platform/gdi/SelectedObject.h"
#include "platform/user/User.h"

namespace cmdbars::detail {

// --- window classes --------------------------------------------------------------

inline constexpr const WCHAR* kToolBarClass = u"CommandBarsToolBar";
// The menu windows' procedure is the platform menu session's (MenuSession::WindowProc).
inline constexpr const WCHAR* kPopupClass = u"CommandBarsPopup";
inline constexpr const WCHAR* kTipClass = u"CommandBarsTip";
inline constexpr const WCHAR* kShadeClass = u"CommandBarsFrameShade";
// Registers the classes in every window manager state (once).
void EnsureClasses();

LRESULT ToolBarProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l);
LRESULT TipProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l);
LRESULT ShadeProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l);

// --- state in window slots ----------------------------------------------------------

template <class T>
std::shared_ptr<T> StateOf(HWND hwnd, std::string_view key) {
    const std::any* a = user::GetWindowSlot(hwnd, key);
    const auto* p = a ? std::any_cast<std::shared_ptr<T>>(a) : nullptr;
    return p ? *p : nullptr;
}

template <class T>
void SetState(HWND hwnd, std::string_view key, std::shared_ptr<T> state) {
    user::SetWindowSlot(hwnd, key, std::any(std::move(state)));
}

// --- the frame's live state -----------------------------------------------------------

// What an update pass changed of what a bar shows.
struct UpdateResult {
    bool changed = false; // something to draw again
    bool layout = false;  // sizes or visibility: the bar is laid out again
};

class FrameState : public std::enable_shared_from_this<FrameState> {
public:
    explicit FrameState(CommandBars& frame);
    ~FrameState();

    // False once the frame has ended (its windows are gone then, or going).
    bool Live() const { return frame_ != nullptr; }
    CommandBars& Frame() const { return *frame_; }
    void Close();

    void Attach(HWND host);
    HWND Host() const { return host_; }

    // The font of bars and menus (remade when the options' font changed).
    HFONT Font();
    // The tool bars' windows: made for bars added while attached, placed
    // across the top of the host, laid out; Resize raised when `notify`.
    void Layout(bool notify);
    int BarsHeight() const { return barsHeight_; }
    // A layout asked for by a change (posted to a tool bar as LayoutMessage);
    // Resize follows when the bars' height changed.
    void PostedLayout();
    void FlushLayout();
    static UINT LayoutMessage();
    void RaiseResize();
    void ToolBarAdded(CommandBar& bar);
    // A control's value changed: during an update pass it is only noted.
    void ControlChanged(CommandBarControl& control, bool layout);
    // Raises Update for the visible controls of a tool bar (all controls of a
    // popup bar, and of the bars its entries open, when `recursive`).
    UpdateResult RunUpdate(CommandBar& bar, bool recursive);
    // Raises Execute; false when the frame ended meanwhile.
    bool RaiseExecute(CommandBarControl& control);
    // Redraws the tool bars and the host's frame (skin changed).
    void Repaint();
    // The host's frame and caption in the skin (WM_NCPAINT).
    void DrawHostFrame();

    // Keyboard state shared by the tool bars.
    bool keyTips = false;
    bool altAlone = false;

    void RequestLayout();

private:
    CommandBars* frame_;
    HWND host_;
    user::Subclass hostLink_;
    HFONT font_;
    LOGFONTW fontSpec_{};
    int barsHeight_ = 0;
    int updating_ = 0;
    bool changed_ = false;
    bool layoutChanged_ = false;
    bool layoutPosted_ = false;
};

// The frame of a bar, when it still lives.
std::shared_ptr<FrameState> StateOfFrame(const CommandBars& frame);

// --- tool bars ---------------------------------------------------------------------------

// Makes the window of a tool bar, child of the host.
HWND CreateToolBarWindow(HWND host, CommandBar& bar, std::shared_ptr<FrameState> frame);
// Lays the bar out for a width; returns its height (0 when hidden).
int LayoutToolBar(HWND toolBar, int width);
// The rectangle of a control on its tool bar (empty when it does not show).
RECT ControlRect(HWND toolBar, const CommandBarControl& control);
// Joins or leaves the keyboard of the frames on the thread: a keyboard hook,
// there while any frame is attached, gives Alt, access letters and key tips
// to the frame of the active window.
void KeyboardFrames(std::shared_ptr<FrameState> frame, bool add);
// The key-tip letters of the frame's tool-bar controls, in bar order.
std::vector<std::pair<CommandBarControl*, char16_t>> KeyTipsOf(FrameState& frame);
// Runs a tool-bar control as a click does (a submenu entry opens its bar
// below it); false when the frame ended meanwhile.
bool RunControl(FrameState& frame, CommandBarControl& control);
// While a popup menu runs, the frames' keyboard stands aside.
extern thread_local int menusOpen;

// --- tips --------------------------------------------------------------------------------

// Shows a tip near a screen point (replacing the one shown); null hides it.
void ShowTip(HWND owner, const ToolTipContext& context, const Palette& palette, HFONT font,
             std::u16string_view text, std::u16string_view description, POINT at);
void HideTip();
HWND TipWindow();

// --- popup menus -------------------------------------------------------------------------

std::optional<PopupChoice> RunPopupWindows(const PopupRequest& request);

// The rest of the procedure of a window that shows only (a tip, a shade):
// it paints all itself, never takes the activation and lets the mouse through.
LRESULT PassiveWindowProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l);

// --- drawing -----------------------------------------------------------------------------

void FillSolid(HDC dc, const RECT& r, COLORREF color);
void FrameSolid(HDC dc, const RECT& r, COLORREF color);
// `a` with `percent` of `b` mixed in.
COLORREF Mix(COLORREF a, COLORREF b, int percent);
// An image at its own size, blended by its alpha.
void DrawImage(HDC dc, const gdi::Bitmap& image, int x, int y);
// The width and height of a text in a font (prefix "&" not counted).
SIZE TextSize(HFONT font, std::u16string_view text);
// Text in a rectangle, one line, with the access letter underlined or not.
void DrawLabel(HDC dc, HFONT font, std::u16string_view text, RECT r, COLORREF color, UINT align,
               bool showAccess);

// A memory DC the size of a window's client area, copied to the paint DC at the end.
class BufferedPaint {
public:
    BufferedPaint(HWND hwnd);
    ~BufferedPaint();
    BufferedPaint(const BufferedPaint&) = delete;
    BufferedPaint& operator=(const BufferedPaint&) = delete;
    HDC Dc() const { return mem_; }
    const RECT& Client() const { return client_; }
    bool Ok() const { return mem_.value != 0; }

private:
    HWND hwnd_;
    PAINTSTRUCT ps_;
    HDC paint_;
    HDC mem_;
    std::optional<gdi::SelectedObject> bitmap_;
    RECT client_{};
};

} // namespace cmdbars::detail
