/*
 * Rebuilds a side of the screen's navigation item from button options and tells hosted views when
 * they come and go. Items are built through the button builder, compared with those in place and
 * then set on the navigation item. No list of buttons is kept here: recolouring and appearance
 * notices read the items back from the navigation item. The view controller is held weakly and has
 * to be bound before buttons are applied, since without one they are not placed.
 */
#include "navigation/topbar/CVXButtonsPresenter.h"

#include "navigation/core/CVXEventEmitter.h"
#include "navigation/core/CVXLayoutInfo.h"
#include "navigation/core/CVXReactComponentRegistry.h"
#include "navigation/core/CVXReactView.h"
#include "navigation/core/UIViewController+LayoutProtocol.h"
#include "navigation/Utils/NSArray+utils.h"
#include "navigation/options/CVXButtonOptions.h"
#include "platform/uikit/UINavigationItem.h"

CVXButtonsPresenter::CVXButtonsPresenter(std::shared_ptr<CVXReactComponentRegistry> componentRegistry,
                                         std::shared_ptr<CVXEventEmitter> eventEmitter)
    : componentRegistry_(std::move(componentRegistry)),
      eventEmitter_(std::move(eventEmitter)),
      buttonBuilder_(std::make_shared<CVXButtonBuilder>(componentRegistry_)) {}

// Empty when no view controller is bound or it has no layout info.
std::string CVXButtonsPresenter::boundComponentId() const {
    auto info = LayoutProtocol::layoutInfo(viewController());
    return info ? info->componentId : std::string();
}

// A navigation item can also hold plain UIBarButtonItem objects, which know nothing of these
// calls; the cast skips them.
template <class Call>
void CVXButtonsPresenter::forEachItem(const Items& items, Call call) const {
    for (const auto& item : items) {
        if (auto button = std::dynamic_pointer_cast<CVXUIBarButtonItem>(item))
            call(*button);
    }
}

void CVXButtonsPresenter::applyLeftButtons(const OptionsList<CVXButtonOptions>& buttons,
                                           const std::shared_ptr<Color>& defaultColor,
                                           const std::shared_ptr<Color>& defaultDisabledColor,
                                           bool animated) {
    setButtons(buttons, "left", animated, defaultColor, defaultDisabledColor);
}

void CVXButtonsPresenter::applyRightButtons(const OptionsList<CVXButtonOptions>& buttons,
                                            const std::shared_ptr<Color>& defaultColor,
                                            const std::shared_ptr<Color>& defaultDisabledColor,
                                            bool animated) {
    setButtons(buttons, "right", animated, defaultColor, defaultDisabledColor);
}

void CVXButtonsPresenter::applyLeftButtonsColor(const std::shared_ptr<Color>& color) {
    // Recolours the items already in place, without a rebuild, so hosted views are neither told
    // nor replaced. Buttons applied later do not get this colour from here.
    if (auto vc = viewController())
        forEachItem(vc->navigationItem()->leftBarButtonItems(),
                    [&](CVXUIBarButtonItem& item) { item.mergeColor(color); });
}

void CVXButtonsPresenter::applyRightButtonsColor(const std::shared_ptr<Color>& color) {
    if (auto vc = viewController())
        forEachItem(vc->navigationItem()->rightBarButtonItems(),
                    [&](CVXUIBarButtonItem& item) { item.mergeColor(color); });
}

void CVXButtonsPresenter::applyLeftButtonsBackgroundColor(const std::shared_ptr<Color>& color) {
    if (auto vc = viewController())
        forEachItem(vc->navigationItem()->leftBarButtonItems(),
                    [&](CVXUIBarButtonItem& item) { item.mergeBackgroundColor(color); });
}

void CVXButtonsPresenter::applyRightButtonsBackgroundColor(const std::shared_ptr<Color>& color) {
    if (auto vc = viewController())
        forEachItem(vc->navigationItem()->rightBarButtonItems(),
                    [&](CVXUIBarButtonItem& item) { item.mergeBackgroundColor(color); });
}

void CVXButtonsPresenter::componentWillAppear() {
    forEachItem(currentButtons(), [](CVXUIBarButtonItem& item) { item.notifyWillAppear(); });
}

void CVXButtonsPresenter::componentDidAppear() {
    forEachItem(currentButtons(), [](CVXUIBarButtonItem& item) { item.notifyDidAppear(); });
}

void CVXButtonsPresenter::componentDidDisappear() {
    forEachItem(currentButtons(), [](CVXUIBarButtonItem& item) { item.notifyDidDisappear(); });
}

void CVXButtonsPresenter::setButtons(const OptionsList<CVXButtonOptions>& buttons, const std::string& side,
                                     bool animated, const std::shared_ptr<Color>& defaultColor,
                                     const std::shared_ptr<Color>& defaultDisabledColor) {
    // The block is handed on to the items, so it holds the presenter weakly: a strong pointer
    // would let a button keep its presenter alive.
    std::weak_ptr<CVXButtonsPresenter> weak = self<CVXButtonsPresenter>();
    auto onPress = [weak](const std::string& buttonId) {
        auto presenter = weak.lock();
        // The component id is looked up at the press, not when the button is built, so the event
        // names the screen bound at that moment. Once the presenter is gone, a press does nothing.
        if (presenter && presenter->eventEmitter_)
            presenter->eventEmitter_->sendOnNavigationButtonPressed(presenter->boundComponentId(), buttonId);
    };
    const std::string parentId = boundComponentId();
    Items items;
    // A null list counts as an empty one: the side is cleared, and its old script buttons go
    // through the removal in replaceCurrentButtons.
    if (buttons) {
        for (const auto& button : *buttons) {
            // Has to precede build, which hands these same options to the item.
            button->withDefaultColor(defaultColor, defaultDisabledColor);
            if (auto item = buttonBuilder_->build(button, parentId, onPress))
                items.push_back(item);
        }
    }
    auto vc = viewController();
    if (!vc)
        return;
    auto navigationItem = vc->navigationItem();
    if (side == "left") {
        // The comparison must run before the new items are set, on this side and the other. It
        // reads the old items from the navigation item; afterwards it would compare the new list
        // with itself, and no view would be told or removed.
        replaceCurrentButtons(navigationItem->leftBarButtonItems(), items);
        navigationItem->setLeftBarButtonItems(items, animated);
    } else if (side == "right") {
        replaceCurrentButtons(navigationItem->rightBarButtonItems(), items);
        navigationItem->setRightBarButtonItems(items, animated);
    }
}

void CVXButtonsPresenter::replaceCurrentButtons(const Items& currentButtons, const Items& newButtons) {
    // Items are matched by their custom view, because every apply makes new item objects and
    // comparing those would find nothing in common. If the old items host views A and B and the
    // new ones B and C, removed holds A's item, added holds C's, and B is left alone.
    auto customView = [](const std::shared_ptr<UIBarButtonItem>& item) { return item->customView(); };
    const Items removed = NSArrayUtils::difference(currentButtons, newButtons, customView);
    const Items added = NSArrayUtils::difference(newButtons, currentButtons, customView);
    for (const auto& item : removed) {
        // Only a hosted script view has a registry entry to give up; for other items, with another
        // view or none, the cast gives null and nothing is done.
        if (auto view = std::dynamic_pointer_cast<CVXReactView>(item->customView())) {
            // The view hears that it disappeared while it is still registered; the removal comes
            // second.
            view->componentDidDisappear();
            if (componentRegistry_)
                componentRegistry_->removeChildComponent(view->componentId());
        }
    }
    // Both notices are sent here, in the order a screen would send them, because
    // componentWillAppear and componentDidAppear reach only the items in place when they are
    // called.
    forEachItem(added, [](CVXUIBarButtonItem& item) {
        item.notifyWillAppear();
        item.notifyDidAppear();
    });
}

CVXButtonsPresenter::Items CVXButtonsPresenter::currentButtons() const {
    auto vc = viewController();
    if (!vc)
        return {};
    auto navigationItem = vc->navigationItem();
    // A copy, so that appending the right items does not add them to the navigation item's left
    // side.
    Items items = navigationItem->leftBarButtonItems();
    const auto& right = navigationItem->rightBarButtonItems();
    items.insert(items.end(), right.begin(), right.end());
    return items;
}

bool CVXButtonsPresenter::isCVXUIBarButton(const std::shared_ptr<UIBarButtonItem>& item) {
    return std::dynamic_pointer_cast<CVXUIBarButtonItem>(item) != nullptr;
}
