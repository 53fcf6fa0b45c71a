/*
 * Puts a small dot view on tab icons, replaces it and removes it. The pass over the tabs after a
 * layout and the merge of new options both end in apply(), which compares the drawn dot with the
 * wanted one before it touches the views. No dot is stored here: the tab item's tag is the record,
 * and lookups go from the controller to its tab bar controller and search the views for that tag.
 * Only the default options are kept between calls, and merges are what use them.
 */
#include "navigation/tabs/CVXDotIndicatorPresenter.h"

#include <algorithm>

#include "navigation/core/UIViewController+LayoutProtocol.h"
#include "navigation/options/CVXNavigationOptions.h"
#include "navigation/tabs/CVXTabOptions.h"
#include "navigation/tabs/UITabBarController+CVXUtils.h"
#include "platform/uikit/NSLayoutConstraint.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UITabBarItem.h"

namespace {

constexpr double kDefaultDotSize = 6;

CGFloat dotSize(const DotIndicatorOptions& options) {
    return static_cast<float>(options.size->withDefault(kDefaultDotSize));
}

std::shared_ptr<UIColor> dotColor(const DotIndicatorOptions& options) {
    return options.color->withDefault(UIColor::redColor());
}

// The tab's position among the container's children; none when it is not one of them.
std::optional<size_t> indexOfTab(const UITabBarController& tabs, const UIViewControllerPtr& child) {
    const auto& children = tabs.childViewControllers();
    auto it = std::find(children.begin(), children.end(), child);
    if (it == children.end())
        return std::nullopt;
    return static_cast<size_t>(it - children.begin());
}

// The subview of `root` (not `root` itself) tagged with the tab item's tag.
std::shared_ptr<UIView> taggedSubview(const std::shared_ptr<UIView>& root, long tag) {
    // viewWithTag() looks at the root before its subviews. An item still on the default tag 0
    // matches a root that is itself on 0, and so finds no dot.
    auto view = root ? root->viewWithTag(tag) : nullptr;
    return view == root ? nullptr : view;
}

}  // namespace

CVXDotIndicatorPresenter::CVXDotIndicatorPresenter(std::shared_ptr<CVXNavigationOptions> defaultOptions)
    : defaultOptions_(std::move(defaultOptions)) {}

void CVXDotIndicatorPresenter::bottomTabsDidLayoutSubviews(UITabBarController& tabs) {
    // A copy: drawing a dot changes no children, but the list is the live one.
    const auto children = tabs.childViewControllers();
    for (const auto& child : children) applyDotIndicator(child);
}

void CVXDotIndicatorPresenter::applyDotIndicator(const UIViewControllerPtr& child) {
    auto resolved = LayoutProtocol::resolveOptions(child);
    if (resolved)
        apply(child, *resolved->bottomTab->dotIndicator);
}

void CVXDotIndicatorPresenter::mergeOptions(const std::shared_ptr<CVXNavigationOptions>& options,
                                            const std::shared_ptr<CVXNavigationOptions>& resolvedOptions,
                                            const UIViewControllerPtr& child) {
    // The test is on the new options alone: a merge about other things ends here, even when the
    // resolved options ask for a dot.
    if (!options || !options->bottomTab->dotIndicator->hasValue())
        return;
    // The merged options are a temporary that lives until apply() returns, so the reference handed
    // over must not be kept beyond the call.
    apply(child,
          *CVXTabOptions::mergedOptions(options, resolvedOptions, defaultOptions_)->bottomTab->dotIndicator);
}

void CVXDotIndicatorPresenter::apply(const UIViewControllerPtr& child, const DotIndicatorOptions& options) {
    if (!child || !options.hasValue())
        return;
    if (!options.visible->withDefault(false)) {
        // A dot's tag has to be 1 or more for this test to find it; 0 and the -1 left by remove()
        // mean there is nothing to take away.
        if (child->tabBarItem()->tag() >= 1)
            remove(child);
        return;
    }
    // Layout passes come through here again and again, so an unchanged dot must end at this test;
    // otherwise each pass would remove it and draw another with a new tag.
    if (currentIndicatorEquals(child, options))
        return;
    // The test above searches the tab's icon, this one the whole tab bar, so a dot left under
    // another view of the bar is also cleared before a new one is drawn.
    if (hasIndicator(child))
        remove(child);
    auto tabs = getTabBarController(child);
    auto index = tabs ? indexOfTab(*tabs, child) : std::nullopt;
    auto icon = index ? UITabBarControllerCVXUtils::getTabIcon(*tabs, *index) : nullptr;
    if (!icon)
        return;
    auto dot = createIndicator(options);
    // Item and dot must carry the same number, as later lookups go through the item's tag.
    child->tabBarItem()->setTag(dot->tag());
    // The dot goes into the icon before the constraints are made, because they tie the two views
    // together.
    icon->addSubview(dot);
    applyConstraints(options, dot, *tabs, *index);
}

std::shared_ptr<UIView> CVXDotIndicatorPresenter::createIndicator(const DotIndicatorOptions& options) {
    auto dot = UIView::create();
    // Off because applyConstraints() places the dot; left on, the platform would derive
    // constraints from the frame that could clash with those.
    dot->setTranslatesAutoresizingMaskIntoConstraints(false);
    CGFloat size = dotSize(options);
    // Half the side gives a circle: radius 3 for the default size of 6.
    dot->layer()->setCornerRadius(size * 0.5);
    dot->setBackgroundColor(dotColor(options));
    dot->setTag(static_cast<long>(CVXBottomTabOptions::randomTag()));
    return dot;
}

// The centre of the dot on the icon's top-right corner. Constraints are records here, so
// the frame they describe is set too.
void CVXDotIndicatorPresenter::applyConstraints(const DotIndicatorOptions& options,
                                                const std::shared_ptr<UIView>& dot, UITabBarController& tabs,
                                                size_t index) {
    auto icon = UITabBarControllerCVXUtils::getTabIcon(tabs, index);
    if (!icon)
        return;
    CGFloat size = dotSize(options);
    NSLayoutConstraint::activateConstraints({
        NSLayoutConstraint::constraintWithItem(dot, NSLayoutAttribute::Left, NSLayoutRelation::Equal, icon,
                                               NSLayoutAttribute::Right, 1, -size * 0.5),
        NSLayoutConstraint::constraintWithItem(dot, NSLayoutAttribute::Top, NSLayoutRelation::Equal, icon,
                                               NSLayoutAttribute::Top, 1, -size * 0.5),
        NSLayoutConstraint::constraintWithItem(dot, NSLayoutAttribute::Width, NSLayoutRelation::Equal,
                                               nullptr, NSLayoutAttribute::NotAnAttribute, 1, size),
        NSLayoutConstraint::constraintWithItem(dot, NSLayoutAttribute::Height, NSLayoutRelation::Equal,
                                               nullptr, NSLayoutAttribute::NotAnAttribute, 1, size),
    });
    // In the icon's own coordinates: the icon is the dot's superview.
    CGSize iconSize = icon->bounds().size;
    // For an icon 24 points wide and a dot of 6 this gives x 21 and y -3, so the centre is at (24,
    // 0), the corner itself. The constraints use the same offset of -3.
    dot->setFrame(CGRectMake(iconSize.width - size * 0.5, -size * 0.5, size, size));
}

bool CVXDotIndicatorPresenter::currentIndicatorEquals(const UIViewControllerPtr& child,
                                                      const DotIndicatorOptions& options) {
    auto dot = getCurrentIndicator(child);
    if (!dot)
        return false;
    auto color = dot->backgroundColor();
    // Colour alone decides: a new size with the same colour leaves the drawn dot as it is, and a
    // dot without a background colour counts as different.
    return color && color->isEqual(dotColor(options));
}

std::shared_ptr<UIView> CVXDotIndicatorPresenter::getCurrentIndicator(const UIViewControllerPtr& child) {
    auto tabs = getTabBarController(child);
    auto index = tabs ? indexOfTab(*tabs, child) : std::nullopt;
    auto icon = index ? UITabBarControllerCVXUtils::getTabIcon(*tabs, *index) : nullptr;
    // A null icon gives null here, but the child itself must not be null.
    return taggedSubview(icon, child->tabBarItem()->tag());
}

bool CVXDotIndicatorPresenter::hasIndicator(const UIViewControllerPtr& child) {
    auto tabs = getTabBarController(child);
    return tabs && taggedSubview(tabs->tabBar(), child->tabBarItem()->tag());
}

void CVXDotIndicatorPresenter::remove(const UIViewControllerPtr& child) {
    auto tabs = getTabBarController(child);
    if (auto dot = tabs ? taggedSubview(tabs->tabBar(), child->tabBarItem()->tag()) : nullptr)
        dot->removeFromSuperview();
    // Reset after the search, which needs the old tag to find the dot. This happens even when no
    // view was found, so a dot that has already gone leaves no stale tag.
    child->tabBarItem()->setTag(-1);
}

std::shared_ptr<UITabBarController> CVXDotIndicatorPresenter::getTabBarController(
    const UIViewControllerPtr& vc) {
    if (auto tabs = std::dynamic_pointer_cast<UITabBarController>(vc))
        return tabs;
    return vc ? vc->tabBarController() : nullptr;
}
