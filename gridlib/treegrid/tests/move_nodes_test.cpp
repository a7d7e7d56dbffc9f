// Node moves on a headless grid under the node store's invariant checker:
// a run of selected siblings moved down past a sibling with two children
// (the destination shifts by three), up to the previous sibling's place, in
// and out; the refusals and their missing events; one-node moves with a
// cancel; the public one-step movers; Ctrl with an arrow in a region that
// allows manual moves.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gridlib/nodes/tests/StoreInvariants.h"
#include "gridlib/treegrid/tests/TreeGridTestSupport.h"

namespace tavorin::testing {
namespace {

using Log = std::vector<std::string>;

// Top-level a, b, c, d (d with the children d1, d2), e: indexes a 1, b 2,
// c 3, d 4, d1 5, d2 6, e 7.
class Moves : public HostedGrid {
protected:
    void SetUp() override {
        AddGrid(&empty);
        main = grid->MainNodes();
        main->Initialize(10, 1);
        main->SetCol(1, u"p", u"P", 900, 0, xColTextStreamString, xAlignLeft, xEditText);
        for (const char16_t* t : {u"a", u"b", u"c", u"d", u"e"})
            main->Add(xRelationLast, 0, Str(), t);
        // Both children name index 4, which stays the index of d because they go in after it; e is
        // pushed from 5 to 7.
        main->Add(xRelationChild, 4, Str(), u"d1");
        main->Add(xRelationChild, 4, Str(), u"d2");
        main->SetNode_Expanded(4, true);
        main->RecalcColsLayout();
        grid->Refresh();
        headless.Pump();
        // The direction is logged as its number, 2 for xMoveUpward and 3 for xMoveDownward. The
        // handler reads refuse when it is called, so a test can switch refusal on and off between
        // moves.
        grid->BeforeManualMoveMultiNodes = [this](SuperNodes*, int32_t f, int32_t t, xNodeMoveDirectionConstants d,
                                                  bool& cancel) {
            log.push_back("before " + std::to_string(f) + "-" + std::to_string(t) + " " + std::to_string(d));
            cancel = refuse;
        };
        grid->AfterManualMoveMultiNodes = [this](SuperNodes*, int32_t f, int32_t t, int32_t df, int32_t dt,
                                                 xNodeMoveDirectionConstants) {
            log.push_back("after " + std::to_string(f) + "-" + std::to_string(t) + " to " + std::to_string(df) +
                          "-" + std::to_string(dt));
        };
        // Moves of one node have their own pair of events; the word "node" in the entry tells them
        // from those of a run.
        grid->BeforeManualMoveNode = [this](SuperNodes*, std::shared_ptr<SuperNode> n, xNodeMoveDirectionConstants,
                                            bool& cancel) {
            log.push_back("before node " + std::to_string(n->Index()));
            cancel = refuse;
        };
        grid->AfterManualMoveNode = [this](SuperNodes*, int32_t from, int32_t to, xNodeMoveDirectionConstants) {
            log.push_back("after node " + std::to_string(from) + " to " + std::to_string(to));
        };
    }
    // Lists the texts in node index order, children included, with no sign of their level. A move
    // in or out can leave this string as it was, so such tests check Node_ParentIndex as well.
    std::string Order() {
        std::string out;
        for (int32_t i = 1; i <= main->Count(); ++i) {
            const Str text = main->Node_Text(i);
            out += (i > 1 ? " " : "") + std::string(text.begin(), text.end());
        }
        return out;
    }
    // Sets up the state MoveSelectedNodes works from, as that call is given only a direction:
    // first the selected node, then the cell area over the whole run.
    void SelectRun(int32_t from, int32_t to) {
        main->SetNode_Selected(from, true);
        grid->SetMultiSelectedArea(*main, from, to);
    }
    bool Run(xNodeMoveDirectionConstants d) {
        int32_t key = -1;
        return grid->MoveSelectedNodes(d, key);
    }

    container::PropertyBag empty;
    SuperNodes* main = nullptr;
    Log log;
    bool refuse = false;
};

TEST_F(Moves, ARunMovesDownPastASiblingWithTwoChildrenAndStaysTheCellArea) {
    // The run is b and c. Going down it passes d, d1 and d2, so 2-3 becomes 5-6, and the cell area
    // must follow, because the moves below use it without selecting again.
    SelectRun(2, 3);
    ASSERT_TRUE(Run(xMoveDownward));
    EXPECT_EQ(Order(), "a d d1 d2 b c e");
    EXPECT_EQ(log, (Log{"before 2-3 3", "after 2-3 to 5-6"})) << "shifted by the sibling's three nodes";
    EXPECT_EQ(grid->MultiSelectedFromStandingIndex(), main->GetStandingIndexByNodeIndex(5));
    EXPECT_EQ(grid->MultiSelectedToStandingIndex(), main->GetStandingIndexByNodeIndex(6));
    EXPECT_TRUE(CheckStore(*main, grid));
    log.clear();
    ASSERT_TRUE(Run(xMoveUpward)) << "the same run again";
    EXPECT_EQ(Order(), "a b c d d1 d2 e");
    EXPECT_EQ(log, (Log{"before 5-6 2", "after 5-6 to 2-3"})) << "to the previous sibling's old index";
    EXPECT_TRUE(CheckStore(*main, grid));
    log.clear();
    // Moving in makes b and c children of a, the sibling before them. They already follow a
    // directly, so the order stays the same and only the parent changes from 0 to 1.
    ASSERT_TRUE(Run(xMoveRightward));
    EXPECT_EQ(Order(), "a b c d d1 d2 e");
    EXPECT_EQ(main->Node_ParentIndex(2), 1);
    EXPECT_EQ(main->Node_ParentIndex(3), 1);
    EXPECT_TRUE(CheckStore(*main, grid));
    ASSERT_TRUE(Run(xMoveLeftward));
    EXPECT_EQ(main->Node_ParentIndex(2), 0);
    EXPECT_TRUE(CheckStore(*main, grid));
}

struct Refusal {
    const char* name;
    int32_t from, to;
    xNodeMoveDirectionConstants direction;
};

class RunRefusals : public Moves, public ::testing::WithParamInterface<Refusal> {};

// The log must lack even the Before entry, so a run is checked before the first event is raised.
TEST_P(RunRefusals, MoveNothingAndRaiseNoEvent) {
    const Refusal& c = GetParam();
    const std::string before = Order();
    SelectRun(c.from, c.to);
    EXPECT_FALSE(Run(c.direction));
    EXPECT_EQ(Order(), before);
    EXPECT_TRUE(log.empty());
}

// The indexes refer to the order built in SetUp. In LastHasAChild the run is c and d: b stands
// before it, so only the children of d are in the way. In LastHasNoNextDown the run is d1 and d2:
// e has the next index, 7, but is no sibling of theirs.
INSTANTIATE_TEST_SUITE_P(
    Moves, RunRefusals,
    ::testing::Values(Refusal{"LastHasAChild", 3, 4, xMoveUpward}, Refusal{"LevelsDiffer", 4, 5, xMoveDownward},
                      Refusal{"FirstHasNoPreviousUp", 1, 2, xMoveUpward},
                      Refusal{"FirstHasNoPreviousRight", 1, 2, xMoveRightward},
                      Refusal{"LastHasNoNextDown", 5, 6, xMoveDownward},
                      Refusal{"TopLevelLeft", 2, 3, xMoveLeftward}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Moves, OneNodeMovesWithItsSubtreeAndACancelOrARefusalEndsIt) {
    // With a single node selected and no area, the same call raises the one-node events; d takes
    // the place of c at index 3 and brings d1 and d2 along.
    main->SetNode_Selected(4, true);
    ASSERT_TRUE(Run(xMoveUpward));
    EXPECT_EQ(Order(), "a b d d1 d2 c e");
    EXPECT_EQ(log, (Log{"before node 4", "after node 4 to 3"}));
    EXPECT_TRUE(CheckStore(*main, grid));
    log.clear();
    // Unlike a refused run, a refused move of one node has already raised its Before event.
    EXPECT_FALSE(grid->MoveNode(*main, main->Nodes(1), xMoveUpward, false));
    EXPECT_EQ(log, Log{"before node 1"}) << "no previous sibling: no After event";
    log.clear();
    refuse = true;
    // Node 2 is b, which has d as its next sibling and could move down, so only the cancel stops
    // it.
    EXPECT_FALSE(grid->MoveNode(*main, main->Nodes(2), xMoveDownward, false));
    EXPECT_EQ(Order(), "a b d d1 d2 c e");
    refuse = false;
    log.clear();
    // A run of one: c at index 6 changes places with e at 7.
    EXPECT_TRUE(grid->MoveNodes(*main, 6, 6, xMoveDownward, true));
    EXPECT_TRUE(log.empty()) << "DontRaiseEvent";
    EXPECT_EQ(Order(), "a b d d1 d2 e c");
}

TEST_F(Moves, ThePublicMoversReturnTheMovedNodeOrNone) {
    EXPECT_EQ(grid->MoveNodeUp(main->Nodes(5)), nullptr) << "the first child";
    // d1 changes places with d2 and is now at index 6, the last child of d. That is why moving it
    // left afterwards keeps the order and only sets its parent to 0.
    std::shared_ptr<SuperNode> moved = grid->MoveNodeDown(main->Nodes(5));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->Index(), 6);
    moved = grid->MoveNodeLeft(moved);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(main->Node_ParentIndex(moved->Index()), 0);
    EXPECT_EQ(Order(), "a b c d d2 d1 e");
    EXPECT_TRUE(log.empty()) << "no events";
    EXPECT_TRUE(CheckStore(*main, grid));
}

TEST_F(Moves, CtrlWithAnArrowMovesOnlyWhereManualMovesAreAllowed) {
    SelectRun(2, 3);
    int16_t key = 38, shift = 2;
    grid->KeyDown(key, shift);
    EXPECT_EQ(Order(), "a b c d d1 d2 e") << "no manual moves: Ctrl+Up selects";
    main->SetManualMoveNodeSupport(true);
    // The run is selected again because the first Ctrl+Up was free to change the selection. The
    // key is set again as well, since KeyDown takes it by reference.
    SelectRun(2, 3);
    key = 38;
    grid->KeyDown(key, shift);
    EXPECT_EQ(Order(), "b c a d d1 d2 e");
    // The log was not cleared in between, so these two entries also show that the first key press
    // raised no move events.
    EXPECT_EQ(log, (Log{"before 2-3 2", "after 2-3 to 1-2"}));
    EXPECT_TRUE(CheckStore(*main, grid));
}

} // namespace
} // namespace tavorin::testing
