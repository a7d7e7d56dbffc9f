// Bringing nodes into view: the scroll arithmetic of the main region, of a
// nested region shown inline, of the simplified area and of the bottom region.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/nodes/tests/RecordingControl.h"
#include "gridlib/nodes/tests/StoreInvariants.h"

namespace tavorin::testing {
namespace {

using ::testing::ElementsAre;

// A main region of `count` top-level nodes, rows of 300 twips and a window of
// ten rows below a 270-twip header.
std::shared_ptr<RecordingControl> MakeMain(int32_t count) {
    auto control = RecordingControl::Create();
    SuperNodes& main = control->Main();
    main.SetRowHeight(300);
    main.Initialize(8, 1);
    for (int32_t i = 0; i < count; ++i)
        main.Add();
    // The client height is the header plus ten rows of 300, so at ScrollY 0 nodes 1 to 10 are in
    // the window and node 11 is the first one outside.
    control->MainClientHeight = 270 + 3000;
    return control;
}

struct MainCase {
    const char* name;
    int32_t scrollY, node;
    bool placeTop, hbar;
    int32_t wantScrollY;
    bool result;
    friend std::ostream& operator<<(std::ostream& o, const MainCase& c) { return o << c.name; }
};
class EnsureVisibleMain : public ::testing::TestWithParam<MainCase> {};
TEST_P(EnsureVisibleMain, ScrollArithmetic) {
    const MainCase& c = GetParam();
    auto control = MakeMain(30);
    SuperNodes& main = control->Main();
    main.SetScrollY(c.scrollY);
    control->HorzBarVisible = c.hbar;
    EXPECT_EQ(main.EnsureNodeVisible(c.node, c.placeTop), c.result);
    EXPECT_EQ(main.ScrollY(), c.wantScrollY);
    EXPECT_EQ(main.Height(), 3270);
    // Exactly one value goes to the scroll bar, even in the cases that return false and leave
    // ScrollY alone.
    EXPECT_THAT(control->CallsStartingWith("SetMainVertScrollValue"),
                ElementsAre("SetMainVertScrollValue(" + std::to_string(c.wantScrollY) + ")"));
    EXPECT_EQ(control->Calls().front(), "NotifyEdittingDone(F,F)");
}
// With ten rows in view, node 11 needs ScrollY 11 - 10 = 1 to stand last and 11 - 1 = 10 to stand
// first. Node 3 lies above the window and goes to the first row even without placeTop, giving 2.
// The horizontal bar leaves nine full rows, so node 10 no longer fits at 0 and needs 10 - 9 = 1.
INSTANTIATE_TEST_SUITE_P(Cases, EnsureVisibleMain,
                         ::testing::Values(MainCase{"inside the window", 0, 5, false, false, 0, false},
                                           MainCase{"last row of the window", 0, 10, false, false, 0, false},
                                           MainCase{"just below", 0, 11, false, false, 1, true},
                                           MainCase{"just below, to the top", 0, 11, true, false, 10, true},
                                           MainCase{"above the window", 10, 3, false, false, 2, true},
                                           MainCase{"far below", 0, 30, false, false, 20, true},
                                           MainCase{"the scroll bar takes a row", 0, 10, false, true, 1,
                                                    true}));

TEST(EnsureVisible, ExpandsHiddenAncestorsAfterTheEvent) {
    auto control = MakeMain(2);
    SuperNodes& main = control->Main();
    int32_t child = main.Add(xRelationChild, 1);
    int32_t grandchild = main.Add(xRelationChild, child);
    // Clearing the record makes index 1 below count from the EnsureNodeVisible call alone.
    control->ClearCalls();
    main.EnsureNodeVisible(grandchild, false);
    EXPECT_EQ(control->Calls()[1], "RaiseEnsureVisible(0," + std::to_string(grandchild) + ")");
    EXPECT_TRUE(main.Node_Visible(grandchild));
    EXPECT_TRUE(main.Node_Expanded(1));
    EXPECT_TRUE(CheckStore(main, control.get()));
}

TEST(EnsureVisible, NestedRegionInlineScrollsItselfAndTheMainRegion) {
    auto control = MakeMain(20);
    SuperNodes& main = control->Main();
    SuperNodes* nested = control->AddNested(9, 4, 1, 3);
    for (int i = 0; i < 10; ++i)
        nested->Add();
    control->ShowNested(9);
    // Asking for the top position gives ScrollY 3 here, not the 5 - 1 = 4 that the main region's
    // rule would give.
    EXPECT_TRUE(nested->EnsureNodeVisible(5, true));
    // The region shows 3 rows from ScrollY + 1: node 5 ends at its bottom.
    EXPECT_EQ(nested->ScrollY(), 3);
    // Its row stands at 9 + 2 + 5 - 3 = 13 in the main list, past the window's last row (11).
    EXPECT_EQ(main.ScrollY(), 1 - 11 + 13 + 1);
    EXPECT_TRUE(main.Node_Expanded(9));
    // Both regions move, but the main scroll bar gets a single value: 4 puts rows 5 to 14 in its
    // ten-row window, which includes row 13.
    EXPECT_THAT(control->CallsStartingWith("SetMainVertScrollValue"),
                ElementsAre("SetMainVertScrollValue(4)"));
    EXPECT_TRUE(CheckStore(main, control.get()));
}

TEST(EnsureVisible, SimplifiedAreaMakesTheRegionShownAndShowsItsOwner) {
    auto control = MakeMain(20);
    control->Simplified = 1;
    control->SimplifiedAreaHeight = 2100;
    SuperNodes* nested = control->AddNested(15, 4, 1, 3);
    for (int i = 0; i < 10; ++i)
        nested->Add();
    control->ClearCalls();
    // (2100 - 2 x 300 - 300) / 300 = 4 rows: the window ends before row 5.
    EXPECT_TRUE(nested->EnsureNodeVisible(7, true));
    EXPECT_EQ(nested->ScrollY(), 7 - 5 + 1);
    // The test never shows the region itself; the call has to make it the one in the simplified
    // area.
    EXPECT_EQ(control->simplifiedStore, nested);
    // The nested node's event comes first, under its region's key index, then the owner's event
    // under key 0 for the main region.
    EXPECT_THAT(control->CallsStartingWith("RaiseEnsureVisible"),
                ElementsAre("RaiseEnsureVisible(" + std::to_string(nested->KeyIndex()) + ",7)",
                            "RaiseEnsureVisible(0,15)"));
    // ScrollY 5 puts main nodes 6 to 15 in the window, so owner 15 stands in the last row.
    EXPECT_EQ(control->Main().ScrollY(), 15 - 11 + 1);
}

TEST(EnsureVisible, BottomRegionScrollsItself) {
    auto control = MakeMain(3);
    SuperNodes& bottom = control->SideStore(-1);
    bottom.Initialize(8, 1, 3);
    for (int i = 0; i < 10; ++i)
        bottom.Add();
    EXPECT_TRUE(bottom.EnsureNodeVisible(7, true));
    EXPECT_EQ(bottom.ScrollY(), 6);
    // From ScrollY 6 the request for node 9 still moves the region by one row, to 7, and so
    // returns true.
    EXPECT_TRUE(bottom.EnsureNodeVisible(9, false));
    EXPECT_EQ(bottom.ScrollY(), 9 - 9 + 7);
    EXPECT_EQ(control->Main().ScrollY(), 0);
}

TEST(EnsureVisible, FreeStoreDoesNothing) {
    SuperNodes s;
    s.Initialize(4, 1);
    s.Add();
    int32_t child = s.Add(xRelationChild, 1);
    // Without a control nothing is expanded or scrolled: the child stays hidden under its
    // collapsed parent and both calls report false.
    EXPECT_FALSE(s.EnsureNodeVisible(child, true));
    EXPECT_FALSE(s.EnsureNodeExpanded(child));
    EXPECT_FALSE(s.Node_Visible(child));
    float fx = 0, fy = 0;
    // The factors are pixels per twip: at 1/15, 18 pixels stand for 270 twips.
    EXPECT_EQ(s.GetRowHeightPixels(fx, fy), 18);
    EXPECT_FLOAT_EQ(fy, 1.0f / 15);
}

TEST(EnsureExpanded, ShowsAndExpandsTheOwnerAndTheNode) {
    auto control = MakeMain(2);
    SuperNodes& main = control->Main();
    int32_t owner = main.Add(xRelationChild, 1);
    SuperNodes* nested = control->AddNested(owner, 4, 1, 3);
    nested->Add();
    nested->Add(xRelationChild, 1);
    // The result is false although the call does expand: the owner's collapsed parent, the owner
    // and node 1 all have to be open afterwards.
    EXPECT_FALSE(nested->EnsureNodeExpanded(1));
    EXPECT_TRUE(main.Node_Visible(owner));
    EXPECT_TRUE(main.Node_Expanded(owner));
    EXPECT_TRUE(nested->Node_Expanded(1));
    EXPECT_TRUE(nested->Node_Visible(2));
    float fx = 0, fy = 0;
    EXPECT_EQ(main.GetRowHeightPixels(fx, fy), 20);
}

TEST(RelativeNodes, SiblingRunThatBecomesVisible) {
    SuperNodes s;
    s.Initialize(4, 1);
    s.Add();
    s.Add(xRelationChild, 1);
    s.Add(xRelationChild, 1);
    s.Add(xRelationChild, 1);
    int32_t start = -1, end = -1;
    // Node 1 is top-level and already shown, so no run of nodes would appear and both indexes are
    // -1.
    s.GetRelativeNodeIndexsWhenEnsureVisible(1, start, end);
    EXPECT_EQ(start, -1);
    EXPECT_EQ(end, -1);
    // Node 3 is hidden by collapsed node 1. Opening that parent brings in all its children, so the
    // run is 2 to 4 and not node 3 alone.
    s.GetRelativeNodeIndexsWhenEnsureVisible(3, start, end);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 4);
}

} // namespace
} // namespace tavorin::testing
