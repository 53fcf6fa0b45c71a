/*
 * Decides which files a picker accepts and hands the chosen ones to its delegate as item
 * providers. A file's type comes from its extension alone and is tested against the filter by
 * conformance. Both pick and cancel act only while the picker is presented, and both end in
 * finish, the one place that calls the delegate.
 */
#include "platform/photosui/PHPickerViewController.h"

#include <filesystem>

#include "platform/foundation/FoundationErrors.h"
#include "platform/foundation/UTType.h"
#include "platform/imageio/CGImageSource.h"
#include "platform/uikit/UIImage.h"

namespace {

std::string pickerTypeOfFile(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    // The empty case is kept apart because substr(1) throws on an empty string.
    return UTTypeForFilenameExtension(extension.empty() ? extension : extension.substr(1));
}

// What the picker hands over for a file: the file as its type, and the upright picture
// of a photo.
NSItemProviderPtr pickerItemProviderForFile(const std::string& path) {
    auto provider = NSItemProvider::create();
    std::string type = pickerTypeOfFile(path);
    provider->registerFileRepresentation(type, path);
    if (UTTypeConformsTo(type, "public.image")) {
        // Captures only the path, so the photo is opened and decoded when the closure runs.
        provider->registerObjectOfClass("UIImage", [path](NSErrorPtr* error) -> std::shared_ptr<NSObject> {
            auto source = CGImageSource::createWithPath(path);
            auto image = source ? source->createUprightImage() : nullptr;
            if (!image) {
                NSSetError(error,
                           NSCocoaError(NSFileReadCorruptFileError, "The photo cannot be decoded", path));
                return nullptr;
            }
            return UIImage::imageWithCGImage(image);
        });
    }
    return provider;
}

}  // namespace

// An empty list of subfilters gives a filter that matches nothing, unlike having no filter.
PHPickerFilter PHPickerFilter::anyFilterMatchingSubfilters(const std::vector<PHPickerFilter>& subfilters) {
    std::vector<std::string> types;
    for (const auto& filter : subfilters)
        types.insert(types.end(), filter.types_.begin(), filter.types_.end());
    return PHPickerFilter(std::move(types));
}

bool PHPickerFilter::matchesTypeIdentifier(const std::string& typeIdentifier) const {
    for (const auto& type : types_) {
        if (UTTypeConformsTo(typeIdentifier, type))
            return true;
    }
    return false;
}

std::shared_ptr<PHPickerViewController> PHPickerViewController::create(
    const PHPickerConfiguration& configuration) {
    return createShared<PHPickerViewController>(configuration);
}

bool PHPickerViewController::offers(const std::string& path) const {
    return !configuration_.filter || configuration_.filter->matchesTypeIdentifier(pickerTypeOfFile(path));
}

bool PHPickerViewController::pick(const std::vector<std::string>& paths) {
    if (paths.empty() || !presentingViewController())
        return false;
    if (configuration_.selectionLimit > 0 && paths.size() > size_t(configuration_.selectionLimit))
        return false;
    // All paths are checked before any provider is made, so one refused file leaves the delegate
    // uncalled.
    for (const auto& path : paths) {
        if (!offers(path))
            return false;
    }
    std::vector<PHPickerResult> results;
    for (const auto& path : paths) results.push_back({pickerItemProviderForFile(path), std::nullopt});
    finish(std::move(results));
    return true;
}

void PHPickerViewController::cancel() {
    // An empty result means closed without picking, since pick refuses an empty list.
    if (presentingViewController())
        finish({});
}

void PHPickerViewController::finish(std::vector<PHPickerResult> results) {
    // Without a living delegate the results are dropped, though pick still returns true.
    if (auto delegate = this->delegate())
        delegate->pickerDidFinishPicking(self<PHPickerViewController>(), results);
}
