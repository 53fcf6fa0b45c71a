#pragma once

#include "navigation/tabs/BottomTabsBaseAttacher.h"

// "together" (and any unknown mode): every tab renders at once; the container is ready
// when all of them are.
class BottomTabsTogetherAttacher : public BottomTabsBaseAttacher {
public:
    void attach(const std::shared_ptr<CVXBottomTabsController>& tabs) override;
};
