#pragma once

#include <memory>
#include <string>

#include "platform/uikit/UIView.h"

// What the text inputs share as to the keyboard: they take the first responder status, and
// the keyboard shows their input view (the system keyboard by default) and input accessory
// view while they hold it.
class UITextInputView : public UIView {
public:
    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }

    bool canBecomeFirstResponder() const override { return true; }
    std::shared_ptr<UIView> inputView() const override { return inputView_; }
    void setInputView(std::shared_ptr<UIView> view) { inputView_ = std::move(view); }
    // A per-view accessory hook, when set, wins over the view given here.
    std::shared_ptr<UIView> inputAccessoryView() const override {
        return hasInputAccessoryViewHook() ? UIView::inputAccessoryView() : inputAccessoryView_;
    }
    void setInputAccessoryView(std::shared_ptr<UIView> view) { inputAccessoryView_ = std::move(view); }

protected:
    UITextInputView() = default;

private:
    std::string text_;
    std::shared_ptr<UIView> inputView_;
    std::shared_ptr<UIView> inputAccessoryView_;
};
