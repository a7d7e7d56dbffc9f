// In-place editing on the report page control: which editor opens, its list,
// the commit with the host's veto and replacement, the growing text box, the
// report mouse hook's click rules and its registry.
#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include "gridlib/report/tests/ReportControlSupport.h"
#include "gridlib/report/tests/ReportTestSupport.h"
#include "gridlib/services/XPCombox.h"
#include "gridlib/services/mdlDeclare.h"
#include "platform/base/Numbers.h"
#include "platform/gdi/Recording.h"

namespace tavorin::testing {
namespace {

constexpr int32_t Main = 4;

// Gives the tests a page of 4 x 4 cells with cell (1, 1) active. The tests address the page as 0,
// so the document must have no pages before Build runs.
class CellEdit : public ReportTest {
protected:
    // Separate from the overload below so that a test with a second control can fill that one the
    // same way.
    void Build(UltoReport& r) {
        RPTPages& doc = r.Pages();
        doc.SetPageWidth(3000);
        doc.SetPageHeight(2000);
        const int32_t p = AddFilledPage(doc, 4, 4);
        for (int32_t i = 0; i < 4; ++i) {
            // Replaces the sizes from AddFilledPage. At 15 twips a pixel each cell becomes 40
            // pixels square, large enough for an editor and for presses at known points.
            doc.SetRowHeight(p, Main, i, 600);
            doc.SetColWidth(p, Main, i, 600);
        }
        doc.RecalcLayout(p);
        r.SetEditable(true);
        r.SetActivePageIndexBase0(0);
        r.SetActiveRegionIndexBase0(Main);
        r.SetActiveCorners(1, 1, 1, 1);
        r.SetActiveArea(0, Main, 1, 1, 1, 1);
        // Changes to the document and the active area do not repaint by themselves here, so the
        // control is drawn once before the test starts.
        r.Refresh();
    }
    UltoReport& Build() {
        UltoReport& r = MakeReport(400, 300);
        Build(r);
        return r;
    }
};

TEST_F(CellEdit, TheEditTypeChoosesTheEditorAndAnUnknownTypeOpensNone) {
    UltoReport& r = Build();
    RPTPages& doc = r.Pages();
    // The cast makes a value for which the control has no editor.
    doc.SetEditType(0, Main, 1, 1, static_cast<xCellEditTypeContants>(5));
    // The result tells that the host did not veto, not that an editor opened; the veto at the end
    // of this test is what gives false.
    EXPECT_TRUE(r.BeginCellEdit(0, Main, 1, 1, u"", false));
    EXPECT_EQ(r.ActiveEditor(), 0);
    EXPECT_FALSE(r.cTxt()->Visible());
    EXPECT_TRUE(mRPTMouseHook::Entries().empty()) << "the hook stays off";

    // Row 4 is one past the last row, row -1 lies before the first, and column 9 is far outside
    // the four columns.
    for (auto [row, col] : {std::pair{4, 0}, std::pair{-1, 0}, std::pair{0, 9}}) {
        EXPECT_TRUE(r.BeginCellEdit(0, Main, row, col, u"", false));
        EXPECT_EQ(r.ActiveEditor(), 0) << "no editor outside the region";
    }
    EXPECT_TRUE(r.BeginCellEdit(7, Main, 0, 0, u"", false));
    EXPECT_EQ(r.ActiveEditor(), 0) << "nor outside the document";

    doc.SetEditType(0, Main, 1, 1, xCellEditCombo);
    // The double bar holds an empty item, which must be kept, so the list has four entries and C
    // stands at index 3.
    doc.SetSubTexts(0, Main, 1, 1, u"A|B||C");
    EXPECT_TRUE(r.BeginCellEdit(0, Main, 1, 1, u"", false));
    EXPECT_EQ(r.ActiveEditor(), 2);
    XPCombox& combo = *r.cCbo();
    ASSERT_EQ(combo.ListCount(), 4);
    EXPECT_EQ(combo.List(2), u"");
    EXPECT_EQ(combo.List(3), u"C");
    EXPECT_TRUE(combo.Visible());
    EXPECT_EQ(mRPTMouseHook::Entries().size(), 1u);
    EXPECT_TRUE(r.NotifyEdittingDone(true));
    EXPECT_FALSE(combo.Visible());
    EXPECT_TRUE(mRPTMouseHook::Entries().empty());
    // With the editor already closed there is nothing to end, and the result is false.
    EXPECT_FALSE(r.NotifyEdittingDone(true)) << "none open";

    doc.SetEditType(0, Main, 1, 1, xCellEditList);
    doc.SetSubTexts(0, Main, 1, 1, u"");
    r.BeginCellEdit(0, Main, 1, 1, u"", false);
    EXPECT_EQ(r.ActiveEditor(), 3);
    EXPECT_EQ(r.cList()->ListCount(), 0);
    r.NotifyEdittingDone(true);

    bool veto = true;
    // Set only now, so the edits above ran without a host that could refuse them.
    r.Events().BeforeTextEditted = [&](int32_t, int32_t, std::u16string, int32_t row, int32_t col, bool& cancel) {
        EXPECT_EQ(row, 1);
        EXPECT_EQ(col, 1);
        cancel = veto;
    };
    doc.SetEditType(0, Main, 1, 1, xCellEditText);
    EXPECT_FALSE(r.BeginCellEdit(0, Main, 1, 1, u"", false));
    EXPECT_FALSE(r.cTxt()->Visible());
}

// One handler serves all the steps: replacement and veto are captured by reference, and each step
// sets them before it ends the edit. The same cell is edited again and again, so the text stored
// by one step is the old text of the next.
TEST_F(CellEdit, TheCommitAsksTheHostAndStoresItsReplacement) {
    UltoReport& r = Build();
    RPTPages& doc = r.Pages();
    int changes = 0;
    std::u16string replacement;
    bool veto = false;
    r.Events().TextChange = [&](int32_t page, int32_t region, std::u16string, int32_t row, int32_t col,
                                std::u16string& text, bool& cancel) {
        ++changes;
        EXPECT_EQ(page, 0);
        EXPECT_EQ(region, Main);
        EXPECT_EQ(row, 1);
        EXPECT_EQ(col, 1);
        // An empty replacement leaves the typed text as it is.
        if (!replacement.empty())
            text = replacement;
        cancel = veto;
    };
    int paints = 0;
    // The background event serves as a probe that counts redraws.
    r.Events().CustomPaintBackGroundBK = [&](HDC&, int32_t, int32_t, int32_t, int32_t, bool&) { ++paints; };
    // Unchanged: no event, no redraw.
    r.BeginCellEdit(0, Main, 1, 1, u"", false);
    EXPECT_EQ(r.cTxt()->Text(), u"r1c1");
    EXPECT_EQ(r.cTxt()->SelLength(), 4) << "the whole text selected";
    // Opening the editor may have painted, so the count starts again just before the commit.
    paints = 0;
    EXPECT_TRUE(r.NotifyEdittingDone(false));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(paints, 0);
    // A replaced text is stored.
    replacement = u"replaced";
    // Here the box opens with the given text instead of the cell's, and the caret stands behind it
    // with nothing selected, ready for the next character.
    r.BeginCellEdit(0, Main, 1, 1, u"x", true);
    EXPECT_EQ(r.cTxt()->SelStart(), 1);
    r.NotifyEdittingDone(false);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(doc.Text(0, Main, 1, 1), u"replaced");
    EXPECT_GT(paints, 0);
    // A veto keeps the old text and closes the editor.
    veto = true;
    // With no replacement set, the veto alone decides what happens to the text y.
    replacement.clear();
    r.BeginCellEdit(0, Main, 1, 1, u"y", true);
    r.NotifyEdittingDone(false);
    EXPECT_EQ(doc.Text(0, Main, 1, 1), u"replaced");
    EXPECT_EQ(r.ActiveEditor(), 0);
    // Without active cells nothing is stored.
    veto = false;
    r.BeginCellEdit(0, Main, 1, 1, u"z", true);
    // The area is cleared while the editor is open, so the commit finds no cell to write to. It
    // still returns true, because an editor was open.
    r.ClearActiveArea();
    changes = 0;
    EXPECT_TRUE(r.NotifyEdittingDone(false));
    EXPECT_EQ(changes, 0);
}

TEST_F(CellEdit, ABottomAlignedTextBoxGrowsUpwardsAndNeverShrinks) {
    UltoReport& r = Build();
    r.Pages().SetVertAlign(0, Main, 1, 1, xVertBottom);
    r.BeginCellEdit(0, Main, 1, 1, u"a", true);
    container::TextBox& box = *r.cTxt();
    const double top = box.Top(), height = box.Height();
    // A point is 20 twips, so with the test fonts a line at 9 points is 180 twips and three lines
    // are 540.
    const double line = base::CLng(box.FontSize() * 20);
    box.SetText(u"a\r\nb\r\nc");
    EXPECT_DOUBLE_EQ(box.Height(), 3 * line);
    // The last line's top stays where the one line stood (20 twips above the cell's bottom).
    EXPECT_NEAR(box.Top(), top + height + 20 - 3 * line, 1) << "moved up by two lines";
    box.SetText(u"a");
    EXPECT_DOUBLE_EQ(box.Height(), 3 * line) << "no shrinking while open";
    r.NotifyEdittingDone(true);
}

// A keystroke that grows the editor uncovers nothing of the control: its
// repaint draws no cell. Closing the editor uncovers its cell: that cell and
// those beside the box are drawn again, not the far ones, and the control
// shows what a whole redraw shows.
TEST_F(CellEdit, AGrowingOrClosingEditorRepaintsOnlyTheCellsItUncovered) {
    UltoReport& r = Build();
    r.BeginCellEdit(0, Main, 1, 1, u"a", true);
    // Delivers the paints still waiting from the opening, so that they are not counted below.
    headless.Pump();
    auto recording = std::make_shared<gdi::Recording>();
    int paints = 0;
    // The device context is reachable only during a paint. The recording is attached in the
    // background event, so the cell texts of that paint land in it.
    r.Events().CustomPaintBackGroundBK = [&](HDC& dc, int32_t, int32_t, int32_t, int32_t, bool&) {
        ++paints;
        gdi::AttachRecording(dc, recording);
    };
    auto cellsDrawn = [&] {
        // Gives the texts drawn since the last call. The recording is emptied each time, so one
        // step's drawing does not show up in the next.
        std::vector<std::u16string> texts;
        for (const gdi::Record& record : recording->Records())
            if (record.op == gdi::RecordOp::DrawText)
                texts.push_back(record.text);
        recording->Clear();
        return texts;
    };
    r.cTxt()->SetText(u"a\r\nb");
    headless.Pump();
    ASSERT_EQ(paints, 1) << "the box's move reached the control once";
    EXPECT_EQ(cellsDrawn(), std::vector<std::u16string>{}) << "the grown box covers all it uncovered";

    r.NotifyEdittingDone(true);
    // The repaint runs only when messages are handled, so each step pumps before it counts.
    headless.Pump();
    ASSERT_EQ(paints, 2);
    const std::vector<std::u16string> near = cellsDrawn();
    // The cell is drawn with the text from the box, so ending the edit has also stored it.
    EXPECT_NE(std::find(near.begin(), near.end(), u"a\r\nb"), near.end()) << "the cell under the box";
    // Each of these lies two rows or two columns away from cell (1, 1), beyond the neighbours that
    // the box can touch.
    for (const char16_t* far : {u"r3c0", u"r3c3", u"r0c3"})
        EXPECT_EQ(std::find(near.begin(), near.end(), far), near.end()) << "not a far cell";

    RECT client{};
    GetClientRect(r.hWnd(), &client);
    // The pixels are read before the full redraw, row by row; the comparison below runs in the
    // same order with one index.
    std::vector<COLORREF> shown;
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x)
            shown.push_back(headless.PixelAt(r.hWnd(), x, y));
    // This redraw also backs the checks above: it shows that a drawn far cell does appear in the
    // recording.
    r.Refresh();
    headless.Pump();
    const std::vector<std::u16string> whole = cellsDrawn();
    EXPECT_NE(std::find(whole.begin(), whole.end(), u"r3c3"), whole.end()) << "a whole redraw draws the far cells";
    int differ = 0;
    for (int y = 0, i = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x, ++i)
            differ += headless.PixelAt(r.hWnd(), x, y) != shown[static_cast<std::size_t>(i)];
    EXPECT_EQ(differ, 0) << "the partial repaint shows what a whole redraw shows";
}

// Most cases call the click handler directly with a window and a point. It returns true when the
// press ended the edit and false when the edit goes on. The scroll bar case sends a press through
// the hook itself.
TEST_F(CellEdit, PressesOutsideTheEditorEndItExceptOnAMenuOrADropDownList) {
    UltoReport& r = Build();
    int changes = 0;
    r.Events().TextChange = [&](int32_t, int32_t, std::u16string, int32_t, int32_t, std::u16string&, bool&) {
        ++changes;
    };
    // The handler takes screen pixels, so client positions are converted first.
    auto screen = [&](HWND w, int x, int y) {
        POINT p{x, y};
        ClientToScreen(w, &p);
        return p;
    };
    // A press on the editor keeps it.
    r.BeginCellEdit(0, Main, 1, 1, u"t", true);
    POINT p = screen(r.cTxt()->hWnd(), 2, 2);
    // No target window is passed, so the point alone has to show that the press is on the editor.
    EXPECT_FALSE(r.OnReportMouseHookClick(WM_LBUTTONDOWN, HWND{}, p.x, p.y, 0));
    EXPECT_EQ(r.ActiveEditor(), 1);
    // A press on the host's form outside the control ends it.
    p = screen(host->hWnd(), 410, 320);
    EXPECT_TRUE(r.OnReportMouseHookClick(WM_RBUTTONDOWN, HWND{}, p.x, p.y, 0));
    // The press committed the typed text instead of dropping it.
    EXPECT_EQ(changes, 1);
    // A non-client press anywhere ends it.
    r.BeginCellEdit(0, Main, 1, 1, u"u", true);
    EXPECT_TRUE(r.OnReportMouseHookClick(WM_NCLBUTTONDOWN, HWND{}, 0, 0, 0));
    // A real press on the vertical bar, through the thread's hook, commits first.
    r.SetZoom(3);
    r.Refresh();
    ASSERT_TRUE(r.ScrollBars()->Visible(efsVertical));
    r.BeginCellEdit(0, Main, 1, 1, u"v", true);
    headless.Click(r.ScrollBars()->hWnd(efsVertical), 5, 40);
    headless.Pump();
    EXPECT_EQ(r.ActiveEditor(), 0);
    // The text is already stored once the press has been handled.
    EXPECT_EQ(r.Pages().Text(0, Main, 1, 1), u"v");
    // The combo's open drop-down list keeps the edit.
    r.SetZoom(1);
    r.Refresh();
    r.Pages().SetEditType(0, Main, 1, 1, xCellEditCombo);
    r.Pages().SetSubTexts(0, Main, 1, 1, u"one|two");
    r.BeginCellEdit(0, Main, 1, 1, u"", false);
    r.cCbo()->ShowDropDownBox();
    headless.Pump();
    // The list opens just below the editor.
    RECT cr{};
    GetWindowRect(r.cCbo()->hWnd(), &cr);
    const POINT below{cr.left + 5, cr.bottom + 8};
    HWND list = WindowFromPoint(below);
    // Makes sure that the point really hits the drop-down list, whose window class is ComboLBox.
    // Otherwise the next check would test some other window.
    ASSERT_EQ(mdlDeclare::GetWindowClassName(list), u"ComboLBox");
    EXPECT_FALSE(r.OnReportMouseHookClick(WM_LBUTTONDOWN, list, below.x, below.y, 0));
    EXPECT_EQ(r.ActiveEditor(), 2);
    r.NotifyEdittingDone(true);
}

TEST_F(CellEdit, AResizeOrAScrollEndsTheEdit) {
    UltoReport& r = Build();
    r.BeginCellEdit(0, Main, 1, 1, u"w", true);
    // 300 twips are 20 pixels.
    r.SetWidth(r.Width() - 300);
    headless.Pump();
    EXPECT_EQ(r.ActiveEditor(), 0);
    EXPECT_EQ(r.Pages().Text(0, Main, 1, 1), u"w");
    // ScrollPageDn does nothing without a vertical bar, so the page is enlarged until it no longer
    // fits.
    r.SetZoom(3);
    r.Refresh();
    r.BeginCellEdit(0, Main, 1, 1, u"s", true);
    r.ScrollPageDn();
    // No messages are pumped before this check: the edit has to end within the scroll call itself.
    EXPECT_EQ(r.ActiveEditor(), 0);
    EXPECT_EQ(r.Pages().Text(0, Main, 1, 1), u"s");
}

// Follows the hook through its whole life: installed by the first edit, kept when a second control
// joins, kept when the first leaves, and removed with the last.
TEST_F(CellEdit, TwoControlsShareOneHookAndEachGetsItsOwnCalls) {
    UltoReport& a = MakeReport(400, 300);
    Build(a);
    // Placed 320 pixels down, below the first control with its height of 300, so that the two do
    // not overlap.
    UltoReport& b = Hosted<UltoReport>(u"xReport2", {0, 320 * 15.0, 400 * 15.0, 300 * 15.0});
    Build(b);
    a.BeginCellEdit(0, Main, 1, 1, u"a", true);
    const HHOOK hook = mRPTMouseHook::HookHandle();
    ASSERT_TRUE(hook);
    b.BeginCellEdit(0, Main, 1, 1, u"b", true);
    // The handle must be the same one, which shows that the second registration did not install
    // another hook.
    EXPECT_EQ(mRPTMouseHook::HookHandle(), hook) << "one hook";
    ASSERT_EQ(mRPTMouseHook::Entries().size(), 2u);
    // Entries stand in the order of registration, so the second control is at index 1.
    EXPECT_EQ(mRPTMouseHook::Entries()[1].Window, b.hWnd());
    a.NotifyEdittingDone(true);
    EXPECT_EQ(mRPTMouseHook::HookHandle(), hook);
    // A press on the form, outside both, reaches b through the hook.
    headless.Click(host->hWnd(), 420, 100);
    headless.Pump();
    EXPECT_EQ(b.ActiveEditor(), 0);
    EXPECT_EQ(b.Pages().Text(0, Main, 1, 1), u"b");
    EXPECT_FALSE(mRPTMouseHook::HookHandle()) << "removed with the last";
}

} // namespace
} // namespace tavorin::testing
