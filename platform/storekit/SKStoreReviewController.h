#pragma once

#include <memory>
#include <vector>

class UIWindowScene;

// Asks the system to let the user rate the app in a scene. The system decides whether a
// prompt shows; here every request is recorded with its scene. Main thread.
class SKStoreReviewController {
public:
    static void requestReviewInScene(const std::shared_ptr<UIWindowScene>& scene);

    // The device side: the scenes that reviews were asked for, in order.
    static std::vector<std::shared_ptr<UIWindowScene>> requestedReviews();
    static void resetRequestedReviews();
};
