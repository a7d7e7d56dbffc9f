// Node store: adding many nodes, finding a node by key and by position, and
// expanding and collapsing a node with many children.
#include <benchmark/benchmark.h>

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
        for (int i = 0; i < count; ++i) s.Add(tavorin::xRelationChild, 1);
        benchmark::DoNotOptimize(s.Rows());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AddLastChildren)->Arg(100000)->Unit(benchmark::kMillisecond);

SuperNodes& KeyedStore() {
    static SuperNodes* s = [] {
        auto* store = new SuperNodes();
        store->Initialize(100000, 1);
        for (int i = 0; i < 100000; ++i) store->Add(tavorin::xRelationLast, 0, KeyOf(i));
        return store;
    }();
    return *s;
}

void BM_LookupByKey(benchmark::State& state) {
    SuperNodes& s = KeyedStore();
    const std::u16string key = KeyOf(76543);
    for (auto _ : state) benchmark::DoNotOptimize(s.GetNodeIndexByNodeKey(key));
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
    for (int i = 0; i < 10000; ++i) s.Add(tavorin::xRelationChild, 1);
    for (auto _ : state) {
        s.SetNode_Expanded(1, true);
        s.SetNode_Expanded(1, false);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_ExpandCollapse10000Children)->Unit(benchmark::kMicrosecond);

} // namespace
