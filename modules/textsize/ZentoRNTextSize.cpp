/*
 * Answers the scripts' questions about text size and fonts through promises. The measuring calls
 * build a font from the specs, lay the text out with layOutText and round the result up to pixels;
 * measure reports on one text in detail, flatHeights gives just the heights of a list. Both use
 * the same helpers, so their heights agree for the same string and options. The remaining methods
 * describe fonts, text styles and families without any layout. No state is kept between calls.
 */
#include "modules/textsize/ZentoRNTextSize.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "platform/foundation/NSString+NSLocalizedComparison.h"
#include "platform/runtime/RCTConvert.h"
#include "platform/runtime/RCTFont.h"
#include "platform/uikit/NSAttributedString.h"
#include "platform/uikit/TextLayout.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UIScreen.h"

RCT_EXPORT_MODULE(ZentoRNTextSize);

namespace {

// The largest finite double rather than infinity, so std::min against it changes no finite value
// and the layout still gets an ordinary number as its width.
constexpr double kUnlimited = std::numeric_limits<double>::max();
// The height answered for an empty string, which is never laid out; the font and its size have no
// influence on it.
constexpr double kEmptyTextHeight = 14;

// The system's text styles as the scripts name them, with their sizes at the default text
// size (they do not follow the user's setting); `sizes` and `keys` run in parallel.
const UIFontTextStyle* const kTextStyles[] = {
    &UIFontTextStyleTitle1,   &UIFontTextStyleTitle2,   &UIFontTextStyleTitle3,      &UIFontTextStyleHeadline,
    &UIFontTextStyleBody,     &UIFontTextStyleCallout,  &UIFontTextStyleSubheadline, &UIFontTextStyleFootnote,
    &UIFontTextStyleCaption1, &UIFontTextStyleCaption2, &UIFontTextStyleLargeTitle,
};
// The entries also match kTextStyles by index, since specsForTextStyles reads all three tables
// with one counter: a style added to one must be added to the others at the same place.
const int sizes[] = {28, 22, 20, 17, 17, 16, 15, 13, 12, 11, 34};
const char* const keys[] = {"title1",      "title2",   "title3",   "headline", "body",      "callout",
                            "subheadline", "footnote", "caption1", "caption2", "largeTitle"};

// The system's tracking, in thousandths of the size, for sizes 10 to 34.
const signed char trackings[] = {12, 6,  0,  -6, -11, -16, -20, -24, -25, -26, 19, 17, 16,
                                 16, 15, 14, 14, 13,  13,  13,  12,  12,  12,  11, 11};

// The table starts at size 10, so the size less 10 is the index, and the range check keeps the
// index inside its 25 entries. Size 17 reads entry 7, which is -24, and gives -24 * 17 / 1000 =
// -0.408 points. Sizes outside the table get no spacing.
double letterSpacingForSize(int size) {
    if (size < 10 || size > 34)
        return 0;
    return (trackings[size - 10] * size) / 1000.0;
}

// Rounds up, never to the nearest, so that a view given the result is not smaller than its text.
// At a scale of 2, 20.1 becomes 40.2 pixels, then 41, and comes back as 20.5.
double roundToPixels(double value) {
    double scale = UIScreen::mainScreen()->scale();
    return std::ceil(value * scale) / scale;
}

// A width that is not a positive number sets no limit (a script's 0 or -100 is no width to
// wrap to), as a missing one does.
double maximalWidthFrom(const ScriptValue& options) {
    // NaN fails the comparison with 0 and infinity fails isfinite, so the width returned is
    // positive and finite in every case.
    auto width = script::numberForKey(options, "width");
    return width && *width > 0 && std::isfinite(*width) ? *width : kUnlimited;
}

// Widths are never negative, also where a tight letter spacing pulls glyphs over each other.
double nonNegative(double value) {
    return std::max(value, 0.0);
}

struct TextSizeLayout {
    // The lines that hold glyphs; a text ending in a line break has one more, empty line
    // below them, which counts for the height only.
    std::vector<TextLayout::LineFragment> lines;
    // The width of the widest line and the bottom of the lowest one, not yet rounded.
    CGSize used;
};

// Shared by measure and flatHeights. The height is the largest line bottom, not a sum of line
// heights, so any gaps between the lines are counted. A missing letter spacing is laid out as 0.
TextSizeLayout layOutText(const std::string& text, const std::shared_ptr<UIFont>& font, double width,
                          std::optional<double> letterSpacing) {
    TextLayout::Options options;
    options.width = width;
    options.defaultFont = font;
    options.lineBreakMode = NSLineBreakMode::ByClipping;
    options.letterSpacing = letterSpacing.value_or(0);
    NSAttributedString attributed(text, {{NSFontAttributeName, font}});
    TextSizeLayout layout{TextLayout::lineFragments(attributed, options), CGSizeZero};
    for (const auto& line : layout.lines) {
        // Each line's own width: a right-to-left line sits at the right end of the width.
        layout.used.width = std::max(layout.used.width, line.usedRect.size.width);
        layout.used.height = std::max(layout.used.height, CGRectGetMaxY(line.usedRect));
    }
    // Dropped only after the loop above has counted its bottom: "a" followed by a line break keeps
    // the height of two lines but reports one. The size check leaves a sole line in place, even an
    // empty one.
    if (layout.lines.size() > 1 && layout.lines.back().characterRange.length == 0)
        layout.lines.pop_back();
    return layout;
}

// The added 0.001 pushes a height that already ends on a pixel to the next one: at a scale of 2,
// 20 becomes 40.002 pixels, then 41, and so 20.5. The cap keeps the result finite.
double roundedHeight(const TextSizeLayout& layout) {
    return std::min(roundToPixels(layout.used.height + 0.001), kUnlimited);
}

// `start` and `end` count UTF-16 units from the beginning of the whole text, with `end` exclusive.
// Whitespace at the line's end, its line break included, is left out of `end` but not taken off
// `width`. For "ab", a space and a line break, the range 0 to 4 gives an `end` of 2; a line of
// whitespace alone ends where it starts.
ScriptValue lineInfo(const std::u16string& text, const TextLayout::LineFragment& line, long number) {
    size_t start = line.characterRange.location;
    size_t end = NSMaxRange(line.characterRange);
    while (end > start && u_isUWhiteSpace(text[end - 1])) --end;
    return {{"line", number},
            {"start", start},
            {"end", end},
            {"bottom", CGRectGetMaxY(line.usedRect)},
            {"width", nonNegative(line.usedRect.size.width)}};
}

}  // namespace

void ZentoRNTextSize::registerModule() {
    RCTRegisterModule<ZentoRNTextSize>(kName);
}

void ZentoRNTextSize::exportMethods(RCTMethodExporter& exporter) {
    exporter.method("measure", &ZentoRNTextSize::measure);
    exporter.method("flatHeights", &ZentoRNTextSize::flatHeights);
    exporter.method("fontFromSpecs", &ZentoRNTextSize::fontFromSpecs);
    exporter.method("specsForTextStyles", &ZentoRNTextSize::specsForTextStyles);
    exporter.method("fontFamilyNames", &ZentoRNTextSize::fontFamilyNames);
    exporter.method("fontNamesForFamilyName", &ZentoRNTextSize::fontNamesForFamilyName);
}

dispatch_queue_t ZentoRNTextSize::methodQueue() {
    return dispatch_get_main_queue();
}

std::shared_ptr<UIFont> ZentoRNTextSize::scaledUIFontFromUserSpecs(const ScriptValue& specs) {
    // The runtime has no accessibility text size to follow: the multiplier is 1 whether the
    // specs allow scaling or not.
    return UIFontFromUserSpecs(specs, 1);
}

// Answers null when no font comes of the specs, and the callers must check for that before using
// the result.
std::shared_ptr<UIFont> ZentoRNTextSize::UIFontFromUserSpecs(const ScriptValue& specs,
                                                             double scaleMultiplier) {
    // A missing key stays nullopt, so updateFont can tell "not given" from an empty string.
    auto text = [&](const char* key) -> std::optional<std::string> {
        const ScriptValue* value = script::valueForKey(specs, key);
        return value ? RCTConvert::NSString(*value) : std::nullopt;
    };
    std::optional<CGFloat> size;
    if (const ScriptValue* value = script::valueForKey(specs, "fontSize"))
        size = RCTConvert::CGFloatValue(*value);
    // Variants change no metric here: the faces are measured without feature settings.
    return RCTFont::updateFont(nullptr, text("fontFamily"), size, text("fontWeight"), text("fontStyle"),
                               std::nullopt, scaleMultiplier);
}

// Walks the weight scale from its end and stops at the first step the font reaches, which needs
// the scale to be in ascending order. The 0.01 forgives small rounding in the font's own value:
// with bold at 0.4, a font of 0.395 still counts as bold. Regular and bold are answered as words
// and the other steps as their number; a font below every step is "100".
std::string ZentoRNTextSize::fontWeightFromTraits(const UIFont& font) {
    double weight = font.weight() + 0.01;
    for (auto step = std::rbegin(UIFontWeightScale); step != std::rend(UIFontWeightScale); ++step) {
        if (weight >= step->weight) {
            if (step->weight == UIFontWeightBold)
                return "bold";
            if (step->weight == UIFontWeightRegular)
                return "normal";
            return std::to_string(step->number);
        }
    }
    return "100";
}

std::string ZentoRNTextSize::fontStyleFromTraits(const UIFont& font) {
    return font.isItalic() ? "italic" : "normal";
}

// Empty names become null, so the scripts do not receive a blank family. `_hash` is made from the
// face name and point size, so the same face at the same size repeats its value, but std::hash
// promises that only within one run of the program.
ScriptValue ZentoRNTextSize::fontInfoFromUIFont(const UIFont& font) {
    auto orNull = [](const std::string& text) { return text.empty() ? ScriptValue() : ScriptValue(text); };
    return {
        {"fontFamily", orNull(font.familyName())},
        {"fontName", orNull(font.fontName())},
        {"fontSize", font.pointSize()},
        {"fontStyle", fontStyleFromTraits(font)},
        {"fontWeight", fontWeightFromTraits(font)},
        {"fontVariant", nullptr},
        {"ascender", font.ascender()},
        {"descender", font.descender()},
        {"capHeight", font.capHeight()},
        {"xHeight", font.xHeight()},
        {"leading", font.leading()},
        {"lineHeight", font.lineHeight()},
        {"_hash", std::hash<std::string>()(font.fontName() + "@" + std::to_string(font.pointSize()))},
    };
}

// Text is checked before the font, so a missing text is reported first even when the font specs
// are bad too. Each early exit settles the promise and returns, which keeps it from being settled
// twice.
void ZentoRNTextSize::measure(ScriptValue options, RCTPromiseResolveBlock resolve,
                              RCTPromiseRejectBlock reject) {
    const ScriptValue* textValue = script::valueForKey(options, "text");
    if (!textValue || textValue->is_null()) {
        reject("E_MISSING_TEXT", "Missing required text.", nullptr);
        return;
    }
    std::string text = RCTConvert::NSString(*textValue).value_or("");
    // An empty text resolves before the font is looked up, so bad font specs are not reported for
    // it. This answer carries lastLineWidth whether or not usePreciseWidth was asked for.
    if (text.empty()) {
        resolve({{"width", 0}, {"height", kEmptyTextHeight}, {"lineCount", 0}, {"lastLineWidth", 0}});
        return;
    }
    auto font = scaledUIFontFromUserSpecs(options);
    if (!font) {
        reject("E_INVALID_FONT_SPEC", "Invalid font specification.", nullptr);
        return;
    }
    double maxWidth = maximalWidthFrom(options);
    auto letterSpacing = script::numberForKey(options, "letterSpacing");
    auto layout = layOutText(text, font, maxWidth, letterSpacing);

    double usedWidth = layout.used.width;
    // A negative spacing also pulls the last character in past the end of the line, which
    // the glyphs still cover.
    if (letterSpacing && *letterSpacing < 0)
        usedWidth -= *letterSpacing;
    // Rounding up may step past the limit, so the limit is applied after it: at a scale of 2, a
    // used width of 100 rounds to 100.5 and a maximum of 100 brings it back to 100.
    ScriptValue result = {{"width", nonNegative(std::min(roundToPixels(usedWidth + 0.001), maxWidth))},
                          {"height", roundedHeight(layout)},
                          {"lineCount", layout.lines.size()}};
    // This is the layout's own width for the last line with glyphs, without the pixel rounding or
    // the correction for negative spacing that `width` gets.
    if (script::boolForKey(options, "usePreciseWidth").value_or(false))
        result["lastLineWidth"] =
            layout.lines.empty() ? 0.0 : nonNegative(layout.lines.back().usedRect.size.width);
    auto wantedLine = script::numberForKey(options, "lineInfoForLine");
    // Line numbers count from 0. A negative or NaN number fails the comparison, and the result
    // then simply has no lineInfo.
    if (wantedLine && *wantedLine >= 0 && !layout.lines.empty()) {
        // A line past the last answers the last, so a script asking for "the line at n"
        // of a text shorter than it thought still learns where the text ends.
        size_t last = layout.lines.size() - 1;
        // Compared as doubles before the cast, because converting a double too large for size_t is
        // undefined. With three lines, 9 becomes 2, while 1.7 is cut to 1.
        size_t number = *wantedLine >= static_cast<double>(last) ? last : static_cast<size_t>(*wantedLine);
        // The line ranges count UTF-16 units, so the text is passed in that form; indexes into the
        // UTF-8 string would be off after the first non-ASCII character.
        result["lineInfo"] =
            lineInfo(NSAttributedString(text).utf16String(), layout.lines[number], static_cast<long>(number));
    }
    resolve(result);
}

// The font, width and spacing are read once and apply to every text in the list. A bad font
// rejects the whole call, even when the list is empty.
void ZentoRNTextSize::flatHeights(ScriptValue options, RCTPromiseResolveBlock resolve,
                                  RCTPromiseRejectBlock reject) {
    const ScriptValue* texts = script::arrayForKey(options, "text");
    if (!texts) {
        reject("E_MISSING_TEXT", "Missing required text, must be an array.", nullptr);
        return;
    }
    auto font = scaledUIFontFromUserSpecs(options);
    if (!font) {
        reject("E_INVALID_FONT_SPEC", "Invalid font specification.", nullptr);
        return;
    }
    double maxWidth = maximalWidthFrom(options);
    auto letterSpacing = script::numberForKey(options, "letterSpacing");
    ScriptValue heights = ScriptValue::array();
    // Each entry adds exactly one height, so the scripts can match results to texts by index. That
    // is why an entry that is not a string yields 0 rather than being skipped or failing the call.
    for (const auto& text : *texts) {
        if (!text.is_string()) {
            heights.push_back(0);
        } else if (text.get_ref<const std::string&>().empty()) {
            heights.push_back(kEmptyTextHeight);
        } else {
            heights.push_back(
                roundedHeight(layOutText(text.get<std::string>(), font, maxWidth, letterSpacing)));
        }
    }
    resolve(heights);
}

// Null specs are turned away separately so that the message can tell missing specs from ones that
// give no font; both share the same error code.
void ZentoRNTextSize::fontFromSpecs(ScriptValue specs, RCTPromiseResolveBlock resolve,
                                    RCTPromiseRejectBlock reject) {
    if (specs.is_null()) {
        reject("E_INVALID_FONT_SPEC", "Missing font specification.", nullptr);
        return;
    }
    auto font = UIFontFromUserSpecs(specs, 1);
    if (!font) {
        reject("E_INVALID_FONT_SPEC", "Invalid font specification.", nullptr);
        return;
    }
    resolve(fontInfoFromUIFont(*font));
}

// Each entry holds only what differs from the default: "fontWeight" and "fontStyle" are left out
// when they are "normal", while "fontFamily" is always there, null if no name is known.
void ZentoRNTextSize::specsForTextStyles(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject) {
    ScriptValue styles = ScriptValue::object();
    for (size_t i = 0; i < std::size(keys); ++i) {
        auto font = UIFont::preferredFontForTextStyle(*kTextStyles[i]);
        ScriptValue specs = {{"fontFamily", nullptr},
                             {"fontSize", sizes[i]},
                             {"letterSpacing", letterSpacingForSize(sizes[i])}};
        // Without a font the style still gets its size and spacing, since both come from the
        // tables and not from the font. The face name stands in only when the family name is
        // empty.
        if (font) {
            if (!font->familyName().empty())
                specs["fontFamily"] = font->familyName();
            else if (!font->fontName().empty())
                specs["fontFamily"] = font->fontName();
            if (auto weight = fontWeightFromTraits(*font); weight != "normal")
                specs["fontWeight"] = weight;
            if (auto style = fontStyleFromTraits(*font); style != "normal")
                specs["fontStyle"] = style;
        }
        styles[keys[i]] = std::move(specs);
    }
    resolve(styles);
}

void ZentoRNTextSize::fontFamilyNames(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject) {
    auto names = UIFont::familyNames();
    // Case does not count, as in the user's own lists; accents and letters do.
    NSLocalizedComparison::Collation collation(true);
    // Names that compare as equal, such as two differing only in case, keep the order in which the
    // system listed them, which is what the stable sort is for.
    std::stable_sort(names.begin(), names.end(),
                     [&](const std::string& a, const std::string& b) { return collation.compare(a, b) < 0; });
    resolve(names);
}

// Both failures use one code, and the message tells a name that is not a string from a family that
// is not found. A family found with no faces would resolve to an empty list.
void ZentoRNTextSize::fontNamesForFamilyName(ScriptValue familyName, RCTPromiseResolveBlock resolve,
                                             RCTPromiseRejectBlock reject) {
    if (!familyName.is_string()) {
        reject("E_INVALID_FONTFAMILY", "Missing fontFamily name.", nullptr);
        return;
    }
    auto names = UIFont::fontNamesForFamilyName(familyName.get<std::string>());
    if (!names) {
        reject("E_INVALID_FONTFAMILY", "Invalid fontFamily name.", nullptr);
        return;
    }
    resolve(*names);
}
