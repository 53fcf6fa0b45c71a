/*
 * Turns item providers into script maps backed by files in the temporary folder. Every provider
 * enters a dispatch group, and those offering a photo or a movie start an asynchronous load whose
 * handler builds the map, appends it to a mutex-guarded list and leaves the group. When the group
 * is empty, a block on the main queue moves the list out and hands it to the completion. Handlers
 * hold the list and the group by shared ownership, so both outlive the call that started the
 * loads.
 */
#include "modules/media/Picker/RNMediaPickerItems.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <mutex>

#include "modules/media/UploadItem/RNUploadUtils.h"
#include "platform/avfoundation/AVAsset.h"
#include "platform/avfoundation/AVAssetImageGenerator.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/NSUUID.h"
#include "platform/imageio/CGImageDestination.h"
#include "platform/uikit/UIImage.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPickerMovieType = "public.movie";

// Drops folder and extension: "/tmp/picker_image_1.jpg" gives "picker_image_1".
std::string pickerFileStem(const std::string& path) {
    return fs::path(path).stem().string();
}

// The written JPEG of a picked photo and its map; nothing when it cannot be written.
std::optional<ScriptValue> pickedImageItem(const UIImagePtr& image) {
    // A null image, such as one from a failed cast in the load handler, leaves the same way as a
    // failed encoding.
    auto jpeg = image ? CGImageJPEGData(image->CGImage(), 0.9) : std::nullopt;
    if (!jpeg)
        return std::nullopt;
    std::string path = NSTemporaryDirectory() + "picker_image_" + NSUUID().UUIDString() + ".jpg";
    if (!fileio::writeFileAtomically(path, jpeg->data(), jpeg->size(), nullptr))
        return std::nullopt;
    CGSize size = image->size();
    return ScriptValue{{"uri", path},
                       {"thumbnailUri", path},
                       {"width", double(size.width)},
                       {"height", double(size.height)},
                       {"size", jpeg->size()},
                       {"name", pickerFileStem(path)},
                       {"duration", 0},
                       {"type", "image"},
                       {"mimeType", "image/jpeg"},
                       {"mediaType", "picture"}};
}

// The frame at 0 of a picked video, upright and at most 300 × 300, as a JPEG next to it;
// its path, or nothing when no frame could be had.
std::optional<std::string> writePickedVideoThumbnail(const AVAssetPtr& video, const std::string& uuid) {
    AVAssetImageGenerator generator(video);
    generator.setAppliesPreferredTrackTransform(true);
    generator.setMaximumSize({300, 300});
    auto frame = generator.copyCGImageAtTime(0);
    auto jpeg = frame ? CGImageJPEGData(frame, 0.7) : std::nullopt;
    if (!jpeg)
        return std::nullopt;
    std::string path = NSTemporaryDirectory() + "picker_thumb_" + uuid + ".jpg";
    if (!fileio::writeFileAtomically(path, jpeg->data(), jpeg->size(), nullptr))
        return std::nullopt;
    return path;
}

// Copies the handed-over movie (which goes away after the load's handler) and answers its
// map; nothing when the copy fails.
std::optional<ScriptValue> pickedVideoItem(const std::string& handedOver) {
    // One UUID names both the copy and its thumbnail, so the two files can be matched.
    std::string uuid = NSUUID().UUIDString();
    std::string path = NSTemporaryDirectory() + "picker_video_" + uuid + ".mov";
    std::error_code ec;
    if (!fs::copy_file(handedOver, path, fs::copy_options::overwrite_existing, ec) || ec)
        return std::nullopt;
    auto video = AVURLAsset::URLAssetWithPath(path);
    double width = 0, height = 0;
    if (auto tracks = video->tracksWithMediaType(AVMediaTypeVideo); !tracks.empty()) {
        const auto& track = tracks.front();
        // A turn by 90 or 270 degrees has a and d at 0, and the stored frame then lies on its
        // side: a 1920 × 1080 track with such a transform is reported as 1080 × 1920. Without a
        // video track both sides stay 0.
        bool quarterTurn = track.preferredTransform.a == 0 && track.preferredTransform.d == 0;
        width = quarterTurn ? track.naturalSize.height : track.naturalSize.width;
        height = quarterTurn ? track.naturalSize.width : track.naturalSize.height;
    }
    auto thumbnail = writePickedVideoThumbnail(video, uuid);
    // 12.3456 seconds become 12345.6 and then 12345 milliseconds. A NaN or infinite duration
    // survives the floor and is replaced by 0 below, since casting it to an integer is undefined.
    double milliseconds = std::floor(video->duration() * 1000);
    return ScriptValue{{"uri", path},
                       {"thumbnailUri", thumbnail.value_or(path)},
                       {"width", width},
                       {"height", height},
                       {"size", RNUploadUtils::getFileSize(path).value_or(0)},
                       {"name", pickerFileStem(path)},
                       {"duration", std::isfinite(milliseconds) ? static_cast<long long>(milliseconds) : 0LL},
                       {"type", "video"},
                       {"mimeType", "video/quicktime"},
                       {"mediaType", "video"}};
}

// The list the loads append to as they finish, on whatever queue they finish on.
struct PickedItemList {
    std::mutex mutex;
    ScriptValue items = ScriptValue::array();
    // The caller builds the item before this runs, so slow encoding and copying happen outside the
    // lock.
    void append(std::optional<ScriptValue> item) {
        if (!item)
            return;
        std::lock_guard lock(mutex);
        items.push_back(std::move(*item));
    }
};

}  // namespace

void RNMediaPickerLoadItems(const std::vector<NSItemProviderPtr>& providers,
                            std::function<void(ScriptValue items)> completion) {
    auto list = std::make_shared<PickedItemList>();
    auto group = dispatch_group_create();
    for (const auto& provider : providers) {
        // Entering before the load starts stops a quick handler from leaving first. Each enter
        // needs exactly one leave: with one missing the completion would never run, and one too
        // many crashes.
        dispatch_group_enter(group);
        // The photo test comes first, so a provider that offers both a picture and a movie becomes
        // a photo.
        if (provider && provider->canLoadObjectOfClass("UIImage")) {
            provider->loadObjectOfClass(
                "UIImage", [list, group](const std::shared_ptr<NSObject>& object, const NSErrorPtr& error) {
                    if (!error)
                        list->append(pickedImageItem(std::dynamic_pointer_cast<UIImage>(object)));
                    dispatch_group_leave(group);
                });
        } else if (provider && provider->hasItemConformingToTypeIdentifier(kPickerMovieType)) {
            provider->loadFileRepresentationForTypeIdentifier(
                kPickerMovieType, [list, group](const std::string& path, const NSErrorPtr& error) {
                    if (!error)
                        list->append(pickedVideoItem(path));
                    dispatch_group_leave(group);
                });
        } else {
            dispatch_group_leave(group);
        }
    }
    // Without providers the group is already empty, and the completion gets an empty array, still
    // through the main queue.
    dispatch_group_notify(group, dispatch_get_main_queue(), [list, completion = std::move(completion)] {
        ScriptValue items;
        {
            std::lock_guard lock(list->mutex);
            items = std::move(list->items);
        }
        if (completion)
            completion(std::move(items));
    });
}
