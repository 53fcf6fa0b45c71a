#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/CreateShared.h"
#include "platform/uikit/NSRange.h"
#include "platform/uikit/UITextInputView.h"

class UIFont;

// A multi-line text input; as to the keyboard it behaves as UITextField (see UITextInputView).
// Its text is laid out from its top left, wrapped to its width, in its font.
class UITextView : public UITextInputView {
public:
    static std::shared_ptr<UITextView> create(CGRect frame = CGRectZero);

    // The 12-point system font unless set.
    std::shared_ptr<UIFont> font() const;
    void setFont(std::shared_ptr<UIFont> font) { font_ = std::move(font); }
    // UTF-16 positions in the text; the end of the text unless set.
    NSRange selectedRange() const;
    void setSelectedRange(NSRange range) { selectedRange_ = range; }
    // Where the caret stands before the character at `position` (clamped to the text), in
    // the view's coordinates: as tall as the line it is on, 2 points wide.
    CGRect caretRectForPosition(size_t position) const;

protected:
    friend struct CreateAccess;
    UITextView() = default;

private:
    std::shared_ptr<UIFont> font_;
    std::optional<NSRange> selectedRange_;
};

using UITextViewPtr = std::shared_ptr<UITextView>;
