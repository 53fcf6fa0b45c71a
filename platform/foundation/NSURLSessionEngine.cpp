/*
 * Drives a session's tasks from start to completion on the loading thread. beginLoad picks the
 * source of each request: a protocol class, the cache or a libcurl transfer. All three feed
 * receiveResponse, receiveData and finish, and a task ends in complete. The state of a load sits
 * in the task's load_, which is null when the task is not loading, so steps that may run late
 * check it first. libcurl's callbacks only store what arrives, and pumpTransfer hands it on. Other
 * threads, delegates' answers and protocol instances come in through post, so tasks_, transfers_
 * and load_ need no lock.
 */
#include "platform/foundation/NSURLSessionEngine.h"

#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/foundation/NSHTTPCookie.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSString+NSStringExtensionMethods.h"
#include "platform/foundation/NSURLError.h"
#include "platform/foundation/NSURLSessionLoop.h"
#include "platform/foundation/PlatformSettings.h"

namespace {

constexpr int kMaximumRedirects = 16;

// Results without a case stay NSURLErrorUnknown, but libcurl's own text is kept in each error. The
// four results that mean a broken exchange share NSURLErrorNetworkConnectionLost.
NSErrorPtr errorForCurlResult(CURLcode result, const std::string& url) {
    long code = NSURLErrorUnknown;
    switch (result) {
        case CURLE_UNSUPPORTED_PROTOCOL:
            code = NSURLErrorUnsupportedURL;
            break;
        case CURLE_URL_MALFORMAT:
            code = NSURLErrorBadURL;
            break;
        case CURLE_COULDNT_RESOLVE_HOST:
            code = NSURLErrorCannotFindHost;
            break;
        case CURLE_COULDNT_CONNECT:
            code = NSURLErrorCannotConnectToHost;
            break;
        case CURLE_OPERATION_TIMEDOUT:
            code = NSURLErrorTimedOut;
            break;
        case CURLE_PEER_FAILED_VERIFICATION:
            code = NSURLErrorServerCertificateUntrusted;
            break;
        case CURLE_SSL_CONNECT_ERROR:
            code = NSURLErrorSecureConnectionFailed;
            break;
        case CURLE_GOT_NOTHING:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_PARTIAL_FILE:
            code = NSURLErrorNetworkConnectionLost;
            break;
        case CURLE_WEIRD_SERVER_REPLY:
            code = NSURLErrorBadServerResponse;
            break;
        case CURLE_BAD_CONTENT_ENCODING:
            code = NSURLErrorCannotDecodeContentData;
            break;
        default:
            break;
    }
    return NSURLErrorWithCode(code, curl_easy_strerror(result), url);
}

std::string urlText(const NSURLRequest& request) {
    return request.URL() ? request.URL()->absoluteString() : std::string();
}

bool isHTTPScheme(const NSURLRequest& request) {
    if (!request.URL() || !request.URL()->scheme())
        return false;
    std::string scheme = NSStringExtensionMethods::lowercaseString(*request.URL()->scheme());
    return scheme == "http" || scheme == "https";
}

// The Location resolved against the request's URL (RFC 3986 reference resolution).
NSURLPtr resolveLocation(const NSURLPtr& base, const std::string& location) {
    CURLU* url = curl_url();
    NSURLPtr resolved;
    // A CURLU that already holds an absolute URL resolves the next one against it: from path /a/b,
    // "c?x=1" gives /a/c?x=1 and "/d" gives /d. The flag lets through a Location whose scheme
    // libcurl does not know, since a protocol class may load it.
    if (curl_url_set(url, CURLUPART_URL, base->absoluteString().c_str(), 0) == CURLUE_OK &&
        curl_url_set(url, CURLUPART_URL, location.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
        char* text = nullptr;
        if (curl_url_get(url, CURLUPART_URL, &text, 0) == CURLUE_OK) {
            resolved = NSURL::URLWithString(text);
            curl_free(text);
        }
    }
    curl_url_cleanup(url);
    return resolved;
}

// The request a redirect proposes: the same request at the new URL, as GET without a
// body after a 303 (but HEAD), or after a 301 or 302 of a POST; without its credentials
// and cookies when the host changes.
std::optional<NSURLRequest> redirectRequest(const NSURLRequest& request, const NSHTTPURLResponse& response) {
    long status = response.statusCode();
    if (status != 301 && status != 302 && status != 303 && status != 307 && status != 308)
        return std::nullopt;
    auto location = response.valueForHTTPHeaderField("Location");
    if (!location || location->empty())
        return std::nullopt;
    auto url = resolveLocation(request.URL(), *location);
    // An unresolvable Location counts as no redirect, so the 3xx answer itself becomes the task's
    // response.
    if (!url)
        return std::nullopt;
    NSURLRequest next = request;
    next.setURL(url);
    auto host = [](const NSURLPtr& of) {
        return NSStringExtensionMethods::lowercaseString(of ? of->host().value_or("") : "");
    };
    if (host(request.URL()) != host(url)) {
        // Credentials and cookies are the old host's: another host never sees them.
        for (auto field : {"Authorization", "Proxy-Authorization", "Cookie"})
            next.setValue(std::nullopt, field);
    }
    // A 302 of a POST becomes a GET, a 302 of a PUT stays a PUT, and a 307 keeps method and body.
    bool becomesGet = (status == 303 && request.HTTPMethod() != "HEAD") ||
                      ((status == 301 || status == 302) && request.HTTPMethod() == "POST");
    if (becomesGet) {
        next.setHTTPMethod("GET");
        next.setHTTPBody(std::nullopt);
        next.setValue(std::nullopt, "Content-Type");
        next.setValue(std::nullopt, "Content-Length");
    }
    return next;
}

// libcurl calls this for each header line from within the transfer, where the transfer cannot be
// ended, so it only fills the load; pumpTransfer acts on it later.
size_t receiveHeaderLine(char* data, size_t size, size_t count, void* user) {
    auto& load = *static_cast<NSURLSessionTaskLoad*>(user);
    size_t length = size * count;
    std::string line(data, length);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.rfind("HTTP/", 0) == 0) {
        // A new answer (after an interim 1xx one): its own status and fields.
        size_t space = line.find(' ');
        // "HTTP/1.1 200 OK" has its first space at index 8, so strtol starts at "200 OK" and stops
        // after 200. A line without a space gives 0, which never completes the headers.
        load.statusCode = space == std::string::npos ? 0 : std::strtol(line.c_str() + space + 1, nullptr, 10);
        load.headerLines.clear();
        load.headersComplete = false;
    } else if (line.empty()) {
        // The empty line ends one block of fields. After an interim answer such as 103 the flag
        // stays false, so the task waits for the final status.
        if (load.statusCode >= 200)
            load.headersComplete = true;
    } else if (size_t colon = line.find(':');
               colon != std::string::npos && line[0] != ' ' && line[0] != '\t') {
        // Repeated fields stay separate lines in arrival order, as several Set-Cookie lines need.
        // A line that begins with a space or tab is not taken as a field.
        size_t valueStart = line.find_first_not_of(" \t", colon + 1);
        load.headerLines.emplace_back(
            line.substr(0, colon), valueStart == std::string::npos ? std::string() : line.substr(valueStart));
    }
    return length;
}

size_t receiveBody(char* data, size_t size, size_t count, void* user) {
    auto& load = *static_cast<NSURLSessionTaskLoad*>(user);
    load.receivedChunks.emplace_back(data, size * count);
    return size * count;
}

// libcurl runs this on the TLS context after its own set-up, so the file's certificates add to
// those already in the store.
CURLcode addTrustedCertificates(CURL*, void* context, void* path) {
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(context));
    X509_STORE_load_file(store, static_cast<const char*>(path));
    return CURLE_OK;
}

// Reports a protocol instance's calls to its task through the session's thread.
class NSURLSessionProtocolClient : public NSURLProtocolClient {
public:
    NSURLSessionProtocolClient(std::weak_ptr<NSURLSessionEngine> engine, std::weak_ptr<NSURLSessionTask> task)
        : engine_(std::move(engine)), task_(std::move(task)) {}

    void URLProtocolWasRedirectedToRequest(const std::shared_ptr<NSURLProtocol>& protocol,
                                           const NSURLRequest& request,
                                           const NSHTTPURLResponsePtr& redirectResponse) override {
        relay(protocol,
              [request, redirectResponse](NSURLSessionEngine& engine, const NSURLSessionTaskPtr& task) {
                  engine.protocolRedirected(task, request, redirectResponse);
              });
    }
    void URLProtocolDidReceiveResponse(const std::shared_ptr<NSURLProtocol>& protocol,
                                       const NSHTTPURLResponsePtr& response,
                                       NSURLCacheStoragePolicy policy) override {
        relay(protocol, [response, policy](NSURLSessionEngine& engine, const NSURLSessionTaskPtr& task) {
            engine.protocolResponded(task, response, policy);
        });
    }
    void URLProtocolDidLoadData(const std::shared_ptr<NSURLProtocol>& protocol, const NSData& data) override {
        relay(protocol, [data](NSURLSessionEngine& engine, const NSURLSessionTaskPtr& task) {
            engine.receiveData(task, data);
        });
    }
    void URLProtocolDidFinishLoading(const std::shared_ptr<NSURLProtocol>& protocol) override {
        relay(protocol, [](NSURLSessionEngine& engine, const NSURLSessionTaskPtr& task) {
            engine.finish(task, nullptr);
        });
    }
    void URLProtocolDidFailWithError(const std::shared_ptr<NSURLProtocol>& protocol,
                                     const NSErrorPtr& error) override {
        relay(protocol, [error](NSURLSessionEngine& engine, const NSURLSessionTaskPtr& task) {
            engine.finish(task, error ? error : NSURLErrorWithCode(NSURLErrorUnknown, "the protocol failed"));
        });
    }

private:
    template <class Step>
    void relay(const std::shared_ptr<NSURLProtocol>& protocol, Step step) {
        auto engine = engine_.lock();
        if (!engine)
            return;
        std::weak_ptr<NSURLProtocol> weakProtocol = protocol;
        // Posting even from the session's thread lets a protocol report from inside startLoading
        // without re-entering beginLoad, and keeps its reports in order. The captures are weak, so
        // a queued report keeps nothing alive, and a protocol that can still be locked cannot be
        // confused with a newer one at the same address.
        engine->post([weakEngine = engine_, task = task_, weakProtocol, step = std::move(step)] {
            auto engine = weakEngine.lock();
            auto strongTask = task.lock();
            auto strongProtocol = weakProtocol.lock();
            // A protocol that was stopped (its task ended or was redirected) has no say.
            if (engine && strongTask && strongProtocol &&
                engine->isCurrentProtocol(strongTask, strongProtocol.get()))
                step(*engine, strongTask);
        });
    }

    std::weak_ptr<NSURLSessionEngine> engine_;
    std::weak_ptr<NSURLSessionTask> task_;
};

}  // namespace

std::shared_ptr<NSURLSessionEngine> NSURLSessionEngine::start(const std::shared_ptr<NSURLSession>& session) {
    auto engine = std::make_shared<NSURLSessionEngine>();
    // Session and engine now hold each other; endIfDone breaks the ring.
    engine->session = session;
    NSURLSessionLoop::shared().addEngine(engine);
    return engine;
}

bool NSURLSessionEngine::post(std::function<void()> block) {
    {
        std::lock_guard lock(mutex_);
        // Nothing would ever run it, and what it holds would stay held.
        if (ended_)
            return false;
        // Counted under the same lock that endIfDone holds to set ended_, so a block is either
        // refused or runs before the engine ends.
        ++queuedCommands_;
    }
    NSURLSessionLoop::shared().post([engine = shared_from_this(), block = std::move(block)] {
        // Runs unlocked, since a block may post again or call a delegate that does. The count
        // falls only afterwards, so a block in progress still counts.
        block();
        std::lock_guard lock(engine->mutex_);
        --engine->queuedCommands_;
    });
    return true;
}

void NSURLSessionEngine::invalidate(bool cancelTasks) {
    // The exchange reports the engine as ending once, even when invalidate is called twice.
    if (!ending_.exchange(true))
        NSURLSessionLoop::shared().engineIsEnding();
    post([this, cancelTasks] {
        invalidated_ = true;
        if (!cancelTasks)
            return;
        // A copy, because cancelTask ends in complete, which erases from tasks_.
        auto running = tasks_;
        for (auto& task : running) cancelTask(task);
    });
}

bool NSURLSessionEngine::endIfDone() {
    if (!invalidated_ || !tasks_.empty())
        return false;
    {
        // A queued block may still start a task, so an empty tasks_ is not enough.
        std::lock_guard lock(mutex_);
        if (queuedCommands_ > 0)
            return false;
        ended_ = true;
    }
    // Taking the session out breaks the ring with the engine; the local keeps it and its delegate
    // alive for the last call.
    auto ending = std::move(session);
    if (ending && ending->delegate())
        ending->delegate()->URLSessionDidBecomeInvalidWithError(ending, nullptr);
    return true;
}

void NSURLSessionEngine::pumpTransfers() {
    // Only the transfers that received something: the loop turns for every post too. A
    // task's delegate may end other transfers of the session, so they are picked first.
    std::vector<NSURLSessionTaskPtr> received;
    for (auto& [easy, task] : transfers_) {
        auto* load = task->load_.get();
        if (load && ((load->headersComplete && !load->responseSeen) || !load->receivedChunks.empty()))
            received.push_back(task);
    }
    for (auto& task : received) pumpTransfer(task);
}

void NSURLSessionEngine::transferFinished(CURL* easy, CURLcode result) {
    auto found = transfers_.find(easy);
    if (found == transfers_.end())
        return;
    // Held by value, as the entry goes when the transfer ends. The pump comes first so that the
    // last bytes reach the task before its completion.
    auto task = found->second;
    pumpTransfer(task);
    transferDone(task, result);
}

void NSURLSessionEngine::startTask(const NSURLSessionTaskPtr& task) {
    {
        std::lock_guard lock(task->mutex_);
        // A task cancelled before its start is Completed already and must not load.
        if (task->state_ == NSURLSessionTaskState::Completed)
            return;
        task->state_ = NSURLSessionTaskState::Running;
    }
    // Taken together with the entry in tasks_; complete releases it only when it erases that
    // entry.
    NSRunLoop::mainRunLoop().retainKeepAlive();
    tasks_.insert(task);
    task->load_ = std::make_unique<NSURLSessionTaskLoad>();
    beginLoad(task, task->originalRequest());
}

void NSURLSessionEngine::beginLoad(const NSURLSessionTaskPtr& task, const NSURLRequest& request) {
    auto& load = *task->load_;
    // Both calls read the load that is reset below: after the reset the old handle, its lists and
    // the protocol instance could no longer be reached.
    endTransfer(load);
    stopProtocol(load);
    int redirects = load.redirectCount;
    load = NSURLSessionTaskLoad();
    // The count outlives the reset, or a redirect loop would never reach the limit.
    load.redirectCount = redirects;
    {
        std::lock_guard lock(task->mutex_);
        task->currentRequest_ = request;
    }
    auto classes = session->configuration().protocolClasses();
    if (session->usesRegisteredProtocols_) {
        auto registered = NSURLProtocol::registeredClasses();
        classes.insert(classes.end(), registered.begin(), registered.end());
    }
    for (auto protocolClass : classes) {
        if (!protocolClass->canInitWithRequest(request))
            continue;
        auto client = std::make_shared<NSURLSessionProtocolClient>(weak_from_this(), task);
        load.protocol =
            protocolClass->create(protocolClass->canonicalRequestForRequest(request), nullptr, client);
        load.protocol->startLoading();
        return;
    }
    // Asked after the protocol classes, so that a class can serve a scheme other than http and
    // https.
    if (!isHTTPScheme(request))
        return complete(task,
                        NSURLErrorWithCode(NSURLErrorUnsupportedURL, "unsupported URL", urlText(request)));
    if (serveFromCache(task, request))
        return;
    startTransfer(task, request);
}

// True means the task has been dealt with, by an answer or by an error; false lets beginLoad go on
// to the network.
bool NSURLSessionEngine::serveFromCache(const NSURLSessionTaskPtr& task, const NSURLRequest& request) {
    auto& cache = session->configuration().URLCache();
    if (!cache || request.HTTPMethod() != "GET")
        return false;
    auto policy = request.cachePolicy();
    if (policy == NSURLRequestCachePolicy::ReloadIgnoringLocalCacheData)
        return false;
    auto cached = cache->cachedResponseForRequest(request);
    // A stale entry is enough for ReturnCacheDataElseLoad and ReturnCacheDataDontLoad, while
    // UseProtocolCachePolicy with a stale one loads anew.
    bool usable = cached && (policy != NSURLRequestCachePolicy::UseProtocolCachePolicy || cached->isFresh());
    if (!usable) {
        if (policy != NSURLRequestCachePolicy::ReturnCacheDataDontLoad)
            return false;
        complete(task,
                 NSURLErrorWithCode(NSURLErrorResourceUnavailable, "not in the cache", urlText(request)));
        return true;
    }
    task->load_->storagePolicy = NSURLCacheStoragePolicy::NotAllowed;  // already there
    // The same steps as for a network answer, so a delegate's disposition counts here too: the
    // data and the finish wait in the load until it allows them.
    receiveResponse(task, cached->response());
    receiveData(task, cached->data());
    finish(task, nullptr);
    return true;
}

void NSURLSessionEngine::startTransfer(const NSURLSessionTaskPtr& task, const NSURLRequest& request) {
    auto& load = *task->load_;
    auto& configuration = session->configuration();
    auto& loop = NSURLSessionLoop::shared();
    CURL* easy = loop.takeEasyHandle();
    load.easy = easy;
    std::string url = urlText(request);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, receiveHeaderLine);
    // libcurl keeps this address until endTransfer, so the load must not move: beginLoad resets it
    // in place, and complete moves only the pointer that owns it.
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &load);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, receiveBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &load);
    double timeout =
        request.timeoutInterval() > 0 ? request.timeoutInterval() : configuration.timeoutIntervalForRequest();
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout * 1000));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Less than 1 byte per second for this long ends the transfer as timed out. With an interval
    // of 0.5 the connection gets 500 ms, but this limit is 1 second, as 0 would switch the check
    // off.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, static_cast<long>(timeout)));

    const std::string& method = request.HTTPMethod();
    const auto& body = request.HTTPBody();
    if (method == "HEAD") {
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (method != "GET" || body) {
        // A PUT with a body goes as libcurl's POST with the method word replaced; a DELETE without
        // one only has the word replaced. A POST without a body sends length 0.
        if (method != "POST")
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
        if (body || method == "POST") {
            // The size is set first because COPYPOSTFIELDS copies that many bytes at once; without
            // it the body would be measured as a C string and end at its first zero byte.
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(body ? body->length() : 0));
            curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS,
                             body ? reinterpret_cast<const char*>(body->bytes().data()) : "");
        }
    }

    std::string trustedCertificatesFile = PlatformSettings::read([&](const PlatformSettings& settings) {
        for (auto& entry : settings.hostConnectTo)
            load.connectTo = curl_slist_append(load.connectTo, entry.c_str());
        return settings.trustedCertificatesFile;
    });
    if (load.connectTo)
        curl_easy_setopt(easy, CURLOPT_CONNECT_TO, load.connectTo);
    if (!trustedCertificatesFile.empty()) {
        // libcurl hands the callback this pointer as it is: it points into a set that
        // lives as long as the process.
        static std::mutex trustedMutex;
        // A set never moves its elements, so earlier pointers stay valid as paths are added, and a
        // repeated path is stored once.
        static std::set<std::string> trustedFiles;
        std::lock_guard lock(trustedMutex);
        auto stored = trustedFiles.insert(trustedCertificatesFile).first;
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, addTrustedCertificates);
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, const_cast<char*>(stored->c_str()));
    }

    NSHTTPHeaderFields headers = request.allHTTPHeaderFields();
    for (auto& [name, value] : configuration.HTTPAdditionalHeaders().fields()) {
        if (!headers.valueForField(name))
            headers.setValue(value, name);
    }
    auto& storage = configuration.HTTPCookieStorage();
    // Checked on the merged fields, so a Cookie from HTTPAdditionalHeaders also keeps the
    // storage's cookies out.
    if (storage && configuration.HTTPShouldSetCookies() && request.HTTPShouldHandleCookies() &&
        !headers.valueForField("Cookie")) {
        auto cookieFields =
            NSHTTPCookie::requestHeaderFieldsWithCookies(storage->cookiesForURL(request.URL()));
        for (auto& [name, value] : cookieFields.fields()) headers.setValue(value, name);
    }
    // libcurl would wait for a "100 Continue" before a body; the platform sends at once.
    load.headerList = curl_slist_append(load.headerList, "Expect:");
    for (auto& [name, value] : headers.fields()) {
        // libcurl takes "Name:" as an order to leave a field out, while "Name;" sends it with an
        // empty value.
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        load.headerList = curl_slist_append(load.headerList, line.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, load.headerList);
    loop.addTransfer(easy, this);
    transfers_[easy] = task;
}

void NSURLSessionEngine::endTransfer(NSURLSessionTaskLoad& load) {
    // Null once the transfer has ended, so complete can call this again after transferDone.
    if (!load.easy)
        return;
    auto& loop = NSURLSessionLoop::shared();
    loop.removeTransfer(load.easy);
    transfers_.erase(load.easy);
    // The handle lets go of the lists before they are freed.
    loop.returnEasyHandle(load.easy);
    curl_slist_free_all(load.connectTo);
    curl_slist_free_all(load.headerList);
    load.easy = nullptr;
    load.headerList = nullptr;
    load.connectTo = nullptr;
}

void NSURLSessionEngine::stopProtocol(NSURLSessionTaskLoad& load) {
    // Emptying the field before stopLoading makes the instance no longer the current one, so
    // whatever it reports from then on is dropped.
    if (auto protocol = std::move(load.protocol))
        protocol->stopLoading();
}

bool NSURLSessionEngine::isCurrentProtocol(const NSURLSessionTaskPtr& task,
                                           const NSURLProtocol* protocol) const {
    return task->load_ && task->load_->protocol.get() == protocol;
}

void NSURLSessionEngine::pumpTransfer(const NSURLSessionTaskPtr& task) {
    if (!task->load_)
        return;
    auto& load = *task->load_;
    if (load.headersComplete && !load.responseSeen) {
        load.responseSeen = true;
        const auto& request = task->loadingRequest();
        auto response =
            std::make_shared<const NSHTTPURLResponse>(request.URL(), load.statusCode, load.headerLines);
        // Stored before the redirect is followed, so that the next request can send cookies which
        // this answer set.
        storeCookies(task, response);
        // Called here only to learn whether this is a redirect; transferDone builds the request
        // again for the proposal. That waits until the body is in, because a refused redirect
        // delivers the body as the task's own.
        if (redirectRequest(request, *response)) {
            load.redirectPending = true;
            load.redirectResponse = response;
        } else {
            receiveResponse(task, response);
        }
    }
    auto chunks = std::move(load.receivedChunks);
    load.receivedChunks.clear();
    for (auto& chunk : chunks) {
        if (!task->load_)
            return;
        if (task->load_->redirectPending)
            task->load_->redirectBody.push_back(std::move(chunk));
        else
            receiveData(task, chunk);
    }
}

void NSURLSessionEngine::transferDone(const NSURLSessionTaskPtr& task, CURLcode result) {
    if (!task->load_)
        return;
    auto& load = *task->load_;
    endTransfer(load);
    // A failed transfer wins over a redirect already seen: a 302 whose body is cut off ends the
    // task with the error.
    if (result != CURLE_OK)
        return finish(task, errorForCurlResult(result, urlText(task->loadingRequest())));
    if (!load.responseSeen)
        return finish(task, NSURLErrorWithCode(NSURLErrorBadServerResponse, "no answer",
                                               urlText(task->loadingRequest())));
    if (load.redirectPending) {
        // pumpTransfer sets the flag only after the same call gave a request, so next has a value.
        auto next = redirectRequest(task->loadingRequest(), *load.redirectResponse);
        return proposeRedirect(task, load.redirectResponse, *next);
    }
    finish(task, nullptr);
}

void NSURLSessionEngine::storeCookies(const NSURLSessionTaskPtr& task, const NSHTTPURLResponsePtr& response) {
    auto& configuration = session->configuration();
    auto& storage = configuration.HTTPCookieStorage();
    if (!storage || !configuration.HTTPShouldSetCookies() ||
        !task->loadingRequest().HTTPShouldHandleCookies())
        return;
    auto cookies = NSHTTPCookie::cookiesWithResponseHeaderFields(response->headerLines(), response->URL());
    if (!cookies.empty())
        storage->setCookies(cookies, response->URL(), nullptr);
}

void NSURLSessionEngine::proposeRedirect(const NSURLSessionTaskPtr& task,
                                         const NSHTTPURLResponsePtr& response,
                                         const NSURLRequest& newRequest) {
    auto& load = *task->load_;
    // Set here as well, for redirects that a protocol instance reports. The flag marks one open
    // question: the first answer clears it, so a second is ignored.
    load.redirectPending = true;
    load.redirectResponse = response;
    // The 16th redirect is still followed; the next makes the count 17 and fails the task.
    if (++load.redirectCount > kMaximumRedirects)
        return complete(task, NSURLErrorWithCode(NSURLErrorHTTPTooManyRedirects, "too many redirects",
                                                 urlText(task->loadingRequest())));
    auto& delegate = session->delegate();
    if (!delegate)
        return beginLoad(task, newRequest);
    // The answer may come late and from another thread, so it is posted. The weak pointer means
    // that an unanswered question does not keep the engine alive.
    std::weak_ptr<NSURLSessionEngine> weakEngine = shared_from_this();
    delegate->URLSessionTaskWillPerformHTTPRedirection(
        session, task, response, newRequest, [weakEngine, task](std::optional<NSURLRequest> request) {
            auto engine = weakEngine.lock();
            if (!engine)
                return;
            engine->post([engine, task, request = std::move(request)] {
                if (!task->load_ || !task->load_->redirectPending)
                    return;
                if (request)
                    engine->beginLoad(task, *request);
                else
                    engine->refuseRedirect(task);
            });
        });
}

void NSURLSessionEngine::refuseRedirect(const NSURLSessionTaskPtr& task) {
    auto& load = *task->load_;
    stopProtocol(load);
    load.redirectPending = false;
    auto body = std::move(load.redirectBody);
    // The response goes before the body so that the delegate's disposition governs it: while a
    // delegate decides, the chunks and the finish below are held in the load.
    receiveResponse(task, load.redirectResponse);
    for (auto& chunk : body) receiveData(task, chunk);
    finish(task, nullptr);
}

void NSURLSessionEngine::protocolRedirected(const NSURLSessionTaskPtr& task, const NSURLRequest& request,
                                            const NSHTTPURLResponsePtr& response) {
    proposeRedirect(task, response, request);
}

void NSURLSessionEngine::protocolResponded(const NSURLSessionTaskPtr& task,
                                           const NSHTTPURLResponsePtr& response,
                                           NSURLCacheStoragePolicy policy) {
    task->load_->storagePolicy = policy;
    receiveResponse(task, response);
}

void NSURLSessionEngine::receiveResponse(const NSURLSessionTaskPtr& task,
                                         const NSHTTPURLResponsePtr& response) {
    if (!task->load_)
        return;
    {
        std::lock_guard lock(task->mutex_);
        task->response_ = response;
    }
    auto& load = *task->load_;
    auto& cache = session->configuration().URLCache();
    // A body is gathered only for a completion handler or the cache; the answer to a delegate's
    // POST passes through in chunks without piling up.
    load.keepsBody = task->completionHandler_ || (cache && task->loadingRequest().HTTPMethod() == "GET" &&
                                                  response->statusCode() == 200 &&
                                                  load.storagePolicy != NSURLCacheStoragePolicy::NotAllowed);
    auto& delegate = session->delegate();
    if (task->completionHandler_ || !delegate)
        return;
    // From here until the answer, receiveData and a successful finish put aside what comes.
    load.awaitingDisposition = true;
    std::weak_ptr<NSURLSessionEngine> weakEngine = shared_from_this();
    delegate->URLSessionDataTaskDidReceiveResponse(
        session, task, response, [weakEngine, task](NSURLSessionResponseDisposition disposition) {
            if (auto engine = weakEngine.lock())
                engine->post([engine, task, disposition] { engine->handleDisposition(task, disposition); });
        });
}

void NSURLSessionEngine::handleDisposition(const NSURLSessionTaskPtr& task,
                                           NSURLSessionResponseDisposition disposition) {
    // A second answer, or one for a task that has ended, changes nothing.
    if (!task->load_ || !task->load_->awaitingDisposition)
        return;
    if (disposition != NSURLSessionResponseDisposition::Allow)
        return cancelTask(task);
    auto& load = *task->load_;
    // Cleared before the held chunks go through receiveData again, which would otherwise hold them
    // once more.
    load.awaitingDisposition = false;
    auto held = std::move(load.heldData);
    for (auto& chunk : held) receiveData(task, chunk);
    // The load had already succeeded while the delegate was deciding, so the completion put off by
    // finish is made up here.
    if (task->load_ && task->load_->heldFinish)
        complete(task, nullptr);
}

void NSURLSessionEngine::receiveData(const NSURLSessionTaskPtr& task, const NSData& data) {
    if (!task->load_ || data.empty())
        return;
    auto& load = *task->load_;
    if (load.awaitingDisposition) {
        load.heldData.push_back(data);
        return;
    }
    if (load.keepsBody)
        load.body.insert(load.body.end(), data.bytes().begin(), data.bytes().end());
    if (!task->completionHandler_ && session->delegate())
        session->delegate()->URLSessionDataTaskDidReceiveData(session, task, data);
}

void NSURLSessionEngine::finish(const NSURLSessionTaskPtr& task, const NSErrorPtr& error) {
    if (!task->load_)
        return;
    // Only success waits for the delegate; an error ends the task at once, and the held data is
    // dropped.
    if (!error && task->load_->awaitingDisposition) {
        task->load_->heldFinish = true;
        return;
    }
    complete(task, error);
}

void NSURLSessionEngine::cancelTask(const NSURLSessionTaskPtr& task) {
    if (task->state() == NSURLSessionTaskState::Completed)
        return;
    // A task cancelled before it started ends the same way, once.
    if (!task->load_)
        task->load_ = std::make_unique<NSURLSessionTaskLoad>();
    complete(task, task->cancelledError());
}

void NSURLSessionEngine::complete(const NSURLSessionTaskPtr& task, const NSErrorPtr& error) {
    if (!task->load_)
        return;
    // Taking the load out first makes this the one completion: later steps find load_ null and
    // return. The object itself stays put, as libcurl holds its address until endTransfer.
    auto load = std::move(task->load_);
    endTransfer(*load);
    stopProtocol(*load);
    NSHTTPURLResponsePtr response;
    {
        std::lock_guard lock(task->mutex_);
        task->state_ = NSURLSessionTaskState::Completed;
        task->error_ = error;
        response = task->response_;
    }
    auto& cache = session->configuration().URLCache();
    auto& delegate = session->delegate();
    const auto& request = task->loadingRequest();
    // keepsBody is required because the cache would otherwise get an empty body. The last test
    // looks for a substring, so "private, no-store" also bars caching.
    bool cacheable =
        !error && cache && response && load->keepsBody && request.HTTPMethod() == "GET" &&
        response->statusCode() == 200 && load->storagePolicy != NSURLCacheStoragePolicy::NotAllowed &&
        response->valueForHTTPHeaderField("Cache-Control").value_or("").find("no-store") == std::string::npos;
    if (cacheable) {
        // The body is copied here because the completion handler takes it by move below.
        auto proposed =
            std::make_shared<const NSCachedURLResponse>(response, NSData(load->body), load->storagePolicy);
        // The answer's lambda captures its own cache pointer and request, so the delegate can
        // choose after the task is gone. The completion below does not wait for it.
        if (delegate && !task->completionHandler_)
            delegate->URLSessionDataTaskWillCacheResponse(
                session, task, proposed, [cache, request](NSCachedURLResponsePtr chosen) {
                    cache->storeCachedResponse(std::move(chosen), request);
                });
        else
            cache->storeCachedResponse(proposed, request);
    }
    // Moved out and cleared so that it runs once and what it captured, perhaps the task itself, is
    // released when this block ends.
    if (auto handler = std::move(task->completionHandler_)) {
        task->completionHandler_ = nullptr;
        std::optional<NSData> data;
        if (!error)
            data = NSData(std::move(load->body));
        handler(std::move(data), error ? nullptr : response, error);
    }
    if (delegate)
        delegate->URLSessionTaskDidCompleteWithError(session, task, error);
    // Comes last, so the session cannot end before its delegate has heard of the task. A task
    // cancelled before its start has no entry here and never took the keep-alive.
    if (tasks_.erase(task))
        NSRunLoop::mainRunLoop().releaseKeepAlive();
}
