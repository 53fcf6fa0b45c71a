#include "navigation/tabs/BottomTabsAfterInitialTabAttacher.h"

#include "navigation/core/UIViewController+LayoutProtocol.h"
#include "navigation/tabs/CVXBottomTabsController.h"
#include "navigation/tabs/UITabBarController+CVXUtils.h"
#include "platform/foundation/Dispatch.h"

void BottomTabsAfterInitialTabAttacher::attach(const std::shared_ptr<CVXBottomTabsController>& tabs) {
    auto selected = tabs->selectedViewController();
    if (!selected) {
        tabs->attacherDidFinish();
        return;
    }
    std::weak_ptr<CVXBottomTabsController> weakTabs = tabs;
    LayoutProtocol::setReactViewReadyCallback(selected, [weakTabs] {
        auto tabs = weakTabs.lock();
        if (!tabs)
            return;
        tabs->attacherDidFinish();
        for (const auto& child : UITabBarControllerCVXUtils::deselectedViewControllers(*tabs)) {
            std::weak_ptr<UIViewController> weakChild = child;
            dispatch_async(dispatch_get_main_queue(), [weakChild] {
                auto child = weakChild.lock();
                if (!child)
                    return;
                LayoutProtocol::setWaitForRender(child, true);
                renderParked(child, {});
            });
        }
    });
    LayoutProtocol::render(selected);
}
