#include "navigation/tabs/BottomTabsOnSwitchToTabAttacher.h"

#include "navigation/core/UIViewController+LayoutProtocol.h"
#include "navigation/tabs/CVXBottomTabsController.h"

void BottomTabsOnSwitchToTabAttacher::attach(const std::shared_ptr<CVXBottomTabsController>& tabs) {
    auto selected = tabs->selectedViewController();
    if (!selected) {
        tabs->attacherDidFinish();
        return;
    }
    std::weak_ptr<CVXBottomTabsController> weakTabs = tabs;
    LayoutProtocol::setReactViewReadyCallback(selected, [weakTabs] {
        if (auto tabs = weakTabs.lock())
            tabs->attacherDidFinish();
    });
    LayoutProtocol::render(selected);
}
