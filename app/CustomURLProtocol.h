#pragma once

#include <map>
#include <memory>
#include <string>

#include "app/QNSURLSessionDemux.h"
#include "platform/foundation/NSURLProtocol.h"

// The app's web requests pass through here (registered at launch, and the only extra
// protocol of every default session configuration). A request it takes gets the maker's
// identification headers, the browser-session cookie and, on https to the maker's
// subdomains, the anti-forgery cookie and header; it is then loaded through the shared
// demultiplexed session, marked so that this protocol does not take it again, and its
// answer relayed. With "HasHomeWidgets" the answer's cookies and the headers sent are
// handed to the widgets (AppsSharedDataManager) when the loading stops.
//
// The maker's domain and file host are the Info.plist's "ZentoDomain" and
// "ZentoFileHost"; the other values come through InfoPlistReader.
class CustomURLProtocol : public NSURLProtocol, public NSURLSessionDataDelegate {
public:
    static constexpr const char* kMarkerProperty = "CustomURLProtocol";
    // Set on a request whose sender follows no redirect: a redirect is then its answer.
    static constexpr const char* kFollowsNoRedirectsProperty = "CustomURLProtocolFollowsNoRedirects";
    static constexpr const char* kXSRFCookieName = "XSRF-TOKEN";
    static constexpr const char* kBrowserSessionCookieName = "_zento_browser_sess";

    CustomURLProtocol(const NSURLRequest& request, const NSCachedURLResponsePtr& cachedResponse,
                      const std::shared_ptr<NSURLProtocolClient>& client);

    static NSURLProtocolClassRef protocolClass();
    // Registers the class and makes every default session configuration list it alone
    // (once per process).
    static void install();

    static bool canInitWithRequest(const NSURLRequest& request);
    static NSURLRequest canonicalRequestForRequest(const NSURLRequest& request) { return request; }
    static bool requestIsCacheEquivalent(const NSURLRequest& a, const NSURLRequest& b) {
        return NSURLProtocol::requestIsCacheEquivalent(a, b);
    }
    // "<RequestHeaderVersionName>/<CFBundleShortVersionString>" of the main bundle.
    static std::string versionHeaderValue();
    static const std::shared_ptr<QNSURLSessionDemux>& sharedSession();
    // The host lies under the maker's domain (not the domain itself), compared lower-case.
    static bool isMakerSubdomain(const std::string& host);

    void startLoading() override;
    void stopLoading() override;

    NSURLRequest addZentoHeader(NSURLRequest request);
    NSURLRequest addVersionHeader(NSURLRequest request);
    NSURLRequest addMobileAppTypeHeader(NSURLRequest request);
    NSURLRequest addMobileBrandedAppIdHeader(NSURLRequest request);
    NSURLRequest addZentoBrowserSess(NSURLRequest request);
    NSURLRequest addXSRFToken(NSURLRequest request);
    void captureJSLayerHeaders(const NSURLRequest& request);
    std::optional<std::string> getCookieWithHeader(const std::string& name, const NSURLRequest& request);
    std::string generateXSRFValueAndSaveToCookieStoreForRequest(const NSURLRequest& request);
    std::string generateZentoBrowserSessValueAndSaveToCookieStoreForRequest(const NSURLRequest& request);
    NSURLRequest setCookieHeadersFromCookieStorage(NSURLRequest request);
    void saveWidgetsSharedData();

    // Relayed from the shared session, on the thread that started the loading.
    void URLSessionTaskWillPerformHTTPRedirection(
        const std::shared_ptr<NSURLSession>& session, const std::shared_ptr<NSURLSessionTask>& task,
        const NSHTTPURLResponsePtr& response, const NSURLRequest& request,
        std::function<void(std::optional<NSURLRequest>)> handler) override;
    void URLSessionDataTaskDidReceiveResponse(
        const std::shared_ptr<NSURLSession>& session, const std::shared_ptr<NSURLSessionTask>& task,
        const NSHTTPURLResponsePtr& response,
        std::function<void(NSURLSessionResponseDisposition)> handler) override;
    void URLSessionDataTaskDidReceiveData(const std::shared_ptr<NSURLSession>& session,
                                          const std::shared_ptr<NSURLSessionTask>& task,
                                          const NSData& data) override;
    void URLSessionTaskDidCompleteWithError(const std::shared_ptr<NSURLSession>& session,
                                            const std::shared_ptr<NSURLSessionTask>& task,
                                            const NSErrorPtr& error) override;

    const std::map<std::string, std::string>& requestAddtionalHeaders() const {
        return requestAddtionalHeaders_;
    }
    // The task of the shared session that loads the request, while it loads.
    const NSURLSessionTaskPtr& task() const { return task_; }

private:
    // The header and cookie steps for the request's host: the adders of every host rule
    // that matches, the script-layer headers, and the rebuilt "Cookie" header.
    NSURLRequest prepareRequest(NSURLRequest request);
    std::string saveGeneratedCookie(const std::string& name, const std::string& value,
                                    const NSURLRequest& request, bool secure);

    bool xsrfTokenCookieWasSet_ = false;
    bool zentoBrowseSessCookieWasSet_ = false;
    // The outgoing Cookie header is this protocol's, built from the storage.
    bool cookieHeaderWasBuilt_ = false;
    NSURLSessionTaskPtr task_;
    std::vector<std::string> modes_;
    std::map<std::string, std::string> requestAddtionalHeaders_;
};
