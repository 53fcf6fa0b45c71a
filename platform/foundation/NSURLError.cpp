/*
 * Builds errors of the URL-loading domain and recognises the one that stands for a cancelled load.
 */
#include "platform/foundation/NSURLError.h"

NSErrorPtr NSURLErrorWithCode(long code, const std::string& description, const std::string& failingURL) {
    nlohmann::json userInfo = {{NSLocalizedDescriptionKey, description}};
    // Without a URL text the key is left out, not stored empty.
    if (!failingURL.empty())
        userInfo[NSURLErrorFailingURLStringErrorKey] = failingURL;
    return NSError::errorWithDomain(NSURLErrorDomain, code, std::move(userInfo));
}

// A null error answers false.
bool NSURLErrorIsCancelled(const NSErrorPtr& error) {
    return error && error->domain() == NSURLErrorDomain && error->code() == NSURLErrorCancelled;
}
