// Bottom-area cells: adders, the tab layout, selection and deletion, and the
// fitting of the bottom area to its description text.
#include <gtest/gtest.h>

#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/nodes/tests/RecordingControl.h"

namespace tavorin::testing {
namespace {

// Every character measures 7 pixels; 15 twips a pixel.
constexpr int32_t Twips(int32_t pixels) {
    return pixels * 15;
}

// The margins add up: 11 pixels for a plain tab, 3 more when it begins a group and 11 more with a
// popdown. Recalculating uses 4 pixels less in each case.
struct TabCase {
    const char* name;
    bool beginGroup;
    int16_t popdown;
    int32_t addMargin;    // pixels added by AddBottomCellEx
    int32_t recalcMargin; // pixels added by RecalcBottomCellsTabSize
};

const TabCase kTabCases[] = {
    {"Plain", false, 0, 11, 7},
    {"BeginGroup", true, 0, 14, 10},
    {"Popdown", false, 3, 22, 18},
    {"BeginGroupAndPopdown", true, 3, 25, 21},
};

class TabLayout : public ::testing::TestWithParam<TabCase> {};

// For the plain case the first tab is 14 + 11 = 25 pixels, or 375 twips, so the second starts at
// 120 + 375 + 60 = 555. That one is 32 pixels, or 480 twips, which puts the third at 1095.
TEST_P(TabLayout, ChainsFrom120With60TwipGaps) {
    const TabCase& c = GetParam();
    auto control = RecordingControl::Create();
    SuperNodes& s = control->Main();
    s.Initialize(2, 1);
    EXPECT_EQ(s.AddBottomCellEx(u"ab", xBottomCellTab, u"p1", c.beginGroup, c.popdown), 1);
    EXPECT_EQ(s.AddBottomCellEx(u"abc", xBottomCellTab, u"p2", false, 0, u"tip"), 2);
    EXPECT_EQ(s.AddBottomCellEx(u"a\r\nwide", xBottomCellTab, u"p3", false, 0), 3); // the widest line counts
    // The first summand is the text at 7 pixels a character: two, three and, for the line "wide",
    // four characters.
    const int32_t w1 = Twips(14 + c.addMargin), w2 = Twips(21 + 11), w3 = Twips(28 + 11);
    EXPECT_EQ(s.BottomCell_Width(1), w1);
    EXPECT_EQ(s.BottomCell_Left(1), 120);
    EXPECT_EQ(s.BottomCell_Left(2), 120 + w1 + 60);
    EXPECT_EQ(s.BottomCell_Left(3), 120 + w1 + 60 + w2 + 60);
    EXPECT_EQ(s.BottomCell_Width(3), w3);
    EXPECT_EQ(s.BottomCell_Height(2), s.RowHeight());
    EXPECT_EQ(s.BottomCell_HorzAlignment(2), xAlignCenter);
    EXPECT_EQ(s.BottomCell_TipText(2), u"tip");

    s.RecalcBottomCellsTabSize();
    // Both the widths and the positions that follow from them must change. In the plain case the
    // first tab shrinks to 315 twips and the second moves from 555 to 495.
    const int32_t r1 = Twips(14 + c.recalcMargin), r2 = Twips(21 + 7);
    EXPECT_EQ(s.BottomCell_Width(1), r1);
    EXPECT_EQ(s.BottomCell_Left(2), 120 + r1 + 60);
    EXPECT_EQ(s.BottomCell_Left(3), 120 + r1 + 60 + r2 + 60);
}

// Names each instance after its case, so a failure tells which combination broke; gtest accepts
// only letters, digits and underscores here.
INSTANTIATE_TEST_SUITE_P(BottomCells, TabLayout, ::testing::ValuesIn(kTabCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BottomCells, AddClearAndLookUpByParameter) {
    SuperNodes s;
    s.Initialize(2, 1);
    EXPECT_EQ(s.AddBottomCell(500, 10, 900, 270, u"L", xEditText, xAlignRight, 4, xBottomCellLabel, u"Key"),
              1);
    EXPECT_EQ(s.AddBottomCell(0, 0, 10, 10, u"M", 0, 0, 0, xBottomCellButton, u"key", true, 1, u"a|b"), 2);
    s.AddBottomCell(0, 0, 10, 10, u"N", 0, 0, 0, 0, u"key");
    EXPECT_EQ(s.BottomCellsCount(), 3);
    // Cell 1 was added without naming a divider, so this is the default.
    EXPECT_EQ(s.BottomCell_SubTextsDividerSymbol(1), u"|");
    EXPECT_EQ(s.BottomCell_AuditNo(1), 4);
    EXPECT_TRUE(s.BottomCell_Locked(2));
    EXPECT_EQ(s.BottomCell_SiblingCellIndex(2), 1);
    // Unlike the lookups in Blocks, this one is case-sensitive: "Key" in cell 1 is passed over,
    // and of cells 2 and 3, which share "key", the first wins.
    EXPECT_EQ(s.GetBottomCellIndexByParameter(u"key"), 2);
    EXPECT_EQ(s.GetBottomCellIndexByParameter(u"KEY"), 0);
    EXPECT_EQ(s.SelectedBottomCellText(), u"");
    s.SetSelectedBottomCellText(u"x"); // nothing selected: nothing written
    EXPECT_EQ(s.BottomCell_Text(1), u"L");
    s.SetSelectedBottomCellIndex(3);
    s.SetSelectedBottomCellParameter(u"np");
    EXPECT_EQ(s.BottomCell_Parameter(3), u"np");
    // Raised from its default so that the check after clearing proves the count goes back to 1.
    s.SetBottomAreaCellsRowsCount(3);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(s.ClearBottomCells()));
    EXPECT_EQ(s.BottomCellsCount(), 0);
    EXPECT_EQ(s.BottomAreaCellsRowsCount(), 1);
    EXPECT_EQ(s.BottomCell_Text(1), u""); // out of range reads empty
}

// The labels start at 500 and 2000 twips, but once the tab is gone they are chained like tabs,
// from 120 with gaps of 60, and keep their own widths: 120 + 700 + 60 = 880.
TEST(BottomCells, DeletingTabsChainsTheLabelsThatStay) {
    SuperNodes s;
    s.Initialize(2, 1);
    s.AddBottomCell(500, 0, 700, 270, u"a", 0, 0, 0, xBottomCellLabel, u"");
    s.AddBottomCell(1300, 0, 400, 270, u"t", 0, 0, 0, xBottomCellTab, u"");
    s.AddBottomCell(2000, 0, 800, 270, u"b", 0, 0, 0, xBottomCellLabel, u"");
    s.DeleteAllBottomCellTabs();
    EXPECT_EQ(s.BottomCellsCount(), 2);
    EXPECT_EQ(s.BottomCell_Left(1), 120);
    EXPECT_EQ(s.BottomCell_Left(2), 120 + 700 + 60);
    EXPECT_EQ(s.BottomCell_Width(2), 800);
}

TEST(BottomCells, DeletingTheSelectedCellSelectsTheNextOrTheNewLast) {
    auto control = RecordingControl::Create();
    SuperNodes& s = control->Main();
    s.Initialize(2, 1);
    for (const char16_t* t : {u"a", u"b", u"c"})
        s.AddBottomCellEx(t, xBottomCellTab, t, false, 0);
    s.SetSelectedBottomCell(3);
    // The last of three cells goes, so no cell follows it and the selection falls back to the new
    // last one, cell 2.
    s.DeleteSelectedBottomCell();
    EXPECT_EQ(s.BottomCellsCount(), 2);
    EXPECT_EQ(s.SelectedBottomCellIndex(), 2);
    s.AddBottomCellEx(u"c", xBottomCellTab, u"c", false, 0);
    s.SetSelectedBottomCell(2);
    // Here "b" goes from the middle; "c" moves into index 2 and is selected in its place.
    s.DeleteSelectedBottomCell();
    EXPECT_EQ(s.SelectedBottomCellParameter(), u"c");
    // The width of "a" is 7 + 7 pixels, not 7 + 11, so the deletion lays the tabs out with the
    // smaller margin of the recalculation. The second tab starts at 120 + 210 + 60 = 390.
    EXPECT_EQ(s.BottomCell_Left(2), 120 + Twips(7 + 7) + 60); // laid out again
    s.SetSelectedBottomCellIndex(0);
    s.DeleteSelectedBottomCell(); // nothing selected: nothing removed
    EXPECT_EQ(s.BottomCellsCount(), 2);
}

TEST(BottomCells, AutoFitBottomTextRows) {
    auto control = RecordingControl::Create();
    SuperNodes& s = control->Main();
    s.Initialize(2, 0);  // tree 3000 twips: 200 + 14 pixels, 30 characters a line
    s.SetRowHeight(270); // 18 pixels
    s.SetBottomAreaDescriptionText(std::u16string(40, u'x')); // two lines of 20 pixels
    s.AutoFitBottomText();
    // Forty characters at 30 a line make two lines, 40 pixels high. Two rows of 18 pixels hold 36,
    // so a third is needed.
    EXPECT_EQ(s.BottomRowsCount(), 3);
    // Looks at the last measuring call, to confirm that the wrap width was the tree's 200 pixels
    // plus 14.
    EXPECT_EQ(control->CallsStartingWith("MeasureWrappedTextHeight").back(), "MeasureWrappedTextHeight(214)");
    s.SetBottomAreaDescriptionText(u"");
    s.AutoFitBottomText();
    EXPECT_EQ(s.BottomRowsCount(), 1);
    // In the cell style the row count comes from the setting for cell rows and not from the text,
    // but it does not fall below one: 4 gives 4, and 0 gives 1.
    s.SetBottomAreaStyle(xBottomAreaStyleCell);
    s.SetBottomAreaCellsRowsCount(4);
    s.AutoFitBottomText();
    EXPECT_EQ(s.BottomRowsCount(), 4);
    s.SetBottomAreaCellsRowsCount(0);
    s.AutoFitBottomText();
    EXPECT_EQ(s.BottomRowsCount(), 1);
}

// No control means no fixed-width measurer, so for long text the test sets bounds instead of exact
// row counts.
TEST(BottomCells, AutoFitBottomTextWithoutAControlWrapsTheText) {
    SuperNodes s; // 15 twips a pixel and rows of 18 pixels
    s.Initialize(2, 0);
    s.SetTreeWidth(3000); // 200 + 14 pixels wide
    s.SetBottomAreaDescriptionText(u"short");
    s.AutoFitBottomText();
    EXPECT_EQ(s.BottomRowsCount(), 2); // one line of a 9-point font
    std::u16string one;                // one long line of words, no line breaks
    for (int i = 0; i < 40; ++i)
        one += u"price adjustment ";
    s.SetBottomAreaDescriptionText(one);
    s.AutoFitBottomText();
    const int32_t rows = s.BottomRowsCount();
    EXPECT_GE(rows, 8); // many wrapped lines, not one
    // Twice the text must need more rows, which shows that the height follows the length and is
    // not capped at the first result.
    s.SetBottomAreaDescriptionText(one + one);
    s.AutoFitBottomText();
    EXPECT_GT(s.BottomRowsCount(), rows);
}

// Exact widths are not known here, so the checks are relations between them.
TEST(BottomCells, TabsOfAStoreWithoutAControlAreMeasuredFromTheirText) {
    SuperNodes s;
    s.Initialize(2, 0);
    s.AddBottomCellEx(u"a", xBottomCellTab, u"p1", false, 0);
    s.AddBottomCellEx(u"a much longer tab text", xBottomCellTab, u"p2", false, 0);
    // A plain tab's margin alone is 11 pixels, so a greater width proves that the text was
    // counted.
    EXPECT_GT(s.BottomCell_Width(1), Twips(11));
    EXPECT_GT(s.BottomCell_Width(2), s.BottomCell_Width(1) + Twips(50));
    // The chaining rule is the same as with a control, applied to whatever width was measured.
    EXPECT_EQ(s.BottomCell_Left(2), 120 + s.BottomCell_Width(1) + 60);
}

} // namespace
} // namespace tavorin::testing
