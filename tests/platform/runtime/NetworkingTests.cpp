/*
 * Runs scripts in a started host against a local HTTP server and checks what fetch and
 * XMLHttpRequest hand back. A script stores its findings in a global, the test runs the main loop
 * until they arrive, then compares them with the expected values. The fixture redirects one host
 * name to the server before the host starts, so the URLs in the scripts stay ordinary. The
 * server's request count is the evidence for what was really sent, including that refused requests
 * were not.
 */
#include <gtest/gtest.h>

#include "RuntimeFixture.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/PlatformSettings.h"
#include "platform/runtime/RCTNetworking.h"
#include "support/LocalHTTPServer.h"
#include "support/PlatformSandbox.h"

namespace {

// Scripts with fetch and XMLHttpRequest on the runtime's networking, "*.test" names sent
// to a local server. Each script leaves what it saw in globalThis.seen.
class NetworkingFixture : public RuntimeFixture {
protected:
    // The base set-up has to come first, because makeHost writes its bundle into the temporary
    // folder created there. The redirect and the networking module are both in place before the
    // host starts.
    void SetUp() override {
        RuntimeFixture::SetUp();
        PlatformSettings::update([&](PlatformSettings& settings) {
            settings.hostConnectTo = {server.connectTo("api.maker.test", 80)};
        });
        // The bundle itself only declares the global, which lets later scripts assign to plain
        // `seen`.
        makeHost("globalThis.seen = null;", {RCTModuleClassOf<RCTNetworking>("RCTNetworking")});
        // A fatal failure here keeps the test body from running, so no test evaluates scripts in a
        // host that did not load.
        ASSERT_TRUE(startAndWaitForLoad());
    }
    // Runs the script, then waits until it has set `seen`.
    ScriptValue run(const std::string& source) {
        // Resetting to null lets a second run in the same test wait for its own answer instead of
        // picking up the previous one. It also means a script must never report null itself, or
        // the wait runs until its limit.
        eval("globalThis.seen = null; " + source);
        ScriptValue seen;
        // This is EXPECT because ASSERT cannot be used in a function that returns a value. After a
        // time-out the caller gets null and its own checks fail as well.
        EXPECT_TRUE(waitFor([&] {
            seen = eval("seen");
            return !seen.is_null();
        })) << source;
        return seen;
    }

    // Both members exist before SetUp, which needs the server's address, and are destroyed after
    // TearDown, so the server outlives the host that TearDown invalidates.
    PlatformSandbox sandbox;
    LocalHTTPServer server;
};

TEST_F(NetworkingFixture, FetchSendsTheRequestAndReadsTheAnswer) {
    auto seen = run(R"JS(
        fetch('http://api.maker.test/echo/items?x=1', {
          method: 'post', headers: {'X-Custom': 'yes', 'Content-Type': 'text/plain'}, body: 'hé',
        }).then(async (response) => {
          seen = {status: response.status, ok: response.ok, type: response.headers.get('Content-Type'),
                  url: response.url, echoed: await response.json()};
        }, (error) => { seen = {error: String(error)}; });
    )JS");
    EXPECT_EQ(seen["status"], 200);
    EXPECT_EQ(seen["ok"], true);
    EXPECT_EQ(seen["type"], "application/json");
    EXPECT_EQ(seen["url"], "http://api.maker.test/echo/items?x=1");
    // The script wrote 'post', so this also checks that the method is put in upper case on its way
    // out.
    EXPECT_EQ(seen["echoed"]["method"], "POST");
    // The é takes two bytes in UTF-8, so a body encoded or decoded in some other way would not
    // compare equal.
    EXPECT_EQ(seen["echoed"]["body"], "hé");
    EXPECT_EQ(seen["echoed"]["headers"]["X-Custom"], "yes");

    // There is no rejection handler here: if the 404 were treated as an error, `seen` would stay
    // null and run would report the time-out.
    seen = run(R"JS(
        fetch('http://api.maker.test/status/404').then(async (response) => {
          seen = {status: response.status, ok: response.ok, text: await response.text()};
        });
    )JS");
    EXPECT_EQ(seen, (ScriptValue{{"status", 404}, {"ok", false}, {"text", "status 404"}}))
        << "an answer, not an error";
}

// Bytes go out and come back as they are, through ArrayBuffers and typed arrays.
TEST_F(NetworkingFixture, BinaryBodiesAndAnswersKeepEveryByte) {
    // The body holds every byte value once, from 255 down to 0, so it includes zero and sequences
    // that are not valid UTF-8. Any passage through text would alter it.
    auto seen = run(R"JS(
        const sent = new Uint8Array(256).map((_, i) => 255 - i);
        fetch('http://api.maker.test/bytes', {method: 'POST', body: sent})
          .then((response) => response.arrayBuffer())
          .then((buffer) => { seen = Array.from(new Uint8Array(buffer)); });
    )JS");
    ASSERT_EQ(seen.size(), 256u);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(seen[i], 255 - i) << i;

    // A plain GET of the same path answers the bytes in rising order, so first is 0 and last, at
    // index 255, is 255.
    seen = run(R"JS(
        const request = new XMLHttpRequest();
        request.open('GET', 'http://api.maker.test/bytes');
        request.responseType = 'arraybuffer';
        request.onload = () => { const bytes = new Uint8Array(request.response);
                                 seen = {length: bytes.length, first: bytes[0], last: bytes[255]}; };
        request.send();
    )JS");
    EXPECT_EQ(seen, (ScriptValue{{"length", 256}, {"first", 0}, {"last", 255}}));
}

TEST_F(NetworkingFixture, XMLHttpRequestReportsItsStatesAndTheAnswer) {
    // The state handler is set before open, because open itself causes the first change, to state
    // 1. onload comes after the change to 4, so the list is complete when it is stored.
    auto seen = run(R"JS(
        const request = new XMLHttpRequest();
        const states = [];
        request.onreadystatechange = () => states.push(request.readyState);
        request.onload = () => {
          seen = {states, status: request.status, type: request.getResponseHeader('content-type'),
                  all: request.getAllResponseHeaders().includes('content-type: application/json'),
                  header: JSON.parse(request.responseText).headers['X-Asked'], cookie: request.getResponseHeader('Set-Cookie')};
        };
        request.onerror = () => { seen = 'error'; };
        request.open('GET', 'http://api.maker.test/set-cookie?c=secret%3D1');
        request.setRequestHeader('X-Asked', 'please');
        request.send();
    )JS");
    EXPECT_EQ(seen["states"], (ScriptValue{1, 2, 3, 4}));
    EXPECT_EQ(seen["status"], 200);
    // The script asked for the header by a lower-case name, so the lookup must not depend on case.
    EXPECT_EQ(seen["type"], "application/json");
    EXPECT_EQ(seen["all"], true);
    EXPECT_EQ(seen["header"], "please");
    EXPECT_EQ(seen["cookie"], nullptr) << "cookies stay with the URL-loading system";
}

TEST_F(NetworkingFixture, AbortsAndTimeOutsEndRequestsOnce) {
    // All three requests go to a path the server leaves unanswered until releaseHeld. The two
    // abort functions are put on globalThis so that a later eval can call them.
    eval(R"JS(
        globalThis.outcomes = [];
        const controller = new AbortController();
        fetch('http://api.maker.test/hold', {signal: controller.signal})
          .then(() => outcomes.push('fetch answered'), (error) => outcomes.push('fetch ' + error.name));
        globalThis.abortFetch = () => controller.abort();
        const aborted = new XMLHttpRequest();
        aborted.onabort = () => outcomes.push('xhr abort');
        aborted.onloadend = () => outcomes.push('xhr loadend');
        aborted.open('GET', 'http://api.maker.test/hold');
        aborted.send();
        globalThis.abortRequest = () => aborted.abort();
        const slow = new XMLHttpRequest();
        slow.timeout = 500;
        slow.ontimeout = () => outcomes.push('xhr timeout');
        slow.onload = () => outcomes.push('xhr answered');
        slow.open('GET', 'http://api.maker.test/hold');
        slow.send();
    )JS");
    // Waits until all three requests have reached the server, so the aborts act on requests that
    // are truly in flight.
    ASSERT_TRUE(waitFor([&] { return server.requestCount() == 3; }));
    eval("abortFetch(); abortRequest();");
    // The aborts give three outcomes: one rejection for fetch, and abort and loadend for the
    // XMLHttpRequest.
    ASSERT_TRUE(waitFor([&] { return eval("outcomes.length").get<int>() == 3; }));
    // The time-out of 500 ms is measured on the platform's clock, moved by hand: 0.4 s leaves it
    // pending, and 0.1 s more reaches 0.5 s and ends it.
    PlatformClock::advance(0.4);
    EXPECT_EQ(eval("outcomes.length"), 3) << "not yet timed out";
    PlatformClock::advance(0.1);
    ASSERT_TRUE(waitFor([&] { return eval("outcomes.length").get<int>() == 4; }));
    // Held answers are released only after every request has ended, and the list must still hold
    // its four entries with no 'answered' among them.
    server.releaseHeld();
    EXPECT_EQ(eval("outcomes"), (ScriptValue{"fetch AbortError", "xhr abort", "xhr loadend", "xhr timeout"}));
}

// What would change the request the script asked for is refused before anything is sent.
TEST_F(NetworkingFixture, RequestsAScriptCannotMakeAreRefusedUnsent) {
    // `call` is a script expression that gives a promise, and `failure` is the part of the message
    // after the common prefix.
    struct Case {
        const char* what;
        const char* call;
        const char* failure;
    };
    // Backslashes are doubled so that the script, not the C++ string, contains the escape:
    // 'a\\r\\nInjected: 1' reaches the engine as a\r\n in a string literal and becomes a real line
    // break there.
    const Case cases[] = {
        {"a file URL", "fetch('file:///etc/passwd')", "only http and https URLs can be loaded"},
        {"a line break in a value",
         "fetch('http://api.maker.test/echo', {headers: {'X-Bad': 'a\\r\\nInjected: 1'}})",
         "the header \"X-Bad\" is not a valid header"},
        {"a NUL in a value", "fetch('http://api.maker.test/echo', {headers: {'X-Bad': 'a\\u0000b'}})",
         "the header \"X-Bad\" is not a valid header"},
        {"a space in a name", "fetch('http://api.maker.test/echo', {headers: {'X Bad': 'v'}})",
         "the header \"X Bad\" is not a valid header"},
        {"a request line in the method",
         "fetch('http://api.maker.test/echo', {method: 'GET /other HTTP/1.1\\r\\nX-Injected: "
         "1\\r\\n\\r\\nGET'})",
         "the method is not a valid method"},
    };
    for (const auto& c : cases) {
        // Both outcomes set `seen`, so a request that wrongly went through shows up as 'sent' at
        // once rather than as a time-out.
        auto seen =
            run(std::string(c.call) +
                ".then(() => { seen = 'sent'; }, (error) => { seen = error.name + ': ' + error.message; });");
        EXPECT_EQ(seen, std::string("TypeError: Network request failed: ") + c.failure) << c.what;
    }
    // One count after the loop covers every case, since nothing before it in this test contacts
    // the server.
    EXPECT_EQ(server.requestCount(), 0u);

    // The framing is the URL-loading system's: a script's Content-Length or Host cannot make
    // the server read another request out of the body.
    auto seen = run(R"JS(
        fetch('http://api.maker.test/echo', {method: 'POST', body: 'abcdef',
                                             headers: {'Content-Length': '1', 'Host': 'other.test', 'X-Kept': 'yes'}})
          .then((response) => response.json()).then((echoed) => { seen = echoed; }, (e) => { seen = String(e); });
    )JS");
    // Had the script's Content-Length of 1 been used, the server would have read only "a" and
    // taken "bcdef" for the start of another request.
    EXPECT_EQ(seen["body"], "abcdef");
    EXPECT_EQ(seen["host"], "api.maker.test");
    EXPECT_EQ(seen["headers"]["X-Kept"], "yes");
    // Exactly one request in the whole test: the refused ones added none and the body was not read
    // as a second one.
    EXPECT_EQ(server.requestCount(), 1u);
}

}  // namespace
