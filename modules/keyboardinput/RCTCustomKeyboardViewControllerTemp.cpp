/*
 * Hosts one replaceable root view inside a keyboard-style input view. The factory has to run
 * first, since it installs the input view and the height constraint that the later steps work on.
 * Setting a root view pins it to the input view's edges, and the self-sizing switch decides
 * whether the height constraint applies.
 */
#include "modules/keyboardinput/RCTCustomKeyboardViewControllerTemp.h"

std::shared_ptr<RCTCustomKeyboardViewControllerTemp>
RCTCustomKeyboardViewControllerTemp::initWithUsingSafeArea(bool useSafeArea) {
    auto controller = std::make_shared<RCTCustomKeyboardViewControllerTemp>();
    controller->useSafeArea_ = useSafeArea;
    auto inputView = UIInputView::create(CGRectZero, UIInputViewStyle::Keyboard);
    inputView->setTranslatesAutoresizingMaskIntoConstraints(false);
    controller->setInputView(inputView);
    // Starts inactive with constant 0, so the constant needs a real height before
    // setAllowsSelfSizing(true) activates it.
    controller->heightConstraint_ = inputView->heightAnchor().constraintEqualToConstant(0);
    return controller;
}

void RCTCustomKeyboardViewControllerTemp::setRootView(std::shared_ptr<UIView> rootView) {
    // Removing the old view also drops the constraints that tied it to the input view.
    if (rootView_)
        rootView_->removeFromSuperview();
    rootView_ = std::move(rootView);
    if (!rootView_)
        return;
    rootView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    inputView()->addSubview(rootView_);
    // The pins can be activated only once both views share a hierarchy, hence after addSubview.
    updateRootViewConstraints();
    inputView()->setNeedsLayout();
}

void RCTCustomKeyboardViewControllerTemp::updateRootViewConstraints() {
    auto input = inputView();
    NSLayoutConstraint::activateConstraints({
        rootView_->leadingAnchor().constraintEqualToAnchor(input->leadingAnchor()),
        rootView_->trailingAnchor().constraintEqualToAnchor(input->trailingAnchor()),
        rootView_->topAnchor().constraintEqualToAnchor(input->topAnchor()),
        rootView_->bottomAnchor().constraintEqualToAnchor(bottomLayoutAnchorUsingSafeArea(useSafeArea_)),
    });
}

NSLayoutAnchor RCTCustomKeyboardViewControllerTemp::bottomLayoutAnchorUsingSafeArea(bool useSafeArea) {
    auto input = inputView();
    return useSafeArea ? input->safeAreaLayoutGuideBottomAnchor() : input->bottomAnchor();
}

void RCTCustomKeyboardViewControllerTemp::setAllowsSelfSizing(bool allowsSelfSizing) {
    auto input = inputView();
    if (input->allowsSelfSizing() == allowsSelfSizing)
        return;
    input->setAllowsSelfSizing(allowsSelfSizing);
    heightConstraint_->setActive(allowsSelfSizing);
}
