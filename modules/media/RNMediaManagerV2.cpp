/*
 * Implements the core of the media module: existence checks, video uri answers, library change
 * events and the slot that admits one screen operation at a time. Library changes travel from a
 * process-wide observer to the current module's photoLibraryDidChange, which sends the script
 * event. Shared state is split over two mutexes: tablesMutex_ guards the compression and video
 * request tables, uiOperationMutex_ the running operation and its controller. A screen operation
 * starts through runUIOperation and must call its end callback before it settles its promise.
 */
#include "modules/media/RNMediaManagerV2.h"

#include <sys/stat.h>
#include <unistd.h>

#include "modules/media/Compression/RNVideoCompression.h"
#include "modules/media/UploadItem/RNUploadUtils.h"
#include "platform/foundation/NSFileSystemRepresentation.h"
#include "platform/foundation/NSURL.h"
#include "platform/photos/PHPhotoLibrary.h"

namespace {

// The library keeps one observer for the process; it hands each change to the module of
// the current runtime load, so a reload's new module gets the events rather than the one
// the reload threw away.
class MediaLibraryChangeForwarder : public PHPhotoLibraryChangeObserver {
public:
    // The module is held weakly, so one thrown away by a reload can be freed; changes then go
    // nowhere until the next module is set.
    void setModule(const std::shared_ptr<RNMediaManagerV2>& module) {
        std::lock_guard lock(mutex_);
        module_ = module;
    }
    void photoLibraryDidChange(const PHChange&) override {
        std::shared_ptr<RNMediaManagerV2> module;
        {
            std::lock_guard lock(mutex_);
            module = module_.lock();
        }
        if (module)
            module->photoLibraryDidChange();
    }

private:
    std::mutex mutex_;
    std::weak_ptr<RNMediaManagerV2> module_;
};

MediaLibraryChangeForwarder& mediaLibraryChangeForwarder() {
    // A function static is initialized once even when threads race here, so the observer is
    // registered a single time. The heap pointer is never deleted, which keeps the forwarder valid
    // while other statics are destroyed at exit.
    static auto* forwarder = new std::shared_ptr<MediaLibraryChangeForwarder>([] {
        auto made = std::make_shared<MediaLibraryChangeForwarder>();
        PHPhotoLibrary::sharedPhotoLibrary()->registerChangeObserver(made);
        return made;
    }());
    return **forwarder;
}

// The callback's arguments: one array of one map.
ScriptValue oneMapList(ScriptValue map) {
    ScriptValue list = ScriptValue::array();
    list.push_back(std::move(map));
    ScriptValue arguments = ScriptValue::array();
    arguments.push_back(std::move(list));
    return arguments;
}

// A regular file the app may read.
bool isReadableFile(const std::string& path) {
    struct stat info = {};
    return hasFileSystemRepresentation(path) && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), R_OK) == 0;
}

}  // namespace

void RNMediaManagerV2::registerModule() {
    RCTRegisterModule<RNMediaManagerV2>("RNMediaManagerV2");
}

std::vector<std::string> RNMediaManagerV2::supportedEvents() {
    return {"compressionProgressUpdated", "deviceMediaChanged"};
}

void RNMediaManagerV2::exportMethods(RCTMethodExporter& exporter) {
    RCTEventEmitter::exportMethods(exporter);
    using M = RNMediaManagerV2;
    exporter.method("exists", &M::exists);
    exporter.method("getVideoFileUrl", &M::getVideoFileUrl);
    exporter.method("getProgressForVideoFileUrl", &M::getProgressForVideoFileUrl);
    exporter.method("cancelRequestForVideoFileUrl", &M::cancelRequestForVideoFileUrl);
    exporter.method("getAlbums", &M::getAlbums);
    exporter.method("getPhotos", &M::getPhotos);
    exporter.method("compressPhoto", &M::compressPhoto);
    exporter.method("compressVideo", &M::compressVideo);
    exporter.method("compressedRemove", &M::compressedRemove);
    exporter.method("compressionCancel", &M::compressionCancel);
    exporter.method("launchCamera", &M::launchCamera);
    exporter.method("selectFiles", &M::selectFiles);
    exporter.method("editWithPhotoSDK", &M::editWithPhotoSDK);
    exporter.method("editWithPhotoSDKSupports", &M::editWithPhotoSDKSupports);
}

void RNMediaManagerV2::initialize() {
    // Any status but full access, limited access included, leaves the module unsubscribed here.
    if (PHPhotoLibrary::authorizationStatusForAccessLevel(PHAccessLevel::ReadWrite) ==
        PHAuthorizationStatus::Authorized)
        subscribeForPhotoChangeEvents();
}

void RNMediaManagerV2::invalidate() {
    std::map<std::string, std::shared_ptr<RNVideoCompression>> jobs;
    {
        std::lock_guard lock(tablesMutex_);
        // The table is emptied under the lock and its jobs are stopped outside it: a stop that led
        // back to tablesMutex_ on this thread would deadlock, as std::mutex is not recursive.
        jobs.swap(videoCompressions_);
    }
    for (auto& [uploadId, job] : jobs) job->stop();
    RCTEventEmitter::invalidate();
}

void RNMediaManagerV2::subscribeForPhotoChangeEvents() {
    mediaLibraryChangeForwarder().setModule(self<RNMediaManagerV2>());
}

void RNMediaManagerV2::photoLibraryDidChange() {
    sendEventWithName("deviceMediaChanged", ScriptValue::object());
}

void RNMediaManagerV2::exists(ScriptMap config, RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock) {
    std::string uri = script::stringForKey(*config, "uri").value_or("");
    if (RNUploadUtils::isAsset(uri)) {
        auto assets = PHAsset::fetchAssetsWithLocalIdentifiers({RNUploadUtils::convertUriToAssetId(uri)});
        if (assets.empty()) {
            resolve(false);
            return;
        }
        // The item's file answers from its metadata: asking for the item's data would read
        // a whole library video into memory only to learn that it is there.
        auto resource = RNUploadUtils::getOriginalAssetResourceForAsset(*assets.front());
        resolve(resource && isReadableFile(resource->path));
        return;
    }
    if (RNUploadUtils::isFile(uri)) {
        auto url = NSURL::URLWithString(uri);
        std::string path = url ? url->path() : std::string();
        auto size = hasFileSystemRepresentation(path) ? RNUploadUtils::getFileSize(path) : std::nullopt;
        // A file of 0 bytes counts as missing, as does one whose size cannot be read.
        resolve(size && *size > 0);
        return;
    }
    resolve(false);
}

void RNMediaManagerV2::getVideoFileUrl(std::string uri, RCTResponseSenderBlock callback) {
    if (RNUploadUtils::isFile(uri) || RNUploadUtils::isAsset(uri)) {
        callback(oneMapList({{"uri", uri}}));
        return;
    }
    // No other scheme can be loaded, so no request is kept for it.
    callback(oneMapList({{"error", {{"message", "Unsupported URI: " + uri}}}}));
}

void RNMediaManagerV2::getProgressForVideoFileUrl(std::string uri, RCTPromiseResolveBlock resolve,
                                                  RCTPromiseRejectBlock) {
    std::lock_guard lock(tablesMutex_);
    auto found = videoRequests_.find(uri);
    // An unknown uri answers null rather than 0, so a script can tell no request from one without
    // progress yet.
    resolve(found == videoRequests_.end() ? ScriptValue() : ScriptValue(found->second.progress));
}

void RNMediaManagerV2::cancelRequestForVideoFileUrl(std::string uri) {
    std::lock_guard lock(tablesMutex_);
    auto found = videoRequests_.find(uri);
    if (found == videoRequests_.end())
        return;
    RNUploadUtils::cancelGetVideoOperation(found->second.requestID);
    videoRequests_.erase(found);
}

// Also answers null while an operation is still launching, because its controller is stored after
// launch returns.
std::shared_ptr<NSObject> RNMediaManagerV2::activeUIOperation() {
    std::lock_guard lock(uiOperationMutex_);
    return activeUIOperation_;
}

void RNMediaManagerV2::runUIOperation(
    const RCTPromiseRejectBlock& reject,
    const std::function<std::shared_ptr<NSObject>(UIOperationEnd end, RCTPromiseRejectBlock reject)>&
        launch) {
    uint64_t operation;
    {
        std::lock_guard lock(uiOperationMutex_);
        if (uiOperationRunning_) {
            reject("InvalidState", "Already launched UI operation", nullptr);
            return;
        }
        uiOperationRunning_ = true;
        operation = ++uiOperation_;
    }
    // The slot is taken before the screen shows: the user may finish on the main queue
    // before the controller is stored here, and that end must still free it.
    std::weak_ptr<RNMediaManagerV2> weakSelf = self<RNMediaManagerV2>();
    // The end callback holds the module weakly, so a screen left open does not keep a discarded
    // module alive.
    UIOperationEnd end = [weakSelf, operation] {
        if (auto module = weakSelf.lock())
            module->endUIOperation(operation);
    };
    // Launch runs without the lock, because an end called from within it locks the same mutex.
    auto controller = launch(
        end, [end, reject](const std::string& code, const std::string& message, const NSErrorPtr& error) {
            end();
            reject(code, message, error);
        });
    // If the operation ended during launch, or another has begun since, its controller is not
    // stored; it would otherwise sit in a slot that nobody clears for it.
    std::lock_guard lock(uiOperationMutex_);
    if (uiOperationRunning_ && uiOperation_ == operation)
        activeUIOperation_ = controller;
}

void RNMediaManagerV2::endUIOperation(uint64_t operation) {
    // Declared before the lock guard because locals are destroyed in reverse order: the mutex is
    // released first, then the controller. With the two lines swapped, a controller's destructor
    // that reached this mutex would deadlock.
    std::shared_ptr<NSObject> ended;
    std::lock_guard lock(uiOperationMutex_);
    // If operation 3 ends late while 4 runs, the numbers differ and the slot stays taken. Ending 3
    // twice with nothing started in between just clears an empty slot again.
    if (uiOperation_ != operation)
        return;
    uiOperationRunning_ = false;
    // Let go of the controller outside the lock: it may be its last owner.
    ended = std::move(activeUIOperation_);
}
