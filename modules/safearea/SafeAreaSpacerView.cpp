/*
 * Keeps a view's layout height equal to its top plus bottom safe-area inset. An accepted inset
 * change is cached and goes through the view manager to the shadow node, whose new height is
 * handed back to the view for layout. The frame set in answer can itself cause an inset callback,
 * so reactSetFrame arms a flag that makes the view swallow that callback and not start another
 * round.
 */
#include "modules/safearea/SafeAreaSpacerView.h"

#include <cmath>

#include "platform/foundation/Dispatch.h"
#include "platform/uikit/UIScreen.h"

void SafeAreaSpacerShadowView::setLocalData(const std::shared_ptr<SafeAreaSpacerViewLocalData>& data) {
    UIEdgeInsets insets = data->insets();
    // Insets of 44 at the top and 34 at the bottom give a height of 78; left and right play no
    // part.
    height_ = static_cast<float>(insets.top + insets.bottom);
    heightWasSet_ = true;
}

std::shared_ptr<SafeAreaSpacerView> SafeAreaSpacerView::initWithBridge(
    std::weak_ptr<SafeAreaSpacerViewManager> manager) {
    auto view = createShared<SafeAreaSpacerView>();
    view->manager_ = std::move(manager);
    return view;
}

void SafeAreaSpacerView::safeAreaInsetsDidChange() {
    RCTViewComponentView::safeAreaInsetsDidChange();
    if (ignoreNextInsetUpdate_) {
        ignoreNextInsetUpdate_ = false;
        // Cleared as well, so that later frames arm no guard until another inset change has been
        // accepted.
        insetsWereUpdated_ = false;
        return;
    }
    UIEdgeInsets insets = safeAreaInsets();
    CGFloat pixel = 1 / UIScreen::mainScreen()->scale();
    // Compares with the last accepted insets, so small drifts add up until they exceed a pixel. At
    // scale 2 a change of 0.5 is dropped and one of 1 passes.
    auto near = [pixel](CGFloat a, CGFloat b) { return std::abs(a - b) <= pixel; };
    if (near(insets.top, currentSafeAreaInsets_.top) && near(insets.left, currentSafeAreaInsets_.left) &&
        near(insets.bottom, currentSafeAreaInsets_.bottom) &&
        near(insets.right, currentSafeAreaInsets_.right))
        return;
    currentSafeAreaInsets_ = insets;
    insetsWereUpdated_ = true;
    if (auto manager = manager_.lock())
        manager->setLocalData(self<SafeAreaSpacerView>(),
                              SafeAreaSpacerViewLocalData::initWithInsets(insets));
}

void SafeAreaSpacerView::reactSetFrame(CGRect frame) {
    if (window() && insetsWereUpdated_) {
        // Must precede setFrame, which may bring the callback. The queued reset covers a frame
        // that brings none; otherwise the flag would swallow a later, genuine change.
        ignoreNextInsetUpdate_ = true;
        std::weak_ptr<SafeAreaSpacerView> weak = self<SafeAreaSpacerView>();
        dispatch_async(dispatch_get_main_queue(), [weak] {
            if (auto view = weak.lock())
                view->ignoreNextInsetUpdate_ = false;
        });
    }
    setFrame(frame);
}

void SafeAreaSpacerViewManager::registerModule() {
    RCTRegisterViewManager<SafeAreaSpacerViewManager>(kName);
}

std::shared_ptr<UIView> SafeAreaSpacerViewManager::view() {
    return SafeAreaSpacerView::initWithBridge(self<SafeAreaSpacerViewManager>());
}

void SafeAreaSpacerViewManager::setLocalData(const std::shared_ptr<SafeAreaSpacerView>& view,
                                             const std::shared_ptr<SafeAreaSpacerViewLocalData>& data) {
    // The node must take the data first, or the height read next would be the old one.
    view->shadowView()->setLocalData(data);
    // The runtime lays the view out by the height its node now has.
    view->setLocalDataHeight(view->shadowView()->height());
}
