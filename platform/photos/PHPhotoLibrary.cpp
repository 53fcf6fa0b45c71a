/*
 * Presents the image and video files of a folder as photo library assets and albums, and adds
 * files to it. Fetches rescan the folder through visibleAssets, which leaves out what the
 * permission state hides, then filter, sort and limit the result in applyOptions. Writes go the
 * other way: performChangesAndWait runs a block, gathers the requests made in it through a
 * thread-local list, carries them out in order and rescans, so that observers hear of new files.
 * Library state sits behind mutex_ and the permission state behind authorizationMutex; where both
 * are held, mutex_ is taken first.
 */
#include "platform/photos/PHPhotoLibrary.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <ctime>
#include <filesystem>

#include <sys/stat.h>

#include "platform/avfoundation/AVAsset.h"
#include "platform/foundation/CreateShared.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/NSString+NSStringExtensionMethods.h"
#include "platform/foundation/PlatformSettings.h"
#include "platform/imageio/CGImageDestination.h"
#include "platform/imageio/CGImageSource.h"

namespace fs = std::filesystem;

namespace {

// Guards the two variables below. isVisible takes it while visibleAssets already holds mutex_, so
// code holding this lock must not go on to take mutex_, or two threads could block each other.
std::mutex authorizationMutex;
PHAuthorizationStatus authorizationStatus = PHAuthorizationStatus::NotDetermined;
std::vector<std::string> limitedSelection;

// The change requests made by the performChangesAndWait block running on this thread.
thread_local std::vector<std::shared_ptr<PHAssetChangeRequest>>* pendingChangeRequests = nullptr;

// Returns the extension without its dot: "a/IMG_1.JPG" gives "jpg", and a name with no extension
// gives an empty string.
std::string lowercaseExtension(const fs::path& path) {
    std::string extension = path.extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    return NSStringExtensionMethods::lowercaseString(std::move(extension));
}

// Knows the same extensions as the two branches of readAsset, so a new format has to be added in
// both places. Other extensions give an empty string, which no asset carries because readAsset
// rejects such files.
std::string uniformTypeForExtension(const std::string& extension) {
    if (extension == "jpg" || extension == "jpeg")
        return "public.jpeg";
    if (extension == "png")
        return "public.png";
    if (extension == "heic" || extension == "heif")
        return "public.heic";
    if (extension == "mp4" || extension == "m4v")
        return "public.mpeg-4";
    if (extension == "mov")
        return "com.apple.quicktime-movie";
    return {};
}

// An EXIF date ("2024:05:01 10:00:00") carries no zone: it is taken as UTC.
std::optional<double> exifDateSeconds(const std::optional<std::string>& text) {
    // Zeroed first because strptime need not set every field. timegm ignores the local time zone:
    // "2024:05:01 10:00:00" gives 1714557600 on any device.
    struct tm parts = {};
    if (!text || !strptime(text->c_str(), "%Y:%m:%d %H:%M:%S", &parts))
        return std::nullopt;
    return static_cast<double>(timegm(&parts));
}

// Written in UTC because exifDateSeconds reads it as UTC; local time here would shift the creation
// date of a saved image by the zone's offset.
std::string exifDateNow() {
    time_t now = time(nullptr);
    struct tm parts = {};
    gmtime_r(&now, &parts);
    char text[32];
    strftime(text, sizeof text, "%Y:%m:%d %H:%M:%S", &parts);
    return text;
}

// The facts of one file, or nullptr when it is no photo or video the library knows.
PHAssetPtr readAsset(const fs::path& file, const std::string& identifier, long long size,
                     long long modified) {
    std::string extension = lowercaseExtension(file);
    auto asset = std::make_shared<PHAsset>();
    asset->localIdentifier = identifier;
    asset->path = file.string();
    // The modification time stands unless the photo's metadata or the video supplies a date below.
    asset->creationDate = double(modified);
    PHAssetResource resource;
    resource.originalFilename = file.filename().string();
    resource.uniformTypeIdentifier = uniformTypeForExtension(extension);
    resource.fileSize = size;
    resource.path = file.string();
    if (extension == "jpg" || extension == "jpeg" || extension == "png" || extension == "heic" ||
        extension == "heif") {
        // The extension alone does not make a photo. When the file cannot be opened as an image,
        // scan remembers the nullptr and does not try again until the file's size or modification
        // time changes.
        auto source = CGImageSource::createWithPath(file.string());
        if (!source)
            return nullptr;
        asset->pixelWidth = source->uprightWidth();
        asset->pixelHeight = source->uprightHeight();
        asset->mediaType = PHAssetMediaType::Image;
        if (auto date = exifDateSeconds(source->metadata().dateTimeOriginal))
            asset->creationDate = *date;
        resource.type = PHAssetResourceType::Photo;
    } else if (extension == "mp4" || extension == "m4v" || extension == "mov") {
        auto video = AVURLAsset::URLAssetWithPath(file.string());
        if (!video->isReadable())
            return nullptr;
        auto tracks = video->tracksWithMediaType(AVMediaTypeVideo);
        // A readable video without a video track is still an asset, only without a pixel size set
        // here. std::abs comes before the cast because converting a negative floating value to
        // size_t is undefined.
        if (!tracks.empty()) {
            CGSize shown = AVAssetTrackPresentationSize(tracks.front());
            asset->pixelWidth = size_t(std::abs(shown.width));
            asset->pixelHeight = size_t(std::abs(shown.height));
        }
        asset->mediaType = PHAssetMediaType::Video;
        asset->duration = video->duration();
        if (auto date = video->creationDate())
            asset->creationDate = *date;
        resource.type = PHAssetResourceType::Video;
    } else {
        return nullptr;
    }
    asset->resources.push_back(std::move(resource));
    return asset;
}

// An unknown key reads as 0 for every asset, so sorting by one leaves the order as it was.
double attributeNumber(const PHAsset& asset, const std::string& key) {
    if (key == "mediaType")
        return double(asset.mediaType);
    if (key == "mediaSubtypes")
        return double(asset.mediaSubtypes);
    if (key == "creationDate")
        return asset.creationDate;
    if (key == "duration")
        return asset.duration;
    return 0;
}

// Conditions are joined by "and": the first one that fails rejects the item, and an empty
// predicate accepts every item.
template <class T>
bool matches(const T& item, const std::vector<PHFetchCondition>& predicate,
             const std::function<ScriptValue(const T&, const std::string&)>& attribute) {
    for (const auto& condition : predicate) {
        ScriptValue value = attribute(item, condition.key);
        bool holds = false;
        switch (condition.op) {
            case PHFetchCondition::Operator::Equal:
                holds = value == condition.value;
                break;
            case PHFetchCondition::Operator::NotEqual:
                holds = value != condition.value;
                break;
            case PHFetchCondition::Operator::Less:
                // Less is defined for numbers only. Testing both sides first keeps get<double>
                // away from text, so a Less condition on localIdentifier rejects the item instead
                // of comparing strings.
                holds = value.is_number() && condition.value.is_number() &&
                        value.get<double>() < condition.value.get<double>();
                break;
        }
        if (!holds)
            return false;
    }
    return true;
}

ScriptValue assetAttribute(const PHAsset& asset, const std::string& key) {
    if (key == "localIdentifier")
        return asset.localIdentifier;
    return attributeNumber(asset, key);
}

// An unknown key gives null here, not the 0 that attributeNumber gives for assets.
ScriptValue collectionAttribute(const PHAssetCollection& collection, const std::string& key) {
    if (key == "localIdentifier")
        return collection.localIdentifier;
    if (key == "localizedTitle")
        return collection.localizedTitle;
    if (key == "endDate")
        return collection.endDate;
    return nullptr;
}

// Filters, sorts (stable, so ties keep identifier order) and limits.
template <class T>
std::vector<std::shared_ptr<T>> applyOptions(std::vector<std::shared_ptr<T>> items,
                                             const PHFetchOptions& options,
                                             ScriptValue (*attribute)(const T&, const std::string&)) {
    std::function<ScriptValue(const T&, const std::string&)> read = attribute;
    std::erase_if(items,
                  [&](const std::shared_ptr<T>& item) { return !matches(*item, options.predicate, read); });
    // Goes from the last descriptor to the first, so the first has the final say and later ones
    // settle its ties. With keys (mediaType, creationDate) and items A(2, 10), B(1, 30), C(1, 20),
    // sorting by date gives A, C, B, and then by type C, B, A. This relies on the sort being
    // stable.
    for (auto sort = options.sortDescriptors.rbegin(); sort != options.sortDescriptors.rend(); ++sort) {
        std::stable_sort(items.begin(), items.end(), [&](const auto& x, const auto& y) {
            ScriptValue a = attribute(*x, sort->key), b = attribute(*y, sort->key);
            // Descending order swaps the operands. Negating a < b would answer true for equal
            // keys, which breaks the strict ordering std::stable_sort requires.
            return sort->ascending ? a < b : b < a;
        });
    }
    // The limit comes last, so it keeps the first items of the sorted result; 0 means no limit.
    if (options.fetchLimit > 0 && items.size() > options.fetchLimit)
        items.resize(options.fetchLimit);
    return items;
}

// Any status but Authorized and Limited hides every asset. That includes the initial
// NotDetermined, so fetches of assets stay empty until setAuthorizationStatus grants access.
bool isVisible(const std::string& identifier) {
    std::lock_guard lock(authorizationMutex);
    switch (authorizationStatus) {
        case PHAuthorizationStatus::Authorized:
            return true;
        case PHAuthorizationStatus::Limited:
            return std::find(limitedSelection.begin(), limitedSelection.end(), identifier) !=
                   limitedSelection.end();
        default:
            return false;
    }
}

// The counter is shared by all extensions and restarts at 0 with the process, so names left by
// earlier runs are stepped over. If IMG_0001.JPG exists, the first call for "JPG" returns
// IMG_0002.JPG and a following call for "mov" starts at IMG_0003.mov. No file is created here; it
// is the advancing counter that keeps two requests in one block from getting the same name.
std::string nextFileName(const std::string& extension) {
    static std::atomic<int> counter{0};
    for (;;) {
        char name[64];
        snprintf(name, sizeof name, "IMG_%04d.%s", ++counter, extension.c_str());
        std::error_code ec;
        if (!fs::exists(fs::path(PHPhotoLibrary::libraryPath()) / name, ec))
            return name;
    }
}

}  // namespace

std::shared_ptr<PHPhotoLibrary> PHPhotoLibrary::sharedPhotoLibrary() {
    // The pointer is allocated once and never freed, so the library is not destroyed with the
    // other statics at exit, while queued blocks may still use it.
    static auto* library = new std::shared_ptr<PHPhotoLibrary>(createShared<PHPhotoLibrary>());
    return *library;
}

PHAuthorizationStatus PHPhotoLibrary::authorizationStatusForAccessLevel(PHAccessLevel) {
    std::lock_guard lock(authorizationMutex);
    return authorizationStatus;
}

// Observers are not told. The next fetch applies the new status, because isVisible reads it for
// each asset.
void PHPhotoLibrary::setAuthorizationStatus(PHAuthorizationStatus status) {
    std::lock_guard lock(authorizationMutex);
    authorizationStatus = status;
}

// Replaces the earlier selection as a whole. Entries must be spelled exactly as scan forms
// identifiers, such as "Trip/a.jpg", since isVisible compares whole strings.
void PHPhotoLibrary::setLimitedSelection(std::vector<std::string> identifiers) {
    std::lock_guard lock(authorizationMutex);
    limitedSelection = std::move(identifiers);
}

// Makes the folder on each call, which does nothing once it exists. A failure is not reported: the
// path is returned anyway, and scan then finds no files.
std::string PHPhotoLibrary::libraryPath() {
    std::string path = PlatformSettings::current().containerRoot + "/Device/PhotoLibrary";
    std::error_code ec;
    fs::create_directories(path, ec);
    return path;
}

// Registering the same observer twice has it told twice of each change; one unregister call
// removes both entries.
void PHPhotoLibrary::registerChangeObserver(const std::shared_ptr<PHPhotoLibraryChangeObserver>& observer) {
    std::lock_guard lock(mutex_);
    observers_.push_back(observer);
}

void PHPhotoLibrary::unregisterChangeObserver(const std::shared_ptr<PHPhotoLibraryChangeObserver>& observer) {
    std::lock_guard lock(mutex_);
    // Expired entries are cleared out along the way, so the list does not keep them after an
    // unregister.
    std::erase_if(observers_, [&](const auto& held) {
        auto locked = held.lock();
        return !locked || locked == observer;
    });
}

// Only records the value, and the asset need not exist yet. visibleAssets copies it onto the asset
// at the next fetch; observers are not told.
void PHPhotoLibrary::setMediaSubtypes(const std::string& localIdentifier, uint64_t subtypes) {
    std::lock_guard lock(mutex_);
    subtypes_[localIdentifier] = subtypes;
}

void PHPhotoLibrary::setOriginalFilename(const std::string& localIdentifier, const std::string& name) {
    std::lock_guard lock(mutex_);
    originalFilenames_[localIdentifier] = name;
}

// The caller must hold mutex_, since this replaces files_. Files that are no asset are recorded
// too, with a null asset, so their coming and going also counts as a change.
bool PHPhotoLibrary::scan() {
    std::string root = libraryPath();
    std::map<std::string, FileFacts> found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Hidden files are passed over and hidden folders are not entered, so nothing beneath them
        // becomes an asset.
        if (it->path().filename().string().starts_with(".")) {
            if (it->is_directory(ec))
                it.disable_recursion_pending();
            continue;
        }
        // Depth 0 is the library folder and depth 1 an album, so "a.jpg" and "Trip/a.jpg" are kept
        // while "Trip/Day/b.jpg" is left out.
        if (!it->is_regular_file(ec) || it.depth() > 1)
            continue;
        // The path relative to the library folder is the identifier. For a file at the top this is
        // just its name, which is why a change request can state its placeholder's identifier
        // before the file exists.
        std::string identifier = fs::relative(it->path(), root, ec).string();
        FileFacts facts;
        facts.size = static_cast<long long>(it->file_size(ec));
        struct stat info = {};
        facts.modified = ::stat(it->path().c_str(), &info) == 0 ? info.st_mtime : 0;
        // Facts of the same name in another library folder (the device's container moved)
        // point at that folder's file.
        auto known = files_.find(identifier);
        // An unchanged file keeps its asset object, which saves opening it again and lets the
        // comparison below work on pointers. A null asset is reused as well, so a file found to be
        // no photo or video is not reopened at every scan.
        if (known != files_.end() && known->second.size == facts.size &&
            known->second.modified == facts.modified &&
            (!known->second.asset || known->second.asset->path == it->path().string()))
            facts.asset = known->second.asset;
        else
            facts.asset = readAsset(it->path(), identifier, facts.size, facts.modified);
        found[identifier] = std::move(facts);
    }
    // The size test has to come first: std::equal is given no end for files_ and would run past it
    // if found were longer.
    bool changed = found.size() != files_.size() ||
                   !std::equal(found.begin(), found.end(), files_.begin(), [](const auto& x, const auto& y) {
                       // A file that was read again has a new asset object, so differing pointers
                       // reveal changed content under the same identifier.
                       return x.first == y.first && x.second.asset == y.second.asset;
                   });
    files_ = std::move(found);
    return changed;
}

// Rescans on every call, so a fetch sees the folder as it is now. The order comes from files_, a
// map sorted by identifier. Returned assets are the cached objects, not copies, so callers of
// separate fetches share them.
std::vector<PHAssetPtr> PHPhotoLibrary::visibleAssets() {
    std::lock_guard lock(mutex_);
    scan();
    std::vector<PHAssetPtr> assets;
    for (const auto& [identifier, facts] : files_) {
        if (!facts.asset || !isVisible(identifier))
            continue;
        // Applied on each call because the asset outlives a scan while its subtypes may be set at
        // any time; an asset with no entry goes back to 0.
        auto subtypes = subtypes_.find(identifier);
        facts.asset->mediaSubtypes = subtypes == subtypes_.end() ? 0 : subtypes->second;
        if (auto named = originalFilenames_.find(identifier);
            named != originalFilenames_.end() && !facts.asset->resources.empty())
            facts.asset->resources.front().originalFilename = named->second;
        assets.push_back(facts.asset);
    }
    return assets;
}

// Must be called without mutex_ held, because visibleAssets takes it and std::mutex cannot be
// locked twice by one thread.
std::vector<PHAssetCollectionPtr> PHPhotoLibrary::albums() {
    std::string root = libraryPath();
    std::vector<PHAssetCollectionPtr> albums;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(root, ec)) {
        std::string name = entry.path().filename().string();
        if (!entry.is_directory(ec) || name.starts_with("."))
            continue;
        auto album = std::make_shared<PHAssetCollection>();
        album->localIdentifier = "album:" + name;
        album->localizedTitle = name;
        album->folder = entry.path().string();
        albums.push_back(album);
    }
    // Directory iteration has no defined order, so sorting makes the result repeatable and gives
    // applyOptions its order for ties.
    std::sort(albums.begin(), albums.end(),
              [](const auto& x, const auto& y) { return x->localIdentifier < y->localIdentifier; });
    auto assets = visibleAssets();
    for (auto& album : albums) {
        for (const auto& asset : assets) {
            // The slash keeps album "Trip" from claiming "Trip 2/a.jpg". The album's end date
            // becomes the latest creation date among its visible assets.
            if (asset->localIdentifier.starts_with(album->localizedTitle + "/"))
                album->endDate = std::max(album->endDate, asset->creationDate);
        }
    }
    return albums;
}

// Callers must have released mutex_, which is taken here. Observers that are still alive are
// copied out under the lock, and each queued block holds a strong reference, so an observer cannot
// be destroyed before its call.
void PHPhotoLibrary::notifyObservers() {
    std::vector<std::shared_ptr<PHPhotoLibraryChangeObserver>> observers;
    {
        std::lock_guard lock(mutex_);
        for (const auto& held : observers_) {
            if (auto observer = held.lock())
                observers.push_back(observer);
        }
    }
    for (auto& observer : observers)
        dispatch_async(changeQueue_, [observer] { observer->photoLibraryDidChange(PHChange{}); });
}

void PHPhotoLibrary::reloadFromDisk() {
    bool changed;
    {
        // The lock ends with this scope, before notifyObservers takes the same mutex.
        std::lock_guard lock(mutex_);
        changed = scan();
    }
    if (changed)
        notifyObservers();
}

bool PHPhotoLibrary::performChangesAndWait(const std::function<void()>& changes, NSErrorPtr* error) {
    std::vector<std::shared_ptr<PHAssetChangeRequest>> requests;
    // Saves the list of a surrounding call, so a performChangesAndWait nested inside a block
    // collects and carries out its own requests; the outer list is put back once the block
    // returns.
    auto* outer = std::exchange(pendingChangeRequests, &requests);
    if (changes)
        changes();
    pendingChangeRequests = outer;
    // The check follows the block, so under a refused status the block still runs and its requests
    // get placeholders, but no request is performed.
    auto status = authorizationStatusForAccessLevel(PHAccessLevel::ReadWrite);
    if (status == PHAuthorizationStatus::Denied || status == PHAuthorizationStatus::Restricted) {
        if (error)
            *error = NSError::errorWithDomain(
                "PHPhotosErrorDomain", 3311,
                {{NSLocalizedDescriptionKey, "The user has not allowed the app to change the library"}});
        return false;
    }
    bool ok = true;
    // Requests run in the order they were queued and the first failure ends the loop. Files
    // written before it stay in the library.
    for (const auto& request : requests) {
        if (!(ok = request->perform(error)))
            break;
    }
    // Runs after a failure too, so files written by the earlier requests are still picked up and
    // announced. mutex_ must be free at this point.
    reloadFromDisk();
    return ok;
}

void PHPhotoLibrary::performChanges(
    std::function<void()> changes,
    std::function<void(bool success, const NSErrorPtr& error)> completionHandler) {
    // The block holds the library strongly until the work is done. The changes run on the queue's
    // thread, where performChangesAndWait sets the thread-local list that collects their requests.
    auto library = self<PHPhotoLibrary>();
    dispatch_async(dispatch_get_global_queue(),
                   [library, changes = std::move(changes), completionHandler = std::move(completionHandler)] {
                       NSErrorPtr error;
                       bool success = library->performChangesAndWait(changes, &error);
                       if (completionHandler)
                           completionHandler(success, success ? nullptr : error);
                   });
}

// Outside a change block there is no list, so the request is not queued and the library never
// performs it.
void PHAssetChangeRequest::enqueue(const std::shared_ptr<PHAssetChangeRequest>& request) {
    if (pendingChangeRequests)
        pendingChangeRequests->push_back(request);
}

// The file name is settled now and the encoding left to perform, so the block can read the
// placeholder's identifier before anything is on disk.
std::shared_ptr<PHAssetChangeRequest> PHAssetChangeRequest::creationRequestForAssetFromImage(
    const CGImageRef& image, const CGImageMetadata& metadata) {
    auto request = std::make_shared<PHAssetChangeRequest>();
    std::string name = nextFileName("JPG");
    request->path_ = PHPhotoLibrary::libraryPath() + "/" + name;
    request->placeholder_.localIdentifier = name;
    CGImageMetadata stamped = metadata;
    // readAsset later takes the creation date from this field. It is fixed when the request is
    // made, not when the file is written.
    if (!stamped.dateTimeOriginal)
        stamped.dateTimeOriginal = exifDateNow();
    request->write_ = [image, stamped](const std::string& path, NSErrorPtr* error) {
        auto jpeg = CGImageJPEGData(image, 0.9);
        auto tagged = jpeg ? CGImageJPEGDataAddingMetadata(*jpeg, stamped) : std::nullopt;
        if (!tagged) {
            if (error)
                *error =
                    NSError::errorWithDomain("PHPhotosErrorDomain", 3302,
                                             {{NSLocalizedDescriptionKey, "The image could not be encoded"}});
            return false;
        }
        return fileio::writeFileAtomically(path, tagged->data(), tagged->size(), error);
    };
    enqueue(request);
    return request;
}

std::shared_ptr<PHAssetChangeRequest> PHAssetChangeRequest::creationRequestForAssetFromVideoAtFileURL(
    const std::string& source) {
    auto request = std::make_shared<PHAssetChangeRequest>();
    std::string extension = lowercaseExtension(source);
    std::string name = nextFileName(extension.empty() ? "MOV" : extension);
    request->path_ = PHPhotoLibrary::libraryPath() + "/" + name;
    request->placeholder_.localIdentifier = name;
    // Only the path is captured: the source file is read when the request is performed, so it must
    // still exist after the block returns.
    request->write_ = [source](const std::string& path, NSErrorPtr* error) {
        std::vector<uint8_t> bytes;
        return fileio::readFile(source, bytes, error) &&
               fileio::writeFileAtomically(path, bytes.data(), bytes.size(), error);
    };
    enqueue(request);
    return request;
}

// Queued before it has any resource, so its place among the requests is that of its creation, not
// of the later addResourceWithType call.
std::shared_ptr<PHAssetCreationRequest> PHAssetCreationRequest::creationRequestForAsset() {
    auto request = std::make_shared<PHAssetCreationRequest>();
    enqueue(request);
    return request;
}

// Settles the path and the placeholder's identifier together; perform writes to the one and scan
// later derives the other from it. Setting the original name takes mutex_, so a change block has
// to run without that lock.
void PHAssetCreationRequest::reserve(const std::string& extension,
                                     const PHAssetResourceCreationOptions& options) {
    std::string name = nextFileName(extension);
    path_ = PHPhotoLibrary::libraryPath() + "/" + name;
    placeholder_.localIdentifier = name;
    if (!options.originalFilename.empty())
        PHPhotoLibrary::sharedPhotoLibrary()->setOriginalFilename(name, options.originalFilename);
}

void PHAssetCreationRequest::addResourceWithType(PHAssetResourceType type, const NSData& data,
                                                 const PHAssetResourceCreationOptions& options) {
    // A filled write_ marks the request as having its resource; later ones are ignored and leave
    // the reserved name alone.
    if (write_ || (type != PHAssetResourceType::Photo && type != PHAssetResourceType::FullSizePhoto))
        return;  // the first photo or video resource makes the asset
    auto source = CGImageSource::createWithData(data.bytes());
    // Bytes carry no file name, so the extension follows the detected format. Unreadable data also
    // gets "JPG", which only serves the placeholder, since the write below refuses it.
    const char* extension = !source                                     ? "JPG"
                            : source->type() == CGImageSourceType::PNG  ? "PNG"
                            : source->type() == CGImageSourceType::HEIC ? "HEIC"
                                                                        : "JPG";
    reserve(extension, options);
    // Decoding is tried now but a failure is kept for perform, where it can be reported through
    // performChangesAndWait. Good data is written byte for byte, without encoding it again.
    bool image = source && source->createImage();
    write_ = [data, image](const std::string& path, NSErrorPtr* error) {
        if (!image) {
            if (error)
                *error = NSError::errorWithDomain(
                    "PHPhotosErrorDomain", 3302, {{NSLocalizedDescriptionKey, "The photo data is no image"}});
            return false;
        }
        return fileio::writeFileAtomically(path, data.bytes().data(), data.length(), error);
    };
}

void PHAssetCreationRequest::addResourceWithType(PHAssetResourceType type, const std::string& fileURLPath,
                                                 const PHAssetResourceCreationOptions& options) {
    // Unlike the data overload, this one turns away only audio, so videos can come in as files.
    if (write_ || type == PHAssetResourceType::Audio)
        return;
    std::string extension = lowercaseExtension(fileURLPath);
    reserve(extension.empty() ? "MOV" : extension, options);
    bool move = options.shouldMoveFile;
    write_ = [fileURLPath, move](const std::string& path, NSErrorPtr* error) {
        std::error_code ec;
        // Renaming fails when the two paths are on different file systems, for example; the copy
        // below then takes over.
        if (move) {
            fs::rename(fileURLPath, path, ec);
            if (!ec)
                return true;
        }
        std::vector<uint8_t> bytes;
        if (!fileio::readFile(fileURLPath, bytes, error) ||
            !fileio::writeFileAtomically(path, bytes.data(), bytes.size(), error))
            return false;
        // The source goes only after the copy has been written, so a failed write leaves it in
        // place. Failing to remove it does not fail the request.
        if (move)
            fs::remove(fileURLPath, ec);
        return true;
    };
}

// A request that never received a resource has an empty write_. The test makes it fail here, where
// calling the empty function would throw.
bool PHAssetChangeRequest::perform(NSErrorPtr* error) const {
    return write_ && write_(path_, error);
}

std::vector<PHAssetResource> PHAssetResource::assetResourcesForAsset(const PHAsset& asset) {
    return asset.resources;
}

std::vector<PHAssetPtr> PHAsset::fetchAssetsWithOptions(const PHFetchOptions& options) {
    return applyOptions<PHAsset>(PHPhotoLibrary::sharedPhotoLibrary()->visibleAssets(), options,
                                 assetAttribute);
}

// Results come in identifier order, not in the order asked for. An identifier given twice yields
// one asset, and one that is unknown or hidden is simply absent.
std::vector<PHAssetPtr> PHAsset::fetchAssetsWithLocalIdentifiers(const std::vector<std::string>& identifiers,
                                                                 const PHFetchOptions& options) {
    auto assets = PHPhotoLibrary::sharedPhotoLibrary()->visibleAssets();
    std::erase_if(assets, [&](const PHAssetPtr& asset) {
        return std::find(identifiers.begin(), identifiers.end(), asset->localIdentifier) == identifiers.end();
    });
    return applyOptions<PHAsset>(std::move(assets), options, assetAttribute);
}

std::vector<PHAssetPtr> PHAsset::fetchAssetsInAssetCollection(const PHAssetCollection& collection,
                                                              const PHFetchOptions& options) {
    auto assets = PHPhotoLibrary::sharedPhotoLibrary()->visibleAssets();
    // Filtering by album precedes applyOptions, so the fetch limit counts only this album's
    // assets. Files at the top of the library have no folder prefix and belong to no album.
    std::erase_if(assets, [&](const PHAssetPtr& asset) {
        return !asset->localIdentifier.starts_with(collection.localizedTitle + "/");
    });
    return applyOptions<PHAsset>(std::move(assets), options, assetAttribute);
}

// The unnamed subtype argument has no effect, and types other than Album give an empty result.
std::vector<PHAssetCollectionPtr> PHAssetCollection::fetchAssetCollectionsWithType(
    PHAssetCollectionType type, long, const PHFetchOptions& options) {
    if (type != PHAssetCollectionType::Album)
        return {};
    return applyOptions<PHAssetCollection>(PHPhotoLibrary::sharedPhotoLibrary()->albums(), options,
                                           collectionAttribute);
}
