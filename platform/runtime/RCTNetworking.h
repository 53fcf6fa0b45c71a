#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/NSURLSession.h"
#include "platform/runtime/RCTBridgeModule.h"

// The network under the scripts' fetch and XMLHttpRequest (the runtime's networking script
// sets both up on it), known to them as "Networking". Every request goes through a session
// of the default configuration, so the URL-loading system's registered protocols see it as
// they see any other request of the app.
//
//   sendRequest({id, method, url, headers: {name: value}, body: {text} | {base64},
//                timeout: seconds (0: none)})
//     → {status, url, headers: {lower-case name: value}, body: base64}
//     rejects "EUNSUPPORTEDURL", "ENETWORK" (with the URL error's code), "ETIMEDOUT", "EABORTED"
//   abortRequest(id)                                    the request ends rejected "EABORTED"
//
// The id is the script's own name for the request. A time-out counts on the platform clock
// from the start of the request to its whole answer (one over a day means none). Answers
// carry no Set-Cookie field: cookies, HttpOnly ones too, are the URL-loading system's to
// keep. A method or header name that is not an HTTP token, or a value with a line break or
// NUL, is refused ("EUNSUPPORTEDURL"); the framing and connection headers (Content-Length,
// Transfer-Encoding, Connection, Keep-Alive, Host, TE, Upgrade, Expect) are the
// URL-loading system's and a script's own are skipped.
class RCTNetworking : public RCTBridgeModule {
public:
    void exportMethods(RCTMethodExporter& exporter) override;
    dispatch_queue_t methodQueue() override { return dispatch_get_main_queue(); }
    void invalidate() override;

    void sendRequest(ScriptMap query, RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    void abortRequest(std::string requestId);

private:
    struct Request {
        NSURLSessionTaskPtr task;
        RCTPromiseResolveBlock resolve;
        RCTPromiseRejectBlock reject;
        // Why the script ended it, before the task's own end arrives.
        const char* endedBy = nullptr;
    };

    const NSURLSessionPtr& session();
    // Main queue: the task's end, reported to the script once.
    void finish(const std::string& requestId, std::optional<NSData> data,
                const NSHTTPURLResponsePtr& response, const NSErrorPtr& error);
    void end(const std::string& requestId, const char* reason);

    NSURLSessionPtr session_;
    std::map<std::string, Request> requests_;  // main queue
};
