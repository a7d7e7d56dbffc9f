// What the report benchmarks share: the model database built in memory from
// the shipped script, a message service that answers every box at once, the
// sample project of many units and price rows, and its three reports
// assembled through the report module.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/core/MessageService.h"
#include "app/core/ProjectStore.h"
#include "app/core/tests/SqlScripts.h"
#include "app/reports/ReportTemplates.h"
#include "app/reports/mdlReport.h"
#include "gridlib/report/RPTPages.h"
#include "platform/base/Files.h"
#include "platform/base/Text.h"
#include "platform/db/Connection.h"

namespace benchsupport {

inline db::Connection Model() { return ferlan::test::DatabaseFromSql("model.sql"); }

// Every box answered with `answer`; no pointer, status or menus.
class QuietMessages : public ferlan::MessageService {
public:
    explicit QuietMessages(int16_t answer) : answer_(answer) {}
    int16_t ShowMessage(std::u16string_view, ferlan::IconStyle, ferlan::ButtonStyle, std::u16string_view) override {
        return answer_;
    }
    bool AskNumber(std::u16string_view, double, double&) override { return false; }
    void SetMousePointer(ferlan::MousePointer) override {}
    void status(std::u16string_view) override {}
    void ShowStatusValues(const ferlan::StatusValues&) override {}
    void ShowContextMenu(ferlan::ContextMenu) override {}

private:
    int16_t answer_;
};

// A project of `units` units with `rowsPerUnit` price rows each, in a folder
// of its own under the temporary folder (`name` and the process id) that
// holds the report templates, over the model in memory; the folder goes with
// it. Every unit has its totals and taxes of both periods, and its rows are
// the same steel with every amount the reports show, alternately bought by
// the contractor and supplied by the owner.
struct SampleProject {
    std::filesystem::path folder;
    db::Connection model;
    std::unique_ptr<ferlan::ProjectStore> store;

    SampleProject(const std::string& name, int units, int rowsPerUnit) {
        folder = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "app");
        base::SetAppPath(folder / "app");
        ferlan::mdlReport::WriteReportTemplates(folder / "app" / "ccdata" / "Report");
        model = Model();
        store = std::make_unique<ferlan::ProjectStore>(model, u"");
        store->CreateNew();
        db::Connection& data = store->DataConn();
        data.Execute(u"DELETE FROM CCMain");
        data.Execute(u"UPDATE CCInfos SET ProjectName = '京沪线改造工程', SegmentName = '第三标段'");
        data.BeginTrans();
        db::PreparedStatement unit =
            data.PrepareStatement(u"INSERT INTO CCMain (CCKey, CCName, SortedNo, CalcTotal0, BillTotal0, "
                                  u"CCTax0, CalcTotal1, BillTotal1, "
                                  u"CCTax1) VALUES (?, ?, ?, 1, 2, 0.18, 3, 4, 0.36)");
        db::PreparedStatement price =
            data.PrepareStatement(u"INSERT INTO CCPrices (CCKey, RecordKey, SortedNo, DH, Title, Unit, "
                                  u"ProvideMethod, AllQuantities, "
                                  u"Quantities, BudgetPrice, CurrentInfoPrice, CurrentPrice, Percent, "
                                  u"CalcDelta, CtrlDelta, BillDelta) "
                                  u"VALUES (?, ?, ?, ?, '螺纹钢 HRB400', 't', ?, 12.5, 12.5, 3500, 3800, "
                                  u"3800, 8.571429, 3750, 1250, "
                                  u"1250)");
        for (int u = 0; u < units; ++u) {
            const std::u16string key = u"U" + base::U16(std::to_string(u));
            unit.Execute({key, u"单元" + base::U16(std::to_string(u)), u + 1});
            for (int r = 0; r < rowsPerUnit; ++r)
                price.Execute({key, key + u"-" + base::U16(std::to_string(r)), r + 1, 1000 + r,
                               r % 2 ? u"甲供" : u"自购"});
        }
        data.CommitTrans();
    }
    ~SampleProject() {
        store.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    SampleProject(const SampleProject&) = delete;
    SampleProject& operator=(const SampleProject&) = delete;
};

// The summary and both unit reports of `pr` assembled into `doc` through the
// report module, as the preview takes them.
inline void AssembleReports(SampleProject& pr, tavorin::RPTPages& doc) {
    namespace mr = ferlan::mdlReport;
    std::vector<mr::cReport> list = mr::ReadReportList(pr.model);
    for (mr::cReport& r : list) {
        r.RPTStyle = mr::GetReportStyle(pr.store->DataConn(), r.ReportID, nullptr);
        if (r.ReportID == mr::SummaryReportID)
            mr::FillSummaryReport(doc, pr.model, pr.store->DataConn(), r, nullptr);
        else
            mr::FillUnitReport(doc, pr.model, pr.store->DataConn(), r,
                               r.ReportID == mr::SelfBoughtReportID ? u"自购" : u"甲供", nullptr);
    }
}

} // namespace benchsupport
