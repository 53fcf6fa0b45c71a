/*
 * Keeps title attributes per control state; lookup returns a copy without adding an entry, and
 * storing notifies through itemDidChange().
 */
#include "platform/uikit/UIBarItem.h"

NSStringAttributes UIBarItem::titleTextAttributesForState(UIControlState state) const {
    auto it = titleTextAttributes_.find(state);
    return it == titleTextAttributes_.end() ? NSStringAttributes() : it->second;
}

void UIBarItem::setTitleTextAttributes(const NSStringAttributes& attributes, UIControlState state) {
    titleTextAttributes_[state] = attributes;
    itemDidChange();
}
