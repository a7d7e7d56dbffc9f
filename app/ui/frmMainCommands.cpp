// The main window's commands: the pad buttons by key, the four popup menus
// of the command-bar frame by command id, the menus under "Print" and
// "Help", the theme change and the refresh.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/core/SessionSupport.h"
#include "app/core/mdlMain.h"
#include "app/ui/AppMain.h"
#include "app/ui/MainWindowDialogs.h"
#include "app/ui/frmInfoPrices.h"
#include "app/ui/frmMain.h"
#include "gridlib/pad/UltoPad.h"
#include "gridlib/treegrid/Ramora.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Files.h"
#include "platform/base/IgnoredFailure.h"
#include "platform/base/Text.h"
#include "platform/container/Dispatch.h"
#include "platform/container/Screen.h"
#include "platform/sheet/XlsxApplication.h"

namespace ferlan {

namespace {

using Action = std::function<void(frmMain&)>;

// The action takes the window as an argument and captures none, so one table can serve every open
// main window.
struct KeyRoute {
    const char16_t* key;
    Action action;
};

// The colour goes to every action so that the table has one signature; 9015 alone reads it, and
// the other entries leave the parameter unnamed.
struct IdRoute {
    int32_t id;
    std::function<void(frmMain&, int32_t color)> action;
};

// Runs a command of the window's dialogs set; an empty entry does nothing.
Action Outside(std::function<void(frmMain&)> MainWindowDialogs::*entry) {
    // The lambda captures which entry to run, not the function stored there. AppDialogs() is read
    // at each click, so a dialog that is set or replaced after the table was built still takes
    // effect.
    return [entry](frmMain& w) {
        if (const auto& run = AppDialogs().*entry)
            run(w);
    };
}

// Keys are compared without regard to case, so "InfoPrice" and "Infoprices" differ by their final
// s alone: the first sets prices through the session, the second runs an entry of the dialogs set.
// A new key must differ from the existing ones by more than case, or the earlier entry wins.
const std::vector<KeyRoute>& KeyRoutes() {
    // Built on the first call and shared by all windows from then on; the loops in RunButtonKey
    // and RoutedKeys hold references into it, so it must stay unchanged.
    static const std::vector<KeyRoute> routes = {
        {u"SystemClose", [](frmMain& w) { w.Unload(); }},
        {u"SystemMax", [](frmMain& w) { w.SetMaximized(true); }},
        {u"SystemRestore", [](frmMain& w) { w.SetMaximized(false); }},
        {u"SystemMin", [](frmMain& w) { ShowWindow(w.hWnd(), SW_MINIMIZE); }},
        {u"New", [](frmMain&) { frmMain::CreateNewProject(); }},
        {u"Add", [](frmMain& w) { w.Session().AddRowsProc(); }},
        {u"Open", [](frmMain& w) { w.OpenProc(); }},
        {u"Save", [](frmMain& w) { w.SaveProc(false); }},
        {u"SaveAs", [](frmMain& w) { w.SaveProc(true); }},
        {u"Import", [](frmMain& w) { w.Session().ImportProc(); }},
        {u"Export", Outside(&MainWindowDialogs::ExportProc)},
        {u"InfoPrice", [](frmMain& w) { w.Session().SetInfoPriceProc(); }},
        {u"Percent", [](frmMain& w) { w.Session().SetCCPercentProc(); }},
        {u"Value", [](frmMain& w) { w.Session().ShowSumProc(); }},
        {u"AddUnit", [](frmMain& w) { w.Session().AddCCProc(); }},
        {u"DelUnit", [](frmMain& w) { w.Session().DelCCProc(); }},
        {u"ManageUnits", [](frmMain& w) { w.Session().ManageUnitsProc(); }},
        {u"Property", [](frmMain& w) { w.Session().PropertyProc(); }},
        {u"Tax", [](frmMain& w) { w.Session().SetCCTaxProc(); }},
        {u"Refresh", [](frmMain& w) { w.RefreshCommand(); }},
        {u"Infoprices", Outside(&MainWindowDialogs::ShowInfoPricesProc)},
        {u"Theme", [](frmMain& w) { w.ThemeProc(); }},
    };
    return routes;
}

// The grid's own methods, called by name.
void GridMethod(frmMain& w, std::u16string_view name, std::vector<container::Variant> args) {
    // The call is bound by name at run time, so a misspelt method or a wrong argument type is not
    // caught by the compiler. Callers wrap each argument in a Variant of the exact integer width.
    container::CallByName(w.xSg(), name, container::VbMethod, std::move(args));
}

// The help document with the desktop's program, which runs on by itself; nothing is
// reported when it does not open.
void OpenHelpDocument() {
    // The document is looked up under the program's own folder, not the current directory, which a
    // file dialog may change.
    const std::filesystem::path path = base::ToPath(mdlMain::AppPath() + u"/ccdata/调差软件帮助文件.docx");
    if (!base::FileExists(path))
        return;
    // Only ErrorInfo is dropped here; an exception of another type travels on to the trap in
    // RunMenuCommand.
    try {
        sheet::OpenWithDesktop(path);
    } catch (const base::ErrorInfo&) {
    }
}

// The ids are the contract with BuildMenus: a menu item whose id has no entry here shows up but
// does nothing when chosen.
const std::vector<IdRoute>& IdRoutes() {
    static const std::vector<IdRoute> routes = {
        {1102, [](frmMain& w, int32_t) { w.Session().CalcQuantitiesProc(true); }},
        {1103, [](frmMain& w, int32_t) { w.Session().CalcQuantitiesProc(false); }},
        {1800, [](frmMain& w, int32_t) { w.Session().InsertRowsProc(); }},
        {1801, [](frmMain& w, int32_t) { w.Session().DeleteRowsProc(); }},
        {1803, [](frmMain& w, int32_t) { GridMethod(w, u"MoveSelectedNodes", {container::Variant(int32_t{xMoveUpward})}); }},
        {1804,
         [](frmMain& w, int32_t) { GridMethod(w, u"MoveSelectedNodes", {container::Variant(int32_t{xMoveDownward})}); }},
        {1805, [](frmMain& w, int32_t) { w.Session().PasteProc(); }},
        // The grid copies as on Ctrl+C.
        {1806,
         [](frmMain& w, int32_t) {
             // 67 is the key code of C and 2 the Ctrl bit of the shift mask, both 16-bit as in a
             // KeyDown event. The menu thus takes the same path as the keyboard, and there is no
             // second copy routine to keep in step.
             GridMethod(w, u"KeyDown", {container::Variant(int16_t{67}), container::Variant(int16_t{2})});
         }},
        {8801, [](frmMain& w, int32_t) { w.Session().ShowReportsProc(u""); }},
        {8802, [](frmMain& w, int32_t) { w.Session().ShowReportsProc(w.Session().GetCurrentCCKey()); }},
        {8803, [](frmMain& w, int32_t) { w.Session().ReportStyleProc(); }},
        {9015, [](frmMain& w, int32_t color) { w.Session().SetRowBackColorBKProc(color); }},
        {9016, [](frmMain& w, int32_t) { w.Session().SetRowBackColorBKProc(-1); }},
        {9801, [](frmMain&, int32_t) { OpenHelpDocument(); }},
        {9802,
         [](frmMain& w, int32_t) {
             // The pointer is set and put back even when no about dialog is set, in which case the
             // command has no other effect.
             w.SetMousePointer(ferlan::MousePointer::Busy);
             if (AppDialogs().ShowAbout)
                 AppDialogs().ShowAbout(w);
             w.SetMousePointer(ferlan::MousePointer::Normal);
         }},
        {66601, [](frmMain& w, int32_t) { w.Session().AddCCProc(); }},
        {66602, [](frmMain& w, int32_t) { w.Session().DelCCProc(); }},
        {66603, [](frmMain& w, int32_t) { w.Session().CopyCCProc(); }},
        {66604, [](frmMain& w, int32_t) { w.Session().RenameCCProc(); }},
        {66605, [](frmMain& w, int32_t) { w.Session().HideCCProc(); }},
    };
    return routes;
}

} // namespace

// True means that the key has a route, not that the command succeeded: a trapped failure or a
// cancelled dialog also gives true. The trap's label uses the table's spelling, so the key
// "refresh" is reported as "frmMain Refresh".
bool frmMain::RunButtonKey(std::u16string_view key) {
    for (const KeyRoute& r : KeyRoutes())
        if (base::EqualsNoCase(r.key, key)) {
            // A failure that the procedure did not report itself ends here.
            session::Trapped(*this, u"frmMain " + std::u16string(r.key), [&] { r.action(*this); });
            return true;
        }
    return false;
}

// Without a colour the default -1 is passed on, which makes 9015 do the same as 9016, the
// automatic colour.
bool frmMain::RunMenuCommand(int32_t id, int32_t color) {
    for (const IdRoute& r : IdRoutes())
        if (r.id == id) {
            session::Trapped(*this, u"frmMain " + base::CStr(int64_t{id}), [&] { r.action(*this, color); });
            return true;
        }
    return false;
}

// "Print" and "Help" are absent from this list because ConnectPadEvents handles them on mouse
// down, as menus.
std::vector<std::u16string> frmMain::RoutedKeys() {
    std::vector<std::u16string> keys;
    for (const KeyRoute& r : KeyRoutes())
        keys.emplace_back(r.key);
    return keys;
}

std::vector<int32_t> frmMain::RoutedMenuIds() {
    std::vector<int32_t> ids;
    for (const IdRoute& r : IdRoutes())
        ids.push_back(r.id);
    return ids;
}

// --- menus -------------------------------------------------------------------------------------------

void frmMain::BuildMenus() {
    // The order of the four Add calls matters: ShowMenuBelowButton picks a menu by its position,
    // counted from 1, so the reports must stay third and the help fourth. The numbers 401 to 404
    // are not used for that lookup.
    cmdbars::ContextMenus& menus = commandBars_.ContextMenus();
    using cmdbars::ControlType;
    // Returns the new control so that a caller can adjust it further, as the automatic colour
    // entry does with its width.
    auto add = [](cmdbars::CommandBar& bar, int32_t id, std::u16string_view caption, bool group = false) {
        cmdbars::CommandBarControl& c = bar.Controls().Add(ControlType::Button, id, caption);
        c.SetBeginGroup(group);
        return &c;
    };

    cmdbars::CommandBar& rows = menus.Add(401, u"模板编辑菜单");
    add(rows, 1806, u"复制          Ctrl + C");
    add(rows, 1805, u"粘贴          Ctrl + V");
    add(rows, 1800, u"插入行", true);
    add(rows, 1801, u"删除行");
    add(rows, 1803, u"行上移        Ctrl + ↑", true);
    add(rows, 1804, u"行下移        Ctrl + ↓");
    // The popup's own id 1101 has no route; it merely opens the bar that holds 1102 and 1103,
    // which differ in the flag they pass to CalcQuantitiesProc.
    cmdbars::CommandBarControl& ratio = rows.Controls().Add(ControlType::Popup, 1101, u"按总数量比例设置核算数量");
    ratio.SetBeginGroup(true);
    add(*ratio.CommandBar(), 1102, u"仅计算当前选定行");
    add(*ratio.CommandBar(), 1103, u"计算所有行");
    // Unlike the ratio popup, this one does not use the bar it comes with: its bar is built
    // separately below, since it holds a colour selector and can be torn off.
    cmdbars::CommandBarControl& colour = rows.Controls().Add(commandBars_.CreateControl(u"CXTPControlPopup"));
    colour.SetId(9014);
    colour.SetCaption(u"行背景色");
    colour.SetToolTipText(u"行背景色");
    colour.SetStyle(2);
    cmdbars::CommandBar& colours = commandBars_.Add(u"颜色区", cmdbars::xtpBarPopup);
    cmdbars::CommandBarControl* automatic = add(colours, 9016, u"自动");
    // The width is given in twips and converted to whole pixels, cutting off any fraction: at 15
    // twips per pixel 2220 becomes 148, at 12 it becomes 185.
    automatic->SetWidth(static_cast<int32_t>(2220 / container::Screen.TwipsPerPixelX()));
    cmdbars::CommandBarControl& selector = colours.Controls().Add(commandBars_.CreateControl(u"CXTPControlColorSelector"));
    selector.SetId(9015);
    // The torn-off bar gets the same caption and the same id, 9014, as the popup it comes from;
    // change them together.
    colours.SetTearOffPopup(u"行背景色", 9014, 300);
    colours.SetPopupToolBar(true);
    // Attached last, when the bar already has its controls and its tear-off settings.
    colour.SetCommandBar(&colours);

    cmdbars::CommandBar& units = menus.Add(402, u"单元管理菜单");
    add(units, 66601, u"添加新单元");
    add(units, 66602, u"删除当前单元");
    add(units, 66603, u"复制副本", true);
    add(units, 66604, u"重命名");
    add(units, 66605, u"隐藏当前单元");

    cmdbars::CommandBar& reports = menus.Add(403, u"报表菜单");
    add(reports, 8801, u"打印所有报表");
    add(reports, 8802, u"打印当前单元明细报表");
    add(reports, 8803, u"报表样式定义", true);

    cmdbars::CommandBar& help = menus.Add(404, u"帮助菜单");
    add(help, 9802, u"关于本系统");
    add(help, 9801, u"查看帮助文档");

    // One handler serves all four menus. The control's colour is passed along for any id, which is
    // how the selector's choice reaches 9015; the result is ignored, so an id without a route has
    // no effect.
    connections_.push_back(commandBars_.Execute.Connect([this](cmdbars::CommandBarControl& c) {
        RunMenuCommand(c.Id(), static_cast<int32_t>(c.Color()));
    }));
}

// Mixes two units: the button's position is in pixels, its height in twips. The menu opens 180
// twips below the button, so at 15 twips per pixel a height of 420 gives (420 + 180) / 15 = 40
// pixels below its top.
void frmMain::ShowMenuBelowButton(int32_t buttonIndex, int32_t menuIndex) {
    tavorin::CommonButtons& b = pad_->CommonButtons();
    POINT at{b.AbsoluteLeftByPixel(buttonIndex),
             b.AbsoluteTopByPixel(buttonIndex) +
                 static_cast<int32_t>(std::lround((b.Height(buttonIndex) + 180) / container::Screen.TwipsPerPixelY()))};
    // ClientToScreen works in pixels, while ShowPopup is given twips, so the point is converted
    // back only after this call: a screen point of (100, 40) becomes (1500, 600) at 15 twips per
    // pixel.
    ClientToScreen(pad_->hWnd(), &at);
    // The flag must be up before the popup opens and is lowered once ShowPopup returns; ResetProc
    // follows so that the pad runs it with the flag already cleared.
    pad_->SetInCommonButtonContextMenuPopping(true);
    commandBars_.ContextMenus().Item(menuIndex).ShowPopup(
        static_cast<int32_t>(std::lround(at.x * container::Screen.TwipsPerPixelX())),
        static_cast<int32_t>(std::lround(at.y * container::Screen.TwipsPerPixelY())));
    pad_->SetInCommonButtonContextMenuPopping(false);
    pad_->ResetProc();
}

void frmMain::ConnectPadEvents() {
    tavorin::UltoPadEvents& ev = pad_->Events();
    // The result is ignored on purpose: a click on "Print" or "Help" finds no route and does
    // nothing more, as the menu was opened on the press.
    connections_.push_back(ev.CommonButtonClick.Connect(
        [this](int32_t i) { RunButtonKey(pad_->CommonButtons().Key(i)); }));
    // The numbers 3 and 4 are positions in the order in which BuildMenus adds the menus, not
    // command ids.
    connections_.push_back(ev.CommonButtonMouseDown.Connect([this](int16_t&, int16_t&, int32_t i) {
        const std::u16string key = pad_->CommonButtons().Key(i);
        if (base::EqualsNoCase(key, u"Print"))
            ShowMenuBelowButton(i, 3);
        else if (base::EqualsNoCase(key, u"Help"))
            ShowMenuBelowButton(i, 4);
    }));
    connections_.push_back(ev.AfterPaintAllPads.Connect(
        [this](HDC& dc, int32_t l, int32_t t, int32_t r, int32_t b) { PadAfterPaintAllPads(dc, l, t, r, b); }));
    // The last argument is passed on by reference, so what the painting method writes to it
    // reaches the pad.
    connections_.push_back(ev.CustomPaintCommonButtonBackGround.Connect(
        [this](HDC& dc, int32_t i, bool active, bool down, int32_t l, int32_t t, int32_t r, int32_t b, bool& ok) {
            PadCustomPaintCommonButtonBackGround(dc, i, active, down, l, t, r, b, ok);
        }));
    // The horizontal position is left out, since the frame methods take just the button and the
    // height at which the mouse is.
    connections_.push_back(
        ev.MouseMove.Connect([this](int16_t& button, int16_t&, float&, float& y, bool&) { PadMouseMove(button, y); }));
    connections_.push_back(ev.DblClick.Connect([this](int16_t& button, float&, float& y) { PadDblClick(button, y); }));
    // The bars only carry buttons: the keyboard belongs to the grid, at the
    // window's first focus, after a press on a bar and when a dialog hands it back.
    connections_.push_back(pad_->GotFocus.Connect([this] {
        try {
            grid_->SetFocus();
        } catch (...) {
            // A hidden or disabled grid keeps the focus where it is.
            base::TraceIgnoredFailure();
        }
    }));
    connections_.push_back(ev.ParentWindowShow.Connect([this] { SetMaximized(true); }));
    // SetMaximized(true) is called again although the window is already maximised, so that it is
    // fitted to the new work area; a restored window keeps its rectangle.
    connections_.push_back(ev.ScreenWorkAreaChange.Connect([this] {
        if (maximized_)
            SetMaximized(true);
    }));
}

// --- theme and refresh -------------------------------------------------------------------------------

void frmMain::ThemeProc() {
    SetMousePointer(ferlan::MousePointer::Busy);
    // With no theme dialog set, the second operand is not evaluated and the command ends as if
    // cancelled.
    const bool confirmed = AppDialogs().ShowTheme && AppDialogs().ShowTheme(*this);
    SetMousePointer(ferlan::MousePointer::Normal);
    if (!confirmed)
        return;
    // The program-wide theme is applied first, because the windows restyled below take their
    // colours from mdlMain::Theme().
    AppMain::ApplyTheme(mdlMain::ThemeStyle());
    // LoadedWindows returns its own vector, so the loop does not depend on the registry staying
    // unchanged while windows repaint.
    for (frmMain* w : LoadedWindows())
        w->ApplyThemeToWindow();
    // The open information-price browsers repaint in the new theme.
    RefreshInfoPriceBrowsers();
}

// Needs a loaded window, as the pad, the grid and the session are used without a check; ThemeProc
// gets its windows from the loaded ones.
void frmMain::ApplyThemeToWindow() {
    const mdlMain::ThemeValues& theme = mdlMain::Theme();
    commandBars_.PaintManager().RefreshMetrics();
    SetBackColor(static_cast<OLE_COLOR>(theme.WindowBackColor));
    tavorin::CommonButtons& b = pad_->CommonButtons();
    // Button indexes run from 1 to Count inclusive.
    for (int32_t i = 1; i <= b.Count(); ++i) {
        b.SetForeColor(i, theme.WindowForeColor);
        b.SetActiveForeColor(i, theme.BorderColor);
    }
    // The icons are renewed before the pad repaints, so that the repaint already shows them.
    pad_->RefreshSystemButtonIcons();
    pad_->Refresh();
    // Trapped separately so that a failure in one project does not keep this grid from repainting
    // or the remaining windows from being restyled.
    session::Trapped(*this, u"frmMain RefreshProc", [&] { session_->RefreshProc(false); });
    grid_->Refresh();
}

// The order follows the data: rows first, then the totals built on them, then the status values.
// Errors are not trapped here but in RunButtonKey, so a direct caller has to expect them.
void frmMain::RefreshCommand() {
    SetMousePointer(ferlan::MousePointer::Busy);
    session_->RefreshProc(false);
    session_->CalcCCTotals();
    SetValueProc();
    SetMousePointer(ferlan::MousePointer::Normal);
}

} // namespace ferlan
