// Sorting level by level: key kinds, the exact reverse, SortFixed places,
// subtrees, the selection and nested regions.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/nodes/tests/RecordingControl.h"
#include "gridlib/nodes/tests/StoreInvariants.h"
#include "platform/base/Numbers.h"
#include "platform/base/Text.h"

namespace tavorin::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Starts at node 1, which is the first top-level node of any store that has rows, and follows
// Node_NextIndex until it returns 0. Children are stepped over, so the result is the order of one
// level. An empty store starts at 0 and gives an empty list.
std::vector<std::u16string> TopTexts(const SuperNodes& s) {
    std::vector<std::u16string> t;
    for (int32_t i = s.Rows() > 0 ? 1 : 0; i > 0; i = s.Node_NextIndex(i))
        t.push_back(s.Node_Text(i));
    return t;
}

// Each text doubles as the node's key, so passing the same text twice gives two nodes with equal
// keys. Tests that must tell such nodes apart set a key of their own afterwards.
void TopLevel(SuperNodes& s, std::initializer_list<const char16_t*> texts, int32_t cols = 1) {
    s.Initialize(10, cols);
    for (const char16_t* t : texts)
        s.Add(xRelationLast, 0, t, t);
}

TEST(Sort, NumbersBeforeTextsAndDescendingIsTheExactReverse) {
    SuperNodes s;
    TopLevel(s, {u"10", u"9", u"", u"abc"});
    EXPECT_TRUE(s.Sort(0, false, xSortByNumeric, false));
    // The empty text counts as 0 here and so stands before 9. As texts, "10" would come before
    // "9"; the numeric kind puts 9 first, and "abc", which is no number, goes behind the numbers.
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
    // Under the date kind the empty text goes last, whereas the numeric kind puts it before the
    // positive numbers.
    d.Sort(0, false, xSortByDate, false);
    EXPECT_THAT(TopTexts(d), ElementsAre(u"2023-01-31", u"2024-05-01", u""));
}

TEST(Sort, CheckedCellsComeFirstAscending) {
    SuperNodes s;
    TopLevel(s, {u"x", u"y", u"z"});
    // The check box column decides the order although the call below asks for a text sort: the
    // cells have no text, just a check mark on y.
    s.SetCol(1, u"k", u"K", 900, 0, xColCheckBox);
    s.SetSubItem_Checked(2, 1, true);
    s.Sort(1, false, xSortByTextString, false);
    // The unchecked x and z have equal keys, and an ascending sort puts the later of the two
    // first. Insertion gives x, then y x, then y z x.
    EXPECT_THAT(TopTexts(s), ElementsAre(u"y", u"z", u"x"));
    EXPECT_TRUE(s.SubItem_Checked(1, 1)); // the cells travel with their nodes
}

// A fixed node holds its place and the others are sorted into the places left over. With x fixed
// at 3, the nodes d, b, a, c become a, b, c, d and fill places 1, 2, 4 and 5. Sort returns false
// when no node of the level may move.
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

// The nodes share one text, so the key "first" is what shows where the original first node went.
// The second node is inserted in front of its equal, which swaps the pair; descending reverses
// that result, which brings the pair back to its starting order. ReferenceOrder below does the
// same.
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
    // Each child goes in behind its parent's block, so the order before the sort is b, b2, b1, a,
    // with indices 1 to 4. That is why index 3 means b1 below.
    s.Add(xRelationChild, 1, u"b2", u"b2");
    s.Add(xRelationChild, 1, u"b1", u"b1");
    s.ExpandAll();
    SuperNodes* nested = control->AddNested(1, 4, 1, 2); // owned by b
    control->ShowNested(1);
    s.SetNode_Selected(3, true); // b1
    // Drops the calls made by the set-up and the selection, so that the check below sees just what
    // the sort raised.
    control->ClearCalls();
    EXPECT_TRUE(s.Sort(0, false, xSortByTextString, false));
    std::vector<std::u16string> texts;
    for (int32_t i = 1; i <= 4; ++i)
        texts.push_back(s.Node_Text(i));
    EXPECT_THAT(texts, ElementsAre(u"a", u"b", u"b1", u"b2"));
    // b1 has index 3 both before and after: a moving to the front pushes it down one place, and
    // passing b2 brings it up one. The selection event is still raised once, for the new index.
    EXPECT_EQ(s.GetSelectedNodeIndex(), 3);
    EXPECT_THAT(control->CallsStartingWith("RaiseNodeSelected"), ElementsAre("RaiseNodeSelected(0,3)"));
    // The region belonged to node 1 before the sort. Its owner b now has index 2, and the region
    // has to follow it.
    EXPECT_EQ(nested->ParentNodeIndex(), 2);
    EXPECT_TRUE(CheckStore(s, control.get()));
}

// The sort writes every record's links anew in the order the records lay in
// before: the links must then follow their nodes through later changes of
// order, and the hidden children of collapsed nodes stay hidden.
TEST(Sort, LinksFollowTheirNodesThroughLaterChangesOfOrder) {
    // Fifteen records in a store with a chunk of 4 also make the tables grow before the sort.
    // Children are added as 2 then 1, so the child levels need sorting as well as the top level.
    SuperNodes s;
    s.Initialize(4, 1);
    for (const char16_t* t : {u"d", u"b", u"e", u"a", u"c"}) {
        const int32_t top = s.Add(xRelationLast, 0, t, t);
        for (const char16_t* c : {u"2", u"1"})
            s.Add(xRelationChild, top, std::u16string(t) + c, std::u16string(t) + c);
    }
    // Nodes are looked up by key from here on, since each change of order gives them new indices.
    s.SetNode_Expanded(s.GetNodeIndexByNodeKey(u"b"), true);
    s.SetNode_Expanded(s.GetNodeIndexByNodeKey(u"e"), true);
    ASSERT_TRUE(s.Sort(0, false, xSortByTextString, false));
    EXPECT_THAT(TopTexts(s), ElementsAre(u"a", u"b", u"c", u"d", u"e"));
    EXPECT_EQ(s.StandingRows(), 9); // five top-level nodes, the children of b and e
    ASSERT_TRUE(CheckStore(s));
    // A node in front moves every block up; one removed in the middle moves the later ones down.
    s.Add(xRelationFirst, 0, u"0", u"0");
    ASSERT_TRUE(CheckStore(s));
    s.Remove(s.GetNodeIndexByNodeKey(u"c"));
    ASSERT_TRUE(CheckStore(s));
    EXPECT_THAT(TopTexts(s), ElementsAre(u"0", u"a", u"b", u"d", u"e"));
    const int32_t d = s.GetNodeIndexByNodeKey(u"d");
    // d is collapsed, so its children have no visible rows, but they were sorted all the same and
    // d1 now comes before d2.
    EXPECT_EQ(s.Node_Text(s.GetFirstChildIndex(d)), u"d1");
    EXPECT_EQ(s.Node_ParentIndex(s.GetNodeIndexByNodeKey(u"e2")), s.GetNodeIndexByNodeKey(u"e"));
    EXPECT_EQ(s.Node_NextIndex(s.GetNodeIndexByNodeKey(u"b1")), s.GetNodeIndexByNodeKey(u"b2"));
    EXPECT_EQ(s.StandingRows(), 9); // "0" came, the collapsed c went
}

// The loop builds a chain in which node i sits at level i, so z and y, added under node 16, are at
// level 17. The nodes of the chain have no siblings, which leaves z and y as the one pair that
// could change places. They stay in the order they were added.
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

// The level order by the binary insertion itself, one record at a time: the
// reference for where records with equal keys end up. Keys here are numbers
// (texts that read as one) before texts, texts compared ignoring ASCII case.
struct RefKey {
    // Selects which of the next two fields counts: text when true, value when false. The other one
    // is ignored by RefCompare.
    bool isText;
    double value;
    std::u16string text;
};
// Returns -1, 0 or 1. Numbers compare by value, so 3 and 3.0 are equal, and so are -0 and 0. Texts
// compare by code unit after A to Z are lowered, which makes x and X equal.
int RefCompare(const RefKey& a, const RefKey& b) {
    if (a.isText != b.isText)
        return a.isText ? 1 : -1;
    if (!a.isText)
        return a.value < b.value ? -1 : (a.value > b.value ? 1 : 0);
    auto low = [](std::u16string t) {
        for (auto& c : t)
            if (c >= u'A' && c <= u'Z')
                c = static_cast<char16_t>(c - u'A' + u'a');
        return t;
    };
    std::u16string x = low(a.text), y = low(b.text);
    return x < y ? -1 : (x > y ? 1 : 0);
}
// Returns positions into keys, not the keys themselves. keys must not be empty, because the result
// is seeded with position 0. Four equal keys show the pattern: 0, then 1 0, then 1 2 0, then 1 3 2
// 0. Equal keys thus end up neither in their old order nor in its reverse, and a stable sort would
// not match.
std::vector<int> ReferenceOrder(const std::vector<RefKey>& keys, bool down) {
    std::vector<int> out{0};
    for (int j = 1; j < static_cast<int>(keys.size()); ++j) {
        const RefKey& x = keys[j];
        std::size_t at;
        // The two ends are tested first. A key below the front or above the back is placed at
        // once; one equal to either end goes on to the search.
        if (RefCompare(x, keys[out.front()]) < 0) {
            at = 0;
        } else if (RefCompare(x, keys[out.back()]) > 0) {
            at = out.size();
        } else {
            std::size_t a = 0, b = out.size() - 1;
            // The key at b is never below x, and b moves down on equality, so x is inserted in
            // front of b. With a single entry a and b are both 0 and the loop is skipped, which
            // puts an equal second key first.
            while (b > a + 1) {
                std::size_t m = (a + b) / 2;
                if (RefCompare(x, keys[out[m]]) > 0)
                    a = m;
                else
                    b = m;
            }
            at = b;
        }
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), j);
    }
    // The whole ascending result is turned round, equal keys included: 1 3 2 0 becomes 0 2 3 1.
    // Inserting with a reversed comparison would give equal keys another order.
    if (down)
        std::reverse(out.begin(), out.end());
    return out;
}

TEST(Sort, EqualKeysLandWhereTheBinaryInsertionPutsThem) {
    // Few distinct keys, so that long runs of equal keys meet at the front, in
    // the middle and at the end, in both directions and with fixed nodes.
    const char16_t* pool[] = {u"7", u"3", u"x", u"X", u"", u"3.0", u"b", u"12", u"B"};
    // A fixed seed gives the same levels on every run, so the round number in a failure message is
    // enough to reproduce it.
    std::mt19937 rng(5150);
    for (int round = 0; round < 60; ++round) {
        const int n = 2 + static_cast<int>(rng() % 60);
        const bool down = round % 2 == 1, numeric = round % 3 != 0;
        std::vector<std::u16string> texts;
        // The first twenty rounds draw from three texts, which makes runs of equal keys long;
        // later rounds use the whole pool.
        for (int i = 0; i < n; ++i)
            texts.push_back(pool[rng() % (round < 20 ? 3 : std::size(pool))]);
        SuperNodes s;
        s.Initialize(8, 0);
        // Texts repeat, so each node needs a unique key to be recognised after the sort. Node i =
        // 45 gets "k5B": 45 % 40 gives the 5 and 45 / 40 the B.
        for (int i = 0; i < n; ++i)
            s.Add(xRelationLast, 0,
                  u"k" + std::u16string(1, static_cast<char16_t>(u'0' + i % 40)) +
                      std::u16string(1, static_cast<char16_t>(u'A' + i / 40)),
                  texts[i]);
        std::vector<int> fixedAt;
        if (round % 4 == 3)
            for (int i = 0; i < n; i += 5)
                fixedAt.push_back(i);
        for (int i : fixedAt)
            s.SetNode_SortFixed(i + 1, true);
        std::vector<std::u16string> keysBefore;
        for (int i = 1; i <= n; ++i)
            keysBefore.push_back(s.Node_Key(i));

        // keys and movable run in parallel: keys[k] is the sort key of the node that stood at the
        // zero-based place movable[k]. Fixed nodes are in neither.
        std::vector<RefKey> keys;
        std::vector<int> movable;
        for (int i = 0; i < n; ++i) {
            if (std::find(fixedAt.begin(), fixedAt.end(), i) != fixedAt.end())
                continue;
            movable.push_back(i);
            const std::u16string& t = texts[i];
            if (numeric && t.empty())
                keys.push_back({false, 0, {}});
            else if (numeric && (t == u"7" || t == u"3" || t == u"3.0" || t == u"12"))
                keys.push_back({false, t == u"7" ? 7.0 : (t == u"12" ? 12.0 : 3.0), {}});
            else
                keys.push_back({true, 0, t});
        }
        // want[p] is the old place of the node expected at place p, and -1 marks a place still
        // open. Fixed nodes claim their own places first. With fixed places 0 and 5 and movable 1,
        // 2, 3, 4, 6, an order starting with 2 gives want[1] = movable[2] = 3.
        std::vector<int> want(n, -1);
        for (int i : fixedAt)
            want[i] = i;
        std::vector<int> order = keys.empty() ? std::vector<int>{} : ReferenceOrder(keys, down);
        std::size_t next = 0;
        for (int i = 0; i < n; ++i)
            if (want[i] < 0)
                want[i] = movable[static_cast<std::size_t>(order[next++])];

        const bool sorted = s.Sort(0, false, numeric ? xSortByNumeric : xSortByTextString, down);
        ASSERT_EQ(sorted, !movable.empty()) << "round " << round;
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(s.Node_Key(i + 1), keysBefore[want[i]]) << "round " << round << " place " << i;
        ASSERT_TRUE(CheckStore(s)) << "round " << round;
    }
}

TEST(Sort, LongLevelsOfNumbersLandWhereTheBinaryInsertionPutsThem) {
    // Levels long enough for the sort by value bits: negative and positive
    // values, -0 beside 0 and the empty text, values alike in most of their
    // bits, in long runs of equal keys and in both directions.
    const char16_t* pool[] = {u"3",     u"-0",     u"0",          u"",         u"2.5",   u"-2.5",
                              u"1e300", u"-1e300", u"1e-300",     u"-1e-300",  u"65536", u"65537",
                              u"-7",    u"0.1",    u"4294967296", u"3.0000001"};
    std::mt19937 rng(6174);
    for (int round = 0; round < 24; ++round) {
        const int n = 64 + static_cast<int>(rng() % 700);
        const bool down = round % 2 == 1;
        // The first eight rounds use just 3, -0 and 0. The two zeros have different bits but must
        // count as equal keys.
        const std::size_t kinds = round < 8 ? 3 : std::size(pool);
        std::vector<std::u16string> texts;
        for (int i = 0; i < n; ++i)
            texts.push_back(pool[rng() % kinds]);
        SuperNodes s;
        s.Initialize(8, 0);
        for (int i = 0; i < n; ++i)
            s.Add(xRelationLast, 0, u"k" + base::Utf8ToUtf16(std::to_string(i)), texts[i]);
        std::vector<int> fixedAt;
        // Rounds 2, 5, 8 and so on have fixed nodes, which covers both directions because down
        // alternates with the round.
        if (round % 3 == 2)
            for (int i = 0; i < n; i += 7)
                fixedAt.push_back(i);
        for (int i : fixedAt)
            s.SetNode_SortFixed(i + 1, true);

        std::vector<RefKey> keys;
        std::vector<int> movable;
        for (int i = 0; i < n; ++i) {
            if (std::find(fixedAt.begin(), fixedAt.end(), i) != fixedAt.end())
                continue;
            movable.push_back(i);
            // The empty text is given the value 0 here, as the numeric sort treats it. The
            // assertion below makes sure that every other text of the pool reads as a number, so
            // no key needs the text branch.
            const std::optional<double> v = texts[i].empty() ? 0.0 : base::ParseNumber(texts[i]);
            ASSERT_TRUE(v.has_value());
            keys.push_back({false, *v, {}});
        }
        std::vector<int> want(n, -1);
        for (int i : fixedAt)
            want[i] = i;
        // Needs no test for empty keys: even the shortest level, 64 nodes with every seventh one
        // fixed, leaves 54 to move.
        const std::vector<int> order = ReferenceOrder(keys, down);
        std::size_t next = 0;
        for (int i = 0; i < n; ++i)
            if (want[i] < 0)
                want[i] = movable[static_cast<std::size_t>(order[next++])];

        ASSERT_TRUE(s.Sort(0, false, xSortByNumeric, down));
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(s.Node_Key(i + 1), u"k" + base::Utf8ToUtf16(std::to_string(want[i])))
                << "round " << round << " place " << i;
        ASSERT_TRUE(CheckStore(s)) << "round " << round;
    }
}

} // namespace
} // namespace tavorin::testing
