// The main window as a window: the layout of the pad and the grid, the
// maximised state over the work area and the restore rectangle, moving by
// the caption bar, and the painting of the caption and status bands and of
// the command buttons' hover background.
#include <cmath>

#include "app/core/mdlMain.h"
#include "app/ui/frmMain.h"
#include "flatctls/drawing/clsThemeColor.h"
#include "gridlib/pad/UltoPad.h"
#include "gridlib/services/mdlFunction.h"
#include "gridlib/treegrid/Ramora.h"
#include "imaging/cPixImageEx.h"
#include "platform/base/Files.h"
#include "platform/base/IgnoredFailure.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/container/Screen.h"

namespace ferlan {

namespace {

// A 1 x 1 image of the colour stretched over (x, y, w, h) at the opacity.
void FillBlended(HDC dc, int32_t colour, int32_t x, int32_t y, int32_t w, int32_t h, int32_t opacity) {
    // DrawBorderBox counts on this early return: a box two pixels wide gives r - l - 2 = 0, so its
    // inside and its top and bottom strips are left out and just the two side strips remain.
    if (w <= 0 || h <= 0)
        return;
    pixmora::cPixImageEx dot;
    if (!dot.InitializeDIB(1, 1) || !dot.FillColor(colour))
        return;
    pixmora::RenderArgs args;
    args.destX = x;
    args.destY = y;
    args.destWidth = w;
    args.destHeight = h;
    args.Opacity = opacity;
    dot.Render(dc, args);
    dot.DestroyDIB();
}

// The rectangle (right and bottom excluded): its inside at the inner
// opacity, its one-pixel border without the corners at the edge opacity.
void DrawBorderBox(HDC dc, int32_t colour, int32_t l, int32_t t, int32_t r, int32_t b, int32_t inner,
                   int32_t edge) {
    // The right and bottom bounds are excluded, hence the - 1 and - 2. With l = 10 and r = 20 the
    // inside starts at 11 and is 8 wide, covering 11 to 18, and the right strip lies at 19. In a
    // box at least two pixels each way the five areas don't overlap, so no pixel is blended twice.
    FillBlended(dc, colour, l + 1, t + 1, r - l - 2, b - t - 2, inner);
    FillBlended(dc, colour, l + 1, t, r - l - 2, 1, edge);
    FillBlended(dc, colour, l + 1, b - 1, r - l - 2, 1, edge);
    FillBlended(dc, colour, l, t + 1, 1, b - t - 2, edge);
    FillBlended(dc, colour, r - 1, t + 1, 1, b - t - 2, edge);
}

} // namespace

TwipsRect frmMain::WorkArea() {
    TwipsRect r;
    quensel::clsThemeColor::GetScreenValidArea(r.Left, r.Top, r.Width, r.Height);
    return r;
}

TwipsRect frmMain::CentredRestoreRect(const TwipsRect& workArea, int32_t width, int32_t height) {
    TwipsRect r;
    r.Left = base::CLng((workArea.Width - width - workArea.Left) / 2.0);
    r.Top = base::CLng((workArea.Height - height - workArea.Top) / 2.0);
    r.Width = width;
    r.Height = height;
    return r;
}

void frmMain::SetMaximized(bool flag) {
    if (IsIconic(hWnd()))
        return;
    const TwipsRect to = flag ? WorkArea() : restore_;
    // Already so (a window sized before it showed): nothing to lay out or redraw.
    if (maximized_ == flag && Left() == to.Left && Top() == to.Top && Width() == to.Width &&
        Height() == to.Height)
        return;
    pad_->SetDrawBorder(!flag);
    maximized_ = flag;
    tavorin::CommonButtons& b = pad_->CommonButtons();
    b.SetInvisible(b.GetButtonIndexByKey(u"SystemMax"), flag);
    b.SetInvisible(b.GetButtonIndexByKey(u"SystemRestore"), !flag);
    Move(to.Left, to.Top, to.Width, to.Height);
    RefreshPad();
}

void frmMain::Form_Resize() {
    // A resize may arrive before the pad and the grid exist, and an icon has no layout worth
    // computing.
    if (IsIconic(hWnd()) || !pad_ || !grid_)
        return;
    const double width = ScaleWidth(), height = ScaleHeight();
    // Each step runs even when the one before failed.
    try {
        pad_->Move(0, 0, width, height);
    } catch (...) {
        base::TraceIgnoredFailure();
    }
    try {
        pad_->CommonButtons().SetWidth(fileNameButton_, static_cast<int32_t>(width) - 240);
        RefreshPad();
    } catch (...) {
        base::TraceIgnoredFailure();
    }
    try {
        // One pixel in twips separates the caption band from the grid, and the height gives the
        // same pixel back. With a height of 9000, margins of 600 and 300 and p = 15, the grid
        // starts at 615, is 8085 high and ends at 8700, where the status band begins. A window
        // lower than its bands gets a height of 0 instead of a negative one.
        const double p = container::Screen.TwipsPerPixelY();
        const double top = pad_->TopMargin() + p;
        grid_->Move(0, top, width, std::max(0.0, height - pad_->TopMargin() - pad_->BottomMargin() - p));
    } catch (...) {
        base::TraceIgnoredFailure();
    }
}

void frmMain::PadAfterPaintAllPads(HDC dc, int32_t lLeft, int32_t, int32_t lRight, int32_t lBottom) {
    const mdlMain::ThemeValues& theme = mdlMain::Theme();
    const int32_t c = theme.CaptionBarColor;
    const int32_t s = tavorin::ScaleColor(c, 198);
    const int32_t w = lRight - lLeft;
    // The margins are kept in twips while the device context is painted in pixels, so both are
    // converted before use.
    const int32_t t = static_cast<int32_t>(std::lround(pad_->TopMargin() * pad_->PixelsPerTwipY()));
    const int32_t b = static_cast<int32_t>(std::lround(pad_->BottomMargin() * pad_->PixelsPerTwipY()));
    FillBlended(dc, c, 0, 0, w, t, 98);
    // Five one-pixel rows under the caption band form a fading shadow: with t = 40 they lie at 40
    // to 44, with the opacity falling from 90 to 10.
    const int32_t fade[] = {90, 70, 50, 30, 10};
    for (int k = 0; k < 5; ++k)
        FillBlended(dc, s, 0, t + k, w, 1, fade[k]);
    pixmora::cPixImageEx logo;
    // The picture is loaded again on each call, so a changed path shows at the next paint. A
    // missing or unreadable file leaves the band without a logo.
    if (base::FileExists(base::ToPath(theme.LogoPicturePath)) && logo.LoadPicture_File(theme.LogoPicturePath)) {
        pixmora::RenderArgs args;
        // The logo is centred in the square of side t at the left end of the band: with t = 40, a
        // 24 x 20 picture lands at (8, 10).
        args.destX = static_cast<int32_t>(std::lround((t - logo.Width()) / 2.0));
        args.destY = static_cast<int32_t>(std::lround((t - logo.Height()) / 2.0));
        logo.Render(dc, args);
    }
    FillBlended(dc, c, 0, lBottom - b, w, b, 98);
    FillBlended(dc, s, 0, lBottom - b, w, 1, 90);
    painted_ = true;
}

// Draws the highlight for the active button alone, in a darker tone while the mouse is down. On
// the early return bSuccess keeps the value the caller gave it; it becomes true only after the box
// has been drawn.
void frmMain::PadCustomPaintCommonButtonBackGround(HDC dc, int32_t ButtonIndex, bool AcitveButton, bool MouseDown,
                                                   int32_t lLeft, int32_t lTop, int32_t lRight, int32_t lBottom,
                                                   bool& bSuccess) {
    if (!AcitveButton || !base::EqualsNoCase(pad_->CommonButtons().Parameter(ButtonIndex), u"Button"))
        return;
    const int32_t colour = MouseDown ? RGB(213, 204, 168) : RGB(253, 244, 191);
    // Equal opacities for inside and edge make this a flat fill whose four corner pixels stay
    // unpainted.
    DrawBorderBox(dc, colour, lLeft, lTop, lRight, lBottom, 88, 88);
    bSuccess = true;
}

void frmMain::PadMouseMove(int16_t Button, float Y) {
    if (Button != 1 || Y > static_cast<float>(pad_->TopMargin()) || maximized_)
        return;
    // The capture must be released first, or the system's own caption drag could not take over the
    // mouse. SendMessageW returns when that drag has ended, so Left and Top below give the final
    // position. The size in restore_ stays as it was.
    ReleaseCapture();
    SendMessageW(hWnd(), WM_NCLBUTTONDOWN, HTCAPTION, 0);
    restore_.Left = static_cast<int32_t>(std::lround(Left()));
    restore_.Top = static_cast<int32_t>(std::lround(Top()));
}

void frmMain::PadDblClick(int16_t Button, float Y) {
    if (Button == 1 && Y <= static_cast<float>(pad_->TopMargin()))
        SetMaximized(!maximized_);
}

} // namespace ferlan
