/*
 * Covers fonts, text measurement, attributed strings and text storage. Fonts supply the metrics
 * that measurement builds on, and attributed strings carry those fonts over ranges and measure
 * themselves consistently with the plain text functions. Text storage adds change reports, grouped
 * by editing blocks. Most size checks are relative to a font's line height or to another
 * measurement, with small tolerances, so they do not fix exact glyph widths.
 */
#include <gtest/gtest.h>

#include "platform/foundation/NSException.h"
#include "platform/uikit/NSMutableAttributedString.h"
#include "platform/uikit/NSMutableParagraphStyle.h"
#include "platform/uikit/NSTextStorage.h"
#include "platform/uikit/TextLayout.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"

namespace {

TEST(UIFont, SystemFontsHaveRealMetricsThatScaleWithSize) {
    auto font = UIFont::systemFontOfSize(17);
    EXPECT_EQ(font->pointSize(), 17);
    EXPECT_EQ(font->familyName(), UIFont::systemFontFamilyName());
    EXPECT_GT(font->ascender(), 10);
    EXPECT_LT(font->descender(), 0);
    // The descender is negative, so subtracting it adds the depth below the baseline: 16 and -4
    // would need a line of at least 20.
    EXPECT_GE(font->lineHeight(), font->ascender() - font->descender() - 0.01);
    auto big = font->fontWithSize(34);
    EXPECT_NEAR(big->lineHeight(), 2 * font->lineHeight(), 0.2);
    EXPECT_EQ(UIFont::boldSystemFontOfSize(17)->weight(), UIFontWeightBold);
    EXPECT_NE(UIFont::boldSystemFontOfSize(17)->fontName(), font->fontName());
}

// Needs the DejaVu Sans faces to be installed. A lookup accepts either a family name, which gives
// the regular face, or a PostScript name, which gives that exact face. Unknown and empty names
// give null.
TEST(UIFont, FontWithNameFindsInstalledFacesAndRejectsUnknownNames) {
    auto byFamily = UIFont::fontWithName("DejaVu Sans", 12);
    ASSERT_TRUE(byFamily);
    EXPECT_EQ(byFamily->familyName(), "DejaVu Sans");
    EXPECT_EQ(byFamily->fontName(), "DejaVuSans");
    EXPECT_EQ(byFamily->weight(), UIFontWeightRegular);
    auto byPostScript = UIFont::fontWithName("DejaVuSans-Bold", 12);
    ASSERT_TRUE(byPostScript);
    EXPECT_EQ(byPostScript->weight(), UIFontWeightBold);
    EXPECT_FALSE(UIFont::fontWithName("No Such Typeface", 12));
    EXPECT_FALSE(UIFont::fontWithName("", 12));
    // The system font's own name must lead back to an equal font, so a name read from one font can
    // be used to create it again.
    auto system = UIFont::fontWithName(UIFont::boldSystemFontOfSize(10)->fontName(), 10);
    ASSERT_TRUE(system);
    EXPECT_TRUE(system->isEqual(UIFont::boldSystemFontOfSize(10)));
}

TEST(TextLayout, SizesComeFromTheFontAndWrapping) {
    auto font = UIFont::systemFontOfSize(17);
    CGSize shortSize = TextLayout::measureText("Hello", font);
    CGSize longSize = TextLayout::measureText("Hello, wide world", font);
    EXPECT_GT(shortSize.width, 20);
    EXPECT_GT(longSize.width, shortSize.width);
    EXPECT_NEAR(shortSize.height, font->lineHeight(), 1);
    EXPECT_GT(TextLayout::measureText("Hello", UIFont::systemFontOfSize(34)).width, shortSize.width * 1.8);

    const std::string text = "one two three four five six seven eight nine ten";
    CGSize single = TextLayout::measureText(text, font);
    CGSize wrapped = TextLayout::measureText(text, font, single.width / 3);
    EXPECT_LE(wrapped.width, single.width / 3);
    // No line may be wider than a third of the unwrapped text, so at least three lines are needed;
    // the 1 taken off allows for rounding.
    EXPECT_GE(wrapped.height, 3 * shortSize.height - 1);
    // The last argument caps the number of lines, so the height stops at two although the text
    // needs more.
    CGSize capped = TextLayout::measureText(text, font, single.width / 3, 2);
    EXPECT_NEAR(capped.height, 2 * shortSize.height, 1);
    EXPECT_EQ(TextLayout::measureText("", font), CGSizeZero);
    EXPECT_NEAR(TextLayout::measureText("a\nb", font).height, 2 * shortSize.height, 1);
}

TEST(NSAttributedString, AttributesOverRangesInUTF16Units) {
    auto font = UIFont::systemFontOfSize(14);
    NSMutableAttributedString text("h\u00e9llo \U0001F600 world", {{NSFontAttributeName, font}});
    EXPECT_EQ(text.length(), 14u);  // the emoji takes two UTF-16 units
    text.addAttribute(NSForegroundColorAttributeName, UIColor::redColor(), {6, 2});
    NSRange range;
    // Index 7 is the second half of the emoji's surrogate pair. It lies in the coloured run, so
    // the reported range starts at 6, before the index asked for.
    auto attributes = text.attributesAtIndex(7, &range);
    EXPECT_EQ(range, NSMakeRange(6, 2));
    EXPECT_TRUE(attributes.foregroundColor()->isEqual(UIColor::redColor()));
    EXPECT_TRUE(attributes.font()->isEqual(font));
    EXPECT_FALSE(text.attributesAtIndex(8).foregroundColor());
    EXPECT_EQ(text.attributedSubstringFromRange({6, 2})->string(), "\U0001F600");

    NSRange fontRange;
    // Asking for a single attribute gives the range over which that attribute holds. The colour
    // splits the text at 6 and 8, but the font's range still covers all 14 units.
    text.attribute(NSFontAttributeName, 3, &fontRange);
    EXPECT_EQ(fontRange, NSMakeRange(0, 14));
    // Valid indexes end at 13; the length itself is already out of range and throws.
    EXPECT_THROW(text.attributesAtIndex(14), NSException);

    // Inserted characters take the attributes of the character before them.
    text.replaceCharactersInRange({8, 0}, "!!");
    EXPECT_EQ(text.string(), "h\u00e9llo \U0001F600!! world");
    // The inserted marks occupy 8 and 9, so index 9 was an uncoloured letter before the insertion
    // and is now coloured like the emoji.
    EXPECT_TRUE(text.attributesAtIndex(9).foregroundColor());
    text.removeAttribute(NSForegroundColorAttributeName, {0, text.length()});
    EXPECT_EQ(text.runs().size(), 1u);  // equal neighbours merge again
}

TEST(NSAttributedString, EqualityAndMeasuring) {
    auto font = UIFont::systemFontOfSize(20);
    NSAttributedString a(
        "Title", {{NSFontAttributeName, font}, {NSForegroundColorAttributeName, UIColor::redColor()}});
    NSAttributedString b("Title", {{NSFontAttributeName, UIFont::systemFontOfSize(20)},
                                   {NSForegroundColorAttributeName, UIColor::colorWithRed(1, 0, 0, 1)}});
    // Fonts and colours are separate objects built in different ways, so equality has to compare
    // their values, not their pointers.
    EXPECT_TRUE(a.isEqualToAttributedString(b));
    EXPECT_FALSE(a.isEqualToAttributedString(NSAttributedString("Title")));
    EXPECT_NEAR(a.size().width, TextLayout::measureText("Title", font).width, 0.01);
    CGRect wrapped = NSAttributedString("aaa bbb ccc ddd", {{NSFontAttributeName, font}})
                         .boundingRectWithSize({60, 1000}, NSStringDrawingUsesLineFragmentOrigin);
    EXPECT_GT(wrapped.size.height, 2 * font->lineHeight() - 1);
}

// An edit made on its own is reported at once. Edits between beginEditing and endEditing are
// reported together, so the two changes in the block raise the count by just one.
TEST(NSTextStorage, ReportsEditsOncePerEditingBlock) {
    NSTextStorage storage("abc");
    int calls = 0;
    storage.setProcessEditingHandler([&](NSTextStorage&) { ++calls; });
    storage.addAttribute(NSFontAttributeName, UIFont::systemFontOfSize(12), {0, 3});
    EXPECT_EQ(calls, 1);
    storage.beginEditing();
    storage.addAttribute(NSForegroundColorAttributeName, UIColor::redColor(), {0, 3});
    // The storage is both source and target here, so the append must not read from text that it is
    // already changing. The colour was added first, which is why the appended half carries it as
    // well.
    storage.appendAttributedString(storage);
    storage.endEditing();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(storage.string(), "abcabc");
    EXPECT_TRUE(storage.attributesAtIndex(5).foregroundColor());
}

}  // namespace
