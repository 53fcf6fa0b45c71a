/*
 * Presents the system photo picker and settles one promise per pick. Both script methods meet in
 * one presenting method, which first cancels a pick still open, then stores the new callbacks and
 * picker. When the picker reports back, its callbacks are moved out of the module, the picker is
 * dismissed, and the chosen items are loaded after that. `currentPicker_` tells the live picker
 * from abandoned ones.
 */
#include "modules/media/Picker/RNMediaPicker.h"

#include <cmath>

#include "modules/media/Picker/RNMediaPickerItems.h"
#include "modules/media/UploadItem/RNUploadUtils.h"

void RNMediaPicker::registerModule() {
    RCTRegisterModule<RNMediaPicker>(kName);
}

dispatch_queue_t RNMediaPicker::methodQueue() {
    // The members have no lock: the exported methods and the picker's delegate calls are expected
    // on this one queue.
    return dispatch_get_main_queue();
}

void RNMediaPicker::exportMethods(RCTMethodExporter& exporter) {
    exporter.method("pickMedia", &RNMediaPicker::pickMedia);
    exporter.method("pickMultipleMedia", &RNMediaPicker::pickMultipleMedia);
}

void RNMediaPicker::pickMedia(ScriptArray filters, RCTPromiseResolveBlock resolve,
                              RCTPromiseRejectBlock reject) {
    presentPickerWithFilters(*filters, 1, std::move(resolve), std::move(reject));
}

void RNMediaPicker::pickMultipleMedia(ScriptArray filters, double selectionLimit,
                                      RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject) {
    // Clamped before the cast, since converting a double outside the range of long is undefined.
    // So 2.7 becomes 2, -3 becomes 0 and 5e12 becomes 1e9; NaN and infinity also become 0, which
    // the system picker takes as no limit.
    long limit = std::isfinite(selectionLimit) ? long(std::clamp(selectionLimit, 0.0, 1e9)) : 0;
    presentPickerWithFilters(*filters, limit, std::move(resolve), std::move(reject));
}

void RNMediaPicker::presentPickerWithFilters(const ScriptValue& filters, long selectionLimit,
                                             RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject) {
    // A pick that is still open ends as the user's cancel, so its promise settles and its
    // picker cannot later answer for this one.
    auto open = std::exchange(currentPicker_, nullptr);
    // Has to come before the new callbacks are stored, or it would reject the pick that is just
    // starting.
    rejectCancelled();
    if (open && open->presentingViewController())
        open->dismissViewControllerAnimated(false);

    resolver_ = std::move(resolve);
    rejecter_ = std::move(reject);
    PHPickerConfiguration configuration;
    configuration.selectionLimit = selectionLimit;
    // Asks for the items as they are stored, which avoids transcoding where possible.
    configuration.preferredAssetRepresentationMode = PHPickerConfigurationAssetRepresentationMode::Current;
    std::vector<PHPickerFilter> chosen;
    for (const auto& filter : filters) {
        if (filter == "IMAGES")
            chosen.push_back(PHPickerFilter::imagesFilter());
        else if (filter == "VIDEOS")
            chosen.push_back(PHPickerFilter::videosFilter());
    }
    // Unknown filters were ignored above; if none was recognised the filter stays unset and all
    // media are shown.
    if (!chosen.empty())
        configuration.filter = PHPickerFilter::anyFilterMatchingSubfilters(chosen);

    auto picker = PHPickerViewController::create(configuration);
    picker->setDelegate(self<RNMediaPicker>());
    picker->setModalPresentationStyle(UIModalPresentationStyle::FullScreen);
    // Set before presenting, because the delegate method accepts results just from the picker
    // recorded here.
    currentPicker_ = picker;
    auto top = RNUploadUtils::topViewController();
    if (!top) {
        currentPicker_ = nullptr;
        resolver_ = nullptr;
        if (auto rejecter = std::exchange(rejecter_, nullptr))
            rejecter("E_NO_TOP_VC", "Could not find top view controller", nullptr);
        return;
    }
    top->presentViewController(picker, true);
}

void RNMediaPicker::rejectCancelled() {
    resolver_ = nullptr;
    if (auto rejecter = std::exchange(rejecter_, nullptr))
        rejecter("E_PICKER_CANCELLED", "User cancelled image selection", nullptr);
}

void RNMediaPicker::pickerDidFinishPicking(const std::shared_ptr<PHPickerViewController>& picker,
                                           const std::vector<PHPickerResult>& results) {
    if (picker != currentPicker_) {
        // A picker this module already gave up on: its pick was settled then.
        picker->dismissViewControllerAnimated(true);
        return;
    }
    // This pick's promise, taken now, so a pick started while this one loads keeps its own.
    auto resolve = std::exchange(resolver_, nullptr);
    auto reject = std::exchange(rejecter_, nullptr);
    std::vector<NSItemProviderPtr> providers;
    for (const auto& result : results) providers.push_back(result.itemProvider);
    // The dismissal does not keep the module alive. The callbacks are captured by value, so the
    // promise can settle even if the module is gone by then.
    std::weak_ptr<RNMediaPicker> weak = self<RNMediaPicker>();
    picker->dismissViewControllerAnimated(true, [weak, picker, providers, resolve, reject] {
        // Another pick may have begun during the closing animation; its picker must not be cleared
        // by this one.
        if (auto module = weak.lock(); module && module->currentPicker_ == picker)
            module->currentPicker_ = nullptr;
        // Closing the picker without a choice arrives as an empty result list, so it is reported
        // as a cancel.
        if (providers.empty()) {
            if (reject)
                reject("E_PICKER_CANCELLED", "User cancelled image selection", nullptr);
            return;
        }
        RNMediaPickerLoadItems(providers, [resolve](ScriptValue items) {
            if (resolve)
                resolve(items);
        });
    });
}
