#pragma once

#include <memory>
#include <vector>

class UIWindow;

// Asks the system to let the user rate the app. The system decides whether a prompt
// shows; here every request is recorded, with the window whose scene it was asked for
// (the platform runs the application as one scene, so a window stands for it).
// Main thread.
class SKStoreReviewController {
public:
    static void requestReview(const std::shared_ptr<UIWindow>& window);

    // The device side: the windows that reviews were asked for, in order.
    static std::vector<std::shared_ptr<UIWindow>> requestedReviews();
    static void resetRequestedReviews();
};
