/*
 * Turns the script's filters into document type identifiers, presents a system picker for them,
 * and describes the files that come back. The launch runs on the main queue while its caller
 * waits, and stores the callbacks in the picker, which is its own delegate. When the user
 * confirms, each URL is read through a file coordinator to build its entry, and the entries
 * resolve together; cancelling rejects instead.
 */
#include "modules/media/Files/RNSelectFilesViewController.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>

#include "modules/media/UploadItem/RNUploadUtils.h"
#include "platform/avfoundation/AVAsset.h"
#include "platform/foundation/CreateShared.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSFileCoordinator.h"
#include "platform/foundation/NSString+NSStringExtensionMethods.h"

namespace {

// Decides by the extension alone, in any case: "Clip.MOV" counts as media, a file without an
// extension does not.
bool hasMediaExtension(const NSURL& url) {
    static const std::set<std::string> media = {"mp4",  "mov",  "avi", "mp3",  "m4a", "aac", "wav",
                                                "aiff", "flac", "ogg", "opus", "caf", "wma"};
    return media.count(NSStringExtensionMethods::lowercaseString(url.pathExtension())) > 0;
}

}  // namespace

RNSelectFilesViewController::RNSelectFilesViewController(std::vector<std::string> types)
    : UIDocumentPickerViewController(std::move(types), UIDocumentPickerMode::Import) {}

std::shared_ptr<RNSelectFilesViewController> RNSelectFilesViewController::initWithDocumentUTIs(
    std::vector<std::string> types) {
    auto picker = createShared<RNSelectFilesViewController>(std::move(types));
    // Done here and not in the constructor, because no shared pointer to the object exists until
    // its construction has finished.
    picker->setDelegate(picker);
    return picker;
}

std::vector<std::string> RNSelectFilesViewController::documentTypesForFilters(const ScriptValue& filters) {
    struct Group {
        std::vector<std::string> names;
        std::vector<std::string> types;
    };
    static const std::array<Group, 4> groups = {{
        {{"DOCUMENTS"},
         {"public.composite-content", "public.text", "public.rtf", "public.comma-separated-values-text"}},
        {{"IMAGES"}, {"public.image"}},
        {{"VIDEOS"}, {"public.video", "public.movie"}},
        {{"MUSIC", "AUDIO"}, {"public.audio"}},
    }};
    // Collecting the names in a set first makes the result independent of the order and repetition
    // of the filters: ["audio", "images", "MUSIC"] gives "public.image", then "public.audio" once.
    std::set<std::string> named;
    if (filters.is_array()) {
        for (const auto& filter : filters) {
            // Entries that are not text are skipped; unknown text is kept but matches no group.
            if (filter.is_string())
                named.insert(NSStringExtensionMethods::uppercaseString(filter.get<std::string>()));
        }
    }
    std::vector<std::string> types;
    for (const auto& group : groups) {
        if (std::any_of(group.names.begin(), group.names.end(),
                        [&](const auto& name) { return named.count(name); }))
            types.insert(types.end(), group.types.begin(), group.types.end());
    }
    // Reached when the filters are missing, empty or all unknown, so the picker is not opened with
    // nothing to choose from.
    if (types.empty())
        types = {"public.composite-content",
                 "public.text",
                 "public.rtf",
                 "public.image",
                 "public.video",
                 "public.movie",
                 "public.comma-separated-values-text",
                 "public.audio"};
    return types;
}

std::shared_ptr<RNSelectFilesViewController> RNSelectFilesViewController::launchFileSelection(
    const ScriptValue& options, Resolver resolve, RCTPromiseRejectBlock reject) {
    std::shared_ptr<RNSelectFilesViewController> picker;
    dispatch_sync(dispatch_get_main_queue(), [&] {
        auto top = RNUploadUtils::topViewController();
        // `picker` is still null here, and that is what the caller gets along with the rejection.
        if (!top) {
            reject(RNSelectFilesNotSuccessCode, RNSelectFilesNotSuccessMessage, nullptr);
            return;
        }
        ScriptValue filters =
            options.is_object() ? options.value("mediaTypeFilters", ScriptValue()) : ScriptValue();
        picker = initWithDocumentUTIs(documentTypesForFilters(filters));
        // Stored before presenting, so the delegate calls have callbacks to settle.
        picker->callbacks_.keep(std::move(resolve), std::move(reject));
        auto multiple = options.is_object() ? options.find("allowMultipleSelection") : options.end();
        // Just a boolean true allows several files; a missing key, 1 or "true" leaves single
        // selection.
        picker->setAllowsMultipleSelection(options.is_object() && multiple != options.end() &&
                                           multiple->is_boolean() && multiple->get<bool>());
        picker->setModalPresentationStyle(UIModalPresentationStyle::OverFullScreen);
        top->presentViewController(picker, true);
    });
    return picker;
}

std::optional<ScriptValue> RNSelectFilesViewController::entryForURL(const NSURLPtr& url) {
    // Stays null for files without a media extension, and the entry then carries a null duration.
    ScriptValue duration;
    if (hasMediaExtension(*url))
        duration = AVURLAsset::URLAssetWithPath(url->path())->duration();
    // Access has to be given back exactly when it was granted, so the answer is kept for the
    // balancing call below.
    bool granted = url->startAccessingSecurityScopedResource();
    // Filled in by the reading block, which runs before the coordinating call returns. If the
    // coordination fails the block does not run, and the empty optional tells the caller to skip
    // this file.
    std::optional<ScriptValue> entry;
    NSFileCoordinator coordinator;
    coordinator.coordinateReadingItemAtURL(
        url, NSFileCoordinatorReadingWithoutChanges, nullptr, [&](const NSURLPtr& readable) {
            // The bookmark answers the file's real path.
            auto bookmark = readable->bookmarkDataWithOptions(NSURLBookmarkCreationMinimalBookmark);
            // Without a bookmark, or when it does not resolve, the entry falls back to the
            // coordinated URL itself.
            auto resolved =
                bookmark ? NSURL::URLByResolvingBookmarkData(*bookmark, NSURLBookmarkResolutionWithoutUI)
                         : nullptr;
            // An unknown size is reported as null and does not drop the file.
            auto size = RNUploadUtils::getFileSize(readable->path());
            entry = ScriptValue{{"uri", (resolved ? resolved : readable)->absoluteString()},
                                {"size", size ? ScriptValue(*size) : ScriptValue()},
                                {"name", readable->lastPathComponent()},
                                {"duration", duration}};
        });
    if (granted)
        url->stopAccessingSecurityScopedResource();
    return entry;
}

void RNSelectFilesViewController::documentPicker(const std::shared_ptr<UIDocumentPickerViewController>&,
                                                 const std::vector<NSURLPtr>& urls) {
    ScriptValue entries = ScriptValue::array();
    for (const auto& url : urls) {
        // A file that could not be read is left out silently, so three picked files can give two
        // entries, and if none could be read the array is empty but still resolves.
        if (auto entry = entryForURL(url))
            entries.push_back(std::move(*entry));
    }
    callbacks_.resolve(entries);
}

UIViewControllerPtr RNSelectFilesViewController::documentInteractionControllerViewControllerForPreview(
    const UIDocumentInteractionControllerPtr&) {
    return self<RNSelectFilesViewController>();
}

void RNSelectFilesViewController::documentPickerWasCancelled(
    const std::shared_ptr<UIDocumentPickerViewController>&) {
    callbacks_.reject("Cancelled", "User Cancelled fileSelection");
}
