#pragma once

#include <memory>

#include "platform/foundation/NSObject.h"

class BottomTabsBaseAttacher;
class CVXNavigationOptions;

// Picks a bottom-tabs node's attacher from its bottomTabs.tabsAttachMode completed with
// the default options: "afterInitialTab", "onSwitchToTab", else "together".
class BottomTabsAttachModeFactory : public NSObject {
public:
    explicit BottomTabsAttachModeFactory(std::shared_ptr<CVXNavigationOptions> defaultOptions)
        : defaultOptions_(std::move(defaultOptions)) {}

    std::shared_ptr<BottomTabsBaseAttacher> fromOptions(
        const std::shared_ptr<CVXNavigationOptions>& options) const;

private:
    std::shared_ptr<CVXNavigationOptions> defaultOptions_;
};
