#include "platform/uikit/UITextField.h"

std::shared_ptr<UITextField> UITextField::create(CGRect frame) {
    auto view = createShared<UITextField>();
    view->setFrame(frame);
    return view;
}

std::shared_ptr<UIView> UITextField::inputAccessoryView() const {
    return hasInputAccessoryViewHook() ? UIView::inputAccessoryView() : inputAccessoryView_;
}
