/*
 * Paints a themed arrow button and tracks the mouse over it. The mouse handlers only choose a
 * state; SetState stores it and asks for a repaint, and UserControl_Paint has DrawButton turn
 * state and theme colours into pixels. The theme colours are read afresh at each painting, so a
 * changed palette shows at the next one.
 */
#include "gridlib/services/ColorDown.h"

#include "gridlib/services/mdlFunction.h"
#include "gridlib/services/mdlThemeColor.h"
#include "platform/base/Numbers.h"

namespace tavorin {

namespace {

constexpr OLE_COLOR White = 0xFFFFFF;

// The colours that depend on the state: mid goes into both inner gradients, bot into the lower one
// only, and pen draws the arrow.
struct Looks {
    int32_t mid;
    int32_t bot;
    int32_t pen;
};

Looks LooksOf(int16_t state) {
    const int32_t dark = mdlFunction::TranslateColor(mdlThemeColor::GlobalDarkColor);
    const int32_t border = mdlThemeColor::GlobalBorderColor;
    switch (state) {
    case -1:
        return {dark, ScaleColor(dark, 238), ScaleColor(border, 218)};
    case 0:
        return {ScaleColor(dark, 248), ScaleColor(dark, 228), ScaleColor(border, 188)};
    default:
        return {ScaleColor(dark, 238), ScaleColor(dark, 218), ScaleColor(border, 168)};
    }
}

} // namespace

ColorDown::ColorDown() {
    SetMousePointer(container::vbArrow);
    // Calls the base class directly, so construction sends no PropertyChanged; backColor_ already
    // starts out white.
    container::UserControl::SetBackColor(White);
}

void ColorDown::SetBackColor(OLE_COLOR value) {
    backColor_ = value;
    container::UserControl::SetBackColor(value);
    PropertyChanged(u"BackColor");
}

void ColorDown::SetState(int16_t value) {
    state_ = value;
    Refresh();
}

void ColorDown::DrawButton(HDC dc, const RECT& client) const {
    const int32_t dark = mdlFunction::TranslateColor(mdlThemeColor::GlobalDarkColor);
    const int32_t border = mdlThemeColor::GlobalBorderColor;
    const int32_t top = LightenColor(dark, 188);
    const Looks looks = LooksOf(state_);
    const int32_t l = client.left, t = client.top, r = client.right, b = client.bottom;
    // The two inner gradients meet at this row: a client height of 20 puts it at 10.
    const int32_t m = base::CLng(b / 2.0);
    // The outer gradient shows as a one-pixel frame around the two inner ones.
    mdlFunction::GradientFillRect(dc, l, t, r, b, LightenColor(border, 68), border, GRADIENT_FILL_RECT_V);
    mdlFunction::GradientFillRect(dc, l + 1, t + 1, r - 1, m, top, looks.mid, GRADIENT_FILL_RECT_V);
    mdlFunction::GradientFillRect(dc, l + 1, m, r - 1, b - 1, looks.bot, looks.mid, GRADIENT_FILL_RECT_V);

    // The arrow's centre: a client area of 17 by 20 gives x = 8 and y = 9.
    const int32_t x = base::CLng((l + r - 1) / 2.0);
    const int32_t y = base::CLng((t + b) / 2.0 - 1);
    HPEN pen = CreatePen(PS_SOLID, 1, static_cast<COLORREF>(looks.pen));
    HGDIOBJ previous = SelectObject(dc, pen);
    // Three nested V shapes: rows y - 1 to y + 2 of a 7 × 4 arrow.
    const POINT outer[] = {{x - 3, y - 1}, {x, y + 2}, {x + 4, y - 2}};
    // Polyline leaves out its last point, so each V ends one step beyond its last visible pixel.
    // With x = 8 and y = 9 the outer one aims at (12, 7) and stops at (11, 8), level with its
    // start at (5, 8).
    const POINT middle[] = {{x - 2, y - 1}, {x, y + 1}, {x + 3, y - 2}};
    const POINT inner[] = {{x - 1, y - 1}, {x, y}, {x + 2, y - 2}};
    Polyline(dc, outer, 3);
    Polyline(dc, middle, 3);
    Polyline(dc, inner, 3);
    // A pen must not be deleted while it is selected into a device context.
    SelectObject(dc, previous);
    DeleteObject(pen);
}

void ColorDown::UserControl_InitProperties() {
    mdlThemeColor::RecalcThemeColors();
    SetBackColor(White);
}

void ColorDown::UserControl_ReadProperties(container::PropertyBag& PropBag) {
    mdlThemeColor::RecalcThemeColors();
    SetBackColor(PropBag.ReadProperty(u"BackColor", White));
}

void ColorDown::UserControl_WriteProperties(container::PropertyBag& PropBag) {
    // The default must stay the same as the one in UserControl_ReadProperties.
    PropBag.WriteProperty(u"BackColor", backColor_, White);
}

void ColorDown::UserControl_Paint() {
    RECT client{};
    GetClientRect(hWnd(), &client);
    DrawButton(hDC(), client);
}

void ColorDown::UserControl_MouseDown(int16_t Button, int16_t, float, float) {
    if (Button == container::vbLeftButton) {
        SetState(1);
        Click();
    }
}

void ColorDown::UserControl_MouseMove(int16_t Button, int16_t, float X, float Y) {
    // Button is a mask of held buttons here, hence the bit test, while a press or release names a
    // single button. Returning early leaves the capture alone, so a drag that goes outside still
    // looks pressed.
    if (Button & container::vbLeftButton) {
        SetState(1);
        return;
    }
    if (X >= 0 && X <= ScaleWidth() && Y >= 0 && Y <= ScaleHeight()) {
        SetCapture(hWnd());
        SetState(-1);
    } else {
        ReleaseCapture();
        SetState(0);
    }
}

void ColorDown::UserControl_MouseUp(int16_t Button, int16_t, float, float) {
    if (Button == container::vbLeftButton) {
        SetState(0);
    }
}

} // namespace tavorin
