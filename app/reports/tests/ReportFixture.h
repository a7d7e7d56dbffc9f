// Test support: a private program folder with the shipped report templates,
// the model database from its SQL, a new project, and a message service that
// records what it shows.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/core/MessageService.h"
#include "app/core/ProjectStore.h"
#include "app/core/mdlFile.h"
#include "app/core/tests/CoreFixture.h"
#include "app/reports/ReportTemplates.h"
#include "app/reports/mdlReport.h"
#include "platform/base/ErrorInfo.h"
#include "platform/base/Text.h"
#include "platform/db/tests/TempFolder.h"

namespace ferlan::test {

// Gives report tests a project database to fill and a message service that records instead of
// asking. ReportTest::SetUp builds in order: an emptied work folder, the model database, the
// report templates, then the project store on top of the model. Tests add units and price rows
// through Data(), take a report entry from the model with Entry, and look in messages_.shown for
// what the user would have seen. Message boxes return the first answer at once, so the tested code
// runs on.
class RecordingMessages : public MessageService {
public:
    struct Shown {
        std::u16string prompt, title;
        IconStyle icon;
    };
    int16_t ShowMessage(std::u16string_view prompt, IconStyle icon, ButtonStyle,
                        std::u16string_view title) override {
        shown.push_back({std::u16string(prompt), std::u16string(title), icon});
        return MessageResult::First;
    }
    // Returning false leaves the output number as the caller set it.
    bool AskNumber(std::u16string_view, double, double&) override { return false; }
    void SetMousePointer(MousePointer) override {}
    void status(std::u16string_view) override {}
    void ShowStatusValues(const StatusValues&) override {}
    void ShowContextMenu(ContextMenu) override {}
    std::vector<Shown> shown;
};

using dbtest::ErrorNumberOf;

class ReportTest : public FolderTest {
protected:
    void SetUp() override {
        FolderTest::SetUp();
        // The work folder is made once per process, under the first test's folder.
        std::filesystem::create_directories(mdlFile::WorkFolder());
        // The folder is shared by the tests of one process, so files left by an earlier test would
        // otherwise reach the next.
        for (const auto& e : std::filesystem::directory_iterator(mdlFile::WorkFolder()))
            std::filesystem::remove_all(e.path());
        model_ = DatabaseFromSql("model.sql");
        // A failed assertion leaves SetUp here with store_ still null; GoogleTest then skips the
        // test body, which would use Data().
        ASSERT_TRUE(mdlReport::WriteReportTemplates(root_ / "app" / "ccdata" / "Report"));
        store_ = std::make_unique<ProjectStore>(model_, u"");
        store_->CreateNew();
        // The new project's one unit goes; tests add their own.
        Data().Execute(u"DELETE FROM CCMain");
        Data().Execute(u"UPDATE CCInfos SET ProjectName = ?, SegmentName = ?, BZR = ?",
                       {u"京沪线改造工程", u"第三标段", u"张工"});
    }
    db::Connection& Data() { return store_->DataConn(); }

    // A unit with its totals (self-bought 0, owner-supplied 1).
    void AddUnit(const std::u16string& key, const std::u16string& name, int sortedNo, double calc0 = 0,
                 double bill0 = 0, double tax0 = 0, double calc1 = 0, double bill1 = 0, double tax1 = 0) {
        // The lump totals are not parameters but half the calculated ones: calc0 = 12 stores
        // LumpTotal0 = 6. A test needing another value updates the row afterwards.
        Data().Execute(
            u"INSERT INTO CCMain (CCKey, CCName, SortedNo, CalcTotal0, BillTotal0, CCTax0, CalcTotal1, "
            u"BillTotal1, CCTax1, LumpTotal0, LumpTotal1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {key, name, sortedNo, calc0, bill0, tax0, calc1, bill1, tax1, calc0 / 2, calc1 / 2});
    }
    void AddPrice(const std::u16string& unit, int sortedNo, const std::u16string& method, double dh = 1001,
                  double percent = 5, double bill = 10) {
        // RecordKey joins unit and number, so A with 11 and A1 with 1 would both give A11. The
        // defaults agree with the fixed prices: 100 to 105 is 5 percent, and 2.0 times 5 is 10.
        // Other arguments are stored as given, not recalculated.
        Data().Execute(u"INSERT INTO CCPrices (CCKey, RecordKey, SortedNo, DH, Title, Unit, ProvideMethod, "
                       u"Quantities, BudgetPrice, CurrentPrice, Percent, BillDelta) "
                       u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       {unit, unit + base::U16(std::to_string(sortedNo)), sortedNo, dh,
                        u"材料" + base::U16(std::to_string(sortedNo)), u"t", method, 2.0, 100.0, 105.0,
                        percent, bill});
    }
    // Returns a copy, which the test may change freely. An unknown id records a failure but does
    // not stop the test, which goes on with an empty entry.
    mdlReport::cReport Entry(int32_t id) {
        for (mdlReport::cReport& r : mdlReport::ReadReportList(model_))
            if (r.ReportID == id)
                return r;
        ADD_FAILURE() << "no report " << id;
        return {};
    }

    // Declared before store_, so it is destroyed after the store that was built from it.
    db::Connection model_;
    std::unique_ptr<ProjectStore> store_;
    RecordingMessages messages_;
};

} // namespace ferlan::test
