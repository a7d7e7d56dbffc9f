/*
 * Implements a two-part spin whose halves turn mouse input into a state, a repaint and Click
 * events. A left press enables the half's timer; the timer's ticks and the release raise the same
 * Click, which the handlers installed by XPUpDown pass on as UpClick or DownClick. Painting
 * depends on the half's state and direction and on the suite palette, which is shared by all
 * controls, so the palette is recomputed when a control is placed or loaded. Initialize has to run
 * before mouse input or resizing, because it creates the timer and the halves those handlers use.
 */
#include "flatctls/editors/SpinButtons.h"

#include "flatctls/drawing/PaintTools.h"
#include "flatctls/drawing/mdlDeclare.h"
#include "flatctls/drawing/mdlThemeColor.h"
#include "flatctls/editors/ColorDown.h"
#include "flatctls/editors/EditorLooks.h"
#include "gridlib/services/mdlCellEditors.h"
#include "platform/base/IgnoredFailure.h"
#include "platform/container/TimerControl.h"

namespace quensel {

namespace {

constexpr int32_t kRepeatMs = 200;

void TakeSuiteBackColour(SuiteControl& control) {
    // The qualified name calls SuiteControl's own setter directly, without virtual dispatch.
    control.SuiteControl::SetBackColor(static_cast<OLE_COLOR>(mdlThemeColor::SuiteBackColor));
}

} // namespace

// --- the halves --------------------------------------------------------------------------

SpinHalf::SpinHalf(bool up) : up_(up) {
    SetTraits(container::ControlTraits::CannotGetFocus);
    SetMousePointer(container::vbArrow);
}

void SpinHalf::UserControl_Initialize() {
    timer1_ = &Controls().Add<container::TimerControl>(u"Timer1");
    timer1_->SetEnabled(false);
    timer1_->SetInterval(kRepeatMs);
    timer1_->Timer = [this] { Click(); };
    // Recomputing the palette also discards a light colour written through Up::SetBaseColor. The
    // down half does this only when it is placed or loaded.
    if (up_) {
        mdlThemeColor::RecalcThemeColors();
        TakeSuiteBackColour(*this);
    }
}

void SpinHalf::UserControl_InitProperties() {
    mdlThemeColor::RecalcThemeColors();
    TakeSuiteBackColour(*this);
}

void SpinHalf::UserControl_ReadProperties(container::PropertyBag&) {
    mdlThemeColor::RecalcThemeColors();
    TakeSuiteBackColour(*this);
}

void SpinHalf::UserControl_Show() {
    TakeSuiteBackColour(*this);
}

void SpinHalf::UserControl_Resize() {
    editors::KeepMinimumSize(*this, 180, 120);
}

void SpinHalf::UserControl_Terminate() {
    // The capture is released only if this half holds it, so another window's capture survives the
    // half's end.
    if (hWnd() && GetCapture() == hWnd()) {
        ReleaseCapture();
    }
}

void SpinHalf::SetState(int16_t value) {
    state_ = value;
    Refresh();
}

void SpinHalf::UserControl_MouseDown(int16_t Button, int16_t, float, float) {
    if (Button != container::vbLeftButton) {
        return;
    }
    SetState(1);
    timer1_->SetEnabled(true);
}

void SpinHalf::UserControl_MouseMove(int16_t Button, int16_t, float X, float Y) {
    // The button is tested before the bounds, so a half dragged out of stays pressed and its timer
    // keeps running.
    if (Button == container::vbLeftButton) {
        SetState(1);
    } else if (X >= 0 && X <= ScaleWidth() && Y >= 0 && Y <= ScaleHeight()) {
        // Without the capture no move would arrive from outside the window, and the branch that
        // ends the hot look could not run.
        SetCapture(hWnd());
        SetState(-1);
    } else {
        ReleaseCapture();
        SetState(0);
    }
}

void SpinHalf::UserControl_MouseUp(int16_t Button, int16_t, float, float) {
    if (Button != container::vbLeftButton) {
        return;
    }
    SetState(0);
    Click();
    // A Click handler may have terminated the control, so the timer is touched only while the
    // control lives.
    if (!IsTerminated()) {
        timer1_->SetEnabled(false);
    }
}

void SpinHalf::UserControl_Paint() {
    const SIZE size = ClientPixels();
    if (size.cx > 0 && size.cy > 0) {
        DrawHalf(hDC(), RECT{0, 0, size.cx, size.cy});
    }
}

void SpinHalf::DrawHalf(HDC dc, RECT client) const {
    using mdlDeclare::ScaleColor;
    const int32_t back = mdlThemeColor::SuiteBackColor;
    const int32_t light = mdlThemeColor::SuiteLightColor;
    const int32_t border = mdlThemeColor::SuiteBorderColor;
    // In the normal state all four colours stay the background, so the bands and the frame are
    // drawn but do not show.
    int32_t top = back, middle = back, bottom = back, frame = back;
    if (state_ == -1) {
        top = light, bottom = ScaleColor(light, 208), frame = border;
    } else if (state_ != 0) {
        top = ScaleColor(light, 208), bottom = ScaleColor(light, 178), frame = border;
    }
    FillSolid(dc, client, back);
    const int32_t L = client.left, T = client.top, R = client.right, B = client.bottom;
    const int32_t k = editors::DarkTheme() ? 1 : 2;
    // For a half 10 pixels high M is 7 on light themes (k = 2) and 6 on dark ones (k = 1). The
    // upper band fades from `top` to the background above M; the lower one starts again at `top`.
    const int32_t M = editors::Round(B / 2.0 + k);
    mdlDeclare::GradientFillRect(dc, L + k, M, R - k, B - k, top, bottom, mdlDeclare::GradientDirection::Vertical);
    mdlDeclare::GradientFillRect(dc, L + k, T + k, R - k, M, top, middle, mdlDeclare::GradientDirection::Vertical);

    HPEN pen = CreatePen(PS_SOLID, 1, static_cast<COLORREF>(frame));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
    RoundRect(dc, L, T, R, B, 2, 2);
    // The old brush and pen go back into the DC first, because a pen must not be deleted while it
    // is selected. The stock brush needs no deletion.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);

    // 15 pixels give 14 / 2 = 7; 16 give 7.5, which rounds to the even 8.
    const int32_t cx = editors::Round((L + R - 1) / 2.0);
    const int32_t cy = editors::Round((T + B) / 2.0 - 1);
    const int32_t glyph = editors::GlyphColour(state_);
    if (up_) {
        DrawUpChevron(dc, cx, cy, glyph);
    } else {
        DrawDownChevron(dc, cx, cy, glyph);
    }
}

int32_t Up::BaseColor() const {
    return mdlThemeColor::SuiteLightColor;
}

void Up::SetBaseColor(int32_t value) {
    mdlThemeColor::SuiteLightColor = value;
    Refresh();
}

// --- the spin ------------------------------------------------------------------------------

XPUpDown::XPUpDown() {
    SetTraits(container::ControlTraits::CannotGetFocus);
}

void XPUpDown::UserControl_Initialize() {
    up1_ = &Controls().Add<class Up>(u"Up1");
    down1_ = &Controls().Add<class Down>(u"Down1");
    up1_->Click = [this] { UpClick(); };
    down1_->Click = [this] { DownClick(); };
}

void XPUpDown::UserControl_InitProperties() {
    mdlThemeColor::RecalcThemeColors();
    TakeSuiteBackColour(*this);
}

void XPUpDown::UserControl_ReadProperties(container::PropertyBag&) {
    mdlThemeColor::RecalcThemeColors();
    TakeSuiteBackColour(*this);
}

void XPUpDown::UserControl_Resize() {
    const double w = ScaleWidth(), h = ScaleHeight();
    // Each Move is guarded separately, so a failure with the upper half still lets the lower one
    // be placed.
    base::IgnoreFailure([&] { up1_->Move(0, 0, w, h / 2); });
    base::IgnoreFailure([&] { down1_->Move(0, h / 2, w, h / 2); });
}

void XPUpDown::Refresh() {
    down1_->Refresh();
    up1_->Refresh();
}

void XPUpDown::SetEnabled(bool value) {
    SuiteControl::SetEnabled(value);
    PropertyChanged(u"Enabled");
}

} // namespace quensel
