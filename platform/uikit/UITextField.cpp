/*
 * Creates a text field and gives it its starting frame.
 */
#include "platform/uikit/UITextField.h"

std::shared_ptr<UITextField> UITextField::create(CGRect frame) {
    auto view = createShared<UITextField>();
    view->setFrame(frame);
    return view;
}
