// In-place editing on a headless grid: one price edit from the typed key to
// the next row's editor, with a handler that writes the cell itself and
// cancels (as the application's session does) and with one that lets the
// grid write; the start's table of fills, carets and refusals; handlers bound
// by name that take the node away or give another; the tree title and the
// bottom cells; the editor's move with the scroll; the edit-ending hook's
// decisions; the text editor's drop-down list; the caret at a double click
// and the replayed input-method letter; the grid made by name.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gridlib/Tavorin.h"
#include "gridlib/services/XPCombox.h"
#include "gridlib/services/cText.h"
#include "gridlib/services/xASpeButton.h"
#include "gridlib/treegrid/RamoraObjects.h"
#include "gridlib/treegrid/tests/TreeGridTestSupport.h"
#include "platform/container/Dispatch.h"

namespace tavorin::testing {
namespace {

using Log = std::vector<std::string>;

// Rows a .. e under the tree column (3000 twips); column 1 "price" a text
// column (3000), column 2 "chk" a check-box column, column 3 "narrow" a text
// column of 120 twips.
class Editing : public HostedGrid {
protected:
    void SetUp() override {
        AddGrid(&empty);
        main = grid->MainNodes();
        main->Initialize(5, 3);
        main->SetCol(1, u"price", u"Price", 3000, 0, xColTextStreamNumeric, xAlignRight, xEditText);
        main->SetCol(2, u"chk", u"Check", 1500, 0, xColCheckBox, xAlignLeft, xEditText);
        main->SetCol(3, u"narrow", u"N", 120, 0, xColTextStreamString, xAlignLeft, xEditText);
        main->SetTreeWidth(3000);
        for (int32_t i = 0; i < 5; ++i)
            main->Add(xRelationLast, 0, u"k" + std::u16string(1, char16_t(u'a' + i)), u"node");
        // Every price starts as "10". The tests rely on it: a full selection has length 2, and a
        // cell still holding "10" means that nothing was written.
        for (int32_t i = 1; i <= 5; ++i)
            main->SetSubItem_Text(i, 1, u"10");
        main->RecalcColsLayout();
        grid->Refresh();
        headless.Pump();
    }
    // Starts an edit in the main region with the usual defaults: no typed character, the whole
    // text selected, the cell's own text kept and no mouse involved.
    bool Start(int32_t node, int32_t col, std::u16string typed = u"", bool dontSelectAll = false,
               bool empty = false, int16_t mouse = 0) {
        return grid->StartEdit(main, main->Nodes(node), col, typed, dontSelectAll, empty, mouse);
    }
    container::PropertyBag empty;
    SuperNodes* main = nullptr;
};

// The session's way: the handler writes the cell itself (here the typed text
// after the "1" that opened the editor) and always cancels the grid's write.
TEST_F(Editing, APriceEditEndsInTheCellWrittenByTheHandlerAndOpensTheNextRow) {
    // The order of the entries matters as much as their presence, so the handlers share one log.
    Log log;
    grid->SubItemTextChange = [&](SuperNodes*& region, std::shared_ptr<SuperNode>& node, Str, int32_t col,
                                  Str& text, bool& cancel) {
        log.push_back("change");
        // The cell is written from inside the event, and the cancel that follows keeps the grid
        // from writing as well.
        region->SetSubItem_Text(node->Index(), col, text);
        cancel = true;
    };
    // Takes whatever arguments the event has, since only the call counts.
    grid->AfterSubItemTextChange = [&](auto&&...) { log.push_back("after"); };
    grid->SubItemTextChangeCancel = [&](auto&&...) { log.push_back("cancel"); };
    grid->AfterEdittingTextBoxReturnKeyPress = [&](SuperNodes*, std::shared_ptr<SuperNode>, Str, int32_t,
                                                   bool failed, bool&) {
        log.push_back(failed ? "return failed" : "return");
    };
    // The "1" stands for the key that opened the editor. With dontSelectAll the caret goes behind
    // it, so typing 2.5 makes 12.5 rather than replacing the 1.
    ASSERT_TRUE(Start(2, 1, u"1", true));
    cText& box = grid->cTxt();
    ASSERT_TRUE(box.Visible());
    EXPECT_EQ(box.Text(), u"1");
    EXPECT_EQ(box.SelStart(), 1);
    // Kind 1 is a column cell and 0 means no edit. Other tests meet 5 for a bottom cell and 6 for
    // the tree title.
    EXPECT_EQ(grid->EdittingKind(), 1);
    headless.TypeText(u"2.5");
    headless.PressKey(VK_RETURN);
    headless.Pump();
    // A cancelled write counts as failed for the Return event, although the handler has stored the
    // text, and the After event is skipped. The next row opens all the same.
    EXPECT_EQ(log, (Log{"change", "cancel", "return failed"}));
    EXPECT_EQ(main->SubItem_Text(2, 1), u"12.5");
    ASSERT_TRUE(box.Visible()) << "the next row's editor";
    EXPECT_EQ(grid->EdittingNode()->Index(), 3);
    EXPECT_EQ(grid->EdittingColIndex(), 1);
    EXPECT_EQ(box.Text(), u"10") << "no typed text kept";
    // The next editor opens on its own text with both characters selected, so the next key typed
    // replaces it.
    EXPECT_EQ(box.SelLength(), 2);
}

TEST_F(Editing, WithoutCancelTheAfterEventComesBeforeTheWrite) {
    Log log;
    grid->SubItemTextChange = [&](auto&&...) { log.push_back("change"); };
    grid->AfterSubItemTextChange = [&](SuperNodes*& region, std::shared_ptr<SuperNode>& node, Str, int32_t col,
                                       Str& text) {
        // Reads the cell during the event: it still holds "10", so the grid has not written yet.
        log.push_back("after, cell " + std::string(region->SubItem_Text(node->Index(), col) == u"10" ? "old" : "new"));
        // The text comes by reference and is stored as the handler leaves it: 7 opens the editor,
        // 5 is typed, and the added 0 makes 750.
        text += u"0";
    };
    grid->AfterEdittingTextBoxReturnKeyPress = [&](SuperNodes*, std::shared_ptr<SuperNode>, Str, int32_t,
                                                   bool failed, bool& refuse) {
        log.push_back(failed ? "return failed" : "return");
        // Refuses the move to the next row; the text of this one is stored nevertheless.
        refuse = true;
    };
    ASSERT_TRUE(Start(1, 1, u"7", true));
    headless.TypeText(u"5");
    headless.PressKey(VK_RETURN);
    headless.Pump();
    EXPECT_EQ(log, (Log{"change", "after, cell old", "return"}));
    EXPECT_EQ(main->SubItem_Text(1, 1), u"750") << "what the After handler left is stored";
    EXPECT_FALSE(grid->cTxt().Visible()) << "refused: no next editor";
    // Here the target node is dropped too, unlike after Escape, where it is kept.
    EXPECT_EQ(grid->EdittingNode(), nullptr);
}

TEST_F(Editing, EnterOnTheLastRowOrBeforeALockedRowStartsNoEditor) {
    // Row 5 is the last one, so Enter has no row to go on to.
    ASSERT_TRUE(Start(5, 1));
    headless.PressKey(VK_RETURN);
    headless.Pump();
    EXPECT_FALSE(grid->cTxt().Visible());
    EXPECT_EQ(grid->EdittingKind(), 0);
    // The lock is on the row Enter would open, not on the row being edited.
    main->SetNode_Locked(3, true);
    ASSERT_TRUE(Start(2, 1));
    headless.PressKey(VK_RETURN);
    headless.Pump();
    EXPECT_FALSE(grid->cTxt().Visible());
    EXPECT_EQ(grid->ActiveNodeIndex(), 3) << "the row is selected all the same";
}

TEST_F(Editing, DownCommitsAndOpensTheRowBelowUpTheRowAbove) {
    ASSERT_TRUE(Start(2, 1, u"8", true));
    headless.PressKey(VK_DOWN);
    headless.Pump();
    EXPECT_EQ(main->SubItem_Text(2, 1), u"8");
    ASSERT_TRUE(grid->cTxt().Visible());
    EXPECT_EQ(grid->EdittingNode()->Index(), 3);
    // The editor in row 3 opened with its text selected, so the 6 replaces "10" instead of being
    // added to it.
    headless.TypeText(u"6");
    headless.PressKey(VK_UP);
    headless.Pump();
    EXPECT_EQ(main->SubItem_Text(3, 1), u"6");
    EXPECT_EQ(grid->EdittingNode()->Index(), 2);
}

TEST_F(Editing, AChosenListItemIsAnnouncedAndCommittedWhenTheEditEnds) {
    main->SetHeaderCol_EditType(1, xEditList);
    main->SetHeaderCol_SubTexts(1, u"10|20|30");
    // The divider has to match the one in the list text, or "10|20|30" would not split into three
    // items.
    main->SetHeaderCol_SubTextsDividerSymbol(1, u"|");
    Log log;
    // Attached before the edit starts, so an event raised while the list is being filled would
    // show in the log.
    grid->SubItemListClick = [&](SuperNodes*&, std::shared_ptr<SuperNode>&, Str, int32_t, Str& text,
                                 int32_t& index, bool&) {
        log.push_back("click " + std::string(text.begin(), text.end()) + " " + std::to_string(index));
    };
    ASSERT_TRUE(Start(1, 1));
    EXPECT_TRUE(log.empty()) << "filling the list announces nothing";
    // List indexes start at 0, so index 2 is the third item, 30.
    grid->cList().SetListIndex(2);
    EXPECT_EQ(log, (Log{"click 30 2"}));
    EXPECT_EQ(main->SubItem_Text(1, 1), u"10") << "a click commits nothing";
    // With false as the second argument the edit ends by committing, and the chosen item reaches
    // the cell only now.
    EXPECT_TRUE(grid->NotifyEdittingDone(true, false));
    EXPECT_EQ(main->SubItem_Text(1, 1), u"30");
}

TEST_F(Editing, EscapeDropsTheEditAndKeepsTheTarget) {
    int changes = 0;
    grid->SubItemTextChange = [&](auto&&...) { ++changes; };
    ASSERT_TRUE(Start(1, 1, u"9", true));
    headless.PressKey(VK_ESCAPE);
    headless.Pump();
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(grid->cTxt().Visible());
    EXPECT_EQ(grid->EdittingKind(), 0);
    // The target node outlives the edit, so a node in EdittingNode does not mean that an editor is
    // open; EdittingKind and the box's visibility tell that.
    EXPECT_EQ(grid->EdittingNode()->Index(), 1);
    EXPECT_EQ(main->SubItem_Text(1, 1), u"10");
}

TEST_F(Editing, NotifyEdittingDoneCommitsOnceAndAnswersWhetherAnEditorWasShown) {
    // With no editor open the answer is false.
    EXPECT_FALSE(grid->NotifyEdittingDone(false, false));
    ASSERT_TRUE(Start(1, 1, u"3", true));
    // True as the second argument drops the text; the answer is still true, because an editor was
    // shown.
    EXPECT_TRUE(grid->NotifyEdittingDone(false, true));
    EXPECT_EQ(main->SubItem_Text(1, 1), u"10") << "nothing committed";
    ASSERT_TRUE(Start(1, 1, u"3\n4", true));
    EXPECT_TRUE(grid->NotifyEdittingDone(false, false));
    EXPECT_EQ(main->SubItem_Text(1, 1), u"34") << "the lone line feed is dropped";
}

TEST_F(Editing, ACancelledFormulaChangeRaisesNothingMoreAndWritesNothing) {
    main->SetSubItem_Formula(1, 1, u"2*3");
    Log log;
    grid->SubItemFormulaChange = [&](auto&&... args) {
        log.push_back("formula");
        // The cancel flag is the event's sixth argument. The tuple holds references, so this
        // assignment reaches the caller's variable and not a copy.
        std::get<5>(std::forward_as_tuple(args...)) = true;
    };
    grid->AfterSubItemFormulaChange = [&](auto&&...) { log.push_back("after"); };
    grid->SubItemTextChangeCancel = [&](auto&&...) { log.push_back("cancel"); };
    ASSERT_TRUE(Start(1, 1));
    // The commit answers true even though the handler cancels it, so the return value does not say
    // whether the cell was written.
    EXPECT_TRUE(grid->CommitEdittingText(u"2*4"));
    // A formula cell goes through its own event; neither the After event nor the cancel event of
    // plain texts follows.
    EXPECT_EQ(log, (Log{"formula"}));
    EXPECT_EQ(main->SubItem_Formula(1, 1), u"2*3");
    EXPECT_EQ(grid->EdittingNode()->Index(), 1) << "a cancelled commit keeps the target";
}

TEST_F(Editing, AMultiLineEditorGrowsTheSameWhetherChangeComesOnceOrTwice) {
    // Word break in the column is what makes the editor multi-line.
    main->SetHeaderCol_WordBreak(1, 1);
    ASSERT_TRUE(Start(1, 1));
    cText& box = grid->cTxt();
    ASSERT_TRUE(box.MultiLine());
    const int32_t start = grid->EditorPlacement().EditorHeight;
    const std::u16string text = u"steel bars of the first lot, then cement and sand for the piers and abutments";
    const int32_t needed = grid->MeasureEditTextHeight(*main, 1, 1, text, true);
    // Makes sure that the sample text really needs more room; otherwise the checks below would
    // pass without any growth.
    ASSERT_GT(needed, start);
    box.SetText(text);
    EXPECT_EQ(grid->EditorPlacement().EditorHeight, needed);
    EXPECT_EQ(box.Height(), needed);
    // Raises the same change again. The height is set from the measured text and not added to the
    // current one, so it stays where it is.
    box.Change();
    EXPECT_EQ(box.Height(), needed) << "a second Change for the same text grows nothing more";
    box.SetText(u"x");
    EXPECT_EQ(box.Height(), needed) << "it never shrinks while shown";
}

TEST_F(Editing, TheTextHeightIsTheWrappedLinesPlusAPixelAndARow) {
    // The cell is emptied first, so that neither the argument nor the cell has any text to
    // measure.
    main->SetSubItem_Text(1, 1, u"");
    EXPECT_EQ(grid->MeasureEditTextHeight(*main, 1, 1, u"", false), 0) << "an empty cell";
    const int32_t one = grid->MeasureEditTextHeight(*main, 1, 1, u"12", false);
    const int32_t two = grid->MeasureEditTextHeight(*main, 1, 1, u"12\r\n34", false);
    EXPECT_GT(one, grid->RowHeight() + 15);
    // With line height h, `one` is h + 15 + RowHeight and `two` is 2h + 15 + RowHeight. Their
    // difference is h, which is also what remains of `one` without the pixel (15 twips) and the
    // row.
    EXPECT_EQ(two - one, one - grid->RowHeight() - 15) << "each line adds its height";
}

TEST_F(Editing, GetSubNodesesListsTheNestedStoresOfTheSubtree) {
    // Kept as returned by Add, since the nested store below hangs on this child and is looked up
    // by its index.
    const int32_t child = main->Add(xRelationChild, 1, u"child", u"child");
    ASSERT_NE(grid->AddSubNodes(1, 2, 2, 2), nullptr);
    ASSERT_NE(grid->AddSubNodes(child, 2, 2, 2), nullptr);
    ASSERT_NE(grid->AddSubNodes(main->Rows(), 2, 2, 2), nullptr) << "outside the subtree";
    // Node 1's own store and its child's are counted; the one on the last row belongs to another
    // branch.
    EXPECT_EQ(grid->GetSubNodeses(1, false).size(), 2u);
    // With true only the deepest store of the branch remains: node 1 has one as well, but a store
    // lies below it.
    const std::vector<SuperNodes*> leaves = grid->GetSubNodeses(1, true);
    ASSERT_EQ(leaves.size(), 1u);
    EXPECT_EQ(leaves[0], main->Node_SubNodes(child));
    // An unknown node gives an empty list rather than an error.
    EXPECT_TRUE(grid->GetSubNodeses(99, false).empty());
}

// --- the start table ----------------------------------------------------------------------------------------

struct StartCase {
    // Becomes part of the test's name, so it has to be unique and free of spaces.
    const char* name;
    int32_t node, col;
    // The text handed to the start as the typed character.
    std::u16string designed;
    // `empty` wins over the typed text: the Delete case passes "5" and still opens a blank editor.
    bool dontSelectAll, empty;
    std::u16string prefix;    // given by the Before event
    std::u16string formula;   // of the cell, before the start
    // The edit is then aimed at a new child of the collapsed node 1 instead of at `node`.
    bool collapsedParent;
    bool result;
    // Tells a refusal before the Before event from one after it; the result alone is false for
    // both.
    bool eventRaised;
    bool editorShown;
    // The text and the selection are compared only if an editor is shown; in the other rows they
    // are placeholders.
    std::u16string text;
    int32_t selStart, selLength;
};

class StartTable : public Editing, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartTable, OpensFillsOrRefuses) {
    const StartCase& c = GetParam();
    int events = 0;
    grid->BeforeSubItemEditted = [&](SuperNodes*&, std::shared_ptr<SuperNode>&, Str, int32_t, bool&, Str& prefix) {
        ++events;
        prefix = c.prefix;
    };
    // The tree column raises an event of its own, so both handlers count into the same variable
    // and give the same prefix.
    grid->BeforeNodeEditted = [&](SuperNodes*&, std::shared_ptr<SuperNode>&, bool&, Str& prefix) {
        ++events;
        prefix = c.prefix;
    };
    if (!c.formula.empty())
        main->SetSubItem_Formula(c.node, c.col, c.formula);
    int32_t node = c.node;
    if (c.collapsedParent) {
        // Added under node 1 before that node is collapsed, and edited by the index Add returns.
        node = main->Add(xRelationChild, 1, u"child", u"child");
        main->SetNode_Expanded(1, false);
        // Standing index 0 marks a node that has no row on the screen, which is the reason for the
        // refusal.
        ASSERT_EQ(main->GetStandingIndexByNodeIndex(node), 0);
    }
    EXPECT_EQ(Start(node, c.col, c.designed, c.dontSelectAll, c.empty), c.result);
    EXPECT_EQ(events > 0, c.eventRaised);
    EXPECT_EQ(grid->cTxt().Visible(), c.editorShown);
    if (c.editorShown) {
        EXPECT_EQ(grid->cTxt().Text(), c.text);
        EXPECT_EQ(grid->cTxt().SelStart(), c.selStart);
        EXPECT_EQ(grid->cTxt().SelLength(), c.selLength);
    }
}

// The prefix goes in front of the typed character: "¥" and "5" make "¥5" with the caret at 2. The
// narrow column is 120 twips, or 8 pixels, and is refused after its event, while the check column,
// the collapsed child and column 4 are turned away before any event.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartTable,
    ::testing::Values(
        StartCase{"EnterSelectsTheWholeText", 1, 1, u"", false, false, u"", u"", false, true, true, true, u"10", 0, 2},
        StartCase{"ATypedCharacterReplacesTheText", 1, 1, u"5", true, false, u"", u"", false, true, true, true, u"5",
                  1, 0},
        StartCase{"PrefixAndTypedCharacter", 1, 1, u"5", true, false, u"¥", u"", false, true, true, true, u"¥5", 2, 0},
        StartCase{"DeleteOpensEmpty", 1, 1, u"5", true, true, u"", u"", false, true, true, true, u"", 0, 0},
        StartCase{"AFormulaCellOpensWithItsFormula", 1, 1, u"", false, false, u"", u"2*3", false, true, true, true,
                  u"2*3", 0, 3},
        StartCase{"TheNodeTextInTheTreeColumn", 2, 0, u"", false, false, u"", u"", false, true, true, true, u"node",
                  0, 4},
        StartCase{"ANarrowColumnIsRefusedAfterTheEvent", 1, 3, u"", false, false, u"", u"", false, false, true, false,
                  u"", 0, 0},
        StartCase{"ACheckColumnIsRefusedWithoutAnEvent", 1, 2, u"", false, false, u"", u"", false, false, false,
                  false, u"", 0, 0},
        StartCase{"ACollapsedParentIsRefusedWithoutAnEvent", 1, 1, u"", false, false, u"", u"", true, false, false,
                  false, u"", 0, 0},
        StartCase{"AColumnOutsideTheRegion", 1, 4, u"", false, false, u"", u"", false, false, false, false, u"", 0,
                  0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Editing, EditTypeZeroAnswersTrueWithNoEditor) {
    main->SetHeaderCol_EditType(1, xEditLocked);
    int events = 0;
    grid->BeforeSubItemEditted = [&](auto&&...) { ++events; };
    // True here does not mean that an editor is open: a locked column raises its event, answers
    // true and shows nothing.
    EXPECT_TRUE(Start(1, 1));
    EXPECT_EQ(events, 1);
    EXPECT_FALSE(grid->cTxt().Visible());
    EXPECT_EQ(grid->EdittingKind(), 0);
}

TEST_F(Editing, ADoubleClickAboveTheTextLineMovesThePointerIntoItsBand) {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    grid->GetSubItemRect(*main, 2, 1, x1, y1, x2, y2);
    // One pixel below the top of the cell, above the line of text in the middle of the row.
    POINT above{x1 + 20, y1 + 1};
    // The cursor functions work in screen coordinates, so the client point is converted on the way
    // there and again on the way back.
    ClientToScreen(grid->hWnd(), &above);
    SetCursorPos(above.x, above.y);
    // The last argument, 2, marks a start by double click. The whole text would otherwise be
    // selected, since dontSelectAll is false.
    ASSERT_TRUE(Start(2, 1, u"", false, false, 2));
    // The caret is placed by a click that arrives through the message queue, so the result can be
    // read only after pumping.
    headless.Pump();
    POINT now{};
    GetCursorPos(&now);
    ScreenToClient(grid->hWnd(), &now);
    EXPECT_EQ(now.x, x1 + 20);
    EXPECT_GT(now.y, y1 + 1) << "moved down into the band around the middle of the row";
    EXPECT_LT(now.y, y2);
    EXPECT_EQ(grid->cTxt().SelLength(), 0) << "the click puts the caret, it selects nothing";
}

TEST_F(Editing, TheInputMethodsStartLetterIsReplayedIntoTheEditorAndTakenThere) {
    // A global read by the start. It has to be 0 again afterwards, or the letter would turn up in
    // the next edit.
    ImeStartKey = 'a';
    ASSERT_TRUE(Start(1, 1, u"", true));
    EXPECT_EQ(ImeStartKey, 0);
    // Delivers the replayed letter; the text must still be "10" after that.
    headless.Pump();
    EXPECT_EQ(grid->cTxt().Text(), u"10") << "the replayed letter is the input method's, not the text's";
    // The caret stands behind the text, as dontSelectAll was given, so an ordinary 5 is appended.
    headless.TypeText(u"5");
    headless.Pump();
    EXPECT_EQ(grid->cTxt().Text(), u"105");
}

TEST_F(Editing, StartEditEx2WithAnUnknownKeyEditsTheTreeColumn) {
    // A key that matches no column falls back to column 0, and the edit does start. A wrong node
    // index, as below, is refused.
    ASSERT_TRUE(grid->StartEditEx2(main, 2, u"nosuch", u"", false, false, 0));
    EXPECT_EQ(grid->EdittingColIndex(), 0);
    EXPECT_EQ(grid->cTxt().Text(), u"node");
    // Ends the edit without committing, so the next start does not store the tree text.
    grid->NotifyEdittingDone(true, true);
    ASSERT_TRUE(grid->StartEditEx2(main, 2, u"price", u"", false, false, 0));
    EXPECT_EQ(grid->EdittingColIndex(), 1);
    EXPECT_FALSE(grid->StartEditEx(main, 99, 1, u"", false, false, 0)) << "no such node";
}

TEST_F(Editing, AListOpensAtMostThirtyTwoRowsHigh) {
    main->SetHeaderCol_EditType(1, xEditList);
    // One count above the limit of 32 and one below it.
    for (int count : {40, 5}) {
        std::u16string texts;
        // The letters start over after Z, so the forty items include repeated texts, and all of
        // them must still be listed.
        for (int i = 0; i < count; ++i)
            texts += (i ? u"|" : u"") + std::u16string(1, char16_t(u'A' + i % 26));
        main->SetHeaderCol_SubTexts(1, texts);
        main->SetHeaderCol_SubTextsDividerSymbol(1, u"|");
        ASSERT_TRUE(Start(1, 1));
        XPCombox& list = grid->cList();
        EXPECT_EQ(list.ListCount(), count);
        // The list holds every item; the limit applies to the number of rows it opens with.
        const int rows = count > 32 ? 32 : count;
        // SetComboHeight makes the combo's window the height of `rows` list rows.
        const double rowHeight = list.Combo1().Height();
        // Asking for the expected number of rows must leave the height as it was, which shows that
        // the grid had already chosen that number.
        list.SetComboHeight(rows);
        EXPECT_EQ(list.Combo1().Height(), rowHeight) << count << " items";
        grid->NotifyEdittingDone(true, true);
    }
}

// --- handlers bound by name --------------------------------------------------------------------------------------

TEST_F(Editing, AHandlerBoundByNameThatTakesTheNodeAwayRefusesTheStart) {
    // Handlers bound by name get their arguments as an array of variants, with the region at 0 and
    // the node at 1, and what they leave there is read back by the grid.
    container::Connection c = grid->Members()->ConnectEvent(*grid, u"BeforeSubItemEditted",
                                                       [](std::span<container::Variant> args) {
                                                           // An empty object in the node's place: the start has
                                                           // nothing left to edit and answers false.
                                                           args[1] = container::Variant(std::shared_ptr<container::Object>());
                                                       });
    EXPECT_FALSE(Start(1, 1));
    EXPECT_FALSE(grid->cTxt().Visible());
}

TEST_F(Editing, AHandlerBoundByNameThatGivesAnotherNodeEditsThatNode) {
    container::Connection c = grid->Members()->ConnectEvent(*grid, u"BeforeSubItemEditted",
                                                       [this](std::span<container::Variant> args) {
                                                           // The node has to be wrapped as an object before it
                                                           // fits into a variant.
                                                           args[1] = NodeObject::Of(main->Nodes(4), u"SuperNode");
                                                       });
    // Asked for node 1, but the edit opens on the node the handler put in.
    ASSERT_TRUE(Start(1, 1));
    EXPECT_EQ(grid->EdittingNode()->Index(), 4);
}

TEST_F(Editing, AValueOfTheWrongKindIsATypeMismatch) {
    container::Connection c = grid->Members()->ConnectEvent(
        *grid, u"BeforeSubItemEditted", [](std::span<container::Variant> args) { args[0] = int32_t{7}; });
    // Caught by hand rather than with EXPECT_THROW, because the error's number is checked too.
    try {
        // The number 7 stands where the region object is expected. Reading it back raises error
        // 13, which reaches the caller of the start.
        Start(1, 1);
        ADD_FAILURE() << "no error";
    } catch (const base::ErrorInfo& e) {
        EXPECT_EQ(e.Number(), 13);
    }
}

// --- tree title and bottom cells ----------------------------------------------------------------------------------

struct TitleCase {
    const char* name;
    // 0 is left and 1 is centred; the centred title opens no list even with a valid list text.
    int32_t align, editType;
    std::u16string subTexts;
    bool result;
    // Compared only when the list opens.
    int32_t items;
};

class TreeTitle : public Editing, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TreeTitle, OpensTheListOnlyForALeftAlignedListTitle) {
    const TitleCase& c = GetParam();
    main->SetTreeTitle(u"Title");
    main->SetTreeTitleAlign(c.align);
    main->SetTreeTitleEditType(c.editType);
    main->SetTreeTitleSubTexts(c.subTexts);
    int events = 0;
    grid->BeforeTreeTitleEditted = [&](auto&&...) { ++events; };
    // A refusal comes before the event, so a title that cannot be edited raises nothing.
    EXPECT_EQ(grid->StartEditTreeTitle(main), c.result);
    EXPECT_EQ(events, c.result ? 1 : 0);
    EXPECT_EQ(grid->EdittingKind(), c.result ? 6 : 0);
    if (c.result) {
        EXPECT_EQ(grid->cList().ListCount(), c.items);
    }
}

// "a||b" gives three items: the empty text between two dividers counts as an item of its own.
INSTANTIATE_TEST_SUITE_P(Cases, TreeTitle,
                         ::testing::Values(TitleCase{"LeftList", 0, xEditList, u"a||b", true, 3},
                                           TitleCase{"Centred", 1, xEditList, u"a|b", false, 0},
                                           TitleCase{"NotAList", 0, xEditText, u"a|b", false, 0},
                                           TitleCase{"NoSubTexts", 0, xEditList, u"", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BottomCase {
    const char* name;
    int32_t keyIndex; // 0 main, -1 bottom, 1 a nested region
    int32_t editType;
    bool result;
    // The kind of edit left after the start: 5 if a text editor opened, 0 if none did.
    int32_t kindAfter;
    bool eventRaised;
};

class BottomCell : public Editing, public ::testing::WithParamInterface<BottomCase> {};

TEST_P(BottomCell, OnlyNestedRegionsOpenAndNoEditorLeavesNoEditingState) {
    const BottomCase& c = GetParam();
    // The nested region is made here on node 1; the other two come with the grid.
    SuperNodes* region = c.keyIndex == 0 ? main : c.keyIndex < 0 ? grid->BottomNodes() : grid->AddSubNodes(1, 2, 2, 2);
    ASSERT_NE(region, nullptr);
    // The bottom row has to exist before a cell is added to it.
    region->SetBottomRowsCount(1);
    region->AddBottomCell(100, 0, 1500, 270, u"cell", c.editType, xAlignLeft, 0, 0, u"p");
    int events = 0;
    grid->BeforeBottomCellTextEditted = [&](auto&&...) { ++events; };
    EXPECT_EQ(grid->StartEditBottomCell(region, 1, u"", false, false), c.result);
    EXPECT_EQ(events > 0, c.eventRaised);
    // The date cell answers true and raises its event, yet the kind must stay 0, or the grid would
    // take itself to be editing with no editor on the screen.
    EXPECT_EQ(grid->EdittingKind(), c.kindAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, BottomCell,
                         ::testing::Values(BottomCase{"MainRegionRefusedBeforeTheEvent", 0, xEditText, false, 0, false},
                                           BottomCase{"BottomRegionRefusedBeforeTheEvent", -1, xEditText, false, 0,
                                                      false},
                                           BottomCase{"NestedRegionTextCell", 1, xEditText, true, 5, true},
                                           BottomCase{"NestedRegionDateCellOpensNothing", 1, xEditDate, true, 0,
                                                      true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the editor and the scroll -----------------------------------------------------------------------------------

TEST_F(Editing, TheEditorFollowsTheScrollFromItsPlacement) {
    ASSERT_TRUE(Start(3, 1));
    cText& box = grid->cTxt();
    const double left = box.Left(), top = box.Top();
    // Vertical scroll counts rows, so 2 more moves the box up by two row heights.
    main->SetScrollY(main->ScrollY() + 2);
    // Horizontal scroll counts pixels: 30 of them are 450 twips, hence the 30 * 15 below.
    main->SetScrollX(main->ScrollX() + 30);
    // Called once after both changes, so the box has to take up the whole distance in both
    // directions at once.
    grid->MoveEditorWithScroll(*main, box);
    EXPECT_DOUBLE_EQ(box.Top(), top - 2 * grid->RowHeight());
    EXPECT_DOUBLE_EQ(box.Left(), left - 30 * 15);
}

// --- the edit-ending hook -------------------------------------------------------------------------------------------

struct HookCase {
    const char* name;
    UINT message;
    // Names the kind of window the press falls on; the test turns it into a window handle and a
    // point.
    enum Where { TitleBar, OwnScrollBar, OtherCell, OtherControl, PopupMenu, ComboList, Elsewhere } where;
    bool ends;
};

class Hook : public Editing, public ::testing::WithParamInterface<HookCase> {};

TEST_P(Hook, DecidesWhetherAPressEndsTheEdit) {
    const HookCase& c = GetParam();
    // A second control on the form, to the right of the grid, as a target outside it.
    container::Control& other = host->Controls().Add(u"VB.TextBox", u"other", {7000, 150, 1500, 400});
    other.SetVisible(true);
    headless.Pump();
    ASSERT_TRUE(Start(1, 1, u"4", true));
    // The hook is in place while an editor is open. The test checks this first, so that its
    // absence at the end means something.
    ASSERT_NE(mdlGridMouseHook::HookHandle(), HHOOK{});
    int changes = 0;
    // Counts commits: a press that ends the edit must raise this exactly once.
    grid->SubItemTextChange = [&](auto&&...) { ++changes; };
    HWND target{};
    POINT at{};
    switch (c.where) {
    case HookCase::OwnScrollBar:
        // The grid's scroll bar has a window of its own, so the hook sees a handle different from
        // the grid's.
        target = grid->MainScrollBars()->hWnd(efsHorizontal);
        ASSERT_TRUE(IsWindowVisible(target));
        break;
    case HookCase::OtherCell:
        target = grid->hWnd();
        // In client coordinates of the grid; the other targets leave the point at zero and get the
        // middle of their window.
        at = {60, 80};
        break;
    case HookCase::OtherControl:
        target = other.hWnd();
        break;
    case HookCase::PopupMenu:
    case HookCase::ComboList: {
        // #32768 is the window class of popup menus and ComboLBox that of a combo's dropped list.
        // Bare windows of these classes stand in for the real ones, as the hook is given nothing
        // but a handle and a point.
        target = CreateWindowExW(WS_EX_TOPMOST, c.where == HookCase::PopupMenu ? u"#32768" : u"ComboLBox", u"",
                                 WS_POPUP | WS_VISIBLE, 2000, 2000, 50, 50, HWND{}, HMENU{}, HINSTANCE{}, nullptr);
        break;
    }
    case HookCase::TitleBar:
    case HookCase::Elsewhere:
        // The title bar cases use the form itself. The point is its middle, so what marks the
        // press as one on the title bar is the non-client message.
        target = host->hWnd();
        break;
    }
    ASSERT_TRUE(IsWindow(target));
    // Zero in both coordinates means that no point was chosen above.
    if (at.x == 0 && at.y == 0) {
        RECT r{};
        GetWindowRect(target, &r);
        at = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    } else {
        ClientToScreen(target, &at);
    }
    MOUSEHOOKSTRUCT record{};
    record.pt = at;
    record.hwnd = target;
    // The hook procedure is called directly, with the message as wParam and the record as lParam,
    // so no real press reaches the target and what changes is the hook's doing.
    mdlGridMouseHook::MouseHookProc(HC_ACTION, c.message, reinterpret_cast<LPARAM>(&record));
    EXPECT_EQ(changes, c.ends ? 1 : 0);
    EXPECT_EQ(grid->cTxt().Visible(), !c.ends);
    EXPECT_EQ(mdlGridMouseHook::HookHandle() == HHOOK{}, c.ends) << "the grid leaves the hook with the edit";
    // These two windows were created above and belong to no form, so they are destroyed here; the
    // other targets go with their owners.
    if (c.where == HookCase::PopupMenu || c.where == HookCase::ComboList)
        DestroyWindow(target);
}

// Any other cell of the same grid leaves the edit open as far as the hook is concerned, while the
// grid's own scroll bar ends it. Menus and the dropped list must not end it, since they can belong
// to the editor in use.
INSTANTIATE_TEST_SUITE_P(
    Cases, Hook,
    ::testing::Values(HookCase{"TitleBarOfAWindow", WM_NCLBUTTONDOWN, HookCase::TitleBar, true},
                      HookCase{"RightButtonOnATitleBar", WM_NCRBUTTONDOWN, HookCase::TitleBar, true},
                      HookCase{"TheGridsOwnScrollBar", WM_LBUTTONDOWN, HookCase::OwnScrollBar, true},
                      HookCase{"AnotherCellOfTheGrid", WM_LBUTTONDOWN, HookCase::OtherCell, false},
                      HookCase{"AnotherControlOfTheForm", WM_LBUTTONDOWN, HookCase::OtherControl, true},
                      HookCase{"APopupMenu", WM_RBUTTONDOWN, HookCase::PopupMenu, false},
                      HookCase{"TheEditorsList", WM_LBUTTONDOWN, HookCase::ComboList, false},
                      HookCase{"AMoveIsNoPress", WM_MOUSEMOVE, HookCase::OtherControl, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Editing, TerminateLeavesTheGridHook) {
    ASSERT_TRUE(Start(1, 1));
    ASSERT_NE(mdlGridMouseHook::HookHandle(), HHOOK{});
    // The form goes while the editor is still open, so the grid has to leave the hook on its way
    // out and not through the end of an edit.
    host->Unload();
    headless.Pump();
    EXPECT_EQ(mdlGridMouseHook::HookHandle(), HHOOK{});
    // The handle and the list of entries are checked separately: an entry left behind would
    // outlive its grid.
    EXPECT_TRUE(mdlGridMouseHook::Entries().empty());
}

TEST_F(Editing, TheDropDownShowsAtMostTwentyEntriesAndATrailingDividerAddsOne) {
    ASSERT_TRUE(Start(1, 1));
    cText& box = grid->cTxt();
    std::u16string thirty;
    for (int i = 0; i < 30; ++i)
        thirty += u"p|";
    // Takes off the last divider; with it the list would have 31 entries.
    thirty.pop_back();
    grid->ShowEdittingTextBoxDropDownBox(thirty, u"|");
    EXPECT_EQ(box.ListCount(), 30);
    const double twenty = box.Combo1().Height();
    // Asking for 20 rows again changes nothing, which shows that the box had opened with 20 for
    // its 30 entries.
    box.SetComboHeight(20);
    EXPECT_EQ(box.Combo1().Height(), twenty);
    grid->ShowEdittingTextBoxDropDownBox(u"a|", u"|");
    // "a|" splits into "a" and an empty entry, and the empty one is listed and given a row.
    EXPECT_EQ(box.ListCount(), 2);
    EXPECT_EQ(box.List(1), u"");
    const double two = box.Combo1().Height();
    box.SetComboHeight(2);
    EXPECT_EQ(box.Combo1().Height(), two);
}

TEST_F(Editing, TheCloseButtonShowsWithThePropertyAndItsClickReachesTheHost) {
    int clicks = 0;
    // Attached before the button is shown; showing it must not count as a click.
    grid->CloseButtonClick = [&] { ++clicks; };
    EXPECT_FALSE(grid->btn().Visible());
    grid->SetCloseButton(true);
    headless.Pump();
    ASSERT_TRUE(grid->btn().Visible());
    // Sent to the button's own window, with coordinates relative to that window and not to the
    // grid.
    headless.Click(grid->btn().hWnd(), 8, 8);
    headless.Pump();
    EXPECT_EQ(clicks, 1);
}

// --- the library's registration -------------------------------------------------------------------------------------

TEST(TavorinLibrary, AHostMakesTheGridByName) {
    // Declared first and so destroyed last: the form and the grid need the display until they are
    // gone.
    display::Headless headless;
    auto form = std::make_shared<testsupport::FakeContainer>();
    form->SetUserMode(true);
    // The library has to be registered before the form can find the class by its name.
    ASSERT_EQ(Library().DllRegisterServer(), S_OK);
    container::Control& made = form->Controls().Add(u"RamoraLib.Ramora", u"Grid1", {0, 0, 6000, 4000});
    // Add returns the general control type; the cast proves that the name led to a real grid.
    auto* grid = dynamic_cast<Ramora*>(&made);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->cTxt().TypeName(), u"cText");
    EXPECT_EQ(grid->btn().TypeName(), u"xASpeButton");
    // S_FALSE means that the library must stay loaded, as the grid made from it is still alive.
    EXPECT_EQ(Library().DllCanUnloadNow(), container::S_FALSE);
    // The form is taken down before the test ends, and the pump after it delivers what that has
    // queued.
    form->Unload();
    headless.Pump();
}

} // namespace
} // namespace tavorin::testing
