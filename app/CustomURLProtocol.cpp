/*
 * Takes over web requests, adds headers and cookies to them, and sends them on through a shared
 * session while relaying the answers to the original client. A request passes canInitWithRequest,
 * then startLoading marks and prepares a copy and starts a task whose callbacks arrive in the
 * URLSession methods. Preparation is driven by a table of host rules and runs again on each
 * redirect that is followed. Three flags record what it did to the cookies, and a map collects
 * headers for the widgets until stopLoading hands them over and clears it.
 */
#include "app/CustomURLProtocol.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <mutex>

#include "app/InfoPlistReader.h"
#include "app/RequestRedaction.h"
#include "platform/foundation/NSHTTPCookieStorage.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSString+NSStringExtensionMethods.h"
#include "platform/foundation/NSURLError.h"
#include "platform/foundation/NSUUID.h"
#include "services/Widgets/AppsSharedDataManager.h"

namespace {

using NSStringExtensionMethods::lowercaseString;

// A request without a URL or host gives an empty string, which canInitWithRequest turns away.
std::string requestHost(const NSURLRequest& request) {
    auto host = request.URL() ? request.URL()->host() : std::nullopt;
    return host ? *host : std::string();
}

std::string requestScheme(const NSURLRequest& request) {
    auto scheme = request.URL() ? request.URL()->scheme() : std::nullopt;
    return scheme ? *scheme : std::string();
}

bool matchesEveryHost(const NSURLRequest&) {
    return true;
}

// The token goes to the maker's own servers only, and never in clear text.
bool matchesMakerSubdomainOverHTTPS(const NSURLRequest& request) {
    return lowercaseString(requestScheme(request)) == "https" &&
           CustomURLProtocol::isMakerSubdomain(requestHost(request));
}

using CustomURLProtocolAdder = NSURLRequest (CustomURLProtocol::*)(NSURLRequest);

// Pairs a host test with the steps to run when it passes. The steps are member functions because
// they record flags and headers in the protocol instance.
struct CustomURLProtocolHostRule {
    bool (*matches)(const NSURLRequest&);
    std::vector<CustomURLProtocolAdder> adders;
};

// Rules are not exclusive: an https request to a maker subdomain gets the steps of both, in this
// order. Since the first matches every request, prepareRequest always runs its steps.
const std::vector<CustomURLProtocolHostRule>& customURLProtocolHostRules() {
    static const std::vector<CustomURLProtocolHostRule> rules = {
        {matchesEveryHost,
         {&CustomURLProtocol::addZentoBrowserSess, &CustomURLProtocol::addZentoHeader,
          &CustomURLProtocol::addVersionHeader, &CustomURLProtocol::addMobileAppTypeHeader,
          &CustomURLProtocol::addMobileBrandedAppIdHeader}},
        {matchesMakerSubdomainOverHTTPS, {&CustomURLProtocol::addXSRFToken}},
    };
    return rules;
}

const char* const kScriptLayerHeaderKeys[] = {"commonConfig", "x-zento-language", "x-zento-rpc-caller-id"};

// Filled by install. The replacement below calls it for the platform's own configuration and then
// changes the result.
NSURLSessionConfiguration (*displacedDefaultConfiguration)() = nullptr;

NSURLSessionConfiguration defaultConfigurationWithCustomURLProtocol() {
    auto configuration = displacedDefaultConfiguration();
    // Replaces the configuration's protocol list instead of adding to it.
    configuration.setProtocolClasses({CustomURLProtocol::protocolClass()});
    return configuration;
}

}  // namespace

CustomURLProtocol::CustomURLProtocol(const NSURLRequest& request,
                                     const NSCachedURLResponsePtr& cachedResponse,
                                     const std::shared_ptr<NSURLProtocolClient>& client)
    : NSURLProtocol(request, cachedResponse, client) {}

NSURLProtocolClassRef CustomURLProtocol::protocolClass() {
    return NSURLProtocolClassOf<CustomURLProtocol>("CustomURLProtocol");
}

void CustomURLProtocol::install() {
    static std::once_flag installed;
    // Must run once only: a second exchange would store the replacement as the displaced function,
    // and it would then call itself without end.
    std::call_once(installed, [] {
        displacedDefaultConfiguration =
            NSURLSessionConfiguration::exchangeDefaultSessionConfigurationImplementation(
                &defaultConfigurationWithCustomURLProtocol);
        NSURLProtocol::registerClass(protocolClass());
    });
}

bool CustomURLProtocol::isMakerSubdomain(const std::string& host) {
    auto domain = InfoPlistReader::sharedInstance().getZentoDomain();
    if (!domain || domain->empty())
        return false;
    std::string suffix = "." + lowercaseString(*domain);
    std::string lowered = lowercaseString(host);
    return lowered.size() > suffix.size() &&
           lowered.compare(lowered.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool CustomURLProtocol::canInitWithRequest(const NSURLRequest& request) {
    std::string host = requestHost(request);
    if (host.empty() || host == "localhost")
        return false;
    // The shared session lists this class as well, so without this test a request sent by
    // startLoading would be taken again and again.
    if (NSURLProtocol::propertyForKey(kMarkerProperty, request))
        return false;
    // Host names are the same whatever their case.
    auto fileHost = InfoPlistReader::sharedInstance().getZentoFileHost();
    // Only POST to the file host is left alone; other methods to it are handled like any request.
    if (fileHost && lowercaseString(host) == lowercaseString(*fileHost) && request.HTTPMethod() == "POST")
        return false;
    std::string scheme = lowercaseString(requestScheme(request));
    if (scheme != "http" && scheme != "https")
        return false;
    // Plain http is still taken; it is only logged.
    if (requestScheme(request) == "http")
        NSLog("ATS::%s", redactedURLText(request.URL()).c_str());
    return std::any_of(customURLProtocolHostRules().begin(), customURLProtocolHostRules().end(),
                       [&](const CustomURLProtocolHostRule& rule) { return rule.matches(request); });
}

std::string CustomURLProtocol::versionHeaderValue() {
    // From the main bundle at each request: the bundle, not the first request, decides it.
    auto& reader = InfoPlistReader::sharedInstance();
    // A missing part is written as "(null)" and the slash stays: the name "Shop" with no version
    // gives "Shop/(null)".
    return reader.getRequestHeaderVersionName().value_or("(null)") + "/" +
           reader.getAppVersion().value_or("(null)");
}

const std::shared_ptr<QNSURLSessionDemux>& CustomURLProtocol::sharedSession() {
    // Built by the first caller and shared by all instances. The pointer is never freed, so the
    // session outlives static destruction at exit.
    static const auto* session = new std::shared_ptr<QNSURLSessionDemux>([] {
        auto configuration = NSURLSessionConfiguration::defaultSessionConfiguration();
        configuration.setProtocolClasses({protocolClass()});
        return QNSURLSessionDemux::create(configuration);
    }());
    return *session;
}

void CustomURLProtocol::startLoading() {
    // The flags and the header map describe a single load, so they start afresh here.
    xsrfTokenCookieWasSet_ = false;
    zentoBrowseSessCookieWasSet_ = false;
    cookieHeaderWasBuilt_ = false;
    auto& reader = InfoPlistReader::sharedInstance();
    // This map is the record kept for the widgets; the request gets its own copies of these
    // headers from the adders in prepareRequest.
    requestAddtionalHeaders_ = {{"X-Zento-Mobile-App", "Zento"},
                                {"X-Zento-Mobile-App-Version", versionHeaderValue()}};
    if (auto appType = reader.getMobileAppType())
        requestAddtionalHeaders_["Mobile_App_Type"] = *appType;
    if (auto brandedAppId = reader.getMobileBrandedAppId())
        requestAddtionalHeaders_["Mobile_Branded_App_Id"] = *brandedAppId;

    NSURLRequest outgoing = request();
    // The mark goes on the copy, before the task is created, so that canInitWithRequest declines
    // it when the shared session offers it.
    NSURLProtocol::setProperty(true, kMarkerProperty, outgoing);
    outgoing = prepareRequest(std::move(outgoing));
    modes_ = {"kCFRunLoopDefaultMode"};
    // This object is the task's delegate, and the modes name the run loop mode for its callbacks.
    task_ = sharedSession()->dataTaskWithRequest(outgoing, self<CustomURLProtocol>(), modes_);
    task_->resume();
}

NSURLRequest CustomURLProtocol::prepareRequest(NSURLRequest request) {
    for (auto& rule : customURLProtocolHostRules()) {
        if (!rule.matches(request))
            continue;
        // Each step takes the request and returns the changed one, so the result has to be carried
        // from step to step.
        for (auto adder : rule.adders) request = (this->*adder)(std::move(request));
    }
    captureJSLayerHeaders(request);
    // A cookie generated just now is in the storage but not in a Cookie header the request already
    // carries, so the header is rebuilt. If both cookies existed before, the request's header is
    // left as it is.
    if (xsrfTokenCookieWasSet_ || zentoBrowseSessCookieWasSet_)
        request = setCookieHeadersFromCookieStorage(std::move(request));
    return request;
}

void CustomURLProtocol::stopLoading() {
    // Comes first because it reads the response from the task and the collected headers, both of
    // which are let go below.
    saveWidgetsSharedData();
    if (auto task = std::move(task_))
        task->cancel();
    requestAddtionalHeaders_.clear();
}

NSURLRequest CustomURLProtocol::addZentoHeader(NSURLRequest request) {
    request.setValue("Zento", "X-Zento-Mobile-App");
    return request;
}

NSURLRequest CustomURLProtocol::addVersionHeader(NSURLRequest request) {
    request.setValue(versionHeaderValue(), "X-Zento-Mobile-App-Version");
    return request;
}

NSURLRequest CustomURLProtocol::addMobileAppTypeHeader(NSURLRequest request) {
    // Without a value in the Info.plist the header is not set, rather than sent empty.
    if (auto appType = InfoPlistReader::sharedInstance().getMobileAppType())
        request.setValue(*appType, "Mobile_App_Type");
    return request;
}

NSURLRequest CustomURLProtocol::addMobileBrandedAppIdHeader(NSURLRequest request) {
    if (auto brandedAppId = InfoPlistReader::sharedInstance().getMobileBrandedAppId())
        request.setValue(*brandedAppId, "Mobile_Branded_App_Id");
    return request;
}

NSURLRequest CustomURLProtocol::addZentoBrowserSess(NSURLRequest request) {
    // Changes no header itself: it only makes sure a cookie exists. When one is generated, the
    // flag it sets makes prepareRequest put it into the Cookie header.
    if (!getCookieWithHeader(kBrowserSessionCookieName, request))
        generateZentoBrowserSessValueAndSaveToCookieStoreForRequest(request);
    return request;
}

NSURLRequest CustomURLProtocol::addXSRFToken(NSURLRequest request) {
    auto token = getCookieWithHeader(kXSRFCookieName, request);
    // An existing cookie's value is reused, so the header and the cookie carry the same token. A
    // new one is made only when the storage has none for this URL.
    std::string value = token ? *token : generateXSRFValueAndSaveToCookieStoreForRequest(request);
    request.setValue(value, "X-XSRF-TOKEN");
    // Recorded for the widgets too; a later redirect that adds a token overwrites it.
    requestAddtionalHeaders_["X-XSRF-TOKEN"] = value;
    return request;
}

void CustomURLProtocol::captureJSLayerHeaders(const NSURLRequest& request) {
    for (auto key : kScriptLayerHeaderKeys) {
        // Exact names: the platform's header map keeps the names as the scripts wrote them.
        for (auto& [name, value] : request.allHTTPHeaderFields().fields()) {
            // Found headers overwrite earlier entries, but a header missing from this request
            // removes nothing, so after a redirect the value from the previous hop stays.
            if (name == key)
                requestAddtionalHeaders_[key] = value;
        }
    }
}

std::optional<std::string> CustomURLProtocol::getCookieWithHeader(const std::string& name,
                                                                  const NSURLRequest& request) {
    // The storage chooses the cookies that apply to the URL, and the first with the exact name is
    // taken.
    for (auto& cookie : NSHTTPCookieStorage::sharedHTTPCookieStorage()->cookiesForURL(request.URL())) {
        if (cookie->name() == name)
            return cookie->value();
    }
    return std::nullopt;
}

std::string CustomURLProtocol::saveGeneratedCookie(const std::string& name, const std::string& value,
                                                   const NSURLRequest& request, bool secure) {
    auto domain = InfoPlistReader::sharedInstance().getZentoDomain();
    // Without a domain or a URL nothing is stored, yet the value is still returned.
    if (domain && !domain->empty() && request.URL()) {
        NSHTTPCookieStorage::sharedHTTPCookieStorage()->setCookie(
            NSHTTPCookie::cookieWithProperties({{NSHTTPCookieName, name},
                                                {NSHTTPCookieValue, value},
                                                {NSHTTPCookiePath, "/"},
                                                {NSHTTPCookieDomain, "." + *domain},
                                                {NSHTTPCookieOriginURL, request.URL()->absoluteString()},
                                                {NSHTTPCookieSecure, secure}}));
    }
    return value;
}

std::string CustomURLProtocol::generateXSRFValueAndSaveToCookieStoreForRequest(const NSURLRequest& request) {
    // Tells prepareRequest that the Cookie header must be rebuilt.
    xsrfTokenCookieWasSet_ = true;
    // The token is the time in whole seconds, a bar and a fresh UUID, so two tokens made in the
    // same second still differ.
    std::string value = std::to_string(static_cast<long>(std::time(nullptr))) + "|" + NSUUID().UUIDString();
    // The token travels over https only, as a header and as a cookie.
    return saveGeneratedCookie(kXSRFCookieName, value, request, true);
}

std::string CustomURLProtocol::generateZentoBrowserSessValueAndSaveToCookieStoreForRequest(
    const NSURLRequest& request) {
    zentoBrowseSessCookieWasSet_ = true;
    return saveGeneratedCookie(kBrowserSessionCookieName, NSUUID().UUIDString(), request, false);
}

NSURLRequest CustomURLProtocol::setCookieHeadersFromCookieStorage(NSURLRequest request) {
    auto cookies = NSHTTPCookieStorage::sharedHTTPCookieStorage()->cookiesForURL(request.URL());
    auto fields = NSHTTPCookie::requestHeaderFieldsWithCookies(cookies);
    // Remembered for the rest of the load, so that a redirect drops this header instead of
    // carrying it along.
    cookieHeaderWasBuilt_ = true;
    for (auto& [name, value] : fields.fields()) request.setValue(value, name);
    return request;
}

void CustomURLProtocol::saveWidgetsSharedData() {
    if (!InfoPlistReader::sharedInstance().hasHomeWidgets())
        return;
    // There is no response if the load is stopped before an answer or without a task. The manager
    // is then given an empty cookie list, and still the headers.
    auto response = task_ ? task_->response() : nullptr;
    std::vector<NSHTTPCookiePtr> cookies;
    if (response)
        cookies = NSHTTPCookie::cookiesWithResponseHeaderFields(response->headerLines(), response->URL());
    auto manager = AppsSharedDataManager::sharedInstance();
    manager->saveSharedCookies(cookies);
    manager->saveSharedHeaders(requestAddtionalHeaders_);
}

void CustomURLProtocol::URLSessionTaskWillPerformHTTPRedirection(
    const std::shared_ptr<NSURLSession>& session, const std::shared_ptr<NSURLSessionTask>& task,
    const NSHTTPURLResponsePtr& response, const NSURLRequest& request,
    std::function<void(std::optional<NSURLRequest>)> handler) {
    // Its own session's delegate would refuse the hop; this session must not make it either.
    if (NSURLProtocol::propertyForKey(kFollowsNoRedirectsProperty, this->request()))
        return handler(std::nullopt);
    // The hop being left, which after several redirects is not the request the load began with.
    auto previous = task->currentRequest();
    // A change of scheme counts as well: going from http to https on the same host is a new
    // origin, so its token is looked up anew.
    bool sameOrigin = lowercaseString(requestHost(previous)) == lowercaseString(requestHost(request)) &&
                      lowercaseString(requestScheme(previous)) == lowercaseString(requestScheme(request));
    NSURLRequest next = request;
    // What was added for the old host is not the new host's: its token is worked out
    // again. The cookies are, on every hop: the redirect may itself have set some (a
    // login's session), and a Cookie header built for the last hop would hide them.
    if (!sameOrigin)
        next.setValue(std::nullopt, "X-XSRF-TOKEN");
    // On the same origin, a Cookie header that this protocol did not build came with the request
    // and is kept.
    if (!sameOrigin || cookieHeaderWasBuilt_)
        next.setValue(std::nullopt, "Cookie");
    // Reset so that prepareRequest rebuilds the Cookie header only if this hop generates a cookie.
    // The flag for a built header is not reset, so later hops drop theirs as well.
    xsrfTokenCookieWasSet_ = false;
    zentoBrowseSessCookieWasSet_ = false;
    // The new host may match other rules than the old one, so the whole preparation is repeated
    // before the hop is allowed.
    handler(prepareRequest(std::move(next)));
}

void CustomURLProtocol::URLSessionDataTaskDidReceiveResponse(
    const std::shared_ptr<NSURLSession>& session, const std::shared_ptr<NSURLSessionTask>& task,
    const NSHTTPURLResponsePtr& response, std::function<void(NSURLSessionResponseDisposition)> handler) {
    // The client hears of the response before the handler lets the body through, so data cannot
    // reach it first. Caching is ruled out for each answer relayed here.
    client()->URLProtocolDidReceiveResponse(self<CustomURLProtocol>(), response,
                                            NSURLCacheStoragePolicy::NotAllowed);
    handler(NSURLSessionResponseDisposition::Allow);
}

void CustomURLProtocol::URLSessionDataTaskDidReceiveData(const std::shared_ptr<NSURLSession>& session,
                                                         const std::shared_ptr<NSURLSessionTask>& task,
                                                         const NSData& data) {
    client()->URLProtocolDidLoadData(self<CustomURLProtocol>(), data);
}

void CustomURLProtocol::URLSessionTaskDidCompleteWithError(const std::shared_ptr<NSURLSession>& session,
                                                           const std::shared_ptr<NSURLSessionTask>& task,
                                                           const NSErrorPtr& error) {
    if (!error)
        return client()->URLProtocolDidFinishLoading(self<CustomURLProtocol>());
    // Cancelling is what stopLoading does to the task, so the client that stopped the load is not
    // sent a failure for it. Other errors are passed on.
    if (NSURLErrorIsCancelled(error))
        return;
    client()->URLProtocolDidFailWithError(self<CustomURLProtocol>(), error);
}
