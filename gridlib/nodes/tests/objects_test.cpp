// Node and cell objects: snapshots that write through to their store,
// navigation asked of the store at call time, and the weak store link.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/nodes/tests/RecordingControl.h"
#include "gridlib/nodes/tests/StoreInvariants.h"

namespace tavorin::testing {
namespace {

// 1 R / 2 a / 3 b ; 4 S
void BuildTree(SuperNodes& s) {
    // S is added second, but the two children of R are inserted before it and push it to index 4.
    s.Initialize(8, 2);
    s.Add(xRelationLast, 0, u"R", u"root");
    s.Add(xRelationLast, 0, u"S", u"second");
    s.Add(xRelationChild, 1, u"a", u"A");
    s.Add(xRelationChild, 1, u"b", u"B");
}

TEST(NodeObject, LetWritesThroughAndOlderSnapshotsKeepTheirCopy) {
    SuperNodes s;
    BuildTree(s);
    // Both objects are taken before the writes. Each holds its own copy of the record, so a write
    // through one reaches the store but not the other.
    auto older = s.Nodes(2);
    auto node = s.Nodes(2);
    node->SetText(u"changed");
    node->SetTagLong(42);
    node->SetkeyID(7);
    node->SetmaxLength(12);
    EXPECT_EQ(s.Node_Text(2), u"changed");
    EXPECT_EQ(s.Node_TagLong(2), 42);
    EXPECT_EQ(s.Node_KeyID(2), 7);
    EXPECT_EQ(s.Node_MaxLength(2), 12);
    EXPECT_EQ(node->Text(), u"changed");
    EXPECT_EQ(older->Text(), u"A");
    EXPECT_TRUE(CheckStore(s));
}

TEST(NodeObject, SepFontSizeKeepsTheFloatAndStoresHalvesToEven) {
    SuperNodes s;
    BuildTree(s);
    auto node = s.Nodes(1);
    // The object keeps the exact 10.5, while the store's getter gives a whole number with halves
    // rounded to even: 10.5 becomes 10 and 11.5 becomes 12. Rounding halves up would give 11 for
    // the first.
    node->SetSepFontSize(10.5f);
    EXPECT_FLOAT_EQ(node->SepFontSize(), 10.5f);
    EXPECT_EQ(s.Node_SepFontSize(1), 10);
    node->SetSepFontSize(11.5f);
    EXPECT_EQ(s.Node_SepFontSize(1), 12);
}

TEST(NodeObject, NavigationAsksTheStoreOrTheCopies) {
    SuperNodes s;
    BuildTree(s);
    auto a = s.Nodes(2);
    ASSERT_EQ(a->NextIndex(), 3);
    EXPECT_EQ(a->Parent()->Index(), 1);
    EXPECT_EQ(a->Root()->Key(), u"R");
    EXPECT_EQ(s.Nodes(1)->Root()->Index(), 1); // a top-level node is its own root
    EXPECT_EQ(s.Nodes(1)->Parent(), nullptr);
    EXPECT_EQ(a->Child(), nullptr);
    EXPECT_EQ(a->ChildIndex(), 0);
    EXPECT_EQ(s.Nodes(1)->ChildIndex(), 2);
    EXPECT_EQ(s.Nodes(1)->YoungestDescendantIndex(), 3);
    EXPECT_EQ(a->TextPath(u"/"), u"root/A");

    // Removing b moves S from 4 to 3, the index still held as next in a's copy. LastSiblingIndex
    // asks the store and finds a to be the only child left.
    s.Remove(3);
    // The copy still names node 3, which is now S; the sibling index is live.
    EXPECT_EQ(a->NextNode()->Key(), u"S");
    EXPECT_EQ(a->LastSiblingIndex(), 2);
    s.Remove(3);
    EXPECT_EQ(a->NextNode(), nullptr); // beyond the node count now
    EXPECT_EQ(a->FirstSibling()->Index(), 2);
}

TEST(NodeObject, ExpandedWritesThroughWithEventsAndEnsureExpandedIsEmpty) {
    auto control = RecordingControl::Create();
    SuperNodes& s = control->Main();
    BuildTree(s);
    // Expanding R brings a and b into view, so R, a, b and S make four standing rows.
    s.Nodes(1)->SetExpanded(true);
    EXPECT_TRUE(s.Node_Expanded(1));
    EXPECT_EQ(s.StandingRows(), 4);
    EXPECT_TRUE(CheckStore(s, control.get()));

    control->ClearCalls();
    s.Nodes(3)->SetSelected(true);
    EXPECT_EQ(s.GetSelectedNodeIndex(), 3);
    EXPECT_THAT(control->CallsStartingWith("RaiseNodeSelected"), ::testing::SizeIs(1));

    // With R collapsed, b is hidden again. EnsureExpanded has to open the parent, and its result
    // is an empty Variant.
    s.SetNode_Expanded(1, false);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(s.Nodes(3)->EnsureExpanded()));
    EXPECT_TRUE(s.Node_Expanded(1));
    EXPECT_TRUE(CheckStore(s, control.get()));
}

TEST(NodeObject, UnboundObjectFillsOnlyItsCopy) {
    // An empty StoreRef means there is no store to ask, so navigation answers null, 0 or an empty
    // text, while the setters still fill the copy.
    SuperNode loose(NodeRecord{}, StoreRef(), 0, 1);
    loose.SetText(u"x");
    loose.SetExpanded(true);
    EXPECT_EQ(loose.Text(), u"x");
    EXPECT_EQ(loose.Parent(), nullptr);
    EXPECT_EQ(loose.RootIndex(), 0);
    EXPECT_FALSE(loose.EnsureVisible(false));
    EXPECT_EQ(loose.TextPath(u"/"), u"");
}

TEST(NodeObject, AnObjectOutlivingItsStoreActsUnbound) {
    std::shared_ptr<SuperNode> node;
    {
        // The store dies at the end of this scope while the node object lives on.
        SuperNodes s;
        BuildTree(s);
        node = s.Nodes(2);
    }
    // Unlike the setters of a header column whose store is gone, this one raises no error.
    node->SetText(u"late"); // must not reach the freed store
    EXPECT_EQ(node->Text(), u"late");
    EXPECT_EQ(node->ParentNodes(), nullptr);
    EXPECT_EQ(node->LastSiblingIndex(), 0);
}

TEST(NodeObject, TextArrayLetFillsTheNode) {
    SuperNodes s;
    BuildTree(s);
    // The text is split at the tabs: the first piece becomes the node's text and the following
    // ones fill cells 1 and 2.
    s.Nodes(2)->SetTextArray(u"t\tc1\tc2");
    EXPECT_EQ(s.Node_Text(2), u"t");
    EXPECT_EQ(s.SubItem_Text(2, 2), u"c2");
}

TEST(CellObject, ObjectsAreIndependentAndWriteThrough) {
    SuperNodes s;
    BuildTree(s);
    // Two objects for the same cell, both taken while it was unchecked, so the second keeps
    // showing that state after the first has written to the store.
    auto one = s.SubItems(2, 1);
    auto two = s.SubItems(2, 1);
    one->SetChecked(true);
    one->SetAlignment(xAlignRight);
    EXPECT_TRUE(s.SubItem_Checked(2, 1));
    EXPECT_EQ(s.SubItem_AlignMent(2, 1), xAlignRight);
    EXPECT_FALSE(two->Checked());
    EXPECT_FALSE(s.SubItem_Checked(2, 2));
}

} // namespace
} // namespace tavorin::testing
