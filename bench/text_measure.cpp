// Measuring long texts: the lines of a text of 1,000, 10,000 and 100,000 paragraphs (some
// 70 characters each, wrapped at 300 points: two lines a paragraph), and of one paragraph of
// 16, 64 and 640 KiB. Each case reports its cost per paragraph (per KiB), in processor time
// of the measuring thread, and that cost over the cost of the smallest case of its series
// measured in the same run: it stays near 1 when the time grows with the length of the text.

#include <benchmark/benchmark.h>

#include <time.h>

#include <map>
#include <string>

#include "platform/uikit/NSAttributedString.h"
#include "platform/uikit/TextLayout.h"
#include "platform/uikit/UIFont.h"

namespace {

std::string paragraphs(long count) {
    std::string text;
    for (long i = 0; i < count; ++i) {
        text += "Paragraph " + std::to_string(i) + ": the quick brown fox jumps over the lazy dog again";
        if (i + 1 < count)
            text += '\n';
    }
    return text;
}

std::string oneParagraph(long kibibytes) {
    const size_t size = static_cast<size_t>(kibibytes) * 1024;
    std::string text;
    while (text.size() < size) text += "lorem ipsum dolor sit amet ";
    text.resize(size);
    return text;
}

// This thread's processor time: the machine's other work does not count.
double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The latest cost per unit of each case, by series and size.
std::map<std::string, std::map<long, double>>& costs() {
    static std::map<std::string, std::map<long, double>> byCase;
    return byCase;
}

// Times the lines of the text at 300 points; `units` is what the cost is counted per. The
// cost is set beside the series' smallest case, which runs first.
void measureLines(benchmark::State& state, const std::string& series, const std::string& text, double units,
                  const std::string& unit) {
    auto font = UIFont::fontWithName("DejaVu Sans", 16);
    NSAttributedString attributed(text, {{NSFontAttributeName, font}});
    TextLayout::Options options;
    options.width = 300;
    options.defaultFont = font;
    size_t lines = 0;
    double total = 0;
    for (auto _ : state) {
        double start = threadSeconds();
        lines = TextLayout::lineFragments(attributed, options).size();
        double elapsed = threadSeconds() - start;
        benchmark::DoNotOptimize(lines);
        state.SetIterationTime(elapsed);
        total += elapsed;
    }
    const double perUnit = total / static_cast<double>(state.iterations()) / units;
    auto& seriesCosts = costs()[series];
    seriesCosts[state.range(0)] = perUnit;
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["us_per_" + unit] = perUnit * 1e6;
    state.counters["vs_smallest"] = perUnit / seriesCosts.begin()->second;
}

// state.range(0): paragraphs.
void BM_ParagraphLines(benchmark::State& state) {
    measureLines(state, "paragraphs", paragraphs(state.range(0)), static_cast<double>(state.range(0)),
                 "paragraph");
}
BENCHMARK(BM_ParagraphLines)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// state.range(0): KiB of one paragraph.
void BM_LongParagraphLines(benchmark::State& state) {
    measureLines(state, "one paragraph", oneParagraph(state.range(0)), static_cast<double>(state.range(0)),
                 "kib");
}
BENCHMARK(BM_LongParagraphLines)->Arg(16)->Arg(64)->Arg(640)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
