// The pointer over the grid: the hover pass (pointer shapes, the MouseMove
// event, the highlighted row's redraws), the hover that shows a tip, the
// wheel, the library's cursors, and the auto-repeat of a region's own scroll
// bar on the headless clock.
#include <gtest/gtest.h>

#include "gridlib/services/cText.h"
#include "gridlib/services/mdlThemeColor.h"
#include "gridlib/treegrid/tests/TreeGridTestSupport.h"
#include "platform/container/Dispatch.h"
#include "platform/container/Resources.h"
#include "platform/user/DragDrop.h"

namespace tavorin::testing {
namespace {

// A grid 400 × 300 pixels whose main region has the tree column and two
// columns of 1500 twips (100 pixels) and `rows` rows.
class Pointer : public HostedGrid {
protected:
    // The Wheel fixture overrides this with more rows and does not call it, so Build runs once for
    // each test either way.
    void SetUp() override { Build(5); }
    void Build(int32_t rows) {
        // The bag is a member of the fixture, so the pointer handed over here stays valid while
        // the test body runs.
        AddGrid(&empty);
        main = grid->MainNodes();
        main->Initialize(rows, 2);
        main->SetCol(1, u"a", u"A", 1500);
        main->SetCol(2, u"b", u"B", 1500);
        main->SetTreeWidth(1500);
        for (int32_t i = 1; i <= rows; ++i) {
            // Nodes count from 1: row i has the key "k" followed by i, and "x" in column 1. Column
            // 2 gets no text of its own.
            main->Add(xRelationLast, 0, u"k" + base::CStr(int64_t{i}), u"node");
            main->SetSubItem_Text(i, 1, u"x");
        }
        // Tests ask for cell and edge rectangles as soon as this returns, so the column layout,
        // the scroll bar and one full draw are brought up to date first, after the last row is in.
        main->RecalcColsLayout();
        grid->RefreshMainScrollBarStatus();
        grid->DrawAllNodesObjects(true, false);
        // Counts the moves that get as far as the event. A pass that ends early on a special
        // pointer shape leaves `moves`, `lastNode` and `lastCol` as they were, which is how the
        // tests tell the two cases apart.
        grid->Events().MouseMove = [this](SuperNodes*, int16_t&, int16_t&, float&, float&, int32_t node,
                                          int32_t col) {
            ++moves;
            lastNode = node;
            lastCol = col;
        };
    }
    // The middle of cell (node, col), pixels.
    POINT CellMiddle(int32_t node, int32_t col) const {
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        // The rectangle follows the current scroll position, so a point taken before a scroll must
        // be worked out again after it.
        grid->Geometry().GetSubItemRect(*main, node, col, x1, y1, x2, y2);
        return POINT{(x1 + x2) / 2, (y1 + y2) / 2};
    }
    // A move of the pass at a pixel point.
    void MoveTo(POINT p, int16_t button = 0, int16_t shift = 0) {
        // The pass takes twips, 15 to a pixel: pixel 100 goes in as 1500. The Hook methods used
        // further down take pixels instead.
        grid->HoverPass(button, shift, static_cast<float>(p.x * 15), static_cast<float>(p.y * 15));
    }
    container::PropertyBag empty;
    SuperNodes* main = nullptr;
    int moves = 0;
    int32_t lastNode = 0, lastCol = 0;
};

TEST_F(Pointer, ALinkTextShowsTheHandWithoutMouseMoveButADisabledNodesLinkRaisesIt) {
    main->SetSubItem_CellType(2, 1, xColSuperLink);
    main->SetSubItem_Text(2, 1, u"link");
    main->SetSubItem_AlignMent(2, 1, 0);
    RECT link{};
    // The text's own rectangle is needed, not the cell's, because the hand belongs to the link
    // text. It is measured with the grid's device context.
    grid->Geometry().GetSubItemTextRect(grid->hDC(), *main, 2, 1, 0, link);
    // One pixel inside the left edge of the text and halfway down it, so the point is on the link
    // whatever the width of the font.
    const POINT on{link.left + 1, (link.top + link.bottom) / 2};
    MoveTo(on);
    EXPECT_EQ(moves, 0);
    EXPECT_EQ(grid->MousePointer(), container::vbCustom);
    EXPECT_NE(grid->MouseIcon(), nullptr);
    // Only the node's state changes between the two moves. The same point now counts as an
    // ordinary cell, so the event comes and the pointer goes back to the default.
    main->SetNode_Disabled(2, true);
    MoveTo(on);
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(lastNode, 2);
    EXPECT_EQ(lastCol, 1);
    EXPECT_EQ(grid->MousePointer(), container::vbDefault);
}

TEST_F(Pointer, AColumnEdgeInTheHeaderSizesWithinTwoPixelsNotThree) {
    int32_t left = 0, right = 0;
    grid->Geometry().GetColLeftRight(*main, 1, left, right);
    // Top is in twips: 100 twips below it is the header, and the division makes it pixels. A Top
    // of 0 would give pixel 6.
    const int32_t headerY = (main->Top() + 100) / 15;
    for (const int32_t d : {-3, 3}) {
        MoveTo(POINT{right + d, headerY});
        EXPECT_EQ(grid->MousePointer(), container::vbDefault) << d;
    }
    // Taken after the misses above, so whatever those two moves raised does not count against the
    // sizing moves.
    const int before = moves;
    for (const int32_t d : {-2, 0, 2}) {
        MoveTo(POINT{right + d, headerY});
        EXPECT_EQ(grid->MousePointer(), container::vbSizeWE) << d;
    }
    EXPECT_EQ(moves, before) << "the sizing pointer ends the pass";
    // With sizing off the very edge, offset 0, is no longer special.
    grid->SetCanResizeColWidth(false);
    MoveTo(POINT{right, headerY});
    EXPECT_EQ(grid->MousePointer(), container::vbDefault);
}

TEST_F(Pointer, WithTheHighlightOnTheGridIsRedrawnOncePerRowChange) {
    grid->SetDrawHighlightOnMouseMove(true);
    const POINT a = CellMiddle(1, 1), b = CellMiddle(2, 1);
    // Redraws are compared with this starting count, because setting up the grid may already have
    // added some.
    const int64_t start = grid->InputRedraws();
    // Three moves inside row 1, the last 40 pixels from the middle of a cell 100 pixels wide, so
    // still in it. Only the first changes the highlighted row, hence one redraw.
    MoveTo(a);
    MoveTo(POINT{a.x + 3, a.y});
    MoveTo(POINT{a.x + 40, a.y + 1});
    EXPECT_EQ(grid->InputRedraws() - start, 1);
    EXPECT_EQ(grid->HighlightNodeIndex(), 1);
    MoveTo(b);
    MoveTo(POINT{b.x - 5, b.y});
    EXPECT_EQ(grid->InputRedraws() - start, 2);
    EXPECT_EQ(grid->HighlightNodeIndex(), 2);
    // The saving is in redraws only: each of the five moves still raises MouseMove.
    EXPECT_EQ(moves, 5);
}

TEST_F(Pointer, TheCornerHandleShowsTheCrossOnlyWhenEditable) {
    main->SetFocusRectCornerDraggingSupport(true);
    // The handle's rectangle is written into the paint state by hand, so the test does not depend
    // on a focus rectangle having been drawn. The point (102, 102) lies inside 100 to 105 both
    // ways.
    grid->PaintState().FocusRectCornerRect = RECT{100, 100, 105, 105};
    grid->PaintState().FocusRectCornerColIndex = 1;
    grid->SetEditable(false);
    MoveTo(POINT{102, 102});
    EXPECT_NE(grid->MousePointer(), container::vbCustom);
    grid->SetEditable(true);
    MoveTo(POINT{102, 102});
    EXPECT_EQ(grid->MousePointer(), container::vbCustom);
    // The one event counted comes from the move made while the grid was not editable.
    EXPECT_EQ(moves, 1) << "the cross ends the pass";
}

// --- the hover that shows tips ----------------------------------------------------------------------

class Hover : public Pointer {
protected:
    void Rest(POINT p, int16_t button = 0, int16_t shift = 0) {
        // Unlike MoveTo this passes pixels straight on, with no factor of 15.
        grid->HookMouseHover(button, shift, static_cast<float>(p.x), static_cast<float>(p.y));
    }
    int hovers = 0;
    void SetUp() override {
        Pointer::SetUp();
        // Set after the base setup has made the grid. A test that assigns its own MouseHover
        // handler replaces this one, and `hovers` then stays at 0.
        grid->Events().MouseHover = [this](float, float) { ++hovers; };
    }
};

TEST_F(Hover, AButtonOrShiftOrCtrlHeldRaisesNothing) {
    main->SetSubItem_TipText(1, 1, u"tip");
    const POINT p = CellMiddle(1, 1);
    // One refused case a line: a mouse button, then Shift (1), Ctrl (2), and Alt with Shift (4 |
    // 1). Alt alone is not refused; it asks for the big font.
    Rest(p, 1, 0);
    Rest(p, 0, 1);
    Rest(p, 0, 2);
    Rest(p, 0, 4 | 1);
    EXPECT_EQ(hovers, 0);
    EXPECT_FALSE(grid->ToolTipShowing());
    Rest(p);
    EXPECT_EQ(hovers, 1);
    EXPECT_TRUE(grid->ToolTipShowing());
    Rest(p);
    EXPECT_EQ(hovers, 1) << "a hover while a tip is shown does nothing";
}

TEST_F(Hover, TheCellsTipTextWinsOverItsCutOffText) {
    // Both sources of a tip are present at once: a text that does not fit its column and a tip
    // text. The tip text must be the one shown.
    main->SetSubItem_Text(1, 1, u"a text much too long for a column of one hundred pixels");
    main->SetSubItem_TipText(1, 1, u"the tip");
    main->SetSubItem_ForeColor(1, 1, 0x0000C0);
    Rest(CellMiddle(1, 1));
    ASSERT_NE(grid->ToolTipsWindow(), nullptr);
    EXPECT_EQ(grid->ToolTipsWindow()->Description(), u"the tip");
    // The tip takes over the cell's own text colour.
    EXPECT_EQ(grid->ToolTipsWindow()->GeneralTextColor(), 0x0000C0);
    EXPECT_FALSE(grid->ToolTipsWindow()->BigFontMode());
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    grid->Geometry().GetSubItemRect(*main, 1, 1, x1, y1, x2, y2);
    // The border rectangle is the hovered cell's, so the tip lasts as long as the pointer stays in
    // that cell.
    EXPECT_EQ(grid->ToolTipBorderRect().left, x1);
    EXPECT_EQ(grid->ToolTipBorderRect().bottom, y2);
}

TEST_F(Hover, AltShowsAFittingTextInTheBigFont) {
    // Without Alt a text that fits gives no tip. This also leaves no tip standing, which would
    // make the next hover do nothing.
    Rest(CellMiddle(1, 1));
    EXPECT_FALSE(grid->ToolTipShowing()) << "\"x\" fits";
    Rest(CellMiddle(1, 1), 0, container::vbAltMask);
    ASSERT_NE(grid->ToolTipsWindow(), nullptr);
    EXPECT_EQ(grid->ToolTipsWindow()->Description(), u"x");
    EXPECT_TRUE(grid->ToolTipsWindow()->BigFontMode());
}

TEST_F(Hover, AHoverHandlersOwnTipWins) {
    main->SetSubItem_TipText(1, 1, u"the grid's");
    // The handler opens its tip while the hover is still being handled. The grid must then keep
    // it, although the cell has a tip text of its own that would otherwise be shown.
    grid->Events().MouseHover = [this](float, float) {
        grid->ShowTextToolTips(0, 0, 1, 1, 5, 5, u"", u"the host's", u"", 0, false, 0, false, false, true);
    };
    Rest(CellMiddle(1, 1));
    ASSERT_NE(grid->ToolTipsWindow(), nullptr);
    EXPECT_EQ(grid->ToolTipsWindow()->Description(), u"the host's");
}

TEST_F(Hover, ATipStaysInItsBorderRectAndGoesWhenThePointerLeavesIt) {
    main->SetSubItem_TipText(1, 1, u"tip");
    const POINT p = CellMiddle(1, 1);
    Rest(p);
    ASSERT_TRUE(grid->ToolTipShowing());
    // Two pixels to the right is still inside the cell, which is the tip's border rectangle.
    grid->HookMouseMove(static_cast<float>(p.x + 2), static_cast<float>(p.y));
    EXPECT_TRUE(grid->ToolTipShowing());
    // The system cursor is moved away as well as the coordinates passed in, so a check against
    // either one finds the pointer gone from the cell.
    SetCursorPos(0, 0);
    grid->HookMouseMove(static_cast<float>(CellMiddle(3, 2).x), static_cast<float>(CellMiddle(3, 2).y));
    EXPECT_FALSE(grid->ToolTipShowing());
}

TEST_F(Hover, ANodesCutOffTextShowsWholeAndItsTipTextWins) {
    main->SetNode_Text(1, u"a node text much too long for its tree column");
    // The note is drawn after the node's text and belongs to what the tip must show, so the
    // expected text ends in "!".
    main->SetNode_PostNote(1, u"!");
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    grid->Geometry().GetNodeTextBoxRect(*main, 1, x1, y1, x2, y2);
    const POINT p{x1 + 20, (y1 + y2) / 2};
    Rest(p);
    ASSERT_NE(grid->ToolTipsWindow(), nullptr);
    EXPECT_EQ(grid->ToolTipsWindow()->Description(), u"a node text much too long for its tree column!");
    // A hover does nothing while a tip is shown, so the old tip has to go before the next rest can
    // show another.
    grid->DestroyToolTipsWindow();
    main->SetNode_TipText(1, u"own tip");
    Rest(p);
    ASSERT_NE(grid->ToolTipsWindow(), nullptr);
    EXPECT_EQ(grid->ToolTipsWindow()->Description(), u"own tip");
    grid->DestroyToolTipsWindow();
    grid->SetAutoShowOverflowedTextToolTip(false);
    main->SetNode_TipText(1, u"");
    Rest(p);
    EXPECT_FALSE(grid->ToolTipShowing()) << "no overflow tips when they are off";
}

TEST_F(Hover, ANodeRemarkShowsTheDescriptionItsHandlerGives) {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    grid->Geometry().GetNodeTextBoxRect(*main, 2, x1, y1, x2, y2);
    // Three fields parted by "^": the remark, the arrow number and the flag. The handler below
    // receives them separately.
    main->SetNode_FormattedRemarksText(2, u"note^1^flag");
    // Stands in for what drawing would record: left, top, right, bottom in pixels, then the number
    // of the element. The hover at x1 + 50 falls inside x1 + 40 to x1 + 60.
    main->SetNode_FormattedRemarksRects(2, base::CStr(int64_t{x1 + 40}) + u"," + base::CStr(int64_t{y1}) + u"," +
                                               base::CStr(int64_t{x1 + 60}) + u"," + base::CStr(int64_t{y2}) +
                                               u",1");
    Str seen;
    // `description` is passed by reference, and what the handler writes there becomes the text of
    // the tip.
    grid->Events().MouseHoveringOnNodeRemarksRegion = [&](SuperNodes*, std::shared_ptr<SuperNode> node, Str remark,
                                                          int16_t arrow, Str flag, Str& description) {
        seen = remark + u"/" + base::CStr(int64_t{arrow}) + u"/" + flag + u"/" + base::CStr(int64_t{node->Index()});
        description = u"what the note means";
    };
    Rest(POINT{x1 + 50, (y1 + y2) / 2});
    EXPECT_EQ(seen, u"note/1/flag/2");
    ASSERT_NE(grid->ToolTipsWindow(), nullptr);
    EXPECT_EQ(grid->ToolTipsWindow()->Description(), u"what the note means");
    // The border is the remark's rectangle rather than the node's, so moving off the remark is
    // enough to end the tip.
    EXPECT_EQ(grid->ToolTipBorderRect().left, x1 + 40);
    EXPECT_EQ(grid->ToolTipBorderRect().right, x1 + 60);
    EXPECT_EQ(grid->ToolTipBorderRect().top, y1);
}

// Two remark elements recorded in cell (1, 1) as a painter leaves them: the
// second one's third field "0" asks for no hover event.
class CellRemarks : public Hover {
protected:
    void SetUp() override {
        Hover::SetUp();
        int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        grid->Geometry().GetSubItemRect(*main, 1, 1, x1, y1, x2, y2);
        // Points inside the two rectangles recorded below: x1 + 50 in 40 to 60, and x1 + 75 in 70
        // to 90.
        first = POINT{x1 + 50, y1 + 5};
        second = POINT{x1 + 75, y1 + 5};
        // Elements are parted by "|" and their fields by "^": remark, flag and the optional switch
        // for the hover event.
        main->SetSubItem_FormattedRemarksText(1, 1, u"a^fa|b^fb^0");
        // One rectangle for each element in the same order, again parted by "|". The last number,
        // 1 or 2, ties the rectangle to its element.
        main->SetSubItem_FormattedRemarksRects(
            1, 1,
            base::CStr(int64_t{x1 + 40}) + u"," + base::CStr(int64_t{y1}) + u"," + base::CStr(int64_t{x1 + 60}) +
                u"," + base::CStr(int64_t{y2}) + u",1|" + base::CStr(int64_t{x1 + 70}) + u"," +
                base::CStr(int64_t{y1}) + u"," + base::CStr(int64_t{x1 + 90}) + u"," + base::CStr(int64_t{y2}) +
                u",2");
        grid->Events().MouseHoverOnSubitemRemarksRegion = [this](SuperNodes*, int16_t&, int16_t&, int32_t node,
                                                                 Str, int32_t col, Str remark, Str flag) {
            events.push_back(remark + u"/" + flag + u"/" + base::CStr(int64_t{node}) + base::CStr(int64_t{col}));
        };
    }
    POINT first{}, second{};
    std::vector<Str> events;
};

TEST_F(CellRemarks, AHoverOnAnElementRaisesItsEventUnlessItsThirdFieldIsZero) {
    Rest(first);
    // This second hover is a real test only because the first showed no tip; with one showing, it
    // would have been ignored whatever the third field said.
    Rest(second);
    EXPECT_EQ(events, (std::vector<Str>{u"a/fa/11"}));
    EXPECT_FALSE(grid->ToolTipShowing()) << "the control shows no tip for cell remarks";
}

TEST_F(CellRemarks, LeavingAHoveredElementWhileATipShowsClearsItWithoutARedraw) {
    // The hover pass, not the rest, marks the element under the pointer as hot, with elements
    // counted from 1.
    MoveTo(first);
    ASSERT_EQ(grid->HotSubItemRemark().State, 1);
    ASSERT_EQ(grid->HotSubItemRemark().Element, 1);
    // Cell remarks bring no tip of their own, so one is opened by hand. The redraw count is taken
    // after it, so that only the move away is measured.
    grid->ShowTextToolTips(0, 0, 1, 1, 5, 5, u"", u"tip", u"", 0, false, 0, false, false, true);
    const int64_t before = grid->InputRedraws();
    MoveTo(CellMiddle(3, 2));
    EXPECT_EQ(grid->HotSubItemRemark().State, 0);
    EXPECT_EQ(grid->InputRedraws(), before);
}

// --- the wheel -----------------------------------------------------------------------------------------

class Wheel : public Pointer {
protected:
    void SetUp() override {
        // Sixty rows do not fit in 300 pixels, so the main vertical bar is visible, as the
        // assertion below requires.
        Build(60);
        nested = grid->AddSubNodes(1, 3, 2, 2);
        ASSERT_NE(nested, nullptr);
        for (int32_t i = 0; i < 3; ++i)
            nested->Add(xRelationLast, 0, u"n" + base::CStr(int64_t{i}), u"nested");
        grid->Events().ScrollVert = [this](SuperNodes*, int32_t) { ++scrolls; };
        ASSERT_TRUE(grid->MainScrollBars()->Visible(efsVertical));
    }
    // The nested region placed inside the main region's rows, its node selected, the cursor over it.
    void OverTheNestedRegion() {
        // Placed in twips: the region runs from 600 to 1800 below the main region's top. The
        // cursor at 900 below it and at x = 50 pixels, or 750 twips, is therefore inside.
        nested->SetLeft(600);
        nested->SetTop(main->Top() + 600);
        nested->SetHeight(1200);
        nested->SetScrollVisibleY(true);
        // Leaves a single step of scrolling, so both ends of the range are one row apart.
        nested->SetScrollMaxY(1);
        grid->SetSelectedNode(nested->Nodes(1));
        POINT at{50, (main->Top() + 900) / 15};
        // SetCursorPos takes screen coordinates. HookMouseWheel is given no position, so the
        // cursor must be in place before it is called.
        ClientToScreen(grid->hWnd(), &at);
        SetCursorPos(at.x, at.y);
    }
    SuperNodes* nested = nullptr;
    int scrolls = 0;
};

TEST_F(Wheel, AwayFromANestedRegionTheMainBarMovesByWheelLinesTimesSmallChange) {
    SuperScrollBars& bars = *grid->MainScrollBars();
    bars.SetSmallChange(efsVertical, 2);
    const float before = bars.Value(efsVertical);
    // Three lines at a small change of 2 move the bar by 6, and the region's first row follows the
    // bar.
    grid->HookMouseWheel(3);
    EXPECT_FLOAT_EQ(bars.Value(efsVertical), before + 6);
    EXPECT_EQ(main->ScrollY(), static_cast<int32_t>(before + 6));
}

TEST_F(Wheel, OverAWordWrappedCellsEditorTheWheelScrollsTheGrid) {
    main->SetCol(1, u"a", u"A", 1500, 0, xColTextStreamString, xAlignLeft, xEditText);
    // The word break on the column is what makes its editor a multi-line box, the kind whose edit
    // window handles the wheel itself.
    main->SetHeaderCol_WordBreak(1, 1);
    ASSERT_TRUE(grid->StartEdit(main, main->Nodes(2), 1, u"", false, false, 0));
    cText& box = grid->cTxt();
    ASSERT_TRUE(box.MultiLine());
    SuperScrollBars& bars = *grid->MainScrollBars();
    bars.SetSmallChange(efsVertical, 2);
    // Read after the editor is open, so any scrolling done to open it is not counted.
    const float before = bars.Value(efsVertical);
    // The text box's own edit window, which scrolls its lines and passes the wheel on no further.
    const HWND edit = GetWindow(box.hEditWnd(), GW_CHILD);
    ASSERT_TRUE(edit);
    // The high word holds the wheel's delta, and its sign is opposite to HookMouseWheel's: -120
    // scrolls down by 6 rows here, as HookMouseWheel(3) does at the same small change.
    SendMessageW(edit, WM_MOUSEWHEEL, MAKEWPARAM(0, -120), 0); // one notch towards the user
    EXPECT_FLOAT_EQ(bars.Value(efsVertical), before + 6);
    EXPECT_EQ(main->ScrollY(), static_cast<int32_t>(before + 6));
}

TEST_F(Wheel, OverANestedRegionAtItsLastRowNothingHappens) {
    OverTheNestedRegion();
    SuperScrollBars& bars = *grid->MainScrollBars();
    // Row 1 is the region's maximum. A wheel step past it is swallowed: the region stays, no event
    // comes, and the main bar does not take over.
    nested->SetScrollY(1);
    const float before = bars.Value(efsVertical);
    grid->HookMouseWheel(1);
    EXPECT_EQ(nested->ScrollY(), 1);
    EXPECT_FLOAT_EQ(bars.Value(efsVertical), before);
    EXPECT_EQ(scrolls, 0);
    // Three rows up from row 1 would be -2, so the region stops at 0. The whole turn raises one
    // event, not one for each row.
    grid->HookMouseWheel(-3);
    EXPECT_EQ(nested->ScrollY(), 0) << "clamped at 0";
    EXPECT_EQ(scrolls, 1);
    EXPECT_FLOAT_EQ(bars.Value(efsVertical), before);
}

TEST_F(Wheel, AScrollRemovesTheTipAndTheNextRestShowsOneAgain) {
    // Row 2 is used because it is still in view after the grid scrolls down by one row.
    main->SetSubItem_TipText(2, 1, u"tip");
    grid->HookMouseHover(0, 0, static_cast<float>(CellMiddle(2, 1).x), static_cast<float>(CellMiddle(2, 1).y));
    ASSERT_TRUE(grid->ToolTipShowing());
    grid->MainScrollBars()->SetValue(efsVertical, 1);
    ASSERT_EQ(main->ScrollY(), 1);
    EXPECT_FALSE(grid->ToolTipShowing());
    EXPECT_EQ(grid->ToolTipsWindow(), nullptr);
    // CellMiddle is called again because the row has moved up; the earlier point would now lie
    // over another row.
    grid->HookMouseHover(0, 0, static_cast<float>(CellMiddle(2, 1).x), static_cast<float>(CellMiddle(2, 1).y));
    EXPECT_TRUE(grid->ToolTipShowing());
}

// --- deactivation, input method, drop mode and the members by name ---------------------------------

TEST_F(Pointer, DeactivationCommitsAnOpenEditorWithoutARedrawAndRedrawsWithoutOne) {
    const int64_t start = grid->InputRedraws();
    // With no editor open, the deactivation costs exactly one redraw.
    grid->HookDeactivate();
    EXPECT_EQ(grid->InputRedraws() - start, 1);
    main->SetSubItem_EditType(1, 1, xEditText);
    ASSERT_TRUE(grid->StartEditEx(main, 1, 1, u"7", false, false, 0));
    ASSERT_GT(grid->EdittingKind(), 0);
    // With an editor open, its text "7" is written to the cell and the editor closes. The total
    // stays at 1, so neither opening nor committing the editor counted as a redraw.
    grid->HookDeactivate();
    EXPECT_EQ(grid->EdittingKind(), 0);
    EXPECT_EQ(main->SubItem_Text(1, 1), u"7");
    EXPECT_EQ(grid->InputRedraws() - start, 1);
}

TEST_F(Pointer, AnInputMethodStartPutsASpaceInTheCompositionAndKeepsTheKey) {
    user::SetImeOpen(true);
    grid->HookImeStartComposition('q');
    user::SetImeOpen(false);
    EXPECT_EQ(user::LastCompositionString(), " ");
    EXPECT_EQ(ImeStartKey, 'q');
    // The open state and the kept key are both put back, so neither carries over into a later
    // test.
    ImeStartKey = 0;
}

TEST_F(Pointer, AnInputMethodStartedOnAMainBarIsTheGridsOwn) {
    user::SetImeOpen(true);
    int16_t key = 'w';
    // Started on the bar rather than on the grid, the composition must end with the same space and
    // the same kept key.
    grid->MainScrollBars()->ImeStartCompositionEx(key);
    user::SetImeOpen(false);
    EXPECT_EQ(user::LastCompositionString(), " ");
    EXPECT_EQ(ImeStartKey, 'w');
    ImeStartKey = 0;
}

TEST_F(Pointer, TheDropModeRegistersTheControlAsADropTargetOrNot) {
    // A target that accepts nothing. It serves only as a probe: a window can have one drop target,
    // so whether registering this one succeeds tells whether the grid holds the place.
    class None : public user::DropTarget {
        DWORD DragEnter(const user::DragData&, DWORD, POINT, DWORD) override { return 0; }
        DWORD DragOver(DWORD, POINT, DWORD) override { return 0; }
        void DragLeave() override {}
        DWORD Drop(const user::DragData&, DWORD, POINT, DWORD) override { return 0; }
    };
    grid->SetOLEDropMode(1);
    EXPECT_EQ(grid->OLEDropMode(), 1);
    EXPECT_FALSE(user::RegisterDragDrop(grid->hWnd(), std::make_shared<None>())) << "the grid takes the drops";
    grid->SetOLEDropMode(0);
    EXPECT_TRUE(user::RegisterDragDrop(grid->hWnd(), std::make_shared<None>()));
    // The probe's own registration is taken back, so the window does not go into teardown with it.
    user::RevokeDragDrop(grid->hWnd());
}

TEST_F(Pointer, TheHitTestAndTheTipsAreReachedByName) {
    // The position in twips, then four places for the results. 2250 is half a column beyond the
    // tree column's 1500.
    std::vector<container::Variant> args{container::Variant(int32_t{2250}), container::Variant(int32_t{400}),
                                         container::Variant(int32_t{0}), container::Variant(int32_t{0}),
                                         container::Variant(int32_t{0}), container::Variant(int32_t{0})};
    const container::DispatchTable* table = grid->Members();
    // Calling by name writes the results back into `args`, as by-reference parameters do.
    table->Invoke(*grid, table->IdOfName(u"hitTest"), container::VbMethod, args);
    int32_t key = 0, node = 0, col = 0, standing = 0;
    // The direct call supplies the expected values, so the test compares the two routes and does
    // not fix the numbers itself.
    grid->hitTest(2250, 400, key, node, col, standing);
    EXPECT_EQ(args[3].ToLong(), node);
    EXPECT_EQ(args[4].ToLong(), col);
    EXPECT_EQ(args[5].ToLong(), standing);
    // Fifteen arguments in the order of the direct ShowTextToolTips call; the eighth is the text
    // of the tip.
    std::vector<container::Variant> tip{
        container::Variant(int32_t{0}), container::Variant(int32_t{0}), container::Variant(int32_t{5}),
        container::Variant(int32_t{5}), container::Variant(int32_t{10}), container::Variant(int32_t{10}),
        container::Variant(Str()), container::Variant(Str(u"by name")), container::Variant(Str()),
        container::Variant(int32_t{0}), container::Variant(false), container::Variant(int32_t{0}),
        container::Variant(false), container::Variant(false), container::Variant(true)};
    table->Invoke(*grid, table->IdOfName(u"ShowTextToolTips"), container::VbMethod, tip);
    ASSERT_NE(grid->ToolTipsWindow(), nullptr);
    EXPECT_EQ(grid->ToolTipsWindow()->Description(), u"by name");
    container::CallByName(*grid, u"DestroyToolTipsWindow", container::VbMethod);
    EXPECT_FALSE(grid->ToolTipShowing());
}

// --- the library's cursors -------------------------------------------------------------------------------

TEST(Cursors, TheLibraryHasCursors101To109WithTheirHotSpots) {
    struct Hot {
        int32_t number, x, y;
    };
    const Hot hots[] = {{101, 16, 16}, {102, 15, 15}, {103, 15, 15}, {104, 7, 7}, {105, 7, 7},
                        {106, 7, 7},   {107, 9, 8},   {108, 5, 0},   {109, 15, 15}};
    for (const Hot& h : hots) {
        const std::span<const uint8_t> file =
            container::FindResourceBytes(u"Tavorin", u"CURSOR", container::ResName(base::CStr(int64_t{h.number})));
        // 62 is the 6-byte file header, one 16-byte directory entry and the 40-byte bitmap header.
        // Every byte read below lies within that.
        ASSERT_GE(file.size(), 62u) << h.number;
        EXPECT_EQ(file[2], 2) << "a cursor file";
        EXPECT_EQ(file[6], 32);
        EXPECT_EQ(file[7], 32);
        // In a cursor file the directory entry, which starts at byte 6, holds the hot spot as two
        // little-endian 16-bit numbers at its offsets 4 and 6. For cursor 107 they come out as 9
        // and 8.
        EXPECT_EQ(file[6 + 4] | file[6 + 5] << 8, h.x) << h.number;
        EXPECT_EQ(file[6 + 6] | file[6 + 7] << 8, h.y) << h.number;
        // The bitmap header follows the single entry at 6 + 16 = 22, and its bits-per-pixel field
        // is 14 bytes in.
        EXPECT_EQ(file[22 + 14], h.number == 101 ? 4 : 1) << "bits a pixel of " << h.number;
    }
}

TEST_F(Pointer, AMissingCursorLeavesTheDefaultPointerWithoutIcon) {
    // A cursor that exists is set first, so the test shows that the missing one clears the old
    // icon rather than leaving it.
    grid->SetResourceCursor(109);
    EXPECT_EQ(grid->MousePointer(), container::vbCustom);
    EXPECT_NE(grid->MouseIcon(), nullptr);
    grid->SetResourceCursor(110);
    EXPECT_EQ(grid->MousePointer(), container::vbDefault);
    EXPECT_EQ(grid->MouseIcon(), nullptr);
}

// --- the auto-repeat of a region's own scroll bar ----------------------------------------------------

// A nested region whose vertical bar has its first arrow 17 pixels long, 10
// pixels a row and a thumb of 20 pixels; 20 rows to scroll.
class AutoRepeat : public Pointer {
protected:
    void SetUp() override {
        Pointer::SetUp();
        region = grid->AddSubNodes(1, 3, 2, 2);
        ASSERT_NE(region, nullptr);
        // The bar's measurements are set by hand, so the sums below hold without the bar being
        // drawn. A pointer at y pixels stands for row (y - 17) / 10 against the top of the thumb.
        ScrollBarState& bar = region->VertScrollBar();
        bar.Vertical = true;
        bar.FirstArrowRect = RECT{0, 0, 17, 17};
        bar.PixelsPerUnit = 10;
        region->SetVertScrollThumbLength(20);
        region->SetScrollMaxY(20);
        grid->Events().ScrollVert = [this](SuperNodes*, int32_t value) { values.push_back(value); };
    }
    // The twips y of a pointer whose thumb value would be v.
    static float TopAt(int32_t v) { return static_cast<float>((17 + 10 * v) * 15); }
    // The same for the lower end of the thumb, which is 20 pixels further on: row 7 is at 17 + 20
    // + 70 = 107 pixels, or 1605 twips.
    static float BottomAt(int32_t v) { return static_cast<float>((17 + 20 + 10 * v) * 15); }
    SuperNodes* region = nullptr;
    std::vector<int32_t> values;
};

TEST_F(AutoRepeat, AnArrowStepsOneRowAtOnceThenOneEvery100ms) {
    region->SetScrollY(3);
    // Code 2 is the arrow towards the first row. The first step, 3 to 2, is made inside this call,
    // before the clock moves.
    grid->StartAutoRepeat(*region, true, 2, 0, 0);
    EXPECT_EQ(region->ScrollY(), 2);
    EXPECT_EQ(region->VertScrollBarHitPart(), 2) << "drawn pressed";
    EXPECT_NE(grid->AutoRepeatTimerId(), 0u);
    headless.Advance(99);
    EXPECT_EQ(region->ScrollY(), 2);
    headless.Advance(1);
    EXPECT_EQ(region->ScrollY(), 1);
    // Three more ticks: the first reaches 0 and the other two stay there, yet each raises the
    // event.
    headless.Advance(300);
    EXPECT_EQ(region->ScrollY(), 0);
    EXPECT_EQ(values, (std::vector<int32_t>{2, 1, 0, 0, 0})) << "raised on every tick, also at 0";
    EXPECT_TRUE(grid->EndAutoRepeat());
    EXPECT_EQ(values.size(), 5u) << "no final step after steps were made";
    EXPECT_EQ(grid->AutoRepeatTimerId(), 0u);
    EXPECT_EQ(grid->AutoRepeatCode(), 0);
    EXPECT_EQ(grid->ScrollBarRegion(), nullptr);
    // Long enough for five ticks had the timer still been running.
    headless.Advance(500);
    EXPECT_EQ(values.size(), 5u);
    // With no repeat running there is nothing to end, and the result says so.
    EXPECT_FALSE(grid->EndAutoRepeat());
}

TEST_F(AutoRepeat, ATrackPressStopsWhereTheThumbMeetsThePointerAndFollowsIt) {
    // Code 5 is the track beyond the thumb. The limit is the row at which the thumb's lower end
    // reaches the pointer.
    grid->StartAutoRepeat(*region, true, 5, 0, BottomAt(7));
    EXPECT_EQ(grid->AutoRepeatLimit(), 7);
    EXPECT_TRUE(values.empty()) << "no immediate step for the track";
    // The track ticks every 30 ms by 3 rows: 3, 6, then 9 cut to the limit 7, where it stays.
    headless.Advance(30 * 4);
    EXPECT_EQ(values, (std::vector<int32_t>{3, 6, 7, 7}));
    // The pointer moves on with the button held: the control's mouse move takes the new limit.
    headless.MouseMove(grid->hWnd(), 10, 17 + 20 + 150);
    // The move is only a queued message until the pump hands it to the control.
    headless.Pump();
    EXPECT_EQ(grid->AutoRepeatLimit(), 15);
    // From 7 the ticks give 10, 13, and then 16 cut to the new limit 15.
    headless.Advance(30 * 3);
    EXPECT_EQ(region->ScrollY(), 15);
    grid->EndAutoRepeat();
}

TEST_F(AutoRepeat, AReleaseBeforeTheFirstTickMakesOneLargeStepClamped) {
    region->SetScrollY(10);
    grid->StartAutoRepeat(*region, true, 4, 0, TopAt(2));
    // No tick has come, so the release itself makes the step: 10 - 3 = 7, still short of the limit
    // 2.
    EXPECT_TRUE(grid->EndAutoRepeat());
    EXPECT_EQ(region->ScrollY(), 7);
    EXPECT_EQ(region->VertScrollBarHitPart(), 1);
    EXPECT_EQ(values, (std::vector<int32_t>{7}));
    // One large step from 1 would reach -2, so it is cut to 0.
    region->SetScrollY(1);
    grid->StartAutoRepeat(*region, true, 4, 0, TopAt(0));
    grid->EndAutoRepeat();
    EXPECT_EQ(region->ScrollY(), 0) << "never below 0";
    region->SetScrollY(20);
    // Code 3 is the arrow towards the last row. The step at once and the two ticks in 250 ms all
    // find the region at its maximum of 20.
    grid->StartAutoRepeat(*region, true, 3, 0, 0);
    headless.Advance(250);
    EXPECT_EQ(region->ScrollY(), 20) << "never above the maximum";
    grid->EndAutoRepeat();
}

TEST_F(AutoRepeat, ATickAfterTerminateDoesNothing) {
    region->SetScrollY(10);
    // The immediate step puts one entry in `values`; any further entry would have to come from a
    // tick.
    grid->StartAutoRepeat(*region, true, 2, 0, 0);
    ASSERT_EQ(values.size(), 1u);
    std::vector<int32_t>* seen = &values;
    host->Unload();
    // Unloading ends the grid, so the fixture's pointer is cleared. From here on only `values`,
    // which belongs to the fixture, is read.
    grid = nullptr;
    headless.Advance(500);
    EXPECT_EQ(seen->size(), 1u);
}

} // namespace
} // namespace tavorin::testing
