// Cell-block copy and multi-cell paste on a headless grid, through the
// platform clipboard: Ctrl+C of a block, CR kept only in a single cell, the
// collapsed row left out of Ctrl+C but not of Ctrl+Z; a paste clipped at the
// last shown column with one cancelled cell and the event order of a typed
// commit; a paste that passes over the rows of an open nested region; a
// hidden active column that takes nothing; the end rules with and without
// appended rows; list columns; Ctrl+V opening the editor with the text; the
// trim and split helpers.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gridlib/nodes/tests/StoreInvariants.h"
#include "gridlib/services/ClipboardObject.h"
#include "gridlib/services/cText.h"
#include "gridlib/services/mdlDeclare.h"
#include "gridlib/treegrid/tests/TreeGridTestSupport.h"

namespace tavorin::testing {
namespace {

using Log = std::vector<std::string>;

std::string Narrow(const Str& s) {
    return std::string(s.begin(), s.end());
}

// Rows r1 .. r6 with a tree column and columns 1 "p" (numeric), 2 "q"
// (text), 3 "ok" (check box), 4 "kind" (list of "A|B"); cells hold
// "<row>.<col>"; a multi-selecting region.
class Clip : public HostedGrid {
protected:
    void SetUp() override {
        AddGrid(&empty);
        main = grid->MainNodes();
        main->Initialize(10, 4);
        main->SetCol(1, u"p", u"P", 900, 0, xColTextStreamNumeric, xAlignRight, xEditText);
        main->SetCol(2, u"q", u"Q", 900, 0, xColTextStreamString, xAlignLeft, xEditText);
        main->SetCol(3, u"ok", u"OK", 600, 0, xColCheckBox, xAlignLeft, xEditText);
        main->SetCol(4, u"kind", u"Kind", 900, 0, xColTextStreamString, xAlignLeft, xEditList);
        main->SetHeaderCol_SubTexts(4, u"A|B");
        main->SetHeaderCol_SubTextsDividerSymbol(4, u"|");
        main->SetTreeWidth(1200);
        main->SetMultiSelected(true);
        main->SetSubItemsEditStyle(xCtlEditStyleDblClick);
        for (int32_t i = 1; i <= 6; ++i) {
            main->Add(xRelationLast, 0, Str(), u"r" + Str(1, char16_t(u'0' + i)));
            for (int32_t c = 1; c <= 2; ++c)
                main->SetSubItem_Text(i, c, Str(1, char16_t(u'0' + i)) + u"." + Str(1, char16_t(u'0' + c)));
        }
        main->RecalcColsLayout();
        grid->Refresh();
        headless.Pump();
    }
    void Select(int32_t node, int32_t col) {
        main->SetNode_Selected(node, true);
        grid->SetActiveColIndex(col);
    }
    static void Put(const Str& text) {
        mdlDeclare::GetClipboardObject()->Clear();
        mdlDeclare::GetClipboardObject()->SetText(text);
    }
    static Str Got() { return mdlDeclare::GetClipboardObject()->GetText(); }
    void Key(int16_t code, int16_t shift) { grid->KeyDown(code, shift); }
    // The cell events of a paste, in order.
    void Record(Log& log, const char* cancelAt = nullptr) {
        grid->BeforeSubItemEditted = [&log](SuperNodes*&, std::shared_ptr<SuperNode>& n, Str key, int32_t, bool&,
                                            Str&) { log.push_back("before " + Narrow(key) + std::to_string(n->Index())); };
        grid->SubItemTextChange = [&log, cancelAt](SuperNodes*&, std::shared_ptr<SuperNode>& n, Str key, int32_t,
                                                   Str& text, bool& cancel) {
            const std::string at = Narrow(key) + std::to_string(n->Index());
            log.push_back("change " + at + " " + Narrow(text));
            cancel = cancelAt && at == cancelAt;
        };
        grid->SubItemTextChangeCancel = [&log](auto&&...) { log.push_back("cancelled"); };
        grid->AfterSubItemTextChange = [&log, this](SuperNodes*&, std::shared_ptr<SuperNode>& n, Str, int32_t col,
                                                    Str&) {
            log.push_back("after, store " + Narrow(main->SubItem_Text(n->Index(), col)));
        };
    }

    container::PropertyBag empty;
    SuperNodes* main = nullptr;
};

// Ctrl+C of three rows by two columns (the tree column and column 1): TAB
// between cells, CR LF between rows, a CR inside a cell dropped in a block
// and kept in a single cell, TAB always dropped.
TEST_F(Clip, CtrlCOfABlockPutsTabsAndCrLfOnTheClipboard) {
    main->SetNode_Note(3, u"n");
    main->SetSubItem_Text(3, 1, u"3\r\n.1\t");
    Select(2, 1);
    grid->SetMultiSelectedArea(*main, 4, 2);
    grid->SetMultiSelectedCols(1, 0);
    int16_t key = 67, shift = 2;
    grid->KeyDown(key, shift);
    EXPECT_EQ(key, 0) << "the copy ends the key";
    EXPECT_EQ(Narrow(Got()), "r2\t2.1\r\nnr3\t3\n.1\r\nr4\t4.1");

    grid->ClearActiveStatus();
    Select(3, 1);
    int32_t none = 0;
    grid->ClearMultiSelectedArea(none);
    grid->SetMultiSelectedCols(1, 1);
    key = 67;
    grid->KeyDown(key, shift);
    EXPECT_EQ(Narrow(Got()), "3\r\n.1") << "a single cell keeps its CR";
}

// Rows far longer than the first one (the text is sized from the first row),
// with TABs and CRs dropped inside them, as a plain join of the cells.
TEST_F(Clip, CtrlCOfRowsLongerThanTheFirstIsThePlainJoin) {
    std::string want;
    for (int32_t i = 1; i <= 6; ++i) {
        const Str text =
            Str(static_cast<std::size_t>(i == 1 ? 0 : 40 * i), u'x') + u"\t\r" + Str(1, u'0' + i);
        main->SetSubItem_Text(i, 2, text);
        want += (i > 1 ? "\r\n" : "") + Narrow(main->Node_Text(i)) + "\t" + Narrow(main->SubItem_Text(i, 1)) +
                "\t" + Narrow(text.substr(0, text.size() - 3)) + Narrow(text.substr(text.size() - 1));
    }
    Select(1, 1);
    grid->SetMultiSelectedArea(*main, 1, 6);
    grid->SetMultiSelectedCols(0, 2);
    int16_t key = 67, shift = 2;
    grid->KeyDown(key, shift);
    EXPECT_EQ(Narrow(Got()), want);
}

TEST_F(Clip, ACollapsedRowIsLeftOutOfCtrlCButNotOfCtrlZ) {
    main->Add(xRelationChild, 2, Str(), u"kid");
    main->SetNode_Expanded(2, false);
    Select(2, 1);
    grid->SetMultiSelectedArea(*main, 2, 5);
    grid->SetMultiSelectedCols(0, 0);
    int16_t key = 67, shift = 2;
    grid->KeyDown(key, shift);
    EXPECT_EQ(Narrow(Got()), "r2\r\nr3\r\nr4") << "the hidden child is left out";
    key = 90;
    grid->KeyDown(key, shift);
    EXPECT_NE(Narrow(Got()).find("kid"), std::string::npos) << "the row copy takes every node of the range";
}

// Two rows of three cells from column 2: the third cell of each row lies
// beyond the last shown column and is dropped; one cancelled cell gets its
// Cancel event and the paste goes on; every written cell sees its After
// event while the store still holds the old text.
TEST_F(Clip, APasteClippedAtTheLastColumnWithOneCancelledCell) {
    main->SetHeaderCol_Visible(4, false);
    main->SetHeaderCol_Visible(3, false);
    Put(u"x1\ty1\tz1\r\nx2\ty2\tz2\r\n");
    Select(3, 1);
    Log log;
    Record(log, "q4");
    ASSERT_TRUE(grid->Paste());
    EXPECT_EQ(log, (Log{"before p3", "change p3 x1", "after, store 3.1", "before q3", "change q3 y1",
                        "after, store 3.2", "before p4", "change p4 x2", "after, store 4.1", "before q4",
                        "change q4 y2", "cancelled"}));
    EXPECT_EQ(main->SubItem_Text(3, 1), u"x1");
    EXPECT_EQ(main->SubItem_Text(3, 2), u"y1");
    EXPECT_EQ(main->SubItem_Text(4, 1), u"x2");
    EXPECT_EQ(main->SubItem_Text(4, 2), u"4.2") << "cancelled";
    EXPECT_EQ(grid->MultiSelectedFromStandingIndex(), main->GetStandingIndexByNodeIndex(3));
    EXPECT_EQ(grid->MultiSelectedToStandingIndex(), main->GetStandingIndexByNodeIndex(4));
    EXPECT_EQ(grid->MultiSelectedFromColIndex(), 1);
    EXPECT_EQ(grid->MultiSelectedToColIndex(), 2) << "the pasted block becomes the cell area";
}

// The rows of an open nested region shown under row 2 are no rows of the
// main region: a paste from row 1 writes rows 1, 2 and 3, nothing else.
TEST_F(Clip, APasteAboveAnOpenNestedRegionPassesOverItsRows) {
    SuperNodes* nested = grid->AddSubNodes(2, 3, 2, 3);
    ASSERT_NE(nested, nullptr);
    for (int32_t i = 0; i < 3; ++i)
        nested->Add(xRelationLast, 0, Str(), u"nested");
    main->SetNode_SubNodesVisible(2, true);
    ASSERT_GT(main->StandingRows(), 6) << "the nested rows stand in the main region's list";
    const int32_t before = main->Count();
    Put(u"a\r\nb\r\nc");
    Select(1, 1);
    ASSERT_TRUE(grid->Paste());
    EXPECT_EQ(main->SubItem_Text(1, 1), u"a");
    EXPECT_EQ(main->SubItem_Text(2, 1), u"b");
    EXPECT_EQ(main->SubItem_Text(3, 1), u"c");
    EXPECT_EQ(main->SubItem_Text(4, 1), u"4.1");
    EXPECT_EQ(main->Count(), before);
    for (int32_t i = 1; i <= nested->Count(); ++i)
        EXPECT_EQ(nested->SubItem_Text(i, 1), u"");
    EXPECT_TRUE(CheckStore(*main, grid));
}

TEST_F(Clip, AHiddenActiveColumnPastesNothing) {
    main->SetHeaderCol_Visible(2, false);
    Put(u"x\ty");
    Select(2, 2);
    Log log;
    Record(log);
    EXPECT_FALSE(grid->Paste());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(main->SubItem_Text(2, 2), u"2.2");
    EXPECT_EQ(main->SubItem_Text(2, 3), u"");
}

// Three rows from the second-to-last row: two are written without appended
// rows, all three with them.
TEST_F(Clip, ThePasteStopsAtTheLastRowUnlessRowsAreAppended) {
    Put(u"a\r\nb\r\nc\r\n");
    Select(5, 1);
    ASSERT_TRUE(grid->Paste());
    EXPECT_EQ(main->SubItem_Text(5, 1), u"a");
    EXPECT_EQ(main->SubItem_Text(6, 1), u"b");
    EXPECT_EQ(main->Count(), 6);
    grid->SetAutoExpandPastedNodes(true);
    Select(5, 1);
    ASSERT_TRUE(grid->Paste());
    EXPECT_EQ(main->Count(), 7);
    EXPECT_EQ(main->SubItem_Text(7, 1), u"c");
    EXPECT_TRUE(CheckStore(*main, grid));
}

TEST_F(Clip, ListCheckAndTreeCellsTakeTheirOwnForms) {
    Put(u"new\t\t\tTRUE\tb\r\nlonger\t\t\t0\tC");
    main->SetNode_MaxLength(2, 3);
    Select(1, 0);
    std::vector<bool> checks;
    grid->SubItemChecked = [&](SuperNodes*, std::shared_ptr<SuperNode>, Str, int32_t, bool checked, bool&) {
        checks.push_back(checked);
    };
    ASSERT_TRUE(grid->Paste());
    EXPECT_EQ(main->Node_Text(1), u"new");
    EXPECT_EQ(main->Node_Text(2), u"lon") << "cut to the node's limit";
    EXPECT_TRUE(main->SubItem_Checked(1, 3));
    EXPECT_FALSE(main->SubItem_Checked(2, 3));
    EXPECT_EQ(checks, (std::vector<bool>{true, false}));
    EXPECT_EQ(main->SubItem_Text(1, 4), u"b") << "a sub-text in any case is kept as typed";
    EXPECT_EQ(main->SubItem_Text(2, 4), u"A") << "none of the sub-texts: the first";
}

TEST_F(Clip, CtrlVOpensTheEditorWithTheTrimmedTextOrPastesABlock) {
    Put(u"  42 \r\n\r\n");
    Select(2, 1);
    int16_t key = 86, shift = 2;
    grid->KeyDown(key, shift);
    EXPECT_EQ(key, 0);
    ASSERT_TRUE(grid->cTxt().Visible());
    EXPECT_EQ(grid->cTxt().Text(), u"42");
    EXPECT_EQ(grid->cTxt().SelStart(), 2);
    grid->NotifyEdittingDone(false, true);

    Log log;
    grid->BeforeMultiCellsPaste = [&] { log.push_back("before"); };
    grid->AfterMultiCellsPaste = [&] { log.push_back("after"); };
    grid->SetMultiCellsPaste(true);
    Put(u"7\t8");
    key = 86;
    grid->KeyDown(key, shift);
    EXPECT_EQ(log, (Log{"before", "after"}));
    EXPECT_EQ(main->SubItem_Text(2, 1), u"7");
    EXPECT_EQ(main->SubItem_Text(2, 2), u"8");

    main->SetNode_Locked(2, true);
    key = 86;
    grid->KeyDown(key, shift);
    EXPECT_EQ(key, 86) << "a locked row leaves the key";
}

TEST(ClipText, TrimSplitAndBooleans) {
    Str text = u"  a\r\n\r\n";
    Ramora::TrimClipboardTextArray(text);
    EXPECT_EQ(text, u"a");
    text = u" a\t\r\n ";
    Ramora::TrimClipboardTextArray(text);
    EXPECT_EQ(text, u"a\t") << "only spaces, CR and LF go";
    std::vector<Str> parts;
    Ramora::SplitText(u"1x2X3", u"x", parts);
    EXPECT_EQ(parts, (std::vector<Str>{u"1", u"2", u"3"}));
    Ramora::SplitText(u"", u"x", parts);
    EXPECT_EQ(parts, (std::vector<Str>{u""}));
    EXPECT_TRUE(Ramora::TextToBoolean(u"tRUE"));
    EXPECT_TRUE(Ramora::TextToBoolean(u"-2"));
    EXPECT_FALSE(Ramora::TextToBoolean(u"0"));
    EXPECT_FALSE(Ramora::TextToBoolean(u"yes"));
}

} // namespace
} // namespace tavorin::testing
