#pragma once

#include <memory>
#include <string>

#include "platform/foundation/CreateShared.h"
#include "platform/uikit/UIView.h"

// A multi-line text input; as to the keyboard it behaves as UITextField.
class UITextView : public UIView {
public:
    static std::shared_ptr<UITextView> create(CGRect frame = CGRectZero);

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }

    bool canBecomeFirstResponder() const override { return true; }
    std::shared_ptr<UIView> inputView() const override { return inputView_; }
    void setInputView(std::shared_ptr<UIView> view) { inputView_ = std::move(view); }
    std::shared_ptr<UIView> inputAccessoryView() const override;
    void setInputAccessoryView(std::shared_ptr<UIView> view) { inputAccessoryView_ = std::move(view); }

protected:
    friend struct CreateAccess;
    UITextView() = default;

private:
    std::string text_;
    std::shared_ptr<UIView> inputView_;
    std::shared_ptr<UIView> inputAccessoryView_;
};

using UITextViewPtr = std::shared_ptr<UITextView>;
