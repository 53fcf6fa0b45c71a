/*
 * Free functions that adjust a navigation controller's view and bar: background, visibility,
 * style, blur and test ids. They keep no state of their own; the blur view is found again by its
 * tag and the back button by walking the bar's subviews by class name. Most are a single call on
 * the controller or its bar, while the blur and the back-button test id depend on what the bar
 * contains at that moment.
 */
#include "navigation/topbar/UINavigationController+CVXOptions.h"

#include <functional>

#include "navigation/Utils/UIView+Utils.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIBlurEffect.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UINavigationBar.h"
#include "platform/uikit/UIVisualEffectView.h"

namespace UINavigationControllerCVXOptions {

namespace {

// Depth first, subviews in order: a view of the class that passes the test answers;
// any other view (one of the class that failed the test too) is searched inside.
std::shared_ptr<UIView> findDescendant(const UIView& view, const std::string& className,
                                       const std::function<bool(const UIView&)>& test) {
    for (const auto& subview : view.subviews()) {
        if (subview->runtimeClassName() == className && test(*subview))
            return subview;
        if (auto found = findDescendant(*subview, className, test))
            return found;
    }
    return nullptr;
}

// Looks at direct subviews only, unlike findDescendant, and answers the first in subview order.
std::shared_ptr<UIView> firstSubviewOfClass(const UIView& view, const std::string& className) {
    for (const auto& subview : view.subviews()) {
        if (subview->runtimeClassName() == className)
            return subview;
    }
    return nullptr;
}

// Zero without an application object, which makes the blur view below start at the bar's own top
// edge.
double statusBarHeight() {
    auto app = UIApplication::sharedApplication();
    return app ? app->statusBarFrame().size.height : 0;
}

}  // namespace

void setRootBackgroundImage(UINavigationController& nc, const std::shared_ptr<UIImage>& image) {
    UIViewUtils::setBackgroundImageView(*nc.view(), image);
}

void setNavigationBarTestId(UINavigationController& nc, const std::string& testId) {
    nc.navigationBar()->setAccessibilityIdentifier(testId);
}

// The option speaks of visible and UIKit of hidden, hence the negation.
void setNavigationBarVisible(UINavigationController& nc, bool visible, bool animated) {
    nc.setNavigationBarHidden(!visible, animated);
}

void hideBarsOnScroll(UINavigationController& nc, bool hide) {
    nc.setHidesBarsOnSwipe(hide);
}

// The number is cast without a range check, so the caller must pass a value of UIBarStyle.
void setBarStyle(UINavigationController& nc, long barStyle) {
    nc.navigationBar()->setBarStyle(static_cast<UIBarStyle>(barStyle));
}

// The tagged view is the record of whether blur is on. Turning it on twice adds no second view,
// and turning it off when it is not on leaves the bar's images alone.
void setNavigationBarBlur(UINavigationController& nc, bool blur) {
    auto bar = nc.navigationBar();
    auto blurView = bar->viewWithTag(CVXNavigationBarBlurViewTag);
    if (blur && !blurView) {
        // Empty images rather than null: for UIKit null means the default background and shadow,
        // which is what the off branch restores.
        bar->setBackgroundImage(std::make_shared<UIImage>(UIImage::Parts{}), UIBarMetrics::Default);
        bar->setShadowImage(std::make_shared<UIImage>(UIImage::Parts{}));
        auto effectView = UIVisualEffectView::create(UIBlurEffect::effectWithStyle(UIBlurEffectStyle::Light));
        double statusBar = statusBarHeight();
        CGRect barFrame = bar->frame();
        // Coordinates are the bar's own, so the status bar lies at negative y. With a status bar
        // of 20 and a bar of 44, the view starts at -20 and is 64 high.
        effectView->setFrame(
            CGRectMake(0, -statusBar, barFrame.size.width, statusBar + barFrame.size.height));
        // Keeps the blur view from taking touches meant for the bar.
        effectView->setUserInteractionEnabled(false);
        effectView->setTag(CVXNavigationBarBlurViewTag);
        bar->insertSubview(effectView, 0);
        bar->sendSubviewToBack(effectView);
    } else if (!blur && blurView) {
        bar->setBackgroundImage(nullptr, UIBarMetrics::Default);
        bar->setShadowImage(nullptr);
        blurView->removeFromSuperview();
    }
}

void setNavigationBarClipsToBounds(UINavigationController& nc, bool clips) {
    nc.navigationBar()->setClipsToBounds(clips);
}

// Goes down in two steps: the bar's content view among its direct subviews, under either of two
// class names, then the button at any depth inside it. Null means that one of the steps found
// nothing, which setBackButtonTestID takes as a reason to retry.
std::shared_ptr<UIView> cvx_findBackButtonView(UINavigationController& nc) {
    auto bar = nc.navigationBar();
    auto contentView = firstSubviewOfClass(*bar, "_UINavigationBarContentView");
    if (!contentView)
        contentView = firstSubviewOfClass(*bar, "UIKit.NavigationBarContentView");
    if (!contentView)
        return nullptr;
    return findDescendant(*contentView, "_UIButtonBarButton", [](const UIView& view) {
        // A button view that knows whether it is the back button must say so; one that
        // does not know counts.
        auto* button = dynamic_cast<const UINavigationBarButtonView*>(&view);
        return !button || button->isBackButton();
    });
}

// The view is also made an accessibility element, so that it is exposed itself and the identifier
// can be found on it.
void cvx_applyTestID(const std::string& testID, UIView& backButtonView) {
    backButtonView.setAccessibilityIdentifier(testID);
    backButtonView.setIsAccessibilityElement(true);
}

void setBackButtonTestID(const std::shared_ptr<UINavigationController>& nc,
                         const std::optional<std::string>& testID) {
    // An absent test id leaves an identifier set earlier in place; an empty string is a value and
    // is applied.
    if (!testID || !nc)
        return;
    if (auto view = cvx_findBackButtonView(*nc)) {
        cvx_applyTestID(*testID, *view);
        return;
    }
    std::weak_ptr<UINavigationController> weak = nc;
    // The id is copied into the block because the reference parameter may be gone when it runs. If
    // the button is still not there, the id is dropped without another attempt.
    dispatch_after(dispatch_time_after(0.15), dispatch_get_main_queue(), [weak, testID = *testID] {
        auto strong = weak.lock();
        if (!strong)
            return;
        if (auto view = cvx_findBackButtonView(*strong))
            cvx_applyTestID(testID, *view);
    });
}

// A bar at y 20 with height 44 gives 64, so the space above the bar is included.
double getTopBarHeight(UINavigationController& nc) {
    CGRect frame = nc.navigationBar()->frame();
    return frame.origin.y + frame.size.height;
}

}  // namespace UINavigationControllerCVXOptions
