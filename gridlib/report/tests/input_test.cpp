// Input of the report page control, posted as messages: the arrow keys,
// Delete, copy and paste, the browse styles (click zoom, hand move), the
// events of a press, the hover tips, the wheel and the bars.
#include <gtest/gtest.h>

#include "gridlib/report/tests/ReportControlSupport.h"
#include "gridlib/report/tests/ReportTestSupport.h"
#include "gridlib/services/cHookClass.h"
#include "gridlib/services/mdlDeclare.h"
#include "gridlib/services/SuperToolTips.h"
#include "gridlib/services/mdlFunction.h"
#include "platform/container/Resources.h"
#include "platform/container/Surface.h"
#include "testing/UiDriver.h"

namespace tavorin::testing {
namespace {

// Drives a report control through simulated mouse and keyboard input and checks what it selects,
// scrolls, zooms, edits and raises. A test first builds the pages and the control, then sends
// input to its window and pumps the messages, and after that reads the control's state or the
// values its event handlers noted. The handlers capture local variables by reference, so these
// must outlive the input that triggers them. Page 0 and its Main region are the target of the
// helpers; the other pages are there to give the control something to scroll.
constexpr int32_t Main = 4;

// Build must come first in a test: the helpers below use the control it makes through `report`.
class Input : public ReportTest {
protected:
    // `pages` pages of 3000 x 2000 twips; page 0's Main region has rows x
    // cols cells of 500 x 300 twips (33 x 20 pixels).
    int32_t Build(int32_t rows = 8, int32_t cols = 4, int32_t pages = 2) {
        UltoReport& r = MakeReport(400, 300);
        RPTPages& doc = r.Pages();
        doc.SetPageWidth(3000);
        doc.SetPageHeight(2000);
        const int32_t p = AddFilledPage(doc, rows, cols);
        SizeMainGrid(doc, p, 300, 300, 500);
        // Starts at 1 because AddFilledPage has already added the first page.
        for (int32_t i = 1; i < pages; ++i)
            doc.AddNewPage(xRPTPageGridRegion, u"", false, -2);
        // Comes after the pages are sized and added, so that the cell rectangles asked for later
        // belong to the finished document.
        r.Refresh();
        return p;
    }
    // Gives the middle of the cell in the control's pixels, the units the simulated mouse takes.
    // The rectangle is asked for at each call, so the point fits the cell's present place.
    POINT CellCentre(int32_t row, int32_t col) {
        const RECT c = report->GetCellPixelRect(0, Main, row, col);
        return {(c.left + c.right) / 2, (c.top + c.bottom) / 2};
    }
    // Pumps after the click, so the press and release have been handled by the time the caller
    // checks anything.
    void ClickCell(int32_t row, int32_t col, user::MouseButton b = user::MouseButton::Left) {
        const POINT c = CellCentre(row, col);
        headless.Click(report->hWnd(), c.x, c.y, b);
        headless.Pump();
    }
    // Sets the selection directly, with no mouse involved. Corners and area get the same cells so
    // that they agree when a key then moves or extends the selection.
    void Select(int32_t r0, int32_t c0, int32_t r1, int32_t c1) {
        report->SetActivePageIndexBase0(0);
        report->SetActiveRegionIndexBase0(Main);
        report->SetActiveCorners(r0, c0, r1, c1);
        report->SetActiveArea(0, Main, r0, c0, r1, c1);
    }
    // A modifier of 0 means none. The modifier goes down before the key and up after it, so it is
    // held for just this key and does not leak into the next.
    void Key(int vk, int modifier = 0) {
        SetFocus(report->hWnd());
        if (modifier)
            headless.KeyDown(modifier);
        headless.PressKey(vk);
        if (modifier)
            headless.KeyUp(modifier);
        headless.Pump();
    }
    // From row, from column, to row, to column: the order Select takes, so results compare
    // directly with the arguments.
    std::array<int32_t, 4> Area() const {
        return {report->ActiveFromRow(), report->ActiveFromCol(), report->ActiveToRow(), report->ActiveToCol()};
    }
};

// Covers a plain click, a drag and then the browse styles that do not select, in that order: the
// last part relies on the area the drag leaves behind.
TEST_F(Input, APressSelectsTheCellAndRaisesMouseDownAndActivePageSelected) {
    Build();
    UltoReport& r = *report;
    int downs = 0, ups = 0;
    std::vector<std::pair<int32_t, int32_t>> selected;
    r.Events().MouseDown = [&](int16_t&, int16_t&, float&, float&) { ++downs; };
    r.Events().MouseUp = [&](int16_t&, int16_t&, float&, float&) { ++ups; };
    r.Events().ActivePageSelected = [&](int32_t page, int32_t region) { selected.emplace_back(page, region); };
    ClickCell(2, 1);
    EXPECT_EQ(Area(), (std::array<int32_t, 4>{2, 1, 2, 1}));
    EXPECT_EQ(r.ActiveRegionIndexBase0(), Main);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
    // Must stop the test when it fails, as the next line reads element 0.
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0], (std::pair<int32_t, int32_t>{0, Main}));

    // A drag with the left button moves the corner.
    const POINT a = CellCentre(1, 0), b = CellCentre(3, 2);
    // The press fixes one corner at (1, 0) and the release the other at (3, 2), which makes the
    // area 1, 0, 3, 2.
    headless.MouseDown(r.hWnd(), a.x, a.y);
    headless.MouseMove(r.hWnd(), b.x, b.y);
    headless.MouseUp(r.hWnd(), b.x, b.y);
    headless.Pump();
    EXPECT_EQ(Area(), (std::array<int32_t, 4>{1, 0, 3, 2}));
    EXPECT_EQ(r.ActiveMouseDownRow(), 1);
    EXPECT_EQ(r.ActiveMouseUpCol(), 2);

    // The other styles raise MouseDown but select nothing.
    for (auto style : {xPageBrowseHandMove, xPageBrowseMouseClickZoom}) {
        r.SetPageBrowseStyle(style);
        downs = 0;
        selected.clear();
        // Cell (5, 3) lies outside the dragged area, so a selection made by mistake would show in
        // Area().
        ClickCell(5, 3, user::MouseButton::Right);
        EXPECT_EQ(downs, 1) << style;
        EXPECT_TRUE(selected.empty()) << style;
        EXPECT_EQ(Area(), (std::array<int32_t, 4>{1, 0, 3, 2})) << style;
    }
}

// Without Shift the selection shrinks to one cell beside the area: Down from rows 3 to 5 gives row
// 6 in the first column, Right from columns 1 to 2 gives column 3 in the first row. With Shift the
// edge on the key's side moves out by one, so Up turns rows 3 to 4 into 2 to 4. At the region's
// border, here row 7 and column 3, nothing changes.
TEST_F(Input, ArrowKeysMoveAndShiftExtendsWithinTheRegion) {
    Build(8, 4);
    struct Case {
        std::array<int32_t, 4> from;
        int vk;
        bool shift;
        std::array<int32_t, 4> to;
    };
    const Case cases[] = {
        {{3, 1, 4, 2}, VK_DOWN, true, {3, 1, 5, 2}},   {{3, 1, 5, 2}, VK_DOWN, false, {6, 1, 6, 1}},
        {{3, 1, 4, 2}, VK_UP, true, {2, 1, 4, 2}},     {{3, 1, 4, 2}, VK_RIGHT, true, {3, 1, 4, 3}},
        {{3, 1, 4, 2}, VK_LEFT, true, {3, 0, 4, 2}},   {{3, 1, 4, 2}, VK_UP, false, {2, 1, 2, 1}},
        {{3, 1, 4, 2}, VK_RIGHT, false, {3, 3, 3, 3}}, {{7, 0, 7, 0}, VK_DOWN, false, {7, 0, 7, 0}},
        {{0, 0, 0, 0}, VK_UP, true, {0, 0, 0, 0}},     {{2, 3, 2, 3}, VK_RIGHT, false, {2, 3, 2, 3}},
        {{2, 0, 2, 0}, VK_LEFT, false, {2, 0, 2, 0}},
    };
    for (const Case& c : cases) {
        // Sets the start anew for every case, so none depends on where the last key ended.
        Select(c.from[0], c.from[1], c.from[2], c.from[3]);
        Key(c.vk, c.shift ? VK_SHIFT : 0);
        EXPECT_EQ(Area(), c.to) << "key " << c.vk << " shift " << c.shift << " from row " << c.from[0];
    }
    // Enter goes to the row below the area, first column; not past the last row.
    Select(3, 1, 4, 2);
    Key(VK_RETURN);
    EXPECT_EQ(Area(), (std::array<int32_t, 4>{5, 1, 5, 1}));
    Select(7, 2, 7, 2);
    Key(VK_RETURN);
    EXPECT_EQ(Area(), (std::array<int32_t, 4>{7, 2, 7, 2}));
}

// Presses Delete three times on the same area: not editable, editable but cancelled, and editable
// and allowed. The event comes once for the whole area of four cells, not once for each cell.
TEST_F(Input, DeleteRaisesClearTextOnceAndCancelKeepsEveryText) {
    Build();
    UltoReport& r = *report;
    int raised = 0;
    bool veto = true;
    r.Events().ClearText = [&](int32_t page, int32_t region, std::u16string key, int32_t r0, int32_t c0, int32_t r1,
                               int32_t c1, bool& cancel) {
        ++raised;
        EXPECT_EQ(page, 0);
        EXPECT_EQ(region, Main);
        EXPECT_EQ(key, r.Pages().Region_Key(0, Main));
        EXPECT_EQ((std::array<int32_t, 4>{r0, c0, r1, c1}), (std::array<int32_t, 4>{1, 1, 2, 2}));
        // The flag is passed by reference and is how the handler answers: true leaves the texts as
        // they are, false lets them be cleared.
        cancel = veto;
    };
    Select(1, 1, 2, 2);
    Key(VK_DELETE);
    EXPECT_EQ(raised, 0) << "not Editable";
    r.SetEditable(true);
    Key(VK_DELETE);
    EXPECT_EQ(raised, 1);
    // Checks the cell in the area's far corner, which a cancelled clear must leave alone.
    EXPECT_EQ(r.Pages().Text(0, Main, 2, 2), u"r2c2");
    veto = false;
    Key(VK_DELETE);
    EXPECT_EQ(raised, 2);
    for (int32_t row = 1; row <= 2; ++row)
        for (int32_t col = 1; col <= 2; ++col)
            EXPECT_EQ(r.Pages().Text(0, Main, row, col), u"");
    // Row 3 lies just below the area and must keep its text.
    EXPECT_EQ(r.Pages().Text(0, Main, 3, 1), u"r3c1");
}

TEST_F(Input, CtrlCCopiesWithoutEditableAndCtrlVWithAnEmptyClipboardDoesNothing) {
    Build();
    UltoReport& r = *report;
    auto clipboard = mdlDeclare::GetClipboardObject();
    clipboard->Clear();
    Select(2, 3, 2, 3);
    Key('C', VK_CONTROL);
    EXPECT_EQ(clipboard->GetText(), u"r2c3");
    r.SetEditable(true);
    // Removes the text just copied, or the paste below would find "r2c3" instead of an empty
    // clipboard.
    clipboard->Clear();
    ClickCell(1, 1);
    Key('V', VK_CONTROL);
    // An ActiveEditor of 0 means that no cell is being edited; an open text editor gives 1.
    EXPECT_EQ(r.ActiveEditor(), 0);
    EXPECT_FALSE(r.cTxt()->Visible());
    // A letter typed on a control that is not Editable does nothing.
    r.SetEditable(false);
    Key('A');
    EXPECT_EQ(r.ActiveEditor(), 0);
    // With text on the clipboard Ctrl+V opens the editor with it, caret at its end.
    r.SetEditable(true);
    clipboard->SetText(u"粘贴");
    Key('V', VK_CONTROL);
    EXPECT_EQ(r.ActiveEditor(), 1);
    EXPECT_EQ(r.cTxt()->Text(), u"粘贴");
    // The pasted text has two characters, so a caret at 2 stands after the last one.
    EXPECT_EQ(r.cTxt()->SelStart(), 2);
    // Ends the edit and stores the editor's text in cell (1, 1), the one clicked earlier.
    r.NotifyEdittingDone(true);
    EXPECT_EQ(r.Pages().Text(0, Main, 1, 1), u"粘贴");
}

// The left button adds 0.25 to the zoom and the right one takes 0.25 off, within 0.25 to 4. At a
// limit a further step outwards changes nothing, while a step back works: 4 becomes 3.75.
TEST_F(Input, ClickZoomStepsAQuarterAndStopsAtFourAndAQuarter) {
    Build();
    UltoReport& r = *report;
    r.SetPageBrowseStyle(xPageBrowseMouseClickZoom);
    struct Case {
        float zoom;
        user::MouseButton button;
        float after;
    };
    const Case cases[] = {
        {1, user::MouseButton::Left, 1.25f},     {1, user::MouseButton::Right, 0.75f},
        {4, user::MouseButton::Left, 4},         {0.25f, user::MouseButton::Right, 0.25f},
        {0.25f, user::MouseButton::Left, 0.5f},  {4, user::MouseButton::Right, 3.75f},
    };
    for (const Case& c : cases) {
        // The zoom is set for each case, since the click before has changed it.
        r.SetZoom(c.zoom);
        r.Refresh();
        headless.Click(r.hWnd(), 200, 150, c.button);
        headless.Pump();
        EXPECT_FLOAT_EQ(r.Zoom(), c.after) << c.zoom;
    }
    EXPECT_EQ(r.MousePointer(), container::vbCustom) << "the magnifier";
}

// Checks that the bar values and the page positions move together. The numbers rest on 15 twips to
// a pixel, and the zoom of 2 and the six pages make the content large enough for both bars to
// show.
TEST_F(Input, HandMoveSetsBothBarsFromTheDragAndTheWheelAndBarsScrollThePages) {
    Build(8, 4, 6);
    UltoReport& r = *report;
    r.SetZoom(2);
    r.Refresh();
    SuperScrollBars& bars = *r.ScrollBars();
    ASSERT_TRUE(bars.Visible(efsHorizontal));
    ASSERT_TRUE(bars.Visible(efsVertical));
    // The drag below takes this bar to 20 x 15 = 300, which must lie inside its range or the value
    // would be cut short.
    ASSERT_GT(bars.Max(efsHorizontal), 300);
    bars.SetValue(efsHorizontal, 0);
    // Starts well away from the top, so that the bar has room to move either way.
    bars.SetValue(efsVertical, 3000);
    r.SetPageBrowseStyle(xPageBrowseHandMove);
    headless.MouseDown(r.hWnd(), 200, 150);
    headless.Pump();
    EXPECT_TRUE(r.HandMoving());
    // The hand moves 20 pixels left and 40 up, and the bars go the opposite way: the horizontal
    // one from 0 to 300, the vertical one from 3000 to 3600.
    headless.MouseMove(r.hWnd(), 180, 110);
    headless.Pump();
    EXPECT_FLOAT_EQ(bars.Value(efsHorizontal), 20 * 15);
    EXPECT_FLOAT_EQ(bars.Value(efsVertical), 3000 + 40 * 15);
    // The first page starts 60 below the ruler offset and rises by the bar's value. The later
    // checks leave the offset out, so they hold just while it is 0.
    EXPECT_FLOAT_EQ(r.FirstPageTop(), r.RulerOffsetY() + 60 - (3000 + 40 * 15)) << "the pages follow the bar";
    EXPECT_FLOAT_EQ(r.PagesLeft(), 60 - 20 * 15);
    headless.MouseUp(r.hWnd(), 150, 110);
    headless.Pump();
    EXPECT_FALSE(r.HandMoving());

    // The wheel scrolls the vertical bar by its lines times the small change.
    const float before = bars.Value(efsVertical);
    headless.Wheel(r.hWnd(), 200, 150, -120);
    headless.Pump();
    EXPECT_GT(bars.Value(efsVertical), before);
    // The number of lines to a wheel notch is not fixed here, so the test asks for a whole
    // multiple of the small change, not for one exact distance.
    EXPECT_EQ(static_cast<int32_t>(bars.Value(efsVertical) - before) % bars.SmallChange(efsVertical), 0);
    EXPECT_FLOAT_EQ(r.FirstPageTop(), 60 - bars.Value(efsVertical));

    // The vertical bar's go-to-end and go-to-start buttons.
    EFSScrollBarConstants v = efsVertical;
    // Raises the bar's button events directly, with no pointer, and expects the pages to follow
    // the value as they do for a drag.
    bars.ScrollMaxArrowClick(v);
    EXPECT_FLOAT_EQ(bars.Value(efsVertical), static_cast<float>(bars.Max(efsVertical)));
    bars.ScrollMinArrowClick(v);
    EXPECT_FLOAT_EQ(bars.Value(efsVertical), 0);
    EXPECT_FLOAT_EQ(r.FirstPageTop(), 60);
}

// The bar hands over a key code and the control takes it as a character code: VK_DELETE is 46,
// which is the full stop. So the editor opens with "." and no text is cleared.
TEST_F(Input, AKeyTypedOnABarArrivesAsItsKeyCode) {
    Build();
    UltoReport& r = *report;
    r.SetEditable(true);
    ClickCell(2, 2);
    EFSScrollBarConstants bar = efsVertical;
    int16_t key = VK_DELETE, shift = 0;
    r.ScrollBars()->KeyDown(bar, key, shift);
    EXPECT_EQ(r.ActiveEditor(), 1) << "Delete on a bar is a typed full stop";
    EXPECT_EQ(r.cTxt()->Text(), u".");
}

// Three kinds of cell are tried: one with its own tip shows that and raises no event; one whose
// text is cut off raises the event and shows the full text; one whose text fits raises the event
// alone.
TEST_F(Input, HoverShowsTheCellsOwnTipOrAClippedTextAndRaisesHoverOnCellOtherwise) {
    Build();
    UltoReport& r = *report;
    RPTPages& doc = r.Pages();
    doc.SetToolTipText(0, Main, 1, 1, u"own tip");
    doc.SetText(0, Main, 2, 1, u"a text far too long for its cell");
    std::vector<std::pair<int32_t, int32_t>> hovered;
    r.Events().MouseHoverOnCell = [&](int32_t, container::Variant, int32_t row, int32_t col) {
        hovered.emplace_back(row, col);
    };
    // The pointer rests on the cell until the hook object reports the hover.
    auto hover = [&](int32_t row, int32_t col) {
        // Drops the tip of the cell before, so that a tip seen afterwards belongs to this hover.
        r.HideCellToolTip();
        const POINT c = CellCentre(row, col);
        headless.MouseMove(r.hWnd(), c.x, c.y);
        headless.Pump();
        // The first pump delivers the move and so starts the wait. The clock then goes on by 2000,
        // and the second pump delivers the hover that has come due.
        headless.Advance(2000);
        headless.Pump();
    };
    hover(1, 1);
    EXPECT_TRUE(r.ToolTipShown());
    ASSERT_NE(r.ToolTip(), nullptr);
    EXPECT_EQ(r.ToolTip()->Description(), u"own tip");
    EXPECT_TRUE(hovered.empty());
    hover(2, 1);
    EXPECT_EQ(hovered.size(), 1u);
    ASSERT_TRUE(r.ToolTipShown());
    EXPECT_EQ(r.ToolTip()->Description(), u"a text far too long for its cell");
    hover(3, 1);
    EXPECT_EQ(hovered.size(), 2u);
    EXPECT_FALSE(r.ToolTipShown()) << "r3c1 fits its cell";
    // Any move hides a hover tip (its rectangle is empty).
    hover(1, 1);
    ASSERT_TRUE(r.ToolTipShown());
    headless.MouseMove(r.hWnd(), 10, 10);
    headless.MouseMove(r.hWnd(), 12, 12);
    headless.Pump();
    EXPECT_FALSE(r.ToolTipShown());
}

// A tip normally sits 12 pixels right of and below the pointer. Where it would run off the screen,
// it is pushed left until it ends at the right edge, and set above the pointer.
TEST_F(Input, TheTipKeepsInsideTheScreen) {
    Build();
    UltoReport& r = *report;
    const int32_t W = GetSystemMetrics(SM_CXSCREEN), H = GetSystemMetrics(SM_CYSCREEN);
    POINT origin{0, 0};
    // The tip is placed in screen coordinates but the call takes the control's own, so the
    // expected places are converted by the window's origin.
    ClientToScreen(r.hWnd(), &origin);
    // Near the bottom-right corner: above the pointer, right-aligned to the screen.
    const POINT at{W - 24 - origin.x, H - 20 - origin.y};
    r.ShowToolTipText(0, 0, 0, 0, at.x, at.y, u"", u"a tip with some text in it", u"", 0);
    ASSERT_NE(r.ToolTip(), nullptr);
    // Serves for this placement alone. A later call can drop the tip, as the last one here does,
    // so the checks below ask the control for it again.
    const SuperToolTips& tip = *r.ToolTip();
    EXPECT_EQ(tip.Left(), W - tip.Width());
    EXPECT_EQ(tip.Top(), H - 20 - tip.Height());
    // Elsewhere 12 pixels right of and below the pointer.
    r.ShowToolTipText(0, 0, 0, 0, 10, 10, u"", u"tip", u"", 0);
    // The pointer is at 10 in the window, and 10 + 12 = 22 from its origin.
    EXPECT_EQ(r.ToolTip()->Left(), origin.x + 22);
    EXPECT_EQ(r.ToolTip()->Top(), origin.y + 22);
    r.ShowToolTipText(0, 0, 0, 0, 10, 10, u"", u"", u"", 0);
    EXPECT_FALSE(r.ToolTipShown()) << "an empty text hides the tip";
    EXPECT_EQ(r.ToolTip(), nullptr);
}

TEST_F(Input, TheBrowseStyleSetsTheLibrarysCursors) {
    Build();
    UltoReport& r = *report;
    for (int id = 102; id <= 106; ++id)
        EXPECT_NE(container::LoadResPicture(LibraryResourceModule, id, container::vbResCursor),
                  nullptr)
            << id;
    r.SetPageBrowseStyle(xPageBrowseHandMove);
    EXPECT_EQ(r.MousePointer(), container::vbCustom);
    EXPECT_NE(r.MouseIcon(), nullptr);
    r.SetPageBrowseStyle(xPageBrowseMouseClickZoom);
    EXPECT_EQ(r.MousePointer(), container::vbCustom);
    r.SetPageBrowseStyle(xPageBrowseNormal);
    EXPECT_EQ(r.MousePointer(), container::vbDefault);
    // A value outside the known styles is stored as given and gets the default pointer.
    r.SetPageBrowseStyle(static_cast<xRptPageBrowseStyleContants>(5));
    EXPECT_EQ(r.PageBrowseStyle(), 5);
    EXPECT_EQ(r.MousePointer(), container::vbDefault);
}

TEST_F(Input, ADoubleClickEditsAnEditableCellAndOtherwiseRaisesDblClick) {
    Build();
    UltoReport& r = *report;
    std::vector<int16_t> raised;
    r.Events().DblClick = [&](int16_t button) { raised.push_back(button); };
    const POINT c = CellCentre(2, 2);
    auto doubleClick = [&] {
        // Lets enough time pass that a click from earlier cannot pair with the first one here. The
        // two clicks that follow come at the same point with no time between them, which makes
        // them a double click.
        headless.Advance(1000);
        headless.Click(r.hWnd(), c.x, c.y);
        headless.Click(r.hWnd(), c.x, c.y);
        headless.Pump();
    };
    doubleClick();
    EXPECT_EQ(raised, std::vector<int16_t>{container::vbLeftButton});
    EXPECT_EQ(r.ActiveEditor(), 0);
    r.SetEditable(true);
    doubleClick();
    EXPECT_EQ(raised.size(), 1u) << "the edit took the double click";
    ASSERT_EQ(r.ActiveEditor(), 1);
    EXPECT_EQ(r.cTxt()->Text(), u"r2c2");
    // The whole text "r2c2" is selected, so that typing replaces it.
    EXPECT_EQ(r.cTxt()->SelLength(), 4);
    // The hand-move style ignores double clicks.
    r.NotifyEdittingDone(true);
    r.SetPageBrowseStyle(xPageBrowseHandMove);
    doubleClick();
    EXPECT_EQ(raised.size(), 1u);
    EXPECT_EQ(r.ActiveEditor(), 0);
}

// An error thrown by the host's handler must end in the control's own message box and not travel
// out through the message pump into the test.
TEST_F(Input, AFailureInTheDoubleClickShowsTheControlsErrorBox) {
    // Created before any input, so that it is there to record the box when the handler throws.
    testsupport::UiDriver ui;
    Build();
    UltoReport& r = *report;
    r.Events().DblClick = [](int16_t) { throw base::ErrorInfo(5, u"无效的过程调用", u"宿主"); };
    const POINT c = CellCentre(1, 1);
    headless.Click(r.hWnd(), c.x, c.y);
    headless.Click(r.hWnd(), c.x, c.y);
    headless.Pump();
    ASSERT_EQ(ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.MessageBoxes()[0].caption, u"Errer Code:UserControl_DblClick");
    // Compares just the first seven characters, the fixed opening sentence; what follows it is
    // left open.
    EXPECT_EQ(ui.MessageBoxes()[0].text.substr(0, 7), u"部件发生异常！");
}

} // namespace
} // namespace tavorin::testing
