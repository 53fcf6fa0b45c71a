// Options trees against plain JSON decoding: what building, merging over a parent
// tree and resolving with the default options cost for a realistic screen. The last
// benchmark times the whole road from the text beside decoding the text alone, in the
// same iterations, and prints their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <string_view>

#include "bench/BesideCounters.h"
#include "navigation/options/CVXNavigationOptions.h"

namespace {

// A screen's options as a script sends them, about 150 keys: top bar with title,
// subtitle, background, back button and buttons; layout; status bar; animations. Its
// images (ICON) are a small file that exists, so that building reads them as an app's
// screen does, and no error is logged.
const char* const kScreenTemplate = R"({
  "topBar": {
    "visible": true, "animate": true, "hideOnScroll": false, "drawBehind": false, "noBorder": true,
    "borderColor": 4293256677, "testID": "topBar", "barStyle": "default",
    "leftButtonColor": 4278190335, "rightButtonColor": 4278190335, "leftButtonDisabledColor": 4286611584,
    "rightButtonDisabledColor": 4286611584, "animateLeftButtons": false, "animateRightButtons": true,
    "searchBarPlaceholder": "Search", "searchBarHiddenWhenScrolling": true,
    "title": {"text": "Inbox", "fontSize": 17, "fontFamily": "Helvetica", "fontWeight": "semibold",
              "color": 4278190080, "alignment": "center",
              "component": {"name": "TitleView", "componentId": "title1", "alignment": "fill", "waitForRender": true}},
    "subtitle": {"text": "3 unread", "fontSize": 12, "fontFamily": "Helvetica", "color": 4286611584, "alignment": "center"},
    "largeTitle": {"visible": false, "fontSize": 34, "fontFamily": "Helvetica", "fontWeight": "bold", "color": 4278190080},
    "background": {"color": 4294967295, "translucent": false, "blur": false, "clipToBounds": true,
                   "component": {"name": "BarBackground", "componentId": "bg1", "waitForRender": false}},
    "backButton": {"identifier": "back", "title": "Back", "showTitle": true, "color": 4278190335, "visible": true,
                   "testID": "back", "fontFamily": "Helvetica", "fontSize": 17, "enableMenu": false,
                   "displayMode": "default", "popStackOnPress": true, "icon": "ICON",
                   "iconBackground": {"color": 4293256677, "cornerRadius": 8, "width": 32, "height": 32}},
    "leftButtons": [
      {"id": "menu", "icon": "ICON", "color": 4278190335, "disabledColor": 4286611584, "enabled": true,
       "testID": "menu", "accessibilityLabel": "Menu", "iconInsets": {"top": 2, "left": 2, "bottom": 2, "right": 2},
       "iconBackground": {"color": 4293256677, "cornerRadius": 16, "width": 32, "height": 32}}
    ],
    "rightButtons": [
      {"id": "compose", "systemItem": "compose", "color": 4278190335, "enabled": true, "testID": "compose"},
      {"id": "search", "sfSymbol": "magnifyingglass", "color": 4278190335, "enabled": false,
       "disabledColor": 4286611584, "testID": "search", "accessibilityLabel": "Search"},
      {"id": "profile", "component": {"name": "Avatar", "componentId": "avatar1", "waitForRender": true},
       "testID": "profile"}
    ]
  },
  "layout": {"backgroundColor": 4294967295, "componentBackgroundColor": 4294967295, "direction": "ltr",
             "orientation": ["portrait", "landscape"], "autoHideHomeIndicator": false,
             "insets": {"top": 0, "left": 0, "bottom": 0, "right": 0}},
  "statusBar": {"visible": true, "style": "dark", "hideWithTopBar": false, "blur": false, "animate": true},
  "modal": {"swipeToDismiss": true},
  "overlay": {"interceptTouchOutside": true, "handleKeyboardEvents": false},
  "window": {"backgroundColor": 4294967295},
  "popGesture": true, "navigationButtonEventOnSwipeBack": false, "backgroundImage": "ICON",
  "modalPresentationStyle": "pageSheet", "modalTransitionStyle": "coverVertical",
  "animations": {
    "push": {"enabled": true, "waitForRender": true,
             "content": {"enter": {"alpha": {"from": 0, "to": 1, "duration": 300, "startDelay": 0, "interpolation": {"type": "decelerate"}},
                                   "translationX": {"from": 400, "to": 0, "duration": 300, "interpolation": {"type": "spring", "mass": 1, "damping": 500}}},
                         "exit": {"alpha": {"from": 1, "to": 0, "duration": 300}}},
             "topBar": {"enter": {"alpha": {"from": 0, "to": 1, "duration": 200}}},
             "sharedElementTransitions": [{"fromId": "image1", "toId": "image2", "duration": 400, "interpolation": {"type": "overshoot"}}],
             "elementTransitions": [{"id": "title", "alpha": {"from": 0, "to": 1, "duration": 250}}]},
    "pop": {"enabled": true, "content": {"exit": {"translationX": {"from": 0, "to": 400, "duration": 250}}}},
    "showModal": {"enabled": true, "enter": {"translationY": {"from": 800, "to": 0, "duration": 300}}},
    "dismissModal": {"enabled": true, "exit": {"translationY": {"from": 0, "to": 800, "duration": 300}}},
    "setRoot": {"enabled": true, "waitForRender": false, "alpha": {"from": 0, "to": 1, "duration": 300}}
  }
})";

// Builds the screen's text by putting the icon file's path wherever the template says ICON. The
// template has three such places: the back button's icon, the left button's icon and the
// background image. The search is case-sensitive, so the "icon" keys themselves are left alone.
std::string screenText() {
    constexpr std::string_view placeholder = "ICON";
    // The macro must expand to a string literal, because it is joined to the literal after it at
    // compile time. The path goes into the JSON without escaping, so it must hold no quote or
    // backslash.
    const std::string icon = CVX_FIXTURES_DIR "/navigation_options/icon.png";
    std::string text = kScreenTemplate;
    // Each search resumes after the path just inserted, not at its start. A path that itself
    // contained ICON would otherwise be replaced again and again, and the loop would not end.
    for (auto at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + icon.size()))
        text.replace(at, placeholder.size(), icon);
    return text;
}
// Built once, before main runs. The template is a plain pointer to a literal, so it is ready by
// the time this initializer reads it. The benchmarks below share this one text, which keeps their
// times comparable.
const std::string kScreen = screenText();

// The stack above the screen, and the application's default options.
const char* const kParent = R"({
  "topBar": {"visible": true, "title": {"color": 4278190080, "fontSize": 17},
             "background": {"color": 4294375158, "translucent": true},
             "backButton": {"showTitle": false, "color": 4278190335}},
  "layout": {"backgroundColor": 4294375158, "orientation": "portrait"},
  "statusBar": {"style": "light", "visible": true},
  "popGesture": true
})";
// Ranks last in the merge, after the screen and the parent. Every key set here is also set by the
// screen, so the screen's value should stand: setRoot's waitForRender is true here and false in
// the screen, and false is what the merge order gives.
const char* const kDefaults = R"({
  "topBar": {"animate": true, "noBorder": false, "title": {"fontWeight": "regular"}},
  "layout": {"componentBackgroundColor": 4294967295, "direction": "ltr"},
  "statusBar": {"animate": true, "blur": false},
  "modal": {"swipeToDismiss": true},
  "animations": {"push": {"waitForRender": true}, "setRoot": {"waitForRender": true}}
})";

// The baseline for the benchmarks below: the same text, decoded but not turned into typed options.
// The decoded value is a temporary, so its destruction is part of the time as well.
void JsonParse(benchmark::State& state) {
    for (auto _ : state) {
        // Without this the compiler could drop a parse whose result nobody reads.
        benchmark::DoNotOptimize(ScriptValue::parse(kScreen));
    }
    // Takes the total over the run, not the size of one text, so it is set after the loop, when
    // the iteration count is final. The library divides it by the time to print a throughput.
    state.SetBytesProcessed(state.iterations() * kScreen.size());
}
BENCHMARK(JsonParse);

// Building the typed tree from already decoded JSON.
void OptionsBuild(benchmark::State& state) {
    // Decoded once outside the loop, so the time holds the building of the tree alone. Every
    // iteration builds from this same value.
    ScriptValue screen = ScriptValue::parse(kScreen);
    for (auto _ : state) {
        benchmark::DoNotOptimize(CVXNavigationOptions::create(screen));
    }
}
BENCHMARK(OptionsBuild);

// A resolution as a screen does it: a copy of its tree merged over its parent's,
// completed with the default options.
void OptionsMergeAndResolve(benchmark::State& state) {
    // The three trees are made before the timing starts and are reused by every iteration, which
    // leaves only the copy and the two merges in the loop.
    auto screen = CVXNavigationOptions::create(ScriptValue::parse(kScreen));
    auto parent = CVXNavigationOptions::create(ScriptValue::parse(kParent));
    auto defaults = CVXNavigationOptions::create(ScriptValue::parse(kDefaults));
    for (auto _ : state) {
        // Order matters: the parent comes before the defaults, so a value from the stack above
        // outranks an application default. Starting from a copy lets each iteration begin from the
        // same screen tree.
        auto resolved = screen->copy()->withDefault(parent)->withDefault(defaults);
        // Reads one option out of the merged tree, so that the result is used. The screen says
        // "dark" and the parent "light"; merged over its parent, the screen keeps "dark".
        benchmark::DoNotOptimize(resolved->statusBar->style->withDefault("default"));
    }
}
BENCHMARK(OptionsMergeAndResolve);

// Everything from the text: decode, build, merge over the parent, resolve.
void OptionsFromText(benchmark::State& state) {
    // The parent and the defaults stay outside the loop: an app holds them already when a new
    // screen's options arrive, so only the screen's own text is decoded each time.
    auto parent = CVXNavigationOptions::create(ScriptValue::parse(kParent));
    auto defaults = CVXNavigationOptions::create(ScriptValue::parse(kDefaults));
    for (auto _ : state) {
        // The tree is built afresh in each iteration, so nothing made from the text is carried
        // over by this loop from one to the next.
        auto screen = CVXNavigationOptions::create(ScriptValue::parse(kScreen));
        auto resolved = screen->copy()->withDefault(parent)->withDefault(defaults);
        benchmark::DoNotOptimize(resolved->layout->supportedOrientations());
    }
    // Counts the screen's text only, as JsonParse does, so the two throughputs can be set side by
    // side although this one also builds and merges.
    state.SetBytesProcessed(state.iterations() * kScreen.size());
}
BENCHMARK(OptionsFromText);

// Options from text beside nlohmann::json::parse of the same text, each over a batch so
// that the clock's own cost stays out.
void OptionsFromTextBesideJsonParse(benchmark::State& state) {
    // Three clock reads cover 40 pieces of work, 20 on each side. Both sides must use the same
    // batch size, since both are divided by it below.
    constexpr int kBatch = 20;
    auto parent = CVXNavigationOptions::create(ScriptValue::parse(kParent));
    auto defaults = CVXNavigationOptions::create(ScriptValue::parse(kDefaults));
    double oursTotal = 0, parseTotal = 0;
    for (auto _ : state) {
        // Both sides run back to back within one iteration, so a slow spell of the machine tends
        // to weigh on both and disturbs their ratio less than two separate runs would.
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kBatch; ++i) {
            auto screen = CVXNavigationOptions::create(ScriptValue::parse(kScreen));
            auto resolved = screen->copy()->withDefault(parent)->withDefault(defaults);
            benchmark::DoNotOptimize(resolved->layout->supportedOrientations());
        }
        // One reading ends our batch and starts the parser's, so no time falls between the two.
        auto middle = std::chrono::steady_clock::now();
        for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(nlohmann::json::parse(kScreen));
        auto end = std::chrono::steady_clock::now();
        // Time per text, not per batch: a batch of 4 ms gives 4 ms / 20 = 200 us.
        const double ours = std::chrono::duration<double>(middle - start).count() / kBatch;
        // Both totals add up per-text times over the same iterations, so their quotient is also
        // the quotient of the averages.
        oursTotal += ours;
        parseTotal += std::chrono::duration<double>(end - middle).count() / kBatch;
        // Only our side is reported as the benchmark's time. The parser's share reaches the output
        // through the counters set after the loop.
        state.SetIterationTime(ours);
    }
    setBesideCounters(state, oursTotal, parseTotal, "json_parse", "us");
}
// Manual time makes the library use the value given to SetIterationTime; otherwise it would report
// the whole iteration, both batches included. The two seconds are counted in that manual time too,
// so the run lasts far longer: at 200 us a text it takes 10,000 iterations, which is 200,000 texts
// or 40 s on our side alone.
BENCHMARK(OptionsFromTextBesideJsonParse)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2);

}  // namespace

// Defines main, so it has to stand outside the unnamed namespace. The benchmarks were registered
// by their static objects before main starts.
BENCHMARK_MAIN();
