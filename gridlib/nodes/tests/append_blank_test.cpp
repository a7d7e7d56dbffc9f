// Blank nodes appended in one step: every new node, every cell of its row, the
// visible-row list, the store's counters, key lookups and the control's calls
// as after one Add(xRelationLast) per node, on stores shaped at random.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/nodes/tests/RecordingControl.h"
#include "gridlib/nodes/tests/StoreInvariants.h"

namespace tavorin::testing {
namespace {

// A store of random shape, the same for the same seed: nodes added in every
// relationship, some removed again (their blocks stay behind with old
// fields), cells and node fields written, nodes expanded and collapsed, a
// selection, key lookups made, and in a store with a control a nested region
// shown under one node.
void Shape(SuperNodes& s, RecordingControl* control, uint32_t seed) {
    // Two stores shaped with one seed see the same draws. The draws depend on the store's own row
    // and column counts, so the twins stay in step only as long as they behave alike.
    std::mt19937 random(seed);
    const auto pick = [&](int32_t from, int32_t to) {
        return std::uniform_int_distribution<int32_t>(from, to)(random);
    };
    // Small starting sizes against up to 40 steps, so that some stores have to grow while others
    // keep spare room.
    const int32_t preDefined[] = {0, 1, 3, 8};
    s.Initialize(preDefined[pick(0, 3)], pick(0, 4));
    const int32_t steps = pick(0, 40);
    for (int32_t step = 0; step < steps; ++step) {
        const int32_t rows = s.Rows();
        // Zero stands for no node; the row count is read again in each step because adding and
        // removing change it.
        const int32_t n = rows > 0 ? pick(1, rows) : 0;
        // Six possible names for up to 40 steps make duplicate keys likely, which the key lookups
        // must cope with. The name is drawn in every step, whether or not the case uses it.
        const std::u16string name = u"k" + std::u16string(1, static_cast<char16_t>(u'a' + pick(0, 5)));
        // An empty store can only be added to, as the other cases need an existing node. Otherwise
        // three cases in ten add and one removes, so stores tend to grow.
        switch (rows > 0 ? pick(0, 9) : 0) {
        case 0:
        case 1:
        case 2:
            s.Add(rows > 0 ? pick(xRelationLast, xRelationChild) : xRelationLast, n, name, name);
            break;
        case 3:
            s.Remove(n);
            break;
        case 4:
            if (s.Cols() > 0) {
                s.SetSubItem_Text(n, pick(1, s.Cols()), name);
                s.SetSubItem_ForeColor(n, pick(1, s.Cols()), pick(0, 3));
            }
            break;
        case 5:
            s.SetNode_Expanded(n, pick(0, 1) == 1);
            break;
        case 6:
            s.SetNodeForeColor(n, pick(0, 3));
            s.SetNode_OrderNo(n, pick(1, 9));
            break;
        case 7:
            s.SetSelectedNodeIndex(n);
            break;
        case 8:
            // The result is dropped on purpose: the lookup is made between changes so that
            // whatever it leaves in the store becomes part of the shape.
            s.GetNodeIndexByNodeKey(name);
            break;
        default:
            // Without a control this step does nothing. It makes no draws of its own, so the
            // sequence does not depend on whether a nested store came back.
            if (control && control->AddNested(n, 2, 2, 2))
                control->ShowNested(n);
            break;
        }
    }
}

// What differs between two stores, empty when nothing does.
std::string Differences(const SuperNodes& a, const SuperNodes& b) {
    std::ostringstream out;
    // Collects the name of every mismatch instead of stopping at the first, so one failure message
    // shows how far two stores have drifted apart.
    const auto check = [&](bool same, const std::string& what) {
        if (!same)
            out << what << "; ";
    };
    check(a.Rows() == b.Rows(), "Rows");
    check(a.StandingRows() == b.StandingRows(), "StandingRows");
    check(a.NodeCapacity() == b.NodeCapacity(), "NodeCapacity");
    check(a.StandingCapacity() == b.StandingCapacity(), "StandingCapacity");
    check(a.GetExtraNodeChunks() == b.GetExtraNodeChunks(), "ExtraNodeChunks");
    check(a.GetExtraStandingChunks() == b.GetExtraStandingChunks(), "ExtraStandingChunks");
    check(a.GetSelectedNodeIndex() == b.GetSelectedNodeIndex(), "SelectedNodeIndex");
    // The loops below read both stores by the counts of the first, so they are meaningful only
    // when the counts agree.
    if (!out.str().empty())
        return out.str();
    for (int32_t i = 1; i <= a.Rows(); ++i) {
        check(*a.NodeRecordAt(i) == *b.NodeRecordAt(i), "node " + std::to_string(i));
        // Starts at column 0, one before the first column that the shaping writes cells to.
        for (int32_t c = 0; c <= a.Cols(); ++c) {
            CellRecord x, y;
            a.GetCellRecord(i, c, x);
            b.GetCellRecord(i, c, y);
            check(x == y, "cell " + std::to_string(i) + "," + std::to_string(c));
        }
    }
    std::vector<StandingRow> x, y;
    a.GetStandingRows(x, a.StandingRows());
    b.GetStandingRows(y, b.StandingRows());
    check(x == y, "visible rows");
    for (const char16_t* key : {u"", u"ka", u"kb", u"kc"})
        check(a.GetNodeIndexByNodeKey(key) == b.GetNodeIndexByNodeKey(key) &&
                  a.GetNodeIndexByNodeKey(key, a.Rows(), false) ==
                      b.GetNodeIndexByNodeKey(key, b.Rows(), false),
              "key lookup");
    return out.str();
}

// Shapes two stores alike, appends in one step to the first and node by node to the second, and
// expects no difference in contents, return value or recorded calls.
TEST(AppendBlankNodes, WritesWhatOneAddAfterAnotherWrites) {
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        // Every third seed, 100 of the 300, runs on stores with no control linked.
        const bool withControl = seed % 3 != 0;
        auto controlA = RecordingControl::Create();
        auto controlB = RecordingControl::Create();
        SuperNodes plainA, plainB;
        SuperNodes& a = withControl ? controlA->Main() : plainA;
        SuperNodes& b = withControl ? controlB->Main() : plainB;
        Shape(a, withControl ? controlA.get() : nullptr, seed);
        Shape(b, withControl ? controlB.get() : nullptr, seed);
        // Stops the test if the twins already differ, since a difference found later could then
        // not be blamed on the append.
        ASSERT_EQ(Differences(a, b), "") << "seed " << seed << ": the twins differ before";
        // Drops the calls made while shaping, so that the comparison below covers the append
        // alone.
        controlA->ClearCalls();
        controlB->ClearCalls();
        // Gives 1 to 17 nodes: seed 16 appends 17, seed 17 appends 1.
        const int32_t count = static_cast<int32_t>(seed % 17) + 1;
        const int32_t first = a.AppendBlankNodes(count);
        int32_t expected = 0;
        for (int32_t i = 0; i < count; ++i) {
            const int32_t index = b.Add(xRelationLast, 0, u"", u"");
            // The one-step append returns the index of its first new node, so the first Add is the
            // one to compare with.
            if (i == 0)
                expected = index;
        }
        EXPECT_EQ(first, expected) << "seed " << seed;
        EXPECT_EQ(Differences(a, b), "") << "seed " << seed << ", " << count << " nodes";
        // For a seed without a control both lists are empty and this holds trivially.
        EXPECT_EQ(controlA->Calls(), controlB->Calls()) << "seed " << seed;
        // The first store alone is checked: when no difference was found, the second has the same
        // structure.
        EXPECT_TRUE(CheckStore(a, withControl ? controlA.get() : nullptr)) << "seed " << seed;
    }
}

// The return value 0 is no node index, as nodes count from 1. The last node's next link must stay
// 0 too, because linking it ahead of the count test would leave it pointing at a node that was not
// added.
TEST(AppendBlankNodes, AddsNothingForACountBelowOne) {
    SuperNodes s;
    s.Initialize(2, 2);
    s.Add(xRelationLast, 0, u"a", u"a");
    EXPECT_EQ(s.AppendBlankNodes(0), 0);
    EXPECT_EQ(s.AppendBlankNodes(-3), 0);
    EXPECT_EQ(s.Rows(), 1);
    EXPECT_EQ(s.StandingRows(), 1);
    EXPECT_EQ(s.Node_NextIndex(1), 0);
    EXPECT_TRUE(CheckStore(s));
}

} // namespace
} // namespace tavorin::testing
