#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSError.h"

struct NSURLLoadingOptions {
    // Besides http and https (which redirects may also lead to).
    bool allowFileURLs = false;
    long connectTimeoutSeconds = 30;
    long transferTimeoutSeconds = 120;
    // Content longer than this is not read.
    size_t maximumBytes = 64u << 20;
};

// Reading the whole content at a URL, blocking the calling thread.
namespace NSURLLoading {

// The content, or none for a scheme not allowed, an HTTP error status, a time-out or content
// over the limit.
std::optional<NSData> dataWithContentsOfURL(const std::string& url, const NSURLLoadingOptions& options = {});

struct NSURLLoadingRequest {
    std::string method = "GET";
    std::string url;
    std::map<std::string, std::string> headers;
    std::string body;
};
struct NSURLLoadingResponse {
    // 0 when no response came; then the error says why.
    long statusCode = 0;
    NSData data;
    NSErrorPtr error;
};
// Sends the request and answers whatever status came back (an HTTP error status is a
// response, not an error).
NSURLLoadingResponse sendRequest(const NSURLLoadingRequest& request, const NSURLLoadingOptions& options = {});

}  // namespace NSURLLoading
