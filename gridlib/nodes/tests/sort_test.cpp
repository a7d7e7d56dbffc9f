// Sorting level by level: key kinds, the exact reverse, SortFixed places,
// subtrees, the selection and nested regions.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/nodes/tests/RecordingControl.h"
#include "gridlib/nodes/tests/StoreInvariants.h"

namespace tavorin::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

std::vector<std::u16string> TopTexts(const SuperNodes& s) {
    std::vector<std::u16string> t;
    for (int32_t i = s.Rows() > 0 ? 1 : 0; i > 0; i = s.Node_NextIndex(i))
        t.push_back(s.Node_Text(i));
    return t;
}

void TopLevel(SuperNodes& s, std::initializer_list<const char16_t*> texts, int32_t cols = 1) {
    s.Initialize(10, cols);
    for (const char16_t* t : texts)
        s.Add(xRelationLast, 0, t, t);
}

TEST(Sort, NumbersBeforeTextsAndDescendingIsTheExactReverse) {
    SuperNodes s;
    TopLevel(s, {u"10", u"9", u"", u"abc"});
    EXPECT_TRUE(s.Sort(0, false, xSortByNumeric, false));
    EXPECT_THAT(TopTexts(s), ElementsAre(u"", u"9", u"10", u"abc"));
    EXPECT_TRUE(s.Sort(0, false, xSortByNumeric, true));
    EXPECT_THAT(TopTexts(s), ElementsAre(u"abc", u"10", u"9", u""));
    EXPECT_TRUE(CheckStore(s));
}

TEST(Sort, TextsIgnoreCaseAndDatesComeBeforeTheEmptyText) {
    SuperNodes s;
    TopLevel(s, {u"b", u"A", u"c"});
    s.Sort(0, false, xSortByTextString, false);
    EXPECT_THAT(TopTexts(s), ElementsAre(u"A", u"b", u"c"));
    SuperNodes d;
    TopLevel(d, {u"", u"2024-05-01", u"2023-01-31"});
    d.Sort(0, false, xSortByDate, false);
    EXPECT_THAT(TopTexts(d), ElementsAre(u"2023-01-31", u"2024-05-01", u""));
}

TEST(Sort, CheckedCellsComeFirstAscending) {
    SuperNodes s;
    TopLevel(s, {u"x", u"y", u"z"});
    s.SetCol(1, u"k", u"K", 900, 0, xColCheckBox);
    s.SetSubItem_Checked(2, 1, true);
    s.Sort(1, false, xSortByTextString, false);
    EXPECT_THAT(TopTexts(s), ElementsAre(u"y", u"z", u"x"));
    EXPECT_TRUE(s.SubItem_Checked(1, 1)); // the cells travel with their nodes
}

TEST(Sort, ASortFixedNodeKeepsItsPlaceAndAllFixedSortsNothing) {
    for (bool down : {false, true}) {
        SuperNodes s;
        TopLevel(s, {u"d", u"b", u"x", u"a", u"c"});
        s.SetNode_SortFixed(3, true);
        EXPECT_TRUE(s.Sort(0, false, xSortByTextString, down));
        EXPECT_EQ(s.Node_Text(3), u"x");
        if (!down)
            EXPECT_THAT(TopTexts(s), ElementsAre(u"a", u"b", u"x", u"c", u"d"));
        else
            EXPECT_THAT(TopTexts(s), ElementsAre(u"d", u"c", u"x", u"b", u"a"));
    }
    SuperNodes all;
    TopLevel(all, {u"b", u"a"});
    all.SetNode_SortFixed(1, true);
    all.SetNode_SortFixed(2, true);
    EXPECT_FALSE(all.Sort(0, false, xSortByTextString, false));
    EXPECT_THAT(TopTexts(all), ElementsAre(u"b", u"a"));
}

TEST(Sort, TwoEqualKeysSwapAscendingAndStayDescending) {
    SuperNodes s;
    TopLevel(s, {u"same", u"same"});
    s.SetNode_Key(1, u"first");
    s.Sort(0, false, xSortByTextString, false);
    EXPECT_EQ(s.Node_Key(2), u"first");
    SuperNodes d;
    TopLevel(d, {u"same", u"same"});
    d.SetNode_Key(1, u"first");
    d.Sort(0, false, xSortByTextString, true);
    EXPECT_EQ(d.Node_Key(1), u"first");
}

TEST(Sort, SubtreesStayBehindTheirNodesWithTheSelectionAndNestedRegions) {
    auto control = RecordingControl::Create();
    SuperNodes& s = control->Main();
    s.Initialize(10, 1);
    s.Add(xRelationLast, 0, u"b", u"b");
    s.Add(xRelationLast, 0, u"a", u"a");
    s.Add(xRelationChild, 1, u"b2", u"b2");
    s.Add(xRelationChild, 1, u"b1", u"b1");
    s.ExpandAll();
    SuperNodes* nested = control->AddNested(1, 4, 1, 2); // owned by b
    control->ShowNested(1);
    s.SetNode_Selected(3, true); // b1
    control->ClearCalls();
    EXPECT_TRUE(s.Sort(0, false, xSortByTextString, false));
    std::vector<std::u16string> texts;
    for (int32_t i = 1; i <= 4; ++i)
        texts.push_back(s.Node_Text(i));
    EXPECT_THAT(texts, ElementsAre(u"a", u"b", u"b1", u"b2"));
    EXPECT_EQ(s.GetSelectedNodeIndex(), 3);
    EXPECT_THAT(control->CallsStartingWith("RaiseNodeSelected"), ElementsAre("RaiseNodeSelected(0,3)"));
    EXPECT_EQ(nested->ParentNodeIndex(), 2);
    EXPECT_TRUE(CheckStore(s, control.get()));
}

TEST(Sort, NodesBelowLevelSixteenKeepTheirOrder) {
    SuperNodes s;
    s.Initialize(40, 0);
    s.Add(xRelationLast, 0, u"", u"root");
    for (int32_t level = 2; level <= 16; ++level)
        s.Add(xRelationChild, level - 1, u"", u"n");
    s.Add(xRelationChild, 16, u"", u"z");
    s.Add(xRelationChild, 16, u"", u"y");
    s.Sort(0, false, xSortByTextString, false);
    EXPECT_EQ(s.Node_Text(17), u"z");
    EXPECT_EQ(s.Node_Text(18), u"y");
    EXPECT_EQ(s.GetDescentants(1), 17);
    EXPECT_TRUE(CheckStore(s));
}

} // namespace
} // namespace tavorin::testing
