#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSURL.h"

using NSFileCoordinatorReadingOptions = unsigned long;
inline constexpr NSFileCoordinatorReadingOptions NSFileCoordinatorReadingWithoutChanges = 1ul << 0;

// Coordinated access to files that other processes (file providers) may be changing. On
// this device no other process writes the app's files and there are no file presenters,
// so a coordinated read hands the accessor the URL at once, on the caller's thread; a
// URL that names no file fails with NSFileReadUnsupportedSchemeError and the accessor is
// not called.
class NSFileCoordinator : public NSObject {
public:
    void coordinateReadingItemAtURL(const NSURLPtr& url, NSFileCoordinatorReadingOptions options,
                                    NSErrorPtr* error,
                                    const std::function<void(const NSURLPtr& newURL)>& accessor);
};
