/*
 * Wraps what the forms need from the window system: file dialogs, icons, command bars, painting
 * and the close command of main windows. Both file dialogs go through RunDialog, which reports a
 * failure itself, so their callers see only a path or empty text. The one state held here is the
 * replaced window procedure: SubclassMainWindow stores it before installing MainWindowProc, which
 * needs it for each message it passes on.
 */
#include "app/ui/mdlWindows.h"

#include <cmath>

#include "app/core/mdlFile.h"
#include "app/core/mdlMain.h"
#include "app/ui/frm.h"
#include "flatctls/drawing/cPixImage.h"
#include "flatctls/drawing/mdlDeclare.h"
#include "platform/base/Numbers.h"
#include "platform/base/Files.h"
#include "platform/cmdbars/CommandBar.h"
#include "platform/cmdbars/CommandBarControl.h"
#include "platform/cmdbars/CommandBars.h"
#include "platform/container/Form.h"
#include "platform/container/Resources.h"
#include "platform/container/Screen.h"
#include "platform/controls/UiService.h"

namespace ferlan::mdlWindows {

namespace {

HWND ActiveOwner() {
    // Without an active form the handle is null and the dialog has no owner.
    container::Form* active = container::Screen.ActiveForm();
    return active ? active->hWnd() : HWND{};
}

controls::FileDialogResult RunDialog(controls::FileDialogKind kind, controls::FileDialogOptions options,
                                     std::u16string_view failureTitle) {
    if (options.Filter.empty()) {
        options.Filter = kDefaultFilter;
    }
    controls::FileDialogResult result = controls::ShowFileDialog(ActiveOwner(), kind, options);
    if (result.Failure) {
        ShowMessageBox(u"代码： " + base::CStr(static_cast<int64_t>(result.Failure->Number())) + u"\r\n描述： " +
                           result.Failure->Description(),
                       IconStyle::Information, ButtonStyle::Ok, failureTitle);
        // Clearing the path makes a failed dialog look like a cancelled one, so callers need no
        // separate test.
        result.Path.clear();
    }
    return result;
}

} // namespace

std::u16string GetOpenFileName(std::u16string_view filter) {
    controls::FileDialogOptions options;
    options.Filter = filter;
    options.Title = u"打开文件";
    options.Flags = controls::OFN_HIDEREADONLY | controls::OFN_PATHMUSTEXIST | controls::OFN_FILEMUSTEXIST;
    controls::FileDialogResult result =
        RunDialog(controls::FileDialogKind::Open, std::move(options), u"mdlFile:GetOpenFileName");
    if (result.Path.empty() || !mdlFile::FileExistsAsFile(base::ToPath(result.Path))) {
        return {};
    }
    return result.Path;
}

std::u16string GetSaveFileName(std::u16string_view filter, std::u16string_view initialFileName,
                               std::u16string_view defaultExt) {
    controls::FileDialogOptions options;
    options.Filter = filter;
    options.Title = u"保存文件";
    options.FileName = initialFileName;
    options.DefaultExt = defaultExt;
    options.Flags = controls::OFN_OVERWRITEPROMPT | controls::OFN_HIDEREADONLY | controls::OFN_PATHMUSTEXIST;
    // The path is not tested for a file, since a name that does not exist yet is a normal answer
    // here.
    return RunDialog(controls::FileDialogKind::Save, std::move(options), u"mdlFile:GetSaveFileName").Path;
}

void SetWindowIcons(HWND hwnd, std::u16string_view iconName, bool alsoOwner) {
    const container::ResName name(iconName);
    // Each size is loaded at the system's own metrics instead of being scaled from the other.
    // Handles loaded with LR_SHARED belong to the system and must not be destroyed here.
    const HICON big{container::LoadImage(kResourceModule, name, container::IMAGE_ICON,
                                         GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                                         container::LR_SHARED)};
    const HICON small{container::LoadImage(kResourceModule, name, container::IMAGE_ICON,
                                           GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                           container::LR_SHARED)};
    auto apply = [&](HWND target) {
        SendMessageW(target, WM_SETICON, ICON_BIG, static_cast<LPARAM>(big.value));
        SendMessageW(target, WM_SETICON, ICON_SMALL, static_cast<LPARAM>(small.value));
    };
    apply(hwnd);
    if (alsoOwner) {
        HWND top = hwnd;
        // Climbs from owner to owner until a window has none. If hwnd has no owner, `top` stays
        // hwnd and the icons are not sent twice.
        for (HWND owner = GetWindow(top, GW_OWNER); owner; owner = GetWindow(top, GW_OWNER)) {
            top = owner;
        }
        if (top != hwnd) {
            apply(top);
        }
    }
}

void SetCommandBarOptions(cmdbars::CommandBars& bars) {
    cmdbars::CommandBarsOptions& options = bars.Options();
    options.SetKeyboardCuesShow(cmdbars::xtpKeyboardCuesShowAlways);
    options.SetShowKeyboardTips(true);
    options.SetToolBarAccelTips(true);
    options.Font().SetCharset(134);
    options.Font().SetSize(9);
    options.Font().SetName(u"宋体");
}

cmdbars::CommandBarControl& AddCommandBarControl(cmdbars::CommandBarControls& controls, int32_t type,
                                                 int32_t id, std::u16string_view caption, bool beginGroup,
                                                 std::u16string_view toolTip, int32_t style,
                                                 std::u16string_view category) {
    cmdbars::CommandBarControl& control = controls.Add(type, id, caption);
    control.SetBeginGroup(beginGroup);
    control.SetToolTipText(toolTip);
    control.SetStyle(style);
    control.SetCategory(category);
    return control;
}

void DrawCaptionSeparator(container::Form& form) {
    form.Cls();
    HDC dc = form.hDC();
    if (!dc) {
        return;
    }
    RECT client{};
    GetClientRect(form.hWnd(), &client);
    // Turns twips into pixels: at 15 twips a pixel the band is 60 pixels high. In a client area
    // 400 pixels high it starts at row 340, with the line on row 339, the gradient on rows 340 and
    // 341 and the plain colour from 342 down.
    const int band = client.bottom - static_cast<int>(std::lround(900 / container::Screen.TwipsPerPixelY()));
    const mdlMain::Color set = mdlMain::Theme().WindowBackColor;
    const int32_t colour = set ? set : RGB(38, 42, 69);

    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(colour));
    RECT line{client.left, band - 1, client.right, band};
    FillRect(dc, &line, brush);
    quensel::mdlDeclare::GradientFillRect(dc, client.left, band, client.right, band + 2,
                                          quensel::mdlDeclare::ScaleColor(colour, 168), colour,
                                          quensel::mdlDeclare::GradientDirection::Vertical);
    RECT rest{client.left, band + 2, client.right, client.bottom};
    FillRect(dc, &rest, brush);
    DeleteObject(brush);
}

void DrawBorderBox(HDC dc, int32_t colour, int32_t left, int32_t top, int32_t right, int32_t bottom,
                   int32_t innerOpacity, int32_t edgeOpacity) {
    // A single pixel of the colour is stretched over each rectangle, so one image serves both
    // opacities. If it cannot be made, nothing is painted.
    quensel::cPixImage dot;
    if (!dot.InitializeDIB(1, 1) || !dot.FillColor(colour)) {
        return;
    }
    auto paint = [&](int32_t x, int32_t y, int32_t w, int32_t h, int32_t opacity) {
        if (w <= 0 || h <= 0) {
            return;
        }
        pixmora::RenderArgs args;
        args.destX = x;
        args.destY = y;
        args.destWidth = w;
        args.destHeight = h;
        args.Opacity = opacity;
        args.GDIplusBlend = true;
        args.SetHalfTone = true;
        dot.Render(dc, args);
    };
    const int32_t w = right - left, h = bottom - top;
    // The five rectangles meet without overlapping in a box at least two pixels each way, so no
    // pixel is blended twice. From (10, 10) to (20, 16) the inside is 8 by 4 at (11, 11), the top
    // edge covers x 11 to 18 and the left edge y 11 to 14. In a box two pixels wide the inside and
    // the top and bottom edges have width 0, and paint skips them.
    paint(left + 1, top + 1, w - 2, h - 2, innerOpacity);
    paint(left + 1, top, w - 2, 1, edgeOpacity);
    paint(left + 1, bottom - 1, w - 2, 1, edgeOpacity);
    paint(left, top + 1, 1, h - 2, edgeOpacity);
    paint(right - 1, top + 1, 1, h - 2, edgeOpacity);
}

namespace {

WNDPROC& SavedMainWindowProc() {
    static WNDPROC saved = nullptr;
    return saved;
}

} // namespace

void SubclassMainWindow(HWND hwnd) {
    if (!IsWindow(hwnd))
        return;
    SetWindowLongPtrW(hwnd, GWL_STYLE, GetWindowLongPtrW(hwnd, GWL_STYLE) | WS_SYSMENU | WS_MINIMIZEBOX);
    const WNDPROC current = ProcFromParam(GetWindowLongPtrW(hwnd, GWLP_WNDPROC));
    if (current == &MainWindowProc)
        return;
    // Has to be stored before the new procedure goes in, because MainWindowProc passes messages on
    // to it from the first one. A later window finds it set and leaves it alone.
    if (!SavedMainWindowProc())
        SavedMainWindowProc() = current;
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, ProcParam(&MainWindowProc));
}

LRESULT MainWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The system uses the low four bits of wParam itself, so they are masked off: 0xF063 becomes
    // 0xF060, which is SC_CLOSE.
    if (msg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
        SendMessageW(hwnd, WM_CLOSE, 0, 0);
        return 0;
    }
    return CallWindowProcW(SavedMainWindowProc(), hwnd, msg, wParam, lParam);
}

} // namespace ferlan::mdlWindows
