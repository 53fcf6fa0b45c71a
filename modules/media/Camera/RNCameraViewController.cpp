/*
 * Presents the system camera and settles a script promise with the identifier of the saved asset.
 * launchCamera stores the callbacks in the controller, and the picker's delegate methods later
 * finish the job: a capture is dismissed, then saved to the photo library, while a cancel is
 * dismissed, then rejected. If there is nothing to present from, the promise is rejected at once
 * and no controller is made.
 */
#include "modules/media/Camera/RNCameraViewController.h"

#include "modules/media/UploadItem/RNUploadUtils.h"
#include "platform/foundation/CreateShared.h"
#include "platform/foundation/Dispatch.h"
#include "platform/photos/PHPhotoLibrary.h"

std::shared_ptr<RNCameraViewController> RNCameraViewController::launchCamera(const ScriptValue& options,
                                                                             Resolver resolve,
                                                                             RCTPromiseRejectBlock reject) {
    std::shared_ptr<RNCameraViewController> camera;
    // The block finishes before dispatch_sync returns, so it may capture locals by reference and
    // camera is set in time for the return. Call this off the main queue, because waiting on that
    // queue from itself deadlocks.
    dispatch_sync(dispatch_get_main_queue(), [&] {
        auto top = RNUploadUtils::topViewController();
        if (!top) {
            // The callbacks haven't been moved yet, so reject is still usable here; the caller
            // gets a null controller.
            reject(RNLaunchCameraNotSuccessCode, RNLaunchCameraNotSuccessMessage, nullptr);
            return;
        }
        camera = createShared<RNCameraViewController>();
        // Kept before the camera is presented, so that a delegate call finds them in place.
        camera->callbacks_.keep(std::move(resolve), std::move(reject));
        camera->setDelegate(camera);
        camera->setSourceType(UIImagePickerControllerSourceType::Camera);
        camera->setVideoQuality(UIImagePickerControllerQualityType::High);
        camera->setModalPresentationStyle(UIModalPresentationStyle::OverFullScreen);
        // Matching is case-sensitive. Options that are not an object, a missing type or any other
        // text, such as "videos", leave the camera with still images only.
        auto mediaType = options.is_object() ? script::stringForKey(options, "mediaType") : std::nullopt;
        if (mediaType == "All")
            camera->setMediaTypes({UIImagePickerMediaTypeMovie, UIImagePickerMediaTypeImage});
        else if (mediaType == "Videos")
            camera->setMediaTypes({UIImagePickerMediaTypeMovie});
        else
            camera->setMediaTypes({UIImagePickerMediaTypeImage});
        top->presentViewController(camera, true);
    });
    return camera;
}

void RNCameraViewController::imagePickerController(const std::shared_ptr<UIImagePickerController>&,
                                                   const UIImagePickerMediaInfo& info) {
    // The strong reference keeps the controller alive until the dismissal completes, and info is
    // copied because the reference is only good for this call.
    auto camera = self<RNCameraViewController>();
    dismissViewControllerAnimated(true, [camera, info] { camera->saveToLibrary(info); });
}

void RNCameraViewController::imagePickerControllerDidCancel(const std::shared_ptr<UIImagePickerController>&) {
    auto camera = self<RNCameraViewController>();
    dismissViewControllerAnimated(
        true, [camera] { camera->callbacks_.reject("Cancelled", "User Cancelled camera", nullptr); });
}

void RNCameraViewController::saveToLibrary(const UIImagePickerMediaInfo& info) {
    // Shared by both blocks: the change block writes the identifier and the completion block reads
    // it, possibly after this method has returned.
    auto identifier = std::make_shared<std::string>();
    auto camera = self<RNCameraViewController>();
    PHPhotoLibrary::sharedPhotoLibrary()->performChanges(
        [info, identifier] {
            auto request = PHAssetCreationRequest::creationRequestForAsset();
            // A movie is added by its file path; anything else is encoded from the image together
            // with its metadata.
            if (info.mediaType == UIImagePickerMediaTypeMovie) {
                request->addResourceWithType(PHAssetResourceType::Video,
                                             info.mediaURL ? info.mediaURL->path() : std::string());
            } else {
                auto data = RNUploadUtils::getImageDataForImage(info.originalImage, info.mediaMetadata);
                request->addResourceWithType(PHAssetResourceType::Photo, data.value_or(NSData()));
            }
            *identifier = request->placeholderForCreatedAsset().localIdentifier;
        },
        // The placeholder's identifier names an asset only when the change went through:
        // a refused save is a failure of its own, not a result that finds nothing.
        [camera, identifier](bool success, const NSErrorPtr& error) {
            if (success)
                camera->callbacks_.resolve(*identifier);
            else
                camera->callbacks_.reject(RNLaunchCameraNotSuccessCode, RNLaunchCameraNotSuccessMessage,
                                          error);
        });
}
