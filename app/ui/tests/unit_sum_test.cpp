// The unit summary, headless: the unit's stored totals split into the rows
// "自购" and "甲供" with their five columns, the blank zero, the totals row,
// the export written as a workbook (read back from the file), the layout rule, and
// the main window's "Value" button opening it over the current unit.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/core/mdlFunction.h"
#include "app/ui/MainWindowDialogs.h"
#include "app/ui/WindowMessages.h"
#include "app/ui/frmSum.h"
#include "app/ui/tests/MainWindowFixture.h"
#include "flatctls/drawing/FlatButton.h"
#include "gridlib/nodes/SuperNodes.h"
#include "platform/container/Screen.h"
#include "platform/db/Factory.h"
#include "testing/ScopedEnv.h"
#include "testing/ZipMember.h"

namespace ferlan::test {
namespace {

namespace fs = std::filesystem;
using Row = std::vector<std::u16string>;
using testsupport::ScopedEnv;

// The tree text and the five cells of row n.
Row RowOf(tavorin::SuperNodes& nodes, int32_t n) {
    // Slot 0 holds the tree text and slot c the cell of column c, so a full row has six entries
    // and `shown[3]` in the last test is column 3.
    Row row{nodes.Node_Text(n)};
    for (int32_t c = 1; c <= 5; ++c)
        row.push_back(nodes.SubItem_Text(n, c));
    return row;
}

// Each test gets a fresh in-memory database holding just the one table the summary is tested
// against. A test inserts its unit first and then calls `Open`, because the form is already filled
// when `Open` returns.
class UnitSumTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        conn = db::Factory().NewConnection();
        conn.CreateDatabase(u":memory:", u"");
        // The tests insert by position, so the column order matters: after key and name come the
        // four totals ending in 0, shown in the row "自购", then the four ending in 1, shown in
        // "甲供".
        conn.Execute(u"CREATE TABLE CCMain (CCKey text, CCName text, CalcTotal0 real, LumpTotal0 real, "
                     u"BillTotal0 real, CCTax0 real, CalcTotal1 real, LumpTotal1 real, BillTotal1 real, "
                     u"CCTax1 real)");
    }
    std::shared_ptr<frmSum> Open(std::u16string_view key) {
        auto f = std::make_shared<frmSum>();
        // Connection and key are set before `Show`, so the form has both by the time it is
        // displayed and pumped.
        f->DataConn = conn;
        f->CCKey = key;
        f->Show();
        headless->Pump();
        return f;
    }
    db::Connection conn;
};

TEST_F(UnitSumTest, SplitsTheUnitsTotalsBySupplyMethodInFiveColumns) {
    conn.Execute(u"INSERT INTO CCMain VALUES ('K1', '一', 1500.25, 500.25, 1000, 90, 0, 0, 0, 0)");
    // A second unit with sevens everywhere: if the key were ignored, its values would show up in
    // the rows checked below.
    conn.Execute(u"INSERT INTO CCMain VALUES ('K2', '二', 7, 7, 7, 7, 7, 7, 7, 7)");
    auto f = Open(u"K1");
    EXPECT_EQ(f->Caption(), u"调差汇总");
    tavorin::SuperNodes& nodes = *f->xSg.MainNodes();
    ASSERT_EQ(nodes.Count(), 3) << "both rows and the totals row";
    // The fifth column is derived, not stored: 1000 + 90 = 1090. The first two amounts do not
    // enter it.
    EXPECT_EQ(RowOf(nodes, 1), (Row{u"自购", u"1500.25", u"500.25", u"1000", u"90", u"1090"}));
    EXPECT_EQ(RowOf(nodes, 2), (Row{u"甲供", u"", u"", u"", u"", u""})) << "a unit without owner-supplied rows";
    EXPECT_EQ(nodes.Node_Key(1), u"自购");
    EXPECT_EQ(nodes.Node_Key(2), u"甲供");
    EXPECT_EQ(nodes.TreeTitle(), u"类别");
    EXPECT_EQ(nodes.FixedColTitle(), u"序号");
    const Row headers{u"计算价差(元)", u"不计价价差(元)", u"应计价价差(元)", u"应计税金(元)", u"应计小计(元)"};
    // The last three columns share one key, so a lookup by key cannot tell them apart; cells are
    // addressed by column number here.
    const Row keys{u"CalcDelta", u"CtrlDelta", u"BillDelta", u"BillDelta", u"BillDelta"};
    for (int32_t c = 1; c <= 5; ++c) {
        // Grid columns count from 1 and the expected lists from 0, hence c - 1.
        EXPECT_EQ(nodes.HeaderCell_Text(1, c), headers[static_cast<std::size_t>(c - 1)]);
        EXPECT_EQ(nodes.GetColKey(c), keys[static_cast<std::size_t>(c - 1)]);
    }
    EXPECT_FALSE(f->xSg.DrawBorder());
    EXPECT_TRUE(f->xSg.FlatMode());
    EXPECT_EQ(container::Screen.MousePointer(), container::vbDefault);
    // The layout rule: the grid down to 900 twips above the bottom, "关闭"
    // 240 from the right and "导出到Excel" left of it.
    EXPECT_NEAR(f->xSg.Height(), f->ScaleHeight() - 900, 15);
    EXPECT_NEAR(f->cmdCancel.Left() + f->cmdCancel.Width(), f->ScaleWidth() - 240, 15);
    EXPECT_NEAR(f->cmdExcel.Left() + f->cmdExcel.Width(), f->cmdCancel.Left() - 60, 15);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(UnitSumTest, TinyTotalsShowBlankAndAnUnknownUnitShowsBothRowsBlank) {
    // The first amount is too small to show and the second is NULL; both must come out blank, as a
    // plain 0 does. -12.3456789 is rounded to six decimals, and with a tax of 0 the subtotal
    // repeats it. The second group gives 3 + 0.25 = 3.25.
    conn.Execute(u"INSERT INTO CCMain VALUES ('K1', '一', 0.0000000001, NULL, -12.3456789, 0, 0, 0, 3, 0.25)");
    auto f = Open(u"K1");
    tavorin::SuperNodes& nodes = *f->xSg.MainNodes();
    EXPECT_EQ(RowOf(nodes, 1), (Row{u"自购", u"", u"", u"-12.345679", u"", u"-12.345679"}));
    EXPECT_EQ(RowOf(nodes, 2), (Row{u"甲供", u"", u"", u"3", u"0.25", u"3.25"}));
    f->Unload();
    // No record matches this key, yet both rows must still be there with their titles, and no
    // message box may appear.
    auto unknown = Open(u"NoSuchUnit");
    EXPECT_EQ(RowOf(*unknown->xSg.MainNodes(), 1), (Row{u"自购", u"", u"", u"", u"", u""}));
    EXPECT_EQ(RowOf(*unknown->xSg.MainNodes(), 2), (Row{u"甲供", u"", u"", u"", u"", u""}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(UnitSumTest, TotalsRowSumsBothRowsAndTheExportWritesTheTableUnderItsSheetName) {
    // The workbook goes into this test's folder, and no desktop opens it.
    ScopedEnv tmp("TMPDIR", root_.c_str());
    ScopedEnv display("DISPLAY", nullptr);
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    conn.Execute(u"INSERT INTO CCMain VALUES ('K1', '一', 1, 2, 1000, 90, 5, 6, 7, 8)");
    auto f = Open(u"K1");
    tavorin::SuperNodes& nodes = *f->xSg.MainNodes();
    ASSERT_EQ(nodes.Count(), 3);
    EXPECT_EQ(RowOf(nodes, 1), (Row{u"自购", u"1", u"2", u"1000", u"90", u"1090"}));
    // Each cell is the sum of the two rows above: 1 + 5, 2 + 6, 1000 + 7, 90 + 8, and for the
    // subtotal 1090 + 15 = 1105, which also equals 1007 + 98.
    EXPECT_EQ(RowOf(nodes, 3), (Row{u"以上合计", u"6", u"8", u"1007", u"98", u"1105"}));
    f->cmdExcel.Click();
    headless->Pump();
    fs::path book;
    // The test does not rely on the workbook's file name; it searches the folder and its
    // subfolders by extension.
    for (const auto& entry : fs::recursive_directory_iterator(root_))
        if (entry.path().extension() == ".xlsx")
            book = entry.path();
    ASSERT_FALSE(book.empty()) << "a workbook was written";
    // In an xlsx package the sheet names stand in the workbook part and shared cell texts in a
    // part of their own, so two members are read.
    EXPECT_THAT(testsupport::ZipMember(book, "xl/workbook.xml"), testing::HasSubstr("name=\"调差汇总\""));
    const std::string strings = testsupport::ZipMember(book, "xl/sharedStrings.xml");
    EXPECT_THAT(strings, testing::HasSubstr("以上合计"));
    EXPECT_THAT(strings, testing::HasSubstr("应计小计(元)"));
    EXPECT_TRUE(boxes.empty());
    f->cmdCancel.Click();
    headless->Pump();
    // The shared pointer keeps the form object alive after it closes, so its state can still be
    // asked.
    EXPECT_FALSE(f->Loaded());
}

// The main window's "Value" button reaches the summary through the window's
// unit dialogs; here they open the real dialog over the current unit.
class SumDialogs : public RecordingDialogs {
public:
    // Takes the pointer by reference because the dialogs are installed before the main window
    // exists; the test fills in the pointer later, and `ShowSum` reads the value current at the
    // call.
    explicit SumDialogs(frmMain*& owner) : owner_(owner) {}
    void ShowSum(db::Connection& DataConn, std::u16string_view CCKey) override {
        // The qualification is needed: unqualified, the name would find this two-parameter member
        // instead of the free function.
        ferlan::ShowSum(owner_, DataConn, CCKey);
    }

private:
    // Refers to the caller's variable, which must outlive this object.
    frmMain*& owner_;
};

TEST_F(UnitSumTest, TheValueButtonShowsTheCurrentUnitsSummaryModally) {
    frmMain* owner = nullptr;
    SumDialogs sum(owner);
    AppDialogs().UnitDialogs = &sum;
    auto w = OpenWindow(SampleFile());
    owner = w.get();
    w->RefreshCommand(); // the unit's totals, as the sample's rows give them
    const std::u16string unit = w->Session().GetCurrentCCKey();
    // This is the window's own connection to the opened sample, not the fixture's `conn`, which
    // this test leaves empty.
    db::Connection& c = w->DataConn();
    const double bill0 = c.ExecuteScalar(u"SELECT BillTotal0 FROM CCMain WHERE CCKey=?", {unit}).AsDouble();
    const double tax0 = c.ExecuteScalar(u"SELECT CCTax0 FROM CCMain WHERE CCKey=?", {unit}).AsDouble();
    // With a zero total the expected text would be blank, and a summary that failed to load could
    // pass.
    ASSERT_NE(bill0, 0);
    Row shown;
    std::u16string key;
    bool modal = false;
    // The answer is registered before the button is pressed, since a modal form holds up the call
    // that shows it. The handler copies out what the checks need while the form is still open.
    forms->Answer<frmSum>([&](frmSum& f) {
        key = f.CCKey;
        shown = RowOf(*f.xSg.MainNodes(), 1);
        // A modal form disables its owner window, so a disabled main window at this moment shows
        // that the summary is modal.
        modal = !IsWindowEnabled(w->hWnd());
    });
    EXPECT_TRUE(w->RunButtonKey(u"Value"));
    headless->Pump();
    EXPECT_EQ(key, unit);
    // If the handler never ran, `shown` is empty; stopping here keeps the indexing below within
    // range.
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_EQ(shown[3], mdlFunction::FormatFixedOrEmpty(bill0, -1));
    EXPECT_EQ(shown[5], mdlFunction::FormatFixedOrEmpty(bill0 + tax0, -1));
    EXPECT_TRUE(modal) << "the main window waits for the summary";
    // Once the summary has closed, the main window must accept input again.
    EXPECT_TRUE(IsWindowEnabled(w->hWnd()));
    EXPECT_TRUE(BoxTitles().empty());
}

} // namespace
} // namespace ferlan::test
