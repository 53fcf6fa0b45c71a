#pragma once

#include "platform/runtime/RCTBridgeModule.h"
#include "platform/uikit/UIDocumentInteractionController.h"

// Previews a document for the scripts ("RNDocumentInteractionController"; main queue):
//   open(url)  shows the file's preview, animated, above the top presented controller
// A value that is no URL shows nothing.
class RNDocumentInteractionController : public RCTBridgeModule,
                                        public UIDocumentInteractionControllerDelegate {
public:
    static constexpr const char* kName = "RNDocumentInteractionController";
    static void registerModule();

    void exportMethods(RCTMethodExporter& exporter) override;
    dispatch_queue_t methodQueue() override;

    void open(ScriptValue url);

    UIViewControllerPtr documentInteractionControllerViewControllerForPreview(
        const UIDocumentInteractionControllerPtr& controller) override;
};
