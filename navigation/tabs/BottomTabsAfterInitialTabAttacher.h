#pragma once

#include "navigation/tabs/BottomTabsBaseAttacher.h"

// "afterInitialTab": the selected tab renders first and the container is ready with it;
// then each other tab renders, waiting for its content, one main-queue turn each.
class BottomTabsAfterInitialTabAttacher : public BottomTabsBaseAttacher {
public:
    void attach(const std::shared_ptr<CVXBottomTabsController>& tabs) override;
};
