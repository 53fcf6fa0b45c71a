#pragma once

#include "navigation/tabs/BottomTabsBaseAttacher.h"

// "onSwitchToTab": only the selected tab renders, and the container is ready with it;
// every other tab renders when the user first shows it.
class BottomTabsOnSwitchToTabAttacher : public BottomTabsBaseAttacher {
public:
    void attach(const std::shared_ptr<CVXBottomTabsController>& tabs) override;
};
