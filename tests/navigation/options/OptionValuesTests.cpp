/*
 * Pins down what option values answer when their key is present, absent, null or consumed, and
 * what the converters make of names and numbers. The value tables share one path: parsed() gives a
 * small JSON map to a parser, read() questions the resulting object, show() turns the answers into
 * text and expectRows() compares them with the expected rows. Later tests look directly at
 * copying, images read on demand, repeated colours, converters and the CVXUtils getters. Where a
 * message or silence is expected, an NSLogCapture must exist before the call under test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "navigation/options/CVXConvert.h"
#include "navigation/options/CVXNavigationOptions.h"
#include "navigation/options/CVXUtils.h"
#include "navigation/options/Parsers.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"
#include "support/TempDirectory.h"

namespace {

ScriptValue map(const char* json) {
    return ScriptValue::parse(json);
}

// The show overloads bring answers of different types into the string fields of a Row. An int
// matches none of the numeric ones exactly and would be ambiguous, so a type that answers with int
// needs its own overload.
std::string show(bool v) {
    return v ? "true" : "false";
}
// Stream formatting keeps six significant digits and drops a trailing ".0": 7.0 becomes "7" and
// 17/255 becomes "0.0666667". Expected texts have to be written that way.
std::string show(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}
std::string show(unsigned long v) {
    return std::to_string(v);
}
std::string show(long v) {
    return std::to_string(v);
}
// The quotes keep an empty text, shown as '', apart from an empty cell and from the nullopt of a
// missing one.
std::string show(const std::string& v) {
    return "'" + v + "'";
}
std::string show(const std::optional<std::string>& v) {
    return v ? show(*v) : "nullopt";
}
std::string show(const ScriptValue& v) {
    return v.dump();
}
// Channels in the order red, green, blue, alpha, so opaque red reads "1,0,0,1". A null reference
// is answered first because the channels are read through it.
std::string show(const CVXColorRef& v) {
    if (!v)
        return "nil";
    double r, g, b, a;
    v->getRed(&r, &g, &b, &a);
    return show(r) + "," + show(g) + "," + show(b) + "," + show(a);
}
std::string show(const CVXImageRef& v) {
    if (!v)
        return "nil";
    // The prefix tells a system symbol from an image file, which shows just its file name.
    return (v->isSymbolImage() ? "symbol " : "") + v->name();
}

// Takes the place of the get text when get() threw, so raising can be written as an ordinary table
// cell.
const char* const kRaises = "raises";

// One row of a value type's table: what hasValue, get and withDefault answer.
struct Row {
    std::string label;
    bool hasValue;
    std::string get;
    std::string withDefault;
};

// Asks one value object all three questions. The result of withDefault is taken outside the try
// block, so an exception from it is not recorded as "raises" but fails the test.
template <class P, class D>
Row read(const std::string& label, const std::shared_ptr<P>& param, D defaultValue, bool consume = false) {
    // Consuming comes before the questions, so the whole row describes the consumed state.
    if (consume)
        param->consume();
    Row row{label, param->hasValue(), "", show(param->withDefault(defaultValue))};
    try {
        row.get = show(param->get());
    } catch (const NSException& e) {
        // The name and reason are checked here once for all tables; a row then needs to say only
        // that get() raised.
        EXPECT_EQ(e.name(), "Param get") << label;
        EXPECT_EQ(e.reason(), "value does not exists") << label;
        row.get = kRaises;
    }
    return row;
}

// Rows are paired by position. The labels of the two lists are not compared, and failures are
// reported under the expected one, so a row added to one list must go to the same place in the
// other.
void expectRows(const std::vector<Row>& actual, const std::vector<Row>& expected) {
    // Stops on a length mismatch, since the loop indexes both lists with the same i.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(expected[i].label);
        EXPECT_EQ(actual[i].hasValue, expected[i].hasValue);
        EXPECT_EQ(actual[i].get, expected[i].get);
        EXPECT_EQ(actual[i].withDefault, expected[i].withDefault);
    }
}

// The key is fixed as "k", so a table row writes {"k": ...} for a present value and {} for an
// absent one. The deduced return type keeps the parser's own pointer type for read().
template <class F>
auto parsed(F parser, const char* json) {
    return parser(map(json), "k");
}

}  // namespace

TEST(OptionValues, BoolAnswersWithoutEverRaising) {
    auto p = &BoolParser::parse;
    // Each default is the opposite of the stored or fallback answer, so the last column shows
    // which one was used. Null counts as present yet gives way to the default. Consuming changes
    // hasValue alone: a consumed true still answers true to get and withDefault.
    expectRows(
        {
            read("true", parsed(p, R"({"k": true})"), false),
            read("false", parsed(p, R"({"k": false})"), true),
            read("number 0 is false", parsed(p, R"({"k": 0})"), true),
            read("absent", parsed(p, R"({})"), true),
            read("null", parsed(p, R"({"k": null})"), true),
            read("consumed true", parsed(p, R"({"k": true})"), false, true),
        },
        {
            {"true", true, "true", "true"},
            {"false", true, "false", "false"},
            {"number 0 is false", true, "false", "false"},
            {"absent", false, "false", "true"},
            {"null", true, "false", "true"},
            {"consumed true", false, "true", "true"},
        });

    // isFalse asks for a stored false. An absent value also answers false to get, but is not false
    // in this sense, and consuming a stored false does not change the answer.
    EXPECT_TRUE(parsed(p, R"({"k": false})")->isFalse());
    EXPECT_FALSE(parsed(p, R"({})")->isFalse());
    auto consumedFalse = parsed(p, R"({"k": false})");
    consumedFalse->consume();
    EXPECT_TRUE(consumedFalse->isFalse());
}

TEST(OptionValues, NumbersRaiseOnGetWhenNothingIsStored) {
    // A null is present here: get answers 0 without raising, while withDefault still takes the
    // default. Intervals are given in milliseconds and answered in seconds, and the default is
    // scaled too: 350 becomes 0.35, a default of 1.0 becomes 0.001 and one of 1000.0 becomes 1. A
    // consumed number reports no value but still answers with the stored one.
    expectRows(
        {
            read("double", parsed(&DoubleParser::parse, R"({"k": 2.5})"), 7.0),
            read("double absent", parsed(&DoubleParser::parse, R"({})"), 7.0),
            read("double null", parsed(&DoubleParser::parse, R"({"k": null})"), 7.0),
            read("double consumed", parsed(&DoubleParser::parse, R"({"k": 2.5})"), 7.0, true),
            read("interval", parsed(&TimeIntervalParser::parse, R"({"k": 350})"), 1.0),
            read("interval absent", parsed(&TimeIntervalParser::parse, R"({})"), 1.0),
            read("interval null", parsed(&TimeIntervalParser::parse, R"({"k": null})"), 1000.0),
            read("int", parsed(&IntNumberParser::parse, R"({"k": 3})"), 9ul),
            read("int absent", parsed(&IntNumberParser::parse, R"({})"), 9ul),
            read("int consumed", parsed(&IntNumberParser::parse, R"({"k": 3})"), 9ul, true),
            read("number", parsed(&NumberParser::parse, R"({"k": 12})"), 1.0),
            read("number absent", parsed(&NumberParser::parse, R"({})"), 1.0),
            read("number null", parsed(&NumberParser::parse, R"({"k": null})"), 1.0),
        },
        {
            {"double", true, "2.5", "2.5"},
            {"double absent", false, kRaises, "7"},
            {"double null", true, "0", "7"},
            {"double consumed", false, "2.5", "2.5"},
            {"interval", true, "0.35", "0.35"},
            {"interval absent", false, kRaises, "0.001"},
            {"interval null", true, "0", "1"},
            {"int", true, "3", "3"},
            {"int absent", false, kRaises, "9"},
            {"int consumed", false, "3", "3"},
            {"number", true, "12", "12"},
            {"number absent", false, kRaises, "1"},
            {"number null", true, "0", "1"},
        });
}

TEST(OptionValues, TextAndDictionary) {
    auto t = &TextParser::parse;
    auto d = &DictionaryParser::parse;
    // Null again counts as present, with an empty text or an empty map as its get answer, but
    // withDefault passes over it. A missing default comes back as nullopt instead of being turned
    // into an empty text. The map defaults hold "z" so that they cannot be mistaken for the {}
    // that a null answers.
    expectRows(
        {
            read("text", parsed(t, R"({"k": "hi"})"), std::string("d")),
            read("text absent", parsed(t, R"({})"), std::string("d")),
            read("text null", parsed(t, R"({"k": null})"), std::string("d")),
            read("text consumed", parsed(t, R"({"k": "hi"})"), std::string("d"), true),
            read("text absent, nil default", parsed(t, R"({})"), std::optional<std::string>()),
            read("text null, nil default", parsed(t, R"({"k": null})"), std::optional<std::string>()),
            read("map", parsed(d, R"({"k": {"a": 1}})"), ScriptValue::object()),
            read("map absent", parsed(d, R"({})"), map(R"({"z": 0})")),
            read("map null", parsed(d, R"({"k": null})"), map(R"({"z": 0})")),
        },
        {
            {"text", true, "'hi'", "'hi'"},
            {"text absent", false, kRaises, "'d'"},
            {"text null", true, "''", "'d'"},
            {"text consumed", false, "'hi'", "'hi'"},
            {"text absent, nil default", false, kRaises, "nullopt"},
            {"text null, nil default", true, "''", "nullopt"},
            {"map", true, R"({"a":1})", R"({"a":1})"},
            {"map absent", false, kRaises, R"({"z":0})"},
            {"map null", true, "{}", R"({"z":0})"},
        });
}

TEST(OptionValues, EnumerationsConvertStoredStringsButNeverTheDefault) {
    auto attach = &EnumParser::parse<BottomTabsAttachMode>;
    auto placement = &EnumParser::parse<CVXSearchBarPlacement>;
    // Names are converted on the way in, so "afterInitialTab" is answered as 1, whereas a default
    // of 5 comes back as it was given. An unknown name stays present and converts to 0, which
    // keeps the default from applying. Null and plain numbers count as absent for these types,
    // unlike the null of a number or text.
    expectRows(
        {
            read("attach", parsed(attach, R"({"k": "afterInitialTab"})"), 5l),
            read("attach unknown name", parsed(attach, R"({"k": "sideways"})"), 5l),
            read("attach absent", parsed(attach, R"({})"), 5l),
            read("attach null", parsed(attach, R"({"k": null})"), 5l),
            read("placement", parsed(placement, R"({"k": "integrated"})"), 0l),
            read("placement number", parsed(placement, R"({"k": 1})"), 5l),
            read("placement consumed", parsed(placement, R"({"k": "integrated"})"), 0l, true),
        },
        {
            {"attach", true, "1", "1"},
            {"attach unknown name", true, "0", "0"},
            {"attach absent", false, kRaises, "5"},
            {"attach null", false, kRaises, "5"},
            {"placement", true, "1", "1"},
            {"placement number", false, kRaises, "5"},
            {"placement consumed", false, "1", "1"},
        });
}

TEST(OptionValues, ColoursAndImagesNeverRaise) {
    auto c = &ColorParser::parse;
    // Takes a std::string and not a literal, because the image rows splice the path of the fixture
    // file into their JSON.
    auto i = [](const std::string& json) { return ImageParser::parse(ScriptValue::parse(json), "k"); };
    const std::string icon = std::string(CVX_FIXTURES_DIR) + "/navigation_options/icon.png";
    // Both defaults differ from anything the rows store, so blue or "symbol star" in the last
    // column means the default was used.
    CVXColorRef blue = UIColor::colorWithRed(0, 0, 1, 1);
    CVXImageRef fallback = UIImage::systemImageNamed("star");
    // Colour numbers carry alpha in the top byte, then red, green and blue: 0xFFFF0000 is opaque
    // red. "NoColor" is a present value whose colour is nil, so it holds back the default even
    // when consumed, while null leaves it to apply. An unknown symbol gives way to the file under
    // "fallback"; with no such file the option is absent and the default shows.
    expectRows(
        {
            read("colour", parsed(c, R"({"k": 4294901760})"), blue),  // 0xFFFF0000
            read("colour absent", parsed(c, R"({})"), blue),
            read("colour null", parsed(c, R"({"k": null})"), blue),
            read("NoColor", parsed(c, R"({"k": "NoColor"})"), blue),
            read("NoColor consumed", parsed(c, R"({"k": "NoColor"})"), blue, true),
            read("image", i(R"({"k": ")" + icon + R"("})"), fallback),
            read("image uri map", i(R"({"k": {"uri": ")" + icon + R"(", "scale": 2}})"), fallback),
            read("system symbol", i(R"({"k": {"system": "heart", "fallback": ")" + icon + R"("}})"),
                 fallback),
            read("unknown symbol", i(R"({"k": {"system": "no.such.symbol", "fallback": ")" + icon + R"("}})"),
                 fallback),
            read("unknown symbol, no fallback", i(R"({"k": {"system": "no.such.symbol"}})"), fallback),
            read("image absent", i(R"({})"), fallback),
            read("image null", i(R"({"k": null})"), fallback),
        },
        {
            {"colour", true, "1,0,0,1", "1,0,0,1"},
            {"colour absent", false, "nil", "0,0,1,1"},
            {"colour null", false, "nil", "0,0,1,1"},
            {"NoColor", true, "nil", "nil"},
            {"NoColor consumed", true, "nil", "nil"},
            {"image", true, "icon.png", "icon.png"},
            {"image uri map", true, "icon.png", "icon.png"},
            {"system symbol", true, "symbol heart", "symbol heart"},
            {"unknown symbol", true, "icon.png", "icon.png"},
            {"unknown symbol, no fallback", false, "nil", "symbol star"},
            {"image absent", false, "nil", "symbol star"},
            {"image null", false, "nil", "symbol star"},
        });
}

// An image's file is read when the image is first needed, and a file that cannot be read
// then leaves the option unset, so an ancestor's image still shows.
TEST(OptionValues, ImageFilesAreReadWhenNeededAndAnUnreadableOneOverridesNothing) {
    TempDirectory dir("cvx-options-image");
    const std::string icon = std::string(CVX_FIXTURES_DIR) + "/navigation_options/icon.png";
    // This file is not created at any point, while later.png is written only after the tree that
    // names it exists.
    const std::string missing = dir.join("missing.png");
    const std::string later = dir.join("later.png");
    auto parent = CVXNavigationOptions::create(map(
        (R"({"backgroundImage": ")" + icon + R"(", "topBar": {"backButton": {"icon": ")" + icon + R"("}}})")
            .c_str()));

    NSLogCapture log;
    auto screen = CVXNavigationOptions::create(
        map((R"({"backgroundImage": ")" + missing + R"(", "rootBackgroundImage": ")" + later +
             R"(", "topBar": {"backButton": {"icon": {"uri": "file://)" + missing + R"("}}}})")
                .c_str()));
    // Building the tree must not try to read the files, or the missing ones would already have
    // been logged.
    EXPECT_FALSE(log.contains("cannot be read"));
    // Has to stand between building the tree and resolving it: earlier would not show that reading
    // is delayed, and later the image might already have been found unreadable.
    std::filesystem::copy_file(icon, later);

    // Resolves a copy, so the screen's own tree gets no defaults and can be asked about its
    // unreadable image afterwards.
    auto resolved = screen->copy()->withDefault(parent);
    EXPECT_EQ(show(resolved->backgroundImage->get()), "icon.png");
    EXPECT_EQ(show(resolved->topBar->backButton->icon->get()), "icon.png");
    EXPECT_TRUE(log.contains("The image file " + missing + " cannot be read"));
    EXPECT_FALSE(screen->backgroundImage->hasValue());
    // With no parent image to fall back on, an unreadable file ends as nil and raises nothing.
    EXPECT_EQ(show(screen->backgroundImage->withDefault(nullptr)), "nil");
    // Read when needed: the file written after the tree was built is the one shown.
    EXPECT_TRUE(resolved->rootBackgroundImage->hasValue());
    EXPECT_EQ(show(resolved->rootBackgroundImage->get()), "later.png");

    // A value that names no file is refused when the tree is built, as before.
    log.clear();
    auto wrong = CVXNavigationOptions::create(map(R"({"backgroundImage": {"width": 3}})"));
    EXPECT_TRUE(log.contains("is not an image source"));
    EXPECT_FALSE(wrong->backgroundImage->hasValue());
}

// Colours made once are handed out again: each number still answers its own colour, also
// when two numbers take turns at the same place, and whatever kind of number it came as.
TEST(OptionValues, RepeatedColourNumbersAnswerTheirOwnColour) {
    // Two colours that differ only in blue alternate, first as unsigned numbers and then as a
    // signed integer and a double: 4278190097.0 is 0xFF000011. An answer kept from the
    // neighbouring number would show up as the wrong blue.
    const std::vector<ScriptValue> numbers = {ScriptValue(0xFF000001u), ScriptValue(0xFF000011u),
                                              ScriptValue(std::int64_t{0xFF000001}),
                                              ScriptValue(4278190097.0), ScriptValue(0x80FF8000u)};
    // Each channel is its byte divided by 255: 0x01 gives 0.00392157, 0x11 gives 0.0666667, and
    // 0x80 gives 0.501961.
    const std::vector<std::string> expected = {"0.00392157,1", "0.0666667,1", "0.00392157,1", "0.0666667,1",
                                               "0.501961,0.501961"};
    // The first round meets each number anew and the later rounds ask for them again, so a
    // repeated answer has to match the first.
    for (int round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            CVXColorRef colour = ColorParser::read(&numbers[i], "k")->get();
            ASSERT_TRUE(colour) << i;
            double r, g, b, a;
            colour->getRed(&r, &g, &b, &a);
            // The last number has no blue, so its green byte, 0x80, is compared instead, together
            // with its alpha, also 0x80.
            EXPECT_EQ(show(i == 4 ? g : b) + "," + show(a), expected[i]) << i << " round " << round;
        }
    }
    NSLogCapture log;
    // A negative number has no colour: the answer is nil with a log line, not a wrapped-around
    // 0xFFFFFFFF.
    const ScriptValue negative(-1);
    EXPECT_FALSE(ColorParser::read(&negative, "k")->get());
    EXPECT_TRUE(log.contains("is not a colour"));
}

TEST(OptionValues, ColourDescription) {
    // Channels are rounded to bytes, so 0.5 * 255 = 127.5 is written as 80. Alpha is left out of
    // the text, as the half-transparent colour below shows, and a grey-scale white is written with
    // three equal channels.
    EXPECT_EQ(Color::withColor(UIColor::colorWithRed(1, 0.5, 0, 1))->description(), "#FF8000");
    EXPECT_EQ(Color::withColor(UIColor::colorWithRed(0.2, 0.4, 0.6, 0.5))->description(), "#336699");
    EXPECT_EQ(Color::withColor(UIColor::colorWithWhite(1, 1))->description(), "#FFFFFF");
    EXPECT_EQ(std::make_shared<NullColor>()->description(), "(null)");
}

TEST(OptionValues, CopyKeepsClassValueAndConsumedFlag) {
    auto text = TextParser::parse(map(R"({"k": "hi"})"), "k");
    // Consumed before the copy, so the copy has to carry over the flag as well as the text.
    text->consume();
    auto copied = text->copy();
    EXPECT_NE(copied, text);
    EXPECT_TRUE(copied->consumed());
    EXPECT_EQ(copied->get(), "hi");

    // Held as the base type on purpose: copying through a Text pointer must still give a NullText
    // and not a plain Text.
    std::shared_ptr<Text> absent = TextParser::parse(map("{}"), "k");
    EXPECT_EQ(absent->copy()->className(), "NullText");
    absent->consume();
    EXPECT_FALSE(absent->consumed()) << "an empty value never changes";
    // A newly parsed empty value must be untouched as well, which would fail if consuming an
    // earlier one had marked an object they share.
    EXPECT_FALSE(TextParser::parse(map("{}"), "k")->consumed());
    // The copy must remain a NoColor. As an absent colour it would let a default through again.
    std::shared_ptr<Color> none = ColorParser::parse(map(R"({"k": "NoColor"})"), "k");
    EXPECT_TRUE(none->copy()->hasValue());
    EXPECT_EQ(none->copy()->className(), "NoColor");
    // The stored 500 ms is already 0.5 s. A copy that converted once more would answer 0.0005.
    std::shared_ptr<Double> interval = TimeIntervalParser::parse(map(R"({"k": 500})"), "k");
    EXPECT_DOUBLE_EQ(interval->copy()->get(), 0.5);
}

TEST(OptionValues, OpenGestureParserStoresTheConvertedMask) {
    // This parser stores the converted number, so get answers a mask and not the name. Unknown
    // names and null both become 30, the mask of "entireScreen" in the converter table, and only a
    // missing key leaves the option without a value.
    auto mode = [](const char* json) { return SideMenuOpenGestureModeParser::parse(map(json), "k"); };
    EXPECT_EQ(mode(R"({"k": "bezel"})")->get(), 8);
    EXPECT_EQ(mode(R"({"k": "anything"})")->get(), 30);
    EXPECT_EQ(mode(R"({"k": null})")->get(), 30);
    EXPECT_FALSE(mode("{}")->hasValue());
}

TEST(OptionValues, OptionsArrayParser) {
    // The smallest element the array parser can build: a static create taking the item and a key.
    // It keeps the item it was given, so the test can tell which item went where.
    struct Element {
        static std::shared_ptr<Element> create(const ScriptValue& value, std::string_view) {
            auto element = std::make_shared<Element>();
            element->source = value;
            return element;
        }
        ScriptValue source;
    };
    auto list = OptionsArrayParser::parse<Element>(map(R"({"k": [{"a": 1}, {"b": 2}]})"), "k");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[1]->source, map(R"({"b": 2})"));
    // An empty array gives an empty list, but a missing or null key gives no list at all, so
    // callers can tell "no items" from "not set".
    EXPECT_TRUE(OptionsArrayParser::parse<Element>(map(R"({"k": []})"), "k")->empty());
    EXPECT_FALSE(OptionsArrayParser::parse<Element>(map("{}"), "k"));
    EXPECT_FALSE(OptionsArrayParser::parse<Element>(map(R"({"k": null})"), "k"));
}

// Converters: (converter, input, answer); inputs are JSON texts.
TEST(OptionValues, ConverterTables) {
    using L = std::function<double(const ScriptValue&)>;
    // Returning double lets whole-number styles and fractional font weights share one table. The
    // two enumeration classes are wrapped in lambdas to fit the same signature.
    L presentation = CVXConvert::UIModalPresentationStyle, transition = CVXConvert::UIModalTransitionStyle,
      barStyle = CVXConvert::UIBarStyle, systemItem = CVXConvert::UIBarButtonSystemItem,
      weight = CVXConvert::UIFontWeight, gesture = CVXConvert::KXOpenDrawerGestureMode,
      attach = [](const ScriptValue&v) { return BottomTabsAttachMode::AttachMode(v); },
      placement = [](const ScriptValue&v) { return CVXSearchBarPlacement::SearchBarPlacement(v); };
    struct Case {
        const char* name;
        // Points at the local functions above, so the table must not outlive them.
        L* converter;
        const char* input;
        double answer;
    };
    // A name or number outside a converter's table gets that converter's fallback, as null does: 0
    // for presentation, 30 for the gesture mode. So 7 stays 7 as a presentation style while 9
    // becomes 0. A 0 can also be a real answer, as with "done" and "stacked". Weights are cast to
    // float because the comparison is exact and 0.4f widened to double is not 0.4.
    std::vector<Case> cases = {
        {"presentation default", &presentation, R"("default")", -2},
        {"presentation none", &presentation, R"("none")", -1},
        {"presentation popover", &presentation, R"("popover")", 7},
        {"presentation overCurrentContext", &presentation, R"("overCurrentContext")", 6},
        {"presentation unknown", &presentation, R"("sideways")", 0},
        {"presentation number in table", &presentation, "7", 7},
        {"presentation number out of table", &presentation, "9", 0},
        {"presentation null", &presentation, "null", 0},
        {"transition partialCurl", &transition, R"("partialCurl")", 3},
        {"transition crossDissolve", &transition, R"("crossDissolve")", 2},
        {"transition unknown", &transition, R"("fade")", 0},
        {"bar style black", &barStyle, R"("black")", 1},
        {"bar style unknown", &barStyle, R"("blue")", 0},
        {"system item done", &systemItem, R"("done")", 0},
        {"system item flexibleSpace", &systemItem, R"("flexibleSpace")", 5},
        {"system item stop", &systemItem, R"("stop")", 14},
        {"system item redo", &systemItem, R"("redo")", 22},
        {"system item unknown", &systemItem, R"("launch")", 0},
        {"weight bold", &weight, R"("bold")", static_cast<float>(0.4)},
        {"weight ultraLight", &weight, R"("ultraLight")", static_cast<float>(-0.8)},
        {"weight unknown", &weight, R"("chunky")", 0},
        {"gesture bezel", &gesture, R"("bezel")", 8},
        {"gesture entireScreen", &gesture, R"("entireScreen")", 30},
        {"gesture unknown", &gesture, R"("corner")", 30},
        {"gesture null", &gesture, "null", 30},
        {"gesture number in table", &gesture, "8", 8},
        {"attach onSwitchToTab", &attach, R"("onSwitchToTab")", 2},
        {"attach unknown", &attach, R"("later")", 0},
        {"placement stacked", &placement, R"("stacked")", 0},
        {"placement integrated", &placement, R"("integrated")", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ((*c.converter)(ScriptValue::parse(c.input)), c.answer) << c.name;
    }
    EXPECT_EQ(CVXConvert::defaultModalPresentationStyle(), -2);
}

TEST(OptionValues, ConvertersLogNumbersAndNamesOutsideTheirTable) {
    NSLogCapture log;
    EXPECT_EQ(CVXConvert::UIModalPresentationStyle(9), 0);
    // Exactly one line is expected, and the check must stop here otherwise, since the next one
    // indexes the first line.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("UIModalPresentationStyle")) << log.lines()[0];
    EXPECT_TRUE(log.contains("9"));
    log.clear();
    // A misspelt name is named with the names there are.
    EXPECT_EQ(CVXConvert::UIBarStyle("purple"), 0);
    EXPECT_TRUE(log.contains("Invalid UIBarStyle \"purple\". should be one of: "));
    EXPECT_EQ(CVXConvert::UIFontWeight("chunky"), 0);
    EXPECT_TRUE(log.contains("Invalid UIFontWeight \"chunky\". should be one of: "));
    EXPECT_TRUE(log.contains("bold"));
    log.clear();
    // Null takes the fallback silently. The log is cleared just before, so the emptiness concerns
    // this call alone.
    EXPECT_EQ(CVXConvert::UIBarStyle(nullptr), 0);
    EXPECT_TRUE(log.lines().empty());
    // Font weights are taken by name, so even a plausible number such as 0.5 is logged and
    // answered with 0.
    EXPECT_EQ(CVXConvert::UIFontWeight(0.5), 0);
    EXPECT_TRUE(log.contains("UIFontWeight"));
}

// The enumeration options of a tree reach their converters as the scripts gave them: a
// name or a number of the converter's table.
TEST(OptionValues, EnumerationOptionsTakeNamesAndNumbers) {
    using Field = std::function<std::shared_ptr<Text>(const CVXNavigationOptions&)>;
    using Converter = std::function<long(const ScriptValue&)>;
    struct Case {
        const char* json;
        Field field;
        Converter converter;
        long answer;
    };
    // The accessors return Text because these options keep what the script gave, and conversion
    // happens only when the value is used. They take the tree by auto&, so one form serves options
    // at different depths.
    const Field presentation = [](auto& o) { return o.modalPresentationStyle; };
    const Field transition = [](auto& o) { return o.modalTransitionStyle; };
    const Field topBarStyle = [](auto& o) { return o.topBar->barStyle; };
    const Field tabsBarStyle = [](auto& o) { return o.bottomTabs->barStyle; };
    // Reads the first button of the list, so the JSON of its row must hold at least one right
    // button.
    const Field systemItem = [](auto& o) { return (*o.topBar->rightButtons)[0]->systemItem; };
    const std::vector<Case> cases = {
        {R"({"modalPresentationStyle": 5})", presentation, CVXConvert::UIModalPresentationStyle, 5},
        {R"({"modalPresentationStyle": "overFullScreen"})", presentation,
         CVXConvert::UIModalPresentationStyle, 5},
        {R"({"modalPresentationStyle": -1})", presentation, CVXConvert::UIModalPresentationStyle, -1},
        {R"({"modalPresentationStyle": 9})", presentation, CVXConvert::UIModalPresentationStyle, 0},
        {R"({"modalTransitionStyle": 2})", transition, CVXConvert::UIModalTransitionStyle, 2},
        {R"({"topBar": {"barStyle": 1}})", topBarStyle, CVXConvert::UIBarStyle, 1},
        {R"({"bottomTabs": {"barStyle": 1}})", tabsBarStyle, CVXConvert::UIBarStyle, 1},
        {R"({"topBar": {"rightButtons": [{"id": "a", "systemItem": 4}]}})", systemItem,
         CVXConvert::UIBarButtonSystemItem, 4},
    };
    for (const auto& c : cases) {
        auto options = CVXNavigationOptions::create(map(c.json));
        auto field = c.field(*options);
        // Present even for 9, which the presentation table lacks: the parser checks the kind of
        // value and leaves the range to the converter, which then answers 0.
        ASSERT_TRUE(field->hasValue()) << c.json;
        // objectWithDefault hands on the stored name or number in its own type, so 5 and
        // "overFullScreen" both convert to 5. If the presentation value were lost, "default" would
        // convert to -2 and the row would fail.
        EXPECT_EQ(c.converter(field->objectWithDefault("default")), c.answer) << c.json;
    }
    // A value of another kind is still refused by the parser.
    NSLogCapture log;
    // An object is neither name nor number, so the option stays unset and the log line names the
    // key.
    EXPECT_FALSE(CVXNavigationOptions::create(map(R"({"modalTransitionStyle": {"a": 1}})"))
                     ->modalTransitionStyle->isSet());
    EXPECT_TRUE(log.contains("modalTransitionStyle"));
}

TEST(OptionValues, UtilsGetters) {
    // The map holds one value of each JSON type the getters are asked for. A value of an unfitting
    // type is treated like a missing key: "s" holds "x", so the double getter answers 1 and the
    // bool getter answers true. The bool fallback is true throughout, so a false can only come
    // from the map, including the number 0 under "n".
    ScriptValue m = map(R"({"d": 2.5, "b": false, "n": 0, "s": "x", "o": {"a": 1}})");
    EXPECT_EQ(CVXUtils::getDoubleOrKey(m, "d", 1), 2.5);
    EXPECT_EQ(CVXUtils::getDoubleOrKey(m, "s", 1), 1);
    EXPECT_EQ(CVXUtils::getDoubleOrKey(m, "missing", 1), 1);
    EXPECT_FALSE(CVXUtils::getBoolOrKey(m, "b", true));
    EXPECT_FALSE(CVXUtils::getBoolOrKey(m, "n", true));
    EXPECT_TRUE(CVXUtils::getBoolOrKey(m, "s", true));
    EXPECT_EQ(CVXUtils::getObjectOrKey(m, "o", nullptr), map(R"({"a": 1})"));
    EXPECT_EQ(CVXUtils::getObjectOrKey(m, "missing", "d"), "d");
    EXPECT_TRUE(CVXUtils::getDefaultWaitForRender());

    // Taken before the call and cut to whole milliseconds, so the timestamp cannot be smaller. The
    // comparison also fixes the unit, as a count of seconds would fall far below it.
    long long before = static_cast<long long>(NSDate::date().timeIntervalSince1970() * 1000);
    long long now = CVXUtils::getCurrentTimestamp();
    EXPECT_GE(now, before);
    // A minute of leeway keeps a slow machine from failing the test while still bounding the
    // answer from above.
    EXPECT_LT(now - before, 60000);
}
