/*
 * Shows one borderless window in two roles: a modeless splash held in a static pointer, and a
 * modal about box that does not touch that pointer. Loading fills in the version and theme
 * colours, paints the background once and registers the window's frame, which unloading removes
 * again. Resizing trims the window's upper corners to match the painted outline. ShowSplash,
 * CloseSplash and SplashWindow work on the same static pointer, and the window can also be closed
 * by a click on most of its text lines.
 */
#include "app/ui/frmAbout.h"

#include <cmath>
#include <memory>

#include "app/core/mdlMain.h"
#include "flatctls/drawing/cPixImage.h"
#include "flatctls/drawing/mdlDeclare.h"
#include "platform/base/Numbers.h"
#include "platform/cmdbars/FrameService.h"
#include "platform/container/Label.h"
#include "platform/container/Screen.h"

#ifndef FERLAN_VERSION_MAJOR
// Only the major number is tested, so a build that defines it has to define the minor and revision
// numbers too.
#define FERLAN_VERSION_MAJOR 1
#define FERLAN_VERSION_MINOR 0
#define FERLAN_VERSION_REVISION 0
#endif

namespace ferlan {

namespace {

constexpr double kLineLeft = 420, kLineWidth = 8340, kLineHeight = 180;

// Empty until ShowSplash runs. The pointer held here keeps the modeless window's object alive
// after that function returns.
std::shared_ptr<frmAbout>& Splash() {
    static std::shared_ptr<frmAbout> splash;
    return splash;
}

container::Label& Line(container::ControlCollection& controls, std::u16string_view name, double top) {
    return controls.Add<container::Label>(name, {kLineLeft, top, kLineWidth, kLineHeight});
}

} // namespace

frmAbout::frmAbout()
    : lblVersion(Line(Controls(), u"lblVersion", 3540)),
      lblAbout(Line(Controls(), u"lblAbout", 3780)),
      lblTel(Line(Controls(), u"lblTel", 4020)),
      lblSale(Line(Controls(), u"lblSale", 4260)),
      lblQQ(Line(Controls(), u"lblQQ", 4500)) {
    SetBorderStyle(container::vbBSNone);
    SetShowInTaskbar(false);
    SetStartUpPosition(container::vbStartUpScreen);
    Move(0, 0, 9180, 5160);
    lblAbout.SetCaption(u"Ferlan 铁路工程材料调差软件 · 费兰软件工作室");
    lblTel.SetCaption(u"技术支持：请与本单位的软件管理员联系");
    lblSale.SetCaption(u"销售与培训：请与本单位的软件采购部门联系");
    lblQQ.SetCaption(u"在线交流：Ferlan 用户群");
    for (container::Label* l : {&lblVersion, &lblAbout, &lblTel, &lblSale, &lblQQ}) {
        l->SetAlignment(2);
        l->SetBackStyle(container::vbTransparent);
        // A click on any of the other four lines closes the window; lblSale gets no handler.
        if (l != &lblSale) {
            l->Click = [this] { Unload(); };
        }
    }
}

frmAbout::~frmAbout() = default;

std::u16string frmAbout::VersionText() {
    // With the default numbers the text ends in [1.0.0].
    auto n = [](int v) { return base::CStr(static_cast<int64_t>(v)); };
    return u"版本号: [" + n(FERLAN_VERSION_MAJOR) + u"." + n(FERLAN_VERSION_MINOR) + u"." +
           n(FERLAN_VERSION_REVISION) + u"]";
}

void frmAbout::Form_Load() {
    lblVersion.SetCaption(VersionText());
    const mdlMain::ThemeValues& theme = mdlMain::Theme();
    for (container::Label* l : {&lblVersion, &lblAbout, &lblTel, &lblSale, &lblQQ}) {
        l->SetForeColor(static_cast<OLE_COLOR>(theme.WindowForeColor));
    }
    // Has to be on before PaintOnce, so that the drawing is kept and restored without painting it
    // again.
    SetAutoRedraw(true);
    PaintOnce();
    cmdbars::WindowFrames().Register(hWnd(), static_cast<COLORREF>(theme.BorderColor), 5, 1, 0, 0, 100);
    container::Screen.SetMousePointer(container::vbDefault);
}

// Paints from back to front: fill, outline, wallpaper, veil, logo. A picture that does not load is
// skipped and the layers below it show.
void frmAbout::PaintOnce() {
    const int32_t back = mdlMain::Theme().WindowBackColor;
    SetBackColor(static_cast<OLE_COLOR>(back));
    Cls();
    HDC dc = hDC();
    if (!dc) {
        return;
    }
    RECT rc{};
    GetClientRect(hWnd(), &rc);
    const COLORREF border = static_cast<COLORREF>(quensel::mdlDeclare::ScaleColor(back, 198));

    HBRUSH fill = CreateSolidBrush(static_cast<COLORREF>(back));
    FillRect(dc, &rc, fill);
    DeleteObject(fill);

    HPEN pen = CreatePen(PS_SOLID, 1, border);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // The hollow brush keeps RoundRect from painting over the fill.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
    // The lower edge is pushed 8 pixels out of view, so only the upper corners look round. The
    // straight line below then closes the outline at the bottom.
    RoundRect(dc, rc.left, rc.top, rc.right, rc.bottom + 8, 8, 8);
    MoveToEx(dc, rc.left, rc.bottom - 1, nullptr);
    LineTo(dc, rc.right, rc.bottom - 1);
    // The old objects go back first, because a pen must not be deleted while it is selected into a
    // device context.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    SetPixel(dc, rc.left + 1, rc.top + 3, border);
    SetPixel(dc, rc.left + 3, rc.top + 1, border);
    SetPixel(dc, rc.right - 2, rc.top + 3, border);
    SetPixel(dc, rc.right - 4, rc.top + 1, border);

    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    pixmora::RenderArgs inner;
    // One pixel is left free on each side, so the wallpaper and veil do not cover the outline.
    inner.destX = 1;
    inner.destY = 1;
    inner.destWidth = w - 2;
    inner.destHeight = h - 2;
    inner.Opacity = 100;
    inner.GDIplusBlend = true;
    inner.SetHalfTone = true;
    quensel::cPixImage wallpaper;
    if (wallpaper.LoadPicture_File(mdlMain::WallpaperPath(), 0, 0, false, 32)) {
        wallpaper.Render(dc, inner);
    }
    quensel::cPixImage veil;
    // A single pixel of the background colour is stretched over the inside. At opacity 86 it
    // leaves the wallpaper faintly visible behind the text.
    if (veil.InitializeDIB(1, 1) && veil.FillColor(back)) {
        pixmora::RenderArgs args = inner;
        args.Opacity = 86;
        veil.Render(dc, args);
    }
    quensel::cPixImage logo;
    if (logo.LoadPicture_File(mdlMain::Theme().LogoPicturePath, 0, 0, false, 32)) {
        pixmora::RenderArgs args;
        args.destX = static_cast<int32_t>(std::lround((w - logo.Width()) / 2.0));
        // Centres the logo in the upper two thirds, above the text lines. In a window 344 pixels
        // high, a 100 pixel logo starts at (229.33 - 100) / 2, rounded to 65.
        args.destY = static_cast<int32_t>(std::lround((2.0 * h / 3.0 - logo.Height()) / 2.0));
        args.Opacity = 100;
        args.GDIplusBlend = true;
        args.SetHalfTone = true;
        logo.Render(dc, args);
    }
}

void frmAbout::Form_Resize() {
    RECT rc{};
    GetClientRect(hWnd(), &rc);
    const int r = rc.right;
    HRGN shape = CreateRectRgn(0, 0, rc.right, rc.bottom);
    // Each upper corner loses four pixels of its top row, three more down the side and one on the
    // diagonal.
    const RECT cuts[] = {{0, 0, 4, 1},         {0, 1, 1, 4},         {1, 1, 2, 2},
                         {r - 4, 0, r, 1},     {r - 1, 1, r, 4},     {r - 2, 1, r - 1, 2}};
    for (const RECT& c : cuts) {
        HRGN cut = CreateRectRgn(c.left, c.top, c.right, c.bottom);
        CombineRgn(shape, shape, cut, RGN_DIFF);
        DeleteObject(cut);
    }
    // The window owns the region from here on.
    SetWindowRgn(hWnd(), shape, TRUE);
}

void frmAbout::Form_Unload(int16_t& Cancel) {
    (void)Cancel;
    cmdbars::WindowFrames().Unregister(hWnd());
}

void ShowSplash() {
    // Closes an earlier splash first, so at most one is held at a time.
    CloseSplash();
    auto splash = std::make_shared<frmAbout>();
    Splash() = splash;
    splash->Show(container::vbModeless);
    // Handles the waiting messages, so the window can appear before the caller goes on.
    container::DoEvents();
}

void CloseSplash() {
    // The static pointer is emptied before Unload, so code run by the unloading finds no splash,
    // while the local pointer keeps the object alive until it is done.
    std::shared_ptr<frmAbout> splash = std::move(Splash());
    Splash().reset();
    if (splash && splash->Loaded()) {
        splash->Unload();
    }
}

frmAbout* SplashWindow() {
    const std::shared_ptr<frmAbout>& splash = Splash();
    // The caller gets a borrowed pointer, null once a click or CloseSplash has unloaded the
    // window.
    return splash && splash->Loaded() ? splash.get() : nullptr;
}

void ShowAbout(container::Form* owner) {
    // Form_Load sets the default pointer again once the window is ready.
    container::Screen.SetMousePointer(container::vbHourglass);
    auto about = std::make_shared<frmAbout>();
    about->Show(container::vbModal, owner);
}

} // namespace ferlan
