// What the built-in controls share (not for use outside platform/controls):
// per-window state in window slots, fonts and colours, notifications, the
// scroll bar drawn inside a control, the list core of the list box and the
// drop-down list, and the window procedures of the classes.
//
// A window's state object lives in a slot of its window and dies with it. A
// procedure holds its own reference for the length of a message, so a handler
// that destroys the window (a parent answering a notification) leaves the state
// alive until the procedure returns; after every message sent out it checks
// IsWindow before touching the window again.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Text.h"
#include "platform/controls/AccessKey.h"
#include "platform/controls/Controls.h"
#include "platform/gdi/SelectedObject.h"

namespace controls::detail {

// --- state in window slots ---------------------------------------------------------

template <class T>
std::shared_ptr<T> StateOf(HWND hwnd, std::string_view key) {
    const std::any* a = user::GetWindowSlot(hwnd, key);
    if (!a) {
        return nullptr;
    }
    const auto* p = std::any_cast<std::shared_ptr<T>>(a);
    return p ? *p : nullptr;
}

template <class T>
void SetState(HWND hwnd, std::string_view key, std::shared_ptr<T> state) {
    user::SetWindowSlot(hwnd, key, std::any(std::move(state)));
}

// The window procedure of a class whose state T (made from the window at
// WM_NCCREATE) answers its messages with Handle(message, wParam, lParam).
template <class T>
LRESULT StateProc(std::string_view key, HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
    if (msg == WM_NCCREATE) {
        SetState(hwnd, key, std::make_shared<T>(hwnd));
    }
    std::shared_ptr<T> state = StateOf<T>(hwnd, key);
    if (!state) {
        return DefWindowProcW(hwnd, msg, w, l);
    }
    return state->Handle(msg, w, l);
}

// --- fonts, text and colours ---------------------------------------------------------

// The font a control uses when it was given none (WM_SETFONT with null).
HFONT DefaultFont();
// The font's cell height (tmHeight) and the average character width.
struct FontMetrics {
    int height = 0;
    int ascent = 0;
    int averageWidth = 0;
};
FontMetrics MetricsOf(HFONT font);
// The width of `text` in `font` (UTF-16 units, no prefix processing).
int TextWidth(HFONT font, std::u16string_view text);
// Cumulative extents: x[i] is the width of the first i units, i = 0..size.
std::vector<int> Extents(HFONT font, std::u16string_view text);

// A DC of the screen's format with a font selected, given back at the end.
class MeasureDC {
public:
    explicit MeasureDC(HFONT font);
    ~MeasureDC();
    MeasureDC(const MeasureDC&) = delete;
    MeasureDC& operator=(const MeasureDC&) = delete;
    HDC Get() const { return dc_; }

private:
    HDC dc_;
    gdi::SelectedObject font_;
};

// Asks the parent for the control's colours (WM_CTLCOLOR*); the DC gets the
// default text and back colours first, then what the parent sets. Returns the
// background brush (the default system brush when the parent gave none).
HBRUSH AskColors(HWND control, HDC dc, UINT message, int defaultText, int defaultBack);
// WM_SETTEXT of a control that shows its text: kept as DefWindowProc keeps
// it, then shown.
LRESULT SetTextAndRedraw(HWND control, WPARAM w, LPARAM l);
// WM_SETFONT: the font kept, the control redrawn when asked.
void TakeFont(HWND control, HFONT& font, WPARAM w, LPARAM l);
// What every control that paints its caption does with WM_ERASEBKGND (it
// paints all), WM_SETTEXT, WM_SETFONT, WM_GETFONT and WM_ENABLE (redraws);
// true when the message was one of these.
bool CaptionControlMessage(HWND control, HFONT& font, UINT msg, WPARAM w, LPARAM l, LRESULT& result);
// The rows a WM_MOUSEWHEEL scrolls by (positive: down), from the wheel-lines setting.
int WheelRows(WPARAM w);

// Sends WM_COMMAND with the code to the control's parent (its owner for a popup).
void Notify(HWND control, WORD code);
// The window that hears of a control: the parent of a child, else the owner.
HWND NotifyTarget(HWND control);

// A solid brush for the time of a drawing.
class SolidBrush {
public:
    explicit SolidBrush(COLORREF color) : brush_(CreateSolidBrush(color)) {}
    ~SolidBrush() { DeleteObject(brush_); }
    SolidBrush(const SolidBrush&) = delete;
    SolidBrush& operator=(const SolidBrush&) = delete;
    operator HBRUSH() const { return brush_; }

private:
    HBRUSH brush_;
};
void FillSolid(HDC dc, const RECT& r, COLORREF color);
void FrameSolid(HDC dc, const RECT& r, COLORREF color);

// Unicode text on the clipboard (CF_UNICODETEXT).
std::u16string ReadClipboardText();
bool WriteClipboardText(std::u16string_view text);

// --- the scroll bar inside a control --------------------------------------------------------

// A scroll bar drawn by its control at an edge of the client area: arrows at
// the ends, a track, a thumb sized by the page. Presses step, page or drag,
// with auto-repeat on the control's timer kScrollTimer while held.
class ScrollBarPart {
public:
    enum class Kind { Vertical, Horizontal };
    static constexpr UINT_PTR kScrollTimer = 0x5C01;

    explicit ScrollBarPart(Kind kind) : kind_(kind) {}
    void SetRect(const RECT& r) { rect_ = r; }
    const RECT& Rect() const { return rect_; }
    // `count` positions of which `page` are seen at once; the position runs
    // from 0 to count - page.
    void SetRange(int count, int page);
    void SetPos(int pos);
    int Pos() const { return pos_; }
    int MaxPos() const;
    bool Contains(POINT p) const { return rect_.Contains(p); }
    bool Tracking() const { return action_ != Action::None; }
    void Paint(HDC dc) const;

    // The control's mouse and timer messages; true when the bar took them.
    bool ButtonDown(HWND hwnd, POINT p);
    bool MouseMove(POINT p);
    bool ButtonUp(HWND hwnd);
    bool Timer(HWND hwnd, UINT_PTR id);
    void Cancel(HWND hwnd);

    // Called with the new position after the user moved it.
    std::function<void(int)> Scrolled;

private:
    enum class Action { None, StepBack, StepOn, PageBack, PageOn, Thumb };
    int Thickness() const;
    RECT BackArrow() const;
    RECT OnArrow() const;
    RECT Track() const;
    RECT Thumb() const;
    void Apply(Action a);
    void MoveTo(int pos);

    Kind kind_;
    RECT rect_{};
    int count_ = 0;
    int page_ = 1;
    int pos_ = 0;
    Action action_ = Action::None;
    POINT grab_{};
    int grabPos_ = 0;
    POINT last_{};
    bool tookCapture_ = false; // a host that holds the capture itself keeps it
};

// --- the list core ------------------------------------------------------------------------------

// Items, the current item, the first visible row and the bar of a list; used
// by the list box and by the combo box's drop-down list.
class ListCore {
public:
    ListCore();
    std::vector<std::u16string> items;
    int current = -1;   // the selected item
    int highlight = -1; // the row shown highlighted (drop-down: follows the mouse)
    int top = 0;
    int itemHeight = 0;
    HFONT font;
    bool border = false; // a one-pixel frame around the list
    ScrollBarPart bar{ScrollBarPart::Kind::Vertical};

    void SetFont(HFONT f);
    // Lays the rows and the bar out in the client area.
    void Layout(const RECT& client);
    int Rows() const; // whole rows that fit
    RECT ItemsRect() const { return items_; }
    int ItemAt(POINT p) const; // -1 outside the rows
    void ScrollTo(int firstRow);
    void EnsureVisible(int index);
    // The first item after `start` (wrapping) that begins with / equals `text`.
    int Find(int start, std::u16string_view text, bool exact) const;
    int Insert(int index, std::u16string text); // index -1 appends
    bool Remove(int index);
    void Clear();
    // The index a navigation key leads to from `from` (-1 when the key is none of them).
    int Navigate(int from, int vk) const;
    // The colours are asked (WM_CTLCOLORLISTBOX) for `colorsOf`.
    void Paint(HWND colorsOf, HDC dc, bool focused) const;

private:
    RECT client_{};
    RECT items_{};
};

// --- dialogs ----------------------------------------------------------------------------------

// A dialog window of this layer: a "#32770" top-level window with a caption
// and a close box, centred over its owner, that tells its handlers of its
// commands (WM_CLOSE arrives as IDCANCEL) and paints their extra drawing over
// its face.
struct DialogHandlers {
    std::function<void(int id, WORD code, HWND control)> command;
    std::function<void(HDC dc, const RECT& client)> paint;
};
HWND CreateDialogWindow(HWND owner, std::u16string_view title, SIZE client, DialogHandlers handlers,
                        DWORD exStyle = 0);
// A child control of a dialog, with the UI font.
HWND AddControl(HWND dialog, const WCHAR* cls, std::u16string_view text, DWORD style, const RECT& r, int id);
// Shows the dialog and runs the thread's messages (through IsDialogMessage)
// until `done` or until the dialog is gone; the owner's top-level window is
// disabled meanwhile and activated again at the end. Throws what the message
// loop throws (a headless loop with nothing to wait for).
void RunModal(HWND dialog, HWND owner, const std::function<bool()>& done);

// --- window procedures ---------------------------------------------------------------------------

LRESULT EditProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ListBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ComboBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT ComboLBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT DialogProc(HWND, UINT, WPARAM, LPARAM);

} // namespace controls::detail
