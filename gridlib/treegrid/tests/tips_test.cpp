// The grid's tool tips: the placement rule, the corner placement, the reuse
// of a tip window, the table tip built from text, and the tip text of a
// formula cell.
#include <gtest/gtest.h>

#include "gridlib/treegrid/tests/TreeGridTestSupport.h"

namespace tavorin::testing {
namespace {

// One axis of a placement: anchor p, tip size d, screen size s, and the position that must come
// out.
struct PlaceCase {
    int32_t p, d, s, placed;
};

class TipPlacement : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(TipPlacement, FollowsTheRule) {
    const PlaceCase& c = GetParam();
    EXPECT_EQ(PlaceToolTipOnAxis(c.p, c.d, c.s), c.placed);
}

// At 938 the tip ends at 938 + 12 + 50 = 1000 and still fits; at 939 it would end at 1001, so it
// goes to 939 - 50 = 889. With 30 on a screen of 60 the flip gives -20, so the far edge 60 - 50 =
// 10 is taken. A size of 80 makes that -20 as well, and 0 is the floor.
INSTANTIATE_TEST_SUITE_P(Axis, TipPlacement,
                         ::testing::Values(PlaceCase{100, 50, 1000, 112}, // 12 pixels past the anchor
                                           PlaceCase{938, 50, 1000, 950}, // just fits with the offset
                                           PlaceCase{939, 50, 1000, 889}, // flips: ends at the anchor
                                           PlaceCase{30, 50, 60, 10},     // flipped below 0: at the far edge
                                           PlaceCase{30, 80, 60, 0}));    // larger than the screen

class Tips : public HostedGrid {
protected:
    void SetUp() override {
        AddGrid(&empty);
        main = grid->MainNodes();
        main->Initialize(3, 2);
        // Both columns are 1500 wide, which the cut-off test below counts as one hundred pixels.
        main->SetCol(1, u"a", u"A", 1500);
        main->SetCol(2, u"b", u"B", 1500);
        for (int32_t i = 0; i < 3; ++i)
            main->Add(xRelationLast, 0, u"k" + std::u16string(1, char16_t(u'a' + i)), u"node");
        main->RecalcColsLayout();
    }
    // Shows a plain text tip for the border rect 0, 0, 10, 10 with its anchor at x, y in client
    // pixels. A new window is made unless reuse is set.
    void Text(const Str& text, bool corner = false, bool reuse = false, int32_t x = 20, int32_t y = 20) {
        grid->ShowTextToolTips(0, 0, 10, 10, x, y, u"", text, u"", 0, false, 0, corner, reuse, true);
    }
    // The tip's Left and Top are compared in screen pixels, so client points must be converted
    // first.
    POINT Screen(int32_t x, int32_t y) const {
        POINT p{x, y};
        ClientToScreen(grid->hWnd(), &p);
        return p;
    }
    container::PropertyBag empty;
    SuperNodes* main = nullptr;
};

TEST_F(Tips, ATextTipSitsTwelvePixelsPastTheAnchorAndKeepsItsBorderRect) {
    Text(u"hello");
    ASSERT_TRUE(grid->ToolTipShowing());
    auto tip = grid->ToolTipsWindow();
    ASSERT_NE(tip, nullptr);
    const POINT at = Screen(20, 20);
    EXPECT_EQ(tip->Left(), at.x + 12);
    EXPECT_EQ(tip->Top(), at.y + 12);
    // The 10 is the right edge that Text() passes in; once the tip is removed it reads 0 again.
    EXPECT_EQ(grid->ToolTipBorderRect().right, 10);
    EXPECT_EQ(tip->maxWidth(), grid->ToolTipsWindowMaxWidth());
}

TEST_F(Tips, AnEmptyTextRemovesTheTipThatWasShown) {
    Text(u"hello");
    ASSERT_TRUE(grid->ToolTipShowing());
    Text(u"");
    EXPECT_FALSE(grid->ToolTipShowing());
    EXPECT_EQ(grid->ToolTipsWindow(), nullptr);
    EXPECT_EQ(grid->ToolTipBorderRect().right, 0);
    grid->DestroyToolTipsWindow(); // safe without a tip
}

TEST_F(Tips, TheCornerPlacementKeepsTheLeftEdgeAtLeast22) {
    const POINT origin = Screen(0, 0);
    // Subtracting the origin puts the anchor at screen x 5 wherever the host window stands, so the
    // left edge is forced up to 22.
    Text(u"a corner tip", true, false, 5 - origin.x, 300);
    auto tip = grid->ToolTipsWindow();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->Left(), 22);
}

TEST_F(Tips, AnOldWindowIsUsedAgainOnlyWhenAsked) {
    int created = 0;
    // The host event counts new windows; a reused one must not raise it.
    grid->Events().CreateToolTipsWindow = [&](std::shared_ptr<SuperToolTips>) { ++created; };
    Text(u"one", false, true);
    EXPECT_EQ(created, 1) << "no window yet: a new one";
    auto first = grid->ToolTipsWindow();
    Text(u"two", false, true);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(grid->ToolTipsWindow(), first);
    EXPECT_EQ(first->Description(), u"two");
    Text(u"three");
    EXPECT_EQ(created, 2);
    EXPECT_NE(grid->ToolTipsWindow(), first);
}

TEST_F(Tips, TableStylesAskTheHostToFillTheTable) {
    int table = 0, super = 0;
    grid->Events().SetToolTipsWindowTablePara = [&](std::shared_ptr<SuperToolTips> tip, container::Variant&) {
        ++table;
        tip->SetTableHeader(u"x\ty");
    };
    grid->Events().SetToolTipsWindowSuperCellsPara = [&](std::shared_ptr<SuperToolTips>, container::Variant&) {
        ++super;
    };
    grid->ShowTableToolTips(0, 0, 5, 5, 10, 10, u"t", u"r", container::Variant(int32_t{7}), false, false);
    EXPECT_EQ(table, 1);
    EXPECT_EQ(grid->ToolTipsWindow()->Style(), xToolTipsStyleConstants::xToolTipsStyleTable);
    // The style is neither text nor table, so the host is asked through the other event and the
    // table count is not involved.
    grid->ShowToolTips(0, 0, 5, 5, 10, 10, static_cast<xToolTipsStyleConstants>(5), u"", u"x", u"",
                       container::Variant(int32_t{0}), 0, false, 0, false, false, true);
    EXPECT_EQ(super, 1) << "any other style is the super-cell table";
}

TEST_F(Tips, ATableFromTextDropsCellsBeyondTheHeaderAndKeepsATrailingEmptyRow) {
    // The header has two columns, so the row's third cell, 3, has no place and is dropped.
    grid->ShowTableToolTipsFromText(0, 0, 5, 5, 10, 10, u"", u"A\tB\r\n1\t2\t3", u"", 0, false, 0);
    auto tip = grid->ToolTipsWindow();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->Rows(), 1);
    EXPECT_EQ(tip->CellText(1, 1), u"1");
    EXPECT_EQ(tip->CellText(1, 2), u"2");
    EXPECT_EQ(tip->ColAlignment(1), 1);
    EXPECT_EQ(tip->ColAlignment(2), 1);
    // The break after the 1 opens a second, empty row, and the row that holds only the 1 reads as
    // empty in column 2.
    grid->ShowTableToolTipsFromText(0, 0, 5, 5, 10, 10, u"", u"A\tB\r\n1\r\n", u"", 0, false, 0);
    tip = grid->ToolTipsWindow();
    EXPECT_EQ(tip->Rows(), 2);
    EXPECT_EQ(tip->CellText(1, 1), u"1");
    EXPECT_EQ(tip->CellText(1, 2), u"");
}

struct FormulaCase {
    const char* name;
    std::u16string formula, text;
    bool invalid;
    std::u16string tip;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FormulaCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const FormulaCase& c, std::ostream* os) {
    *os << c.name;
}

// Tips already derives from the GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class FormulaTips : public Tips, public ::testing::WithParamInterface<FormulaCase> {};

TEST_P(FormulaTips, DescribeTheFormula) {
    const FormulaCase& c = GetParam();
    main->SetSubItem_Formula(1, 1, c.formula);
    main->SetSubItem_Text(1, 1, c.text);
    main->SetSubItem_FormulaInvalid(1, 1, c.invalid);
    Str text;
    EXPECT_TRUE(grid->BuildFormulaToolTipText(*main, 1, 1, text));
    EXPECT_EQ(text, c.tip);
}

// Either semicolon, full-width or ASCII, splits off the decimals, but only when a number follows:
// a*2;1 gives a*2 and 1, while a+b;x stays whole. The result line appears only for a cell with
// text. An invalid formula is shown unsplit, without its result. The labels are padded differently
// when a decimals line is present, so the spaces count.
INSTANTIATE_TEST_SUITE_P(
    Texts, FormulaTips,
    ::testing::Values(
        FormulaCase{"ExpressionDecimalsAndResult", u"a+b；2", u"3.00", false,
                    u"计 算 式:       a+b\r\n保留小数点位数: 2\r\n计算结果:       3.00"},
        FormulaCase{"ExpressionAndDecimals", u"a*2;1", u"", false, u"计 算 式:       a*2\r\n保留小数点位数: 1"},
        FormulaCase{"FormulaAndResult", u"a+b", u"5", false, u"计 算 式: a+b\r\n计算结果: 5"},
        FormulaCase{"NotNumericAfterTheSemicolon", u"a+b;x", u"", false, u"计 算 式: a+b;x"},
        FormulaCase{"Invalid", u"a+b；2", u"3.00", true, u"错误的计算式: a+b；2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Tips, WithoutAFormulaOnlyACutOffTextGivesATip) {
    Str text;
    main->SetSubItem_Text(1, 1, u"");
    EXPECT_FALSE(grid->BuildFormulaToolTipText(*main, 1, 1, text));
    main->SetSubItem_Text(1, 1, u"short");
    EXPECT_FALSE(grid->BuildFormulaToolTipText(*main, 1, 1, text));
    // These 55 characters would need less than two pixels each to fit the column, so the tip shows
    // the full text.
    main->SetSubItem_Text(1, 1, u"a text much too long for a column of one hundred pixels");
    EXPECT_TRUE(grid->BuildFormulaToolTipText(*main, 1, 1, text));
    EXPECT_EQ(text, u"a text much too long for a column of one hundred pixels");
}

TEST_F(Tips, AFormattedCellsTextComesFromTheHost) {
    main->SetSubItem_Formatted(1, 1, true);
    main->SetSubItem_Formula(1, 1, u"a+b");
    main->SetSubItem_Text(1, 1, u"5");
    // The host's 5.00 replaces the stored 5 in the result line; the formula line is untouched.
    grid->Events().SubItemTextFormatting = [](SuperNodes*, int32_t, Str, int32_t, Str& text) { text = u"5.00"; };
    Str text;
    EXPECT_TRUE(grid->BuildFormulaToolTipText(*main, 1, 1, text));
    EXPECT_EQ(text, u"计 算 式: a+b\r\n计算结果: 5.00");
}

} // namespace
} // namespace tavorin::testing
