#include "platform/uikit/UITextView.h"

std::shared_ptr<UITextView> UITextView::create(CGRect frame) {
    auto view = createShared<UITextView>();
    view->setFrame(frame);
    return view;
}

std::shared_ptr<UIView> UITextView::inputAccessoryView() const {
    return hasInputAccessoryViewHook() ? UIView::inputAccessoryView() : inputAccessoryView_;
}
