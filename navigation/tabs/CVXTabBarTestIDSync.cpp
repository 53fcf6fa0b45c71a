/*
 * Runs a pass over the bar's items and, if a test id still lacks its view, schedules a delayed
 * call back into the same public method. While retryScheduled_ is set, further calls still run a
 * pass but add no timer. The identifier map lets a pass undo what an earlier one replaced.
 */
#include "navigation/tabs/CVXTabBarTestIDSync.h"

#include "platform/foundation/Dispatch.h"
#include "platform/uikit/UITabBarController.h"
#include "platform/uikit/UITabBarItem.h"

void CVXTabBarTestIDSync::syncTabBarItemTestIDs(const std::shared_ptr<UITabBarController>& tbc) {
    if (!tbc)
        return;
    if (applyTabBarItemTestIDs(*tbc->tabBar())) {
        retryScheduled_ = false;
        retryAttempts_ = 0;
        return;
    }
    if (retryScheduled_)
        return;
    // The first pass and five retries make six passes; the sixth finds the count at 5, resets it
    // and stops.
    if (retryAttempts_ >= kMaxRetries) {
        retryAttempts_ = 0;
        return;
    }
    retryScheduled_ = true;
    ++retryAttempts_;
    // Weak, so a pending retry keeps neither object alive.
    std::weak_ptr<UITabBarController> weakTbc = tbc;
    std::weak_ptr<CVXTabBarTestIDSync> weakSelf = self<CVXTabBarTestIDSync>();
    dispatch_after(dispatch_time_after(kRetryDelay), dispatch_get_main_queue(), [weakTbc, weakSelf] {
        auto tbc = weakTbc.lock();
        auto self = weakSelf.lock();
        if (!tbc || !self)
            return;
        // Cleared first, or the nested call would see a pending retry and end the series.
        self->retryScheduled_ = false;
        self->syncTabBarItemTestIDs(tbc);
    });
}

bool CVXTabBarTestIDSync::applyTabBarItemTestIDs(const UITabBar& bar) {
    bool complete = true;
    // Views that went away need no restoring.
    std::erase_if(originalIdentifiers_, [](const auto& entry) { return entry.first.expired(); });
    for (const auto& item : bar.items()) {
        const std::string& testID = item->accessibilityIdentifier();
        auto view = item->view();
        if (!view) {
            if (!testID.empty())
                complete = false;
            continue;
        }
        if (testID.empty())
            restoreOriginalAccessibilityIdentifier(*view);
        else
            applyTestID(testID, *view);
    }
    return complete;
}

void CVXTabBarTestIDSync::applyTestID(const std::string& testID, UIView& tabView) {
    // Keeps the first entry: when the id changes from "a" to "b", the view's own identifier stays
    // recorded, not "a".
    originalIdentifiers_.try_emplace(tabView.self<NSObject>(), tabView.accessibilityIdentifier());
    tabView.setAccessibilityIdentifier(testID);
}

void CVXTabBarTestIDSync::restoreOriginalAccessibilityIdentifier(UIView& tabView) {
    auto it = originalIdentifiers_.find(tabView.self<NSObject>());
    if (it == originalIdentifiers_.end())
        return;
    tabView.setAccessibilityIdentifier(it->second);
    originalIdentifiers_.erase(it);
}
