// Node store: adding many nodes, finding a node by key and by position,
// expanding and collapsing a node with many children, and inserting a block of
// 100,000 children with one QuickAddNodes against 100,000 single Add calls.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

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

} // namespace
