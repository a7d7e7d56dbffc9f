// ExpandAll and CollapseAll against the node-by-node path they stand for,
// and the visible-row table against a plain vector.
#include <gtest/gtest.h>
#include <algorithm>
#include <numeric>

#include <random>
#include <string>
#include <vector>

#include "gridlib/nodes/NodeTable.h"
#include "gridlib/nodes/StandingList.h"
#include "gridlib/nodes/SuperNodes.h"
#include "gridlib/nodes/tests/RecordingControl.h"
#include "gridlib/nodes/tests/StoreInvariants.h"

namespace tavorin {
namespace {

using testing::CheckStore;
using testing::RecordingControl;

// A random tree in the control's main store: adds at every position, nodes
// expanded and collapsed, nested regions shown below some, a selection.
void Grow(RecordingControl& control, uint32_t seed) {
    SuperNodes& s = control.Main();
    s.Initialize(16, 2);
    std::mt19937 rng(seed);
    auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    const int steps = pick(0, 3) == 0 ? 40 : 400;
    for (int step = 0; step < steps; ++step) {
        const int op = pick(0, 11);
        const int32_t n = s.Rows() > 0 ? pick(1, s.Rows()) : 0;
        if (op <= 5 || s.Rows() < 3) {
            s.Add(pick(0, 4), n);
        } else if (op <= 8) {
            s.SetNode_Expanded(n, pick(0, 2) > 0);
        } else if (op == 9 && s.Node_Visible(n) && s.Node_SubNodesKeyIndex(n) == 0) {
            if (SuperNodes* nested = control.AddNested(n, 4, 1, pick(2, 4))) {
                nested->Add();
                control.ShowNested(n);
            }
        } else if (op == 10) {
            s.SetNode_Selected(n, true);
        } else {
            s.Remove(n);
        }
    }
}

// What expansion changes in a store, to compare two stores by.
struct Shown {
    std::vector<std::string> Nodes; // per node: Visible, Expanded, Selected, SubNodesVisible
    std::vector<StandingRow> Table; // the whole visible-row table, capacity and all
    int32_t StandingRows = 0;
    int16_t ExtraChunks = 0;
    int32_t Selected = 0;
    bool operator==(const Shown&) const = default;
};

Shown Take(const SuperNodes& s) {
    Shown out;
    for (int32_t i = 1; i <= s.Rows(); ++i) {
        const auto n = s.NodeRecordAt(i);
        out.Nodes.push_back(std::to_string(n->Visible) + std::to_string(n->Expanded) + std::to_string(n->Selected) +
                            std::to_string(n->SubNodesVisible));
    }
    s.GetStandingRows(out.Table, s.StandingCapacity());
    out.StandingRows = s.StandingRows();
    out.ExtraChunks = s.GetExtraStandingChunks();
    out.Selected = s.GetSelectedNodeIndex();
    return out;
}

TEST(ExpandAll, EqualsExpandingEveryNodeInOrder) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        auto whole = RecordingControl::Create();
        auto plain = RecordingControl::Create();
        Grow(*whole, seed);
        Grow(*plain, seed);
        ASSERT_EQ(Take(whole->Main()), Take(plain->Main())) << "seed " << seed;
        whole->ClearCalls();
        plain->ClearCalls();
        whole->Main().ExpandAll();
        for (int32_t i = 1; i <= plain->Main().Rows(); ++i)
            plain->Main().SetNode_Expanded(i, true);
        ASSERT_TRUE(CheckStore(whole->Main(), whole.get())) << "seed " << seed;
        EXPECT_EQ(Take(whole->Main()), Take(plain->Main())) << "seed " << seed;
        std::vector<std::string> calls = plain->Calls();
        calls.push_back("RaiseExpandAll(0)");
        EXPECT_EQ(whole->Calls(), calls) << "seed " << seed;
        // Nodes added, removed and collapsed after it find their rows as before.
        SuperNodes& s = whole->Main();
        s.Add(xRelationChild, 1);
        s.SetNode_Expanded(1, false);
        s.Remove(s.Rows());
        ASSERT_TRUE(CheckStore(s, whole.get())) << "seed " << seed;
    }
}

TEST(CollapseAll, EqualsCollapsingEveryTopLevelNodeInOrder) {
    for (uint32_t seed = 101; seed <= 140; ++seed) {
        auto whole = RecordingControl::Create();
        auto plain = RecordingControl::Create();
        Grow(*whole, seed);
        Grow(*plain, seed);
        if (seed % 2 == 0) {
            whole->Main().ExpandAll();
            plain->Main().ExpandAll();
        }
        whole->ClearCalls();
        plain->ClearCalls();
        whole->Main().CollapseAll();
        SuperNodes& p = plain->Main();
        for (int32_t i = 1; i >= 1 && i <= p.Rows();) {
            p.SetNode_Expanded(i, false);
            p.SetNode_SubNodesVisible(i, false);
            const int32_t next = p.Node_NextIndex(i);
            if (next <= i)
                break;
            i = next;
        }
        ASSERT_TRUE(CheckStore(whole->Main(), whole.get())) << "seed " << seed;
        EXPECT_EQ(Take(whole->Main()), Take(p)) << "seed " << seed;
        std::vector<std::string> calls{"RaiseCollapseAll(0)"};
        calls.insert(calls.end(), plain->Calls().begin(), plain->Calls().end());
        EXPECT_EQ(whole->Calls(), calls) << "seed " << seed;
    }
}

TEST(ExpandCollapseAll, RepeatedOnOneStoreStayValid) {
    auto control = RecordingControl::Create();
    Grow(*control, 7);
    SuperNodes& s = control->Main();
    std::mt19937 rng(77);
    auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    for (int step = 0; step < 400; ++step) {
        const int op = pick(0, 5);
        const int32_t n = s.Rows() > 0 ? pick(1, s.Rows()) : 0;
        if (op == 5)
            s.RemoveChildren(n); // hidden or shown, the later rows move up
        else if (op == 0)
            s.ExpandAll();
        else if (op == 1)
            s.CollapseAll();
        else if (op == 2)
            s.Add(pick(0, 4), n);
        else if (op == 3)
            s.SetNode_Expanded(n, pick(0, 1) == 0);
        else
            s.Remove(n);
        ASSERT_TRUE(CheckStore(s, control.get())) << "step " << step << " op " << op;
    }
}

// The table's note that every node shows: rows 1 .. n take it over when
// reached (a row never written as well), the other rows keep their flags,
// also when they move in among the shown rows later, until the next note; a
// row that moves out before it is reached keeps the note; and the notes'
// rounds starting over (every 65,535 notes) change none of that.
TEST(NodeTable, ShowAllReachesTheRowsShownOnly) {
    NodeTable t;
    t.Reset(9, 1);
    for (int32_t i : {0, 1, 2, 3, 5, 6, 7}) {
        t[i].Visible = false;
        t[i].Expanded = false;
        t[i].OrderNo = i; // follows the rows when they move
    }
    auto flags = [&](int32_t i) { return std::pair(t[i].Visible, t[i].Expanded); };
    const auto shown = std::pair(true, true), hidden = std::pair(false, false);
    int notes = 0;
    auto round = [&] {
        t.ShowAll(5);
        ++notes;
        for (int32_t i = 1; i <= 5; ++i)
            ASSERT_EQ(flags(i), shown) << "note " << notes << " row " << i;
        for (int32_t i : {0, 6, 7, 8}) // 8: never written, outside
            ASSERT_EQ(flags(i), hidden) << "note " << notes << " row " << i;
        // Rows 6 and 7 come to rows 1 and 2; they keep their flags.
        t.Rotate(1, 6, 8);
        ASSERT_EQ(t[1].OrderNo, 6);
        ASSERT_EQ(flags(1), hidden);
        ASSERT_EQ(flags(2), hidden);
        ASSERT_EQ(flags(3), shown);
        // Back, and partly hidden again for the next note.
        t.Rotate(1, 3, 8);
        ASSERT_EQ(t[6].OrderNo, 6);
        ASSERT_EQ(flags(6), hidden);
        t[1].Visible = false;
        t[4].Expanded = false;
        ASSERT_EQ(flags(1), std::pair(false, true));
    };
    // Row r moves out, to row 7, between a note and its being reached, behind the next note.
    auto movesOut = [&](int32_t r) {
        t[r].Visible = false;
        t.ShowAll(5);
        t.Rotate(r, r + 1, 8);
        t.ShowAll(5);
        notes += 2;
        ASSERT_EQ(t[7].OrderNo, r);
        ASSERT_EQ(flags(7), shown) << "note " << notes;
        t.Rotate(r, 7, 8);
        ASSERT_EQ(t[r].OrderNo, r);
        for (int32_t i : {6, 7}) {
            t[i].Visible = false;
            t[i].Expanded = false;
        }
    };
    for (int k = 0; k < 3; ++k)
        ASSERT_NO_FATAL_FAILURE(round());
    ASSERT_NO_FATAL_FAILURE(movesOut(3));
    ASSERT_NO_FATAL_FAILURE(round());
    while (notes < 65534) {
        t.ShowAll(5);
        ++notes;
    }
    // The last note before the rounds start over, then the first after.
    ASSERT_NO_FATAL_FAILURE(movesOut(1));
    for (int k = 0; k < 3; ++k)
        ASSERT_NO_FATAL_FAILURE(round());
    // A row made after the notes holds what a new row holds.
    t.Resize(10);
    ASSERT_EQ(flags(9), hidden);
}

// The visible-row table against a plain vector: insertions, removals (enough
// of them to close the gap), shifts of the node references, growth and
// refills, with every entry compared after each step.
TEST(StandingList, FollowsAPlainVector) {
    std::mt19937 rng(4242);
    auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
    auto someRow = [&] {
        if (pick(0, 4) == 0)
            return StandingRow{pick(1, 3), pick(-2, 6), pick(1, 900)};
        return StandingRow{0, pick(1, 900), 0};
    };
    auto refOf = [](StandingRow& r) -> int32_t& { return r.RegionKey == 0 ? r.Row : r.OwnerNodeIndex; };
    StandingList list;
    list.Reset(8);
    std::vector<StandingRow> model(8);
    int32_t used = 0;
    for (int step = 0; step < 6000; ++step) {
        const int op = pick(0, 9);
        if (op <= 2) {
            std::vector<StandingRow> rows(static_cast<std::size_t>(pick(1, op == 0 ? 40 : 3)));
            for (StandingRow& r : rows)
                r = someRow();
            const auto c = static_cast<int32_t>(rows.size());
            if (used + c + 1 > list.Size()) {
                const int32_t size = used + c + 1 + pick(0, 8);
                list.Resize(size);
                model.resize(static_cast<std::size_t>(size));
            }
            const int32_t a = pick(0, used);
            list.Insert(a, rows, used);
            model.insert(model.begin() + a + 1, rows.begin(), rows.end());
            model.resize(model.size() - rows.size());
            used += c;
        } else if (op <= 5 && used > 0) {
            const int32_t a = pick(1, used);
            const int32_t b = pick(1, std::min(used - a + 1, op == 3 ? 30 : 2));
            list.Erase(a, b, used);
            model.erase(model.begin() + a, model.begin() + a + b);
            model.resize(model.size() + static_cast<std::size_t>(b));
            used -= b;
        } else if (op == 6 && used > 0) {
            const int32_t e = pick(0, used);
            const int32_t d = pick(1, 5); // the store moves references up only while they stay above 0
            list.ShiftRefsFrom(e, d);
            for (int32_t k = std::max(e, 1); k < static_cast<int32_t>(model.size()); ++k) {
                int32_t& ref = refOf(model[static_cast<std::size_t>(k)]);
                if (ref > 0)
                    ref += d;
            }
        } else if (op == 7 && used > 0) {
            const int32_t e = pick(1, used);
            list[e] = someRow();
            model[static_cast<std::size_t>(e)] = list[e];
        } else if (op == 8 && pick(0, 20) == 0) {
            // The entries in use keep their order, new rows go in among them.
            const int32_t count = used + pick(0, 40);
            const int32_t size = count + 1 + pick(0, 30);
            std::vector<StandingRow> rows(static_cast<std::size_t>(count) + 1);
            std::vector<int32_t> from(rows.size(), 0); // the entry each one is, 0: new
            {
                std::vector<int32_t> places(static_cast<std::size_t>(count));
                std::iota(places.begin(), places.end(), 1);
                std::shuffle(places.begin(), places.end(), rng);
                places.resize(static_cast<std::size_t>(used));
                std::sort(places.begin(), places.end());
                for (int32_t k = 0; k < used; ++k)
                    from[static_cast<std::size_t>(places[static_cast<std::size_t>(k)])] = k + 1;
            }
            for (int32_t p = 1; p <= count; ++p)
                rows[static_cast<std::size_t>(p)] =
                    from[static_cast<std::size_t>(p)] > 0 ? model[static_cast<std::size_t>(from[static_cast<std::size_t>(p)])]
                                                          : someRow();
            int32_t puts = 0;
            list.RefillFromBack(size, count, [&](auto&& put) {
                for (int32_t p = count; p >= 1; --p) {
                    // The entries not yet put read as they stood.
                    for (int32_t e = 1; e <= std::min(p, used); ++e)
                        ASSERT_EQ(list[e], model[static_cast<std::size_t>(e)]) << "step " << step << " entry " << e;
                    const int32_t f = from[static_cast<std::size_t>(p)];
                    put(f > 0 ? list[f] : rows[static_cast<std::size_t>(p)]);
                    ++puts;
                }
            });
            ASSERT_EQ(puts, count);
            model.assign(static_cast<std::size_t>(std::max(size, list.Size())), StandingRow{});
            std::copy(rows.begin() + 1, rows.end(), model.begin() + 1);
            used = count;
        } else if (op == 9 && pick(0, 10) == 0) {
            const int32_t size = used + 1 + pick(0, 50);
            list.Resize(size);
            model.resize(static_cast<std::size_t>(size));
        } else if (op == 9 && pick(0, 5) == 0) {
            list.Reserve(list.Size() + pick(0, 200)); // room only: no entry changes
        }
        ASSERT_EQ(list.Size(), static_cast<int32_t>(model.size())) << "step " << step;
        for (int32_t e = 1; e < list.Size(); ++e)
            ASSERT_EQ(list[e], model[static_cast<std::size_t>(e)]) << "step " << step << " op " << op << " entry " << e;
    }
}

} // namespace
} // namespace tavorin
