#include "app/NativeComponents/StoreReviewManager/StoreReviewManager.h"

#include "app/Utilities/Utilities.h"
#include "platform/storekit/SKStoreReviewController.h"
#include "platform/uikit/UIWindow.h"

void StoreReviewManager::registerModule() {
    RCTRegisterModule<StoreReviewManager>(kName);
}

void StoreReviewManager::exportMethods(RCTMethodExporter& exporter) {
    exporter.method("requestReview", &StoreReviewManager::requestReview);
}

std::shared_ptr<UIWindow> StoreReviewManager::reviewScene() {
    return Utilities::activeWindow();
}

void StoreReviewManager::requestReview() {
    if (auto scene = reviewScene())
        SKStoreReviewController::requestReview(scene);
}
