#include "navigation/tabs/UITabBar+utils.h"

#include <mutex>

#include "platform/uikit/UITabBarItem.h"

namespace UITabBarUtils {

namespace {

constexpr long kCenteredIconTag = 1;

// Runs after the button's own layout: the icon goes to the vertical middle of the
// button (it is tagged so that the badge finds it), the badge to a fifth of the icon's
// height above the icon's top edge minus half its own height.
void centeredTabButtonLayout(UITabBarButtonView& button) {
    for (const auto& subview : button.subviews()) {
        const std::string name = subview->runtimeClassName();
        if (name == "UITabBarSwappableImageView") {
            auto superview = subview->superview();
            CGFloat middle = superview ? superview->frame().size.height / 2 : subview->center().y;
            subview->setCenter(CGPointMake(subview->center().x, middle));
            subview->setTag(kCenteredIconTag);
        } else if (name == "_UIBadgeView") {
            auto superview = subview->superview();
            auto icon = superview ? superview->viewWithTag(kCenteredIconTag) : nullptr;
            if (!icon || icon == superview)
                continue;
            CGRect iconFrame = icon->frame();
            CGRect frame = subview->frame();
            frame.origin.y = iconFrame.origin.y + 0.2 * iconFrame.size.height - 0.5 * frame.size.height;
            subview->setFrame(frame);
        }
    }
}

}  // namespace

std::shared_ptr<UIView> tabBarItemViewAtIndex(const UITabBar& bar, size_t index) {
    const auto& items = bar.items();
    return index < items.size() ? items[index]->view() : nullptr;
}

void removeTabBarItemTitles(UITabBar& bar) {
    for (const auto& item : bar.items()) item->setTitle(std::string());
}

void centerTabItems(UITabBar& bar) {
    removeTabBarItemTitles(bar);
    swizzleUITabBarButton();
}

void swizzleUITabBarButton() {
    static std::once_flag once;
    std::call_once(once, [] { UITabBarButtonView::setLayoutHook(centeredTabButtonLayout); });
}

}  // namespace UITabBarUtils
