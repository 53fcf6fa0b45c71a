/*
 * Passes the scripts' wish for a rating prompt to the system. requestReview takes no promise, so
 * the scripts get no answer, and the system itself decides whether a prompt appears.
 */
#include "app/NativeComponents/StoreReviewManager/StoreReviewManager.h"

#include "app/Utilities/Utilities.h"
#include "platform/storekit/SKStoreReviewController.h"
#include "platform/uikit/UIWindowScene.h"

void StoreReviewManager::registerModule() {
    RCTRegisterModule<StoreReviewManager>(kName);
}

void StoreReviewManager::exportMethods(RCTMethodExporter& exporter) {
    exporter.method("requestReview", &StoreReviewManager::requestReview);
}

void StoreReviewManager::requestReview() {
    if (auto scene = Utilities::activeWindowScene())
        SKStoreReviewController::requestReviewInScene(scene);
}
