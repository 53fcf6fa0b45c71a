/*
 * Holds a label's text in plain or attributed form and turns it into one fully attributed text for
 * measuring and drawing. Both sizeThatFits and drawRect start from attributedText(), which fills
 * gaps with the label's own font, colour and paragraph style, so the two work from the same runs.
 * Setters whose value affects the size end in textChanged(), which drops the cached intrinsic
 * size; the colour and alignment setters do not.
 */
#include "platform/uikit/UILabel.h"

#include <cmath>

#include "platform/uikit/NSMutableAttributedString.h"
#include "platform/uikit/NSMutableParagraphStyle.h"
#include "platform/uikit/TextLayout.h"
#include "platform/uikit/UIGraphics.h"
#include "platform/uikit/UIViewDump.h"

std::shared_ptr<UILabel> UILabel::create(CGRect frame) {
    auto label = createShared<UILabel>();
    // The constructor leaves font and colour null, yet attributedText() hands them on as
    // attributes. They are filled here, and the setters replace nil with the same defaults.
    label->font_ = UIFont::systemFontOfSize(UIFont::labelFontSize());
    label->textColor_ = UIColor::labelColor();
    label->setUserInteractionEnabled(false);
    label->setDefaultAccessibilityElement(true);
    label->setFrame(frame);
    return label;
}

std::optional<std::string> UILabel::text() const {
    // The attributed form wins when present; setText clears it, so a stale one cannot hide a new
    // plain text.
    if (attributedText_)
        return attributedText_->string();
    return text_;
}

void UILabel::setText(std::optional<std::string> text) {
    text_ = std::move(text);
    attributedText_ = nullptr;
    textChanged();
}

void UILabel::setAttributedText(std::shared_ptr<NSAttributedString> text) {
    // The label keeps its own copy, so later edits to a mutable text by the caller do not bypass
    // textChanged().
    attributedText_ = text ? text->copy() : nullptr;
    text_ = text ? std::optional<std::string>(text->string()) : std::nullopt;
    textChanged();
}

// Builds a new text on each call and leaves the stored one alone. Attributes a run already has are
// kept: with "ab" in its own font and "cd" without one, just the range {2, 2} gets the label's
// font.
std::shared_ptr<NSAttributedString> UILabel::attributedText() const {
    if (!attributedText_ && !text_)
        return nullptr;
    auto text = attributedText_ ? attributedText_->mutableCopy()
                                : std::make_shared<NSMutableAttributedString>(*text_);
    if (text->length() == 0)
        return text;
    std::shared_ptr<NSParagraphStyle> style;
    // The runs are taken before the loop because addAttributes changes the text being walked;
    // start adds up the run lengths to give each run's offset.
    auto runs = text->runs();
    size_t start = 0;
    for (const auto& run : runs) {
        NSStringAttributes missing;
        if (!run.attributes.font())
            missing.setObject(font_, NSFontAttributeName);
        if (!run.attributes.foregroundColor())
            missing.setObject(textColor_, NSForegroundColorAttributeName);
        if (!run.attributes.paragraphStyle()) {
            // One paragraph style is made on first need and shared by the runs that lack one. A
            // run with its own style keeps that style's alignment and line break mode.
            if (!style) {
                auto mutableStyle = std::make_shared<NSMutableParagraphStyle>();
                mutableStyle->setAlignment(textAlignment_);
                mutableStyle->setLineBreakMode(lineBreakMode_);
                style = mutableStyle;
            }
            missing.setObject(style, NSParagraphStyleAttributeName);
        }
        if (!missing.empty())
            text->addAttributes(missing, {start, run.length});
        start += run.length;
    }
    return text;
}

void UILabel::setFont(std::shared_ptr<UIFont> font) {
    font_ = font ? std::move(font) : UIFont::systemFontOfSize(UIFont::labelFontSize());
    // The new font is written over the whole attributed text, so fonts set on single ranges are
    // lost. An attributed text set afterwards keeps its own fonts.
    if (attributedText_ && attributedText_->length() > 0) {
        auto text = attributedText_->mutableCopy();
        text->addAttribute(NSFontAttributeName, font_, {0, text->length()});
        attributedText_ = text;
    }
    textChanged();
}

void UILabel::setTextColor(std::shared_ptr<UIColor> color) {
    textColor_ = color ? std::move(color) : UIColor::labelColor();
    if (attributedText_ && attributedText_->length() > 0) {
        auto text = attributedText_->mutableCopy();
        text->addAttribute(NSForegroundColorAttributeName, textColor_, {0, text->length()});
        attributedText_ = text;
    }
}

void UILabel::setTextAlignment(NSTextAlignment alignment) {
    textAlignment_ = alignment;
}

void UILabel::setNumberOfLines(int lines) {
    // A negative count becomes 0, which means no limit.
    numberOfLines_ = std::max(0, lines);
    textChanged();
}

void UILabel::setLineBreakMode(NSLineBreakMode mode) {
    lineBreakMode_ = mode;
    textChanged();
}

void UILabel::setPreferredMaxLayoutWidth(CGFloat width) {
    preferredMaxLayoutWidth_ = width;
    textChanged();
}

void UILabel::textChanged() {
    invalidateIntrinsicContentSize();
}

CGSize UILabel::sizeThatFits(CGSize size) const {
    auto text = attributedText();
    if (!text || text->length() == 0)
        return CGSizeZero;
    TextLayout::Options options;
    // A single line is measured without a wrapping width, so it reports its natural width even
    // when less is offered. The offered height is not read.
    options.width = numberOfLines_ == 1 ? 0 : size.width;
    options.numberOfLines = numberOfLines_;
    options.lineBreakMode = lineBreakMode_;
    options.defaultFont = font_;
    options.defaultColor = textColor_;
    CGSize measured = TextLayout::measure(*text, options);
    // Rounding up keeps fractional text from being clipped: 41.2 by 20.3 becomes 42 by 21.
    return {std::ceil(measured.width), std::ceil(measured.height)};
}

CGSize UILabel::intrinsicContentSize() const {
    return sizeThatFits({preferredMaxLayoutWidth_, 0});
}

void UILabel::drawRect(CGRect rect) {
    auto context = UIGraphicsGetCurrentContext();
    auto text = attributedText();
    if (!context || !text || text->length() == 0)
        return;
    CGRect b = bounds();
    TextLayout::Options options;
    // Unlike sizeThatFits, drawing passes the real width for a single line too, as truncation and
    // alignment need it.
    options.width = b.size.width;
    options.numberOfLines = numberOfLines_;
    options.lineBreakMode = lineBreakMode_;
    options.alignment = textAlignment_;
    options.defaultFont = font_;
    options.defaultColor = textColor_;
    // Dynamic colours resolve against the current traits, so the label's own are made current
    // while drawing.
    traitCollection().performAsCurrentTraitCollection([&] {
        CGSize measured = TextLayout::measure(*text, options);
        // Text taller than the bounds is cut to their height and starts at the top. In bounds 40
        // high, text of 20 gets an offset of 10, and text of 60 an offset of 0.
        CGFloat height = std::min(measured.height, b.size.height);
        CGRect target{{b.origin.x, b.origin.y + (b.size.height - height) / 2}, {b.size.width, height}};
        TextLayout::draw(context->cairo(), *text, target, options);
    });
}

std::string UILabel::dumpDetails() const {
    auto value = text();
    // No text yields no details, while an empty text still prints its quoted value.
    if (!value)
        return {};
    return "text=" + UIViewDump::quote(*value);
}
