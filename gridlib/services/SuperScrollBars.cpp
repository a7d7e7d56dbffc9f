/*
 * Holds a horizontal and a vertical scroll bar for one host window and drives them as a unit.
 * Create builds both bars and connects their events to the pair's own events; after that the
 * setters store a value, hand it to the bar or do both. Bar() turns the enum into a pointer that
 * is null until Create has run, so most members test it first. SetVisible is the central step,
 * because the shown flags decide the corner, the wheel and what Refresh touches.
 */
#include "gridlib/services/SuperScrollBars.h"

namespace tavorin {

SuperScrollBars::~SuperScrollBars() {
    // The relays capture references to this object's events, while a caller may still hold a bar
    // through HorzScrollBar() or VertScrollBar(). Dropping the connections first keeps such a bar
    // from raising into a pair that is gone.
    relays_.clear();
}

SuperScrollBar* SuperScrollBars::Bar(EFSScrollBarConstants eBar) const {
    // Null before Create. A value other than efsHorizontal selects the vertical bar, so there is
    // no failure path for an odd number.
    return eBar == efsHorizontal ? hBar_.get() : vBar_.get();
}

void SuperScrollBars::Refresh() {
    if (vBar_ && vertVisible_) {
        vBar_->Refresh();
    }
    if (hBar_ && horzVisible_) {
        hBar_->Refresh();
    }
}

// The bar objects and their relays stay in place, so CanBeUsed() still answers true afterwards;
// only a new Create replaces them.
void SuperScrollBars::Delete() {
    if (hBar_) {
        hBar_->Delete();
    }
    if (vBar_) {
        vBar_->Delete();
    }
}

void SuperScrollBars::Create(HWND parenthWnd) {
    // On a second Create the old connections must go before the assignments below release the old
    // bars.
    relays_.clear();
    hBar_ = SuperScrollBar::Make();
    vBar_ = SuperScrollBar::Make();
    // Connected before the bars get their windows, so that an event raised during their Create
    // already reaches the pair's handlers.
    Relay(*hBar_, efsHorizontal);
    Relay(*vBar_, efsVertical);
    hBar_->Create(parenthWnd, false);
    vBar_->Create(parenthWnd, true);
    parentWnd_ = parenthWnd;
    // Both calls are needed even though the bars are new: they reset the flags left from an
    // earlier Create and tell each bar about its partner and the wheel. A visibility set before
    // Create is therefore lost.
    SetVisible(efsHorizontal, false);
    SetVisible(efsVertical, false);
}

namespace {

// Connects a bar's event to the pair's event of the same name, which takes the
// bar first and the bar's own arguments after it.
template <class... BarArgs, class... PairArgs>
container::Connection Forward(container::Event<BarArgs...>& from,
                              container::Event<EFSScrollBarConstants&, PairArgs...>& to,
                              EFSScrollBarConstants which) {
    // The target event is captured by reference and must outlive the connection. The enum is
    // copied into a local on each raise because handlers take it by reference; one that changes it
    // affects neither later raises nor the other bar. Arguments that are references pass straight
    // through, so a handler's change to them reaches the bar.
    return from.Connect([&to, which](BarArgs... args) {
        EFSScrollBarConstants bar = which;
        to.Raise(bar, args...);
    });
}

} // namespace

// Adds one connection per event to relays_, which owns them all. It runs once for each bar in
// Create, after the vector was emptied; a second run for the same bar would raise each event
// twice.
void SuperScrollBars::Relay(SuperScrollBar& bar, EFSScrollBarConstants which) {
    relays_.push_back(Forward(bar.Scroll, Scroll, which));
    relays_.push_back(Forward(bar.ScrollToEnd, ScrollToEnd, which));
    relays_.push_back(Forward(bar.ThumbMove, ThumbMove, which));
    relays_.push_back(Forward(bar.GotFocus, GotFocus, which));
    relays_.push_back(Forward(bar.LostFocus, LostFocus, which));
    relays_.push_back(Forward(bar.KeyDown, KeyDown, which));
    relays_.push_back(Forward(bar.KeyUp, KeyUp, which));
    relays_.push_back(Forward(bar.MouseEnter, MouseEnter, which));
    relays_.push_back(Forward(bar.MouseWheel, MouseWheel, which));
    relays_.push_back(Forward(bar.ScrollMinArrowClick, ScrollMinArrowClick, which));
    relays_.push_back(Forward(bar.ScrollMaxArrowClick, ScrollMaxArrowClick, which));
    relays_.push_back(Forward(bar.MouseDown, MouseDown, which));
    relays_.push_back(Forward(bar.MouseMove, MouseMove, which));
    // Without saying which bar.
    relays_.push_back(
        bar.ImeStartCompositionEx.Connect([this](int16_t key) { ImeStartCompositionEx.Raise(key); }));
    relays_.push_back(Forward(bar.MouseUp, MouseUp, which));
}

bool SuperScrollBars::Visible(EFSScrollBarConstants eBar) const {
    return eBar == efsHorizontal ? horzVisible_ : vertVisible_;
}

void SuperScrollBars::SetVisible(EFSScrollBarConstants eBar, bool value) {
    (eBar == efsHorizontal ? horzVisible_ : vertVisible_) = value;
    // The bar is told first, then the state both bars share is worked out again from the two
    // flags, whichever bar changed.
    if (SuperScrollBar* bar = Bar(eBar)) {
        bar->SetVisible(value);
    }
    // The code below uses both pointers without a test, so it needs both bars.
    if (!CanBeUsed()) {
        return;
    }
    // The corner square stays free where both bars meet.
    const bool both = horzVisible_ && vertVisible_;
    hBar_->SetHaveSpouse(both);
    vBar_->SetHaveSpouse(both);
    // With only the horizontal bar shown, the vertical one refuses the wheel and the horizontal
    // one gets false || false and takes it. With both shown the horizontal one refuses. When the
    // host has refused the wheel for the pair, this routing is left alone.
    if (!refuseMouseWheelMsg_) {
        vBar_->SetRefuseMouseWheelMsg(!vertVisible_);
        hBar_->SetRefuseMouseWheelMsg(vertVisible_ || !horzVisible_);
    }
}

bool SuperScrollBars::ShowMinMaxArrow(EFSScrollBarConstants eBar) const {
    const SuperScrollBar* bar = Bar(eBar);
    return bar && bar->ShowMinMaxArrow();
}

void SuperScrollBars::SetShowMinMaxArrow(EFSScrollBarConstants eBar, bool value) {
    if (SuperScrollBar* bar = Bar(eBar)) {
        bar->SetShowMinMaxArrow(value);
    }
}

int32_t SuperScrollBars::SmallChange(EFSScrollBarConstants eBar) const {
    // Answered from the pair's own copy, so it works before Create and gives back the whole number
    // unchanged.
    return eBar == efsHorizontal ? horzSmallChange_ : vertSmallChange_;
}

void SuperScrollBars::SetSmallChange(EFSScrollBarConstants eBar, int32_t value) {
    (eBar == efsHorizontal ? horzSmallChange_ : vertSmallChange_) = value;
    if (SuperScrollBar* bar = Bar(eBar)) {
        bar->SetSmallChange(static_cast<float>(value));
    }
}

int32_t SuperScrollBars::Max(EFSScrollBarConstants eBar) const {
    return eBar == efsHorizontal ? horzMax_ : vertMax_;
}

void SuperScrollBars::SetMax(EFSScrollBarConstants eBar, int32_t value) {
    (eBar == efsHorizontal ? horzMax_ : vertMax_) = value;
    if (SuperScrollBar* bar = Bar(eBar)) {
        // The bar works in float, which holds whole numbers exactly up to 16777216; 16777217 would
        // reach it as 16777216, while Max() still answers the number given.
        bar->SetMax(static_cast<float>(value));
    }
}

float SuperScrollBars::Value(EFSScrollBarConstants eBar) const {
    const SuperScrollBar* bar = Bar(eBar);
    // The position lives only in the bar; the pair keeps no copy, unlike Max and SmallChange.
    return bar ? bar->Value() : 0.0f;
}

void SuperScrollBars::SetValue(EFSScrollBarConstants eBar, float value) {
    if (SuperScrollBar* bar = Bar(eBar)) {
        bar->SetValue(value);
    }
}

void SuperScrollBars::SetRefuseMouseWheelMsg(bool value) {
    // Stored as well as passed on, because SetVisible reads it before it shares out the wheel.
    refuseMouseWheelMsg_ = value;
    if (hBar_) {
        hBar_->SetRefuseMouseWheelMsg(value);
    }
    if (vBar_) {
        vBar_->SetRefuseMouseWheelMsg(value);
    }
}

void SuperScrollBars::AttachToParent(int32_t lLeftOffset, int32_t lTopOffset, int32_t lRightOffset,
                                     int32_t lBottomOffset) {
    if (!CanBeUsed()) {
        return;
    }
    RECT client{};
    GetClientRect(parentWnd_, &client);
    // With a 300 by 200 client area, size 17 and no offsets, the horizontal bar goes to (0, 183)
    // at 300 by 17 and the vertical one to (283, 1) at 17 by 199. They overlap in the corner
    // square, which SetHaveSpouse makes them leave free. The vertical bar starts one pixel down
    // and is one shorter to match.
    const int32_t S = scrollSize_;
    hBar_->Move(client.left + lLeftOffset, client.bottom - S - lBottomOffset,
                client.right - client.left - lLeftOffset - lRightOffset, S);
    vBar_->Move(client.right - S - lRightOffset, client.top + lTopOffset + 1, S,
                client.bottom - client.top - lTopOffset - lBottomOffset - 1);
}

void SuperScrollBars::SetWithTabStyle(bool value) {
    // Tabs belong to the horizontal bar alone, so the vertical one is not told; the same holds for
    // the other tab setters below.
    withTabStyle_ = value;
    if (hBar_) {
        hBar_->SetWithTabStyle(value);
        hBar_->CalcBarBounds();
    }
}

std::shared_ptr<container::StdFont> SuperScrollBars::Font() const {
    return hBar_ ? hBar_->Font() : nullptr;
}

void SuperScrollBars::SetFont(std::shared_ptr<container::StdFont> value) {
    // The pair keeps no font of its own: one given before Create is dropped and has to be set
    // again.
    if (hBar_) {
        hBar_->SetFont(std::move(value));
    }
}

HWND SuperScrollBars::hWnd(EFSScrollBarConstants eBar) const {
    const SuperScrollBar* bar = Bar(eBar);
    return bar ? bar->hWnd() : HWND{};
}

void SuperScrollBars::SetHideTabNavigateHolder(bool value) {
    hideTabNavigateHolder_ = value;
    if (hBar_) {
        hBar_->SetHideTabNavigateHolder(value);
    }
}

void SuperScrollBars::SetTabsLeftOffsetX(int32_t value) {
    tabsLeftOffsetX_ = value;
    if (hBar_) {
        hBar_->SetTabsLeftOffsetX(value);
    }
}

void SuperScrollBars::SetTabsDisable(bool value) {
    tabsDisable_ = value;
    if (hBar_) {
        hBar_->SetTabsDisable(value);
    }
}

void SuperScrollBars::SetAutoHideScrollThumb(bool value) {
    autoHideScrollThumb_ = value;
    if (hBar_) {
        hBar_->SetAutoHideScrollThumb(value);
    }
    if (vBar_) {
        vBar_->SetAutoHideScrollThumb(value);
    }
}

void SuperScrollBars::SetTabMaxWidth(int32_t pixels) {
    if (hBar_) {
        hBar_->SetTabMaxWidth(pixels);
    }
}

void SuperScrollBars::SetScrollSize(int32_t pixels) {
    // The stored size is what AttachToParent uses for both bars, so 16 gives 17 and 18 stays 18.
    // The setter itself moves nothing.
    scrollSize_ = pixels <= 16 ? 17 : pixels;
    if (hBar_) {
        hBar_->SetScrollSize(scrollSize_);
    }
    if (vBar_) {
        vBar_->SetScrollSize(scrollSize_);
    }
}

void SuperScrollBars::Value_NoRaiseScrollEvent(EFSScrollBarConstants eBar, float value) {
    if (SuperScrollBar* bar = Bar(eBar)) {
        bar->Value_NoRaiseScrollEvent(value);
    }
}

void SuperScrollBars::Value_NoEventsRaised(EFSScrollBarConstants eBar, float value) {
    if (SuperScrollBar* bar = Bar(eBar)) {
        bar->Value_NoEventsRaised(value);
    }
}

} // namespace tavorin
