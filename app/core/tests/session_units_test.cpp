// The unit commands, the per-unit layouts and the unit settings commands of
// a project session.
#include <gmock/gmock.h>

#include <functional>

#include "app/core/tests/SessionFixture.h"

namespace ferlan {
namespace {

using test::PriceRow;
using ::testing::ElementsAre;

// A key and a name that would change a statement built as text.
const std::u16string Awkward = u"U'2\"%;";

// Fixture for the unit commands. ThreeUnits writes its data straight into the project's database,
// and the closing Show brings the session, tabs and grid in line with it, so a test that changes
// rows by SQL afterwards has to call Show again if it needs them on screen. StoredCurrent, Count
// and RowsOf read the database rather than the session, which lets a test compare what was stored
// with what is displayed.
class SessionUnitsTest : public test::SessionTest {
protected:
    // Three visible units: the new project's one, Awkward with two rows and
    // totals, and U3; the second one selected.
    void ThreeUnits() {
        Conn().Execute(u"INSERT INTO CCMain (CCKey, CCName, SortedNo, BillTotal0, CCTax0, CCPercent) "
                       u"VALUES (?, ?, 2, 70, 6.3, 5)",
                       {Awkward, u"二标'%;"});
        Conn().Execute(u"INSERT INTO CCMain (CCKey, CCName, SortedNo) VALUES ('U3', '三标', 3)");
        // With a band of 5 the two rows fall on either side of it: R1 rises from 100 to 112, which
        // is 12%, and R2 from 50 to 52, which is 4%. The title 'second' is also what the trigger
        // in the failed copy test looks for.
        AddRows(
            {{u"R1", 10, 100, 112, u"", db::Value(), u"first"}, {u"R2", 1, 50, 52, u"甲供", 7, u"second"}},
            Awkward);
        // A width unlike the default 1000 of this column, so that a test can tell the unit's own
        // layout from the layout list.
        Conn().Execute(u"INSERT INTO CCLayouts (CCKey, ColKey, Width) VALUES (?, 'DH', 3000)", {Awkward});
        // Has to come before Show, which selects the unit stored here.
        Conn().Execute(u"UPDATE CCInfos SET CurrentCCKey=?", {Awkward});
        Show();
    }
    std::u16string StoredCurrent() {
        return Conn().ExecuteScalar(u"SELECT CurrentCCKey FROM CCInfos").AsText();
    }
    // Returns the first value of the query as an integer, so it also serves to read a single
    // column such as SortedNo or AllTabsLength.
    int64_t Count(const std::u16string& sql, const db::Params& params = {}) {
        return Conn().ExecuteScalar(sql, params).AsLong();
    }
    // The rows of a unit without their keys, in their order.
    std::vector<std::u16string> RowsOf(const std::u16string& unit) {
        // Each row becomes one text with a bar after every value. RecordKey is left out because a
        // copied row gets a new one, while SortedNo is kept so that a changed row order makes the
        // comparison fail.
        std::vector<std::u16string> out;
        db::Recordset rs = Conn().OpenRecordset(
            u"SELECT Title, DH, ProvideMethod, Quantities, BudgetPrice, CurrentPrice, SortedNo FROM CCPrices "
            u"WHERE CCKey=? ORDER BY SortedNo",
            {unit});
        for (; !rs.Eof(); rs.MoveNext()) {
            std::u16string line;
            // The limit is the number of columns in the SELECT above; change both together.
            for (int i = 0; i < 7; ++i)
                line += rs.Item(i).Value().AsText() + u"|";
            out.push_back(line);
        }
        return out;
    }
    // The tab keys a fresh session shows after the project was saved and reopened.
    std::vector<std::u16string> ReopenedTabs() {
        const std::u16string file = Project(u"units.tc");
        store_->Save(file);
        // A second store and a second session with a window of their own read the saved file, so
        // the tabs returned come from what was written and not from state held by the session
        // under test.
        ProjectStore reopened(model_, u"qaph5827");
        bool upgraded = false;
        reopened.OpenFile(file, upgraded);
        test::FakeWindow other;
        ProjectSession again(reopened, other, other, other);
        again.LoadCCTabs();
        EXPECT_EQ(again.GetCurrentCCKey(), Session().GetCurrentCCKey());
        return other.TabKeys();
    }
};

// One command run on the project of ThreeUnits, with the state expected afterwards. Awkward is the
// current unit when act starts, unless act clicks another tab first.
struct UnitCase {
    const char* name;
    // Answers and names must be queued on the window before the command is called, because the
    // command asks for them while it runs.
    std::function<void(test::FakeWindow&, ProjectSession&)> act;
    // The tabs afterwards; "new" stands for the key of a unit made by the command.
    std::vector<std::u16string> tabs;
    // Counted from 1, as in ClickTab: 2 is the second entry of tabs.
    int32_t selected;
};

class UnitOperationTest : public SessionUnitsTest, public ::testing::WithParamInterface<UnitCase> {};

// The cases fix where the selection goes. An added unit goes to the end and a copy directly behind
// its source, and both become current. After Hide or Delete the tab that moves into the gap is
// selected, so removing tab 2 of 3 leaves 2, now U3. Removing the last tab falls back to the new
// last one, from 3 to 2.
const UnitCase kUnitCases[] = {
    {"Add",
     [](test::FakeWindow& w, ProjectSession& s) {
         w.unitNames.push_back(u"新单元;%");
         s.AddCCProc();
     },
     {u"unit", Awkward, u"U3", u"new"},
     4},
    {"Copy",
     [](test::FakeWindow&, ProjectSession& s) { s.CopyCCProc(); },
     {u"unit", Awkward, u"new", u"U3"},
     3},
    {"CopyOfTheLastTab",
     [](test::FakeWindow& w, ProjectSession& s) {
         // Makes U3 current, so the copy has no tab to its right and must land at the end.
         w.ClickTab(3);
         s.CopyCCProc();
     },
     {u"unit", Awkward, u"U3", u"new"},
     4},
    {"Rename",
     [](test::FakeWindow& w, ProjectSession& s) {
         w.unitNames.push_back(u"改名%;");
         s.RenameCCProc();
     },
     {u"unit", Awkward, u"U3"},
     2},
    {"RenameByDoubleClick",
     [](test::FakeWindow& w, ProjectSession& s) {
         w.unitNames.push_back(u"改名%;");
         s.TabDblClick(1, 2);
     },
     {u"unit", Awkward, u"U3"},
     2},
    {"Hide", [](test::FakeWindow&, ProjectSession& s) { s.HideCCProc(); }, {u"unit", u"U3"}, 2},
    {"Delete",
     [](test::FakeWindow& w, ProjectSession& s) {
         // First is the confirming answer to the delete question; Second refuses it.
         w.answers.push_back(MessageResult::First);
         s.DelCCProc();
     },
     {u"unit", u"U3"},
     2},
    {"DeleteTheLastTab",
     [](test::FakeWindow& w, ProjectSession& s) {
         w.ClickTab(3);
         w.answers.push_back(MessageResult::First);
         s.DelCCProc();
     },
     {u"unit", Awkward},
     2},
};

// Runs one case and compares the window, the session, the database and the reopened file with each
// other, since a command that updates only some of them leaves the project inconsistent.
TEST_P(UnitOperationTest, ChangesUnitsTabsAndTheCurrentUnitTogether) {
    ThreeUnits();
    // Taken before the command runs, because a generated key can only be recognised as the one
    // that was not there earlier.
    const std::vector<std::u16string> before = window_.TabKeys();
    GetParam().act(window_, Session());
    EXPECT_TRUE(window_.ErrorTitles().empty());
    EXPECT_TRUE(Session().IsDirty());

    // Stays empty for the commands that create no unit; their expected tabs do not contain "new".
    std::u16string made;
    for (const std::u16string& key : window_.TabKeys())
        if (std::find(before.begin(), before.end(), key) == before.end())
            made = key;
    std::vector<std::u16string> expected;
    // Replaces the two placeholders by real keys: "unit" by the key of the project's first unit,
    // "new" by the key found above. Other entries are keys already.
    for (const std::u16string& key : GetParam().tabs)
        expected.push_back(key == u"unit" ? unit_ : key == u"new" ? made : key);
    EXPECT_EQ(window_.TabKeys(), expected);
    EXPECT_EQ(window_.selectedTab, GetParam().selected);
    EXPECT_EQ(StoredCurrent(), Session().GetCurrentCCKey());
    // The grid shows the current unit's rows.
    EXPECT_EQ(Nodes().Count(),
              Count(u"SELECT COUNT(*) FROM CCPrices WHERE CCKey=?", {Session().GetCurrentCCKey()}));
    // Positions are distinct and follow the tabs.
    EXPECT_EQ(Count(u"SELECT COUNT(DISTINCT SortedNo) FROM CCMain"), Count(u"SELECT COUNT(*) FROM CCMain"));
    // Also proves that a hidden or deleted unit does not come back as a tab after loading.
    EXPECT_EQ(ReopenedTabs(), expected);
}

// GoogleTest builds the test names from these strings, so each must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Units, UnitOperationTest, ::testing::ValuesIn(kUnitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionUnitsTest, AddedUnitIsEmptyNamedAsAskedAndLast) {
    ThreeUnits();
    // The name is cleaned before it is stored: the outer blanks and both kinds of quotes go, while
    // the semicolon and the percent sign stay.
    window_.unitNames.push_back(u"  新'单\"元;%  ");
    Session().AddCCProc();
    const std::u16string key = Session().GetCurrentCCKey();
    EXPECT_EQ(key.size(), 32u);
    EXPECT_EQ(window_.tabs.back().title, u"新单元;%");
    EXPECT_EQ(Conn().ExecuteScalar(u"SELECT CCName FROM CCMain WHERE CCKey=?", {key}).AsText(), u"新单元;%");
    // The three units hold the positions 1 to 3, so the new one gets 4.
    EXPECT_EQ(Conn().ExecuteScalar(u"SELECT SortedNo FROM CCMain WHERE CCKey=?", {key}).AsLong(), 4);
    EXPECT_EQ(Session().MaxUnitSortedNo(), 4);
    EXPECT_EQ(Nodes().Count(), 0);
    // A new unit is asked for with an empty preset, whereas renaming offers the present name.
    EXPECT_THAT(window_.namePresets, ElementsAre(u""));
}

TEST_F(SessionUnitsTest, CopyHasTheRowsAndTotalsUnderNewKeysAndTheDefaultLayout) {
    ThreeUnits();
    Session().CopyCCProc();
    const std::u16string copy = Session().GetCurrentCCKey();
    ASSERT_NE(copy, Awkward);
    // Index 2 is the third tab, right behind the source. The apostrophe survives here because the
    // copy's title is the source's name plus a suffix, without the cleaning that a typed name
    // gets.
    EXPECT_EQ(window_.tabs[2].title, u"二标'%; 副本");
    EXPECT_EQ(RowsOf(copy), RowsOf(Awkward));
    EXPECT_EQ(RowsOf(copy).size(), 2u);
    // Joins the rows of both units on RecordKey; a single shared key would make the count nonzero.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM CCPrices a JOIN CCPrices b ON a.RecordKey=b.RecordKey "
                    u"WHERE a.CCKey=? AND b.CCKey=?",
                    {copy, Awkward}),
              0);
    // The column name is put into the statement as text because SQL cannot bind an identifier; the
    // unit key is bound. The streamed name tells which column failed.
    for (const char16_t* column : {u"BillTotal0", u"CCTax0", u"CCPercent", u"CCTaxRate"})
        EXPECT_EQ(
            Conn()
                .ExecuteScalar(u"SELECT " + std::u16string(column) + u" FROM CCMain WHERE CCKey=?", {copy})
                .AsDouble(),
            Conn()
                .ExecuteScalar(u"SELECT " + std::u16string(column) + u" FROM CCMain WHERE CCKey=?", {Awkward})
                .AsDouble())
            << base::Utf16ToUtf8(column);
    // The source has 3000 stored for this column. The copy falls back to 1000, so layout rows are
    // not copied along.
    EXPECT_EQ(Session().LayoutWidth(copy, u"DH"), 1000);
    // The grid shows the copy's rows under their keys, with the default layout.
    ASSERT_EQ(Nodes().Count(), 2);
    // Looks each displayed key up in the database. Rows still carrying the source's keys would
    // show the same texts, but edits would then reach the wrong unit.
    for (int32_t n = 1; n <= 2; ++n)
        EXPECT_EQ(Conn()
                      .ExecuteScalar(u"SELECT CCKey FROM CCPrices WHERE RecordKey=?", {Nodes().Node_Key(n)})
                      .AsText(),
                  copy);
    EXPECT_EQ(Nodes().Node_Text(1), u"first");
    EXPECT_EQ(Row(Nodes().Node_Key(2)), 2);
    EXPECT_EQ(Nodes().HeaderCol_Width(Col(u"DH")), 1000);
    EXPECT_EQ(Session().LayoutWidth(Awkward, u"DH"), 3000);
    // The copy takes position 3 and U3 moves from 3 to 4, which leaves neither a gap nor a
    // duplicate.
    EXPECT_THAT(
        Conn()
            .ExecuteScalar(u"SELECT group_concat(SortedNo) FROM (SELECT SortedNo FROM CCMain ORDER BY "
                           u"SortedNo)")
            .AsText(),
        u"1,2,3,4");
}

TEST_F(SessionUnitsTest, AUnitWithoutRowsCopiesAsAnEmptyUnit) {
    ThreeUnits();
    window_.ClickTab(3);
    Session().CopyCCProc();
    EXPECT_EQ(window_.tabs[3].title, u"三标 副本");
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM CCPrices WHERE CCKey=?", {Session().GetCurrentCCKey()}), 0);
    EXPECT_TRUE(window_.ErrorTitles().empty());
}

TEST_F(SessionUnitsTest, AFailureInTheMiddleOfACopyLeavesDatabaseAndTabsAsBefore) {
    ThreeUnits();
    const std::vector<std::u16string> tabs = window_.TabKeys();
    const int64_t units = Count(u"SELECT COUNT(*) FROM CCMain");
    const int64_t rows = Count(u"SELECT COUNT(*) FROM CCPrices");
    // Lets the copy fail when it reaches R2's row. In SQLite, RAISE(ABORT) undoes only the failing
    // statement and keeps the transaction open, so whatever the command wrote before that
    // disappears only if the command itself rolls back.
    Conn().Execute(u"CREATE TEMP TRIGGER fail_second BEFORE INSERT ON CCPrices WHEN NEW.Title='second' "
                   u"BEGIN SELECT RAISE(ABORT, 'disk trouble'); END");
    Session().CopyCCProc();
    EXPECT_THAT(window_.ErrorTitles(), ElementsAre(u"Error[CopyCCProc]"));
    // A transaction left open here would swallow the writes of later commands.
    EXPECT_EQ(Conn().TransactionDepth(), 0);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM CCMain"), units);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM CCPrices"), rows);
    // Making room for the copy would have moved U3 to 4; 3 shows that the shift was undone as
    // well.
    EXPECT_EQ(Count(u"SELECT SortedNo FROM CCMain WHERE CCKey='U3'"), 3);
    EXPECT_EQ(window_.TabKeys(), tabs);
    EXPECT_EQ(Session().GetCurrentCCKey(), Awkward);
    EXPECT_EQ(StoredCurrent(), Awkward);
    EXPECT_EQ(Nodes().Count(), 2);
    EXPECT_FALSE(Session().IsDirty());
}

TEST_F(SessionUnitsTest, TheLastVisibleUnitIsNeitherDeletedNorHidden) {
    // Adds a second unit that is hidden. The table then has two units but only one visible, and
    // the visible ones are what both commands must count.
    Conn().Execute(u"INSERT INTO CCMain (CCKey, CCName, SortedNo, Hidden) VALUES ('H', '隐藏', 2, 1)");
    Show();
    // Would confirm a delete question if one were asked. Exactly two messages below show that the
    // refusal comes first.
    window_.answers.push_back(MessageResult::First);
    Session().DelCCProc();
    Session().HideCCProc();
    ASSERT_EQ(window_.shown.size(), 2u);
    EXPECT_EQ(window_.shown[0].prompt, u"不能继续删除，至少要保留一个单元！");
    EXPECT_EQ(window_.shown[1].prompt, u"至少要保留一个可见单元，不能继续操作！");
    EXPECT_EQ(window_.shown[1].icon, IconStyle::Information);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM CCMain WHERE Hidden=0"), 1);
    EXPECT_EQ(window_.TabKeys(), std::vector<std::u16string>{unit_});
    EXPECT_FALSE(Session().IsDirty());
}

TEST_F(SessionUnitsTest, CancelledOrEmptyNamesAndARefusedDeleteChangeNothing) {
    ThreeUnits();
    // One entry for each of the three commands in order: cancelled, blank, cancelled. The blank
    // one counts as empty once its spaces are trimmed.
    window_.unitNames = {std::nullopt, u"  ", std::nullopt};
    Session().AddCCProc();
    Session().AddCCProc();
    Session().RenameCCProc();
    window_.answers.push_back(MessageResult::Second);
    Session().DelCCProc();
    EXPECT_EQ(window_.shown.back().prompt, u"是否确定要删除当前单元“二标'%;”？");
    EXPECT_THAT(window_.namePresets, ElementsAre(u"", u"", u"二标'%;"));
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM CCMain"), 3);
    EXPECT_EQ(window_.tabs[1].title, u"二标'%;");
    EXPECT_FALSE(Session().IsDirty());
}

TEST_F(SessionUnitsTest, DeleteTakesTheUnitsRowsAndLayoutWithIt) {
    ThreeUnits();
    window_.answers.push_back(MessageResult::First);
    Session().DelCCProc();
    // Rows and layouts carry the unit's key, so leaving them behind would keep orphans in the
    // project.
    for (const char16_t* table : {u"CCPrices", u"CCLayouts", u"CCMain"})
        EXPECT_EQ(Count(u"SELECT COUNT(*) FROM " + std::u16string(table) + u" WHERE CCKey=?", {Awkward}), 0);
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM CCMain"), 2);
}

TEST_F(SessionUnitsTest, TheUnitManagersChangesAreShown) {
    ThreeUnits();
    // Stands in for the dialog: it edits the database through the session's connection and returns
    // whether it changed anything. It hides the current unit, so the session cannot keep its old
    // selection and has to take the new one from CCInfos.
    window_.manager = [](db::Connection& conn) {
        conn.Execute(u"UPDATE CCMain SET Hidden=1 WHERE CCKey=?", {Awkward});
        conn.Execute(u"UPDATE CCInfos SET CurrentCCKey='U3'");
        return true;
    };
    Session().ManageUnitsProc();
    EXPECT_EQ(window_.managerCurrent, Awkward);
    EXPECT_THAT(window_.TabKeys(), ElementsAre(unit_, u"U3"));
    EXPECT_EQ(Session().GetCurrentCCKey(), u"U3");
    EXPECT_EQ(Nodes().Count(), 0);
    EXPECT_TRUE(Session().IsDirty());

    // No change reported: nothing read again, nothing marked.
    Session().SetIsDirty(false);
    window_.manager = [](db::Connection&) { return false; };
    Session().ManageUnitsProc();
    EXPECT_FALSE(Session().IsDirty());
}

TEST_F(SessionUnitsTest, TabEvents) {
    ThreeUnits();
    // Opening the menu changes nothing in the project, so it must not mark it; the tab area's
    // length is stored and does.
    Session().RightMouseUpOnTabRegion(1);
    EXPECT_THAT(window_.menus, ElementsAre(ContextMenu::UnitManage));
    EXPECT_FALSE(Session().IsDirty());
    Session().TabsAreaLengthChange(5400);
    EXPECT_EQ(Count(u"SELECT AllTabsLength FROM CCInfos"), 5400);
    EXPECT_TRUE(Session().IsDirty());
}

TEST_F(SessionUnitsTest, LayoutsComeFromTheUnitsRowElseTheLayoutList) {
    ThreeUnits();
    // No row of its own: the defaults.
    EXPECT_EQ(Session().LayoutWidth(unit_, u"Unit"), 700);
    EXPECT_EQ(Session().LayoutVisible(unit_, u"Unit"), 1);
    EXPECT_EQ(Session().LayoutBackColorBK(unit_, u"Unit"), -1);
    // One setter makes the row with the defaults of the other fields.
    Session().SetLayoutBackColorBK(unit_, u"Unit", 0);
    // For a colour 0 is a real value, black, and -1 means none, so a stored 0 must not be taken
    // for the default as it is for a width.
    EXPECT_EQ(Session().LayoutBackColorBK(unit_, u"Unit"), 0);
    EXPECT_EQ(Session().LayoutWidth(unit_, u"Unit"), 700); // a stored 0 is the default
    EXPECT_EQ(Session().LayoutVisible(unit_, u"Unit"), 1);
    Session().SetLayoutVisible(unit_, u"Unit", 0);
    EXPECT_EQ(Session().LayoutVisible(unit_, u"Unit"), 0);
    // The second setter updated the row made by the first one instead of adding another for the
    // same column.
    EXPECT_EQ(Count(u"SELECT COUNT(*) FROM CCLayouts WHERE CCKey=?", {unit_}), 1);
    // A key holding quotes finds its own row only.
    Session().SetLayoutWidth(Awkward, u"Unit'", 1234);
    EXPECT_EQ(Session().LayoutWidth(Awkward, u"Unit'"), 1234);
    EXPECT_EQ(Session().LayoutWidth(Awkward, u"DH"), 3000);

    // A resized column keeps its width in the current unit.
    EXPECT_FALSE(Session().IsDirty());
    // The last two numbers are the old and the new width. The resize goes to the current unit,
    // Awkward, and the other unit keeps the default 1100.
    Session().ColWidthResized(Nodes(), u"BudgetPrice", Col(u"BudgetPrice"), 1100, 1700);
    EXPECT_EQ(Session().LayoutWidth(Awkward, u"BudgetPrice"), 1700);
    EXPECT_EQ(Session().LayoutWidth(unit_, u"BudgetPrice"), 1100);
    // The setters called directly above left the project unmarked; the resize event is what marks
    // it.
    EXPECT_TRUE(Session().IsDirty());
    // Rebuilding the columns shows that the width is taken from the stored layout and not just
    // left over in the grid.
    Session().BuildMainGridColumns(Awkward);
    EXPECT_EQ(Nodes().HeaderCol_Width(Col(u"BudgetPrice")), 1700);
}

// The combo cells of the layout list offer the values their cleaning keeps;
// the other columns have no list.
TEST_F(SessionUnitsTest, TheCombosOfTheLayoutListOfferTheirColumnsValues) {
    ThreeUnits();
    EXPECT_EQ(Nodes().HeaderCol_EditType(Col(u"DHClass")), tavorin::xEditCombo);
    EXPECT_EQ(Nodes().HeaderCol_SubTexts(Col(u"DHClass")), u"设备|材料|运杂费");
    EXPECT_EQ(Nodes().HeaderCol_EditType(Col(u"ProvideMethod")), tavorin::xEditCombo);
    EXPECT_EQ(Nodes().HeaderCol_SubTexts(Col(u"ProvideMethod")), u"自购|甲供");
    EXPECT_EQ(Nodes().HeaderCol_SubTextsDividerSymbol(Col(u"ProvideMethod")), u"|");
    EXPECT_EQ(Nodes().HeaderCol_SubTexts(Col(u"Unit")), u"");
}

TEST_F(SessionUnitsTest, ANegativeBandIsStoredWithoutSignAndEveryRowRecomputed) {
    ThreeUnits();
    // ThreeUnits stores 5 already, so the band is cleared first; otherwise the 5 expected below
    // would prove nothing.
    Conn().Execute(u"UPDATE CCMain SET CCPercent=0 WHERE CCKey=?", {Awkward});
    window_.number = -5;
    Session().SetCCPercentProc();
    EXPECT_EQ(Conn().ExecuteScalar(u"SELECT CCPercent FROM CCMain WHERE CCKey=?", {Awkward}).AsDouble(), 5);
    // (112 - 100) / 100 is 12%.
    EXPECT_EQ(Stored(u"R1", u"Percent").AsDouble(), 12);
    // Only the part beyond the band is billed: 12% - 5% = 7% of 100, times the quantity 10, gives
    // 70.
    EXPECT_EQ(Stored(u"R1", u"BillDelta").AsDouble(), 70);
    EXPECT_EQ(Stored(u"R2", u"Percent").AsDouble(), 4);
    // The full difference, (52 - 50) * 1, is kept even though R2's 4% lies within the band and its
    // billed part is 0.
    EXPECT_EQ(Stored(u"R2", u"CalcDelta").AsDouble(), 2);
    EXPECT_EQ(Stored(u"R2", u"BillDelta").AsDouble(), 0);
    EXPECT_EQ(Cell(Row(u"R1"), u"BillDelta"), u"70");
    EXPECT_EQ(window_.values.Percent, u"控制涨幅：±5%");
    EXPECT_EQ(window_.values.Value, u"调差总价：70元");
    EXPECT_TRUE(Session().IsDirty());
    EXPECT_EQ(Conn().TransactionDepth(), 0);

    // Cancelled: nothing written, nothing marked.
    Session().SetIsDirty(false);
    // An empty number means the dialog was cancelled, which differs from entering 0.
    window_.number.reset();
    Session().SetCCPercentProc();
    EXPECT_EQ(Conn().ExecuteScalar(u"SELECT CCPercent FROM CCMain WHERE CCKey=?", {Awkward}).AsDouble(), 5);
    EXPECT_FALSE(Session().IsDirty());
}

TEST_F(SessionUnitsTest, TheTaxRateRecomputesOnlyTheTotals) {
    ThreeUnits();
    // Written directly because no row has been computed yet; the tax needs a billed total of 70 to
    // work on.
    Conn().Execute(u"UPDATE CCPrices SET BillDelta=70 WHERE RecordKey='R1'");
    Show();
    window_.number = -10;
    Session().SetCCTaxProc();
    EXPECT_EQ(Conn().ExecuteScalar(u"SELECT CCTaxRate FROM CCMain WHERE CCKey=?", {Awkward}).AsDouble(), 10);
    // The sign of the rate is dropped as for the band, and 10% of 70 is 7.
    EXPECT_EQ(Conn().ExecuteScalar(u"SELECT CCTax0 FROM CCMain WHERE CCKey=?", {Awkward}).AsDouble(), 7);
    EXPECT_EQ(Stored(u"R1", u"Percent").AsDouble(), 0); // the row was not recomputed
    EXPECT_EQ(window_.values.Tax, u"税金(10%)：7元");
    EXPECT_TRUE(Session().IsDirty());

    // Zero is a valid rate and must be applied, not treated as a cancelled input: the tax falls
    // from 7 to 0.
    window_.number = 0;
    Session().SetCCTaxProc();
    EXPECT_EQ(Conn().ExecuteScalar(u"SELECT CCTax0 FROM CCMain WHERE CCKey=?", {Awkward}).AsDouble(), 0);
}

TEST_F(SessionUnitsTest, RowColoursOfTheSelectedRows) {
    ThreeUnits();
    window_.selection = {1, 2};
    Session().SetRowBackColorBKProc(0); // black still draws a ribbon
    EXPECT_EQ(Stored(u"R2", u"BackcolorBK").AsLong(), 0);
    EXPECT_TRUE(Nodes().Node_DrawRibbon(2));
    EXPECT_EQ(Nodes().Node_RibbonBackColor(2), 0);
    EXPECT_TRUE(Session().IsDirty());
    // Clearing the colour of row 2 alone must leave the 0 stored for R1 by the previous call.
    window_.selection = {2};
    Session().SetRowBackColorBKProc(-1);
    EXPECT_EQ(Stored(u"R2", u"BackcolorBK").AsLong(), -1);
    EXPECT_EQ(Stored(u"R1", u"BackcolorBK").AsLong(), 0);
    EXPECT_FALSE(Nodes().Node_DrawRibbon(2));
}

// Three rows with the same prices, each with a difference of 10 per unit of quantity. Their
// Quantities start at 9, a value the calculation does not yield here, so an untouched row is easy
// to tell from a computed one.
class QuantitiesTest : public SessionUnitsTest {
protected:
    // The base SetUp has to run first, since the rows go into the project it prepares.
    void SetUp() override {
        SessionUnitsTest::SetUp();
        AddRows({{u"Q1", 9, 100, 110, u""}, {u"Q2", 9, 100, 110, u""}, {u"Q3", 9, 100, 110, u""}});
        // 2.5 and 3.5 both lie halfway between integers but round in different directions to the
        // even digit; the NULL of Q3 covers a missing total.
        Conn().Execute(u"UPDATE CCPrices SET AllQuantities=2.5 WHERE RecordKey='Q1'");
        Conn().Execute(u"UPDATE CCPrices SET AllQuantities=3.5 WHERE RecordKey='Q2'");
        Conn().Execute(u"UPDATE CCPrices SET AllQuantities=NULL WHERE RecordKey='Q3'");
        Show();
    }
    std::vector<double> Quantities() {
        return {Stored(u"Q1", u"Quantities").AsDouble(), Stored(u"Q2", u"Quantities").AsDouble(),
                Stored(u"Q3", u"Quantities").AsDouble()};
    }
};

TEST_F(QuantitiesTest, HalvesGoToTheEvenDigitForTheSelectedOrAllRows) {
    // The ratio holds a percentage of AllQuantities and the number of decimals to keep.
    window_.ratio = {100, 0};
    window_.selection = {1};
    Session().CalcQuantitiesProc(true);
    // 100% of 2.5 rounds to 2, and the two rows outside the selection keep 9.
    EXPECT_THAT(Quantities(), ElementsAre(2, 9, 9));
    EXPECT_EQ(Cell(1, u"Quantities"), u"2");
    // 2 * (110 - 100) = 20. The total is also 20 because the other rows have no computed
    // difference yet.
    EXPECT_EQ(Stored(u"Q1", u"CalcDelta").AsDouble(), 20); // the row recomputed
    EXPECT_EQ(Unit(u"CalcTotal0").AsDouble(), 20);         // and the totals
    EXPECT_TRUE(Session().IsDirty());

    Session().CalcQuantitiesProc(false);
    // With false every row is computed: 3.5 rounds to 4, and the NULL counts as 0. The total
    // becomes (2 + 4 + 0) * 10 = 60.
    EXPECT_THAT(Quantities(), ElementsAre(2, 4, 0));
    EXPECT_EQ(Unit(u"CalcTotal0").AsDouble(), 60);

    // Half of 2.5 and 3.5, kept to one decimal. The result starts from AllQuantities and not from
    // the rounded 2 and 4, so repeated runs do not build up rounding errors.
    window_.ratio = {50, 1};
    Session().CalcQuantitiesProc(false);
    EXPECT_THAT(Quantities(), ElementsAre(1.2, 1.8, 0)); // 1.25 -> 1.2, 1.75 -> 1.8
    EXPECT_TRUE(window_.ErrorTitles().empty());
}

TEST_F(QuantitiesTest, NoSelectionOrACancelledRatioWritesNothing) {
    window_.ratio = {100, 0};
    // The argument true limits the command to the selection; with nothing selected it must not
    // fall back to all rows.
    Session().CalcQuantitiesProc(true);
    EXPECT_THAT(Quantities(), ElementsAre(9, 9, 9));
    EXPECT_TRUE(Session().IsDirty()); // still marked, as the command always does
    Session().SetIsDirty(false);
    window_.ratio.reset();
    Session().CalcQuantitiesProc(false);
    EXPECT_THAT(Quantities(), ElementsAre(9, 9, 9));
    EXPECT_FALSE(Session().IsDirty());
}

TEST_F(SessionUnitsTest, OpenersPassTheUnitAndMarkWhatTheDialogsChanged) {
    ThreeUnits();
    Session().ShowSumProc();
    // The key is handed on as given, so an empty one reaches the window as it is and is not
    // replaced by the current unit.
    Session().ShowReportsProc(u"");
    Session().ShowReportsProc(Session().GetCurrentCCKey());
    Session().PropertyProc();
    Session().ReportStyleProc();
    EXPECT_THAT(window_.opened, ElementsAre(u"Sum:" + Awkward, u"Reports:", u"Reports:" + Awkward,
                                            u"Property", u"ReportStyle"));
    // Opening the dialogs alone marks nothing; only a reported change does, as the next steps
    // check for both dialogs that can report one.
    EXPECT_FALSE(Session().IsDirty());
    window_.propertyChanged = true;
    Session().PropertyProc();
    EXPECT_TRUE(Session().IsDirty());
    // Cleared so that the mark checked next can only come from the style dialog.
    Session().SetIsDirty(false);
    window_.styleChanged = true;
    Session().ReportStyleProc();
    EXPECT_TRUE(Session().IsDirty());
    EXPECT_EQ(window_.pointer, MousePointer::Normal);
}

} // namespace
} // namespace ferlan
