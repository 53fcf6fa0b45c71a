#include "platform/storekit/SKStoreReviewController.h"

#include "platform/foundation/NSThread.h"
#include "platform/uikit/UIWindow.h"

namespace {
std::vector<std::weak_ptr<UIWindow>>& reviewRequests() {
    static auto* requests = new std::vector<std::weak_ptr<UIWindow>>();
    return *requests;
}
}  // namespace

void SKStoreReviewController::requestReview(const std::shared_ptr<UIWindow>& window) {
    NSAssertMainThread();
    if (window)
        reviewRequests().push_back(window);
}

std::vector<std::shared_ptr<UIWindow>> SKStoreReviewController::requestedReviews() {
    std::vector<std::shared_ptr<UIWindow>> windows;
    for (const auto& weak : reviewRequests()) windows.push_back(weak.lock());
    return windows;
}

void SKStoreReviewController::resetRequestedReviews() {
    reviewRequests().clear();
}
