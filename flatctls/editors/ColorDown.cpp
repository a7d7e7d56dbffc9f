/*
 * Draws a small themed button and turns mouse messages into its look and its events. The mouse
 * handlers set the state through SetState, which repaints; UserControl_Paint then has DrawButton
 * compose the face in a buffer, with ShadesFor picking the colours by state and the flags picking
 * the mark. The colours are shared values of mdlThemeColor, so loading recalculates them before it
 * takes the back colour. The hot look rests on the mouse capture, taken when the pointer comes in
 * and let go when it leaves.
 */
#include "flatctls/editors/ColorDown.h"

#include <algorithm>

#include "flatctls/drawing/PaintTools.h"
#include "flatctls/drawing/mdlDeclare.h"
#include "flatctls/drawing/mdlThemeColor.h"
#include "flatctls/editors/EditorLooks.h"
#include "platform/base/Numbers.h"
#include "platform/gdi/ThemeTraits.h"

namespace quensel {

namespace {

using mdlDeclare::LightenColor;
using mdlDeclare::ScaleColor;

// The upper half of the face runs from top to mid, the lower half from low to mid. edge colours
// the leftmost line; shade colours the line beside it and the glyph of a locked button.
struct Shades {
    int32_t top, mid, low, shade, edge;
};

// State -1 is tested before the general non-zero case, so every other non-zero value gets the
// pressed shades.
Shades ShadesFor(int16_t state, bool plainLook) {
    const int32_t back = mdlThemeColor::SuiteBackColor;
    const int32_t light = mdlThemeColor::SuiteLightColor;
    const int32_t border = mdlThemeColor::SuiteBorderColor;
    const bool soft = mdlThemeColor::SuiteTheme().glossy;
    const int32_t hotEdge = LightenColor(border, soft ? 88 : 158);
    if (state == -1) {
        return {back, light, ScaleColor(light, 208), border, hotEdge};
    }
    if (state != 0) {
        return {back, ScaleColor(light, 208), ScaleColor(light, 178), LightenColor(border, 68),
                LightenColor(border, soft ? 98 : 168)};
    }
    // At rest an ordinary button gets the back colour for all five shades, so its gradient and
    // left lines vanish into the background.
    if (!plainLook) {
        return {back, back, back, back, back};
    }
    if (editors::DarkTheme()) {
        return {back, back, back, border, hotEdge};
    }
    // In a light theme a "..." or locked button at rest has the same shades as a hot one.
    return {back, light, ScaleColor(light, 208), border, hotEdge};
}

// Polyline leaves out the last point, so callers pass an end one step beyond the last pixel they
// want.
void Polyline3(HDC dc, POINT a, POINT b, POINT c) {
    const POINT points[] = {a, b, c};
    Polyline(dc, points, 3);
}

template <class Draw>
void WithPen(HDC dc, int32_t colour, Draw draw) {
    HPEN pen = CreatePen(PS_SOLID, 1, static_cast<COLORREF>(colour));
    HGDIOBJ previous = SelectObject(dc, pen);
    draw();
    // The old pen goes back first, because GDI must not delete a pen that is still selected.
    SelectObject(dc, previous);
    DeleteObject(pen);
}

} // namespace

// Three nested strokes make the thick arrow. Around (10, 10) the outer one runs from (7, 9) down
// to the tip (10, 12) and up to (13, 9); its end point (14, 8) is not drawn.
void DrawDownChevron(HDC dc, int32_t x, int32_t y, int32_t colour) {
    WithPen(dc, colour, [&] {
        Polyline3(dc, {x - 3, y - 1}, {x, y + 2}, {x + 4, y - 2});
        Polyline3(dc, {x - 2, y - 1}, {x, y + 1}, {x + 3, y - 2});
        Polyline3(dc, {x - 1, y - 1}, {x, y}, {x + 2, y - 2});
    });
}

// The mirror image covers rows y - 2 to y + 1, where the down chevron covers y - 1 to y + 2.
void DrawUpChevron(HDC dc, int32_t x, int32_t y, int32_t colour) {
    WithPen(dc, colour, [&] {
        Polyline3(dc, {x - 3, y + 1}, {x, y - 2}, {x + 4, y + 2});
        Polyline3(dc, {x - 2, y + 1}, {x, y - 1}, {x + 3, y + 2});
        Polyline3(dc, {x - 1, y + 1}, {x, y}, {x + 2, y + 2});
    });
}

ColorDown::ColorDown() {
    // A click on it leaves the keyboard focus where it was.
    SetTraits(container::ControlTraits::CannotGetFocus);
    SetMousePointer(container::vbArrow);
}

void ColorDown::SetState(int16_t value) {
    state_ = value;
    Refresh();
}

void ColorDown::SetEnabled(bool value) {
    SuiteControl::SetEnabled(value);
    PropertyChanged(u"Enabled");
}

// Locking passes through SetState(0), so a hot or pressed look does not stay behind; unlocking
// leaves the state alone.
void ColorDown::SetLocked(bool value) {
    locked_ = value;
    if (value) {
        SetState(0);
    }
    PropertyChanged(u"Locked");
}

// --- life ------------------------------------------------------------------------------

void ColorDown::UserControl_InitProperties() {
    mdlThemeColor::RecalcThemeColors();
    SuiteControl::SetBackColor(static_cast<OLE_COLOR>(mdlThemeColor::SuiteBackColor));
}

void ColorDown::UserControl_ReadProperties(container::PropertyBag& PropBag) {
    mdlThemeColor::RecalcThemeColors();
    SuiteControl::SetBackColor(static_cast<OLE_COLOR>(mdlThemeColor::SuiteBackColor));
    SetEnabled(PropBag.ReadProperty(u"Enabled", true));
    isSuspensionPoints_ = PropBag.ReadProperty(u"IsSuspensionPoints", false);
    noBorderShadeLine_ = PropBag.ReadProperty(u"NoBorderShadeLine", false);
    isSearchButton_ = PropBag.ReadProperty(u"IsSearchButton", false);
    arrowToRightCorner_ = PropBag.ReadProperty(u"ArrowToRightCorner", false);
    arrowUp_ = PropBag.ReadProperty(u"ArrowUp", false);
    arrowDown_ = PropBag.ReadProperty(u"ArrowDown", false);
    locked_ = PropBag.ReadProperty(u"Locked", false);
    SetIcon(PropBag.ReadProperty(u"Icon", container::StdPicture{}));
}

void ColorDown::UserControl_WriteProperties(container::PropertyBag& PropBag) {
    PropBag.WriteProperty(u"Enabled", Enabled());
    PropBag.WriteProperty(u"IsSuspensionPoints", isSuspensionPoints_);
    PropBag.WriteProperty(u"NoBorderShadeLine", noBorderShadeLine_);
    PropBag.WriteProperty(u"IsSearchButton", isSearchButton_);
    PropBag.WriteProperty(u"ArrowToRightCorner", arrowToRightCorner_);
    PropBag.WriteProperty(u"ArrowUp", arrowUp_);
    PropBag.WriteProperty(u"ArrowDown", arrowDown_);
    PropBag.WriteProperty(u"Locked", locked_);
    if (icon_) {
        PropBag.WriteProperty(u"Icon", icon_);
    }
}

void ColorDown::UserControl_Resize() {
    editors::KeepMinimumSize(*this, 180, 120);
}

void ColorDown::UserControl_Terminate() {
    // ReleaseCapture would also take the capture from another window of the thread, so ownership
    // is tested first. The handle test matters because GetCapture returns null when nobody holds
    // the capture.
    if (hWnd() && GetCapture() == hWnd()) {
        ReleaseCapture();
    }
}

// --- the mouse ---------------------------------------------------------------------------

bool ColorDown::Inside(float X, float Y) const {
    return X >= 0 && X <= ScaleWidth() && Y >= 0 && Y <= ScaleHeight();
}

void ColorDown::UserControl_MouseDown(int16_t Button, int16_t, float, float) {
    if (locked_) {
        return;
    }
    // The pressed look comes before the event, since the host may open its list inside the
    // MouseDown handler.
    if (Button == container::vbLeftButton) {
        SetState(1);
    }
    MouseDown();
}

void ColorDown::UserControl_MouseMove(int16_t Button, int16_t, float X, float Y) {
    if (locked_) {
        SetState(0);
    } else if (Button == container::vbLeftButton) {
        // A held left button stays pressed even outside the face; the release decides whether it
        // was a click.
        SetState(1);
    } else if (!(Button & container::vbLeftButton)) {
        if (Inside(X, Y)) {
            // Without the capture no move would arrive from outside the button, and it would stay
            // hot after the pointer left.
            SetCapture(hWnd());
            SetState(isSuspensionPoints_ ? 1 : -1);
        } else {
            ReleaseCapture();
            SetState(0);
        }
    } else {
        Refresh();
    }
}

void ColorDown::UserControl_MouseUp(int16_t Button, int16_t, float X, float Y) {
    if (Button != container::vbLeftButton || locked_) {
        return;
    }
    // The button is back to normal before the host's Click handler runs.
    SetState(0);
    if (Inside(X, Y)) {
        Click();
    }
}

// --- painting --------------------------------------------------------------------------

void ColorDown::UserControl_Paint() {
    const SIZE size = ClientPixels();
    if (size.cx <= 0 || size.cy <= 0) {
        return;
    }
    HDC target = hDC();
    PaintBuffer buffer(target, size);
    SetBkMode(buffer.dc(), TRANSPARENT);
    SetBkColor(buffer.dc(), RGB(255, 255, 255));
    DrawButton(buffer.dc(), RECT{0, 0, size.cx, size.cy});
    buffer.CopyTo(target);
}

void ColorDown::DrawButton(HDC dc, RECT client) const {
    using editors::Round;
    const int32_t back = mdlThemeColor::SuiteBackColor;
    const int32_t border = mdlThemeColor::SuiteBorderColor;
    const int32_t fore = mdlThemeColor::SuiteForeColor;
    const bool dark = editors::DarkTheme();
    FillSolid(dc, client, back);
    const Shades s = ShadesFor(state_, isSuspensionPoints_ || locked_);
    // Widening pushes the outer frame line out of the client area, so the inner one lands on the
    // edge. For 16 × 20 pixels the outer lines fall at y = -1, x = 16 and y = 20, the inner ones
    // at y = 0, x = 15 and y = 19.
    const bool widened = noBorderShadeLine_ && !MouseEnter;

    int32_t L = client.left, T = client.top, R = client.right, B = client.bottom;
    if (widened) {
        T -= 1, R += 1, B += 1;
    }
    // The frame: outer line on the top, right and bottom, the inner one inside it.
    const editors::FrameColours frame = editors::ButtonFrameColours(DrawDarkBorder);
    SolidLine(dc, L, T, R - 1, T, frame.outer);
    SolidLine(dc, R - 1, T + 1, R - 1, B - 1, frame.outer);
    SolidLine(dc, L, B - 1, R, B - 1, frame.outer);
    T += 1, R -= 1, B -= 1;
    SolidLine(dc, L, T, R - 1, T, frame.inner);
    SolidLine(dc, R - 1, T, R - 1, B - 1, frame.inner);
    SolidLine(dc, L, B - 1, R, B - 1, frame.inner);
    if (ClipCorner) {
        SetPixel(dc, R - 1, T, static_cast<COLORREF>(frame.outer));
        SetPixel(dc, R - 1, B - 1, static_cast<COLORREF>(frame.outer));
    }

    // Buttons with an up or down arrow skip the gradient and keep the flat back colour.
    if (!arrowUp_ && !arrowDown_) {
        const int32_t M = Round(B / 2.0 + 2);
        if (!dark) {
            mdlDeclare::GradientFillRect(dc, L + 3, T + 2, R - 2, M, s.top, s.mid,
                                         mdlDeclare::GradientDirection::Vertical);
            mdlDeclare::GradientFillRect(dc, L + 3, M, R - 2, B - 2, s.low, s.mid,
                                         mdlDeclare::GradientDirection::Vertical);
        } else {
            mdlDeclare::GradientFillRect(dc, L, T + 1, R - 1, M, s.top, s.mid,
                                         mdlDeclare::GradientDirection::Vertical);
            mdlDeclare::GradientFillRect(dc, L, M, R - 1, B - 1, s.low, s.mid,
                                         mdlDeclare::GradientDirection::Vertical);
        }
    } else if (widened) {
        // This brings R to the value it has without widening (15 for a 16 pixel button), so the
        // chevron does not shift sideways when MouseEnter changes.
        R -= 1;
    }
    if (!noBorderShadeLine_) {
        SolidLine(dc, L, T + 1, L, B - 1, s.edge);
    }
    if (!isSearchButton_) {
        const int32_t second = !noBorderShadeLine_ ? s.shade : (MouseEnter ? LightenColor(s.shade, 68) : s.edge);
        SolidLine(dc, L + 1, T + 1, L + 1, B - 1, second);
    }

    // For 16 × 20 pixels, not widened, L = 0, R = 15, T = 1 and B = 19 give the centre (7, 9).
    const int32_t cx = Round((L + R - 1) / 2.0);
    const int32_t cy = Round((T + B) / 2.0 - 1);
    int32_t glyph = editors::GlyphColour(state_);
    if (locked_) {
        glyph = s.shade;
    }
    if (isSearchButton_) {
        if (icon_ && icon_->IconHandle()) {
            DrawIconEx(dc, Round((R - L - 16) / 2.0 + 1), Round((B - T - 16) / 2.0), icon_->IconHandle(), 16, 16, 0,
                       HBRUSH{}, DI_NORMAL);
        }
        return;
    }
    // From here the first matching mark wins and returns. ArrowUp goes before ArrowDown, and their
    // colour does not follow the state.
    if (isSuspensionPoints_ && (arrowUp_ || arrowDown_)) {
        L += 1;
        const int32_t x = Round((L + R - 1) / 2.0);
        const int32_t y = Round((T + B) / 2.0 - 1);
        const int32_t colour = dark ? fore : ScaleColor(border, 188);
        if (arrowUp_) {
            DrawUpChevron(dc, x, y, colour);
        } else {
            DrawDownChevron(dc, x, y, colour);
        }
        return;
    }
    if (isSuspensionPoints_) {
        // Each dot is two pixels square with one pixel between; for cx = 7 they start at 4, 7 and
        // 10.
        for (int32_t x : {cx - 3, cx, cx + 3}) {
            FillSolid(dc, RECT{x, cy, x + 2, cy + 2}, glyph);
        }
        return;
    }
    if (arrowToRightCorner_) {
        SolidLine(dc, cx - 1, cy + 1, cx + 2, cy + 1, glyph);
        SolidLine(dc, cx - 2, cy + 2, cx + 3, cy + 2, glyph);
        SolidLine(dc, cx + 1, cy - 1, cx + 1, cy + 2, glyph);
        SolidLine(dc, cx + 2, cy - 2, cx + 2, cy + 2, glyph);
        return;
    }
    DrawDownChevron(dc, cx, cy, glyph);
}

} // namespace quensel
