// The bar window: creation, value and range, placing, the off-screen repaint
// and the mouse, focus and keyboard handling of the bar part. The tab area's
// members, painting and mouse rules are in SuperScrollBarTabs.cpp.
#include "gridlib/services/SuperScrollBar.h"

#include <algorithm>

#include "gridlib/services/ScrollPainting.h"
#include "gridlib/services/cHookClass.h"
#include "gridlib/services/mdlDeclare.h"
#include "gridlib/services/mdlTimer.h"
#include "platform/container/Screen.h"
#include "platform/container/StdFont.h"
#include "platform/controls/Controls.h"

namespace tavorin {

namespace {

using scrollpaint::ToPixel;

constexpr UINT_PTR kRepeatTimerId = 1;
// Tick lengths for the two kinds of press. An arrow moves by one SmallChange per 100, a track
// press by three per 30, so a held track press travels ten times as fast as a held arrow.
constexpr UINT kArrowInterval = 100;
constexpr UINT kTrackInterval = 30;

bool Inside(const RECT& r, int32_t x, int32_t y) {
    return r.Contains({x, y});
}

// Presses and releases of the left, right and middle buttons, over client and non-client areas.
// OnMouseHookMessage uses this to tell a click, which can end a press, from a pointer move.
// Double-click messages are not in the list.
bool IsButtonMessage(UINT m) {
    switch (m) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONUP:
        return true;
    default:
        return false;
    }
}

// The event hands its arguments out by reference. Taking them here by value means that a handler's
// changes stay in these copies and do not reach the calling method.
void RaiseMouse(const container::Event<int16_t&, int16_t&, float&, float&>& event, int16_t button,
                int16_t shift, float x, float y) {
    event.Raise(button, shift, x, y);
}

} // namespace

// The bar has to live in a shared_ptr: StartPress calls shared_from_this, which throws without an
// owner, and the message, timer and capture links are taken with weak_from_this.
std::shared_ptr<SuperScrollBar> SuperScrollBar::Make() {
    return std::make_shared<SuperScrollBar>(Key{});
}

// Sets up state and a first layout but no window. weak_from_this is still empty during
// construction, so whatever needs a link to the bar has to wait for Create.
SuperScrollBar::SuperScrollBar(Key) : font_(std::make_shared<container::StdFont>()) {
    font_->SetName(mdlDeclare::GetUIFontName());
    font_->SetSize(9);
    bar_.Thickness = scrollSize_;
    // Below 2^24 (16777216) a float holds every whole number, so at this size a SmallChange of 1
    // still moves the value near the far end.
    bar_.Max = 10000000;
    bar_.SmallChange = 1;
    mdlScroll::RecalcScrollBarLayout(bar_);
}

// By now the weak links have expired, so messages sent while the window is being destroyed find no
// bar to lock and are not forwarded.
SuperScrollBar::~SuperScrollBar() {
    Delete();
}

// --- construction and window -----------------------------------------------------------------

void SuperScrollBar::Create(HWND parent, bool bVertOriention) {
    // Drops an earlier window and its hooks first, so Create can be called again on the same bar.
    Delete();
    m_cMT = cHookClass::Create();
    // The handlers are set before AttachMessages and StartHook, so they are in place when the
    // first message comes through.
    HookEvents();
    parentWnd_ = parent;
    // The window style has no WS_VISIBLE, so the flag must start as false to agree with it;
    // SetVisible ignores a value equal to the flag.
    visible_ = false;
    width_ = bVertOriention ? scrollSize_ : defaultLength_;
    height_ = bVertOriention ? defaultLength_ : scrollSize_;
    // The platform's owner-drawn button: it takes the mouse, the keyboard and
    // the focus and paints nothing itself.
    hwnd_ = CreateWindowExW(WS_EX_NOACTIVATE, WC_BUTTON, u"", WS_CHILD | WS_CLIPSIBLINGS | BS_OWNERDRAW, 0, 0,
                            width_, height_, parentWnd_, HMENU{}, container::App.hInstance(), nullptr);
    if (hwnd_) {
        mdlTimer::SetScrollBarObject(hwnd_, weak_from_this());
        // This DC is kept as long as the window and is the target of each Redraw. Delete gives it
        // back while the window handle is still valid.
        windowDC_ = GetDC(hwnd_);
        SetBkMode(windowDC_, TRANSPARENT);
        m_cMT->AttachMessages(*this, HWND{}, true);
        m_cMT->StartHook();
        // Losing the mouse capture ends an arrow or track press as a release would.
        std::weak_ptr<SuperScrollBar> weak = weak_from_this();
        captureWatch_ = user::Subclass(hwnd_, [weak](HWND h, UINT m, WPARAM w, LPARAM l) {
            // For this message lParam names the window that gains the capture. When that is the
            // bar's own window nothing was lost, and the press goes on. The message is passed on
            // in either case.
            if (m == WM_CAPTURECHANGED && HwndFromParam(l) != h) {
                if (auto self = weak.lock()) {
                    self->OnCaptureLost();
                }
            }
            return DefSubclassProc(h, m, w, l);
        });
    }
    // The orientation and bounds are inputs of the layout, so both are set before it is computed.
    // This also runs when the window could not be made, which leaves the bar with a usable layout.
    bar_.Vertical = bVertOriention;
    CalcBarBounds();
    mdlScroll::RecalcScrollBarLayout(bar_);
    if (hwnd_) {
        SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
}

// Takes things down in reverse dependency order: the timer and the DC need the window handle, and
// the hook and capture watch go before DestroyWindow so that its messages do not start new work.
// Clearing hwnd_, windowDC_ and timerId_ is what makes a repeated call harmless.
void SuperScrollBar::Delete() {
    if (timerId_ != 0) {
        mdlTimer::StopTimer(hwnd_, timerId_);
        timerId_ = 0;
    }
    mScrollMouseHook::UnhookMouse(*this);
    if (m_cMT) {
        m_cMT->EndHook();
    }
    captureWatch_.Reset();
    if (hwnd_) {
        ReleaseDC(hwnd_, windowDC_);
        windowDC_ = HDC{};
        mdlTimer::RemoveScrollBarObject(hwnd_);
        DestroyWindow(hwnd_);
        hwnd_ = HWND{};
    }
}

// Each handler captures a weak link because the bar owns m_cMT: a strong one would form a cycle,
// and the bar would never be destroyed. Locking it also keeps the bar alive while the handler
// runs. Focus gain, keys and IME go straight to the public events; the rest pass through a method
// that updates state first.
void SuperScrollBar::HookEvents() {
    std::weak_ptr<SuperScrollBar> weak = weak_from_this();
    m_cMT->MouseDown = [weak](int16_t& b, int16_t& s, float& x, float& y) {
        if (auto self = weak.lock()) {
            self->OnMouseDown(b, s, x, y);
        }
    };
    m_cMT->MouseMove = [weak](int16_t& b, int16_t& s, float& x, float& y) {
        if (auto self = weak.lock()) {
            self->OnMouseMove(b, s, x, y);
        }
    };
    m_cMT->MouseUp = [weak](int16_t& b, int16_t& s, float& x, float& y) {
        if (auto self = weak.lock()) {
            self->OnMouseUp(b, s, x, y);
        }
    };
    m_cMT->DblClick = [weak](int16_t& b, int16_t&, float& x, float& y) {
        if (auto self = weak.lock()) {
            self->OnDblClick(b, x, y);
        }
    };
    m_cMT->MouseEnter = [weak](float& x, float&) {
        if (auto self = weak.lock()) {
            self->OnMouseEnter(x);
        }
    };
    m_cMT->MouseLeave = [weak] {
        if (auto self = weak.lock()) {
            self->OnMouseLeave();
        }
    };
    m_cMT->MouseHover = [weak](int16_t&, int16_t&, float& x, float& y) {
        if (auto self = weak.lock()) {
            self->OnMouseHover(x, y);
        }
    };
    m_cMT->MouseWheel = [weak](int32_t lines) {
        if (auto self = weak.lock()) {
            self->OnMouseWheel(lines);
        }
    };
    m_cMT->Paint = [weak] {
        if (auto self = weak.lock()) {
            self->Redraw();
        }
    };
    m_cMT->GotFocus = [weak] {
        if (auto self = weak.lock()) {
            self->GotFocus.Raise();
        }
    };
    m_cMT->LostFocus = [weak] {
        if (auto self = weak.lock()) {
            self->OnLostFocus();
        }
    };
    m_cMT->KeyDown = [weak](int16_t& key, int16_t& shift) {
        if (auto self = weak.lock()) {
            self->KeyDown.Raise(key, shift);
        }
    };
    m_cMT->KeyUp = [weak](int16_t& key, int16_t& shift) {
        if (auto self = weak.lock()) {
            self->KeyUp.Raise(key, shift);
        }
    };
    m_cMT->ImeStartCompositionEx = [weak](int16_t key) {
        if (auto self = weak.lock()) {
            self->ImeStartCompositionEx.Raise(key);
        }
    };
}

// The flag is kept even without a window. SetVisibleFlag changes the flag alone, so a later call
// here with that same value does not touch the window.
void SuperScrollBar::SetVisible(bool value) {
    if (value == visible_) {
        return;
    }
    visible_ = value;
    if (hwnd_) {
        ShowWindow(hwnd_, value ? SW_SHOWNORMAL : SW_HIDE);
    }
}

void SuperScrollBar::SetLeft(int32_t value) {
    left_ = value;
    if (hwnd_) {
        MoveWindow(hwnd_, left_, top_, width_, height_, TRUE);
    }
}

void SuperScrollBar::SetTop(int32_t value) {
    top_ = value;
    if (hwnd_) {
        MoveWindow(hwnd_, left_, top_, width_, height_, TRUE);
    }
}

// On a vertical bar the value does not last, since Place puts ScrollSize back: with ScrollSize 17,
// SetWidth(40) still leaves 17.
void SuperScrollBar::SetWidth(int32_t value) {
    width_ = value;
    Place(false);
}

void SuperScrollBar::SetHeight(int32_t value) {
    height_ = value;
    Place(false);
}

void SuperScrollBar::Move(int32_t mm_Left, int32_t mm_Top, int32_t mm_Width, int32_t mm_Height) {
    left_ = mm_Left;
    top_ = mm_Top;
    width_ = mm_Width;
    height_ = mm_Height;
    Place(true);
}

// The thickness is forced before the window moves, so that the window and the computed bounds
// agree. Refresh comes after the move because Redraw takes its bitmap size from the client area.
void SuperScrollBar::Place(bool repaintWindow) {
    if (bar_.Vertical) {
        width_ = scrollSize_;
    } else {
        height_ = scrollSize_;
    }
    if (hwnd_) {
        MoveWindow(hwnd_, left_, top_, width_, height_, repaintWindow ? TRUE : FALSE);
    }
    Refresh();
}

// Each step feeds the next: the bounds come from the window size and offsets, the part rectangles
// from the bounds, the picture from the rectangles.
void SuperScrollBar::Refresh() {
    CalcBarBounds();
    mdlScroll::RecalcScrollBarLayout(bar_);
    Redraw();
}

void SuperScrollBar::SetScrollSize(int32_t pixels) {
    scrollSize_ = pixels;
    // The layout reads its own copy of the thickness in bar_, so the two values must change
    // together.
    bar_.Thickness = pixels;
    Refresh();
}

void SuperScrollBar::CalcBarBounds() {
    // The second pair are insets added to the far edges, so negative values shrink the bar. For a
    // horizontal bar 400 wide and 17 high, zero offsets and a tab area of 200, the bounds are
    // (200, 0, 400, 17).
    bar_.Bounds = {bar_.OffsetX1 + (withTabStyle_ ? TabsAreaLength() : 0), bar_.OffsetY1,
                   width_ + bar_.OffsetX2, height_ + bar_.OffsetY2};
}

// --- value and range ------------------------------------------------------------------------------

float SuperScrollBar::Max() const {
    return bar_.Max < 1 ? 1.0f : bar_.Max;
}

void SuperScrollBar::SetMax(float value) {
    if (value != bar_.Max) {
        // Max() does not return less than 1, so 0 can stand for "ScrollToEnd not yet raised for
        // this Max".
        lastEndMax_ = 0;
    }
    bar_.Max = value < 1 ? 1.0f : value;
    if (bar_.Value > bar_.Max) {
        bar_.Value = bar_.Max;
    }
    mdlScroll::RecalcScrollBarLayout(bar_);
    Redraw();
}

// Remembers the Max it last reported. With Max 100, reaching 100 raises the event; going back to
// 50 and up to 100 again does not. If the host then sets Max to 200, the event is armed again. The
// test is for equality, so a stored value beyond Max raises nothing.
void SuperScrollBar::RaiseScrollToEndOnce() {
    if (bar_.Value == Max() && Max() != lastEndMax_) {
        // Recorded before the event, so a handler that sets the value to the same Max does not
        // bring the event up again from inside itself.
        lastEndMax_ = Max();
        ScrollToEnd.Raise();
        // The limit of a held second arrow was fixed when the press began. A handler may have
        // enlarged Max to load more rows, and taking it over here lets the same press scroll on
        // into the new range.
        if (pressState_ == 2) {
            pressLimit_ = Max();
        }
    }
}

void SuperScrollBar::SetValue(float value) {
    const auto keep = weak_from_this().lock(); // a handler may let the bar go
    const float max = Max();
    bar_.Value = value > max ? max : value < 0 ? 0.0f : value;
    // Layout and picture are brought up to date before the event, so a Scroll handler that reads
    // the bar sees the new state.
    mdlScroll::RecalcScrollBarLayout(bar_);
    Redraw();
    Scroll.Raise(bar_.Value);
    // During a thumb drag OnMouseMove makes this check itself after ThumbMove, so a value set by a
    // handler in the meantime does not.
    if (!dragging_) {
        RaiseScrollToEndOnce();
    }
}

void SuperScrollBar::Value_NoRaiseScrollEvent(float value) {
    const auto keep = weak_from_this().lock();
    bar_.Value = value;
    mdlScroll::RecalcScrollBarLayout(bar_);
    Redraw();
    if (!dragging_) {
        RaiseScrollToEndOnce();
    }
}

void SuperScrollBar::Value_NoEventsRaised(float value) {
    bar_.Value = value;
    mdlScroll::RecalcScrollBarLayout(bar_);
    Redraw();
}

// --- look and layout -------------------------------------------------------------------------------

void SuperScrollBar::SetOffset(int32_t& offset, int32_t value) {
    // `offset` refers to a field inside bar_, so it has to be stored before CalcBarBounds reads
    // it.
    offset = value;
    CalcBarBounds();
    mdlScroll::RecalcScrollBarLayout(bar_);
}

void SuperScrollBar::SetHaveSpouse(bool value) {
    bar_.HaveSpouse = value;
    mdlScroll::RecalcScrollBarLayout(bar_);
    Redraw();
}

void SuperScrollBar::SetShowMinMaxArrow(bool value) {
    bar_.ShowMinMaxArrow = value;
    mdlScroll::RecalcScrollBarLayout(bar_);
    Redraw();
}

void SuperScrollBar::SetFont(std::shared_ptr<container::StdFont> value) {
    // A null font is ignored, which keeps the one set in the constructor or by an earlier call.
    // The new font shows at the next repaint.
    if (value) {
        font_ = std::move(value);
    }
}

void SuperScrollBar::DrawBarProfile(HDC destDC, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // The layout is computed on a copy, because the rectangles in bar_ belong to the real window
    // and the mouse handlers hit-test against them.
    ScrollBarState picture = bar_;
    picture.Bounds = {x1, y1, x2, y2};
    mdlScroll::RecalcScrollBarLayout(picture);
    mdlScroll::DrawScrollBar(destDC, picture, true, autoHideScrollThumb_ && bar_.HitPart == ScrollHitNone);
}

// A start before the limit becomes a negative offset, and the window itself begins at the limit.
// With VeryLeft 10, x1 4 and x2 104 on a horizontal bar, OffsetX1 is -6, the window starts at 10
// and is 94 wide, and the drawn bar starts at -6 in it, which is still 4 for the host. A start at
// or after the limit gives offset 0.
void SuperScrollBar::AttachToProfile(int32_t VeryLeft, int32_t VeryTop, int32_t x1, int32_t y1, int32_t x2,
                                     int32_t y2) {
    bar_.OffsetX1 = x1 - VeryLeft <= 0 ? x1 - VeryLeft : 0;
    bar_.OffsetY1 = y1 - VeryTop <= 0 ? y1 - VeryTop : 0;
    if (x1 <= VeryLeft) {
        x1 = VeryLeft;
    }
    if (y1 <= VeryTop) {
        y1 = VeryTop;
    }
    // Move recomputes the bounds through Refresh, so the offsets above must already be stored.
    Move(x1, y1, x2 - x1, y2 - y1);
}

void SuperScrollBar::Redraw(bool layoutOnly) {
    RECT client{0, 0, width_, height_};
    if (hwnd_) {
        GetClientRect(hwnd_, &client);
    }
    // A bar that has shrunk to nothing still gets a bitmap of one pixel.
    const int32_t w = std::max<int32_t>(1, client.Width());
    const int32_t h = std::max<int32_t>(1, client.Height());
    HDC memory = CreateCompatibleDC(windowDC_);
    HBITMAP bitmap = CreateCompatibleBitmap(windowDC_, w, h);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    SetBkMode(memory, TRANSPARENT);
    SetBkColor(memory, RGB(255, 255, 255));
    if (withTabStyle_) {
        DrawTabs(memory);
    }
    if (!layoutOnly) {
        if (!(withTabStyle_ && scrollIsNotNeeded_)) {
            mdlScroll::DrawScrollBar(memory, bar_, false,
                                     autoHideScrollThumb_ && bar_.HitPart == ScrollHitNone);
        }
        // Before Create and after Delete there is no DC, and the drawing ends in the memory
        // bitmap.
        if (windowDC_) {
            BitBlt(windowDC_, 0, 0, w, h, memory, 0, 0, SRCCOPY);
        }
    }
    // GDI does not delete a bitmap that is still selected into a DC, so the earlier object goes
    // back in first.
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

// --- presses, drags and the auto-repeat ----------------------------------------------------------

bool SuperScrollBar::InTabArea(int32_t x) const {
    // ScrollIsNotNeeded turns the whole window into tab area, whatever x is. The mouse handlers
    // use this test to split their work between the tabs and the bar part.
    return scrollIsNotNeeded_ || (withTabStyle_ && x < TabsAreaLength());
}

// Tests the parts in order and lets the first match win. A point on none of them leaves the state
// as it was, so OnMouseDown can go on to try the jump buttons.
bool SuperScrollBar::StartPress(int32_t x, int32_t y, bool thumbFirst) {
    // Keeps where the pointer and the thumb were at the press; PlaceThumbFromPointer later works
    // from the difference between them.
    const auto startDrag = [&] {
        bar_.HitPart = ScrollHitThumbPressed;
        dragStartX_ = x;
        dragStartY_ = y;
        dragThumbLeft_ = bar_.ThumbRect.left;
        dragThumbTop_ = bar_.ThumbRect.top;
        dragging_ = true;
        mScrollMouseHook::HookMouse(shared_from_this());
    };
    // State and limit are set before the timer starts because AutoRepeatStep reads both. No step
    // is made here: the first comes with the first tick, or from OnMouseUp when the release is
    // quicker.
    const auto startRepeat = [&](int32_t part, UINT interval, int16_t state, float limit) {
        bar_.HitPart = part;
        timerInterval_ = interval;
        pressState_ = state;
        pressLimit_ = limit;
        mScrollMouseHook::HookMouse(shared_from_this());
        StartAutoRepeat();
    };
    const int32_t length = bar_.ThumbLength;
    if (thumbFirst && Inside(bar_.ThumbRect, x, y)) {
        startDrag();
    } else if (Inside(bar_.FirstArrowRect, x, y)) {
        startRepeat(ScrollHitFirstArrow, kArrowInterval, 1, 0);
    } else if (!thumbFirst && Inside(bar_.ThumbRect, x, y)) {
        startDrag();
    } else if (Inside(bar_.SecondArrowRect, x, y)) {
        startRepeat(ScrollHitSecondArrow, kArrowInterval, 2, Max());
    } else if (Inside(bar_.TrackBeforeRect, x, y)) {
        // The value under the pointer is the limit, so the thumb runs toward the pointer and stops
        // there instead of going on to 0.
        startRepeat(ScrollHitTrackBefore, kTrackInterval, 3, mdlScroll::GetValueByPos(bar_, x, y));
    } else if (Inside(bar_.TrackAfterRect, x, y)) {
        // The thumb stops with its far end under the pointer.
        startRepeat(ScrollHitTrackAfter, kTrackInterval, 4,
                    mdlScroll::GetValueByPos(bar_, x - length, y - length));
    } else {
        return false;
    }
    return true;
}

void SuperScrollBar::StartAutoRepeat() {
    // A timer left from an earlier press is stopped first, so that two do not step the bar at
    // once.
    if (timerId_ != 0) {
        mdlTimer::StopTimer(hwnd_, timerId_);
    }
    timerId_ = mdlTimer::StartScrollBarTimer(hwnd_, kRepeatTimerId, timerInterval_);
}

void SuperScrollBar::StopAutoRepeat() {
    if (timerId_ != 0) {
        mdlTimer::StopTimer(hwnd_, timerId_);
    }
    timerId_ = 0;
    // Cleared for the next press; OnMouseUp reads this flag to decide whether a step is still
    // owed.
    timerStepped_ = false;
}

// Moves the value one step toward pressLimit_ without passing it. For a press before the thumb
// with value 10, SmallChange 1 and limit 4, the ticks give 7, 4 and then 4 again. The timer keeps
// running at the limit, and each tick still raises Scroll through SetValue.
void SuperScrollBar::AutoRepeatStep() {
    const auto keep = weak_from_this().lock();
    const float small = bar_.SmallChange;
    float v = bar_.Value;
    switch (pressState_) {
    case 1:
        v = std::max(v - small, pressLimit_);
        break;
    case 2:
        v = std::min(v + small, pressLimit_);
        break;
    case 3:
        v = std::max(v - 3 * small, pressLimit_);
        break;
    case 4:
        v = std::min(v + 3 * small, pressLimit_);
        break;
    // A tick that comes in when no press is running changes nothing.
    default:
        return;
    }
    SetValue(v);
    timerStepped_ = true;
}

// Used when a press or drag is cut off from outside: a click on another window or a lost capture.
// The value stays where the last step or move put it, and neither Scroll nor MouseUp is raised.
void SuperScrollBar::EndPressQuietly() {
    navHot_ = 0;
    navPressed_ = false;
    bar_.HitPart = ScrollHitNone;
    if (pressState_ > 0) {
        StopAutoRepeat();
        pressState_ = 0;
    }
    dragging_ = false;
    Redraw();
    mScrollMouseHook::UnhookMouse(*this);
}

// Moves just the thumb rectangle, keeping the grip point under the pointer; callers then derive
// the value from the rectangle. On a vertical bar, a thumb at 50 pressed at y 60 and dragged to y
// 75 goes to 75 + 50 - 60 = 65.
void SuperScrollBar::PlaceThumbFromPointer(float x, float y) {
    const int32_t length = bar_.ThumbLength;
    int32_t start = bar_.Vertical ? ToPixel(static_cast<double>(y) + dragThumbTop_ - dragStartY_)
                                  : ToPixel(static_cast<double>(x) + dragThumbLeft_ - dragStartX_);
    const int32_t first = bar_.Vertical ? bar_.FirstArrowRect.bottom : bar_.FirstArrowRect.right;
    const int32_t last = (bar_.Vertical ? bar_.SecondArrowRect.top : bar_.SecondArrowRect.left) - length;
    // Holds the thumb between the arrows. With the first arrow ending at 17, the second starting
    // at 183 and a thumb of 30, the start stays within 17 to 153. Should the thumb be longer than
    // the gap, the later check decides.
    if (start < first) {
        start = first;
    }
    if (start > last) {
        start = last;
    }
    if (bar_.Vertical) {
        bar_.ThumbRect.top = start;
        bar_.ThumbRect.bottom = start + length;
    } else {
        bar_.ThumbRect.left = start;
        bar_.ThumbRect.right = start + length;
    }
}

void SuperScrollBar::OnMouseHookMessage(UINT message, HWND target, int32_t x, int32_t y, int32_t) {
    if (IsButtonMessage(message)) {
        // A button on the bar's own window is the bar's to handle: its press or
        // drag ends there, with the step of a quick click or the drag's Scroll.
        if (target == hwnd_) {
            return;
        }
        EndPressQuietly();
        return;
    }
    // Outside the bar its window reports no moves (only enter and leave), so the
    // press or drag follows the pointer from here.
    if ((message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE) && (dragging_ || pressState_ > 0) &&
        WindowFromPoint({x, y}) != hwnd_) {
        // The hook gives screen coordinates while OnMouseMove works in client pixels. Button 1 is
        // passed because presses and drags start with the left button.
        POINT p{x, y};
        ScreenToClient(hwnd_, &p);
        OnMouseMove(1, 0, static_cast<float>(p.x), static_cast<float>(p.y));
    }
}

// --- the m_cMT handlers ------------------------------------------------------------------------

void SuperScrollBar::OnMouseDown(int16_t button, int16_t shift, float x, float y) {
    const auto keep = weak_from_this().lock();
    const int32_t px = ToPixel(x);
    const int32_t py = ToPixel(y);
    if (InTabArea(px)) {
        TabMouseDown(button, shift, x, y);
        return;
    }
    if (Inside(bar_.CornerRect, px, py)) {
        bar_.HitPart = ScrollHitNone;
        Redraw();
    } else {
        // The jump buttons do not repeat. The press just notes which one was hit, and OnMouseUp
        // raises the click if the release is on the same button.
        if (button == 1 && !StartPress(px, py, true)) {
            if (Inside(bar_.MinButtonRect, px, py)) {
                minMaxPressed_ = 1;
                bar_.HitPart = ScrollHitMinButton;
            } else if (Inside(bar_.MaxButtonRect, px, py)) {
                minMaxPressed_ = 2;
                bar_.HitPart = ScrollHitMaxButton;
            }
        }
        Redraw();
    }
    RaiseMouse(MouseDown, button, shift, x, y);
}

// Windows sends a double-click message in place of the second button-down. Starting a press here
// keeps fast clicking on an arrow or the track from losing every other step.
void SuperScrollBar::OnDblClick(int16_t button, float x, float y) {
    const int32_t px = ToPixel(x);
    const int32_t py = ToPixel(y);
    if (InTabArea(px)) {
        // The event names the selected tab, not one found under the pointer; clicks up to the
        // start of the tab row are left out.
        if (selectedTabIndex_ >= 1 && selectedTabIndex_ <= TabsCount() && px > GetTabsStartX()) {
            TabDblClick.Raise(button, selectedTabIndex_);
        }
        return;
    }
    if (Inside(bar_.CornerRect, px, py) || button != 1) {
        return;
    }
    StartPress(px, py, false);
}

void SuperScrollBar::OnMouseMove(int16_t button, int16_t shift, float x, float y) {
    // OnMouseHookMessage also calls this method, without the lock that the m_cMT handlers hold,
    // and the events below may release the bar.
    const auto keep = weak_from_this().lock();
    const int32_t px = ToPixel(x);
    const int32_t py = ToPixel(y);
    if (pressState_ > 0) {
        // The stopping place of a track press follows the pointer.
        if (pressState_ == 3) {
            pressLimit_ = mdlScroll::GetValueByPos(bar_, px, py);
        } else if (pressState_ == 4) {
            pressLimit_ = mdlScroll::GetValueByPos(bar_, px - bar_.ThumbLength, py - bar_.ThumbLength);
        }
        // While a press repeats, moves do no hit-testing and raise no MouseMove, so the pressed
        // part keeps its look even with the pointer elsewhere.
        return;
    }
    if (dragging_) {
        // The thumb leads and the value follows from it. No new layout is made during the drag,
        // since that would place the thumb by the value again and not by the pointer. Hosts get
        // ThumbMove for each move; Scroll waits for the release.
        PlaceThumbFromPointer(x, y);
        bar_.Value = std::clamp(mdlScroll::GetValueByThumb(bar_), 0.0f, Max());
        ThumbMove.Raise(bar_.Value);
        Redraw();
        RaiseScrollToEndOnce();
        return;
    }
    if (isMovingSplitter_) {
        MouseOnSplitter.Raise(true, button, x);
        return;
    }
    if (InTabArea(px)) {
        TabMouseMove(button, shift, x, y);
        return;
    }
    overSplitter_ = false;
    MouseOnSplitter.Raise(false, button, x);
    if (Inside(bar_.CornerRect, px, py)) {
        bar_.HitPart = ScrollHitNone;
    } else if (Inside(bar_.Bounds, px, py)) {
        // The left button is down but no press or drag is running, for example when it went down
        // elsewhere. The part under the pointer gets its pressed look, nothing starts to scroll,
        // and MouseMove is not raised.
        if (button & 1) {
            if (Inside(bar_.FirstArrowRect, px, py)) {
                bar_.HitPart = ScrollHitFirstArrow;
            } else if (Inside(bar_.SecondArrowRect, px, py)) {
                bar_.HitPart = ScrollHitSecondArrow;
            } else if (Inside(bar_.ThumbRect, px, py)) {
                bar_.HitPart = ScrollHitThumbPressed;
            } else if (Inside(bar_.TrackBeforeRect, px, py)) {
                bar_.HitPart = ScrollHitTrackBefore;
            } else if (Inside(bar_.TrackAfterRect, px, py)) {
                bar_.HitPart = ScrollHitTrackAfter;
            }
            Redraw();
            return;
        }
        bar_.HitPart = Inside(bar_.ThumbRect, px, py) ? ScrollHitThumb : ScrollHitBar;
    } else {
        bar_.HitPart = ScrollHitNone;
    }
    Redraw();
    RaiseMouse(MouseMove, button, shift, x, y);
}

void SuperScrollBar::OnMouseUp(int16_t button, int16_t shift, float x, float y) {
    const auto keep = weak_from_this().lock();
    const int32_t px = ToPixel(x);
    const int32_t py = ToPixel(y);
    // Tested before the position, because a splitter drag can end over the tabs as well as over
    // the bar.
    if (isMovingSplitter_) {
        isMovingSplitter_ = false;
        RaiseMouse(MouseUp, button, shift, x, y);
        return;
    }
    if (InTabArea(px)) {
        TabMouseUp(button, x);
    } else {
        bar_.HitPart = bar_.HitPart == ScrollHitThumbPressed ? ScrollHitThumb : ScrollHitBar;
        if (dragging_) {
            dragging_ = false;
            mScrollMouseHook::UnhookMouse(*this);
            PlaceThumbFromPointer(x, y);
            bar_.Value = std::clamp(mdlScroll::GetValueByThumb(bar_), 0.0f, Max());
            // Raised once for the whole drag. The layout comes after it, so the thumb settles at
            // the place that matches the value the handler left behind.
            Scroll.Raise(bar_.Value);
            mdlScroll::RecalcScrollBarLayout(bar_);
            Redraw();
        } else if (pressState_ == 0) {
            if (minMaxPressed_ == 1 && Inside(bar_.MinButtonRect, px, py)) {
                ScrollMinArrowClick.Raise();
            } else if (minMaxPressed_ == 2 && Inside(bar_.MaxButtonRect, px, py)) {
                ScrollMaxArrowClick.Raise();
            }
            Redraw();
            navHot_ = 0;
            navPressed_ = false;
            dragging_ = false;
            pressState_ = 0;
        } else {
            // A press released before the first tick still makes its step.
            if (!timerStepped_) {
                // The owed step is the size of a timer step but is not held to pressLimit_: with
                // value 5, SmallChange 1 and a limit of 6 after the thumb, a tick gives 6 and a
                // quick click gives 8. The result is then turned into a whole number and kept
                // within 0 to Max.
                const float small = bar_.SmallChange;
                float v = bar_.Value;
                switch (pressState_) {
                case 1:
                    v -= small;
                    break;
                case 2:
                    v += small;
                    break;
                case 3:
                    v -= 3 * small;
                    break;
                default:
                    v += 3 * small;
                    break;
                }
                v = static_cast<float>(ToPixel(v));
                if (v > Max()) {
                    v = static_cast<float>(ToPixel(Max()));
                } else if (v < 0) {
                    v = 0;
                }
                SetValue(v);
            }
            // Must follow the test above, because stopping the repeat clears timerStepped_.
            StopAutoRepeat();
            pressState_ = 0;
            mScrollMouseHook::UnhookMouse(*this);
            Redraw();
        }
        dragging_ = false;
    }
    // Reset on each release that gets this far, so a jump-button press released elsewhere cannot
    // turn into a click later.
    minMaxPressed_ = 0;
    RaiseMouse(MouseUp, button, shift, x, y);
}

void SuperScrollBar::OnMouseEnter(float x) {
    if (pressState_ > 0 || dragging_ || InTabArea(ToPixel(x))) {
        return;
    }
    bar_.HitPart = ScrollHitBar;
    Redraw();
    MouseEnter.Raise();
}

void SuperScrollBar::OnMouseLeave() {
    const auto keep = weak_from_this().lock();
    MouseLeave.Raise();
    // The pointer may leave the window during a press or drag, which then goes on through the
    // mouse hook, so the pressed look is kept until it ends.
    if (!dragging_ && pressState_ == 0) {
        navHot_ = 0;
        navPressed_ = false;
        bar_.HitPart = ScrollHitNone;
        Redraw();
    }
}

void SuperScrollBar::OnMouseHover(float x, float y) {
    const int32_t px = ToPixel(x);
    const int32_t py = ToPixel(y);
    if (!InTabArea(px)) {
        return;
    }
    // Leaves out the strip up to and including the start of the tab row: with the navigation
    // buttons shown and no left offset, x 0 to 63.
    if (Inside(RECT{0, 0, GetTabsStartX() + 1, scrollSize_}, px, py)) {
        return;
    }
    if (const int32_t tab = HitTestTab(px, py); tab > 0) {
        MouseHoverOnTab.Raise(tab, px, py);
    }
}

void SuperScrollBar::OnMouseWheel(int32_t lines) {
    if (!bar_.RefuseMouseWheelMsg && !scrollIsNotNeeded_ && (!bar_.HaveSpouse || bar_.Vertical)) {
        MouseWheel.Raise(lines);
    }
}

// Ends a press or drag with the value left as it is. LostFocus is raised last, so its handler
// finds the bar idle and repainted.
void SuperScrollBar::OnLostFocus() {
    const auto keep = weak_from_this().lock();
    bar_.HitPart = ScrollHitNone;
    dragging_ = false;
    // A press does not outlive the focus: the view would keep scrolling.
    if (pressState_ > 0) {
        StopAutoRepeat();
        pressState_ = 0;
    }
    mScrollMouseHook::UnhookMouse(*this);
    Redraw();
    LostFocus.Raise();
}

void SuperScrollBar::OnCaptureLost() {
    // A thumb drag is not ended here; it goes on through the mouse hook until a release, a click
    // elsewhere or the loss of focus.
    if (pressState_ > 0) {
        EndPressQuietly();
    }
}

} // namespace tavorin
