#pragma once

#include <string>

#include "platform/runtime/RCTBridgeModule.h"

// Rounds images for the scripts, known to them as "RNImageRounder":
//   cropToRoundedImage(imageURL, options) → the full path of the written PNG
// The image comes from a file, http or https URL; the options are those of
// ImageRounderUtils.h. The download blocks the module's own serial queue; rounding,
// encoding and writing run on a high-priority global queue, which settles the promise.
// Failures reject: "image_download_failed" (unreadable or not an image),
// "image_rounding_failed" (a size that makes no bitmap), "file_path_missing" (no
// documents folder), "invalid_file_name" (a name that leaves it), "file_write_failed".
class RNImageRounder : public RCTBridgeModule {
public:
    static constexpr const char* kName = "RNImageRounder";
    static void registerModule();

    void exportMethods(RCTMethodExporter& exporter) override;
    // "<bundle id>.CropToRoundedImageQueue", made when first asked for.
    dispatch_queue_t methodQueue() override;

    void cropToRoundedImage(std::string imageURL, ScriptMap options, RCTPromiseResolveBlock resolve,
                            RCTPromiseRejectBlock reject);

private:
    dispatch_queue_t queue_;
};
