#include "platform/uikit/UIInputView.h"

#include "platform/uikit/UIKeyboardSystem.h"

std::shared_ptr<UIInputView> UIInputView::create(CGRect frame, UIInputViewStyle style) {
    auto view = createShared<UIInputView>();
    view->style_ = style;
    view->setFrame(frame);
    return view;
}

void UIInputView::layoutSubviews() {
    UIView::layoutSubviews();
    // A self-sizing view lays itself out after its height constraint changed: the keyboard
    // on screen has to take the new height, the way the system resizes its host view.
    if (allowsSelfSizing_)
        UIKeyboardSystem::shared().inputViewDidLayout(self<UIView>());
}
