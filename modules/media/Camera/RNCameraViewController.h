#pragma once

#include <functional>
#include <memory>
#include <string>

#include "modules/media/RNPromiseCallbacks.h"
#include "platform/foundation/ScriptValue.h"
#include "platform/runtime/RCTBridgeModule.h"
#include "platform/uikit/UIImagePickerController.h"

// The camera screen of "launchCamera": takes a photo or records a movie and saves it to
// the photo library as a new asset.
class RNCameraViewController : public UIImagePickerController, public UIImagePickerControllerDelegate {
public:
    // Gets the new asset's local identifier.
    using Resolver = std::function<void(const std::string& localIdentifier)>;

    // Makes the camera and presents it on the top controller, on the main queue (the
    // caller waits). Options: "mediaType" "All" offers movies and photos, "Videos" movies
    // only, anything else photos only. With no controller to present on, rejects
    // "LaunchCameraNotSuccess" and answers nil.
    static std::shared_ptr<RNCameraViewController> launchCamera(const ScriptValue& options, Resolver resolve,
                                                                RCTPromiseRejectBlock reject);

    // Dismisses the camera, then saves what it took; a save the library refuses rejects
    // "LaunchCameraNotSuccess" with the library's error.
    void imagePickerController(const std::shared_ptr<UIImagePickerController>& picker,
                               const UIImagePickerMediaInfo& info) override;
    // Dismisses the camera, then rejects "Cancelled".
    void imagePickerControllerDidCancel(const std::shared_ptr<UIImagePickerController>& picker) override;

private:
    friend struct CreateAccess;
    RNCameraViewController() = default;
    void saveToLibrary(const UIImagePickerMediaInfo& info);

    RNPromiseCallbacks<Resolver> callbacks_;
};

// The rejection of a camera that produced no library asset.
inline const char* const RNLaunchCameraNotSuccessCode = "LaunchCameraNotSuccess";
inline const char* const RNLaunchCameraNotSuccessMessage = "launchCamera was not successful";
