#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/UINavigationController.h"

class UIImage;

// What the stack presenter and the top-bar presenter set on a stack's view and bar.
// Main thread only.

// The tag of the blur view that setNavigationBarBlur puts behind the bar's content.
inline constexpr long CVXNavigationBarBlurViewTag = 78264802;

namespace UINavigationControllerCVXOptions {

// An image view at index 0 of the stack's view (made with the view's bounds when the
// first subview is not one) shows the image aspect-filled and clipped; nil clears it
// but the image view stays.
void setRootBackgroundImage(UINavigationController& nc, const std::shared_ptr<UIImage>& image);
void setNavigationBarTestId(UINavigationController& nc, const std::string& testId);
void setNavigationBarVisible(UINavigationController& nc, bool visible, bool animated);
void hideBarsOnScroll(UINavigationController& nc, bool hide);
void setBarStyle(UINavigationController& nc, long barStyle);
// On: one blur view behind everything in the bar, reaching up over the status bar, and
// empty background and shadow images so that the bar's own background does not cover
// it. Off: the blur view goes and the images are cleared.
void setNavigationBarBlur(UINavigationController& nc, bool blur);
void setNavigationBarClipsToBounds(UINavigationController& nc, bool clips);

// Gives the bar's back-button view the test id. When the bar shows no back button yet
// (the transition that brings it has not laid the bar out), one retry 150 ms later,
// holding the stack weakly. No test id does nothing.
void setBackButtonTestID(const std::shared_ptr<UINavigationController>& nc,
                         const std::optional<std::string>& testID);
// The view of the bar's back button, or nil.
std::shared_ptr<UIView> cvx_findBackButtonView(UINavigationController& nc);
void cvx_applyTestID(const std::string& testID, UIView& backButtonView);

// The bar's bottom edge in the stack's view.
double getTopBarHeight(UINavigationController& nc);

}  // namespace UINavigationControllerCVXOptions
