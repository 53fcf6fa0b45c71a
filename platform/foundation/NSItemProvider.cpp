/*
 * Keeps two lists of offers, files by type and loaders by class name, and serves them to receivers
 * asynchronously. One mutex guards both lists, and it is held only to register, to query or to
 * pick an offer. A load picks its offer on the caller's thread, then does the slow work and calls
 * the handler in a block on a global queue, so what is registered after the call does not affect
 * it.
 */
#include "platform/foundation/NSItemProvider.h"

#include <filesystem>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FoundationErrors.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/NSUUID.h"
#include "platform/foundation/UTType.h"

namespace fs = std::filesystem;

std::shared_ptr<NSItemProvider> NSItemProvider::create() {
    return createShared<NSItemProvider>();
}

void NSItemProvider::registerFileRepresentation(const std::string& typeIdentifier, const std::string& path) {
    std::lock_guard lock(mutex_);
    files_.push_back({typeIdentifier, path});
}

void NSItemProvider::registerObjectOfClass(const std::string& className, ObjectLoader loader) {
    std::lock_guard lock(mutex_);
    objects_.push_back({className, std::move(loader)});
}

std::vector<std::string> NSItemProvider::registeredTypeIdentifiers() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> types;
    for (const auto& file : files_) types.push_back(file.typeIdentifier);
    return types;
}

bool NSItemProvider::hasItemConformingToTypeIdentifier(const std::string& typeIdentifier) const {
    std::lock_guard lock(mutex_);
    for (const auto& file : files_) {
        if (UTTypeConformsTo(file.typeIdentifier, typeIdentifier))
            return true;
    }
    return false;
}

bool NSItemProvider::canLoadObjectOfClass(const std::string& className) const {
    std::lock_guard lock(mutex_);
    for (const auto& object : objects_) {
        if (object.className == className)
            return true;
    }
    return false;
}

void NSItemProvider::loadObjectOfClass(const std::string& className, ObjectHandler completionHandler) {
    ObjectLoader loader;
    {
        std::lock_guard lock(mutex_);
        for (const auto& object : objects_) {
            if (object.className == className) {
                // The loader is copied out so that it runs without the lock and may itself call
                // this provider. The first registration of a class name wins.
                loader = object.loader;
                break;
            }
        }
    }
    // The block captures copies and not the provider, which may therefore be destroyed before the
    // load runs.
    dispatch_async(dispatch_get_global_queue(), [loader, className, completionHandler] {
        NSErrorPtr error;
        std::shared_ptr<NSObject> object = loader ? loader(&error) : nullptr;
        // A loader that gives neither object nor error, or a class with no loader, still yields an
        // error, so the handler never gets two nulls.
        if (!object && !error)
            error = NSCocoaError(NSFileReadUnknownError, "No " + className + " can be loaded from the item");
        if (completionHandler)
            completionHandler(object, object ? nullptr : error);
    });
}

void NSItemProvider::loadFileRepresentationForTypeIdentifier(const std::string& typeIdentifier,
                                                             FileHandler completionHandler) {
    std::string source;
    {
        std::lock_guard lock(mutex_);
        for (const auto& file : files_) {
            // Conformance and not equality decides, so a file registered as public.jpeg answers a
            // request for public.image. Registration order breaks ties.
            if (UTTypeConformsTo(file.typeIdentifier, typeIdentifier)) {
                source = file.path;
                break;
            }
        }
    }
    dispatch_async(dispatch_get_global_queue(), [source, typeIdentifier, completionHandler] {
        if (!completionHandler)
            return;
        // An empty path is the mark that no registered file conformed.
        if (source.empty()) {
            completionHandler({}, NSCocoaError(NSFileReadUnknownError, "The item has no " + typeIdentifier));
            return;
        }
        // The receiver gets a copy that lives only while it handles it, as a file promise
        // that the system cleans up.
        fs::path folder = fs::path(NSTemporaryDirectory()) / (".NSItemProvider-" + NSUUID().UUIDString());
        // The copy keeps the source's file name. The fresh UUID in the folder's name keeps loads
        // of the same file apart, since copy_file fails on an existing target.
        fs::path copy = folder / fs::path(source).filename();
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (!ec)
            fs::copy_file(source, copy, ec);
        if (ec)
            completionHandler({}, NSFileErrorWithErrno(ec.value(), NSFileOperation::Copy, source));
        else
            completionHandler(copy.string(), nullptr);
        // This runs after a failed copy too, so a folder already made does not stay behind. An
        // error in the removal is ignored, as the handler has already been answered.
        fs::remove_all(folder, ec);
    });
}
