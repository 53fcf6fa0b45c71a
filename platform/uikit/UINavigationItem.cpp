/*
 * Stores the bar button lists and the search controller, and reports each change through
 * changed(). The single-item setters wrap their item in a list and go through the list setters, so
 * a change takes one path and runs the handler once.
 */
#include "platform/uikit/UINavigationItem.h"

#include "platform/uikit/UIBarButtonItem.h"
#include "platform/uikit/UISearchController.h"

void UINavigationItem::setLeftBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items,
                                             bool animated) {
    // The list and the flag are both in place before changed(), because the handler runs inside
    // this call and may read them back.
    leftItems_ = std::move(items);
    lastItemsChangeAnimated_ = animated;
    changed();
}

void UINavigationItem::setRightBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items,
                                              bool animated) {
    rightItems_ = std::move(items);
    lastItemsChangeAnimated_ = animated;
    changed();
}

std::shared_ptr<UIBarButtonItem> UINavigationItem::leftBarButtonItem() const {
    return leftItems_.empty() ? nullptr : leftItems_.front();
}

std::shared_ptr<UIBarButtonItem> UINavigationItem::rightBarButtonItem() const {
    return rightItems_.empty() ? nullptr : rightItems_.front();
}

void UINavigationItem::setLeftBarButtonItem(std::shared_ptr<UIBarButtonItem> item, bool animated) {
    std::vector<std::shared_ptr<UIBarButtonItem>> items;
    // A nil item leaves the list empty, so passing nil clears every left item, including those set
    // as a list.
    if (item)
        items.push_back(std::move(item));
    setLeftBarButtonItems(std::move(items), animated);
}

void UINavigationItem::setRightBarButtonItem(std::shared_ptr<UIBarButtonItem> item, bool animated) {
    std::vector<std::shared_ptr<UIBarButtonItem>> items;
    if (item)
        items.push_back(std::move(item));
    setRightBarButtonItems(std::move(items), animated);
}

void UINavigationItem::setSearchController(std::shared_ptr<UISearchController> controller) {
    // The old controller lets go of this item only when it is really being replaced; setting the
    // same controller again skips this step.
    if (searchController_ && searchController_ != controller)
        searchController_->setHostNavigationItem(nullptr);
    searchController_ = std::move(controller);
    if (searchController_)
        searchController_->setHostNavigationItem(self<UINavigationItem>());
    changed();
}

std::string UINavigationItem::description() const {
    std::string text = "\"" + title_ + "\"";
    // Joins the descriptions with a comma, so two items a and b read [a, b]. An empty list is left
    // out of the text altogether.
    auto list = [](const std::vector<std::shared_ptr<UIBarButtonItem>>& items) {
        std::string out = "[";
        for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + items[i]->description();
        return out + "]";
    };
    if (!leftItems_.empty())
        text += " left=" + list(leftItems_);
    if (!rightItems_.empty())
        text += " right=" + list(rightItems_);
    return text;
}
