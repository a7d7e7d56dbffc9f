// What the node stores call back into the control: the selected node and
// active cell, the multi-selected block, nested regions (created, counted,
// deleted with the selection moving to their owner, cleared), the simplified
// area's height, text search and the event relays.
#include <gtest/gtest.h>

#include "gridlib/treegrid/tests/TreeGridTestSupport.h"

namespace tavorin::testing {
namespace {

// Changes a small tree through the main store and the control, then checks the state they share:
// selection, active cell, selected block and nested regions. A region is known by its key index, 0
// for the main store and 1 upwards for nested ones, and its owner node carries that number.
// Selecting in a store moves the control's selection, and deleting regions can move it again. The
// tests rely on the node indices and the expanded first row that the fixture sets up.
class Link : public HostedGrid {
protected:
    void SetUp() override {
        AddGrid(&empty);
        main = grid->MainNodes();
        main->Initialize(4, 2);
        main->SetCol(1, u"a", u"A", 1000);
        main->SetCol(2, u"b", u"B", 1000);
        // In this order the nodes get the indices 1 for k1, 2 for its child k2 and 3 for k3.
        main->Add(xRelationLast, 0, u"k1", u"甲");
        main->Add(xRelationChild, 1, u"k2", u"乙");
        main->Add(xRelationLast, 0, u"k3", u"丙");
        // With node 1 open its child stands as a row too, so the standing rows run from 1 to 3.
        main->SetNode_Expanded(1, true);
        main->RecalcColsLayout();
    }
    container::PropertyBag empty;
    SuperNodes* main = nullptr;
};

TEST_F(Link, TheSimplifiedAreaTakesTwelveRowsWhenNothingIsSet) {
    // Twelve rows make 3240, which is 270 a row.
    EXPECT_EQ(grid->GetSimplifiedSubNodesAreaHeight(), 3240);
    EXPECT_EQ(grid->SimplifiedSubNodesRowsCount(), 12);
    EXPECT_EQ(grid->SimplifiedSubNodesSize(), 3240);
    // A size that is set comes back unchanged and is not rounded to whole rows: 1000 would be
    // about 3.7 of them.
    grid->SetSimplifiedSubNodesSize(1000);
    EXPECT_EQ(grid->GetSimplifiedSubNodesAreaHeight(), 1000);
}

TEST_F(Link, NestedRegionsAreNumberedFromTheCounterWhichOnlyClearingResets) {
    // The main store has nodes 1 to 3, so 0 and 4 name no owner and no region is made.
    EXPECT_EQ(grid->AddSubNodes(0, 3, 0, 3), nullptr);
    EXPECT_EQ(grid->AddSubNodes(4, 3, 0, 3), nullptr);
    SuperNodes* first = grid->AddSubNodes(1, 3, 0, 3);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(grid->AddSubNodes(1, 3, 0, 3), nullptr); // it has one
    SuperNodes* second = grid->AddSubNodes(3, 3, 0, 3);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->KeyIndex(), 1);
    // Refused calls use up no number: three of the five calls returned null, yet the two regions
    // are 1 and 2.
    EXPECT_EQ(second->KeyIndex(), 2);
    EXPECT_EQ(main->Node_SubNodesKeyIndex(3), 2);
    EXPECT_EQ(grid->SubNodesRegionsCount(), 2);
    EXPECT_EQ(second->ParentRamora().get(), grid);
    EXPECT_EQ(second->GridLines(), main->GridLines());
    // The region starts at the owner's text end in the unscrolled tree.
    int32_t left = 0, right = 0;
    grid->Geometry().GetNodeTextLeftRight(*main, 3, false, left, right);
    // The geometry answers in pixels and the region's origin is in twips, 15 to a pixel.
    EXPECT_EQ(second->RegionOriginX(), right * 15);

    grid->ClearSubNodesRegions();
    EXPECT_EQ(grid->SubNodesRegionsCount(), 0);
    // A node with key index 0 has no region, which is also what DeleteSubNodes leaves behind, so
    // node 1 can be given one again.
    main->SetNode_SubNodesKeyIndex(1, 0);
    SuperNodes* again = grid->AddSubNodes(1, 3, 0, 3);
    ASSERT_NE(again, nullptr);
    // The numbering starts over at 1 after the clearing; without the reset this region would be 3.
    EXPECT_EQ(again->KeyIndex(), 1);
}

TEST_F(Link, DeletingANodesRegionsMovesTheSelectionFromAVanishingRegionToItsOwner) {
    ASSERT_NE(grid->AddSubNodes(2, 3, 0, 3), nullptr);
    // The shared pointer keeps the store alive after the control lets go of it, so its parent can
    // still be read at the end.
    std::shared_ptr<SuperNodes> nested = grid->SubNodesRegions()->Item(1); // a host keeps it
    nested->Add(xRelationLast, 0, u"n1", u"子");
    nested->SetNode_Selected(1, true);
    ASSERT_TRUE(grid->SelectedNode());
    ASSERT_EQ(grid->SelectedNode()->ParentNodesKeyIndex(), 1);
    EXPECT_EQ(grid->ActiveNodesKeyIndex(), 1);

    // The call names node 1, but the region hangs on its child, so this passes only if the whole
    // branch is covered.
    EXPECT_TRUE(grid->DeleteSubNodes(1)); // node 1 and its child 2
    EXPECT_EQ(grid->SubNodesRegionsCount(), 0);
    EXPECT_EQ(main->Node_SubNodesKeyIndex(2), 0);
    ASSERT_TRUE(grid->SelectedNode());
    EXPECT_EQ(grid->SelectedNode()->ParentNodesKeyIndex(), 0);
    // The selection lands on node 2, the region's owner, and not on node 1, which the deletion was
    // called for.
    EXPECT_EQ(grid->SelectedNode()->Index(), 2);
    EXPECT_EQ(nested->ParentRamora(), nullptr); // a held region store is free now
    // There is no node 9, and the call reports that with false.
    EXPECT_FALSE(grid->DeleteSubNodes(9));
}

TEST_F(Link, TheBlockIsDroppedForItsOwnRegionOrForZeroAndKeptForAnother) {
    SuperNodes* nested = grid->AddSubNodes(1, 3, 0, 3);
    ASSERT_NE(nested, nullptr);
    // The block covers standing rows 1 to 3 of the main store, so its key index is 0.
    grid->SetMultiSelectedArea(*main, 1, 3);
    EXPECT_EQ(grid->MultiSelectedNodesKeyIndex(), 0);
    EXPECT_EQ(grid->MultiSelectedFromStandingIndex(), 1);
    EXPECT_EQ(grid->MultiSelectedToStandingIndex(), 3);
    // Key 1 is the nested region, which does not own the block, so the block stays. The argument
    // is a named variable here and below.
    int32_t other = 1;
    grid->ClearMultiSelectedArea(other);
    EXPECT_EQ(grid->MultiSelectedNodesKeyIndex(), 0);
    int32_t zero = 0;
    grid->ClearMultiSelectedArea(zero);
    EXPECT_EQ(grid->MultiSelectedNodesKeyIndex(), RamoraNoIndex);
    EXPECT_EQ(grid->MultiSelectedFromStandingIndex(), RamoraNoIndex);
    EXPECT_EQ(grid->MultiSelectedNodes(), main); // the store reference stays
}

TEST_F(Link, TheNestedRegionsReachOnlyEverGrowsAndNoSelectionResetsTheActiveCell) {
    // The larger value wins whatever the order: 5000 and then 3000 leaves 5000.
    grid->UpdateSubNodesRegionsMaxRight(5000);
    grid->UpdateSubNodesRegionsMaxRight(3000);
    EXPECT_EQ(grid->SubNodesRegions()->MaxRight(), 5000);

    main->SetNode_Selected(3, true);
    EXPECT_EQ(grid->ActiveNodeIndex(), 3);
    // Selecting nothing also clears the region, node and column key of the active cell, so none of
    // them still points at node 3.
    grid->SetSelectedNode(nullptr);
    EXPECT_EQ(grid->ActiveNodesKeyIndex(), RamoraNoIndex);
    EXPECT_EQ(grid->ActiveNodeIndex(), RamoraNoIndex);
    EXPECT_EQ(grid->ActiveColKey(), u"");
}

TEST_F(Link, RenewingTheSelectedNodeRaisesNoSelectionEvents) {
    int before = 0, selected = 0;
    grid->BeforeNodeSelected = [&](SuperNodes*, std::shared_ptr<SuperNode>, int32_t, Str, bool&) {
        ++before;
    };
    grid->NodeSelected = [&](SuperNodes* region, std::shared_ptr<SuperNode> node, int32_t, Str,
                             bool byMouse) {
        ++selected;
        EXPECT_EQ(region, main);
        EXPECT_EQ(node->Index(), 3);
        EXPECT_FALSE(byMouse);
    };
    main->SetNode_Selected(3, true);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(selected, 1);
    // Renewing keeps node 3 selected and leaves the count at 1, so a host does not see a second
    // selection.
    grid->UpdateSelectedNodePara();
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(grid->SelectedNode()->Index(), 3);
    // The switch must be off again afterwards, so that the suppression does not outlast the
    // renewal.
    EXPECT_FALSE(grid->SuppressSelectionEvents());
}

// Each search goes on from the cell found last. The first finds the formula in row 1, column 1,
// and the same words then lead to the text in row 3, column 2.
TEST_F(Link, FindTextContinuesAtTheNextColumnAndAnEmptyTextResets) {
    // The outer blanks of the search text are dropped and case is ignored, so *red*big* fits "Red
    // and Big".
    main->SetSubItem_Formula(1, 1, u"Red and Big");
    main->SetSubItem_Text(3, 2, u"so red  big");
    bool extract = false;
    // "red  big" is looked for as *red*big* in formulas and as itself in texts.
    ASSERT_TRUE(grid->FindText(u" red  big ", extract));
    EXPECT_EQ(grid->SelectedNode()->Index(), 1);
    EXPECT_EQ(grid->ActiveColIndex(), 1);
    EXPECT_EQ(grid->ActiveColKey(), u"a");
    ASSERT_TRUE(grid->FindText(u"red  big", extract));
    EXPECT_EQ(grid->SelectedNode()->Index(), 3);
    EXPECT_EQ(grid->ActiveColIndex(), 2);
    EXPECT_FALSE(grid->FindText(u"red  big", extract)); // no wrapping
    // A text of blanks counts as empty: it finds nothing but resets the start. The next match is
    // in row 2, above the last hit in row 3, and is reached only because of that.
    EXPECT_FALSE(grid->FindText(u"   ", extract));
    ASSERT_TRUE(grid->FindText(u"乙", extract)); // from the first row again, node texts too
    EXPECT_EQ(grid->SelectedNode()->Index(), 2);
    // Column 0 is the tree column, where a node's own text stands.
    EXPECT_EQ(grid->ActiveColIndex(), 0);
}

TEST_F(Link, WithoutAnEditorShownEndingAnEditReportsNone) {
    EXPECT_FALSE(grid->NotifyEdittingDone(false, false));
}

// The log must match exactly, so it also shows that ExpandAll and CollapseAll raise one event each
// and no Expand for single nodes.
TEST_F(Link, TheStoresEventsReachTheHostWithTheirRegion) {
    std::vector<std::string> seen;
    grid->Expand = [&](SuperNodes* r, int32_t n) {
        seen.push_back("Expand " + std::to_string(r->KeyIndex()) + " " + std::to_string(n));
    };
    grid->Events().ExpandAll = [&](SuperNodes* r) {
        seen.push_back("ExpandAll " + std::to_string(r->KeyIndex()));
    };
    grid->Events().CollapseAll = [&](SuperNodes* r) {
        seen.push_back("CollapseAll " + std::to_string(r->KeyIndex()));
    };
    main->ExpandAll();
    main->CollapseAll();
    // Calls the relay directly, with the store and node index that the host's handler should
    // receive.
    grid->RaiseExpand(*main, 3);
    EXPECT_EQ(seen, (std::vector<std::string>{"ExpandAll 0", "CollapseAll 0", "Expand 0 3"}));
}

} // namespace
} // namespace tavorin::testing
