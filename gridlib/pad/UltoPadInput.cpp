// The mouse side of the pad frame: the pad hit test, the hot pad and the hot
// and pressed command button, presses, clicks and double-clicks, the cursor,
// and the tool tips shown when the pointer rests on a command button or a pad.
#include <algorithm>

#include "gridlib/pad/CommonButtonPainter.h"
#include "gridlib/pad/UltoPad.h"
#include "gridlib/services/mdlFunction.h"
#include "gridlib/services/mdlThemeColor.h"
#include "platform/base/IgnoredFailure.h"
#include "platform/base/Numbers.h"
#include "platform/container/Form.h"
#include "platform/container/Resources.h"
#include "platform/container/Screen.h"

namespace tavorin {

namespace {

constexpr int32_t HandCursor = 108;

} // namespace

PadHit UltoPad::HitTestPad(float x, float y) const {
    PadHit hit;
    if (!pads_)
        return hit;
    const tavorin::Pads& pads = *pads_;
    // Only the visible rows are searched. A first row below 1 ends the loop at once, so the result
    // is then no hit.
    for (int32_t r = firstVisibleRow_; r >= 1 && r <= lastVisibleRow_; ++r) {
        for (int32_t c = 1; c <= gridCols_; ++c) {
            // Pads are numbered row by row from 1: with 4 columns, row 3 and column 2 make pad 10.
            // The last row may be partly filled, hence the check against Count.
            const int32_t u = c + (r - 1) * gridCols_;
            if (u > pads.Count())
                continue;
            const PadRecord& p = pads.Pad(u);
            if (!(p.Left < x && x < p.Left + padWidth_ && p.Top < y && y < p.Top + padHeight_))
                continue;
            hit.pad = u;
            const int32_t n = static_cast<int32_t>(p.Buttons.size());
            if (n == 0)
                return hit;
            const PadButtonRecord& last = p.Buttons[static_cast<std::size_t>(n - 1)];
            // The right end of the last button stands for the width of the whole group, so the
            // record order matters for centring. With a pad of 3000 and an end of 1000, centred
            // buttons shift by 1000, and one with Left 200 starts 1200 from the pad's left side.
            const int32_t G = last.Left + last.Width;
            int32_t w = 0;
            for (const PadButtonRecord& b : p.Buttons) {
                if (b.HorzEdgeAlign == 0)
                    w = p.Left + b.Left;
                else if (b.HorzEdgeAlign == 1)
                    w = base::CLng((padWidth_ - G) / 2.0 + p.Left + b.Left);
                else if (b.HorzEdgeAlign == 2)
                    w = p.Left + padWidth_ - b.Width - b.Left;
                // Top counts upwards from the pad's lower edge, so this is the button's upper
                // edge: 1700 for a pad at 0 with height 2000 and Top 300. The test then trims 30
                // twips from both ends of the button's height.
                const int32_t bottom = p.Top + padHeight_ - b.Top;
                if (w < x && x < w + b.Width && bottom + 30 < y && y < bottom + b.Height - 30) {
                    // Button indices start at 0, unlike pad indices. A disabled button leaves
                    // hit.button unset, so the caller sees a hit on the pad alone.
                    if (!b.Disable)
                        hit.button = static_cast<int32_t>(&b - p.Buttons.data());
                    return hit;
                }
            }
            return hit;
        }
    }
    return hit;
}

void UltoPad::SetResourceCursor(int32_t id) {
    SetLibraryCursor(*this, id);
}

// --- the control's own mouse events (twips) ------------------------------------------------------

void UltoPad::UserControl_MouseDown(int16_t Button, int16_t Shift, float X, float Y) {
    // The press is recorded for the release and the double-click, which compare with it or reuse
    // its position. The fields are cleared before the left-button test, so a press of another
    // button cannot leave an older target behind.
    downButton_ = Button;
    downX_ = X;
    downY_ = Y;
    downPadIndex_ = 0;
    downPadButtonIndex_ = -1;
    pressedCommonButton_ = 0;
    if (Button != container::vbLeftButton)
        return;
    // Command buttons are tested before pads, so a button lying over a pad takes the press.
    const int32_t b = HitTestCommonButton(X, Y);
    if (b != 0) {
        pressedCommonButton_ = b;
        hotCommonButton_ = b;
        PaintAll(false);
        // The event takes these by reference, but they are copies: what a handler writes into them
        // has no effect here.
        int16_t button = Button, shift = Shift;
        Events().CommonButtonMouseDown(button, shift, b);
        return;
    }
    const PadHit hit = HitTestPad(X, Y);
    if (hit.pad > 0) {
        downPadIndex_ = hit.pad;
        if (hit.button >= 0)
            downPadButtonIndex_ = hit.button;
    }
}

void UltoPad::UserControl_MouseMove(int16_t Button, int16_t Shift, float X, float Y) {
    // While a button's menu is open the hot state is frozen, so the button stays highlighted as
    // the pointer moves.
    if (inCommonButtonContextMenuPopping_)
        return;
    // The event is held back while a command button is hot. A handler that sets dontResume stops
    // the hot tracking and the repaint for this move; changes to x and y are ignored, since the
    // hit tests use the original values.
    if (hotCommonButton_ <= 0) {
        int16_t button = Button, shift = Shift;
        float x = X, y = Y;
        bool dontResume = false;
        Events().MouseMove(button, shift, x, y, dontResume);
        if (dontResume)
            return;
    }
    const int32_t b = HitTestCommonButton(X, Y);
    if (b == hotCommonButton_) {
        const PadHit hit = HitTestPad(X, Y);
        // Neither the button nor the pad under the pointer has changed, so this move costs no
        // repaint.
        if (hit.pad == hotPadIndex_ && hit.button == hotPadButtonIndex_)
            return;
        if (handMouseOnActivePad_ && hit.pad >= 1 && !Pads().Disable(hit.pad))
            SetResourceCursor(HandCursor);
        else
            SetMousePointer(container::vbDefault);
        hotPadIndex_ = hit.pad;
        hotPadButtonIndex_ = hit.button;
    } else {
        if (CommonButtons().SuperLinkStyle(b))
            SetResourceCursor(HandCursor);
        else
            SetMousePointer(container::vbDefault);
        hotCommonButton_ = b;
    }
    PaintAll(false);
}

void UltoPad::UserControl_MouseUp(int16_t Button, int16_t Shift, float X, float Y) {
    (void)Shift;
    upX_ = X;
    upY_ = Y;
    if (Button != container::vbLeftButton)
        return;
    const int32_t b = HitTestCommonButton(X, Y);
    const int32_t pressed = pressedCommonButton_;
    // A command button at either end of the gesture settles it here. Pressing a button and
    // releasing over a pad, or the reverse, clears the highlight and raises no click.
    if (pressed != 0 || b != 0) {
        pressedCommonButton_ = 0;
        hotCommonButton_ = 0;
        PaintAll(false);
        if (b != pressed)
            return;
        // 4 pixels in whole twips (a float scale gives 59.99... for 60).
        const double tolX = base::CLng(4 / pixelsPerTwipX_), tolY = base::CLng(4 / pixelsPerTwipY_);
        // The pointer counts as moved only if both axes exceed the tolerance. At 15 twips per
        // pixel that is 60, so moving 200 across and 10 down within the same button is still a
        // click.
        const bool movedAway = std::abs(upX_ - downX_) > tolX && std::abs(upY_ - downY_) > tolY;
        if (!movedAway)
            Events().CommonButtonClick(b);
        return;
    }
    pressedCommonButton_ = 0;
    hotCommonButton_ = 0;
    const PadHit hit = HitTestPad(X, Y);
    if (hit.pad <= 0 || Pads().Disable(hit.pad))
        return;
    // A pad button needs press and release on the same button of the same pad. PadClick compares
    // the pad alone, so a press on one of its buttons released on its free area still raises
    // PadClick.
    if (hit.button >= 0) {
        if (downPadIndex_ == hit.pad && downPadButtonIndex_ == hit.button)
            Events().PadButtonClickEx(hit.pad, Pads().PadKey(hit.pad), Pads().Title(hit.pad), hit.button,
                                      Pads().ButtonKey(hit.pad, hit.button));
    } else if (downPadIndex_ == hit.pad) {
        Events().PadClick(hit.pad, Pads().PadKey(hit.pad));
    }
}

void UltoPad::UserControl_DblClick() {
    if (downButton_ != container::vbLeftButton)
        return;
    // The double-click brings no coordinates, so those of the last press are used. No pad was
    // recorded for a press on a command button either, so that also raises the general DblClick.
    if (downPadIndex_ <= 0) {
        int16_t button = downButton_;
        float x = downX_, y = downY_;
        Events().DblClick(button, x, y);
    } else {
        Events().PadDblClick(downPadIndex_, Pads().PadKey(downPadIndex_));
    }
}

void UltoPad::UserControl_ExitFocus() {
    if (toolTipShown_)
        DestroyToolTipsWindow();
}

// --- the hook's events (pixels) -------------------------------------------------------------------------

void UltoPad::HookMouseLeave() {
    if (toolTipShown_)
        DestroyToolTipsWindow();
    // The highlight stays when the pointer leaves for the button's open menu.
    if (hotCommonButton_ > 0 && !inCommonButtonContextMenuPopping_) {
        hotCommonButton_ = 0;
        pressedCommonButton_ = 0;
        PaintAll(false);
    }
}

void UltoPad::HookMouseMove(float X, float Y) {
    if (!toolTipShown_)
        return;
    const POINT p{static_cast<LONG>(X), static_cast<LONG>(Y)};
    // Tips of pads are shown with an empty anchor, which contains no point, so a move away from
    // the tip closes them. A command button's tip lasts while the pointer stays over that button.
    if (PtInRect(&toolTipAnchor_, p))
        return;
    if (!PointerOnTip(currentToolTip_))
        DestroyToolTipsWindow();
}

void UltoPad::HookMouseHover(int16_t Button, int16_t Shift, float X, float Y) {
    try {
        if (toolTipShown_ || Button != 0)
            return;
        // Keeps the Shift, Ctrl and Alt bits. A tip appears with none of them held, or with Alt
        // alone, which selects the big font.
        const int16_t m = Shift & 7;
        if (m != 0 && m != container::vbAltMask)
            return;
        const bool big = m == container::vbAltMask;
        // The hook reports pixels but the hit tests expect twips: 100 pixels become 1500 at 15
        // twips per pixel. The pixel values are kept for placing the tip.
        const float tx = static_cast<float>(base::CLng(X / pixelsPerTwipX_)),
                    ty = static_cast<float>(base::CLng(Y / pixelsPerTwipY_));
        const int32_t px = static_cast<int32_t>(X), py = static_cast<int32_t>(Y);
        const int32_t b = HitTestCommonButton(tx, ty);
        tavorin::CommonButtons& buttons = CommonButtons();
        // A command button without a tip text does not end the search; a pad beneath it may still
        // show its own.
        if (b > 0 && !buttons.TipText(b).empty()) {
            const RECT anchor{buttons.AbsoluteLeftByPixel(b), buttons.AbsoluteTopByPixel(b),
                              buttons.AbsoluteLeftByPixel(b) + base::CLng(buttons.Width(b) * pixelsPerTwipX_),
                              buttons.AbsoluteTopByPixel(b) +
                                  base::CLng(buttons.Height(b) * pixelsPerTwipY_)};
            ShowToolTip(anchor, px, py, buttons.TipText(b), big);
            return;
        }
        const PadHit hit = HitTestPad(tx, ty);
        if (hit.pad < 1)
            return;
        const std::u16string text =
            hit.button < 0 ? Pads().TipText(hit.pad) : Pads().ButtonTipText(hit.pad, hit.button);
        if (text.empty())
            return;
        ShowToolTip(RECT{}, px, py, text, big);
    } catch (...) {
        // A tip that cannot be shown is simply not shown.
        base::TraceIgnoredFailure();
    }
}

// --- tips ------------------------------------------------------------------------------------------------

void UltoPad::DestroyToolTipsWindow() {
    // The pad's own capture only: a menu opened from a button holds the
    // capture while the pointer leaves the pad for it, and losing it would
    // close the menu under the pointer.
    const HWND held = GetCapture();
    if (held && (held == hWnd() || IsChild(hWnd(), held)))
        ReleaseCapture();
    if (currentToolTip_)
        currentToolTip_->Delete();
    // Clearing the flag along with the window lets the next hover show a tip, as HookMouseHover
    // returns early while it is set.
    currentToolTip_.reset();
    toolTipShown_ = false;
    toolTipAnchor_ = RECT{};
}

void UltoPad::ShowToolTip(const RECT& anchor, int32_t x, int32_t y, std::u16string_view text, bool bigFont) {
    if (text.empty()) {
        DestroyToolTipsWindow();
        return;
    }
    // Set before DoEvents below, which may deliver another hover: that hover finds the flag set
    // and does not start a second tip.
    toolTipShown_ = true;
    POINT at{x, y};
    ClientToScreen(hWnd(), &at);
    if (currentToolTip_) {
        currentToolTip_->Delete();
        currentToolTip_.reset();
        container::DoEvents();
    }
    if (auto* form = dynamic_cast<container::Form*>(Parent()))
        SetForegroundWindow(form->hWnd());
    // Stored after DoEvents, because a DestroyToolTipsWindow run from there would reset the
    // anchor.
    toolTipAnchor_ = anchor;
    auto tip = std::make_shared<SuperToolTips>();
    tip->Create(hWnd());
    tip->SetStyle(xToolTipsStyleConstants::xToolTipsStyleText);
    tip->SetTitle(u"");
    tip->SetResult(u"");
    tip->SetmaxWidth(toolTipsWindowMaxWidth_);
    tip->SetDescription(text);
    tip->SetBigFontMode(bigFont);
    tip->SetGeneralTextColor(mdlThemeColor::GlobalForeColor);
    // Comes after the text, the width limit and the font mode are set and before Width and Height
    // are read for the placing.
    tip->CalcWindowSize();
    // The point was converted to screen coordinates above, and these metrics are the size of the
    // primary monitor, so the tip is placed against that screen.
    const int32_t sx = PlaceToolTipOnAxis(at.x, tip->Width(), GetSystemMetrics(SM_CXSCREEN));
    const int32_t sy = PlaceToolTipOnAxis(at.y, tip->Height(), GetSystemMetrics(SM_CYSCREEN));
    currentToolTip_ = tip;
    tip->Move(sx, sy);
}

} // namespace tavorin
