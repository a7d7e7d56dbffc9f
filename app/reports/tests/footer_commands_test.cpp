// The region editor's commands, headless: the tool bar as built, the toggles
// from the reference cell, adding and removing columns and rows, inserting
// and deleting, the checked states and the font list.
#include <gtest/gtest.h>

#include "app/reports/frmFooter.h"
#include "app/reports/frmFooterSize.h"
#include "app/reports/tests/FooterFixture.h"
#include "gridlib/report/UltoReport.h"
#include "platform/base/Text.h"
#include "platform/cmdbars/CommandBarControl.h"

namespace ferlan::test {
namespace {

using namespace tavorin;

// Drives a shown region editor through RunCommand and CommandBars_Update instead of the mouse, and
// reads the outcome from the pages of its report control, from RegionChanged and from the
// questions recorded in answering_. Each test starts with the footer region of page 0 cut to 6
// rows by 3 columns, which is where the counts in the expectations come from. Select sets the area
// that the commands act on, and its first corner serves as the reference cell. Answers must be
// queued before a command or a close that asks, because the question is answered while the call
// runs.
class FooterCommandsTest : public FooterTest {
protected:
    void SetUp() override {
        FooterTest::SetUp();
        w = std::make_unique<frmFooter>(model_, answering_);
        w->DataConn = Data();
        w->ReportID = 2;
        w->IsFooter = true;
        w->Show();
        headless.Pump();
        // Setting the counts on the document directly does not mark the region as changed; tests
        // below rely on RegionChanged() still being false after this.
        doc().SetRowsCount(0, RegionFooter, 6);
        doc().SetColsCount(0, RegionFooter, 3);
    }
    void TearDown() override {
        // Most commands leave the region marked as changed, so a "no" is queued for a closing
        // question before the editor goes. The editor is released ahead of the base TearDown
        // because it was built on the fixture's model and data connection.
        answering_.answers = {MessageResult::Second};
        w.reset();
        FooterTest::TearDown();
    }
    RPTPages& doc() { return w->xRpt.Pages(); }
    void Select(int32_t r1, int32_t c1, int32_t r2, int32_t c2) {
        UltoReport& x = w->xRpt;
        // The bounds and the corners are set separately and have to agree. Callers pass the upper
        // left cell first, since r1 and c1 become the reference cell.
        x.SetActiveFromRow(r1);
        x.SetActiveToRow(r2);
        x.SetActiveFromCol(c1);
        x.SetActiveToCol(c2);
        x.SetActiveCorners(r1, c1, r2, c2);
    }
    cmdbars::CommandBarControl& Control(int32_t id) {
        // The font name and font size lists, 609 and 610, are looked up with 5 as the first
        // argument, all other controls with 1.
        cmdbars::CommandBarControl* c = w->CommandBars.FindControl(id == 609 || id == 610 ? 5 : 1, id);
        EXPECT_NE(c, nullptr) << id;
        return *c;
    }
    std::unique_ptr<frmFooter> w;
};

TEST_F(FooterCommandsTest, TheToolBarHoldsItsControlsAndPicturesInOrder) {
    ASSERT_EQ(w->CommandBars.Count(), 1);
    cmdbars::CommandBar& bar = w->CommandBars.Item(1);
    // The order here is the order on the bar, not numeric order. Items count from 1 and the array
    // from 0, so ids[0], 616, is compared with Item(1).
    const int32_t ids[] = {616, 624, 609, 610, 601, 602, 603, 604, 605, 606, 607, 625, 626,
                           627, 608, 621, 628, 629, 617, 618, 619, 620, 613, 611, 614, 612};
    ASSERT_EQ(bar.Controls().Count(), 26);
    for (int32_t k = 0; k < 26; ++k)
        EXPECT_EQ(bar.Controls().Item(k + 1).Id(), ids[k]) << k;
    EXPECT_EQ(Control(616).ToolTipText(), u"将当前签别样式另存为一个独立文件");
    EXPECT_TRUE(Control(608).BeginGroup());
    EXPECT_EQ(static_cast<int32_t>(Control(608).Style()), 3);
    // 4 + 3 + 17 = 24, which is the 26 controls less 609 and 610. Those two are lists without a
    // picture, and the loop below skips them for that reason.
    EXPECT_EQ(w->CommandBars.Icons().Count(), 24) << "four and three from the strips, 17 single";
    for (int32_t id : ids) {
        if (id != 609 && id != 610) {
            EXPECT_NE(w->CommandBars.Icons().Image(id), nullptr) << id;
        }
    }
    cmdbars::CommandBarControl& sizes = Control(610);
    EXPECT_EQ(sizes.Width(), 46);
    // The list counts from 1, so List(21) is its last entry.
    ASSERT_EQ(sizes.ListCount(), 21);
    EXPECT_EQ(sizes.List(1), u"5");
    EXPECT_EQ(sizes.List(8), u"10.5");
    EXPECT_EQ(sizes.List(21), u"72");
    ASSERT_EQ(w->CommandBars.ContextMenus().Count(), 1);
    cmdbars::CommandBar& menu = w->CommandBars.ContextMenus().Item(1);
    ASSERT_EQ(menu.Controls().Count(), 2);
    EXPECT_EQ(menu.Controls().Item(1).Id(), 622);
    EXPECT_EQ(menu.Controls().Item(2).Caption(), u"设置列宽");
}

TEST_F(FooterCommandsTest, OnlyDoubleByteFontNamesAreOffered) {
    const std::vector<std::u16string> names = frmFooter::DoubleByteFontNames();
    ASSERT_FALSE(names.empty());
    EXPECT_NE(std::find(names.begin(), names.end(), u"宋体"), names.end());
    for (const std::u16string& n : names) {
        // Only the first character decides. 宋 takes two bytes in GBK, so 宋体 passes; a name such as
        // Arial would give the single byte 0x41 and fail the size check.
        const std::string gbk = base::Utf16ToGbk(n.substr(0, 1));
        EXPECT_EQ(gbk.size(), 2u) << base::Utf16ToUtf8(n);
        EXPECT_GE(static_cast<unsigned char>(gbk[0]), 0x81) << base::Utf16ToUtf8(n);
    }
    // The list on the bar must hold the same names in the same order, with nothing added.
    EXPECT_EQ(Control(609).Items(), names);
}

TEST_F(FooterCommandsTest, BoldFromABoldReferenceCellClearsBoldOnTheWholeArea) {
    // The reference cell (0, 0) is bold and (1, 1) is not. One new value, the opposite of the
    // reference cell's, is expected in all four cells; toggling cell by cell would turn (1, 1)
    // bold instead.
    doc().SetFontBold(0, RegionFooter, 0, 0, true);
    doc().SetFontBold(0, RegionFooter, 1, 1, false);
    Select(0, 0, 1, 1);
    w->RunCommand(625, nullptr);
    for (int32_t r = 0; r < 2; ++r)
        for (int32_t c = 0; c < 2; ++c)
            EXPECT_FALSE(doc().FontBold(0, RegionFooter, r, c)) << r << c;
    EXPECT_TRUE(w->RegionChanged());
    // The reference cell is now plain, so the second run turns bold on, including in (1, 1), which
    // was plain at the start.
    w->RunCommand(625, nullptr);
    EXPECT_TRUE(doc().FontBold(0, RegionFooter, 1, 1));
}

TEST_F(FooterCommandsTest, AddingAColumnToNoneGivesThirtyMillimetresThenCopiesTheLast) {
    doc().SetColsCount(0, RegionFooter, 0);
    w->RunCommand(611, nullptr);
    ASSERT_EQ(doc().ColsCount(0, RegionFooter), 1);
    // With no column to copy from, the width is the default of 30 mm: 30 × 56.7 = 1701 twips.
    EXPECT_FLOAT_EQ(doc().ColWidth(0, RegionFooter, 0), 1701);
    // A width other than 1701 is needed here, or a copied width could not be told from the default
    // one.
    doc().SetColWidth(0, RegionFooter, 0, 2000);
    w->RunCommand(611, nullptr);
    ASSERT_EQ(doc().ColsCount(0, RegionFooter), 2);
    EXPECT_FLOAT_EQ(doc().ColWidth(0, RegionFooter, 1), 2000);
    // The same rule of adding at the end, for rows: the fixture's 6 become 7.
    w->RunCommand(613, nullptr);
    EXPECT_EQ(doc().RowsCount(0, RegionFooter), 7);
    EXPECT_TRUE(w->RegionChanged());
}

TEST_F(FooterCommandsTest, RemovingTheLastColumnAsksEvenWithNone) {
    doc().SetColsCount(0, RegionFooter, 0);
    // The question comes even though there is nothing to remove. Answering yes then leaves the
    // count at 0 and must not mark the region as changed.
    answering_.answers = {MessageResult::First};
    w->RunCommand(612, nullptr);
    ASSERT_EQ(answering_.shown.size(), 1u);
    EXPECT_EQ(answering_.shown[0].prompt, u"即将删除最后一列，是否继续？");
    EXPECT_EQ(doc().ColsCount(0, RegionFooter), 0);
    EXPECT_FALSE(w->RegionChanged());
    doc().SetColsCount(0, RegionFooter, 2);
    // The selection reaches into column 1, the one about to go, so that the removal has an active
    // area to drop.
    Select(0, 0, 0, 1);
    answering_.answers = {MessageResult::Second};
    w->RunCommand(612, nullptr);
    EXPECT_EQ(doc().ColsCount(0, RegionFooter), 2) << "no leaves it";
    EXPECT_FALSE(w->RegionChanged());
    // After a yes the last column goes, 2 to 1, and the selection is cleared with it, so no active
    // cell points past the remaining columns.
    answering_.answers = {MessageResult::First};
    w->RunCommand(612, nullptr);
    EXPECT_EQ(doc().ColsCount(0, RegionFooter), 1);
    EXPECT_FALSE(w->xRpt.HaveActiveCells());
    EXPECT_TRUE(w->RegionChanged());
}

TEST_F(FooterCommandsTest, InsertingRowsMovesTheSelectionWithThem) {
    doc().SetText(0, RegionFooter, 2, 0, u"第三行");
    // Two rows are selected, so two are inserted above them: 6 + 2 = 8. The selection and the text
    // of row 2 both move down by two, to row 4.
    Select(2, 0, 3, 1);
    w->RunCommand(617, nullptr);
    EXPECT_EQ(doc().RowsCount(0, RegionFooter), 8);
    EXPECT_EQ(w->xRpt.ActiveFromRow(), 4);
    EXPECT_EQ(w->xRpt.ActiveToRow(), 5);
    EXPECT_EQ(doc().Text(0, RegionFooter, 4, 0), u"第三行");
    EXPECT_TRUE(w->RegionChanged());
}

TEST_F(FooterCommandsTest, DeletingRowsWithoutASelectionAsksAndCountsAsChanged) {
    w->xRpt.ClearActiveArea();
    answering_.answers = {MessageResult::First};
    w->RunCommand(619, nullptr);
    ASSERT_EQ(answering_.shown.size(), 1u);
    EXPECT_EQ(answering_.shown[0].prompt, u"是否确定要删除所属的所有整行？");
    // Without a selection no row is deleted despite the yes, yet the region counts as changed. The
    // last-column command differs: with nothing to remove it leaves the flag alone.
    EXPECT_EQ(doc().RowsCount(0, RegionFooter), 6);
    EXPECT_TRUE(w->RegionChanged());
}

TEST_F(FooterCommandsTest, AnAlignmentWithoutASelectionChangesNoCellButCounts) {
    w->xRpt.ClearActiveArea();
    w->RunCommand(603, nullptr);
    EXPECT_EQ(doc().HorzAlign(0, RegionFooter, 0, 0), xHorzLeft);
    EXPECT_TRUE(w->RegionChanged());
    // Cancel keeps the editor open, so Unload returns false. TearDown replaces this answer with a
    // "no" before it releases the window.
    answering_.answers = {MessageResult::Cancel};
    EXPECT_FALSE(w->Unload()) << "the closing question appears";
}

TEST_F(FooterCommandsTest, TheSizeDialogsOpenOnlyWithASelectionAndCountAfterwards) {
    testsupport::ModalFormDriver driver;
    // The handler does nothing, so the dialog ends without being confirmed. The region is marked
    // as changed all the same: opening the dialog is enough.
    driver.Answer<frmFooter_RowHeight>([](frmFooter_RowHeight&) {});
    w->xRpt.ClearActiveArea();
    w->RunCommand(622, nullptr);
    EXPECT_TRUE(driver.Shown().empty());
    EXPECT_FALSE(w->RegionChanged());
    Select(1, 0, 1, 0);
    w->RunCommand(622, nullptr);
    EXPECT_EQ(driver.Shown(), std::vector<std::u16string>{u"frmFooter_RowHeight"});
    EXPECT_TRUE(w->RegionChanged());
}

TEST_F(FooterCommandsTest, TheCheckedStatesFollowTheReferenceCell) {
    Select(1, 1, 2, 2);
    doc().SetHorzAlign(0, RegionFooter, 1, 1, xHorzRight);
    doc().SetVertAlign(0, RegionFooter, 1, 1, xVertCenter);
    doc().SetMultiLine(0, RegionFooter, 1, 1, true);
    doc().SetFontItalic(0, RegionFooter, 1, 1, true);
    doc().SetFontBold(0, RegionFooter, 2, 2, true); // not the reference cell
    doc().SetFontName(0, RegionFooter, 1, 1, u"黑体");
    doc().SetFontSize(0, RegionFooter, 1, 1, 10.5f);
    // The four entries expected to be checked answer to the four attributes set on (1, 1). 625
    // stays unchecked because bold is set on (2, 2) only.
    const struct {
        int32_t id;
        bool checked;
    } table[] = {{601, false}, {602, false}, {603, true},  {604, false}, {605, false}, {606, true},
                 {607, false}, {608, true},  {621, false}, {625, false}, {626, true},  {627, false}};
    for (const auto& row : table) {
        cmdbars::CommandBarControl& c = Control(row.id);
        // The opposite state is set first, so an update that wrote nothing would fail for checked
        // and unchecked entries alike.
        c.SetChecked(!row.checked);
        w->CommandBars_Update(c);
        EXPECT_EQ(c.Checked(), row.checked) << row.id;
    }
    w->CommandBars_Update(Control(609));
    EXPECT_EQ(Control(609).Text(), u"黑体");
    w->CommandBars_Update(Control(610));
    EXPECT_EQ(Control(610).Text(), u"10.5");
    w->xRpt.ClearActiveArea();
    // Without a selection there is no reference cell, and all twelve must be cleared. Each starts
    // as checked, so the clearing has to be done by the update itself.
    for (const auto& row : table) {
        cmdbars::CommandBarControl& c = Control(row.id);
        c.SetChecked(true);
        w->CommandBars_Update(c);
        EXPECT_FALSE(c.Checked()) << row.id;
    }
    w->CommandBars_Update(Control(609));
    EXPECT_EQ(Control(609).Text(), u"黑体") << "kept without a selection";
}

TEST_F(FooterCommandsTest, FontNameAndSizeGoToTheArea) {
    Select(0, 0, 1, 0);
    Control(609).SetText(u"黑体");
    // The list commands are given their control because the new value is the text in it; the
    // button commands here pass nullptr.
    w->RunCommand(609, &Control(609));
    Control(610).SetText(u"14");
    w->RunCommand(610, &Control(610));
    for (int32_t r = 0; r < 2; ++r) {
        EXPECT_EQ(doc().FontName(0, RegionFooter, r, 0), u"黑体");
        EXPECT_FLOAT_EQ(doc().FontSize(0, RegionFooter, r, 0), 14);
    }
    // Text that is not a number leaves the size at the 14 set before.
    Control(610).SetText(u"大");
    w->RunCommand(610, &Control(610));
    EXPECT_FLOAT_EQ(doc().FontSize(0, RegionFooter, 0, 0), 14);
}

} // namespace
} // namespace ferlan::test
