#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/photos/PHAsset.h"
#include "platform/photos/PHImageManager.h"
#include "platform/runtime/RCTEventEmitter.h"

class RNVideoCompression;

// One pending "getVideoFileUrl" load of a library video.
struct VideoUrlRequest {
    explicit VideoUrlRequest(PHImageRequestID requestID) : requestID(requestID) {}
    PHImageRequestID requestID;
    double progress = 0;
};

// The phone's photo library for the scripts, known to them as "RNMediaManagerV2":
//   exists({uri}) → boolean
//   getVideoFileUrl(uri, callback) → [{uri}] (or [{error: {message}}])
//   getProgressForVideoFileUrl(uri) → number or null; cancelRequestForVideoFileUrl(uri)
//   getAlbums({mediaType}) → {albums, hasLimitedAccess}
//   getPhotos({count, mediaType, albumId, afterCursor}) → {items, page: {hasNext, cursor}}
//   compressPhoto(item) → {uri, size, name, width, height} (or the item at resolution -1)
//   compressVideo(item, uploadId) → {uri, name, width, height, duration, size}, null when cancelled
//   compressionCancel(uploadId) → true; compressedRemove({uri}) → true
//   launchCamera({mediaType}) → the item map of the photo or movie saved to the library
//   selectFiles({mediaTypeFilters, allowMultipleSelection}) → [{uri, size, name, duration}]
//   editWithPhotoSDK({uri, name, width, height}) → the item map of the edited photo
//   editWithPhotoSDKSupports() → true
// Events: "compressionProgressUpdated" {progress, uploadId} and "deviceMediaChanged" {}.
// Methods run on the module's own serial queue; library fetches run there synchronously.
// The camera, the file picker and the editor are screen operations: one at a time, a
// second is refused with "InvalidState" until the first has settled its promise.
class RNMediaManagerV2 : public RCTEventEmitter {
public:
    static constexpr const char* kName = "RNMediaManagerV2";
    static constexpr const char* kAllAlbumsId = "__ALBUM_ALL_ID__";
    static void registerModule();

    std::vector<std::string> supportedEvents() override;
    void exportMethods(RCTMethodExporter& exporter) override;
    void initialize() override;
    void invalidate() override;

    // Core.
    void exists(ScriptMap config, RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    void getVideoFileUrl(std::string uri, RCTResponseSenderBlock callback);
    void getProgressForVideoFileUrl(std::string uri, RCTPromiseResolveBlock resolve,
                                    RCTPromiseRejectBlock reject);
    void cancelRequestForVideoFileUrl(std::string uri);
    // Registers for the library's change events once per process; the events go to the
    // module of the runtime load that subscribed last.
    void subscribeForPhotoChangeEvents();
    void photoLibraryDidChange();

    // Albums and photos (RNMediaManagerV2+Assets.cpp).
    void getAlbums(ScriptMap config, RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    void getPhotos(ScriptMap config, RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    // The item map every media operation of the package answers.
    static ScriptValue assetToDictionary(const PHAsset& asset);

    // Compression (RNMediaManagerV2+Compression.cpp).
    void compressPhoto(ScriptMap item, RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    void compressVideo(ScriptMap item, std::string uploadId, RCTPromiseResolveBlock resolve,
                       RCTPromiseRejectBlock reject);
    void compressedRemove(ScriptMap config, RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    void compressionCancel(std::string uploadId, RCTPromiseResolveBlock resolve,
                           RCTPromiseRejectBlock reject);

    // Camera, file selection and editing (Camera/, Files/, Edit/).
    void launchCamera(ScriptMap options, RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    void selectFiles(ScriptMap options, RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    void editWithPhotoSDK(ScriptMap item, RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    void editWithPhotoSDKSupports(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    // The controller of the screen operation in progress; nil when idle.
    std::shared_ptr<NSObject> activeUIOperation();

private:
    // Frees the screen-operation slot; called before the operation's promise settles, so a
    // script that starts the next operation as soon as it hears finds the slot free.
    using UIOperationEnd = std::function<void()>;
    // Refuses with "InvalidState" while a screen operation runs. Otherwise takes the slot
    // and runs `launch`, which presents the operation's screen and answers its controller
    // (nil when it could not, having rejected); its reject callback frees the slot first.
    void runUIOperation(const RCTPromiseRejectBlock& reject,
                        const std::function<std::shared_ptr<NSObject>(UIOperationEnd end,
                                                                      RCTPromiseRejectBlock reject)>& launch);
    void endUIOperation(uint64_t operation);

    std::mutex uiOperationMutex_;
    bool uiOperationRunning_ = false;
    uint64_t uiOperation_ = 0;  // counts the operations started
    std::shared_ptr<NSObject> activeUIOperation_;

    std::mutex tablesMutex_;
    std::map<std::string, std::shared_ptr<RNVideoCompression>> videoCompressions_;
    std::map<std::string, VideoUrlRequest> videoRequests_;
};
