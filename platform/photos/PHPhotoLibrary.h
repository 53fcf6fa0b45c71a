#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/NSObject.h"
#include "platform/imageio/CGImageMetadata.h"
#include "platform/photos/PHAsset.h"
#include "platform/quartz/CGImage.h"

enum class PHAccessLevel { AddOnly = 1, ReadWrite = 2 };
enum class PHAuthorizationStatus {
    NotDetermined = 0,
    Restricted = 1,
    Denied = 2,
    Authorized = 3,
    Limited = 4
};

// What changed in the library (the observers are only told that something did).
struct PHChange {};

class PHPhotoLibraryChangeObserver {
public:
    virtual ~PHPhotoLibraryChangeObserver() = default;
    virtual void photoLibraryDidChange(const PHChange& change) = 0;
};

// The device's photo library: the files of one folder (`libraryPath`), each photo or
// video an asset, each folder directly inside it an album of the files it holds. The
// user's answer to the permission prompt and, under limited access, the assets the user
// picked are device state that tests (the user stand-in) set.
class PHPhotoLibrary : public NSObject {
public:
    static std::shared_ptr<PHPhotoLibrary> sharedPhotoLibrary();

    static PHAuthorizationStatus authorizationStatusForAccessLevel(PHAccessLevel level);
    static void setAuthorizationStatus(PHAuthorizationStatus status);
    // The identifiers the user let the app see under limited access.
    static void setLimitedSelection(std::vector<std::string> identifiers);

    // <container root>/Device/PhotoLibrary (made on first use).
    static std::string libraryPath();

    // Observers are held weakly and told on a queue of the library's own.
    void registerChangeObserver(const std::shared_ptr<PHPhotoLibraryChangeObserver>& observer);
    void unregisterChangeObserver(const std::shared_ptr<PHPhotoLibraryChangeObserver>& observer);

    // Runs the block, whose change requests (PHAssetChangeRequest) are then carried out;
    // false (and `error` set) when one fails or the user denied the app the library
    // (PHPhotosErrorDomain 3311). The observers hear of what was made.
    bool performChangesAndWait(const std::function<void()>& changes, NSErrorPtr* error);
    // The same on a queue of the library's choosing, which then calls the handler.
    void performChanges(std::function<void()> changes,
                        std::function<void(bool success, const NSErrorPtr& error)> completionHandler);
    // The folder changed behind the library's back (another app, the camera roll's sync):
    // reads it again and tells the observers when anything differs.
    void reloadFromDisk();

    // Kinds of photo the files cannot tell (screenshots, live photos, ...).
    void setMediaSubtypes(const std::string& localIdentifier, uint64_t subtypes);
    // The name an added resource came with, which its resource answers instead of the
    // library's own file name.
    void setOriginalFilename(const std::string& localIdentifier, const std::string& name);

    // The assets and albums the app may see, in identifier order.
    std::vector<PHAssetPtr> visibleAssets();
    std::vector<PHAssetCollectionPtr> albums();

private:
    friend struct CreateAccess;
    PHPhotoLibrary() = default;
    // Reads the folder; answers whether anything differs from the last read.
    bool scan();
    void notifyObservers();

    struct FileFacts {
        long long size = -1;
        long long modified = 0;
        PHAssetPtr asset;
    };
    std::mutex mutex_;
    std::map<std::string, FileFacts> files_;  // by identifier
    std::map<std::string, uint64_t> subtypes_;
    std::map<std::string, std::string> originalFilenames_;
    std::vector<std::weak_ptr<PHPhotoLibraryChangeObserver>> observers_;
    dispatch_queue_t changeQueue_ = dispatch_queue_create("PHPhotoLibrary.changes");
};

class PHObjectPlaceholder {
public:
    std::string localIdentifier;
};

// A request to add a photo or a video, made inside performChangesAndWait.
class PHAssetChangeRequest {
public:
    // A JPEG of the image with the metadata (an EXIF date of now when it has none).
    static std::shared_ptr<PHAssetChangeRequest> creationRequestForAssetFromImage(
        const CGImageRef& image, const CGImageMetadata& metadata);
    // A copy of the video file.
    static std::shared_ptr<PHAssetChangeRequest> creationRequestForAssetFromVideoAtFileURL(
        const std::string& path);

    const PHObjectPlaceholder& placeholderForCreatedAsset() const { return placeholder_; }

    // Carried out by the library: writes the file.
    bool perform(NSErrorPtr* error) const;

protected:
    // Queues the request with the change block running on this thread.
    static void enqueue(const std::shared_ptr<PHAssetChangeRequest>& request);

    std::function<bool(const std::string& path, NSErrorPtr* error)> write_;
    std::string path_;
    PHObjectPlaceholder placeholder_;
};

struct PHAssetResourceCreationOptions {
    std::string originalFilename;  // empty: the library's own name
    bool shouldMoveFile = false;   // a file resource is moved into the library, not copied
};

// A request to add an asset from its resources (the first photo or video one makes the
// asset; its placeholder is known once that resource is added).
class PHAssetCreationRequest : public PHAssetChangeRequest {
public:
    static std::shared_ptr<PHAssetCreationRequest> creationRequestForAsset();

    // Photo data (JPEG, PNG or HEIC; other bytes fail the change with PHPhotosErrorDomain 3302).
    void addResourceWithType(PHAssetResourceType type, const NSData& data,
                             const PHAssetResourceCreationOptions& options = {});
    // A file at a path (a photo or a video).
    void addResourceWithType(PHAssetResourceType type, const std::string& fileURLPath,
                             const PHAssetResourceCreationOptions& options = {});

private:
    void reserve(const std::string& extension, const PHAssetResourceCreationOptions& options);
};
