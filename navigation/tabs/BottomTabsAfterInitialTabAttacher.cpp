/*
 * Renders the selected tab, lets the container report ready, then queues one main-queue block per
 * deselected tab so that other main-queue work can run between them.
 */
#include "navigation/tabs/BottomTabsAfterInitialTabAttacher.h"

#include "navigation/core/UIViewController+LayoutProtocol.h"
#include "navigation/tabs/CVXBottomTabsController.h"
#include "navigation/tabs/UITabBarController+CVXUtils.h"
#include "platform/foundation/Dispatch.h"

void BottomTabsAfterInitialTabAttacher::attach(const std::shared_ptr<CVXBottomTabsController>& tabs) {
    renderSelected(tabs, [](const std::shared_ptr<CVXBottomTabsController>& tabs) {
        for (const auto& child : UITabBarControllerCVXUtils::deselectedViewControllers(*tabs)) {
            // Weak, so that a tab dropped before its turn is not kept alive and is skipped.
            std::weak_ptr<UIViewController> weakChild = child;
            dispatch_async(dispatch_get_main_queue(), [weakChild] {
                auto child = weakChild.lock();
                if (!child)
                    return;
                // Set before the render starts, so the render already sees it.
                LayoutProtocol::setWaitForRender(child, true);
                renderParked(child, {});
            });
        }
    });
}
