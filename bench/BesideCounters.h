#pragma once

#include <chrono>
#include <string>

#include <benchmark/benchmark.h>

// The counters of a benchmark that times our code beside a peer tool in the same run: the
// mean of each per iteration in `unit` ("ms" or "us") and our total over theirs.
inline void setBesideCounters(benchmark::State& state, double oursSeconds, double theirsSeconds,
                              const std::string& theirName, const std::string& unit = "ms") {
    const double n = static_cast<double>(state.iterations());
    if (n <= 0 || theirsSeconds <= 0)
        return;
    const double scale = unit == "us" ? 1e6 : 1e3;
    state.counters["ours_" + unit] = oursSeconds * scale / n;
    state.counters[theirName + "_" + unit] = theirsSeconds * scale / n;
    state.counters["ratio"] = oursSeconds / theirsSeconds;
}

// The seconds the work takes, on the steady clock.
template <class Work>
double benchSecondsFor(Work&& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
