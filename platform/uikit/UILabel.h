#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/CreateShared.h"
#include "platform/uikit/NSAttributedString.h"
#include "platform/uikit/NSParagraphStyle.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UIView.h"

// Shows text: a plain text in one font and colour, or an attributed text. Measures with
// the real metrics of its fonts (TextLayout); draws the text vertically centred.
class UILabel : public UIView {
public:
    static std::shared_ptr<UILabel> create(CGRect frame = CGRectZero);

    // Nil (no text) is kept apart from the empty text.
    std::optional<std::string> text() const;
    void setText(std::optional<std::string> text);
    // The text with the label's font, colour and alignment where the text sets none.
    std::shared_ptr<NSAttributedString> attributedText() const;
    void setAttributedText(std::shared_ptr<NSAttributedString> text);

    // System font of 17 points unless set; setting nil restores it.
    std::shared_ptr<UIFont> font() const { return font_; }
    void setFont(std::shared_ptr<UIFont> font);
    // The label colour unless set; setting nil restores it.
    std::shared_ptr<UIColor> textColor() const { return textColor_; }
    void setTextColor(std::shared_ptr<UIColor> color);
    NSTextAlignment textAlignment() const { return textAlignment_; }
    void setTextAlignment(NSTextAlignment alignment);
    // 0: as many lines as the text needs. 1 unless set.
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);
    NSLineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(NSLineBreakMode mode);
    // The width a multi-line label wraps to when it measures its intrinsic size; 0: none.
    CGFloat preferredMaxLayoutWidth() const { return preferredMaxLayoutWidth_; }
    void setPreferredMaxLayoutWidth(CGFloat width);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

    // The text's size, wrapped to size.width for more than one line, capped at
    // numberOfLines, rounded up to whole points; (0, 0) without text.
    CGSize sizeThatFits(CGSize size) const override;
    CGSize intrinsicContentSize() const override;
    void drawRect(CGRect rect) override;
    std::string dumpDetails() const override;

protected:
    friend struct CreateAccess;
    UILabel() = default;

private:
    void textChanged();

    std::optional<std::string> text_;
    std::shared_ptr<NSAttributedString> attributedText_;
    std::shared_ptr<UIFont> font_;
    std::shared_ptr<UIColor> textColor_;
    NSTextAlignment textAlignment_ = NSTextAlignment::Natural;
    int numberOfLines_ = 1;
    NSLineBreakMode lineBreakMode_ = NSLineBreakMode::ByTruncatingTail;
    CGFloat preferredMaxLayoutWidth_ = 0;
    bool enabled_ = true;
};

using UILabelPtr = std::shared_ptr<UILabel>;
