#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/NSHTTPURLResponse.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSURLCache.h"
#include "platform/foundation/NSURLRequest.h"

class NSURLProtocol;

// What a protocol tells the loading system about its request. Any thread: the loading
// system hands each call on to the task's session thread, in order. Calls after the
// loading ended are ignored.
class NSURLProtocolClient {
public:
    virtual ~NSURLProtocolClient() = default;
    virtual void URLProtocolWasRedirectedToRequest(const std::shared_ptr<NSURLProtocol>& protocol,
                                                   const NSURLRequest& request,
                                                   const NSHTTPURLResponsePtr& redirectResponse) = 0;
    virtual void URLProtocolDidReceiveResponse(const std::shared_ptr<NSURLProtocol>& protocol,
                                               const NSHTTPURLResponsePtr& response,
                                               NSURLCacheStoragePolicy policy) = 0;
    virtual void URLProtocolDidLoadData(const std::shared_ptr<NSURLProtocol>& protocol,
                                        const NSData& data) = 0;
    virtual void URLProtocolDidFinishLoading(const std::shared_ptr<NSURLProtocol>& protocol) = 0;
    virtual void URLProtocolDidFailWithError(const std::shared_ptr<NSURLProtocol>& protocol,
                                             const NSErrorPtr& error) = 0;
};

// A protocol "class": what the loading system asks of it before it makes an instance.
// Identity is the object's address; make one with NSURLProtocolClassOf<P>.
struct NSURLProtocolClass {
    std::string name;
    bool (*canInitWithRequest)(const NSURLRequest& request);
    NSURLRequest (*canonicalRequestForRequest)(const NSURLRequest& request);
    std::shared_ptr<NSURLProtocol> (*create)(const NSURLRequest& request,
                                             const NSCachedURLResponsePtr& cachedResponse,
                                             const std::shared_ptr<NSURLProtocolClient>& client);
};
using NSURLProtocolClassRef = const NSURLProtocolClass*;

// A loader of the requests it takes, in place of the system's own: a session consults the
// protocol classes of its configuration, in order, when a task starts; the first whose
// canInitWithRequest answers YES gets an instance for the task (made with the canonical
// request), which the session's thread starts (startLoading) and, once the loading ended
// or was cancelled, stops (stopLoading), both on that thread. The instance reports
// through its client.
class NSURLProtocol : public NSObject {
public:
    NSURLProtocol(NSURLRequest request, NSCachedURLResponsePtr cachedResponse,
                  std::shared_ptr<NSURLProtocolClient> client)
        : request_(std::move(request)),
          cachedResponse_(std::move(cachedResponse)),
          client_(std::move(client)) {}

    // The process-wide list of registered classes (the shared session's), latest first.
    static bool registerClass(NSURLProtocolClassRef protocolClass);
    static void unregisterClass(NSURLProtocolClassRef protocolClass);
    static std::vector<NSURLProtocolClassRef> registeredClasses();

    // Values the loading system keeps with a request for protocols; never sent.
    static std::optional<nlohmann::json> propertyForKey(const std::string& key, const NSURLRequest& request);
    static void setProperty(nlohmann::json value, const std::string& key, NSMutableURLRequest& request);
    static void removePropertyForKey(const std::string& key, NSMutableURLRequest& request);
    // Same URL.
    static bool requestIsCacheEquivalent(const NSURLRequest& a, const NSURLRequest& b);

    const NSURLRequest& request() const { return request_; }
    const NSCachedURLResponsePtr& cachedResponse() const { return cachedResponse_; }
    const std::shared_ptr<NSURLProtocolClient>& client() const { return client_; }

    virtual void startLoading() = 0;
    virtual void stopLoading() = 0;

private:
    NSURLRequest request_;
    NSCachedURLResponsePtr cachedResponse_;
    std::shared_ptr<NSURLProtocolClient> client_;
};

// The class of P, which has static canInitWithRequest and canonicalRequestForRequest
// and is made with (request, cached response, client).
template <class P>
NSURLProtocolClassRef NSURLProtocolClassOf(const char* name) {
    static const NSURLProtocolClass protocolClass{
        name, &P::canInitWithRequest, &P::canonicalRequestForRequest,
        [](const NSURLRequest& request, const NSCachedURLResponsePtr& cachedResponse,
           const std::shared_ptr<NSURLProtocolClient>& client) -> std::shared_ptr<NSURLProtocol> {
            return std::make_shared<P>(request, cachedResponse, client);
        }};
    return &protocolClass;
}
