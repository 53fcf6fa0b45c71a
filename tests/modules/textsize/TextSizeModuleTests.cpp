/*
 * Checks the text measuring module through its script interface: each test calls a method with
 * JSON-like arguments, waits for the promise and compares the sizes, line data or font facts it
 * answers. Expected values are mostly derived from other measurements or from the fonts'
 * proportions, so few depend on exact glyph widths. The font names and families rely on the
 * process-wide DejaVu configuration being in place before the first font lookup. Rounding depends
 * on the screen scale in PlatformSettings, which is shared by the whole process.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "modules/textsize/ZentoRNTextSize.h"
#include "platform/foundation/PlatformSettings.h"
#include "tests/modules/support/ModuleHost.h"

namespace {

class TextSizeTest : public testing::Test {
protected:
    // The `scripts` member is built before this body runs, so the module is registered once the
    // host exists and before the first call.
    TextSizeTest() { ZentoRNTextSize::registerModule(); }

    ModuleHost::Settled call(const std::string& method, const ScriptValue& arguments) {
        return scripts.call(ZentoRNTextSize::kName, method, arguments);
    }
    // For calls that must succeed: a rejection fails the test with its code and message, and the
    // test goes on with a null value. Tests that expect a rejection use call().
    ScriptValue resolved(const std::string& method, const ScriptValue& arguments) {
        auto settled = call(method, arguments);
        EXPECT_TRUE(settled.resolved) << method << ": " << settled.code << " " << settled.message;
        return settled.value;
    }
    // Takes a copy and sets the font in it, overriding any family or size the caller gave. Tests
    // about other fonts go through resolved() instead.
    ScriptValue measure(ScriptValue options) {
        options["fontFamily"] = "DejaVu Sans";
        options["fontSize"] = 16;
        return resolved("measure", ScriptValue::array({options}));
    }
    // Thirds of a point have no exact binary form, so the product is compared with a small
    // tolerance: at scale 3 a width of 33.333... times 3 must come within 1e-9 of 100.
    static bool onPixelGrid(double value, double scale) {
        return std::abs(value * scale - std::round(value * scale)) < 1e-9;
    }

    ModuleHost scripts;
};

const char* const kSentence = "The quick brown fox jumps over the lazy dog";

TEST_F(TextSizeTest, WrappingAddsLinesAndKeepsTheWidthWithinTheLimit) {
    auto oneLine = measure({{"text", kSentence}, {"usePreciseWidth", true}});
    EXPECT_EQ(oneLine["lineCount"], 1);
    double fullWidth = oneLine["width"];
    double lineHeight = oneLine["height"];
    EXPECT_GT(fullWidth, 200);
    // The width is rounded up to pixels and the last line's width is not, so on a single line the
    // first is never the smaller.
    EXPECT_GE(fullWidth, oneLine["lastLineWidth"].get<double>());

    // The first two limits follow from the measured width, so they force a wrap whatever the
    // glyphs' exact advances.
    for (double limit : {fullWidth / 2, fullWidth / 3, 60.0}) {
        auto wrapped = measure({{"text", kSentence}, {"width", limit}});
        int lines = wrapped["lineCount"];
        EXPECT_GT(lines, 1) << limit;
        EXPECT_LE(wrapped["width"].get<double>(), limit) << limit;
        // The single line's height is already rounded up to pixels, so multiplying it adds up the
        // rounding. Half a point per line is allowed, 1.5 points for three lines.
        EXPECT_NEAR(wrapped["height"].get<double>(), lines * lineHeight, lines * 0.5) << limit;
    }
    // Line breaks in the text make lines of their own without any width.
    EXPECT_EQ(measure({{"text", "one\ntwo\nthree"}})["lineCount"], 3);
}

TEST_F(TextSizeTest, SizesRoundUpToTheScreensPixels) {
    for (double scale : {3.0, 2.0, 1.0}) {
        // The same host measures at all three scales, so the module has to follow a change of the
        // setting between calls.
        PlatformSettings::update([scale](PlatformSettings& settings) { settings.screenScale = scale; });
        auto size = measure({{"text", kSentence}, {"width", 150}, {"usePreciseWidth", true}});
        EXPECT_TRUE(onPixelGrid(size["width"], scale)) << scale << " " << size.dump();
        EXPECT_TRUE(onPixelGrid(size["height"], scale)) << scale << " " << size.dump();
        auto one = measure({{"text", "Hello"}, {"usePreciseWidth", true}});
        double precise = one["lastLineWidth"];
        // The module adds 0.001 before rounding up. At scale 3 a precise width of 40.2 gives
        // 40.201 * 3 = 120.603, then 121 pixels, or 40.333 points; an exact 40 also goes up to 121
        // pixels.
        EXPECT_DOUBLE_EQ(one["width"].get<double>(), std::ceil((precise + 0.001) * scale) / scale) << scale;
    }
    // The setting outlives this test and the next one counts on a scale of 3. The checks above do
    // not end the test when they fail, so this line is still reached.
    PlatformSettings::reset();
}

TEST_F(TextSizeTest, NegativeLetterSpacingIsAddedBackToTheWidth) {
    auto tight = measure({{"text", "Spacing"}, {"letterSpacing", -1}, {"usePreciseWidth", true}});
    auto plain = measure({{"text", "Spacing"}, {"usePreciseWidth", true}});
    double precise = tight["lastLineWidth"];
    EXPECT_LT(precise, plain["lastLineWidth"].get<double>());
    // The point taken off by the spacing is put back before rounding: a precise width of 50.2
    // gives 51.201 * 3 = 153.603, then 154 / 3 = 51.333.
    EXPECT_DOUBLE_EQ(tight["width"].get<double>(), std::ceil((precise + 1 + 0.001) * 3) / 3);
}

TEST_F(TextSizeTest, LineInfoLeavesOutTrailingWhiteSpaceAndAnswersTheLastLineForLinesPastIt) {
    // `line` is the line asked for and `wantLine` the one answered. `end` is the offset just past
    // the last character that counts.
    struct Case {
        const char* text;
        int line;
        int wantLine, start, end;
    };
    for (const auto& c : {Case{"Hello world ", 0, 0, 0, 11}, Case{"first line\nsecond\t\n", 0, 0, 0, 10},
                          Case{"first line\nsecond\t\n", 1, 1, 11, 17}, Case{"first\nlast  ", 7, 1, 6, 10},
                          Case{"日本語 ", 0, 0, 0, 3}}) {
        auto size = measure({{"text", c.text}, {"lineInfoForLine", c.line}});
        ASSERT_TRUE(size.contains("lineInfo")) << c.text << " " << size.dump();
        const auto& info = size["lineInfo"];
        EXPECT_EQ(info["line"], c.wantLine) << c.text;
        EXPECT_EQ(info["start"], c.start) << c.text;
        EXPECT_EQ(info["end"], c.end) << c.text;
        EXPECT_GT(info["width"].get<double>(), 0) << c.text;
        EXPECT_LE(info["bottom"].get<double>(), size["height"].get<double>()) << c.text;
    }
    auto lines = measure({{"text", "first\nlast"}, {"lineInfoForLine", 1}});
    auto first = measure({{"text", "first\nlast"}, {"lineInfoForLine", 0}});
    EXPECT_GT(lines["lineInfo"]["bottom"].get<double>(), first["lineInfo"]["bottom"].get<double>());
    // A negative line asks for no line info at all, unlike a line past the end, which falls back
    // to the last one.
    EXPECT_FALSE(measure({{"text", "one"}, {"lineInfoForLine", -1}}).contains("lineInfo"));
}

TEST_F(TextSizeTest, FlatHeightsMeasureEachTextOfTheList) {
    // The list keeps its order and length: an empty text takes the fixed height 14, and an entry
    // that is not a string takes 0.
    auto heights =
        resolved("flatHeights", {{{"text", {kSentence, "", 5}}, {"width", 100}, {"fontSize", 16}}});
    // Measured without a family, as the list is. The measure() helper would set DejaVu Sans and
    // might give another height.
    auto single = resolved("measure", {{{"text", kSentence}, {"width", 100}, {"fontSize", 16}}});
    EXPECT_EQ(heights, (ScriptValue{single["height"], 14, 0}));
}

TEST_F(TextSizeTest, EmptyTextHasTheFixedSizeWhateverTheFont) {
    // Neither the unknown family nor the size that is no number may cause a rejection, since an
    // empty text needs no font.
    auto empty = resolved("measure", {{{"text", ""}, {"fontFamily", "No Such Family"}, {"fontSize", "big"}}});
    EXPECT_EQ(empty, (ScriptValue{{"width", 0}, {"height", 14}, {"lineCount", 0}, {"lastLineWidth", 0}}));
}

TEST_F(TextSizeTest, FontsFromSpecsReportTheirWeightStyleAndMetrics) {
    // A null `name` skips the name check, for specs that give no family.
    struct Case {
        ScriptValue specs;
        const char* weight;
        const char* style;
        const char* name;
    };
    // Weights come back in one normal form: "700" is reported as "bold" and "semibold" as "600",
    // while the other numbers stay as they are.
    for (const auto& c : {
             Case{{{"fontWeight", "bold"}}, "bold", "normal", nullptr},
             Case{
                 {{"fontFamily", "DejaVu Sans"}, {"fontWeight", "700"}}, "bold", "normal", "DejaVuSans-Bold"},
             Case{{{"fontFamily", "DejaVu Serif"}}, "normal", "normal", "DejaVuSerif"},
             Case{{{"fontWeight", "100"}}, "100", "normal", nullptr},
             Case{{{"fontWeight", "300"}}, "300", "normal", nullptr},
             Case{{{"fontWeight", "500"}}, "500", "normal", nullptr},
             Case{{{"fontWeight", "semibold"}}, "600", "normal", nullptr},
             Case{{{"fontWeight", "900"}}, "900", "normal", nullptr},
             Case{{{"fontStyle", "italic"}}, "normal", "italic", nullptr},
         }) {
        auto info = resolved("fontFromSpecs", ScriptValue::array({c.specs}));
        EXPECT_EQ(info["fontWeight"], c.weight) << c.specs.dump();
        EXPECT_EQ(info["fontStyle"], c.style) << c.specs.dump();
        if (c.name) {
            EXPECT_EQ(info["fontName"], c.name) << c.specs.dump();
        }
        // Pins the number of keys, so adding a field to the answer means changing this count.
        EXPECT_EQ(info.size(), 13u) << info.dump();
    }

    auto info = resolved("fontFromSpecs", {{{"fontFamily", "DejaVu Sans"}, {"fontSize", 20}}});
    EXPECT_EQ(info["fontFamily"], "DejaVu Sans");
    EXPECT_EQ(info["fontSize"], 20);
    EXPECT_TRUE(info["fontVariant"].is_null());
    // DejaVu Sans draws capitals 1493 and lower case 1120 of its 2048 units high.
    EXPECT_NEAR(info["capHeight"].get<double>(), 20 * 1493 / 2048.0, 0.01);
    // At size 20 this is 10.94 points, and the capitals above come to 14.58.
    EXPECT_NEAR(info["xHeight"].get<double>(), 20 * 1120 / 2048.0, 0.01);
    EXPECT_GT(info["ascender"].get<double>(), info["capHeight"].get<double>());
    EXPECT_LT(info["descender"].get<double>(), 0);
    // The descender is negative, so subtracting it adds its depth to the ascender. The tiny margin
    // absorbs floating-point error.
    EXPECT_GE(info["lineHeight"].get<double>(),
              info["ascender"].get<double>() - info["descender"].get<double>() - 1e-9);
    // Equal specs must give an equal hash in separate calls.
    EXPECT_EQ(resolved("fontFromSpecs", {{{"fontFamily", "DejaVu Sans"}, {"fontSize", 20}}})["_hash"],
              info["_hash"]);
}

TEST_F(TextSizeTest, TextStylesKeepTheirTableSizesAndSpacing) {
    auto styles = resolved("specsForTextStyles", ScriptValue::array());
    EXPECT_EQ(styles.size(), 11u);
    // Compares the whole entry, so a body style that gained a weight key would fail.
    EXPECT_EQ(styles["body"],
              (ScriptValue{{"fontFamily", "System Font"}, {"fontSize", 17}, {"letterSpacing", -0.408}}));
    EXPECT_EQ(styles["headline"]["fontWeight"], "600");
    EXPECT_DOUBLE_EQ(styles["title3"]["letterSpacing"], 0.38);
    EXPECT_DOUBLE_EQ(styles["largeTitle"]["letterSpacing"], 0.374);
    // The key must be there with the value 0; a missing one would read as null and not match.
    EXPECT_EQ(styles["caption1"]["letterSpacing"], 0);
}

TEST_F(TextSizeTest, FamiliesAndTheirFontsAreThoseInstalled) {
    // Exactly the families of the six linked faces, in this order. A font found outside the test
    // configuration would show up here.
    EXPECT_EQ(resolved("fontFamilyNames", ScriptValue::array()),
              (ScriptValue{"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif"}));
    // The family is found whatever its case. The answer's order is not part of the check, hence
    // the sort.
    auto names = resolved("fontNamesForFamilyName", {"dejavu sans"});
    std::vector<std::string> sorted = names.get<std::vector<std::string>>();
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"DejaVuSans", "DejaVuSans-Bold"}));
}

TEST_F(TextSizeTest, BadArgumentsRejectWithTheirCodes) {
    struct Case {
        const char* method;
        ScriptValue arguments;
        const char* code;
        const char* message;
    };
    // A missing argument and a null one get the same code and message. An unknown family shares
    // its code with a missing one and differs only in the message.
    for (const auto& c : {
             Case{"measure", {{{"fontSize", 12}}}, "E_MISSING_TEXT", "Missing required text."},
             Case{"measure", {{{"text", nullptr}}}, "E_MISSING_TEXT", "Missing required text."},
             Case{"flatHeights",
                  {{{"text", "not a list"}}},
                  "E_MISSING_TEXT",
                  "Missing required text, must be an array."},
             Case{"flatHeights",
                  {ScriptValue::object()},
                  "E_MISSING_TEXT",
                  "Missing required text, must be an array."},
             Case{"fontFromSpecs", {nullptr}, "E_INVALID_FONT_SPEC", "Missing font specification."},
             Case{"fontFromSpecs", ScriptValue::array(), "E_INVALID_FONT_SPEC",
                  "Missing font specification."},
             Case{"fontNamesForFamilyName", {nullptr}, "E_INVALID_FONTFAMILY", "Missing fontFamily name."},
             Case{"fontNamesForFamilyName",
                  {"Comic Nothing"},
                  "E_INVALID_FONTFAMILY",
                  "Invalid fontFamily name."},
         }) {
        // Uses call() because resolved() would count the expected rejection as a failure.
        auto settled = call(c.method, c.arguments);
        EXPECT_FALSE(settled.resolved) << c.method << " " << c.arguments.dump();
        EXPECT_EQ(settled.code, c.code) << c.method << " " << c.arguments.dump();
        EXPECT_EQ(settled.message, c.message) << c.method << " " << c.arguments.dump();
    }
}

}  // namespace

namespace {

// These magnitudes lie far beyond what a float or an integer can hold. Only an answer is required,
// not any particular size.
TEST_F(TextSizeTest, OutlandishNumbersStillMeasure) {
    for (const auto& options : {ScriptValue{{"text", "abc"}, {"letterSpacing", 1e300}},
                                ScriptValue{{"text", "abc"}, {"letterSpacing", -1e300}},
                                ScriptValue{{"text", "abc"}, {"fontSize", 1e300}},
                                ScriptValue{{"text", "abc"}, {"width", -5}, {"lineInfoForLine", 1e300}}}) {
        auto settled = call("measure", ScriptValue::array({options}));
        EXPECT_TRUE(settled.resolved) << options.dump() << ": " << settled.message;
    }
}

}  // namespace

namespace {

// Monospaced text: every character has one advance, so the lines of a long text are known.
ScriptValue monoMeasureOptions(const std::string& text) {
    // Sets no width, so the text stays unwrapped until the caller adds one.
    return {{"text", text}, {"fontFamily", "DejaVu Sans Mono"}, {"fontSize", 16}};
}

std::string repeated(const std::string& unit, size_t times) {
    std::string text;
    text.reserve(unit.size() * times);
    for (size_t i = 0; i < times; ++i) text += unit;
    return text;
}

TEST_F(TextSizeTest, LongTextsMeasureAsTheirShortPartsAdd) {
    // 31 characters fit in 300 points: six words of "abcd " make a line, the seventh wraps.
    auto unit = monoMeasureOptions(repeated("abcd ", 12));
    // Twelve words are 60 characters, which fill two lines of 30. This short text is the yardstick
    // for the long one below.
    unit["width"] = 300;
    auto twoLines = resolved("measure", ScriptValue::array({unit}));
    ASSERT_EQ(twoLines["lineCount"], 2);

    // At six words a line, 60,000 words make 10,000 lines, the last of them at index 9999.
    auto wrapped = monoMeasureOptions(repeated("abcd ", 60000));  // 300,000 characters
    wrapped["width"] = 300;
    wrapped["usePreciseWidth"] = true;
    wrapped["lineInfoForLine"] = 9999;
    auto longText = resolved("measure", ScriptValue::array({wrapped}));
    EXPECT_EQ(longText["lineCount"], 10000);
    EXPECT_EQ(longText["width"], twoLines["width"]);
    // The long text is 5,000 times the two-line one, and each of those pairs may be off by half a
    // point through rounding.
    EXPECT_NEAR(longText["height"].get<double>(), 5000 * twoLines["height"].get<double>(), 5000 * 0.5);
    EXPECT_EQ(longText["lineInfo"]["start"], 9999 * 30);
    // The last line starts at 9999 * 30 = 299,970 and would run to 300,000 with its final space.
    EXPECT_EQ(longText["lineInfo"]["end"], 299999) << "the last line without its trailing space";

    // Unwrapped, and wrapped at a width wider than the text, it stays one line whose width is
    // the sum of its parts (about 2.9 million points).
    auto partOptions = monoMeasureOptions(repeated("abcdefghij", 300));
    partOptions["usePreciseWidth"] = true;
    auto part = resolved("measure", ScriptValue::array({partOptions}));
    // A null stands for leaving the width out, while 3e6 is a real limit just above the text's own
    // width. Both must give the same single line.
    for (const ScriptValue& width : {ScriptValue(), ScriptValue(3e6)}) {
        auto options = monoMeasureOptions(repeated("abcdefghij", 30000));
        options["usePreciseWidth"] = true;
        if (!width.is_null())
            options["width"] = width;
        // The 300,000 characters are 100 times the 3,000 of `part`, so the widths must agree to
        // within 0.005 points per part.
        auto line = resolved("measure", ScriptValue::array({options}));
        EXPECT_EQ(line["lineCount"], 1) << width;
        // The widths before rounding to pixels.
        EXPECT_NEAR(line["lastLineWidth"].get<double>(), 100 * part["lastLineWidth"].get<double>(), 0.5)
            << width;
        // Shows that the width is not cut off at some inner limit on the way.
        EXPECT_GT(line["width"].get<double>(), 2.8e6) << width;
        EXPECT_EQ(line["height"], part["height"]) << width;
    }
}

TEST_F(TextSizeTest, ManyParagraphsMakeOneLineEach) {
    std::string text;
    // Each paragraph ends its own line and "last" adds one more, 10,001 in all. The longest has 14
    // characters, well under what fits in 400 points, so none of them wraps.
    for (int i = 0; i < 10000; ++i) text += "Paragraph " + std::to_string(i) + "\n";
    text += "last";
    auto options = monoMeasureOptions(text);
    options["width"] = 400;
    options["lineInfoForLine"] = 9999;
    auto size = resolved("measure", ScriptValue::array({options}));
    EXPECT_EQ(size["lineCount"], 10001);
    // The text is plain ASCII, so the byte offset from find() equals the character offset the
    // module answers.
    EXPECT_EQ(size["lineInfo"]["start"], text.find("Paragraph 9999"));
    auto one = resolved("measure", ScriptValue::array({monoMeasureOptions("Paragraph 1")}));
    EXPECT_NEAR(size["height"].get<double>(), 10001 * one["height"].get<double>(), 10001 * 0.5);
}

TEST_F(TextSizeTest, AWidthThatIsNotPositiveSetsNoLimit) {
    auto unlimited = measure({{"text", kSentence}});
    // Compares whole answers, so zero and negative widths must act exactly as if the option had
    // been left out.
    for (double width : {0.0, -100.0, -1e300}) {
        auto size = measure({{"text", kSentence}, {"width", width}});
        EXPECT_EQ(size, unlimited) << width;
    }
    // A small positive width still wraps: every character on a line of its own.
    auto narrow = measure({{"text", "abc"}, {"width", 0.5}});
    EXPECT_EQ(narrow["lineCount"], 3);
    // The limit comes back as given, although each glyph is wider. Rounding it up to a pixel at
    // scale 3 would have given 0.667.
    EXPECT_EQ(narrow["width"], 0.5);
    // Spacing that pulls the glyphs over each other answers no negative width.
    auto crushed = measure(
        {{"text", "abc"}, {"letterSpacing", -500}, {"usePreciseWidth", true}, {"lineInfoForLine", 0}});
    // With 500 points taken off after each glyph the plain sum would be far below zero, so these
    // widths must stop at 0.
    EXPECT_GE(crushed["width"].get<double>(), 0);
    EXPECT_GE(crushed["lastLineWidth"].get<double>(), 0);
    EXPECT_GE(crushed["lineInfo"]["width"].get<double>(), 0);
}

TEST_F(TextSizeTest, RightToLeftTextReportsTheWidthItUses) {
    const char* hebrew = "שלום עולם";
    auto free = measure({{"text", hebrew}, {"usePreciseWidth", true}});
    auto limited = measure({{"text", hebrew}, {"width", 300}, {"usePreciseWidth", true}});
    // Keeps the natural width under half the limit used above, so that reporting the limit by
    // mistake could not go unnoticed.
    EXPECT_LT(free["width"].get<double>(), 150);
    // Right-to-left lines start at the right edge of the limit, so the width must come from the
    // space the glyphs take and not from how far right they reach.
    EXPECT_EQ(limited["width"], free["width"]) << "not the limit it is aligned against";
    EXPECT_EQ(limited["lastLineWidth"], free["lastLineWidth"]);
}

TEST_F(TextSizeTest, ATrailingLineBreakAddsHeightButNoLine) {
    auto plain = measure({{"text", "a"}});
    auto broken = measure({{"text", "a\n"}, {"usePreciseWidth", true}});
    // A break ends a line but does not open a counted one: "a\n" has one line, "a\n\n" two and
    // "\n" alone one. The height still includes the empty line at the end.
    EXPECT_EQ(broken["lineCount"], 1);
    EXPECT_GT(broken["height"].get<double>(), plain["height"].get<double>()) << "the empty line below it";
    // The last line's width is that of the "a", not the zero of the empty line under it.
    EXPECT_GT(broken["lastLineWidth"].get<double>(), 0) << "the line of the last glyph";
    EXPECT_EQ(measure({{"text", "a\n\n"}})["lineCount"], 2);
    EXPECT_EQ(measure({{"text", "\n"}})["lineCount"], 1);
}

}  // namespace
