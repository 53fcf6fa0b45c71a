// How the cost of building a layout grows with its size, from the call in the script to the
// resolved promise: a root of stacks nested 4, 8 and 15 deep (each holding the next, the
// innermost a screen: 15 stacks and the screen are as deep as a layout may nest,
// CVXMaxLayoutDepth); a root of one stack of 100, 1,000 and 10,000 screens; and the same
// numbers of screens set as a stack's children (set stack root, which renders every
// screen's component, not only the top one's). Each series reports the cost per node (a
// nested stack, or a screen), which should stay the same across the series: the cost
// should grow linearly with the work.
//
// Each timed command starts from a root of one stack with one screen, and after it an
// untimed command brings that back, so the teardown of the big layout is not counted.
//
// Past the depth a layout may have, stacks built in code show whether nesting stays
// linear: 16, 64 and 256 stacks, each made around the one before and resolving its
// options once as it is made (its presenter applies them), as the factory builds a layout.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/NavigationBenchApp.h"
#include "navigation/core/CVXLayoutInfo.h"
#include "navigation/options/CVXNavigationOptions.h"
#include "navigation/stack/CVXStackController.h"
#include "navigation/stack/CVXStackPresenter.h"

namespace {

using namespace navigation_bench;

// Layout ids carry the call's number, so no id of a layout is still registered when the
// next one comes (the old root goes away only after the new one is set). `small` is the
// stack of the last small root.
const std::string kBundle = std::string(kBundlePrelude) + R"JS(
function setRootThen(layout, key) {
  nav.setRoot('setRoot' + next++, { root: layout }).then(...report(key));
}
function screens(count) {
  const call = next;
  const children = [];
  for (let i = 0; i < count; i++) children.push(component('W' + call + '-' + i));
  return children;
}
let small = '';
globalThis.setSmall = function (key) {
  small = 'S' + next;
  setRootThen({ type: 'Stack', id: small, children: [component(small + '-screen')] }, key);
};
globalThis.setNested = function (depth, key) {
  const call = next;
  let layout = component('N' + call + '-screen');
  for (let i = depth - 1; i >= 0; i--)
    layout = { type: 'Stack', id: 'N' + call + '-' + i, children: [layout] };
  setRootThen(layout, key);
};
globalThis.setWide = function (count, key) {
  setRootThen({ type: 'Stack', id: 'W' + next, children: screens(count) }, key);
};
globalThis.setStackChildren = function (count, key) {
  nav.setStackRoot('setStackRoot' + next++, small, screens(count)).then(...report(key));
};
)JS";

RunningApp& app() {
    static RunningApp* running = new RunningApp(kBundle);
    return *running;
}

// Times `build` (a script call taking the node count and the key) with state.range(0)
// nodes, each time on a small root, and `reset` after it.
void measureBuilds(benchmark::State& state, const std::string& build, const std::string& reset) {
    auto& running = app();
    if (skippedUnlessStarted(state, running))
        return;
    const long nodes = state.range(0);
    running.issue("setSmall('small')", "small");
    double total = 0;
    long n = 0;
    for (auto _ : state) {
        double seconds = running.issue(build + "(" + std::to_string(nodes) + ", 'big')", "big");
        state.SetIterationTime(seconds);
        total += seconds;
        ++n;
        running.issue(reset, "small");
    }
    if (auto failure = completions().firstFailure(); !failure.empty())
        state.SkipWithError(failure.c_str());
    state.counters["nodes"] = benchmark::Counter(static_cast<double>(nodes));
    state.counters["us_per_node"] =
        benchmark::Counter(total * 1e6 / static_cast<double>(std::max(1L, n) * nodes));
}

void measureRoots(benchmark::State& state, const std::string& build) {
    measureBuilds(state, build, "setSmall('small')");
}

// state.range(0): stacks nested in one another.
void BM_SetRootNestedStacks(benchmark::State& state) {
    measureRoots(state, "setNested");
}
BENCHMARK(BM_SetRootNestedStacks)
    ->Arg(4)
    ->Arg(8)
    ->Arg(15)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

// state.range(0): screens in the stack.
void BM_SetRootWideStack(benchmark::State& state) {
    measureRoots(state, "setWide");
}
BENCHMARK(BM_SetRootWideStack)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

// state.range(0): screens set as the stack's children.
void BM_SetStackRootWide(benchmark::State& state) {
    measureBuilds(state, "setStackChildren", "setStackChildren(1, 'small')");
}
BENCHMARK(BM_SetStackRootWide)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

// state.range(0): stacks nested in one another, built in code.
void BM_NestStacksInCode(benchmark::State& state) {
    const long depth = state.range(0);
    auto defaults = CVXNavigationOptions::create();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        UIViewControllerPtr outer;
        for (long level = 0; level < depth; ++level) {
            std::vector<UIViewControllerPtr> children;
            if (outer)
                children.push_back(outer);
            outer =
                CVXStackController::create({CVXLayoutInfo::create("N" + std::to_string(level), ""), nullptr,
                                            CVXNavigationOptions::create(), defaults,
                                            std::make_shared<CVXStackPresenter>(nullptr, defaults), nullptr},
                                           children);
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
        state.PauseTiming();
        outer.reset();
        state.ResumeTiming();
    }
    state.counters["nodes"] = benchmark::Counter(static_cast<double>(depth));
    state.counters["us_per_node"] = benchmark::Counter(
        total * 1e6 /
        static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()) * depth));
}
BENCHMARK(BM_NestStacksInCode)->Arg(16)->Arg(64)->Arg(256)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fflush(stdout);
    // The app's threads are left to the exit.
    _exit(0);
}
