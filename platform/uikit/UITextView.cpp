#include "platform/uikit/UITextView.h"

std::shared_ptr<UITextView> UITextView::create(CGRect frame) {
    auto view = createShared<UITextView>();
    view->setFrame(frame);
    return view;
}
