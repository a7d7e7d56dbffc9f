/*
 * Runs the editor window for a report's header or footer. Loading prepares a single page, fills
 * its edited region from the stored file or the template, and then clears regionChanged_; text
 * edits, ruler drags and loaded files set it again. That flag decides whether the submit button
 * saves and whether closing asks. The region is shown in an editing look and switched to the
 * stored look around saving, so a save path has to put the editing look back. ReportID, IsFooter
 * and DataConn are read during loading and must be set before it.
 */
#include "app/reports/frmFooter.h"

#include "app/core/MessageService.h"
#include "app/core/SessionSupport.h"
#include "app/core/mdlFile.h"
#include "app/core/mdlMain.h"
#include "app/reports/frmFooterSize.h"
#include "app/reports/frmMacroVariable.h"
#include "app/reports/mdlReport.h"
#include "app/ui/FrameFace.h"
#include "app/ui/mdlWindows.h"
#include "flatctls/drawing/FlatButton.h"
#include "gridlib/report/UltoReport.h"
#include "platform/base/Files.h"
#include "platform/base/IgnoredFailure.h"
#include "platform/container/PropertyBag.h"
#include "platform/container/Screen.h"

namespace ferlan {

namespace {

constexpr char16_t RegionFilter[] = u"报表签别样式(*.region)|*.region";
constexpr char16_t NoticeTitle[] = u"提示消息";
// Headers and footers are both edited in the footer region of page 0. IsFooter only selects which
// stored file or template region is loaded and which side is saved.
constexpr int32_t EditedRegion = tavorin::RegionFooter;

tavorin::UltoReport& AddReport(container::ControlCollection& controls, std::u16string_view name) {
    static const container::PropertyBag empty;
    return controls.Add<tavorin::UltoReport>(name, {0, 0, 9000, 6000}, &empty);
}

quensel::FlatButton& AddButton(container::ControlCollection& controls, std::u16string_view name,
                               std::u16string_view caption, double left) {
    quensel::FlatButton& b = controls.Add<quensel::FlatButton>(name, {left, 6000, 1155, 375});
    b.SetCaption(caption);
    SetDialogButtonLook(b);
    return b;
}

// Deletes the file when it goes out of scope.
struct TempFile {
    std::filesystem::path path;
    ~TempFile() { mdlFile::DeleteFileSafe(path); }
};

} // namespace

frmFooter::frmFooter(db::Connection model, MessageService& messages)
    : xRpt(AddReport(Controls(), u"xRpt")), tmpRpt(AddReport(Controls(), u"tmpRpt")),
      cmdMacro(AddButton(Controls(), u"cmdMacro", u"查看宏变量", 240)),
      cmdView(AddButton(Controls(), u"cmdView", u"页面预览", 5000)),
      cmdOk(AddButton(Controls(), u"cmdOk", u"提交", 6300)),
      cmdCancel(AddButton(Controls(), u"cmdCancel", u"取消", 7600)), model_(std::move(model)),
      messages_(messages) {
    SetCaption(u"报表签别定义");
    SetAutoRedraw(true); // the bottom band is drawn on the form's kept drawing
    SetShowInTaskbar(false);
    SetStartUpPosition(container::vbStartUpScreen);
    // Stays hidden; LoadDefaultRegion uses it as a workspace for the template page.
    tmpRpt.SetVisible(false);
    cmdOk.Click = [this] { cmdOk_Click(); };
    cmdCancel.Click = [this] { Unload(); };
    cmdView.Click = [this] { cmdView_Click(); };
    cmdMacro.Click = [this] { cmdMacro_Click(); };
    tavorin::UltoReportEvents& events = xRpt.Events();
    relays_.push_back(events.TextChange.Connect(
        [this](int32_t, int32_t, std::u16string, int32_t, int32_t, std::u16string&, bool&) {
            regionChanged_ = true;
        }));
    relays_.push_back(events.ClearText.Connect(
        [this](int32_t, int32_t, std::u16string, int32_t, int32_t, int32_t, int32_t, bool&) {
            regionChanged_ = true;
        }));
    // Dragging a ruler counts as an edit just like typing, so closing the window will ask about
    // saving it.
    relays_.push_back(events.EndHorzRulerDragging.Connect([this](int32_t) {
        xRpt.MakePageHorzCenterAlign(0);
        xRpt.Refresh();
        regionChanged_ = true;
    }));
    relays_.push_back(events.EndVertRulerDragging.Connect([this](int32_t) {
        xRpt.MakePageVertCenterAlign(0);
        xRpt.Refresh();
        regionChanged_ = true;
    }));
    relays_.push_back(events.MouseUp.Connect([this](int16_t& Button, int16_t&, float&, float&) {
        if (Button == 2 && CommandBars.ContextMenus().Count() > 0)
            CommandBars.ContextMenus().Item(1).ShowPopup();
    }));
    relays_.push_back(CommandBars.Execute.Connect([this](cmdbars::CommandBarControl& c) { CommandBars_Execute(c); }));
    relays_.push_back(CommandBars.Update.Connect([this](cmdbars::CommandBarControl& c) { CommandBars_Update(c); }));
    relays_.push_back(CommandBars.Resize.Connect([this] { CommandBars_Resize(); }));
}

frmFooter::~frmFooter() {
    // Undoes the AttachToWindow of Form_Load before the members are destroyed.
    CommandBars.AttachToWindow(HWND{});
}

// --- loading ------------------------------------------------------------------------------------

// The window opens maximised (its style is set anew while it loads, so the
// state is given once it shows).
void frmFooter::Form_Activate() {
    // Done on the first activation only, so a window the user has restored is not maximised again
    // when it regains the focus.
    if (!maximized_) {
        maximized_ = true;
        SetWindowState(container::vbMaximized);
    }
}

void frmFooter::Form_Load() {
    SetBackColor(static_cast<OLE_COLOR>(mdlMain::Theme().WindowBackColor));
    BuildCommandBars();
    SetupPage();
    LoadRegion();
    ApplyEditingLook();
    // Cleared after the region and its look are in place, so changes flagged while loading do not
    // count as edits.
    regionChanged_ = false;
    CommandBars.AttachToWindow(hWnd());
    container::Screen.SetMousePointer(container::vbDefault);
}

void frmFooter::SetupPage() {
    xRpt.SetShrinkToFit(true);
    tavorin::RPTPages& doc = xRpt.Pages();
    doc.SetOrientation(tavorin::xRPTLandScape);
    doc.SetBindingDistance(0);
    // The width of 16839.9 less the two side offsets of 850.5 leaves 15138.9, the width given to
    // Main's single column below. The three numbers have to change together.
    doc.SetPageWidth(16839.9f);
    doc.AddNewPage(tavorin::xRPTPageGridRegion, u"", false, -2);
    doc.SetPage_OffsetL(0, 850.5f);
    doc.SetPage_OffsetR(0, 850.5f);
    doc.SetRowsCount(0, tavorin::RegionMain, 0);
    doc.SetColsCount(0, tavorin::RegionMain, 1);
    doc.SetColWidth(0, tavorin::RegionMain, 0, 15138.9f);
    xRpt.SetEditable(true);
    xRpt.SetShowPageRuler(true);
    xRpt.SetActivePageIndexBase0(0);
    xRpt.SetActiveRegionIndexBase0(EditedRegion);
    xRpt.ClearActiveArea();
    xRpt.SetDrawPageMargin(true);
    xRpt.SetDrawBasePageIndex(false);
    tmpRpt.SetShrinkToFit(true);
}

// The stored region, else the template's; a file that cannot be read shows
// the error box and the region stays empty.
void frmFooter::LoadRegion() {
    session::Trapped(messages_, u"frmFooter Load", [&] {
        std::unique_ptr<cRPTStyle> style = mdlReport::GetReportStyle(DataConn, ReportID, &messages_);
        const std::u16string& file = IsFooter ? style->FooterFileName : style->HeaderFileName;
        if (!file.empty())
            xRpt.LoadRegionFromFileName(0, EditedRegion, file);
        else
            LoadDefaultRegion();
    });
}

// The template is a whole page, so it is opened in tmpRpt, its header or footer is saved to a
// temporary file, and that file is loaded into the edited region. The detour through a file lets a
// header land in the footer region.
void frmFooter::LoadDefaultRegion() {
    const std::u16string templateFile = mdlReport::GetReportTemplateFile(model_, ReportID);
    tmpRpt.Pages().AddNewPage(tavorin::xRPTPageGridRegion, u"", false, -2);
    tmpRpt.LoadPageFromFileName(0, templateFile);
    // Destroyed at the end of the function, after xRpt has loaded the file, and also when a step
    // in between throws.
    TempFile file{mdlFile::MakeTempFilePath(u"region", false)};
    tmpRpt.SaveRegionToFileName(0, IsFooter ? tavorin::RegionFooter : tavorin::RegionHeader,
                                base::FromPath(file.path));
    xRpt.LoadRegionFromFileName(0, EditedRegion, base::FromPath(file.path));
}

// --- looks and files -------------------------------------------------------------------------------

void frmFooter::ApplyLook(bool editing) {
    // The grid and line settings belong to the region itself, not just to its display. While
    // editing, grid lines are on and the border is 0.1 mm; the stored look turns the grid off and
    // has a 0.4 mm border in a darker grey.
    tavorin::RPTPages& doc = xRpt.Pages();
    doc.SetRegion_GridLines(0, EditedRegion, editing);
    doc.SetRegion_InsideLineWidthBymm(0, EditedRegion, 0.1f);
    doc.SetRegion_BorderLineWidthBymm(0, EditedRegion, editing ? 0.1f : 0.4f);
    doc.SetRegion_GridColor(0, EditedRegion, editing ? 0xC8C8C8 : 0x626262);
}

void frmFooter::ApplyEditingLook() {
    ApplyLook(true);
}

void frmFooter::ApplyStoredLook() {
    ApplyLook(false);
}

// Writes a region of the page in the stored look; the editing look returns
// whatever happens.
void frmFooter::WriteRegionFile(int32_t region, const std::u16string& path) {
    ApplyStoredLook();
    try {
        xRpt.SaveRegionToFileName(0, region, path);
    } catch (...) {
        // The failure is passed on after the look is restored, so the session::Trapped call around
        // the caller still gets to handle it.
        ApplyEditingLook();
        throw;
    }
    ApplyEditingLook();
}

bool frmFooter::SaveStyle() {
    ApplyStoredLook();
    // Trapped turns a failure into false, so the editing look below returns on both paths without
    // a catch here.
    const bool stored = session::Trapped(messages_, u"frmFooter SaveStyle", [&] {
        mdlReport::SaveReportRegion(DataConn, ReportID, xRpt.Pages(), IsFooter);
    });
    ApplyEditingLook();
    return stored;
}

// Writes a copy to a file of the user's choice. regionChanged_ stays as it was, because the
// report's stored style has not been updated.
void frmFooter::SaveRegionAs() {
    const std::u16string path = mdlWindows::GetSaveFileName(RegionFilter, u"", u"region");
    if (path.empty())
        return;
    session::Trapped(messages_, u"frmFooter SaveRegionAs", [&] { WriteRegionFile(EditedRegion, path); });
}

void frmFooter::LoadRegionFrom() {
    const std::u16string path = mdlWindows::GetOpenFileName(RegionFilter);
    if (path.empty())
        return;
    if (!session::Trapped(messages_, u"frmFooter LoadRegionFrom",
                          [&] { xRpt.LoadRegionFromFileName(0, EditedRegion, path); }))
        return;
    // The loaded region replaces the edited one, so the editing look is applied anew. After a
    // failed load this is not reached and the edited flag does not change.
    ApplyEditingLook();
    xRpt.MakePageHorzCenterAlign(0);
    xRpt.MakePageVertCenterAlign(0);
    xRpt.Refresh();
    regionChanged_ = true;
}

// --- buttons ----------------------------------------------------------------------------------------

void frmFooter::cmdOk_Click() {
    if (regionChanged_) {
        if (!SaveStyle())
            return; // the edits stay; the window stays open
        // Cleared before Unload, so Form_QueryUnload does not ask about edits that are already
        // stored. After a failed save the flag remains set.
        regionChanged_ = false;
        retOk = true;
    }
    Unload();
}

void frmFooter::cmdView_Click() {
    container::Screen.SetMousePointer(container::vbHourglass);
    std::u16string subtitle, title, periodDesc;
    // Declared outside the trapped block so that the cleanup can tell how far it got: a path still
    // empty was never made and needs no deletion.
    std::filesystem::path footerPath, headerPath;
    const bool written = session::Trapped(messages_, u"frmFooter cmdView", [&] {
        db::Recordset rs = DataConn.OpenRecordset(
            u"SELECT Subtitle, Title, PeriodDesc FROM CCReports WHERE ReportID = ? LIMIT 1", {ReportID});
        // Without a row for the report the three texts stay empty and the preview still opens.
        if (!rs.Eof()) {
            subtitle = rs[0].GetValue().AsText();
            title = rs[1].GetValue().AsText();
            periodDesc = rs[2].GetValue().AsText();
        }
        footerPath = mdlFile::MakeTempFilePath(u"footer", false);
        headerPath = mdlFile::MakeTempFilePath(u"header", false);
        // The region under edit goes into the file of the side being edited, so the preview shows
        // unsaved edits without touching the stored style.
        const std::filesystem::path& own = IsFooter ? footerPath : headerPath;
        const std::filesystem::path& other = IsFooter ? headerPath : footerPath;
        WriteRegionFile(EditedRegion, base::FromPath(own));
        WriteRegionFile(tavorin::RegionHeader, base::FromPath(other));
    });
    if (!written) {
        for (const std::filesystem::path* p : {&footerPath, &headerPath})
            if (!p->empty())
                mdlFile::DeleteFileSafe(*p);
        container::Screen.SetMousePointer(container::vbDefault);
        return;
    }
    frmFooter_View view(model_, messages_);
    view.ReportID = ReportID;
    view.Subtitle = subtitle;
    view.Title = title;
    view.PeriodDesc = periodDesc;
    view.HeaderFileName = base::FromPath(headerPath);
    view.FooterFileName = base::FromPath(footerPath);
    view.Show(container::vbModal, this);
}

void frmFooter::cmdMacro_Click() {
    container::Screen.SetMousePointer(container::vbHourglass);
    frmMacroVariable macros(model_, messages_);
    macros.Show(container::vbModal, this);
}

// --- closing and layout -------------------------------------------------------------------------------

void frmFooter::Form_QueryUnload(int16_t& Cancel, int16_t) {
    // The cancel button comes through here as well, since it calls Unload. The first answer saves,
    // and a failed save keeps the window open; the second closes and drops the edits; anything
    // else, such as cancelling, keeps the window open.
    if (!regionChanged_)
        return;
    const int16_t answer = messages_.ShowMessage(u"样式内容已经被修改，是否保存样式？", IconStyle::Question,
                                                 ButtonStyle::YesNoCancel, NoticeTitle);
    if (answer == MessageResult::First) {
        if (!SaveStyle()) {
            Cancel = 1;
            return;
        }
        regionChanged_ = false;
        retOk = true;
    } else if (answer != MessageResult::Second) {
        Cancel = 1;
    }
}

void frmFooter::Form_Paint() {
    mdlWindows::DrawCaptionSeparator(*this);
}

void frmFooter::Form_Resize() {
    // Once the command bars are attached, their own Resize event drives the layout; this path
    // serves only while they are not.
    if (!CommandBars.Window())
        CommandBars_Resize();
}

void frmFooter::CommandBars_Resize() {
    if (WindowState() == container::vbMinimized)
        return;
    try {
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        if (CommandBars.Window()) {
            CommandBars.GetClientRect(left, top, right, bottom);
        } else {
            right = static_cast<int32_t>(ScaleWidth());
            bottom = static_cast<int32_t>(ScaleHeight());
        }
        // Leaves a band of 900 for the buttons. With 7000 between top and bottom the report
        // control gets 6100, and the page inside it 5200.
        const double height = bottom - top - 900;
        if (right - left <= 0 || height <= 0)
            return;
        xRpt.Move(left, top, right - left, height);
        // A window too small for a page keeps the page height it had.
        const float pageHeight = static_cast<float>(bottom - top - 1800);
        if (pageHeight > 0)
            xRpt.Pages().SetPageHeight(pageHeight);
        xRpt.MakePageHorzCenterAlign(0);
        xRpt.MakePageVertCenterAlign(0);
        xRpt.Refresh();
        const double buttonsTop = ScaleHeight() - 645;
        // The buttons are placed from the right edge inwards, each relative to the one before, so
        // the order of these moves matters. At a width of 12000 and a button width of 1155, cancel
        // starts at 10605, submit at 9390 and preview at 8175.
        cmdCancel.Move(ScaleWidth() - cmdCancel.Width() - 240, buttonsTop, cmdCancel.Width(), cmdCancel.Height());
        cmdOk.Move(cmdCancel.Left() - 60 - cmdOk.Width(), buttonsTop, cmdOk.Width(), cmdOk.Height());
        cmdView.Move(cmdOk.Left() - 60 - cmdView.Width(), buttonsTop, cmdView.Width(), cmdView.Height());
        cmdMacro.Move(cmdMacro.Left(), buttonsTop, cmdMacro.Width(), cmdMacro.Height());
    } catch (...) {
        // A layout failure is traced and goes no further, so resizing never brings up a message;
        // the controls stay where the last completed move left them.
        base::TraceIgnoredFailure();
    }
}

} // namespace ferlan
