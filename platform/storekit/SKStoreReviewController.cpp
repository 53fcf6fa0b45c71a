/*
 * Records review requests in one process-wide list that holds its scenes weakly, so a request does
 * not keep a scene alive.
 */
#include "platform/storekit/SKStoreReviewController.h"

#include "platform/foundation/NSThread.h"
#include "platform/uikit/UIWindowScene.h"

namespace {
std::vector<std::weak_ptr<UIWindowScene>>& reviewRequests() {
    static auto* requests = new std::vector<std::weak_ptr<UIWindowScene>>();
    return *requests;
}
}  // namespace

void SKStoreReviewController::requestReviewInScene(const std::shared_ptr<UIWindowScene>& scene) {
    NSAssertMainThread();
    if (scene)
        reviewRequests().push_back(scene);
}

std::vector<std::shared_ptr<UIWindowScene>> SKStoreReviewController::requestedReviews() {
    std::vector<std::shared_ptr<UIWindowScene>> scenes;
    // A scene destroyed since its request gives a null entry, so the number and order of requests
    // stay intact.
    for (const auto& weak : reviewRequests()) scenes.push_back(weak.lock());
    return scenes;
}

void SKStoreReviewController::resetRequestedReviews() {
    reviewRequests().clear();
}
