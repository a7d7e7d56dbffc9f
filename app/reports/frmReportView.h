// The report preview window ("报表预览及打印"): the finished reports of one
// project as pages of a report page control under a tool bar of the
// command-bar frame, from which they are printed and exported to a workbook.
//
// The opener sets DataConn and CCKey (empty: every report for every unit; a
// unit key: the unit reports of that unit) and shows it modally, best through
// ShowReportView. On load the window builds the report list and the pages; a
// report that cannot be assembled shows the error box and the window closes
// without showing.
//
// Tool bar: 1001 print, 1002 export, 1010..1013 first, previous, next and
// last page, 1004 and 1005 hand-move and click-zoom browsing, 1006 fit width,
// 1007 fit height, 1008 100%, 1009 the zoom slider (25 .. 400), 1015 the
// zoom label, 1016 the status text, 1014 the export's progress bar.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/reports/cReports.h"
#include "platform/cmdbars/CommandBars.h"
#include "platform/container/Form.h"
#include "platform/db/Connection.h"

namespace sheet {
class Application;
}
namespace tavorin {
class UltoReport;
}

namespace ferlan {

class MessageService;
class ReportPrinter;

// The tool bar's command identifiers.
namespace ReportViewCommand {
inline constexpr int32_t Print = 1001, Export = 1002, HandMove = 1004, ClickZoom = 1005, FitWidth = 1006,
                         FitHeight = 1007, Zoom100 = 1008, Slider = 1009, FirstPage = 1010, PreviousPage = 1011,
                         NextPage = 1012, LastPage = 1013, Progress = 1014, ZoomLabel = 1015, Status = 1016;
}

// The spreadsheet application of an export; null when it cannot be started.
using SpreadsheetFactory = std::function<std::unique_ptr<sheet::Application>()>;

class frmReportView : public container::Form {
public:
    // `model` holds the report list; `messages` shows the window's notices and
    // error boxes; `printer` is where the pages print (the platform's printers
    // when null).
    frmReportView(db::Connection model, MessageService& messages, std::shared_ptr<ReportPrinter> printer = {});
    ~frmReportView() override;
    std::u16string TypeName() const override { return u"frmReportView"; }

    db::Connection DataConn;
    std::u16string CCKey;

    tavorin::UltoReport& xRpt;
    cmdbars::CommandBars CommandBars;

    // The spreadsheet the export starts (the .xlsx workbook model unless set).
    void SetSpreadsheetFactory(SpreadsheetFactory factory) { spreadsheet_ = std::move(factory); }
    // The application of the last export, left open for the user.
    sheet::Application* LastSpreadsheet() const { return lastSpreadsheet_.get(); }

    const cReports& Reports() const { return *reports_; }
    int32_t CurrentPageIndex() const { return currentPage_; }
    // True when the reports could not be built (the window then closes).
    bool BuildFailed() const { return buildFailed_; }
    cmdbars::CommandBarControl* ZoomSlider() const { return slider_; }
    cmdbars::CommandBarControl* ProgressBar() const { return progress_; }
    cmdbars::CommandBar& ToolBar() const { return *bar_; }

    // The frame's events.
    void CommandBars_Execute(cmdbars::CommandBarControl& Control);
    void CommandBars_Update(cmdbars::CommandBarControl& Control);
    void CommandBars_Resize();
    // Label 1016 shows the text; the bars are laid out again.
    void SetStatusText(std::u16string_view text);

    // Commands 1001 and 1002.
    void PrintProc();
    void Export2ExcelProc();

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    void BuildToolBar();
    void BuildReports();
    void StoreZoom();

    db::Connection model_;
    MessageService& messages_;
    std::shared_ptr<ReportPrinter> printer_;
    SpreadsheetFactory spreadsheet_;
    std::unique_ptr<sheet::Application> lastSpreadsheet_;
    std::unique_ptr<cReports> reports_;
    int32_t currentPage_ = 0;
    bool buildFailed_ = false;
    bool placed_ = false;
    cmdbars::CommandBar* bar_ = nullptr;
    cmdbars::CommandBarControl* slider_ = nullptr;
    cmdbars::CommandBarControl* progress_ = nullptr;
    std::vector<container::Connection> relays_;
};

// Opens the preview modally over the project's working connection: the
// hourglass, the window, its reports; a window whose reports failed closes
// at once (its error box shown).
void ShowReportView(db::Connection model, db::Connection DataConn, std::u16string_view CCKey,
                    MessageService& messages);

// Zoom as the label shows it: the zoom times 100 to the nearest whole number
// (halves to even), at least two digits, and "%".
std::u16string ZoomCaption(float zoom);
// The zoom as PageZoom stores it and the slider shows it: times 100, to the
// nearest whole number, halves to even.
int32_t PageZoomValue(float zoom);

} // namespace ferlan
