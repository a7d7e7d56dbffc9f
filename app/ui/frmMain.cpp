/*
 * Builds the main window, gets a project into it, and opens, saves and closes project files.
 * Construction only wires the project store and the dialogs. The controls, the grid and the
 * session are made when the form loads, so CreateNewProject and OpenInNewWindow prepare the store
 * or the file name before Show, and LoadProject acts on what it finds. From then on the session
 * works on the store, writes through the grid adapter, and reports back through this window's
 * message and status methods. Loaded windows enter two process-wide lists, and unloading the last
 * one runs a handler.
 */
#include "app/ui/frmMain.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "app/core/SessionSupport.h"
#include "app/core/mdlMain.h"
#include "app/ui/AppMain.h"
#include "app/ui/FrameFace.h"
#include "app/ui/MainWindowDialogs.h"
#include "app/ui/mdlWindows.h"
#include "gridlib/pad/UltoPad.h"
#include "gridlib/treegrid/Ramora.h"
#include "platform/base/Files.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/container/PropertyBag.h"
#include "platform/container/Screen.h"
#include "platform/container/StdFont.h"
#include "platform/controls/UiService.h"

namespace ferlan {

namespace {

constexpr const char16_t* Title = u"Ferlan 材料调差";
constexpr const char16_t* Unsaved = u"[未保存]";
constexpr const char16_t* Ready = u"就绪";
// The edges a command button is measured from.
constexpr int16_t FromLeft = 0, FromRight = 2, FromTop = 0, FromBottom = 2;

// A function-local static, built on first use, so code that runs during static initialisation may
// set a handler too.
std::function<void()>& LastWindowHandler() {
    static std::function<void()> handler;
    return handler;
}

// The pointers do not own the windows. Form_Load adds one and both Form_Unload and the destructor
// take it out, so none outlives its window here.
std::vector<frmMain*>& LoadedList() {
    static std::vector<frmMain*> windows;
    return windows;
}

std::u16string StylesFile(std::u16string_view name) {
    return mdlMain::AppPath() + u"/ccdata/Styles/" + std::u16string(name);
}

// An icon of the caption or status bar; a missing file leaves the button without one.
void LoadButtonIcon(tavorin::CommonButtons& buttons, int32_t index, std::u16string_view file) {
    const std::u16string path = StylesFile(file);
    if (!base::FileExists(base::ToPath(path)))
        return;
    // Only ErrorInfo is swallowed. Another kind of exception leaves this function and ends the
    // building of the bars.
    try {
        buttons.LoadIcon32(index, path);
    } catch (const base::ErrorInfo&) {
        // An unreadable icon leaves the button with its caption alone.
    }
}

} // namespace

// --- construction --------------------------------------------------------------------------------

frmMain::frmMain() : WindowMessages(this), store_(AppMain::ModelConnection(), mdlMain::DatabaseKey()), priceDialogs_(this) {}

// The order matters: the grid must exist before UnitGrid wraps it, the session is made over that
// adapter, and Connect comes last because it hands the grid's events to a finished session. Until
// this has run, pad_, grid_ and session_ must not be used.
void frmMain::CreateControls() {
    AppMain::RegisterLibraries();
    SetBorderStyle(container::vbBSNone);
    SetCaption(Title);
    SetStartUpPosition(container::vbStartUpScreen);
    Move(0, 0, DesignWidth, DesignHeight);

    container::PropertyBag padSettings;
    padSettings.WriteProperty(u"DrawBorder", container::Variant(false));
    padSettings.WriteProperty(u"HookParentWindow", container::Variant(true));
    pad_ = &Controls().Add<tavorin::UltoPad>(u"xPad", {0, 0, ScaleWidth(), ScaleHeight()}, &padSettings);

    const container::PropertyBag empty;
    grid_ = &static_cast<tavorin::Ramora&>(Controls().Add(u"RamoraLib.Ramora", u"xSg", {}, &empty));
    tavorin::Ramora& g = *grid_;
    const container::StdFontPtr font = DialogTextFont();
    g.SetFont(font);
    g.SetDrawHighlightOnMouseMove(true);
    g.SetMaximizedToParent(true);
    g.SetAutoAddSubNodes(true);
    g.SetTabStyle(true);
    g.SetDrawNodesHeaderFocusRect(true);
    g.SetFlatMode(true);
    g.SetAutoCancelNodeSelectedStatus(true);
    g.SetDrawMainNodeRemarkTextsOnlyOnHighLight(true);
    g.SetDrawBottomElementsRemarkLinkOnlyOnHighLight(true);
    g.SetDrawSubItemSuperLinkTextOnlyOnHighLight(true);
    g.SetAlertMarkColor(255);
    // The grid stays read-only until fillGrid in LoadProject has a project to put behind it, so
    // nothing can be typed into cells without data.
    g.SetEditable(false);

    unitGrid_ = std::make_unique<UnitGrid>(g);
    // The same UnitGrid is passed twice, once as the main grid and once as the unit tabs; this
    // window is the session's message service.
    session_ = std::make_unique<ProjectSession>(store_, *unitGrid_, *unitGrid_, *this);
    // The unit dialogs are read once here, so InstallAppDialogs has to run before a window loads.
    // AskNumber and the file dialogs look into the set at each call instead.
    session_->SetDialogs(AppDialogs().UnitDialogs);
    session_->SetPriceDialogs(&priceDialogs_);
    session_->SetInfoPriceConnection(AppMain::InfoPriceConnection());
    unitGrid_->Connect(*session_);
}

// Covers a window destroyed without having been unloaded. Erasing a pointer that Form_Unload has
// already removed changes nothing.
frmMain::~frmMain() {
    if (unitGrid_)
        unitGrid_->Disconnect();
    std::erase(LoadedList(), this);
}

// The store gets its empty project before Show, so LoadProject finds HasProject true and skips the
// opening of a file. The hourglass is put back at the end of Form_Load.
std::shared_ptr<frmMain> frmMain::CreateNewProject() {
    container::Screen.SetMousePointer(container::vbHourglass);
    auto window = std::make_shared<frmMain>();
    window->store_.CreateNew();
    window->Show();
    return window;
}

// Only the name is set here; LoadProject opens the file. When that fails the window still comes
// up, with a new empty project and no file name.
std::shared_ptr<frmMain> frmMain::OpenInNewWindow(const std::u16string& path) {
    container::Screen.SetMousePointer(container::vbHourglass);
    auto window = std::make_shared<frmMain>();
    window->SetFileName(path);
    window->Show();
    return window;
}

// Returns a copy, so a caller may close windows while it walks the result, but must not use a
// pointer to a window that has gone in the meantime.
std::vector<frmMain*> frmMain::LoadedWindows() {
    return LoadedList();
}

// Gives back the handler it replaces, so that a caller can restore it later.
std::function<void()> frmMain::SetLastWindowHandler(std::function<void()> handler) {
    return std::exchange(LastWindowHandler(), std::move(handler));
}

// --- load ------------------------------------------------------------------------------------------

void frmMain::Form_Load() {
    CreateControls();
    const mdlMain::ThemeValues& theme = mdlMain::Theme();
    restore_ = CentredRestoreRect(WorkArea(), DesignWidth, DesignHeight);
    tavorin::UltoPad& pad = *pad_;
    pad.AddSystemButtons(true, true, true, false);
    pad.Pads().DrawPadIndex = true;
    // The margins come before the buttons, because AddStatusButtons computes its vertical position
    // from the bottom margin.
    pad.SetMargin(0, 0, CaptionBarHeight, StatusBarHeight);
    SetBackColor(static_cast<OLE_COLOR>(theme.WindowBackColor));

    AddCaptionButtons();
    AddStatusButtons();
    BuildMenus();
    ConnectPadEvents();
    // The window shows maximised (ParentWindowShow): sized so now, hidden,
    // while the project is still being read, so that showing it only maps it.
    SetMaximized(true);
    LoadProject();

    // The window's handle as decimal text serves as its key in the registry. Registration follows
    // LoadProject, so a window whose load throws there is in neither list.
    registryKey_ = base::CStr(static_cast<int64_t>(hWnd().value));
    mdlMain::MainWindows().Add(registryKey_);
    LoadedList().push_back(this);
    if (AppDialogs().SetWindowIcons)
        AppDialogs().SetWindowIcons(*this);
    if (AppDialogs().CloseSplash)
        AppDialogs().CloseSplash();
    mdlWindows::SubclassMainWindow(hWnd());
    container::Screen.SetMousePointer(container::vbDefault);
}

void frmMain::AddCaptionButtons() {
    const mdlMain::ThemeValues& theme = mdlMain::Theme();
    tavorin::CommonButtons& b = pad_->CommonButtons();
    // The index is kept because ShowFileName addresses this button by index, while the status
    // buttons are looked up by key.
    fileNameButton_ =
        b.AddButtonEx(u"FileName", Unsaved, u"Status", FromLeft, FromTop, 120, 60, 6000, 360, theme.WindowForeColor, -1, 10, true, 0);

    db::Recordset rows =
        AppMain::ModelConnection().OpenRecordset(u"SELECT * FROM base_Buttons WHERE Visible=1 ORDER BY OrderNo");
    // Offsets run from the right edge to each button's left side, so a button's own width is added
    // before it is placed. With widths 900 and 600 the offsets are 1020 and 1620. The first row by
    // OrderNo therefore sits furthest right, 120 from the edge.
    int32_t offset = 120;
    for (; !rows.Eof(); rows.MoveNext()) {
        const int32_t width = static_cast<int32_t>(rows.Item(u"Width").Value().AsLong());
        offset += width;
        const int32_t i = b.AddButtonEx(rows.Item(u"Key").Value().AsText(), rows.Item(u"Caption").Value().AsText(),
                                        u"Button", FromRight, FromTop, offset, static_cast<int32_t>(rows.Item(u"Top").Value().AsLong()),
                                        width, static_cast<int32_t>(rows.Item(u"Height").Value().AsLong()),
                                        theme.WindowForeColor, -1, 9, false, 0);
        LoadButtonIcon(b, i, rows.Item(u"Icon32").Value().AsText());
        b.SetIconAlignment(i, tavorin::xCommonButtonImageAlignTopCenter);
        b.SetTipText(i, rows.Item(u"TipText").Value().AsText());
        b.SetActiveForeColor(i, theme.BorderColor);
        b.SetPopdownHandle(i, static_cast<int16_t>(rows.Item(u"PopdownHandle").Value().AsLong()));
    }
}

void frmMain::AddStatusButtons() {
    const mdlMain::ThemeValues& theme = mdlMain::Theme();
    tavorin::CommonButtons& b = pad_->CommonButtons();
    // Centres a button 300 high in the status bar, measured from the bottom edge up to the
    // button's top. For a bar of 400 this gives 350, which leaves 50 above and 50 below.
    const int32_t top = (pad_->BottomMargin() + 300) / 2;
    struct Unit {
        const char16_t* key;
        int32_t left;
        const char16_t* icon;
        const char16_t* tip;
    };
    for (const Unit& u : {Unit{u"AddUnit", 120, u"add16.ico", u"添加单元"},
                          Unit{u"DelUnit", 480, u"delete16.ico", u"删除当前单元"},
                          Unit{u"ManageUnits", 840, u"manage16.ico", u"单元管理"}}) {
        const int32_t i =
            b.AddButtonEx(u.key, u"", u"Button", FromLeft, FromBottom, u.left, top, 300, 300, theme.WindowForeColor, -1, 9, false, 0);
        LoadButtonIcon(b, i, u.icon);
        b.SetTipText(i, u.tip);
    }
    const int32_t s =
        b.AddButtonEx(u"Status", Ready, u"Status", FromLeft, FromBottom, 1320, top, 1560, 300, theme.WindowForeColor, -1, 9, false, 0);
    b.SetCaptionAlign(s, 0);
    struct Value {
        const char16_t* key;
        const char16_t* caption;
        const char16_t* tip;
    };
    // All four start at the same place with the same width; ShowStatusValues sizes them to their
    // captions and sets them side by side.
    for (const Value& v : {Value{u"Tax", u"税金(9%)：0", u"设置增值税(销项税)"},
                           Value{u"Value", u"调差总价：0元", u"查看价格汇总明细"},
                           Value{u"Percent", u"控制涨幅：±5%", u"设置价格控制涨幅"},
                           Value{u"InfoPrice", u"信息价：<未设置>", u"设置信息价"}}) {
        const int32_t i = b.AddButtonEx(v.key, v.caption, u"Button", FromRight, FromBottom, 1320, top, 1560, 300,
                                        theme.WindowForeColor, -1, 9, false, 0);
        b.SetTipText(i, v.tip);
        b.SetCaptionAlign(i, 1);
        b.SetActiveForeColor(i, theme.BorderColor);
    }
}

// Ends with a project in the store and its rows in the grid. A store that already has a project is
// only shown. Otherwise the named file is opened, and a missing name, a missing file or a failed
// open all lead to a new empty project.
void frmMain::LoadProject() {
    const auto fillGrid = [this] {
        grid_->SetEditable(true);
        session_->LoadCCTabs();
        session_->BuildMainGridColumns(session_->GetCurrentCCKey());
        session_->LoadPriceRows();
    };
    // An opened file's grid is filled while the open's last check runs; a
    // failure of the fill is raised once the open is known to stand.
    bool filled = false;
    std::exception_ptr fillFailure;
    bool upgraded = false;
    if (!store_.HasProject()) {
        bool opened = false;
        if (!fileName_.empty()) {
            // Only a name with nothing behind it is "not there"; the open says
            // what else keeps a file from being read (a folder, a pipe, a device).
            const std::optional<base::FileReadProblem> problem = base::CheckFileToRead(base::ToPath(fileName_));
            if (!problem || problem->kind != base::UnreadableFile::Missing) {
                opened = OpenFile(fileName_, upgraded, [&] {
                    filled = true;
                    try {
                        fillGrid();
                    } catch (...) {
                        // Held back rather than thrown through the store's open, which would make
                        // a failure to fill the grid look like a failure to open the file.
                        fillFailure = std::current_exception();
                    }
                });
            } else {
                ShowError(base::Err::FileNotFound, u"文件不存在：" + fileName_, u"frmMain", u"frmMain OpenFile");
            }
        }
        if (!opened) {
            // No project could be opened: the window holds a new empty one.
            fileName_.clear();
            store_.CreateNew();
            // The grid may already hold rows of the file that failed to open. Clearing the flag
            // makes fillGrid run again over the new project, and an error from the earlier fill no
            // longer counts.
            filled = false;
            fillFailure = nullptr;
        }
    }
    if (fillFailure)
        std::rethrow_exception(fillFailure);
    if (!filled)
        fillGrid();
    // The recalculation works on the loaded grid, so it has to wait until the fill is done.
    if (upgraded) {
        session_->RefreshProc(false);
        session_->CalcCCTotals();
    }
    ShowFileName(fileName_);
    SetValueProc();
}

// --- messages and status bar ------------------------------------------------------------------------

bool frmMain::AskNumber(std::u16string_view caption, double preset, double& result) {
    if (AppDialogs().AskNumber)
        return AppDialogs().AskNumber(*this, caption, preset, result);
    // The qualified name calls the base version directly; a plain call would come back to this
    // override and never end.
    return WindowMessages::AskNumber(caption, preset, result);
}

void frmMain::SetMousePointer(ferlan::MousePointer pointer) {
    container::Screen.SetMousePointer(pointer == ferlan::MousePointer::Busy ? container::vbHourglass : container::vbDefault);
}

// The button is widened to its text plus 240, so a longer message is not cut off at the width of
// the previous one.
void frmMain::status(std::u16string_view text) {
    tavorin::CommonButtons& b = pad_->CommonButtons();
    const int32_t i = b.GetButtonIndexByKey(u"Status");
    b.SetCaption(i, std::u16string(text));
    int32_t cx = 0, cy = 0;
    b.GetButtonFitableSize(i, cx, cy);
    b.SetWidth(i, cx + 240);
    RefreshPad();
}

void frmMain::RefreshPad() {
    // A pad that shows paints in full when it is first shown: until then a
    // refresh would draw what nobody sees (the start sets the bars' texts
    // several times before the window shows).
    if (IsWindowVisible(pad_->hWnd()))
        pad_->Refresh();
}

void frmMain::ShowStatusValues(const StatusValues& values) {
    tavorin::CommonButtons& b = pad_->CommonButtons();
    int32_t left = 0;
    const std::pair<const char16_t*, const std::u16string*> order[] = {
        {u"Tax", &values.Tax}, {u"Value", &values.Value}, {u"Percent", &values.Percent}, {u"InfoPrice", &values.InfoPrice}};
    // Lays the buttons out from the right edge inwards, Tax outermost. Each left value is the sum
    // of the widths so far, its own included. Fitting widths of 1000 and 2000 become 1240 and
    // 2120, placed at 1240 and 3360; only the first button gets the larger allowance.
    for (const auto& [key, caption] : order) {
        const int32_t i = b.GetButtonIndexByKey(key);
        b.SetCaption(i, *caption);
        int32_t cx = 0, cy = 0;
        b.GetButtonFitableSize(i, cx, cy);
        const int32_t width = cx + (left == 0 ? 240 : 120);
        b.SetWidth(i, width);
        left += width;
        b.SetLeft(i, left);
    }
    RefreshPad();
}

void frmMain::ShowContextMenu(ContextMenu menu) {
    // The enum's number picks the menu, so renumbering ContextMenu changes which menu opens.
    commandBars_.ContextMenus().Item(static_cast<int32_t>(menu)).ShowPopup();
}

void frmMain::ShowFileName(std::u16string_view path) {
    pad_->CommonButtons().SetCaption(fileNameButton_, path.empty() ? std::u16string(Unsaved) : std::u16string(path));
}

// --- project files ------------------------------------------------------------------------------------

bool frmMain::OpenFile(const std::u16string& path, bool& upgraded, const std::function<void()>& meanwhile) {
    status(u"正在打开文件...");
    const bool done = session::Trapped(*this, u"frmMain OpenFile", [&] {
        store_.OpenFile(path, upgraded, meanwhile);
        // Reached only when the store's open did not throw, so a failed open keeps the previous
        // file name.
        fileName_ = path;
    });
    SetMousePointer(ferlan::MousePointer::Normal);
    status(Ready);
    return done;
}

void frmMain::OpenProc() {
    controls::FileDialogOptions options;
    options.Filter = ProjectFileFilter;
    options.Title = u"打开";
    options.Flags = controls::OFN_FILEMUSTEXIST | controls::OFN_PATHMUSTEXIST | controls::OFN_HIDEREADONLY;
    const std::u16string path =
        AppDialogs().GetOpenFileName ? AppDialogs().GetOpenFileName(hWnd(), options) : std::u16string();
    if (path.empty())
        return;
    SetMousePointer(ferlan::MousePointer::Busy);
    // This window is reused only while it is untouched: one unit tab, no file name and no rows. In
    // any other case the file gets a window of its own, and the project here stays as it is.
    if (!(grid_->TabsCount() == 1 && fileName_.empty() && session_->MainNodes().Count() == 0)) {
        OpenInNewWindow(path);
        return;
    }
    bool upgraded = false;
    if (OpenFile(path, upgraded)) {
        session::Trapped(*this, u"frmMain OpenProc", [&] {
            session_->LoadCCTabs();
            session_->BuildMainGridColumns(session_->GetCurrentCCKey());
            session_->LoadPriceRows();
            if (upgraded) {
                session_->RefreshProc(false);
                session_->CalcCCTotals();
            }
            SetValueProc();
            ShowFileName(fileName_);
            pad_->Refresh();
            // Comes after the fill and the recalculation, so a change mark set by either does not
            // lead to a save question for a file just opened.
            SetIsDirty(false);
            grid_->Refresh();
        });
    }
    SetMousePointer(ferlan::MousePointer::Normal);
}

// Gives true only when the file was written. A cancelled dialog, or a set without a save dialog,
// leaves the path empty and counts as not saved, which Form_QueryUnload relies on.
bool frmMain::SaveProc(bool askName) {
    status(u"正在保存文件...");
    std::u16string target = fileName_;
    if (target.empty() || askName) {
        controls::FileDialogOptions options;
        options.Filter = ProjectFileFilter;
        options.Title = u"保存";
        options.FileName = fileName_;
        options.DefaultExt = ProjectFileExtension;
        options.Flags = controls::OFN_OVERWRITEPROMPT | controls::OFN_PATHMUSTEXIST | controls::OFN_HIDEREADONLY;
        target = AppDialogs().GetSaveFileName ? AppDialogs().GetSaveFileName(hWnd(), options) : std::u16string();
    }
    bool saved = false;
    if (!target.empty()) {
        SetMousePointer(ferlan::MousePointer::Busy);
        saved = session::Trapped(*this, u"frmMain SaveProc", [&] {
            store_.Save(target);
            // Taken over after Save returns, so when saving under a new name throws, the window
            // keeps its old name.
            fileName_ = target;
            ShowFileName(fileName_);
            pad_->Refresh();
            SetIsDirty(false);
        });
    }
    status(Ready);
    SetMousePointer(ferlan::MousePointer::Normal);
    return saved;
}

// --- close and unload ----------------------------------------------------------------------------------

void frmMain::Form_QueryUnload(int16_t& Cancel, int16_t) {
    if (!IsDirty())
        return;
    const int16_t answer =
        ShowMessage(u"文件内容已修改，是否保存？", IconStyle::Question, ButtonStyle::YesNoCancel, u"文件修改存盘…");
    if (answer == MessageResult::First) {
        // The close goes on only when the changes were written.
        if (!SaveProc(false) || IsDirty())
            Cancel = 1;
    } else if (answer != MessageResult::Second) {
        // Neither yes nor no: the cancel button, the box's own close command, and the 0 returned
        // when the box could not be shown. Each keeps the window open, so changes are dropped only
        // on an explicit no.
        Cancel = 1;
    }
}

void frmMain::Form_Unload(int16_t&) {
    // The window leaves the list before the last-window handler runs, so the handler no longer
    // sees it in LoadedWindows.
    std::erase(LoadedList(), this);
    if (unitGrid_)
        unitGrid_->Disconnect();
    connections_.clear();
    // The key is empty when the load never reached registration, and then there is nothing to
    // remove.
    if (!registryKey_.empty() && mdlMain::MainWindows().Item(registryKey_))
        mdlMain::MainWindows().Remove(registryKey_);
    // Counted after this window's own entry is gone, so zero means no registered main window is
    // left.
    if (mdlMain::MainWindows().Count() == 0 && LastWindowHandler())
        LastWindowHandler()();
}

} // namespace ferlan
