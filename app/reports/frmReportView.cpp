/*
 * Turns a project's list of finished reports into pages of a report control and lets the user
 * browse, zoom, print and export them. The opener hands over the connections and the unit key
 * before loading, because loading builds the tool bar and then the reports. After that, control
 * arrives through the command-bar callbacks: one carries out a command, one refreshes the state of
 * the buttons and labels, and one fits the report control into the space the bars leave. Paging,
 * printing and export share one current page index, which follows what the report control says is
 * in view. Printing and export both ask for a page range first, then work through it while
 * reporting in the status label.
 */
#include "app/reports/frmReportView.h"

#include <cmath>
#include <exception>

#include "app/core/MessageService.h"
#include "app/core/mdlFunction.h"
#include "app/core/mdlMain.h"
#include "app/reports/ReportExport.h"
#include "app/reports/ReportPrinting.h"
#include "app/reports/frmPageRange.h"
#include "app/ui/AppMain.h"
#include "app/ui/mdlWindows.h"
#include "gridlib/report/UltoReport.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/IgnoredFailure.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"
#include "platform/container/PropertyBag.h"
#include "platform/container/Screen.h"
#include "platform/print/Printer.h"
#include "platform/sheet/XlsxApplication.h"

namespace ferlan {

namespace {

using namespace ReportViewCommand;

// Runs in the constructor's initialiser list, because xRpt is a reference and must be bound to a
// living control from the start. The settings bag is static, so the pointer passed to Add stays
// valid after this function returns.
tavorin::UltoReport& AddReport(container::ControlCollection& controls) {
    static const container::PropertyBag settings;
    return controls.Add<tavorin::UltoReport>(u"xRpt", {0, 0, 9000, 6000}, &settings);
}

// An exception that already is an ErrorInfo keeps its own number and source, and `source` is
// ignored for it. Anything else becomes InvalidProcedureCall with its text converted from UTF-8.
// PrintProc depends on this when it compares the number with PrinterError.
base::ErrorInfo AsErrorInfo(const std::exception& e, std::u16string_view source) {
    if (const auto* info = dynamic_cast<const base::ErrorInfo*>(&e))
        return *info;
    return base::ErrorInfo(base::Err::InvalidProcedureCall, base::Utf8ToUtf16(e.what()), std::u16string(source));
}

// One row of the tool bar table. The id serves three times: as the command, as the key of the
// loaded icon, and as the case label in CommandBars_Execute.
struct ToolButton {
    int32_t id;
    const char16_t* caption;
    const char16_t* tip;
    const char16_t* icon;
    bool group;
    int32_t style;
};

// The row order is the order of the buttons on the bar. A new row also needs a case in
// CommandBars_Execute, otherwise its button does nothing.
const ToolButton Buttons[] = {
    {Print, u"打印", u"打印报表。", u"Print.png", false, 3},
    {Export, u"导出到Excel", u"将报表导出到Excel。", u"Excel.png", false, 3},
    {FirstPage, u"首页", u"", u"First.png", true, 0},
    {PreviousPage, u"上一页", u"", u"Previous.png", false, 0},
    {NextPage, u"下一页", u"", u"Next.png", false, 0},
    {LastPage, u"末页", u"", u"Last.png", false, 0},
    {HandMove, u"手形工具", u"将报表窗口切换为用手形工具移动的模式。", u"HandMove.png", true, 0},
    {ClickZoom, u"鼠标缩放",
     u"将报表窗口切换为鼠标单击进行比例缩放模式，左键单击放大，右键单击缩小。", u"Zoom.png", false, 0},
    {FitWidth, u"适应宽度", u"", u"FitWidth.png", false, 0},
    {FitHeight, u"适应高度", u"", u"FitHeight.png", false, 0},
    {Zoom100, u"100%大小", u"", u"Zoom100.png", false, 0},
};

} // namespace

// The zoom is widened to double before multiplying, so the product is not rounded to float first.
// 1.125 gives 112.5 and becomes 112, while 0.875 gives 87.5 and becomes 88.
int32_t PageZoomValue(float zoom) {
    return base::CLng(base::RoundHalfEven(static_cast<double>(zoom) * 100.0));
}

// A zoom of 0.05 gives the digit 5, is padded with one zero and reads "05%"; 1.5 reads "150%"
// without padding.
std::u16string ZoomCaption(float zoom) {
    std::u16string digits = base::CStr(int64_t{PageZoomValue(zoom)});
    if (digits.size() < 2)
        digits.insert(0, 2 - digits.size(), u'0');
    return digits + u"%";
}

frmReportView::frmReportView(db::Connection model, MessageService& messages, std::shared_ptr<ReportPrinter> printer)
    : xRpt(AddReport(Controls())), model_(std::move(model)), messages_(messages), printer_(std::move(printer)),
      reports_(std::make_unique<cReports>()) {
    // A null printer is replaced here, so the printing code can use printer_ without testing it.
    if (!printer_)
        printer_ = MakePlatformPrinter();
    spreadsheet_ = [] { return std::make_unique<sheet::XlsxApplication>(); };
    SetCaption(u"报表预览及打印");
    SetShowInTaskbar(false);
    SetStartUpPosition(container::vbStartUpScreen);
    // The callbacks capture this, so they must not run once the window is gone; the destructor
    // detaches the bars first.
    CommandBars.Execute = [this](cmdbars::CommandBarControl& c) { CommandBars_Execute(c); };
    CommandBars.Update = [this](cmdbars::CommandBarControl& c) { CommandBars_Update(c); };
    CommandBars.Resize = [this] { CommandBars_Resize(); };
    // This is the one place that changes currentPage_. The paging commands just ask the control to
    // show a page, and the index follows when the control reports the page at the centre.
    xRpt.Events().ShowWindowCenterPage = [this](int32_t page) { currentPage_ = page; };
}

// The body runs before the members are destroyed, so the bars let go of the window while the
// report control and the form still exist.
frmReportView::~frmReportView() {
    CommandBars.AttachToWindow(HWND{});
}

// The bars are attached and filled before the reports are built. A build failure does not end the
// load: it sets buildFailed_, and the opener must test that after loading and before showing the
// window.
void frmReportView::Form_Load() {
    xRpt.SetPageBrowseStyle(tavorin::xPageBrowseHandMove);
    xRpt.Pages().SetOrientation(tavorin::xRPTLandScape);
    xRpt.SetShrinkToFit(true);
    CommandBars.SetVisualTheme(16);
    CommandBars.AttachToWindow(hWnd());
    BuildToolBar();
    try {
        BuildReports();
    } catch (const std::exception& e) {
        // A report that cannot be assembled: the error box, and the window closes.
        buildFailed_ = true;
        messages_.ShowError(AsErrorInfo(e, u"frmReportView"), u"frmReportView:Form_Load");
    }
    try {
        mdlWindows::SetWindowIcons(hWnd(), u"MAIN", false);
    } catch (const std::exception&) {
        // A program without its icon resource shows the default icon.
        base::TraceIgnoredFailure();
    }
    SetWindowState(container::vbMaximized);
    // Ends the hourglass that ShowReportView switched on before creating the window.
    container::Screen.SetMousePointer(container::vbDefault);
}

void frmReportView::Form_Activate() {
    // The window opens maximised: over the whole screen, as the windows of
    // this program that draw their own frames are.
    if (!placed_) {
        // Activation can happen many times, for example after a dialog closes. The flag is set
        // before the move, so the window is placed once even if moving it raises another
        // activation.
        placed_ = true;
        Move(0, 0, container::Screen.Width(), container::Screen.Height());
    }
}

// Must run once per window, since each call would add another bar. The icons are loaded under the
// command ids before the buttons with those ids are added.
void frmReportView::BuildToolBar() {
    mdlWindows::SetCommandBarOptions(CommandBars);
    const std::u16string styles = mdlMain::AppPath() + u"/blldata/Styles/";
    for (const ToolButton& b : Buttons)
        CommandBars.Icons().LoadFile(styles + b.icon, b.id);
    bar_ = &CommandBars.Add(u"工具栏", cmdbars::xtpBarTop);
    cmdbars::CommandBarControls& controls = bar_->Controls();
    for (const ToolButton& b : Buttons)
        mdlWindows::AddCommandBarControl(controls, 1, b.id, b.caption, b.group, b.tip, b.style, u"");

    std::unique_ptr<cmdbars::CommandBarControl> slider = CommandBars.CreateControl(u"CXTPControlScrollBar");
    slider->SetId(Slider);
    slider->SetScrollBarStyle(cmdbars::ScrollBarStyle::Slider);
    // Positions are percentages: 25 to 400 stands for a zoom of 0.25 to 4.0, since
    // CommandBars_Execute divides the position by 100.
    slider->SetMin(25);
    slider->SetMax(400);
    slider->SetPos(100);
    // CommandBars_Execute checks this tag as well as the slider style before it applies a
    // position, so the two texts must stay equal.
    slider->SetTag(u"SLIDER");
    slider->SetWidth(218);
    slider->SetBeginGroup(true);
    // The bar takes ownership of the control. The plain pointer kept here comes from the reference
    // Add returns, as the local unique_ptr is empty after the move.
    slider_ = &controls.Add(std::move(slider));
    controls.Add(8, ZoomLabel, u"缩放比例");
    controls.Add(8, Status, u"").SetBeginGroup(true);
    std::unique_ptr<cmdbars::CommandBarControl> progress = CommandBars.CreateControl(u"CXTPControlProgress");
    progress->SetId(Progress);
    // Hidden until an export starts; Export2ExcelProc shows it and hides it again.
    progress->SetVisible(false);
    progress->SetWidth(168);
    progress->SetHeight(6);
    progress_ = &controls.Add(std::move(progress));

    cmdbars::ToolTipContext& tips = CommandBars.ToolTipContext();
    tips.SetStyle(5);
    tips.SetShowTitleAndDescription(true, 0);
    tips.SetShowImage(false);
    tips.SetMargin(2, 2, 2, 2);
    tips.SetMaxTipWidth(180);
}

// Works in two passes: the first completes the list with each report's style and unit key, the
// second lays out the pages. The list and its order come from model_, the styles from DataConn. An
// exception leaves both passes where they stood and is handled in Form_Load.
void frmReportView::BuildReports() {
    reports_ = std::make_unique<cReports>();
    // With a unit key set, reports numbered 1 or lower are left out of the list.
    db::Recordset rs = model_.OpenRecordset(CCKey.empty()
                                                ? u"SELECT * FROM base_Reports ORDER BY OrderNo"
                                                : u"SELECT * FROM base_Reports WHERE ReportID>1 ORDER BY OrderNo");
    for (; !rs.Eof(); rs.MoveNext()) {
        cReport& r = reports_->Add(static_cast<int32_t>(rs[u"ReportID"].GetValue().AsLong()),
                                   rs[u"ReportName"].GetValue().AsText(), rs[u"FileName"].GetValue().AsText(),
                                   static_cast<int32_t>(rs[u"BeginRowIndex"].GetValue().AsLong()),
                                   static_cast<int32_t>(rs[u"EndRowIndex"].GetValue().AsLong()));
        r.RPTStyle = mdlReport::GetReportStyle(DataConn, r.ReportID, &messages_);
        r.CCKey = CCKey;
    }
    tavorin::RPTPages& pages = xRpt.Pages();
    for (const auto& r : *reports_) {
        // Pages are appended in list order, so OrderNo decides the page sequence. The two unit
        // reports share one filler and differ in the supply kind passed to it. A report with
        // another id stays in the list but gets no pages here.
        switch (r->ReportID) {
        case mdlReport::SummaryReportID:
            mdlReport::FillSummaryReport(pages, model_, DataConn, *r, &messages_);
            break;
        case mdlReport::SelfBoughtReportID:
            mdlReport::FillUnitReport(pages, model_, DataConn, *r, u"自购", &messages_);
            break;
        case mdlReport::OwnerSuppliedReportID:
            mdlReport::FillUnitReport(pages, model_, DataConn, *r, u"甲供", &messages_);
            break;
        default:
            break;
        }
    }
}

// The window is disabled while a command runs, because printing and exporting call DoEvents and a
// second click could otherwise start another command in the middle of the first.
void frmReportView::CommandBars_Execute(cmdbars::CommandBarControl& Control) {
    const HWND window = hWnd();
    EnableWindow(window, FALSE);
    const int32_t count = xRpt.Pages().PagesCount();
    switch (Control.Id()) {
    case Print:
        PrintProc();
        break;
    case Export:
        Export2ExcelProc();
        break;
    case FirstPage:
        xRpt.EnsurePageVisible(0);
        break;
    case PreviousPage:
        // The index counts from 0. With 5 pages, the next-page command works up to index 3 and
        // does nothing at 4; with no pages, 0 < -1 is false and nothing happens either.
        if (currentPage_ > 0)
            xRpt.EnsurePageVisible(currentPage_ - 1);
        break;
    case NextPage:
        if (currentPage_ < count - 1)
            xRpt.EnsurePageVisible(currentPage_ + 1);
        break;
    case LastPage:
        xRpt.EnsurePageVisible(count - 1);
        break;
    case HandMove:
    case ClickZoom:
        // The button is toggled first and the new state is then read. Pressing the active mode's
        // button returns to normal browsing, and pressing the other one switches modes;
        // CommandBars_Update then clears the button that no longer applies.
        Control.SetChecked(!Control.Checked());
        xRpt.SetPageBrowseStyle(!Control.Checked()                ? tavorin::xPageBrowseNormal
                                : Control.Id() == HandMove ? tavorin::xPageBrowseHandMove
                                                           : tavorin::xPageBrowseMouseClickZoom);
        break;
    case FitWidth:
    case FitHeight:
    case Zoom100:
        if (Control.Id() == FitWidth)
            xRpt.ZoomFitWidth();
        else if (Control.Id() == FitHeight)
            xRpt.ZoomFitHeight();
        else
            xRpt.SetPageZoom(1.0f, static_cast<float>(xRpt.Width() / 2), static_cast<float>(xRpt.Height() / 2));
        xRpt.Refresh();
        // These three commands write the resulting zoom to the ini file; moving the slider does
        // not.
        StoreZoom();
        break;
    case Slider:
        if (Control.ScrollBarStyle() == cmdbars::ScrollBarStyle::Slider && Control.Tag() == u"SLIDER") {
            // Position 150 becomes zoom 1.5. CommandBars_Update converts the zoom back with
            // PageZoomValue, so the slider and the label agree.
            xRpt.SetPageZoom(static_cast<float>(Control.Pos()) / 100.0f, static_cast<float>(xRpt.Width() / 2),
                             static_cast<float>(xRpt.Height() / 2));
            xRpt.Refresh();
        }
        break;
    default:
        break;
    }
    // The command may have run messages for a long time, so the handle is checked before the
    // window is enabled again.
    if (IsWindow(window))
        EnableWindow(window, TRUE);
}

void frmReportView::StoreZoom() {
    mdlFunction::WriteIniLong(u"System", u"PageZoom", PageZoomValue(xRpt.Zoom()));
}

// Takes the state from the report control instead of keeping a copy, so a zoom or browsing mode
// changed by any route shows up at the next update.
void frmReportView::CommandBars_Update(cmdbars::CommandBarControl& Control) {
    switch (Control.Id()) {
    case HandMove:
        Control.SetChecked(xRpt.PageBrowseStyle() == tavorin::xPageBrowseHandMove);
        break;
    case ClickZoom:
        Control.SetChecked(xRpt.PageBrowseStyle() == tavorin::xPageBrowseMouseClickZoom);
        break;
    case Slider:
        Control.SetPos(PageZoomValue(xRpt.Zoom()));
        break;
    case ZoomLabel:
        Control.SetCaption(ZoomCaption(xRpt.Zoom()));
        break;
    default:
        break;
    }
}

void frmReportView::CommandBars_Resize() {
    try {
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        // The rectangle is what remains inside the docked bars. It holds edges, so width and
        // height are the differences.
        CommandBars.GetClientRect(left, top, right, bottom);
        xRpt.Move(left, top, right - left, bottom - top);
    } catch (const std::exception&) {
        // A failed placement leaves the control where it was.
        base::TraceIgnoredFailure();
    }
}

// The label is looked up on each call and may be absent, for instance before the tool bar is
// built; the text is then dropped.
void frmReportView::SetStatusText(std::u16string_view text) {
    if (cmdbars::CommandBarControl* label = CommandBars.FindControl(cmdbars::ControlType::Label, Status))
        label->SetCaption(text);
    CommandBars.RecalcLayout();
}

// ------------------------------------------------------------------------ printing

void frmReportView::PrintProc() {
    const auto notice = [&](std::u16string_view text) {
        messages_.ShowMessage(text, IconStyle::Information, ButtonStyle::Ok, u"提示消息");
    };
    // If listing the printers fails, the list stays empty and the user gets the same notice as
    // when none is installed.
    std::vector<std::u16string> names;
    try {
        names = printer_->Names();
    } catch (const std::exception&) {
        base::TraceIgnoredFailure();
    }
    if (names.empty()) {
        notice(u"未发现已安装的打印机，不能打印！");
        return;
    }
    tavorin::RPTPages& doc = xRpt.Pages();
    if (doc.PagesCount() <= 0) {
        notice(u"未发现可打印的内容！");
        return;
    }
    container::Screen.SetMousePointer(container::vbHourglass);
    bool ok = false;
    int32_t copies = 1;
    std::u16string wanted;
    {
        // The answers are copied out before the dialog is unloaded, and the block releases the
        // dialog before printing begins.
        auto dialog = std::make_shared<frmPrint>(messages_, *printer_);
        dialog->PagesCount = doc.PagesCount();
        dialog->CurrentPageIndexBase0 = currentPage_;
        dialog->Show(container::vbModal, this);
        ok = dialog->bOk;
        copies = dialog->Copies;
        wanted = dialog->WantedPageIndexesBase0;
        if (dialog->Loaded())
            dialog->Unload();
    }
    if (!ok) {
        container::Screen.SetMousePointer(container::vbDefault);
        return;
    }
    container::Screen.SetMousePointer(container::vbHourglass);
    // Every setup step is tried even when an earlier one failed, and a later failure replaces the
    // stored one. So `opening` holds the last error, unlike `failed` below, which keeps the first.
    std::optional<base::ErrorInfo> opening;
    const auto attempt = [&](auto&& statement) {
        try {
            statement();
        } catch (const std::exception& e) {
            opening = AsErrorInfo(e, u"Printer");
        }
    };
    attempt([&] { printer_->SetPaperSize(print::PaperA4); });
    attempt([&] {
        printer_->SetOrientation(doc.Orientation() == tavorin::xRPTPortait ? print::OrientationPortrait
                                                                          : print::OrientationLandscape);
    });
    // The job is the document of the reports shown, named after them.
    attempt([&] {
        // Joins the names with "、" between them and none in front: reports A and B give "A、B".
        std::u16string name;
        for (const auto& r : *reports_)
            name += (name.empty() ? u"" : u"、") + r->ReportName;
        printer_->SetJobName(name);
    });
    attempt([&] { printer_->Print(u""); });
    if (opening) {
        container::Screen.SetMousePointer(container::vbDefault);
        // An error numbered PrinterError ends the job without this notice. Exceptions that are not
        // ErrorInfo were given InvalidProcedureCall by AsErrorInfo, so they do show it.
        if (opening->Number() != base::Err::PrinterError)
            notice(u"未发现打印机或打印机错误！");
        return;
    }
    SetStatusText(u"正在发送打印数据...");
    // Lets the status text be painted before the page loop occupies the thread.
    container::DoEvents();
    std::optional<base::ErrorInfo> failed = PrintPageList(*printer_, wanted, copies, [&](HDC dc, int32_t page) {
        xRpt.PrintReport(dc, page, 1.0f);
    });
    // The document is ended even when a page failed, so the job is not left open. An error from
    // ending it is reported only if no page error came before.
    try {
        printer_->EndDoc();
    } catch (const std::exception& e) {
        if (!failed)
            failed = AsErrorInfo(e, u"Printer");
    }
    SetStatusText(u"");
    container::Screen.SetMousePointer(container::vbDefault);
    // The printout is incomplete: the user learns of the first failure.
    if (failed)
        messages_.ShowError(*failed, u"PrintProc");
}

// ------------------------------------------------------------------------- export

void frmReportView::Export2ExcelProc() {
    const auto notice = [&](std::u16string_view text) {
        messages_.ShowMessage(text, IconStyle::Information, ButtonStyle::Ok, u"提示消息");
    };
    tavorin::RPTPages& doc = xRpt.Pages();
    if (doc.PagesCount() <= 0) {
        notice(u"未发现可导出的内容！");
        return;
    }
    container::Screen.SetMousePointer(container::vbHourglass);
    bool ok = false;
    std::u16string wanted;
    {
        auto dialog = std::make_shared<frmExcel>(messages_);
        dialog->PagesCount = doc.PagesCount();
        dialog->CurrentPageIndexBase0 = currentPage_;
        dialog->Show(container::vbModal, this);
        ok = dialog->bOk;
        wanted = dialog->WantedPageIndexesBase0;
        if (dialog->Loaded())
            dialog->Unload();
    }
    if (!ok) {
        container::Screen.SetMousePointer(container::vbDefault);
        return;
    }
    container::Screen.SetMousePointer(container::vbHourglass);
    SetStatusText(u"正在启动Microsoft Excel ...");
    std::unique_ptr<sheet::Application> app;
    try {
        // The factory can be replaced by an empty one, and calling an empty std::function throws.
        // An empty factory, a null result and an exception all lead to the same notice below.
        if (spreadsheet_)
            app = spreadsheet_();
    } catch (const std::exception&) {
        app.reset();
    }
    if (!app) {
        notice(u"调用Micrsoft Excel失败！\r\n\r\n请选择安装完整版的Office版本！");
        SetStatusText(u"");
        container::Screen.SetMousePointer(container::vbDefault);
        return;
    }
    // Counts the failed steps instead of stopping at the first. One failed setting here and 2
    // failures returned by ExportPagesToWorkbook make 3 in the closing notice.
    int32_t failures = 0;
    const auto pass = [&](auto&& statement) {
        try {
            statement();
        } catch (const std::exception&) {
            ++failures;
        }
    };
    pass([&] { app->SetVisible(false); });
    pass([&] { app->SetDisplayAlerts(false); });
    pass([&] { app->SetScreenUpdating(false); });
    SetStatusText(u"正在导出到Excel, 并进行详细设置和排版, 请耐心等候...");
    ExportProgress progress;
    // The page export calls Start with the number of steps, which becomes the bar's maximum, and
    // Step with the position reached. The layout is recalculated because the bar appears only now.
    progress.Start = [&](int32_t count, int32_t) {
        if (!progress_)
            return;
        progress_->SetPos(0);
        progress_->SetMax(count);
        progress_->SetVisible(true);
        CommandBars.RecalcLayout();
    };
    progress.Step = [&](int32_t position) {
        if (progress_)
            progress_->SetPos(position);
        // Keeps the window repainting during a long export; commands stay blocked because
        // CommandBars_Execute has disabled the window.
        container::DoEvents();
    };
    failures += ExportPagesToWorkbook(*app, doc, wanted, progress);
    // These steps share one try: the first failure skips the rest and shows the error box, and it
    // is not added to `failures`.
    try {
        if (progress_)
            progress_->SetVisible(false);
        app->SetDisplayAlerts(true);
        app->SetScreenUpdating(true);
        app->SetVisible(true);
        app->ActiveWindow().SetVisible(true);
    } catch (const std::exception& e) {
        messages_.ShowError(AsErrorInfo(e, u"frmReportView"), u"Export2ExcelProc");
    }
    // The window now owns the application and keeps it alive until the next export or its own end.
    // A pointer obtained earlier from LastSpreadsheet() is invalid after this line.
    lastSpreadsheet_ = std::move(app);
    if (progress_)
        progress_->SetVisible(false);
    SetStatusText(u"");
    container::Screen.SetMousePointer(container::vbDefault);
    if (failures > 0)
        notice(u"部分内容未能导出到Excel，导出的结果不完整！（" + base::CStr(int64_t{failures}) + u" 处失败）");
}

// ----------------------------------------------------------------------- opening

void ShowReportView(db::Connection model, db::Connection DataConn, std::u16string_view CCKey,
                    MessageService& messages) {
    // The connection and the unit key must be set before Load, since BuildReports reads both. The
    // shared pointer keeps the window alive until the modal Show returns.
    container::Screen.SetMousePointer(container::vbHourglass);
    auto window = std::make_shared<frmReportView>(std::move(model), messages);
    window->DataConn = std::move(DataConn);
    window->CCKey = CCKey;
    window->Load();
    // The error box has already been shown during loading, so the window is just unloaded without
    // ever being displayed.
    if (window->BuildFailed()) {
        window->Unload();
        container::Screen.SetMousePointer(container::vbDefault);
        return;
    }
    window->Show(container::vbModal);
}

} // namespace ferlan
