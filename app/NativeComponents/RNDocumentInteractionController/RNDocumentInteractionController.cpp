/*
 * Shows the system's preview of a document the scripts name by URL. open makes the interaction
 * controller and names this module as its delegate; the controller then asks back, through the
 * delegate method, which view controller the preview should appear on.
 */
#include "app/NativeComponents/RNDocumentInteractionController/RNDocumentInteractionController.h"

#include "app/Utilities/Utilities.h"
#include "platform/runtime/RCTConvert.h"

void RNDocumentInteractionController::registerModule() {
    RCTRegisterModule<RNDocumentInteractionController>(kName);
}

void RNDocumentInteractionController::exportMethods(RCTMethodExporter& exporter) {
    exporter.method("open", &RNDocumentInteractionController::open);
}

dispatch_queue_t RNDocumentInteractionController::methodQueue() {
    return dispatch_get_main_queue();
}

void RNDocumentInteractionController::open(ScriptValue url) {
    auto documentURL = RCTConvert::NSURL(url);
    if (!documentURL)
        return;
    auto controller = UIDocumentInteractionController::interactionControllerWithURL(documentURL);
    // Must come before presenting, because the preview gets its parent screen from the delegate.
    controller->setDelegate(self<RNDocumentInteractionController>());
    controller->presentPreviewAnimated(true);
}

UIViewControllerPtr RNDocumentInteractionController::documentInteractionControllerViewControllerForPreview(
    const UIDocumentInteractionControllerPtr& controller) {
    // Looked up at the moment of asking, so the preview goes above whatever is presented then.
    return Utilities::topPresentedViewController();
}
