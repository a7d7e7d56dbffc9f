// The window frame's painting: the bar (PaintFrame) and the form under it
// (PaintParent).
#include <cmath>

#include "flatctls/drawing/PaintTools.h"
#include "flatctls/drawing/cPixImage.h"
#include "flatctls/drawing/mdlDeclare.h"
#include "flatctls/drawing/mdlThemeColor.h"
#include "flatctls/frame/FlatWindowFrame.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Numbers.h"
#include "platform/container/Form.h"
#include "platform/container/ScaleUnits.h"
#include "platform/gdi/SelectedObject.h"

namespace quensel {

namespace {

// HIMETRIC to twips, as MulDiv rounds.
int32_t HimetricToTwips(int32_t h) {
    // There are 2540 HIMETRIC units and 1440 twips to the inch, so a picture 1000 units wide comes
    // out as 567 twips.
    return base::MulDiv(h, 1440, 2540);
}

// Runs one painting step and drops a base::ErrorInfo it throws, so a failed step costs its own
// drawing and the later ones still run. Other exception types pass through.
template <class F>
void Step(F&& f) {
    try {
        f();
    } catch (const base::ErrorInfo&) {
    }
}

// A one-pixel pen of a colour and a hollow brush, selected until the object ends.
struct OutlineTools {
    // The hollow brush leaves the inside of Rectangle and RoundRect unpainted. It is a stock
    // object that belongs to the system, hence Ownership::Keep.
    OutlineTools(HDC dc, int32_t colour)
        : pen(dc, CreatePen(PS_SOLID, 1, static_cast<COLORREF>(colour))),
          brush(dc, GetStockObject(HOLLOW_BRUSH), gdi::Ownership::Keep) {}
    gdi::SelectedObject pen;
    gdi::SelectedObject brush;
};

// Draws the whole picture upright, `w` × `h` pixels of it from its top-left
// corner (0: all of it) stretched to dw × dh at (x, y).
void DrawPicture(HDC dc, const container::Picture& picture, int32_t x, int32_t y, int32_t dw, int32_t dh,
                 int32_t srcHmWidth, int32_t srcHmHeight) {
    // HIMETRIC y runs upwards from the picture's bottom edge, so the source starts at Height() and
    // goes down by a negative height. A smaller srcHmHeight therefore keeps the top of the picture
    // and cuts off the bottom.
    picture.Render(dc, x, y, dw, dh, 0, picture.Height(), srcHmWidth, -srcHmHeight, nullptr);
}

} // namespace

// Paints in layers, each over the last: ground colour, two edge lines, back picture, logo, the
// CustomPaint handlers' drawing, then the form. Reordering the steps changes what covers what.
// Outside user mode nothing is drawn.
void FlatWindowFrame::PaintFrame() {
    if (!UserMode()) {
        return;
    }
    Step([&] {
        Cls();
        // The qualified call reaches the surface's setter, which the frame's own SetBackColor
        // hides.
        UserControl::SetBackColor(static_cast<OLE_COLOR>(backColor_));
    });
    RECT r{};
    Step([&] {
        if (HWND h = hWnd()) {
            GetClientRect(h, &r);
        }
    });
    HDC dc = hDC();
    Step([&] {
        cPixImage line;
        // A single pixel is stretched into a line and blended twice, at opacity 90 and then 70. On
        // a bar 31 pixels high these are rows 29 and 30.
        if (line.InitializeDIB(1, 1) && line.FillColor(mdlDeclare::ScaleColor(backColor_, 168))) {
            pixmora::RenderArgs args;
            args.destX = r.left + 1;
            args.destWidth = r.right - 1;
            args.destHeight = 1;
            args.GDIplusBlend = true;
            args.SetHalfTone = true;
            args.destY = r.bottom - 2;
            args.Opacity = 90;
            line.Render(dc, args);
            args.destY = r.bottom - 1;
            args.Opacity = 70;
            line.Render(dc, args);
        }
    });
    Step([&] { PaintBackPicture(dc); });
    Step([&] {
        if (logoPicture_ && logoPicture_->Handle() != 0) {
            SIZE px = PicturePixels(dc, *logoPicture_);
            DrawPicture(dc, *logoPicture_, 0, 0, px.cx, px.cy, logoPicture_->Width(), logoPicture_->Height());
        }
    });
    Step([&] { CustomPaint(dc, r.left, r.top, r.right - r.left, r.bottom - r.top); });
    if (container::Form* form = ParentWindowForm()) {
        Step([&] { PaintParent(*form); });
    }
}

// Tiling wins when both picture flags are set; with neither, the picture is drawn once at its own
// size in the top-left corner.
void FlatWindowFrame::PaintBackPicture(HDC dc) {
    tilesDrawn_ = 0;
    if (!backPicture_ || backPicture_->Handle() == 0) {
        return;
    }
    const container::Picture& picture = *backPicture_;
    const int32_t tw = HimetricToTwips(picture.Width()), th = HimetricToTwips(picture.Height());
    auto px = [](double twips, container::Axis axis) { return container::TwipsToPixels(twips, axis); };
    const SIZE own = PicturePixels(dc, picture);
    if (TileBackPicture) {
        if (tw <= 0 || th <= 0) {
            return;
        }
        // The extra one, with the inclusive loops below, covers a partly filled last tile. A width
        // of 9000 with tiles of 1500 gives nx = 7, so 8 columns; those starting at or past the
        // edge still count in tilesDrawn_.
        const int32_t nx = base::CLng(ScaleWidth()) / tw + 1;
        const int32_t ny = base::CLng(ScaleHeight()) / th + 1;
        for (int32_t i = 0; i <= ny; ++i) {
            for (int32_t j = 0; j <= nx; ++j) {
                // Each position is converted from its full twip offset, so rounding to pixels does
                // not build up from tile to tile.
                DrawPicture(dc, picture, px(double(j) * tw, container::Axis::X), px(double(i) * th, container::Axis::Y),
                            own.cx, own.cy, picture.Width(), picture.Height());
                ++tilesDrawn_;
            }
        }
    } else if (StretchBackPicture) {
        const double sw = ScaleWidth(), sh = ScaleHeight();
        if (sw <= 0 || tw <= 0 || th <= 0) {
            return;
        }
        const double ratio = sh / sw;
        double srcW = tw, srcH = th;
        // Crops the source to the bar's proportions, so the picture is not distorted. For a bar of
        // 9000 × 450 the ratio is 0.05: a 3000 × 600 picture keeps its full width and its top 150
        // twips, while a 3000 × 100 one keeps its height and its left 2000. The division is
        // reached only with a positive ratio, as th is above zero.
        if (static_cast<float>(tw * ratio) >= th) {
            srcW = th / ratio;
        } else {
            srcH = tw * ratio;
        }
        DrawPicture(dc, picture, 0, 0, px(sw, container::Axis::X), px(sh, container::Axis::Y),
                    base::CLng(srcW * 2540 / 1440), base::CLng(srcH * 2540 / 1440));
    } else {
        DrawPicture(dc, picture, 0, 0, own.cx, own.cy, picture.Width(), picture.Height());
    }
}

void FlatWindowFrame::PaintParent(container::Form& form) {
    try {
        // A negative DefinedParentBackColorBG, such as the default -1, means no colour is set and
        // gives white.
        const int32_t back = DefinedParentBackColorBG >= 0 ? DefinedParentBackColorBG : RGB(255, 255, 255);
        if (form.BackColor() != static_cast<OLE_COLOR>(back)) {
            form.SetBackColor(static_cast<OLE_COLOR>(back));
        }
        const double tppY = container::TwipsPerPixel(container::Axis::Y);
        // Margins of the framed panel: at 15 twips per pixel, a is 24 pixels at the sides and top,
        // and s is 60 at the bottom.
        const int32_t a = base::CLng(360 / tppY), s = base::CLng(900 / tppY);
        HWND window = form.hWnd();
        if (!window) {
            return;
        }
        RECT W{};
        GetClientRect(window, &W);
        const double frameTwips = Extender().Height() * form.ContainerTwipsPerUnit(container::Axis::Y);
        // T is the bar's last pixel row: 465 twips at 15 per pixel give 31 rows, so T is 30.
        const int32_t T = base::CLng(W.top + frameTwips / tppY - 1);

        PAINTSTRUCT ps{};
        // BeginPaint validates the update region, but its own DC would be clipped to that region.
        // Drawing goes through GetDC instead, so the whole client area is repainted each time.
        BeginPaint(window, &ps);
        HDC dc = GetDC(window);
        FillSolid(dc, W, back);
        if (DrawParentBottomShadow) {
            int32_t F = mdlThemeColor::SuiteLightColor;
            // Zero is taken as no theme colour and replaced by white.
            if (F == 0) {
                F = RGB(255, 255, 255);
            }
            // Four bands surround the panel. With an 800 × 600 client area, a = 24, s = 60 and T =
            // 30, the panel left between them spans x 24 to 776 and y 54 to 540.
            FillSolid(dc, RECT{W.left, T, W.left + a, W.bottom - s}, F);
            FillSolid(dc, RECT{W.right - a, T, W.right, W.bottom - s}, F);
            FillSolid(dc, RECT{W.left + a, T, W.right - a, T + a}, F);
            FillSolid(dc, RECT{W.left, W.bottom - s, W.right, W.bottom}, F);
            const LONG L = W.left + a, P = T + a, R = W.right - a, B = W.bottom - s;
            // Three pixels at each panel corner take the band colour, so the square fill does not
            // show outside the rounded outline drawn later. Right and bottom edges are exclusive,
            // hence the R - 1 and B - 1.
            const POINT corners[] = {{L, P},         {L, P + 1},     {L + 1, P},     {R - 1, P},
                                     {R - 2, P},     {R - 1, P + 1}, {L, B - 1},     {L, B - 2},
                                     {L + 1, B - 1}, {R - 1, B - 1}, {R - 1, B - 2}, {R - 2, B - 1}};
            for (POINT p : corners) {
                SetPixel(dc, p.x, p.y, static_cast<COLORREF>(F));
            }
        }
        {
            OutlineTools tools(dc, borderColor_);
            Rectangle(dc, W.left, W.top, W.right, W.bottom);
            // The line lies just under the bar. LineTo leaves out its end point, so W.right still
            // reaches the last column.
            MoveToEx(dc, W.left, T + 1, nullptr);
            LineTo(dc, W.right, T + 1);
        }
        if (DrawParentBottomShadow) {
            const LONG L = W.left + a, P = T + a, R = W.right - a, B = W.bottom - s;
            {
                // Each block ends its OutlineTools before the next pen is selected, so the DC gets
                // its earlier objects back in order.
                OutlineTools tools(dc, mdlDeclare::LightenColor(borderColor_, 108));
                RoundRect(dc, L, P, R, B, 6, 6);
            }
            {
                OutlineTools tools(dc, mdlDeclare::LightenColor(borderColor_, 218));
                RoundRect(dc, L + 1, P + 1, R - 1, B - 1, 6, 6);
            }
            const int32_t C = mdlDeclare::LightenColor(mdlThemeColor::SuiteLightColor, 118);
            {
                OutlineTools tools(dc, C);
                RoundRect(dc, W.left + 1, T + 2, W.right - 1, W.bottom - 1, 2, 2);
            }
            // Two diagonal pixels at each corner of the outline just drawn, filling in its rounded
            // corners.
            const POINT inner[] = {{W.left + 1, T + 2},          {W.left + 2, T + 3},
                                   {W.left + 1, W.bottom - 2},   {W.left + 2, W.bottom - 3},
                                   {W.right - 2, T + 2},         {W.right - 3, T + 3},
                                   {W.right - 2, W.bottom - 2},  {W.right - 3, W.bottom - 3}};
            for (POINT p : inner) {
                SetPixel(dc, p.x, p.y, static_cast<COLORREF>(C));
            }
        }
        // By now every OutlineTools has ended, so no pen of this method is still selected in the
        // DC when it is released. EndPaint closes the BeginPaint above.
        ReleaseDC(window, dc);
        EndPaint(window, &ps);
    } catch (const base::ErrorInfo&) {
    }
}

} // namespace quensel
