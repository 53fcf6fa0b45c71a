#pragma once

#include <memory>

#include "platform/foundation/NSObject.h"
#include "platform/uikit/UITabBarController.h"

class CVXNavigationOptions;
class DotIndicatorOptions;

// Draws a small round dot on the top-right corner of a tab's icon when the tab's
// bottomTab.dotIndicator asks for one (visible true), and takes it away (visible false,
// another colour, or a text badge on the tab). A tab and its dot are linked by a tag: the
// dot's tag is a random number that the tab's item carries while the dot exists (-1
// after removal). Colours and sizes alone change nothing. The container calls it after
// each layout pass, so a dot whose view went is drawn again. Main thread only.
class CVXDotIndicatorPresenter : public NSObject {
public:
    explicit CVXDotIndicatorPresenter(std::shared_ptr<CVXNavigationOptions> defaultOptions);

    const std::shared_ptr<CVXNavigationOptions>& defaultOptions() const { return defaultOptions_; }
    void setDefaultOptions(std::shared_ptr<CVXNavigationOptions> defaultOptions) {
        defaultOptions_ = std::move(defaultOptions);
    }

    // Each tab's dot, in order.
    void bottomTabsDidLayoutSubviews(UITabBarController& tabs);
    // The tab's own resolved dot options (without the defaults).
    void applyDotIndicator(const UIViewControllerPtr& child);
    // Only when the new options name the dot's visibility.
    void mergeOptions(const std::shared_ptr<CVXNavigationOptions>& options,
                      const std::shared_ptr<CVXNavigationOptions>& resolvedOptions,
                      const UIViewControllerPtr& child);
    void apply(const UIViewControllerPtr& child, const DotIndicatorOptions& options);

    // The dot view: `size` (6) points square, round, in `color` (red), with a new tag.
    static std::shared_ptr<UIView> createIndicator(const DotIndicatorOptions& options);
    // The tab's dot, in its icon view; nil when none.
    static std::shared_ptr<UIView> getCurrentIndicator(const UIViewControllerPtr& child);
    // Whether the tab bar holds a view tagged with the tab item's tag.
    static bool hasIndicator(const UIViewControllerPtr& child);
    static void remove(const UIViewControllerPtr& child);

private:
    static std::shared_ptr<UITabBarController> getTabBarController(const UIViewControllerPtr& vc);
    static bool currentIndicatorEquals(const UIViewControllerPtr& child, const DotIndicatorOptions& options);
    static void applyConstraints(const DotIndicatorOptions& options, const std::shared_ptr<UIView>& dot,
                                 UITabBarController& tabs, size_t index);

    std::shared_ptr<CVXNavigationOptions> defaultOptions_;
};
