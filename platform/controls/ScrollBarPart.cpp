// The scroll bar a control draws inside its own client area.
#include <algorithm>

#include "platform/controls/Internal.h"

namespace controls::detail {

namespace {
// Keeps the position of a scroll bar and turns mouse and timer events into changes of it. All
// rectangles are computed afresh from the bar's rectangle, range and position, so nothing has to
// be kept in step after a change. ButtonDown picks an action from the part that was hit; MouseMove
// then drags the thumb, or Timer repeats the step, until ButtonUp or Cancel ends it. User actions
// go through MoveTo, which calls Scrolled, while SetRange and SetPos change the position silently.
constexpr UINT kFirstRepeat = 400;
constexpr UINT kRepeat = 50;
constexpr int kMinThumb = 8;

COLORREF TrackColor() {
    return RGB(232, 232, 232);
}
COLORREF ThumbColor() {
    return RGB(200, 200, 200);
}

// A small filled triangle pointing in one of four directions, centred in r.
void Arrow(HDC dc, const RECT& r, int direction, COLORREF color) {
    int size = std::max(2, std::min(r.Width(), r.Height()) / 4);
    int cx = r.left + r.Width() / 2;
    int cy = r.top + r.Height() / 2;
    SolidBrush b(color);
    for (int k = 0; k < size; ++k) {
        RECT line;
        switch (direction) {
        case 0: // up
            line = {cx - k, cy - size / 2 + k, cx + k + 1, cy - size / 2 + k + 1};
            break;
        case 1: // down
            line = {cx - k, cy + size / 2 - k, cx + k + 1, cy + size / 2 - k + 1};
            break;
        case 2: // left
            line = {cx - size / 2 + k, cy - k, cx - size / 2 + k + 1, cy + k + 1};
            break;
        default: // right
            line = {cx + size / 2 - k, cy - k, cx + size / 2 - k + 1, cy + k + 1};
            break;
        }
        FillRect(dc, &line, b);
    }
}
} // namespace

void ScrollBarPart::SetRange(int count, int page) {
    // A page of at least 1 and a count of at least 0 keep later divisions and MaxPos valid. A
    // shrinking range pulls the position back without a Scrolled call, so the owner has to read it
    // again itself.
    count_ = std::max(0, count);
    page_ = std::max(1, page);
    pos_ = std::clamp(pos_, 0, MaxPos());
}

void ScrollBarPart::SetPos(int pos) {
    pos_ = std::clamp(pos, 0, MaxPos());
}

int ScrollBarPart::MaxPos() const {
    // The last position still shows a full page: 50 entries with a page of 10 scroll up to 40. It
    // is 0 when everything fits, which other methods take as nothing to scroll.
    return std::max(0, count_ - page_);
}

int ScrollBarPart::Thickness() const {
    return kind_ == Kind::Vertical ? rect_.Width() : rect_.Height();
}

RECT ScrollBarPart::BackArrow() const {
    if (kind_ == Kind::Vertical) {
        // Arrows are square unless the bar is too short for two: a bar 16 wide and 20 high gets
        // two arrows 10 high and no track.
        int a = std::min(Thickness(), rect_.Height() / 2);
        return {rect_.left, rect_.top, rect_.right, rect_.top + a};
    }
    int a = std::min(Thickness(), rect_.Width() / 2);
    return {rect_.left, rect_.top, rect_.left + a, rect_.bottom};
}

RECT ScrollBarPart::OnArrow() const {
    if (kind_ == Kind::Vertical) {
        int a = std::min(Thickness(), rect_.Height() / 2);
        return {rect_.left, rect_.bottom - a, rect_.right, rect_.bottom};
    }
    int a = std::min(Thickness(), rect_.Width() / 2);
    return {rect_.right - a, rect_.top, rect_.right, rect_.bottom};
}

RECT ScrollBarPart::Track() const {
    RECT b = BackArrow(), o = OnArrow();
    if (kind_ == Kind::Vertical) {
        return {rect_.left, b.bottom, rect_.right, o.top};
    }
    return {b.right, rect_.top, o.left, rect_.bottom};
}

RECT ScrollBarPart::Thumb() const {
    RECT t = Track();
    int length = kind_ == Kind::Vertical ? t.Height() : t.Width();
    // An empty rectangle means no thumb. This test also guards the divisions below, since a MaxPos
    // above 0 implies a count above 0.
    if (MaxPos() == 0 || length < kMinThumb) {
        return {};
    }
    // With a track of 100, 50 entries and a page of 10, the thumb is 20 long; position 20 of 40
    // puts it at 80 × 20 / 40 = 40. The products are 64-bit because length times count could
    // overflow an int.
    int thumb = std::max(kMinThumb, static_cast<int>(static_cast<int64_t>(length) * page_ / count_));
    thumb = std::min(thumb, length);
    int offset = static_cast<int>(static_cast<int64_t>(length - thumb) * pos_ / MaxPos());
    if (kind_ == Kind::Vertical) {
        return {t.left, t.top + offset, t.right, t.top + offset + thumb};
    }
    return {t.left + offset, t.top, t.left + offset + thumb, t.bottom};
}

void ScrollBarPart::Paint(HDC dc) const {
    if (rect_.IsEmpty()) {
        return;
    }
    FillSolid(dc, rect_, TrackColor());
    bool enabled = MaxPos() > 0;
    COLORREF arrow = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    RECT back = BackArrow(), on = OnArrow();
    for (const RECT* r : {&back, &on}) {
        FillSolid(dc, *r, GetSysColor(COLOR_BTNFACE));
    }
    bool vertical = kind_ == Kind::Vertical;
    Arrow(dc, back, vertical ? 0 : 2, arrow);
    Arrow(dc, on, vertical ? 1 : 3, arrow);
    RECT thumb = Thumb();
    if (!thumb.IsEmpty()) {
        RECT inner = vertical ? thumb.Inflate(-2, 0) : thumb.Inflate(0, -2);
        FillSolid(dc, inner, ThumbColor());
        FrameSolid(dc, inner, GetSysColor(COLOR_BTNSHADOW));
    }
}

void ScrollBarPart::MoveTo(int pos) {
    // Clamping comes before the comparison, so a step against either end changes nothing and makes
    // no Scrolled call. The new position is stored first, so the callback already sees it.
    pos = std::clamp(pos, 0, MaxPos());
    if (pos == pos_) {
        return;
    }
    pos_ = pos;
    if (Scrolled) {
        Scrolled(pos_);
    }
}

void ScrollBarPart::Apply(Action a) {
    switch (a) {
    case Action::StepBack:
        MoveTo(pos_ - 1);
        break;
    case Action::StepOn:
        MoveTo(pos_ + 1);
        break;
    case Action::PageBack: {
        RECT t = Thumb();
        // The thumb is looked up again on each repeat, so paging stops once it reaches the held
        // pointer instead of running past it.
        bool before = kind_ == Kind::Vertical ? last_.y < t.top : last_.x < t.left;
        if (before) {
            MoveTo(pos_ - page_);
        }
        break;
    }
    case Action::PageOn: {
        RECT t = Thumb();
        bool after = kind_ == Kind::Vertical ? last_.y >= t.bottom : last_.x >= t.right;
        if (after) {
            MoveTo(pos_ + page_);
        }
        break;
    }
    default:
        break;
    }
}

bool ScrollBarPart::ButtonDown(HWND hwnd, POINT p) {
    if (!Contains(p)) {
        return false;
    }
    last_ = p;
    // A press on a bar with nothing to scroll is still taken, so the control does not treat it as
    // a click on its content, but no action starts.
    if (MaxPos() == 0) {
        return true;
    }
    RECT thumb = Thumb();
    if (BackArrow().Contains(p)) {
        action_ = Action::StepBack;
    } else if (OnArrow().Contains(p)) {
        action_ = Action::StepOn;
    } else if (thumb.Contains(p)) {
        action_ = Action::Thumb;
        // The drag is measured from this point and this position rather than from the last move,
        // so rounding does not add up.
        grab_ = p;
        grabPos_ = pos_;
    } else if (kind_ == Kind::Vertical ? p.y < thumb.top : p.x < thumb.left) {
        action_ = Action::PageBack;
    } else {
        action_ = Action::PageOn;
    }
    // Notes whether the capture was taken here, so that Cancel does not release one the control
    // already held for itself.
    tookCapture_ = GetCapture() != hwnd;
    if (tookCapture_) {
        SetCapture(hwnd);
    }
    // The first step happens at once and the timer brings the repeats. A thumb drag follows the
    // mouse and needs no timer.
    if (action_ != Action::Thumb) {
        Apply(action_);
        SetTimer(hwnd, kScrollTimer, kFirstRepeat, nullptr);
    }
    return true;
}

bool ScrollBarPart::MouseMove(POINT p) {
    if (action_ == Action::None) {
        return false;
    }
    last_ = p;
    if (action_ == Action::Thumb) {
        RECT t = Track();
        RECT th = Thumb();
        // The distance the thumb can travel. With 80 free and a MaxPos of 40, moving the pointer
        // by 10 scrolls by 5.
        int free = kind_ == Kind::Vertical ? t.Height() - th.Height() : t.Width() - th.Width();
        int delta = kind_ == Kind::Vertical ? p.y - grab_.y : p.x - grab_.x;
        if (free > 0) {
            MoveTo(grabPos_ + static_cast<int>(static_cast<int64_t>(delta) * MaxPos() / free));
        }
    }
    return true;
}

bool ScrollBarPart::ButtonUp(HWND hwnd) {
    if (action_ == Action::None) {
        return false;
    }
    Cancel(hwnd);
    return true;
}

void ScrollBarPart::Cancel(HWND hwnd) {
    if (action_ == Action::None) {
        return;
    }
    // Cleared before the capture is released, so a call to Cancel made in response to losing the
    // capture returns at once.
    action_ = Action::None;
    KillTimer(hwnd, kScrollTimer);
    if (tookCapture_ && GetCapture() == hwnd) {
        tookCapture_ = false;
        ReleaseCapture();
    }
}

bool ScrollBarPart::Timer(HWND hwnd, UINT_PTR id) {
    if (id != kScrollTimer) {
        return false;
    }
    // A tick that arrives after the action ended, or during a drag, only stops the timer.
    if (action_ == Action::None || action_ == Action::Thumb) {
        KillTimer(hwnd, kScrollTimer);
        return true;
    }
    // Repeats run only while the pointer is over the part that was pressed. The timer goes on
    // regardless, so moving back onto it resumes them.
    bool onArrow = action_ == Action::StepBack ? BackArrow().Contains(last_)
                   : action_ == Action::StepOn ? OnArrow().Contains(last_)
                                               : Track().Contains(last_);
    if (onArrow) {
        Apply(action_);
    }
    // Setting the same timer id again replaces the interval, which turns the first wait of 400 ms
    // into repeats every 50 ms.
    SetTimer(hwnd, kScrollTimer, kRepeat, nullptr);
    return true;
}

} // namespace controls::detail
