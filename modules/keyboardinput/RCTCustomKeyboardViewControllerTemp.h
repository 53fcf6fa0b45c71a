#pragma once

#include <memory>

#include "platform/uikit/NSLayoutConstraint.h"
#include "platform/uikit/UIInputView.h"

// Hosts a script view as a keyboard: the view fills the controller's input view, down to
// its bottom edge or, using the safe area, to its safe-area guide's bottom. Self-sizing
// switches the keyboard's height to the height constraint.
class RCTCustomKeyboardViewControllerTemp : public UIInputViewController {
public:
    static std::shared_ptr<RCTCustomKeyboardViewControllerTemp> initWithUsingSafeArea(bool useSafeArea);

    bool isUsingSafeArea() const { return useSafeArea_; }
    std::shared_ptr<UIView> rootView() const { return rootView_; }
    void setRootView(std::shared_ptr<UIView> rootView);
    void setAllowsSelfSizing(bool allowsSelfSizing);
    void updateRootViewConstraints();
    NSLayoutAnchor bottomLayoutAnchorUsingSafeArea(bool useSafeArea);
    const NSLayoutConstraintPtr& heightConstraint() const { return heightConstraint_; }

private:
    bool useSafeArea_ = false;
    std::shared_ptr<UIView> rootView_;
    NSLayoutConstraintPtr heightConstraint_;
};
