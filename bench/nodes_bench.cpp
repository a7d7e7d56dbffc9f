// Node store: adding many nodes, finding a node by key and by position,
// expanding and collapsing a node with many children, inserting a block of
// 100,000 children with one QuickAddNodes against 100,000 single Add calls,
// loading a 100,000-node tree with and without a parent-key lookup per node,
// loading trees of 2,500 to 100,000 nodes in pre-order and in breadth-first
// order, expanding and collapsing whole trees of 10,000 and 100,000 nodes,
// adding 10,000 and 100,000 hidden children at the end, sorting 10,000 and
// 100,000 flat numeric nodes, and adding and removing 10,000 nodes one by one
// at the front against the same at the end; and, as interleaved pairs, the
// loads with and without key lookups, breadth-first against pre-order, the
// breadth-first load of 16,000 nodes against four of 4,000, and ExpandAll,
// CollapseAll, a read of every node, hidden children and a sort of flat
// numeric nodes at 100,000 nodes against ten times the same at 10,000.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/Pair.h"
#include "gridlib/nodes/Slabs.h"
#include "gridlib/nodes/SuperNodes.h"
#include "platform/base/Text.h"

namespace {

using tavorin::SuperNodes;

std::u16string KeyOf(int i) {
    std::string key(1, 'k');
    key += std::to_string(i);
    return base::Utf8ToUtf16(key);
}

// 100,000 nodes added as the last children of one expanded node.
void BM_AddLastChildren(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        SuperNodes s;
        s.Initialize(1000, 2);
        s.Add(tavorin::xRelationLast, 0, u"root");
        s.SetNode_Expanded(1, true);
        for (int i = 0; i < count; ++i)
            s.Add(tavorin::xRelationChild, 1);
        benchmark::DoNotOptimize(s.Rows());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AddLastChildren)->Arg(100000)->Unit(benchmark::kMillisecond);

SuperNodes& KeyedStore() {
    static SuperNodes* s = [] {
        auto* store = new SuperNodes();
        store->Initialize(100000, 1);
        for (int i = 0; i < 100000; ++i)
            store->Add(tavorin::xRelationLast, 0, KeyOf(i));
        return store;
    }();
    return *s;
}

void BM_LookupByKey(benchmark::State& state) {
    SuperNodes& s = KeyedStore();
    const std::u16string key = KeyOf(76543);
    for (auto _ : state)
        benchmark::DoNotOptimize(s.GetNodeIndexByNodeKey(key));
}
BENCHMARK(BM_LookupByKey);

void BM_StandingIndexByNodeIndex(benchmark::State& state) {
    SuperNodes& s = KeyedStore();
    int32_t n = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.GetStandingIndexByNodeIndex(n));
        n = n % 100000 + 7919;
    }
}
BENCHMARK(BM_StandingIndexByNodeIndex);

void BM_ExpandCollapse10000Children(benchmark::State& state) {
    SuperNodes s;
    s.Initialize(10001, 1);
    s.Add();
    for (int i = 0; i < 10000; ++i)
        s.Add(tavorin::xRelationChild, 1);
    for (auto _ : state) {
        s.SetNode_Expanded(1, true);
        s.SetNode_Expanded(1, false);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_ExpandCollapse10000Children)->Unit(benchmark::kMicrosecond);

// A root expanded with `tail` top-level nodes after it: the children inserted
// under the root go in front of the tail, as rows inserted into a unit high up
// in a long grid do. Only the insertion is timed, not making and dropping the store.
void RootWithTail(SuperNodes& s, int32_t tail) {
    s.Initialize(1000, 2);
    s.Add(tavorin::xRelationLast, 0, u"root");
    s.SetNode_Expanded(1, true);
    for (int32_t i = 0; i < tail; ++i)
        s.Add(tavorin::xRelationLast);
}

constexpr int32_t kBlock = 100000;
constexpr int32_t kTail = 250;

void BM_SingleAddChildren(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<SuperNodes>();
        RootWithTail(*s, kTail);
        state.ResumeTiming();
        for (int32_t i = 0; i < kBlock; ++i)
            s->Add(tavorin::xRelationChild, 1);
        benchmark::DoNotOptimize(s->Rows());
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_SingleAddChildren)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_QuickAddNodesChildren(benchmark::State& state) {
    SuperNodes::QuickAddNodesArrays a;
    a.LevelBase1.assign(kBlock + 1, 2);
    a.ParentIndex.assign(kBlock + 1, 1);
    a.PreviousIndex.resize(kBlock + 1);
    a.NextIndex.resize(kBlock + 1);
    a.Children.assign(kBlock + 1, 0);
    a.SubNodesVisible.assign(kBlock + 1, 0);
    a.maxLength.assign(kBlock + 1, 255);
    a.Visible.assign(kBlock + 1, 1);
    a.Expanded.assign(kBlock + 1, 0);
    a.StandingNodeIndex.resize(kBlock + 1);
    for (int32_t i = 1; i <= kBlock; ++i) {
        a.PreviousIndex[i] = i == 1 ? 0 : i; // positions 2 .. kBlock + 1
        a.NextIndex[i] = i == kBlock ? 0 : i + 2;
        a.StandingNodeIndex[i] = i + 1;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<SuperNodes>();
        RootWithTail(*s, kTail);
        state.ResumeTiming();
        benchmark::DoNotOptimize(s->QuickAddNodes(tavorin::xRelationChild, 1, kBlock, a));
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(BM_QuickAddNodesChildren)->Iterations(3)->Unit(benchmark::kMillisecond);

// --- a tree load ----------------------------------------------------------------------

// 100,000 records in pre-order, each with its key and its parent's record
// number (0 for a top-level node): 1,000 units of 9 parts of 10 items each.
struct TreeRecord {
    std::u16string Key;
    int32_t Parent = 0;
};

const std::vector<TreeRecord>& TreeRecords() {
    static const std::vector<TreeRecord> records = [] {
        std::vector<TreeRecord> out;
        out.reserve(100000);
        for (int unit = 0; unit < 1000; ++unit) {
            out.push_back({KeyOf(static_cast<int>(out.size())), 0});
            const int32_t u = static_cast<int32_t>(out.size());
            for (int part = 0; part < 9; ++part) {
                out.push_back({KeyOf(static_cast<int>(out.size())), u});
                const int32_t p = static_cast<int32_t>(out.size());
                for (int item = 0; item < 10; ++item)
                    out.push_back({KeyOf(static_cast<int>(out.size())), p});
            }
        }
        return out;
    }();
    return records;
}

// Arg 1: the parent of each node is found by its key, as a loader that reads
// (key, parent key) pairs does; arg 0: the same load with the parent's index
// known (in pre-order each new node is the last one, so it is its record number).
void BM_TreeLoad(benchmark::State& state) {
    const bool lookUp = state.range(0) != 0;
    const std::vector<TreeRecord>& records = TreeRecords();
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<SuperNodes>();
        s->Initialize(1000, 2);
        state.ResumeTiming();
        for (const TreeRecord& r : records) {
            if (r.Parent == 0) {
                s->Add(tavorin::xRelationLast, 0, r.Key);
                continue;
            }
            const int32_t parent =
                lookUp ? s->GetNodeIndexByNodeKey(records[static_cast<std::size_t>(r.Parent - 1)].Key)
                       : r.Parent;
            s->Add(tavorin::xRelationChild, parent, r.Key);
        }
        benchmark::DoNotOptimize(s->Rows());
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(records.size()));
}
BENCHMARK(BM_TreeLoad)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

// --- the same tree in pre-order and in breadth-first order ------------------------------

// `count` records (a multiple of 100) of units of 9 parts of 10 items, in
// pre-order (breadthFirst false) or all units, then all parts, then all items;
// each record's parent is named by its record number in pre-order.
std::vector<TreeRecord> UnitTree(int32_t count, bool breadthFirst) {
    std::vector<TreeRecord> pre;
    pre.reserve(static_cast<std::size_t>(count));
    std::vector<int> level;
    for (int unit = 0; unit < count / 100; ++unit) {
        pre.push_back({KeyOf(static_cast<int>(pre.size())), 0});
        level.push_back(0);
        const int32_t u = static_cast<int32_t>(pre.size());
        for (int part = 0; part < 9; ++part) {
            pre.push_back({KeyOf(static_cast<int>(pre.size())), u});
            level.push_back(1);
            const int32_t p = static_cast<int32_t>(pre.size());
            for (int item = 0; item < 10; ++item) {
                pre.push_back({KeyOf(static_cast<int>(pre.size())), p});
                level.push_back(2);
            }
        }
    }
    if (!breadthFirst)
        return pre;
    std::vector<TreeRecord> out;
    out.reserve(pre.size());
    for (int l = 0; l <= 2; ++l)
        for (std::size_t i = 0; i < pre.size(); ++i)
            if (level[i] == l)
                out.push_back(pre[i]);
    return out;
}

// Args: breadth-first (0 or 1), the node count. Every node's parent is found
// by its key, and each node goes in as the parent's last child.
void BM_TreeLoadOrder(benchmark::State& state) {
    const bool breadthFirst = state.range(0) != 0;
    const int32_t count = static_cast<int32_t>(state.range(1));
    const std::vector<TreeRecord> pre = UnitTree(count, false);
    const std::vector<TreeRecord> records = UnitTree(count, breadthFirst);
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<SuperNodes>();
        s->Initialize(1000, 2);
        state.ResumeTiming();
        for (const TreeRecord& r : records) {
            if (r.Parent == 0)
                s->Add(tavorin::xRelationLast, 0, r.Key);
            else
                s->Add(tavorin::xRelationChild,
                       s->GetNodeIndexByNodeKey(pre[static_cast<std::size_t>(r.Parent - 1)].Key), r.Key);
        }
        benchmark::DoNotOptimize(s->Rows());
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_TreeLoadOrder)
    ->ArgNames({"breadth_first", "nodes"})
    ->Args({0, 2500})
    ->Args({1, 2500})
    ->Args({0, 5000})
    ->Args({1, 5000})
    ->Args({0, 10000})
    ->Args({1, 10000})
    ->Args({0, 20000})
    ->Args({1, 20000})
    ->Args({0, 100000})
    ->Args({1, 100000})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// A collapsed tree of `count` nodes loaded in pre-order: units of 9 parts of
// 10 items (wide false), or count / 2 top-level nodes of one child each (wide true).
std::unique_ptr<SuperNodes> CollapsedTree(int32_t count, bool wide) {
    auto s = std::make_unique<SuperNodes>();
    s->Initialize(1000, 2);
    if (wide) {
        for (int32_t i = 0; i < count / 2; ++i)
            s->Add(tavorin::xRelationChild, s->Add(tavorin::xRelationLast));
        return s;
    }
    for (const TreeRecord& r : UnitTree(count, false)) {
        if (r.Parent == 0)
            s->Add(tavorin::xRelationLast, 0, r.Key);
        else
            s->Add(tavorin::xRelationChild, r.Parent, r.Key);
    }
    return s;
}

// Args: wide (0 or 1, as CollapsedTree), the node count. ExpandAll of a
// collapsed tree, then CollapseAll of the expanded one; the two are timed apart.
void BM_ExpandAll(benchmark::State& state) {
    const bool wide = state.range(0) != 0;
    const int32_t count = static_cast<int32_t>(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        auto s = CollapsedTree(count, wide);
        state.ResumeTiming();
        s->ExpandAll();
        benchmark::DoNotOptimize(s->StandingRows());
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ExpandAll)
    ->ArgNames({"wide", "nodes"})
    ->ArgsProduct({{0, 1}, {10000, 100000}})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

void BM_CollapseAll(benchmark::State& state) {
    const bool wide = state.range(0) != 0;
    const int32_t count = static_cast<int32_t>(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        auto s = CollapsedTree(count, wide);
        s->ExpandAll();
        state.ResumeTiming();
        s->CollapseAll();
        benchmark::DoNotOptimize(s->StandingRows());
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_CollapseAll)
    ->ArgNames({"wide", "nodes"})
    ->ArgsProduct({{0, 1}, {10000, 100000}})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// Arg: the node count. Collapsed top-level nodes with 9 children each, every
// child added at the end of the tree, out of view.
void BM_HiddenChildrenAtEnd(benchmark::State& state) {
    const int32_t count = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<SuperNodes>();
        s->Initialize(1000, 2);
        state.ResumeTiming();
        for (int32_t i = 0; i < count / 10; ++i) {
            const int32_t top = s->Add(tavorin::xRelationLast);
            for (int k = 0; k < 9; ++k)
                s->Add(tavorin::xRelationChild, top);
        }
        benchmark::DoNotOptimize(s->Rows());
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_HiddenChildrenAtEnd)->Arg(10000)->Arg(100000)->Iterations(5)->Unit(benchmark::kMillisecond);

// --- interleaved pairs --------------------------------------------------------------------

// The milliseconds of loading `records` into a new store, each node added as
// its parent's last child, the parent found by its key (lookUp) or taken from
// the record (then the records must be in pre-order); making and dropping
// the store are not timed.
double LoadMs(const std::vector<TreeRecord>& records, const std::vector<TreeRecord>& pre, bool lookUp) {
    auto s = std::make_unique<SuperNodes>();
    s->Initialize(1000, 2);
    const double ms = benchpair::MillisecondsOf([&] {
        for (const TreeRecord& r : records) {
            if (r.Parent == 0) {
                s->Add(tavorin::xRelationLast, 0, r.Key);
                continue;
            }
            const int32_t parent =
                lookUp ? s->GetNodeIndexByNodeKey(pre[static_cast<std::size_t>(r.Parent - 1)].Key) : r.Parent;
            s->Add(tavorin::xRelationChild, parent, r.Key);
        }
    });
    benchmark::DoNotOptimize(s->Rows());
    return ms;
}

// The 100,000-node load with a parent-key lookup per node against the same without.
void BM_TreeLoadKeysPair(benchmark::State& state) {
    const std::vector<TreeRecord> pre = UnitTree(100000, false);
    benchpair::RunTimedPair(
        state, [&] { return LoadMs(pre, pre, true); }, [&] { return LoadMs(pre, pre, false); });
}
BENCHMARK(BM_TreeLoadKeysPair)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

// Arg: the node count. The load in breadth-first order against the same in
// pre-order, both finding each parent by its key.
void BM_BreadthFirstLoadPair(benchmark::State& state) {
    const int32_t count = static_cast<int32_t>(state.range(0));
    const std::vector<TreeRecord> pre = UnitTree(count, false);
    const std::vector<TreeRecord> bfs = UnitTree(count, true);
    benchpair::RunTimedPair(
        state, [&] { return LoadMs(bfs, pre, true); }, [&] { return LoadMs(pre, pre, true); });
}
BENCHMARK(BM_BreadthFirstLoadPair)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Iterations(6)
    ->Unit(benchmark::kMillisecond);

// The growth of the breadth-first load: 16,000 nodes against four loads of
// 4,000, each parent found by its key. `exponent` is the load's growth,
// time ~ nodes^exponent, read from the ratio (1 for a load whose every node
// costs the same however many there are).
void BM_BreadthFirstGrowthPair(benchmark::State& state) {
    const std::vector<TreeRecord> pre = UnitTree(16000, false), bfs = UnitTree(16000, true);
    const std::vector<TreeRecord> smallPre = UnitTree(4000, false), smallBfs = UnitTree(4000, true);
    benchpair::RunTimedPair(
        state, [&] { return LoadMs(bfs, pre, true); },
        [&] {
            double ms = 0;
            for (int t = 0; t < 4; ++t)
                ms += LoadMs(smallBfs, smallPre, true);
            return ms;
        });
    const double ratio = state.counters["ratio"];
    state.counters["exponent"] = ratio > 0 ? 1 + std::log(ratio) / std::log(4.0) : 0;
}
BENCHMARK(BM_BreadthFirstGrowthPair)->UseManualTime()->Iterations(12)->Unit(benchmark::kMillisecond);

// The milliseconds of `times` runs of f on a new collapsed tree of `count`
// nodes (wide, see CollapsedTree), expanded first when `expanded`.
template <class F>
double TreeMs(int32_t count, int32_t times, bool expanded, F f) {
    double ms = 0;
    for (int32_t t = 0; t < times; ++t) {
        auto s = CollapsedTree(count, true);
        if (expanded)
            s->ExpandAll();
        ms += benchpair::MillisecondsOf([&] { f(*s); });
        benchmark::DoNotOptimize(s->StandingRows());
    }
    return ms;
}

void BM_ExpandAllPair(benchmark::State& state) {
    auto expand = [](SuperNodes& s) { s.ExpandAll(); };
    benchpair::RunTimedPair(
        state, [&] { return TreeMs(100000, 1, false, expand); },
        [&] { return TreeMs(10000, 10, false, expand); });
}
BENCHMARK(BM_ExpandAllPair)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

void BM_CollapseAllPair(benchmark::State& state) {
    auto collapse = [](SuperNodes& s) { s.CollapseAll(); };
    benchpair::RunTimedPair(
        state, [&] { return TreeMs(100000, 1, true, collapse); },
        [&] { return TreeMs(10000, 10, true, collapse); });
}
BENCHMARK(BM_CollapseAllPair)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

// Without a goal: what reaching every node once costs on the same trees, the
// state flags of each read through NodeRecordAt, 100,000 nodes against ten
// times 10,000 (the share of the ratios above that the memory the nodes lie
// in takes: the small trees stay in the processor's caches, the large one
// does not).
void BM_NodeReadPair(benchmark::State& state) {
    auto read = [](SuperNodes& s) {
        int32_t shown = 0;
        for (int32_t i = 1; i <= s.Rows(); ++i)
            shown += s.NodeRecordAt(i)->Visible ? 1 : 0;
        benchmark::DoNotOptimize(shown);
    };
    benchpair::RunTimedPair(
        state, [&] { return TreeMs(100000, 1, false, read); },
        [&] { return TreeMs(10000, 10, false, read); });
}
BENCHMARK(BM_NodeReadPair)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

// `count` / 10 collapsed top-level nodes of 9 children each, every child
// added at the end out of view, `times` times into a new store.
double HiddenChildrenMs(int32_t count, int32_t times) {
    double ms = 0;
    for (int32_t t = 0; t < times; ++t) {
        auto s = std::make_unique<SuperNodes>();
        s->Initialize(1000, 2);
        ms += benchpair::MillisecondsOf([&] {
            for (int32_t i = 0; i < count / 10; ++i) {
                const int32_t top = s->Add(tavorin::xRelationLast);
                for (int k = 0; k < 9; ++k)
                    s->Add(tavorin::xRelationChild, top);
            }
        });
        benchmark::DoNotOptimize(s->Rows());
    }
    return ms;
}

void BM_HiddenChildrenPair(benchmark::State& state) {
    benchpair::RunTimedPair(
        state, [] { return HiddenChildrenMs(100000, 1); }, [] { return HiddenChildrenMs(10000, 10); });
}
BENCHMARK(BM_HiddenChildrenPair)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

// --- sorting ------------------------------------------------------------------------------

// Arg: the number of flat nodes, whose texts are numbers with repeats.
void BM_SortFlatNumeric(benchmark::State& state) {
    const int32_t count = static_cast<int32_t>(state.range(0));
    std::mt19937 rng(8128);
    std::vector<std::u16string> texts;
    texts.reserve(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        texts.push_back(base::Utf8ToUtf16(std::to_string(rng() % static_cast<uint32_t>(count))));
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<SuperNodes>();
        s->Initialize(count, 2);
        for (const auto& t : texts)
            s->Add(tavorin::xRelationLast, 0, {}, t);
        state.ResumeTiming();
        benchmark::DoNotOptimize(s->Sort(0, false, tavorin::xSortByNumeric, false));
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SortFlatNumeric)->Arg(10000)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);

// `times` sorts by number of new stores of `count` flat nodes, whose texts are
// numbers with repeats; making and filling the stores are not timed.
double SortFlatMs(int32_t count, int32_t times) {
    std::mt19937 rng(8128);
    std::vector<std::u16string> texts;
    texts.reserve(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        texts.push_back(base::Utf8ToUtf16(std::to_string(rng() % static_cast<uint32_t>(count))));
    double ms = 0;
    for (int32_t t = 0; t < times; ++t) {
        auto s = std::make_unique<SuperNodes>();
        s->Initialize(count, 2);
        for (const auto& text : texts)
            s->Add(tavorin::xRelationLast, 0, {}, text);
        ms += benchpair::MillisecondsOf(
            [&] { benchmark::DoNotOptimize(s->Sort(0, false, tavorin::xSortByNumeric, false)); });
    }
    return ms;
}

// The sort of 100,000 flat nodes against ten sorts of 10,000.
void BM_SortFlatPair(benchmark::State& state) {
    benchpair::RunTimedPair(
        state, [] { return SortFlatMs(100000, 1); }, [] { return SortFlatMs(10000, 10); });
}
BENCHMARK(BM_SortFlatPair)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

// --- adding and removing one by one at the front and at the end -----------------------------

constexpr int32_t kOneByOne = 10000;

void BM_AddOneByOne(benchmark::State& state) {
    const int32_t relation = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<SuperNodes>();
        s->Initialize(1000, 2);
        state.ResumeTiming();
        for (int32_t i = 0; i < kOneByOne; ++i)
            s->Add(relation, 0, KeyOf(i));
        benchmark::DoNotOptimize(s->Rows());
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kOneByOne);
}
BENCHMARK(BM_AddOneByOne)
    ->ArgName("relation")
    ->Arg(tavorin::xRelationLast)
    ->Arg(tavorin::xRelationFirst)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// Arg 1: Remove(1) until the store is empty; arg 0: Remove(Rows).
void BM_RemoveOneByOne(benchmark::State& state) {
    const bool front = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<SuperNodes>();
        s->Initialize(1000, 2);
        for (int32_t i = 0; i < kOneByOne; ++i)
            s->Add(tavorin::xRelationLast, 0, KeyOf(i));
        state.ResumeTiming();
        while (s->Rows() > 0)
            s->Remove(front ? 1 : s->Rows());
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kOneByOne);
}
BENCHMARK(BM_RemoveOneByOne)->ArgName("front")->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

// --- memory per row -------------------------------------------------------------------

// Bytes the heap holds for the process now (mallinfo2: small blocks in use
// and mapped large blocks).
std::size_t HeapInUse() {
    const struct mallinfo2 m = ::mallinfo2();
    return m.uordblks + m.hblkhd;
}

// Rows of a keyed node with 8 short cell texts each (as a price list's rows:
// code, name, unit, numbers), after the blank records have a control's
// defaults; `bytes_per_row` is the heap the store holds divided by the rows.
void BM_BytesPerRow(benchmark::State& state) {
    const int32_t rows = static_cast<int32_t>(state.range(0));
    tavorin::WriteBlankRecordDefaults();
    const std::u16string texts[] = {u"t", u"自购", u"12.50", u"13.5", u"8", u"0.08", u"1.25", u"-0.5"};
    double perRow = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The slabs earlier stores left are not this store's bytes.
        tavorin::ReleaseKeptNodeMemory();
        ::malloc_trim(0);
        const std::size_t before = HeapInUse();
        state.ResumeTiming();
        auto s = std::make_unique<SuperNodes>();
        s->Initialize(1000, 8);
        for (int32_t i = 1; i <= rows; ++i) {
            s->Add(tavorin::xRelationLast, 0, KeyOf(i),
                   u"材料" + base::Utf8ToUtf16(std::to_string(i % 1000)));
            for (int32_t c = 1; c <= 8; ++c)
                s->SetSubItem_Text(i, c, texts[c - 1]);
        }
        state.PauseTiming();
        perRow = static_cast<double>(HeapInUse() - before) / rows;
        s.reset();
        state.ResumeTiming();
    }
    tavorin::ResetBlankRecords();
    state.counters["bytes_per_row"] = perRow;
}
BENCHMARK(BM_BytesPerRow)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
