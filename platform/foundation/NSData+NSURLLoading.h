#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/foundation/NSData.h"

struct NSURLLoadingOptions {
    // Besides http and https (which redirects may also lead to).
    bool allowFileURLs = false;
    long connectTimeoutSeconds = 30;
    long transferTimeoutSeconds = 120;
    // Content longer than this is not read.
    size_t maximumBytes = 64u << 20;
};

// Reading the whole content at a URL, blocking the calling thread. Web URLs load through a
// session of the default configuration, as every request of the app does (the app's
// registered protocols see them); redirects are followed, to http and https only.
namespace NSURLLoading {

// The content, or none for a scheme not allowed, an HTTP error status, a time-out or content
// over the limit.
std::optional<NSData> dataWithContentsOfURL(const std::string& url, const NSURLLoadingOptions& options = {});

}  // namespace NSURLLoading
