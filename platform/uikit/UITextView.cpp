/*
 * Creates text views and answers font, selection and caret geometry. The caret comes from laying
 * the text out afresh at the current width, finding the line that holds the position and measuring
 * the text before it.
 */
#include "platform/uikit/UITextView.h"

#include <algorithm>

#include "platform/uikit/NSAttributedString.h"
#include "platform/uikit/TextLayout.h"
#include "platform/uikit/UIFont.h"

namespace {
constexpr CGFloat kCaretWidth = 2;
}  // namespace

std::shared_ptr<UITextView> UITextView::create(CGRect frame) {
    auto view = createShared<UITextView>();
    view->setFrame(frame);
    return view;
}

std::shared_ptr<UIFont> UITextView::font() const {
    return font_ ? font_ : UIFont::systemFontOfSize(12);
}

// Counted in UTF-16 units, so the default end position can differ from the byte length of text().
NSRange UITextView::selectedRange() const {
    if (selectedRange_)
        return *selectedRange_;
    return NSMakeRange(NSStringToUTF16(text()).size(), 0);
}

CGRect UITextView::caretRectForPosition(size_t position) const {
    auto font = this->font();
    std::u16string text = NSStringToUTF16(this->text());
    position = std::min(position, text.size());
    TextLayout::Options options;
    options.width = bounds().size.width;
    options.defaultFont = font;
    auto lines = TextLayout::lineFragments(NSAttributedString(this->text()), options);
    if (lines.empty())
        return CGRectMake(0, 0, kCaretWidth, font->lineHeight());
    // The line holding the position; past the last line's end, the last line.
    auto line = std::find_if(lines.begin(), lines.end(), [&](const TextLayout::LineFragment& l) {
        return position < l.characterRange.end();
    });
    if (line == lines.end())
        line = std::prev(lines.end());
    // The minimum keeps the unsigned subtraction below from wrapping.
    size_t start = std::min(line->characterRange.location, position);
    std::string before = NSStringFromUTF16(text.substr(start, position - start));
    CGFloat x = before.empty() ? 0 : TextLayout::measureText(before, font).width;
    return CGRectMake(x, line->usedRect.origin.y, kCaretWidth, line->usedRect.size.height);
}
