#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/foundation/NSObject.h"

class UITabBar;
class UITabBarController;
class UIView;

// Copies each tab's test id (its item's accessibility identifier) onto the tab's button
// view, so that UI tests find the tab by it. The bar makes its button views only at
// layout: while an item with a test id has none yet, the copy is tried again 150 ms
// later on the main queue, at most 5 times in a row (a later sync starts a new series).
// A button view gets its own earlier identifier back when its item loses the test id.
// One per bottom-tabs container, which keeps the state the platform's views have no room
// for. Main thread only.
class CVXTabBarTestIDSync : public NSObject {
public:
    static constexpr unsigned kMaxRetries = 5;
    static constexpr double kRetryDelay = 0.15;

    void syncTabBarItemTestIDs(const std::shared_ptr<UITabBarController>& tbc);

    bool isRetryScheduled() const { return retryScheduled_; }
    unsigned retryAttempts() const { return retryAttempts_; }

private:
    // One pass; YES when every item with a test id found its view.
    bool applyTabBarItemTestIDs(const UITabBar& bar);
    void applyTestID(const std::string& testID, UIView& tabView);
    void restoreOriginalAccessibilityIdentifier(UIView& tabView);

    using ViewKey = std::weak_ptr<const NSObject>;
    // The identifier each tab view had before a test id replaced it ("" for none).
    std::map<ViewKey, std::string, std::owner_less<ViewKey>> originalIdentifiers_;
    bool retryScheduled_ = false;
    unsigned retryAttempts_ = 0;
};
