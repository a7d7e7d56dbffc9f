// Interleaved pairs: the project's code and its reference timed in one binary.
//
// Every iteration times both sides in turn (which one goes first alternates),
// so that a noisy machine moves both alike. The project's time is the
// iteration time (use UseManualTime()); the medians of both sides and their
// ratio (project / reference) are reported as the counters project_ms,
// reference_ms and ratio.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace benchpair {

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

inline double MillisecondsOf(const std::function<void()>& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// As RunPair, for sides that time only a part of their work (leaving out
// making and dropping what they work on): each returns its milliseconds.
inline void RunTimedPair(benchmark::State& state, const std::function<double()>& project,
                         const std::function<double()>& reference) {
    std::vector<double> mine, theirs;
    bool projectFirst = true;
    for (auto _ : state) {
        double p = 0, r = 0;
        if (projectFirst) {
            p = project();
            r = reference();
        } else {
            r = reference();
            p = project();
        }
        projectFirst = !projectFirst;
        mine.push_back(p);
        theirs.push_back(r);
        state.SetIterationTime(p / 1000);
    }
    const double pm = Median(mine), rm = Median(theirs);
    state.counters["project_ms"] = pm;
    state.counters["reference_ms"] = rm;
    state.counters["ratio"] = rm > 0 ? pm / rm : 0;
}

inline void RunPair(benchmark::State& state, const std::function<void()>& project,
                    const std::function<void()>& reference) {
    RunTimedPair(state, [&] { return MillisecondsOf(project); }, [&] { return MillisecondsOf(reference); });
}

} // namespace benchpair
