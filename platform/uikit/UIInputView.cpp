#include "platform/uikit/UIInputView.h"

std::shared_ptr<UIInputView> UIInputView::create(CGRect frame, UIInputViewStyle style) {
    auto view = createShared<UIInputView>();
    view->style_ = style;
    view->setFrame(frame);
    return view;
}
