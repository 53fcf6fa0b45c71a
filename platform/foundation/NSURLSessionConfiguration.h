#pragma once

#include <vector>

#include "platform/foundation/NSHTTPCookieStorage.h"
#include "platform/foundation/NSURLCache.h"
#include "platform/foundation/NSURLProtocol.h"
#include "platform/foundation/NSURLRequest.h"

// How a session loads: its protocol classes, cookie storage and URL cache, and the
// defaults of its requests. A plain value; a session keeps a copy.
class NSURLSessionConfiguration {
public:
    // Runs the installed implementation (the platform's unless exchanged).
    static NSURLSessionConfiguration defaultSessionConfiguration();
    // No cookie storage and no URL cache of the app's: fresh in-memory ones.
    static NSURLSessionConfiguration ephemeralSessionConfiguration();

    // The platform has no run-time method exchange: code outside it replaces the
    // process-wide implementation of defaultSessionConfiguration, for every caller at
    // once. Answers the displaced implementation (a null replacement changes nothing and
    // answers null), which the replacement calls for the original behaviour. Install it
    // once, at start-up.
    using DefaultSessionConfigurationImplementation = NSURLSessionConfiguration (*)();
    static DefaultSessionConfigurationImplementation exchangeDefaultSessionConfigurationImplementation(
        DefaultSessionConfigurationImplementation replacement);
    // The shared cookie storage and URL cache, no protocol classes.
    static NSURLSessionConfiguration platformDefaultSessionConfiguration();

    const std::vector<NSURLProtocolClassRef>& protocolClasses() const { return protocolClasses_; }
    void setProtocolClasses(std::vector<NSURLProtocolClassRef> classes) {
        protocolClasses_ = std::move(classes);
    }
    const NSHTTPCookieStoragePtr& HTTPCookieStorage() const { return HTTPCookieStorage_; }
    void setHTTPCookieStorage(NSHTTPCookieStoragePtr storage) { HTTPCookieStorage_ = std::move(storage); }
    bool HTTPShouldSetCookies() const { return HTTPShouldSetCookies_; }
    void setHTTPShouldSetCookies(bool set) { HTTPShouldSetCookies_ = set; }
    const NSURLCachePtr& URLCache() const { return URLCache_; }
    void setURLCache(NSURLCachePtr cache) { URLCache_ = std::move(cache); }
    NSURLRequestCachePolicy requestCachePolicy() const { return requestCachePolicy_; }
    void setRequestCachePolicy(NSURLRequestCachePolicy policy) { requestCachePolicy_ = policy; }
    // Seconds without data before a request fails.
    double timeoutIntervalForRequest() const { return timeoutIntervalForRequest_; }
    void setTimeoutIntervalForRequest(double seconds) { timeoutIntervalForRequest_ = seconds; }
    // Added to each request that does not set the field itself.
    const NSHTTPHeaderFields& HTTPAdditionalHeaders() const { return HTTPAdditionalHeaders_; }
    void setHTTPAdditionalHeaders(NSHTTPHeaderFields headers) { HTTPAdditionalHeaders_ = std::move(headers); }

private:
    std::vector<NSURLProtocolClassRef> protocolClasses_;
    NSHTTPCookieStoragePtr HTTPCookieStorage_;
    bool HTTPShouldSetCookies_ = true;
    NSURLCachePtr URLCache_;
    NSURLRequestCachePolicy requestCachePolicy_ = NSURLRequestCachePolicy::UseProtocolCachePolicy;
    double timeoutIntervalForRequest_ = 60;
    NSHTTPHeaderFields HTTPAdditionalHeaders_;
};
