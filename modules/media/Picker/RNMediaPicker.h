#pragma once

#include <memory>
#include <string>

#include "platform/photosui/PHPickerViewController.h"
#include "platform/runtime/RCTBridgeModule.h"

// The system photo picker for the scripts, known to them as "RNMediaPicker":
//   pickMedia(filters) → [item] (at most one)
//   pickMultipleMedia(filters, limit) → [item, ...]
// Filters: "IMAGES", "VIDEOS" (none: all media). Each item is a map with "uri" (a path
// in the temporary folder), "thumbnailUri", "width", "height", "size", "name",
// "duration" (ms), "type", "mimeType", "mediaType", listed as their loads finish.
// Closing the picker rejects "E_PICKER_CANCELLED"; a pick started while another is open
// closes that one, which rejects the same way. Main queue.
class RNMediaPicker : public RCTBridgeModule, public PHPickerViewControllerDelegate {
public:
    static constexpr const char* kName = "RNMediaPicker";
    static void registerModule();

    dispatch_queue_t methodQueue() override;
    void exportMethods(RCTMethodExporter& exporter) override;

    void pickMedia(ScriptArray filters, RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    void pickMultipleMedia(ScriptArray filters, double selectionLimit, RCTPromiseResolveBlock resolve,
                           RCTPromiseRejectBlock reject);
    void presentPickerWithFilters(const ScriptValue& filters, long selectionLimit,
                                  RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);

    void pickerDidFinishPicking(const std::shared_ptr<PHPickerViewController>& picker,
                                const std::vector<PHPickerResult>& results) override;

    const std::shared_ptr<PHPickerViewController>& currentPicker() const { return currentPicker_; }

private:
    // Settles the pending promise as the user's cancel (nothing when none is pending).
    void rejectCancelled();

    RCTPromiseResolveBlock resolver_;
    RCTPromiseRejectBlock rejecter_;
    std::shared_ptr<PHPickerViewController> currentPicker_;
};
