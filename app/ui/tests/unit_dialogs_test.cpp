// The unit name dialog, the unit manager and the project properties, headless:
// answered by the modal-form driver with input posted to their controls, over
// a project's working database whose writes a trigger records.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/core/mdlFunction.h"
#include "app/core/mdlMain.h"
#include "app/core/tests/SessionFixture.h"
#include "app/ui/ProjectDialogWindows.h"
#include "app/ui/frm.h"
#include "app/ui/frmCCName.h"
#include "app/ui/frmProperty.h"
#include "app/ui/frmUnits.h"
#include "flatctls/drawing/FlatButton.h"
#include "flatctls/editors/xATextBox.h"
#include "flatctls/editors/xATextBoxA.h"
#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/services/cText.h"
#include "gridlib/treegrid/Ramora.h"
#include "gridlib/treegrid/TreeGridGeometry.h"
#include "platform/container/Screen.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Fonts.h"
#include "testing/ModalFormDriver.h"

namespace ferlan {
namespace {

using Strings = std::vector<std::u16string>;

// Runs the unit name, unit manager and properties dialogs modally and checks what they return and
// what they store. Each test first registers a handler on driver_, which then works the dialog's
// controls while Show(vbModal) or a command waits, and copies what it sees into locals that the
// test checks after the dialog has closed. Two records are shared by the tests: notices_ collects
// the message boxes, and the temporary table Written collects the key of each updated unit row. A
// test that prepares units with its own UPDATE has to empty Written before showing the dialog.
class UnitDialogsTest : public test::SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        // Must come before a dialog is built. The setting outlives the fixture object, so TearDown
        // switches it off again.
        gdi::SetFixedMetricFonts(true);
        mdlMain::ApplyTheme(1);
        // Registered for every test, so a notice or error box raised inside another dialog is
        // answered too. It is kept as "prompt|title", the form the expectations compare.
        driver_.Answer<frm>([this](frm& box) { notices_.push_back(box.Prompt + u"|" + box.Title); });
        // Five units in order; the first is the project's own.
        Conn().Execute(u"UPDATE CCMain SET CCName='一', SortedNo=1 WHERE CCKey=?", {unit_});
        keys_ = {unit_, u"K2", u"K3", u"K4", u"K5"};
        const Strings names = {u"一", u"二", u"三", u"四", u"五"};
        // Starts at 1 because the project's own unit already has its row and was only renamed
        // above. Index i is stored at position i + 1: i = 1 inserts K2, named 二, with SortedNo 2.
        for (int i = 1; i < 5; ++i)
            Conn().Execute(u"INSERT INTO CCMain (CCKey, CCName, SortedNo, Hidden) VALUES (?, ?, ?, 0)",
                           {keys_[i], names[i], i + 1});
        // Every written unit row is recorded.
        Conn().Execute(u"CREATE TEMP TABLE Written (CCKey text)");
        // Created after the rows are prepared, so Written starts empty. SQLite fires it once per
        // updated row even when the new values equal the old ones, so a needless write shows up as
        // well. Being TEMP, table and trigger belong to this connection and do not go into the
        // project's file.
        Conn().Execute(u"CREATE TEMP TRIGGER RecordWrite AFTER UPDATE ON CCMain "
                       u"BEGIN INSERT INTO Written VALUES (new.CCKey); END");
    }
    void TearDown() override {
        // Forms that are still loaded, for example after a failed assertion, go first, and the
        // pump handles their pending messages while the session still exists.
        for (container::Form* f : container::Forms())
            f->Unload();
        headless.Pump();
        gdi::SetFixedMetricFonts(false);
        container::Screen.SetMousePointer(container::vbDefault);
        SessionTest::TearDown();
    }

    Strings Written() {
        // Ordering by rowid gives the order in which the rows were written, and a unit written
        // twice is listed twice.
        Strings keys;
        for (db::Recordset r = Conn().OpenRecordset(u"SELECT CCKey FROM Written ORDER BY rowid"); !r.Eof();
             r.MoveNext())
            keys.push_back(r.Item(0).Value().AsText());
        return keys;
    }
    // Name, position and hidden flag of a stored unit.
    std::u16string UnitRow(const std::u16string& key) {
        // Hidden goes through ToLong so that the flag compares as a plain number; a visible third
        // unit reads "三|3|0".
        db::Recordset r = Conn().OpenRecordset(u"SELECT CCName, SortedNo, Hidden FROM CCMain WHERE CCKey=?", {key});
        return r.Item(0).Value().AsText() + u"|" + r.Item(1).Value().AsText() + u"|" +
               base::CStr(int64_t{mdlFunction::ToLong(r.Item(2).Value().AsText())});
    }

    // A left click in the middle of a cell of the manager's grid (0: the name).
    void ClickCell(frmUnits& f, int32_t row, int32_t col) {
        // Rows count from 1. The name is the node's own text and has its own rectangle, while
        // columns from 1 on are sub items. A failed assertion here leaves only this helper, and
        // the calling test goes on.
        tavorin::SuperNodes& nodes = *f.xSg.MainNodes();
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (col == 0)
            f.xSg.Geometry().GetNodeTextBoxRect(nodes, row, x1, y1, x2, y2);
        else
            f.xSg.Geometry().GetSubItemRect(nodes, row, col, x1, y1, x2, y2);
        ASSERT_GT(x2, x1) << "row " << row << " col " << col << " is laid out";
        headless.Click(f.xSg.hWnd(), (x1 + x2) / 2, (y1 + y2) / 2);
        headless.Pump();
    }
    // Renames a unit as the user does from the keyboard: its name cell
    // clicked, Enter opens the editor, the new name typed over the old, Enter.
    void Rename(frmUnits& f, int32_t row, const std::u16string& name) {
        // The click has to come first, because the key calls name no window and rely on the cell
        // being active. The first Enter opens the editor and the second commits the text.
        ClickCell(f, row, 0);
        headless.PressKey(VK_RETURN);
        headless.Pump();
        ASSERT_TRUE(f.xSg.cTxt().Visible()) << "the name's editor is open";
        headless.TypeText(name);
        headless.PressKey(VK_RETURN);
        headless.Pump();
    }
    // Toggles a unit's hidden flag from the keyboard: its check cell clicked, Enter.
    void ToggleHidden(frmUnits& f, int32_t row) {
        tavorin::SuperNodes& nodes = *f.xSg.MainNodes();
        const bool before = nodes.SubItem_Checked(row, frmUnits::HiddenCol);
        ClickCell(f, row, frmUnits::HiddenCol);
        // If the click alone has already changed the flag, Enter would change it back, so it is
        // pressed only when the flag is still as before. A disabled check box stays as it was
        // through both steps.
        if (nodes.SubItem_Checked(row, frmUnits::HiddenCol) == before) {
            headless.PressKey(VK_RETURN);
            headless.Pump();
        }
    }
    std::shared_ptr<frmUnits> Manager() {
        // The connection and the current unit are set before Show. The caller keeps the pointer so
        // that retChanged can be read after the dialog has closed.
        auto f = std::make_shared<frmUnits>();
        f->DataConn = Conn();
        f->CurrentCCKey = unit_;
        return f;
    }

    display::Headless headless;
    testsupport::ModalFormDriver driver_;
    Strings notices_;
    Strings keys_;
};

// --- the unit name ------------------------------------------------------------------

TEST_F(UnitDialogsTest, TheNameDialogShowsThePresetCleansTheNameAndRefusesAnEmptyOne) {
    std::u16string caption, shown, tip;
    int32_t maxLength = 0;
    bool stayedOpen = true;
    std::u16string typed;
    driver_.Answer<frmCCName>([&](frmCCName& f) {
        caption = f.Caption();
        shown = f.txt.Text();
        maxLength = f.txt.maxLength();
        // Three names that count as empty: nothing, blanks only, and quotes among blanks. The last
        // shows that quotes are dropped before the test for emptiness. Each refusal adds one
        // notice, hence three, and stayedOpen remains false once any round fails.
        for (const char16_t* text : {u"", u"   ", u"  ' \"  "}) {
            f.txt.SetText(text);
            f.cmdOk.Click();
            stayedOpen = stayedOpen && f.Loaded() && !f.retOk;
        }
        f.txt.SetText(u"  第'二\"标 段;1  ");
        // Read before OK to show that the box keeps the raw text and that cleaning happens on
        // confirming. Both quotes and the outer blanks then go, while the inner blank and the
        // semicolon stay, giving "第二标 段;1".
        typed = f.txt.Text();
        f.cmdOk.Click();
    });
    auto f = std::make_shared<frmCCName>();
    f->retName = u"旧名";
    f->Show(container::vbModal);
    EXPECT_EQ(caption, u"单元名称");
    EXPECT_EQ(shown, u"旧名");
    EXPECT_EQ(maxLength, 300);
    EXPECT_EQ(typed, u"  第'二\"标 段;1  ");
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(notices_, Strings(3, u"名称不能为空！|提示消息"));
    EXPECT_TRUE(f->retOk);
    EXPECT_EQ(f->retName, u"第二标 段;1");
}

TEST_F(UnitDialogsTest, CancellingTheNameDialogGivesNoName) {
    driver_.Answer<frmCCName>([](frmCCName& f) {
        f.txt.SetText(u"新");
        f.cmdCancel.Click();
    });
    // The name is passed in as the preset and would carry the result out, so a cancel must leave
    // it untouched.
    std::u16string name = u"旧";
    EXPECT_FALSE(AppProjectDialogs().AskUnitName(name));
    EXPECT_EQ(name, u"旧");
}

// --- the unit manager -------------------------------------------------------------

TEST_F(UnitDialogsTest, TheManagerListsTheUnitsInOrderWithTheCurrentUnitsCheckBoxDisabled) {
    Conn().Execute(u"UPDATE CCMain SET Hidden=1 WHERE CCKey='K4'");
    // The preparing UPDATE fired the recording trigger, and its entry would break the check that
    // nothing was written.
    Conn().Execute(u"DELETE FROM Written");
    Strings names;
    std::vector<bool> hidden, disabled;
    std::u16string caption, header;
    driver_.Answer<frmUnits>([&](frmUnits& f) {
        caption = f.Caption();
        tavorin::SuperNodes& nodes = *f.xSg.MainNodes();
        header = nodes.FixedColTitle() + u"|" + nodes.TreeTitle() + u"|" + nodes.HeaderCol_Key(1);
        for (int32_t i = 1; i <= nodes.Count(); ++i) {
            names.push_back(nodes.Node_Text(i));
            hidden.push_back(nodes.SubItem_Checked(i, 1));
            disabled.push_back(nodes.SubItem_CheckBoxDisabled(i, 1));
        }
        // The current unit's flag cannot be changed.
        ToggleHidden(f, 1);
        // Becomes the sixth entry of hidden, after the five rows: the first unit's flag is still
        // false after the attempt to toggle it.
        hidden.push_back(nodes.SubItem_Checked(1, 1));
        f.cmdOk.Click();
    });
    auto f = Manager();
    f->Show(container::vbModal);
    EXPECT_EQ(caption, u"单元管理");
    EXPECT_EQ(header, u"序号|名称|Hidden");
    EXPECT_EQ(names, (Strings{u"一", u"二", u"三", u"四", u"五"}));
    EXPECT_EQ(hidden, (std::vector<bool>{false, false, false, true, false, false}));
    EXPECT_EQ(disabled, (std::vector<bool>{true, false, false, false, false}));
    EXPECT_FALSE(f->retChanged) << "nothing changed, nothing written";
    EXPECT_TRUE(Written().empty());
}

TEST_F(UnitDialogsTest, ARenameAndAHideWriteThoseTwoRowsAloneWithTheirPositions) {
    driver_.Answer<frmUnits>([&](frmUnits& f) {
        Rename(f, 3, u"三'号\";段");
        ToggleHidden(f, 2);
        f.cmdOk.Click();
    });
    auto f = Manager();
    f->Show(container::vbModal);
    EXPECT_TRUE(f->retChanged);
    // The third row was edited first, yet K2 comes first: rows are written in list order, not in
    // the order of the edits.
    EXPECT_EQ(Written(), (Strings{u"K2", u"K3"}));
    EXPECT_EQ(UnitRow(u"K3"), u"三号;段|3|0");
    EXPECT_EQ(UnitRow(u"K2"), u"二|2|1");
    EXPECT_EQ(UnitRow(u"K4"), u"四|4|0");
}

TEST_F(UnitDialogsTest, ARenameToNothingIsCancelledAndWritesNothing) {
    std::u16string kept;
    driver_.Answer<frmUnits>([&](frmUnits& f) {
        // Without quotes and blanks nothing is left of this name, so the old one stays and OK
        // finds no change to write.
        Rename(f, 3, u" '\" ");
        kept = f.xSg.MainNodes()->Node_Text(3);
        f.cmdOk.Click();
    });
    auto f = Manager();
    f->Show(container::vbModal);
    EXPECT_EQ(kept, u"三");
    EXPECT_FALSE(f->retChanged);
    EXPECT_TRUE(Written().empty());
}

TEST_F(UnitDialogsTest, MovesAtTheEndsAndWithoutASelectionAreRefused) {
    Strings order;
    driver_.Answer<frmUnits>([&](frmUnits& f) {
        // Has to precede the first ClickCell, since this refusal needs a grid without a selection.
        // The next two try to move the first row up and the last row down.
        f.cmdUp.Click();
        ClickCell(f, 1, 0);
        f.cmdUp.Click();
        ClickCell(f, 5, 0);
        f.cmdDn.Click();
        tavorin::SuperNodes& nodes = *f.xSg.MainNodes();
        for (int32_t i = 1; i <= nodes.Count(); ++i)
            order.push_back(nodes.Node_Key(i));
        f.cmdCancel.Click();
    });
    auto f = Manager();
    f->Show(container::vbModal);
    EXPECT_EQ(notices_, (Strings{u"尚未选择要移动的行！|提示消息", u"不能继续上移！|提示消息", u"不能继续下移！|提示消息"}));
    EXPECT_EQ(order, keys_);
    EXPECT_TRUE(Written().empty());
}

TEST_F(UnitDialogsTest, AMoveWritesEveryUnitNumberedWithoutGaps) {
    // Positions with gaps, as an older file may hold them.
    Conn().Execute(u"UPDATE CCMain SET SortedNo=SortedNo*10");
    // The multiplication updated all five rows, to positions 10 to 50, and the trigger recorded
    // each of them.
    Conn().Execute(u"DELETE FROM Written");
    driver_.Answer<frmUnits>([&](frmUnits& f) {
        ClickCell(f, 5, 0);
        f.cmdUp.Click();
        // The move swapped only rows 4 and 5, so row 2 is still K2. Its new flag and its new
        // number go out in one write, which keeps the count below at five.
        ToggleHidden(f, 2);
        f.cmdOk.Click();
    });
    auto f = Manager();
    f->Show(container::vbModal);
    EXPECT_TRUE(f->retChanged);
    EXPECT_EQ(Written().size(), 5u);
    EXPECT_EQ(UnitRow(unit_), u"一|1|0");
    EXPECT_EQ(UnitRow(u"K2"), u"二|2|1");
    EXPECT_EQ(UnitRow(u"K3"), u"三|3|0");
    EXPECT_EQ(UnitRow(u"K5"), u"五|4|0");
    EXPECT_EQ(UnitRow(u"K4"), u"四|5|0");
}

TEST_F(UnitDialogsTest, AFailingWriteRollsBackShowsTheErrorBoxAndKeepsTheDialogOpen) {
    // K3 itself is not edited, but a move rewrites every unit, so the saving reaches it after the
    // first unit and K2. ABORT undoes only the failing statement, so those two earlier writes
    // disappear only if the dialog rolls back its transaction. Written is in the same connection
    // and is rolled back with them.
    Conn().Execute(u"CREATE TEMP TRIGGER RefuseK3 BEFORE UPDATE ON CCMain WHEN new.CCKey='K3' "
                   u"BEGIN SELECT RAISE(ABORT, 'refused'); END");
    Conn().Execute(u"DELETE FROM Written");
    bool stayedOpen = false;
    driver_.Answer<frmUnits>([&](frmUnits& f) {
        ClickCell(f, 5, 0);
        f.cmdUp.Click();
        f.cmdOk.Click();
        // Taken before Cancel, which closes the dialog and would hide whether the failed OK had
        // left it open.
        stayedOpen = f.Loaded() && !f.retChanged;
        f.cmdCancel.Click();
    });
    auto f = Manager();
    f->Show(container::vbModal);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(notices_.size(), 1u);
    EXPECT_NE(notices_[0].find(u"Error[frmUnits cmdOk_Click]"), std::u16string::npos);
    EXPECT_TRUE(Written().empty()) << "the rows written before the failure are rolled back";
    EXPECT_EQ(UnitRow(unit_), u"一|1|0");
}

TEST_F(UnitDialogsTest, TheManagerCommandRebuildsTheTabsWithTheNewName) {
    Show();
    // The session has to be given the real dialogs before the command runs, since the command
    // opens the manager through them.
    session_->SetDialogs(&AppProjectDialogs());
    driver_.Answer<frmUnits>([&](frmUnits& f) {
        Rename(f, 2, u"乙");
        f.cmdOk.Click();
    });
    Session().ManageUnitsProc();
    // Grid rows count from 1 and this vector from 0, so the unit renamed in row 2 is tabs[1].
    ASSERT_GE(window_.tabs.size(), 2u);
    EXPECT_EQ(window_.tabs[1].title, u"乙");
    EXPECT_TRUE(Session().IsDirty());
}

// --- the project properties ------------------------------------------------------------

TEST_F(UnitDialogsTest, PropertiesWriteAllNineFieldsReadBackAfterSaveAndReopen) {
    // In the order of Boxes(), which the loop below indexes in step. Some entries carry outer
    // blanks or quotes, which must be gone when read back: "铁路'公司\"" returns as "铁路公司", while the
    // semicolon of "王五;" stays.
    const Strings typed = {u"京沪线 ", u" 三标段", u"设计院", u"施工局", u"铁路'公司\"", u"2026年1月",
                           u"张三", u"李四", u"王五;"};
    std::u16string caption;
    Strings tips, shown;
    int showing = 0;
    driver_.Answer<frmProperty>([&](frmProperty& f) {
        // One handler serves both showings: the first fills the boxes and confirms, the second
        // only reads them and cancels, so the second form must not report a change.
        if (++showing == 2) {
            // Reopened: what was stored.
            for (quensel::xATextBoxA* box : f.Boxes())
                shown.push_back(box->Text());
            f.cmdCancel.Click();
            return;
        }
        caption = f.Caption();
        const auto boxes = f.Boxes();
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            tips.push_back(boxes[i]->Tip());
            boxes[i]->SetText(typed[i]);
        }
        f.cmdOk.Click();
    });
    auto f = std::make_shared<frmProperty>();
    f->DataConn = Conn();
    f->Show(container::vbModal);
    EXPECT_TRUE(f->IsDirty);
    EXPECT_EQ(caption, u"属性");
    EXPECT_EQ(tips, (Strings{u"项目名称 ", u"标段名称 ", u"编制单位 ", u"施工单位 ", u"建设单位 ", u"编制日期 ",
                             u"编制人 ", u"复核人 ", u"负责人 "}));

    const std::u16string file = Project(u"props.tc");
    store_->Save(file);
    bool upgraded = false;
    store_->OpenFile(file, upgraded);
    auto g = std::make_shared<frmProperty>();
    // Conn() is asked again after OpenFile, so this dialog reads what came back from the saved
    // file.
    g->DataConn = Conn();
    g->Show(container::vbModal);
    EXPECT_FALSE(g->IsDirty);
    EXPECT_EQ(shown, (Strings{u"京沪线", u"三标段", u"设计院", u"施工局", u"铁路公司", u"2026年1月", u"张三",
                              u"李四", u"王五;"}));
}

TEST_F(UnitDialogsTest, ConfirmingUntouchedPropertiesStillWritesAllAndIsDirty) {
    Conn().Execute(u"UPDATE CCInfos SET ProjectName='  有空格  ', FZR=NULL");
    Conn().Execute(u"CREATE TEMP TABLE InfoWrites (n integer)");
    // Created after the preparing UPDATE, which therefore is not counted. The count of 1 below
    // means that all fields go out in a single row update, and the stored blanks are trimmed
    // although nothing was typed.
    Conn().Execute(u"CREATE TEMP TRIGGER RecordInfo AFTER UPDATE ON CCInfos BEGIN INSERT INTO InfoWrites VALUES (1); END");
    driver_.Answer<frmProperty>([](frmProperty& f) { f.cmdOk.Click(); });
    ASSERT_TRUE(AppProjectDialogs().ShowProperty(Conn()));
    EXPECT_EQ(Conn().ExecuteScalar(u"SELECT ProjectName FROM CCInfos").AsText(), u"有空格");
    EXPECT_EQ(Conn().ExecuteScalar(u"SELECT FZR FROM CCInfos").AsText(), u"");
    EXPECT_EQ(Conn().ExecuteScalar(u"SELECT COUNT(*) FROM InfoWrites").AsText(), u"1");
}

TEST_F(UnitDialogsTest, CancellingThePropertiesWritesNothing) {
    Conn().Execute(u"UPDATE CCInfos SET ProjectName='原名'");
    driver_.Answer<frmProperty>([](frmProperty& f) {
        // The text is changed before Cancel, so an unwanted write would show as 新名 in the table.
        f.txtProjectName.SetText(u"新名");
        f.cmdCancel.Click();
    });
    EXPECT_FALSE(AppProjectDialogs().ShowProperty(Conn()));
    EXPECT_EQ(Conn().ExecuteScalar(u"SELECT ProjectName FROM CCInfos").AsText(), u"原名");
}

} // namespace
} // namespace ferlan
