/*
 * Creates menu actions and runs their handlers with the action itself as argument; without a
 * handler, performing does nothing.
 */
#include "platform/uikit/UIMenu.h"

std::shared_ptr<UIAction> UIAction::actionWithTitle(std::string title, std::shared_ptr<UIImage> image,
                                                    Handler handler) {
    return std::make_shared<UIAction>(std::move(title), std::move(image), std::move(handler));
}

void UIAction::perform() {
    if (handler_)
        handler_(self<UIAction>());
}
