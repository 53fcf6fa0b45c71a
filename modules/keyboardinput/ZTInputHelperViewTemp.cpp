/*
 * Creates the helper and decides which accessory it shows, where an installed hook wins over the
 * stored view. Resigning normally removes the helper from its superview before the delegate is
 * told.
 */
#include "modules/keyboardinput/ZTInputHelperViewTemp.h"

std::shared_ptr<ZTInputHelperViewTemp> ZTInputHelperViewTemp::create(CGRect frame) {
    auto view = createShared<ZTInputHelperViewTemp>();
    view->setFrame(frame);
    view->setRuntimeClassName("_ZTInputHelperViewTemp");
    return view;
}

std::shared_ptr<UIView> ZTInputHelperViewTemp::inputAccessoryView() const {
    return hasInputAccessoryViewHook() ? UIView::inputAccessoryView() : inputAccessoryView_;
}

bool ZTInputHelperViewTemp::resignFirstResponder() {
    bool resigned = UIView::resignFirstResponder();
    if (keepInSuperviewOnResign_)
        return resigned;
    // The superview may hold the last reference, so this one keeps the helper alive until the
    // delegate returns.
    auto self = this->self<ZTInputHelperViewTemp>();
    removeFromSuperview();
    if (auto delegate = delegate_.lock())
        delegate->_ZTInputHelperViewResignFirstResponder(self);
    return resigned;
}
