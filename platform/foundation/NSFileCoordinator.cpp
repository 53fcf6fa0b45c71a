/*
 * Runs the accessor before returning, so its results are ready right after the call; the reading
 * options are ignored.
 */
#include "platform/foundation/NSFileCoordinator.h"

#include "platform/foundation/FoundationErrors.h"

void NSFileCoordinator::coordinateReadingItemAtURL(
    const NSURLPtr& url, NSFileCoordinatorReadingOptions, NSErrorPtr* error,
    const std::function<void(const NSURLPtr& newURL)>& accessor) {
    if (!url || !url->isFileURL()) {
        NSSetError(error, NSCocoaError(NSFileReadUnsupportedSchemeError,
                                       "The item cannot be read: its URL names no file."));
        return;
    }
    // An empty accessor is skipped without an error, since calling it would throw
    // bad_function_call.
    if (accessor)
        accessor(url);
}
