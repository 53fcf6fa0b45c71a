/*
 * Carries out the scripts' HTTP requests through a URL session and settles a promise for each.
 * sendRequest() checks the script's description, builds the request, records it in requests_ under
 * the script's id and starts the task. The task's end hops to the main queue, where finish()
 * removes the entry and resolves or rejects. Aborts and time-outs both go through end(), which
 * only notes the reason and cancels; the rejection still comes from finish(). requests_ has no
 * lock, so whatever touches it must run on the main queue.
 */
#include "platform/runtime/RCTNetworking.h"

#include <algorithm>

#include "platform/foundation/NSString+NSStringExtensionMethods.h"
#include "platform/foundation/NSURLError.h"
#include "platform/foundation/NSURLSessionConfiguration.h"

namespace {

// These serve twice: as the code the script sees and as the mark in Request::endedBy, which
// finish() compares by pointer.
constexpr const char* kAbortedByScript = "EABORTED";
constexpr const char* kTimedOut = "ETIMEDOUT";
constexpr double kLongestTimeoutSeconds = 24 * 60 * 60;

// A missing key and a value that is not a string both read as empty text, so a numeric id is
// treated like no id.
std::string textForKey(const ScriptValue& map, const char* key) {
    auto found = map.find(key);
    return found != map.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// A null URL yields an empty scheme and fails before host() is reached. The scheme is compared in
// lower case, so "HTTPS" passes, and a URL without a host does not.
bool isWebURL(const NSURLPtr& url) {
    auto scheme = url ? url->scheme() : std::nullopt;
    auto lowered = NSStringExtensionMethods::lowercaseString(scheme.value_or(""));
    return (lowered == "http" || lowered == "https") && url->host() && !url->host()->empty();
}

// RFC 9110's token: what a method or a header name may be made of. Anything else (a space,
// a line break, a colon) would change the request the script asked for.
bool isHTTPToken(const std::string& text) {
    static const std::string kTokenPunctuation = "!#$%&'*+-.^_`|~";
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               kTokenPunctuation.find(c) != std::string::npos;
    });
}

bool isHeaderValue(const std::string& text) {
    // The explicit length of 3 keeps the NUL in the set; built from the literal alone, the string
    // would stop before it.
    return text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

// Framing and connection headers are the URL-loading system's: a script's own would make
// the body and the connection disagree with what is sent. Skipped, as browsers do.
bool isLoadingSystemHeader(const std::string& name) {
    for (const char* reserved : {"Content-Length", "Transfer-Encoding", "Connection", "Keep-Alive", "Host",
                                 "TE", "Upgrade", "Expect"}) {
        if (NSHTTPHeaderNameEquals(name, reserved))
            return true;
    }
    return false;
}

// Sets the error of a request the script described that cannot be made; answers none.
std::nullopt_t refuseRequest(NSErrorPtr* error, const std::string& reason) {
    *error = NSError::errorWithDomain(NSURLErrorDomain, NSURLErrorUnsupportedURL,
                                      {{NSLocalizedDescriptionKey, reason}});
    return std::nullopt;
}

// The request the script described; none, with the error saying why, for one it cannot
// make.
std::optional<NSURLRequest> requestFromQuery(const ScriptValue& query, NSErrorPtr* error) {
    auto url = NSURL::URLWithString(textForKey(query, "url"));
    if (!isWebURL(url))
        return refuseRequest(error, "only http and https URLs can be loaded");
    NSURLRequest request(url);
    std::string method = textForKey(query, "method");
    if (!method.empty() && !isHTTPToken(method))
        return refuseRequest(error, "the method is not a valid method");
    // A missing method, or one that is not a string, becomes GET; others are upper-cased, so
    // "post" goes out as "POST".
    request.setHTTPMethod(method.empty() ? "GET" : NSStringExtensionMethods::uppercaseString(method));
    if (auto headers = query.find("headers"); headers != query.end() && headers->is_object()) {
        for (auto& [name, value] : headers->items()) {
            // Validity is checked before the reserved names are skipped, so a malformed value
            // refuses the whole request even under a header that would have been left out.
            if (!value.is_string() || !isHTTPToken(name) ||
                !isHeaderValue(value.get_ref<const std::string&>()))
                return refuseRequest(error, "the header \"" + name + "\" is not a valid header");
            if (!isLoadingSystemHeader(name))
                request.setValue(value.get<std::string>(), name);
        }
    }
    if (auto body = query.find("body"); body != query.end() && body->is_object()) {
        // base64 wins when both forms are present. A body object with neither key sends no body.
        if (body->contains("base64")) {
            auto bytes = NSData::initWithBase64EncodedString(textForKey(*body, "base64"));
            if (!bytes)
                return refuseRequest(error, "the body is not base64");
            request.setHTTPBody(std::move(*bytes));
        } else if (body->contains("text")) {
            request.setHTTPBody(NSData::dataWithString(textForKey(*body, "text")));
        }
    }
    return request;
}

ScriptValue answerHeaders(const NSHTTPURLResponse& response) {
    ScriptValue headers = ScriptValue::object();
    for (auto& [name, value] : response.headerLines()) {
        if (NSHTTPHeaderNameEquals(name, "Set-Cookie") || NSHTTPHeaderNameEquals(name, "Set-Cookie2"))
            continue;
        std::string key = NSStringExtensionMethods::lowercaseString(name);
        // A new key holds no string yet and takes the value as it is; a repeated one is joined.
        // "Vary: A" followed by "vary: B" becomes "vary": "A, B".
        auto& field = headers[key];
        field = field.is_string() ? field.get<std::string>() + ", " + value : value;
    }
    return headers;
}

}  // namespace

void RCTNetworking::exportMethods(RCTMethodExporter& exporter) {
    exporter.method("sendRequest", &RCTNetworking::sendRequest);
    exporter.method("abortRequest", &RCTNetworking::abortRequest);
}

// Made at the first request and shared by the later ones, until invalidate() takes it away.
const NSURLSessionPtr& RCTNetworking::session() {
    // The default configuration: the one the app gives its interception protocol.
    if (!session_)
        session_ =
            NSURLSession::sessionWithConfiguration(NSURLSessionConfiguration::defaultSessionConfiguration());
    return session_;
}

void RCTNetworking::invalidate() {
    // The entries are taken out before anything is cancelled, so a finish() that arrives
    // afterwards finds no request and does nothing.
    auto requests = std::move(requests_);
    // A moved-from map is valid but its contents are unspecified; clearing it makes sure it is
    // empty.
    requests_.clear();
    for (auto& [id, request] : requests) request.task->cancel();
    if (auto session = std::move(session_))
        session->invalidateAndCancel();
}

void RCTNetworking::sendRequest(ScriptMap query, RCTPromiseResolveBlock resolve,
                                RCTPromiseRejectBlock reject) {
    std::string requestId = textForKey(*query, "id");
    // The id is the key in requests_, so accepting one still in use would overwrite the other
    // request's promise.
    if (requestId.empty() || requests_.count(requestId))
        return reject("EINVALID", "a request needs an id of its own", nullptr);
    NSErrorPtr error;
    auto request = requestFromQuery(*query, &error);
    if (!request)
        return reject("EUNSUPPORTEDURL", error->localizedDescription(), nullptr);

    // Weak, so that a running task or a pending timer does not keep the module alive; both do
    // nothing once it is gone.
    std::weak_ptr<RCTNetworking> weakModule = weakSelf<RCTNetworking>();
    auto task = session()->dataTaskWithRequest(
        *request,
        [weakModule, requestId](std::optional<NSData> data, NSHTTPURLResponsePtr response, NSErrorPtr error) {
            // Moves the task's end to the main queue, where requests_ may be touched.
            dispatch_async(dispatch_get_main_queue(),
                           [weakModule, requestId, data = std::move(data), response = std::move(response),
                            error = std::move(error)] {
                               if (auto module = weakModule.lock())
                                   module->finish(requestId, data, response, error);
                           });
        });
    requests_[requestId] = {task, std::move(resolve), std::move(reject)};
    auto timeout = query->find("timeout");
    // Past a day a time-out means none; nothing the clock could not hold reaches it.
    if (timeout != query->end() && timeout->is_number() && timeout->get<double>() > 0 &&
        timeout->get<double>() <= kLongestTimeoutSeconds) {
        // The timer is not cancelled when the request ends early; it then finds no entry, or
        // another task under the id, and does nothing. A timeout of 30 fires after 30 seconds and
        // 86400 is still honoured, while 0, a negative number or 86401 sets no timer.
        dispatch_after(dispatch_time_after(timeout->get<double>()), dispatch_get_main_queue(),
                       [weakModule, requestId, task] {
                           auto module = weakModule.lock();
                           if (!module)
                               return;
                           // A later request may have taken the id since.
                           auto found = module->requests_.find(requestId);
                           if (found != module->requests_.end() && found->second.task == task)
                               module->end(requestId, kTimedOut);
                       });
    }
    // Started last, once the entry and the timer are in place for the task's end to meet.
    task->resume();
}

void RCTNetworking::abortRequest(std::string requestId) {
    end(requestId, kAbortedByScript);
}

// The first reason stays: an abort after the time-out has fired is ignored, as is an unknown id.
// The entry remains until finish() runs, so the id cannot be used again before then.
void RCTNetworking::end(const std::string& requestId, const char* reason) {
    auto found = requests_.find(requestId);
    if (found == requests_.end() || found->second.endedBy)
        return;
    found->second.endedBy = reason;
    found->second.task->cancel();
}

// Settles the promise at most once, since the entry it needs is removed on the way. An HTTP status
// such as 404 is an answer, not an error, and resolves.
void RCTNetworking::finish(const std::string& requestId, std::optional<NSData> data,
                           const NSHTTPURLResponsePtr& response, const NSErrorPtr& error) {
    auto found = requests_.find(requestId);
    if (found == requests_.end())
        return;
    // Moved out and erased before either block is called, so the id is already free and nothing
    // depends on the map while the script is being answered.
    Request request = std::move(found->second);
    requests_.erase(found);
    // Checked before the result: a request that was ended is rejected with that reason even if a
    // complete answer had already arrived.
    if (request.endedBy) {
        std::string message =
            request.endedBy == kTimedOut ? "The request timed out" : "The request was aborted";
        return request.reject(request.endedBy, message, nullptr);
    }
    // An error wins over a response that came with it, and having neither error nor response
    // counts as a failure too.
    if (error || !response)
        return request.reject(
            "ENETWORK", error ? error->localizedDescription() : std::string("The request failed"), error);
    // An answer without data resolves with an empty body instead of failing.
    NSData body = data ? std::move(*data) : NSData();
    request.resolve(ScriptValue{
        {"status", response->statusCode()},
        {"url", response->URL() ? response->URL()->absoluteString() : std::string()},
        {"headers", answerHeaders(*response)},
        {"body", body.base64EncodedString()},
    });
}
