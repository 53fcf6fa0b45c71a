#pragma once

#include <memory>

#include "platform/foundation/CreateShared.h"
#include "platform/uikit/UIInputView.h"
#include "platform/uikit/UIView.h"

class ZTInputHelperViewTemp;

// Told when the helper view gave up the first responder status and left its superview.
class ZTInputHelperViewDelegateTemp {
public:
    virtual ~ZTInputHelperViewDelegateTemp() = default;
    virtual void _ZTInputHelperViewResignFirstResponder(
        const std::shared_ptr<ZTInputHelperViewTemp>& helper) = 0;
};

// The hidden view that takes the first responder status from a text input, so that the
// keyboard shows its input view controller's view in the keyboard's place, with the input's
// accessory above it. Found again by its tag among the subviews of the input's superview. It
// reports itself to the run time as "_ZTInputHelperViewTemp".
class ZTInputHelperViewTemp : public UIView {
public:
    static constexpr long kTag = 2039583;  // 0x1F1F1F
    static std::shared_ptr<ZTInputHelperViewTemp> create(CGRect frame);

    std::shared_ptr<UIInputViewController> inputViewController() const override {
        return inputViewController_;
    }
    void setInputViewController(UIInputViewControllerPtr controller) {
        inputViewController_ = std::move(controller);
    }
    std::shared_ptr<UIView> inputAccessoryView() const override;
    void setInputAccessoryView(std::shared_ptr<UIView> view) { inputAccessoryView_ = std::move(view); }

    std::shared_ptr<ZTInputHelperViewDelegateTemp> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ZTInputHelperViewDelegateTemp> delegate) {
        delegate_ = std::move(delegate);
    }
    // While set, resigning keeps the helper in place and tells no delegate.
    bool keepInSuperviewOnResign() const { return keepInSuperviewOnResign_; }
    void setKeepInSuperviewOnResign(bool value) { keepInSuperviewOnResign_ = value; }

    bool canBecomeFirstResponder() const override { return true; }
    bool resignFirstResponder() override;

protected:
    friend struct CreateAccess;
    ZTInputHelperViewTemp() = default;

private:
    UIInputViewControllerPtr inputViewController_;
    std::shared_ptr<UIView> inputAccessoryView_;
    std::weak_ptr<ZTInputHelperViewDelegateTemp> delegate_;
    bool keepInSuperviewOnResign_ = false;
};
