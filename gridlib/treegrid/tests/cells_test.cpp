// The row cells on a recording DC: every cell type, the formula above its
// value, texts formatted by the host, the browse button's room, and the
// remark and link elements of cells, nodes and bottom areas with the
// rectangles they leave for the hit tests.
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gridlib/services/mdlThemeColor.h"
#include "gridlib/treegrid/TreeGridGeometry.h"
#include "gridlib/treegrid/tests/PaintTestSupport.h"
#include "platform/base/Numbers.h"

namespace tavorin::testing {
namespace {

using ::testing::ElementsAre;

// Draws row cells, remark elements and bottom links on a recording device and checks text boxes,
// colours, pictures and the rectangles left behind for hit tests. The subject is mostly cell (2,
// 2), filled with the text 2.2, whose pixel edges SetUp stores in cl and cr. Cell tests change the
// region and then call Paint; element tests call the painter's element methods directly. Drawing
// also writes to the region, so several checks read back stored texts and rectangles after the
// pass.
class Cells : public PaintedGrid {
public:
    void SetUp() override {
        PaintedGrid::SetUp();
        AddGrid();
        s = &FillMain(3, 3);
        // The two unchecked box cases depend on this: with the flag off, an unchecked box shows
        // only in a selected node.
        s->SetAlwaysDrawSubItemsUncheckedIcon(false);
        grid->Geometry().GetColLeftRight(*s, 2, cl, cr);
    }
    RowPaintContext Row(int32_t node) { return RowContext(*s, node); }
    // Nothing is emptied here, so a second call in the same test would add to the first pass and
    // upset the exact counts of pictures and texts.
    void Paint(int32_t node = 2) {
        RamoraPainter painter(*grid, RecordingDC());
        painter.DrawRowCells(Row(node));
    }
    RECT RowRect(int32_t node = 2) { return Row(node).Row; }
    int LineCount() const {
        int n = 0;
        for (const gdi::Record& r : recording->Records())
            n += r.op == gdi::RecordOp::LineTo ? 1 : 0;
        return n;
    }
    SuperNodes* s = nullptr;
    int32_t cl = 0, cr = 0; // column 2
};

// --- every cell type ------------------------------------------------------------------------------

struct TypeCase {
    // Becomes the suffix of the gtest name, so it must be unique within the table and hold only
    // letters and digits.
    const char* name;
    // Runs after SetUp and before the single paint, so it can change cell, column or node but sees
    // no drawing yet.
    std::function<void(SuperNodes&)> setup;
    // Gets the fixture itself, because a lambda outside the class can reach only its public
    // members.
    std::function<void(Cells&)> check;
};

class CellTypes : public Cells, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(CellTypes, RendersItsContent) {
    GetParam().setup(*s);
    Paint();
    // A failed ASSERT inside check leaves only that lambda. Nothing follows the call, so no later
    // step runs on a missing record.
    GetParam().check(*this);
}

int32_t Mid(const RECT& r, int32_t size) {
    // Dividing by 2.0 hands the half pixel to CLng instead of cutting it off: top 20, bottom 39
    // and size 14 give 22.5. The icon case below uses a plain integer division instead.
    return base::CLng((r.top + r.bottom - size) / 2.0);
}

INSTANTIATE_TEST_SUITE_P(
    Types, CellTypes,
    ::testing::Values(
        TypeCase{"Text", [](SuperNodes&) {},
                 [](Cells& t) {
                     const gdi::Record* r = t.FindText(u"2.2");
                     ASSERT_NE(r, nullptr);
                     EXPECT_EQ(r->rect.left, t.cl + 2);
                     EXPECT_EQ(r->rect.right, t.cr - 2);
                     // DT_LEFT is zero and cannot be tested as a bit, so left alignment shows as
                     // the absence of both DT_RIGHT and DT_CENTER.
                     EXPECT_EQ(r->rop & (DT_VCENTER | DT_RIGHT | DT_CENTER), DT_VCENTER);
                     EXPECT_EQ(r->state.textColor, static_cast<COLORREF>(mdlThemeColor::GlobalForeColor));
                 }},
        TypeCase{"NumericRightAligned",
                 [](SuperNodes& s) {
                     s.SetHeaderCol_ColType(2, xColTextStreamNumeric);
                     // The first 2 is the column, the second the alignment value that has to come
                     // out as DT_RIGHT.
                     s.SetHeaderCol_Alignment(2, 2);
                 },
                 [](Cells& t) {
                     const gdi::Record* r = t.FindText(u"2.2");
                     ASSERT_NE(r, nullptr);
                     EXPECT_EQ(r->rop & DT_RIGHT, static_cast<DWORD>(DT_RIGHT));
                 }},
        TypeCase{"CheckBox",
                 [](SuperNodes& s) {
                     s.SetSubItem_CellType(2, 2, xColCheckBox);
                     s.SetSubItem_Checked(2, 2, true);
                 },
                 [](Cells& t) {
                     ASSERT_EQ(t.pictures->calls.size(), 1u);
                     EXPECT_EQ(t.pictures->calls[0].picture, GridPicture::Check1Enable);
                     EXPECT_EQ(t.pictures->calls[0].x, t.cl + 2);
                     EXPECT_EQ(t.pictures->calls[0].y, Mid(t.RowRect(), 14));
                     EXPECT_EQ(t.pictures->calls[0].width, 14);
                     const gdi::Record* r = t.FindText(u"2.2");
                     ASSERT_NE(r, nullptr);
                     // Without a box the text starts at cl + 2. The box moves it 17 pixels to the
                     // right, its own 14 and 3 of spacing.
                     EXPECT_EQ(r->rect.left, t.cl + 2 + 14 + 2 + 1);
                 }},
        TypeCase{"UncheckedBoxOnlyForTheSelectedNode",
                 [](SuperNodes& s) { s.SetSubItem_CellType(2, 2, xColCheckBox); },
                 [](Cells& t) { EXPECT_TRUE(t.pictures->calls.empty()); }},
        TypeCase{"UncheckedBoxOfTheSelectedNode",
                 [](SuperNodes& s) {
                     s.SetSubItem_CellType(2, 2, xColCheckBox);
                     // The selection is the one difference from the case before, so the box that
                     // now appears is due to it.
                     s.SetNode_Selected(2, true);
                 },
                 [](Cells& t) {
                     ASSERT_EQ(t.pictures->calls.size(), 1u);
                     EXPECT_EQ(t.pictures->calls[0].picture, GridPicture::Check0Enable);
                 }},
        TypeCase{"Option",
                 [](SuperNodes& s) {
                     s.SetSubItem_CellType(2, 2, xColOption);
                     s.SetSubItem_Checked(2, 2, true);
                 },
                 [](Cells& t) {
                     ASSERT_EQ(t.pictures->calls.size(), 1u);
                     EXPECT_EQ(t.pictures->calls[0].picture, GridPicture::Option1Enable);
                     EXPECT_EQ(t.pictures->calls[0].width, 0); // its own size
                 }},
        TypeCase{"DisabledSwitch",
                 [](SuperNodes& s) {
                     s.SetSubItem_CellType(2, 2, xColSwitch);
                     s.SetSubItem_Checked(2, 2, true);
                     s.SetNode_Disabled(2, true);
                 },
                 [](Cells& t) {
                     ASSERT_EQ(t.pictures->calls.size(), 1u);
                     // Being disabled changes the picture but not the state it shows: a checked
                     // switch still appears as on. It is centred by a height of 12, not the 14 of
                     // a check box.
                     EXPECT_EQ(t.pictures->calls[0].picture, GridPicture::CellSwitchOnDisable12);
                     EXPECT_EQ(t.pictures->calls[0].y, Mid(t.RowRect(), 12));
                     const gdi::Record* r = t.FindText(u"2.2");
                     ASSERT_NE(r, nullptr);
                     EXPECT_EQ(r->state.textColor, RGB(168, 168, 168));
                 }},
        TypeCase{"InvisibleBoxShowsNothing",
                 [](SuperNodes& s) {
                     s.SetSubItem_CellType(2, 2, xColCheckBox);
                     s.SetSubItem_Checked(2, 2, true);
                     s.SetSubItem_CheckBoxInvisible(2, 2, true);
                 },
                 [](Cells& t) {
                     EXPECT_TRUE(t.pictures->calls.empty());
                     // Hiding the box hides the cell's text as well, although 2.2 is still set.
                     EXPECT_EQ(t.FindText(u"2.2"), nullptr);
                 }},
        TypeCase{"LinkWithoutTextShowsTheColumnTitle",
                 [](SuperNodes& s) {
                     s.SetHeaderCol_ColType(2, xColSuperLink);
                     s.SetSubItem_Text(2, 2, u"");
                 },
                 [](Cells& t) {
                     EXPECT_NE(t.FindText(u"C2"), nullptr);
                     // Drawing stores the title as the cell's text, so after one pass the cell is
                     // no longer empty.
                     EXPECT_EQ(t.s->SubItem_Text(2, 2), u"C2");
                     EXPECT_GE(t.LineCount(), 1); // the underline
                 }},
        TypeCase{"Progress",
                 [](SuperNodes& s) {
                     s.SetSubItem_CellType(2, 2, xColProgress);
                     s.SetSubItem_ProgressValueByPercent(2, 2, 45);
                 },
                 [](Cells& t) {
                     ASSERT_EQ(t.pictures->calls.size(), 1u);
                     EXPECT_EQ(t.pictures->calls[0].picture, GridPicture::ProgressNormal);
                     // The bar begins right on the column edge, without the 2 pixel inset that
                     // boxes and icons have.
                     EXPECT_EQ(t.pictures->calls[0].x, t.cl);
                     EXPECT_NE(t.FindText(u"45.0%"), nullptr);
                 }},
        TypeCase{"ColourWithoutOneIsAutomatic", [](SuperNodes& s) { s.SetSubItem_CellType(2, 2, xColColor); },
                 [](Cells& t) {
                     // No background colour was set for the cell, so it shows this word, centred,
                     // in place of a colour.
                     const gdi::Record* r = t.FindText(u"自动");
                     ASSERT_NE(r, nullptr);
                     EXPECT_EQ(r->rop & DT_CENTER, static_cast<DWORD>(DT_CENTER));
                 }},
        TypeCase{"Icon",
                 [](SuperNodes& s) {
                     s.SetSubItem_CellType(2, 2, xColIcon);
                     s.SetSubItem_IconIndex(2, 2, 3);
                 },
                 [](Cells& t) {
                     ASSERT_EQ(t.pictures->calls.size(), 1u);
                     EXPECT_EQ(t.pictures->calls[0].listIndex, 3);
                     EXPECT_EQ(t.pictures->calls[0].x, t.cl + 2);
                     EXPECT_EQ(t.pictures->calls[0].y, (t.RowRect().top + t.RowRect().bottom - 16) / 2);
                     EXPECT_NE(t.FindText(u"2.2"), nullptr);
                 }},
        TypeCase{"RowNumberShowsAndKeepsTheNodeIndex",
                 [](SuperNodes& s) { s.SetSubItem_CellType(2, 2, xColTextIndex); },
                 [](Cells& t) {
                     EXPECT_NE(t.FindText(u"2"), nullptr);
                     // The index replaces the stored 2.2, so painting changes the data of a row
                     // number cell.
                     EXPECT_EQ(t.s->SubItem_Text(2, 2), u"2");
                 }}),
    [](const auto& info) { return info.param.name; });

TEST_F(Cells, AColourCellShowsItsColour) {
    s->SetSubItem_CellType(2, 2, xColColor);
    s->SetSubItem_BackColorBG(2, 2, 0x00FF00);
    Paint();
    // Other steps may record fills too, so the loop looks for one that has both this colour and
    // the cell's left edge.
    bool filled = false;
    for (const gdi::Record& r : recording->Records())
        filled =
            filled || (r.op == gdi::RecordOp::FillRect && r.brush.lbColor == 0x00FF00 && r.rect.left == cl);
    EXPECT_TRUE(filled);
    EXPECT_EQ(FindText(u"自动"), nullptr);
}

TEST_F(Cells, AnInvalidFormulaIsRedAboveTheBottomAlignedValue) {
    s->SetSubItem_Formula(2, 2, u"1+");
    s->SetSubItem_FormulaInvalid(2, 2, true);
    Paint();
    const gdi::Record* formula = FindText(u"1+");
    ASSERT_NE(formula, nullptr);
    EXPECT_EQ(formula->state.textColor, RGB(255, 0, 0));
    // DT_TOP is zero as well: the comparison holds when neither DT_BOTTOM nor DT_VCENTER is set.
    EXPECT_EQ(formula->rop & (DT_TOP | DT_BOTTOM | DT_VCENTER), static_cast<DWORD>(DT_TOP));
    EXPECT_EQ(formula->state.font.lfHeight, grid->PaintState().FormulaFontHeight);
    const gdi::Record* value = FindText(u"2.2");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->rop & DT_BOTTOM, static_cast<DWORD>(DT_BOTTOM));
    // The red belongs to the formula alone; the value below it keeps the normal text colour.
    EXPECT_EQ(value->state.textColor, static_cast<COLORREF>(mdlThemeColor::GlobalForeColor));
    EXPECT_EQ(value->rect.bottom, RowRect().bottom - 1);
}

TEST_F(Cells, AFormattedTextIsShownButNotStored) {
    s->SetSubItem_Text(2, 2, u"12");
    s->SetSubItem_Note(2, 2, u"约");
    s->SetSubItem_PostNote(2, 2, u"元");
    s->SetSubItem_Formatted(2, 2, true);
    Str seen;
    // The handler changes the text through the reference, and the painter draws what it finds
    // there afterwards.
    grid->SubItemTextFormatting = [&](SuperNodes*, int32_t, Str key, int32_t, Str& text) {
        seen = key + u":" + text;
        text = u"12.00";
    };
    Paint();
    // The handler gets the bare text 12. The note and the post note are put around its result
    // later, which gives 约12.00元 in the next check.
    EXPECT_EQ(seen, u"k2:12");
    EXPECT_NE(FindText(u"约12.00元"), nullptr);
    EXPECT_EQ(s->SubItem_Text(2, 2), u"12");
}

struct ButtonCase {
    bool disabled;
    bool omitPlaceholder;
    // Counts only the button's room. The usual 2 pixel text margin comes on top, so a loss of 16
    // puts the text's right edge at cr - 18 and a loss of 31 at cr - 33.
    int32_t lost; // pixels the text box loses
};

class ButtonRoom : public Cells, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonRoom, TheShownButtonTakesItsRoomFromTheText) {
    s->SetHeaderCol_ShowButton(2, true);
    s->SetNode_Selected(2, true);
    // Two of the four cases disable the button. This setting has it drawn there too, so that every
    // case measures a shown button.
    s->SetDrawSubItemButtonWhenDisable(true);
    s->SetSubItem_ButtonDisabled(2, 2, GetParam().disabled);
    s->SetOmitSubitemsButtonPlaceholder(GetParam().omitPlaceholder);
    Paint();
    const gdi::Record* value = FindText(u"2.2");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->rect.right, cr - GetParam().lost - 2);
}

// The placeholder flag works one way for an enabled button and the other for a disabled one.
INSTANTIATE_TEST_SUITE_P(States, ButtonRoom,
                         ::testing::Values(ButtonCase{false, false, 16}, ButtonCase{false, true, 31},
                                           ButtonCase{true, false, 31}, ButtonCase{true, true, 16}));

// --- remark elements ----------------------------------------------------------------------------------

std::vector<ElementRect> RectsOf(const std::u16string& list) {
    // The region keeps the rectangles as one string; the tests need them as numbers, in the order
    // they were recorded.
    return ParseElementRects(list);
}

TEST_F(Cells, ACellsElementsAreCutAtTheCellsLeftEdge) {
    // With no value of its own, the cell adds nothing but its elements to the text count checked
    // at the end.
    s->SetSubItem_Text(2, 2, u"");
    s->SetSubItem_FormattedRemarksText(2, 2, u"WWWWWW|WWWWWW|WWWWWW");
    s->SetSubItem_FormattedRemarksTextVertAlign(2, 2, 0);
    Paint();
    const std::vector<ElementRect> rects = RectsOf(s->SubItem_FormattedRemarksRects(2, 2));
    // The last element fits, the middle one is cut at the edge, the first is neither drawn nor recorded.
    ASSERT_EQ(rects.size(), 2u);
    // Elements are placed from the right edge inwards but recorded from left to right. So index 0
    // is the middle element, cut at cl, and index 1 the last one, which ends 3 pixels before cr.
    EXPECT_EQ(rects[0].x1, cl);
    EXPECT_EQ(rects[1].x2, cr - 3);
    EXPECT_EQ(rects[1].y1, RowRect().top + 3);
    EXPECT_EQ(Texts().size(), 4u); // the other two cells' texts and the two elements
}

TEST_F(Cells, ElementsShownOnlyOnHighlightStillLeaveTheirRectangles) {
    grid->SetDrawSubItemsRemarkTextsOnlyOnHighLight(true);
    s->SetSubItem_FormattedRemarksText(2, 2, u"a|b");
    Paint();
    // The rectangles have to exist before anything is visible, since the mouse is matched against
    // them to find the highlight.
    EXPECT_EQ(RectsOf(s->SubItem_FormattedRemarksRects(2, 2)).size(), 2u);
    EXPECT_EQ(FindText(u"a"), nullptr);
    EXPECT_EQ(FindText(u"b"), nullptr);
    // The text box kept its width: hidden elements take no room.
    const gdi::Record* value = FindText(u"2.2");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->rect.right, cr - 2);
}

struct ElementCase {
    const char* name;
    // Elements are separated by a bar and their fields by a caret: text, flag, and an optional 0
    // that disables the element.
    const char16_t* list;
    int32_t hovered; // 1-based element under the mouse, 0 none
    int32_t keyIndex;
    COLORREF expected; // of the element's text or glyph
};

class ElementLook : public Cells, public ::testing::WithParamInterface<ElementCase> {};

TEST_P(ElementLook, TakesTheColourOfItsState) {
    const ElementCase& c = GetParam();
    // The header passes the identity (-1, 0, 0); a hovered cell always has a row.
    grid->PaintState().CellRemark = CellRemarkHover{c.keyIndex, 2, 2, c.hovered, 1};
    // The header case draws with row and column 0 while the hover names row 2, so the two never
    // match and the element keeps its normal colour even with hovered set to 1.
    const int32_t rc = c.keyIndex < 0 ? 0 : 2;
    RamoraPainter painter(*grid, RecordingDC());
    std::u16string rects;
    // The normal colour 0x102030 and the dim colour 0x808080 differ from each other and from red,
    // so the result tells which state was chosen.
    painter.DrawRemarkElements(c.keyIndex, rc, rc, c.list, 1, 0x102030, 0x808080, 300, 10, 0, 40, rects,
                               false, false);
    const gdi::Record* drawn = nullptr;
    // The first text or line in the recording is enough, as the list holds a single element.
    for (const gdi::Record& r : recording->Records())
        if (r.op == gdi::RecordOp::DrawText || r.op == gdi::RecordOp::LineTo) {
            drawn = &r;
            break;
        }
    ASSERT_NE(drawn, nullptr);
    // A text carries its colour as the text colour, a glyph made of lines carries it in the pen,
    // so the kind of record decides which one is read.
    EXPECT_EQ(drawn->op == gdi::RecordOp::DrawText ? drawn->state.textColor : drawn->state.pen.lopnColor,
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(States, ElementLook,
                         ::testing::Values(ElementCase{"Normal", u"abc^f", 0, 0, 0x102030},
                                           ElementCase{"UnderTheMouseRed", u"abc^f", 1, 0, RGB(255, 0, 0)},
                                           ElementCase{"DisabledStaysDim", u"abc^f^0", 1, 0, 0x808080},
                                           ElementCase{"MoreTurnsRedEvenDisabled", u"x^{more}^0", 1, 0,
                                                       RGB(255, 0, 0)},
                                           ElementCase{"MoreAtRestDim", u"x^{more}", 0, 0, 0x808080},
                                           ElementCase{"HeaderNeverHovered", u"abc^f", 1, -1, 0x102030}),
                         [](const auto& info) { return info.param.name; });

TEST_F(Cells, LongTextElementsAreCappedButMeasuredWhole) {
    grid->SetRemarkTextMaxWidth(40);
    const std::u16string text = u"一个很长很长的说明文字";
    RamoraPainter painter(*grid, RecordingDC());
    std::u16string rects;
    painter.DrawRemarkElements(0, 2, 2, text, 0, 0, 0, 300, 10, 0, 40, rects, false, false);
    const std::vector<ElementRect> r = ParseElementRects(rects);
    ASSERT_EQ(r.size(), 1u);
    // The cap limits the recorded rectangle as well as the drawing, so the hit area is 40 pixels
    // wide like the visible text.
    EXPECT_EQ(r[0].x2 - r[0].x1, 40);
    ASSERT_NE(FindText(text), nullptr);
    EXPECT_EQ(FindText(text)->rop & DT_END_ELLIPSIS, static_cast<DWORD>(DT_END_ELLIPSIS));
    // Measuring ignores the cap. A result of 40 plus a small margin would not pass, only the width
    // of the uncut text does.
    EXPECT_GT(painter.MeasureRemarkElements(text, false), 40 + 6);
}

TEST_F(Cells, ANodesElementsAreLaidOutFromTheRightAndRecorded) {
    // In a node's list the second field is the drop arrow switch and the flag comes third, unlike
    // the cell lists above.
    s->SetNode_FormattedRemarksText(2, u"甲^0^f1|乙^1^f2");
    RamoraPainter painter(*grid, RecordingDC());
    const int32_t right = painter.DrawNodeRemarks(*s, 2, 0, 200, 20, 38, false, false, false, false);
    const std::vector<ElementRect> rects = RectsOf(s->Node_FormattedRemarksRects(2));
    ASSERT_EQ(rects.size(), 2u);
    // The second has a drop arrow: its rectangle keeps the arrow's 8 pixels on its right.
    EXPECT_EQ(rects[1].x2, 201);
    // Neighbours are one pixel apart, and the second element was placed first because the layout
    // runs from right to left.
    EXPECT_EQ(rects[0].x2, rects[1].x1 - 1);
    // The result is the next free right edge, one pixel before the leftmost element, which tells
    // the caller how much room is left.
    EXPECT_EQ(right, rects[0].x1 - 1);
    ASSERT_EQ(pictures->calls.size(), 1u);
    EXPECT_EQ(pictures->calls[0].picture, GridPicture::ArrowDnSilver);
    EXPECT_EQ(pictures->calls[0].x, rects[1].x2 - 8);
    const gdi::Record* second = FindText(u"乙");
    ASSERT_NE(second, nullptr);
    // Text and arrow share the rectangle without overlapping: the text stops at 201 - 8 = 193,
    // where the arrow picture begins.
    EXPECT_EQ(second->rect.right, 201 - 8);
}

TEST_F(Cells, BottomLinksOfTheHoveredFlagLightUpInEveryEntry) {
    s->SetNode_BottomAreaHeight(2, 270);
    s->AddNodeBottomElement(2, 0, 0, u"说明", u"L1^f1|L2^f2", 0);
    s->AddNodeBottomElement(2, 1500, 0, u"", u"L3^F1", 2);
    // The hover names a flag, not a single link, so links in different entries can light up
    // together.
    grid->PaintState().BottomLink = BottomLinkHover{0, 2, true, u"f1"};
    RamoraPainter painter(*grid, RecordingDC());
    painter.DrawNodeBottomElements(*s, 2, 10, 300, 60, 18, true, 1, false);
    // The right-aligned entry is recorded first although it was added second. Texts, flags and
    // rectangles follow the same order, so one index fits all three lists.
    EXPECT_EQ(s->Node_BottomRemarksTexts(2), u"L3|L1|L2");
    EXPECT_EQ(s->Node_BottomRemarksFlags(2), u"F1|f1|f2");
    EXPECT_EQ(RectsOf(s->Node_BottomRemarksRects(2)).size(), 3u);
    ASSERT_NE(FindText(u"L1"), nullptr);
    EXPECT_EQ(FindText(u"L1")->state.textColor, RGB(255, 0, 0));
    // L3 carries F1 while the hover holds f1: the flags match without regard to case, yet the
    // recorded list keeps the spelling it was given.
    EXPECT_EQ(FindText(u"L3")->state.textColor, RGB(255, 0, 0));
    EXPECT_EQ(FindText(u"L2")->state.textColor, RGB(178, 178, 178));
    // The caption belongs to the same entry as the lit L1 but has no flag, so it stays grey.
    EXPECT_EQ(FindText(u"说明")->state.textColor, RGB(178, 178, 178));
    // The right-aligned entry ends at the right edge.
    EXPECT_EQ(RectsOf(s->Node_BottomRemarksRects(2))[0].x2, 300);
}

} // namespace
} // namespace tavorin::testing
