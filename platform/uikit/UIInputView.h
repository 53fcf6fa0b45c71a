#pragma once

#include <memory>

#include "platform/foundation/CreateShared.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIViewController.h"

enum class UIInputViewStyle { Default = 0, Keyboard = 1 };

// A view the keyboard shows in its own place. With self-sizing on, its height comes from
// its own height constraint rather than from its frame.
class UIInputView : public UIView {
public:
    static std::shared_ptr<UIInputView> create(CGRect frame, UIInputViewStyle style);
    UIInputViewStyle inputViewStyle() const { return style_; }
    bool allowsSelfSizing() const { return allowsSelfSizing_; }
    void setAllowsSelfSizing(bool value) { allowsSelfSizing_ = value; }

protected:
    void layoutSubviews() override;

    friend struct CreateAccess;
    UIInputView() = default;

private:
    UIInputViewStyle style_ = UIInputViewStyle::Default;
    bool allowsSelfSizing_ = false;
};

// A controller whose input view a responder hands the keyboard (UIView::inputViewController).
class UIInputViewController : public UIViewController {
public:
    std::shared_ptr<UIInputView> inputView() const { return inputView_; }
    void setInputView(std::shared_ptr<UIInputView> view) { inputView_ = std::move(view); }

private:
    std::shared_ptr<UIInputView> inputView_;
};

using UIInputViewControllerPtr = std::shared_ptr<UIInputViewController>;
