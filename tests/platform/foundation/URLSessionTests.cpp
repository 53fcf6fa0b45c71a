/*
 * Drives URL sessions against a local HTTP server and checks what the delegate, the completion
 * handlers and the server each see. A host table in the platform settings sends the test names to
 * that server, so requests use ordinary URLs without leaving the machine. A recorder acts as the
 * session's delegate; tests start a task, wait for the recorder to count its completion and only
 * then read the recorded events and body. The fixture tests share one session setup, while those
 * on ended sessions, threads and TLS build their own because they control when the session ends or
 * which certificates are trusted.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSHTTPCookieStorage.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSURLError.h"
#include "platform/foundation/NSURLProtocol.h"
#include "platform/foundation/NSURLSession.h"
#include "platform/foundation/PlatformSettings.h"
#include "support/LocalHTTPServer.h"
#include "support/PlatformSandbox.h"
#include "support/URLSessionRecorder.h"

namespace {

// A session on a fresh cookie storage and cache, with "*.test" names sent to a local server.
class URLSessionFixture : public testing::Test {
protected:
    // The host table is filled before a request can start, and the configuration gets its cookie
    // storage and cache before the session is made from it. Changing the configuration afterwards
    // calls for a new session, as the protocol class test shows.
    void SetUp() override {
        PlatformSettings::update([&](PlatformSettings& settings) {
            for (auto host : {"a.maker.test", "b.maker.test", "other.test"})
                settings.hostConnectTo.push_back(server.connectTo(host, 80));
        });
        configuration.setHTTPCookieStorage(cookies);
        configuration.setURLCache(cache);
        session = NSURLSession::sessionWithConfiguration(configuration, recorder);
    }
    // Ends the session while the server and the recorder still exist, since the fixture's members
    // are destroyed only after TearDown.
    void TearDown() override { session->invalidateAndCancel(); }

    NSURLRequest request(const std::string& url) { return NSURLRequest(NSURL::URLWithString(url)); }
    // Runs one request to its end. The recorder counts completions over the whole test, so the
    // third load waits for a total of 3; a task started without load must not be mixed in, or the
    // totals drift apart. A failed ASSERT_TRUE here leaves only this helper, not the calling test.
    void load(const NSURLRequest& request) {
        recorder->clearBody();
        session->dataTaskWithRequest(request)->resume();
        ASSERT_TRUE(recorder->waitForCompletions(++expectedCompletions));
    }

    // Declared first, so it is set up before the server and the session and outlives both.
    PlatformSandbox sandbox;
    LocalHTTPServer server;
    std::shared_ptr<NSHTTPCookieStorage> cookies = std::make_shared<NSHTTPCookieStorage>();
    std::shared_ptr<NSURLCache> cache = std::make_shared<NSURLCache>(1 << 20, 0);
    NSURLSessionConfiguration configuration = NSURLSessionConfiguration::defaultSessionConfiguration();
    std::shared_ptr<URLSessionRecorder> recorder = std::make_shared<URLSessionRecorder>();
    NSURLSessionPtr session;
    int expectedCompletions = 0;
};

TEST_F(URLSessionFixture, DeliversResponseDataAndCompletionOnTheSessionThread) {
    auto post = request("http://a.maker.test/echo/path?q=1");
    post.setHTTPMethod("POST");
    post.setHTTPBody(NSData::dataWithString("hello"));
    post.setValue("yes", "X-Custom");
    load(post);
    EXPECT_EQ(recorder->events(), (std::vector<std::string>{"response 200", "complete"}));
    auto echoed = recorder->echoed();
    EXPECT_EQ(echoed["method"], "POST");
    EXPECT_EQ(echoed["path"], "/echo/path");
    EXPECT_EQ(echoed["host"], "a.maker.test");
    EXPECT_EQ(echoed["body"], "hello");
    EXPECT_EQ(echoed["headers"]["X-Custom"], "yes");
    // Counts the different threads that called the delegate; a single one means that its callbacks
    // did not arrive from several threads.
    EXPECT_EQ(recorder->callingThreads(), 1u);
}

TEST_F(URLSessionFixture, StatusCodesAreResponsesNotErrors) {
    for (int status : {204, 404, 500}) {
        load(request("http://a.maker.test/status/" + std::to_string(status)));
        // Reading from the end finds the events of this load whatever earlier rounds recorded: the
        // response comes second to last, the completion last.
        EXPECT_EQ(recorder->events().end()[-2], "response " + std::to_string(status));
        EXPECT_EQ(recorder->events().back(), "complete");
    }
}

TEST_F(URLSessionFixture, CookiesSetByTheServerAreStoredAndSentBackByDomainAndPath) {
    // Decoded, the query asks for four cookies: host=1 for this host only, wide=2 for the domain
    // maker.test, deep=3 for the path /echo/deep, and foreign=4 for other.test. The last one is
    // refused, as a.maker.test may not set cookies for an unrelated domain.
    load(
        request("http://a.maker.test/set-cookie?c=host%3D1&c=wide%3D2%3B%20Domain%3Dmaker.test"
                "&c=deep%3D3%3B%20Path%3D%2Fecho%2Fdeep&c=foreign%3D4%3B%20Domain%3Dother.test"));
    EXPECT_EQ(cookies->cookies().size(), 3u) << "a cookie for another domain is refused";

    load(request("http://a.maker.test/echo/deep/x"));
    // The cookie with the longer path goes first, then the two that are valid for the whole host.
    EXPECT_EQ(recorder->echoed()["headers"]["Cookie"], "deep=3; host=1; wide=2");
    load(request("http://b.maker.test/echo"));
    // Only the cookie with a Domain attribute reaches the sibling host; host=1 stays with
    // a.maker.test, and deep=3 does not match here either.
    EXPECT_EQ(recorder->echoed()["headers"]["Cookie"], "wide=2");
    load(request("http://other.test/echo"));
    EXPECT_FALSE(recorder->echoed()["headers"].contains("Cookie"));
}

TEST_F(URLSessionFixture, AnExplicitCookieHeaderIsSentInsteadOfTheStorage) {
    // This cookie matches the request below, so if the storage were merged with the explicit
    // header, stored=1 would show up beside mine=2.
    cookies->setCookie(NSHTTPCookie::cookieWithProperties(
        {{NSHTTPCookieName, "stored"}, {NSHTTPCookieValue, "1"}, {NSHTTPCookieDomain, "a.maker.test"}}));
    auto explicitCookie = request("http://a.maker.test/echo");
    explicitCookie.setValue("mine=2", "Cookie");
    load(explicitCookie);
    EXPECT_EQ(recorder->echoed()["headers"]["Cookie"], "mine=2");
}

TEST_F(URLSessionFixture, RedirectsGoToTheDelegateAndAreLoadedAsNewRequests) {
    auto post =
        request("http://a.maker.test/redirect?status=303&to=http%3A%2F%2Fb.maker.test%2Fecho%2Fthere");
    post.setHTTPMethod("POST");
    post.setHTTPBody(NSData::dataWithString("form"));
    load(post);
    // A 303 turns the POST into a GET at the new address. The redirect itself is reported as a
    // redirect event only, and the one response recorded is that of the final request.
    EXPECT_EQ(recorder->events(), (std::vector<std::string>{"redirect 303 GET http://b.maker.test/echo/there",
                                                            "response 200", "complete"}));
    EXPECT_EQ(recorder->echoed()["host"], "b.maker.test");
    EXPECT_EQ(recorder->echoed()["method"], "GET");

    // With the redirect refused, the 302 and its own body, "moved", are delivered as an ordinary
    // answer, and the task still completes without an error.
    recorder->followRedirects = false;
    load(request("http://a.maker.test/redirect?to=%2Fecho"));
    EXPECT_EQ(recorder->events().end()[-2], "response 302") << "a refused redirect is the task's answer";
    EXPECT_EQ(recorder->body, "moved");
}

TEST_F(URLSessionFixture, ACancelledTaskEndsOnceWithMinus999AndNoAnswer) {
    auto task = session->dataTaskWithRequest(request("http://a.maker.test/hold"));
    task->resume();
    while (server.requestCount() == 0) std::this_thread::yield();
    // Cancelled only after the server has seen the request, so the cancellation hits a transfer
    // under way and not a task still waiting to start.
    task->cancel();
    ASSERT_TRUE(recorder->waitForCompletions(1));
    // The held answer is let go after the task has ended. The event list below must still contain
    // one completion and no response.
    server.releaseHeld();
    EXPECT_EQ(recorder->events(), (std::vector<std::string>{"complete -999"}));
    EXPECT_EQ(task->state(), NSURLSessionTaskState::Completed);
    EXPECT_EQ(task->error()->domain(), NSURLErrorDomain);
}

// Transfers reuse libcurl's handles: a plain GET after any other request goes out as
// nothing but a plain GET.
TEST_F(URLSessionFixture, NothingOfARequestReachesTheNextOne) {
    struct Case {
        const char* name;
        const char* method;
        const char* body;  // none: nullptr
    };
    // Each first request leaves a different trace a reused handle could keep: a body, the HEAD
    // setting that no body is expected, or a custom method name.
    const Case cases[] = {{"POST with a body", "POST", "secret-body"},
                          {"HEAD", "HEAD", nullptr},
                          {"PUT with a body", "PUT", "secret-body"},
                          {"DELETE", "DELETE", nullptr}};
    // Only the first path gets handlers for PUT and DELETE; the plain GET goes to /echo/next,
    // where the echoed request can be examined.
    for (auto method : {"PUT", "DELETE"})
        server.serve(method, "/echo/first", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("done", "text/plain");
        });
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        auto first = request("http://a.maker.test/echo/first");
        first.setHTTPMethod(testCase.method);
        if (testCase.body)
            first.setHTTPBody(NSData::dataWithString(testCase.body));
        first.setValue("Bearer secret-token", "Authorization");
        first.setValue("mine=1", "Cookie");
        first.setValue("yes", "X-Custom");
        load(first);
        // Confirms that the first request really went out with its method, since otherwise the
        // check of the second one would prove little.
        ASSERT_EQ(server.requests().back().method, testCase.method);

        load(request("http://a.maker.test/echo/next"));
        auto next = server.requests().back();
        EXPECT_EQ(next.method, "GET");
        EXPECT_EQ(next.path, "/echo/next");
        EXPECT_EQ(next.body, "");
        // The first three were set on the previous request. Content-Length and Content-Type would
        // betray a body left over from it.
        for (auto field : {"Authorization", "Cookie", "X-Custom", "Content-Length", "Content-Type"})
            EXPECT_FALSE(next.hasHeader(field)) << field;
        // After a HEAD this would fail if the handle still skipped response bodies, even with the
        // request itself looking right.
        EXPECT_EQ(recorder->echoed()["method"], "GET") << "the answer's body arrives";
    }
}

TEST_F(URLSessionFixture, FreshGetAnswersComeFromTheURLCache) {
    load(request("http://a.maker.test/cacheable"));
    load(request("http://a.maker.test/cacheable"));
    // The body numbers the server's calls, so "call 1" after two loads means that the second
    // answer came from the cache. The request count confirms it.
    EXPECT_EQ(recorder->body, "call 1");
    EXPECT_EQ(server.requestCount(), 1u);
    auto reload = request("http://a.maker.test/cacheable");
    // The policy passes over the stored answer although it is still fresh, so the server is asked
    // again and answers "call 2".
    reload.setCachePolicy(NSURLRequestCachePolicy::ReloadIgnoringLocalCacheData);
    load(reload);
    EXPECT_EQ(recorder->body, "call 2");
}

TEST_F(URLSessionFixture, FailuresMapToURLErrorCodes) {
    load(request("ftp://a.maker.test/file"));
    EXPECT_EQ(recorder->events().back(), "complete " + std::to_string(NSURLErrorUnsupportedURL));
    // Port 81 of the host table leads to a closed port.
    PlatformSettings::update(
        [](PlatformSettings& settings) { settings.hostConnectTo.push_back("a.maker.test:81:127.0.0.1:1"); });
    // The entry reads as name, port, target address, target port: a.maker.test:81 goes to port 1
    // of this machine. The running session picks the new entry up, so no new one is needed.
    load(request("http://a.maker.test:81/echo"));
    EXPECT_EQ(recorder->events().back(), "complete " + std::to_string(NSURLErrorCannotConnectToHost));
}

TEST_F(URLSessionFixture, ACompletionHandlerGetsTheWholeBody) {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<std::string> body;
    long status = 0;
    // The handler runs on another thread and writes to the test's locals by reference, so the test
    // has to wait for it before those go out of scope.
    session
        ->dataTaskWithRequest(
            request("http://a.maker.test/status/201"),
            [&](std::optional<NSData> data, NSHTTPURLResponsePtr response, NSErrorPtr error) {
                std::lock_guard lock(mutex);
                // Missing data is stored as an empty text. The body then has a value in any
                // outcome, so a failed request ends the wait at once and is caught by the
                // comparisons, with status -1 if there was no response.
                body = data ? data->string() : "";
                status = response ? response->statusCode() : -1;
                done.notify_all();
            })
        ->resume();
    std::unique_lock lock(mutex);
    // The condition is checked before sleeping, so a handler that ran before this point is not
    // missed.
    ASSERT_TRUE(done.wait_for(lock, std::chrono::seconds(20), [&] { return body.has_value(); }));
    EXPECT_EQ(*body, "status 201");
    EXPECT_EQ(status, 201);
}

// A protocol that answers requests marked "X-Canned" itself, and redirects "/away" to the
// server; it records the thread it ran on.
class CannedURLProtocol : public NSURLProtocol {
public:
    using NSURLProtocol::NSURLProtocol;
    // Both conditions must hold: the marker header is present and the request has not been tagged
    // as handled. The tag keeps a request made by startLoading from coming back to this class,
    // even if it carried the header.
    static bool canInitWithRequest(const NSURLRequest& request) {
        return request.valueForHTTPHeaderField("X-Canned").has_value() &&
               !NSURLProtocol::propertyForKey("handled", request);
    }
    static NSURLRequest canonicalRequestForRequest(const NSURLRequest& request) { return request; }
    // Plays the part of the network through the client. For "/away" it builds a new request, tags
    // it and reports a redirect, then returns without finishing, because the new request is loaded
    // in its place. Otherwise it reports the response, the data and the end, in that order, and
    // forbids caching.
    void startLoading() override {
        // Stored before the client hears anything, so a test that has seen the completion reads
        // the thread of that load.
        startThread = std::this_thread::get_id();
        auto self = this->self<NSURLProtocol>();
        if (request().URL()->path() == "/away") {
            NSURLRequest next(NSURL::URLWithString("http://a.maker.test/echo/after"));
            NSURLProtocol::setProperty(true, "handled", next);
            auto response = std::make_shared<const NSHTTPURLResponse>(
                request().URL(), 302, std::vector<NSHTTPHeaderFields::Field>{{"Location", "/echo/after"}});
            client()->URLProtocolWasRedirectedToRequest(self, next, response);
            return;
        }
        auto response = std::make_shared<const NSHTTPURLResponse>(request().URL(), 200,
                                                                  std::vector<NSHTTPHeaderFields::Field>{});
        client()->URLProtocolDidReceiveResponse(self, response, NSURLCacheStoragePolicy::NotAllowed);
        client()->URLProtocolDidLoadData(self, NSData::dataWithString("canned"));
        client()->URLProtocolDidFinishLoading(self);
    }
    void stopLoading() override { ++stops; }
    // Static because the session creates the protocol objects itself and the test has no hold on
    // them. The values outlive a test, which is why the stop count is set to 0 before use.
    static inline std::thread::id startThread;
    static inline std::atomic<int> stops{0};
};

TEST_F(URLSessionFixture, TheFirstProtocolClassThatTakesARequestLoadsIt) {
    auto protocolClass = NSURLProtocolClassOf<CannedURLProtocol>("CannedURLProtocol");
    configuration.setProtocolClasses({protocolClass});
    // The session from SetUp was made without the protocol class, so it is ended and replaced. It
    // had no tasks, so the count of expected completions still holds.
    session->invalidateAndCancel();
    session = NSURLSession::sessionWithConfiguration(configuration, recorder);
    CannedURLProtocol::stops = 0;

    auto canned = request("http://a.maker.test/anything");
    canned.setValue("1", "X-Canned");
    load(canned);
    EXPECT_EQ(recorder->body, "canned");
    EXPECT_EQ(server.requestCount(), 0u);
    // stopLoading is called once after a load that finished normally, not only after a
    // cancellation, so a protocol can release what it holds there.
    EXPECT_EQ(CannedURLProtocol::stops, 1);
    EXPECT_NE(CannedURLProtocol::startThread, std::this_thread::get_id());

    auto away = request("http://a.maker.test/away");
    away.setValue("1", "X-Canned");
    load(away);
    // Counted from the end, this load left a redirect, a response and a completion. The redirect's
    // request reached the server, which makes it the first request counted there.
    EXPECT_EQ(recorder->events().end()[-3], "redirect 302 GET http://a.maker.test/echo/after");
    EXPECT_EQ(recorder->echoed()["path"], "/echo/after") << "the redirect's request went to the network";

    load(request("http://a.maker.test/echo"));
    EXPECT_EQ(server.requestCount(), 2u) << "an unmarked request is not the protocol's";
}

TEST(URLSessionEnd, ATaskResumedAfterItsSessionEndedEndsCancelledAndHoldsNothing) {
    PlatformSandbox sandbox;
    auto recorder = std::make_shared<URLSessionRecorder>();
    auto session = NSURLSession::sessionWithConfiguration(
        NSURLSessionConfiguration::ephemeralSessionConfiguration(), recorder);
    auto task = session->dataTaskWithURL(NSURL::URLWithString("http://a.maker.test/echo"));
    // The task was created but not resumed, and it does not keep the session from ending: the
    // invalidation still arrives.
    session->finishTasksAndInvalidate();
    ASSERT_TRUE(recorder->waitForInvalidation());

    task->resume();
    // Checked straight after resume, without waiting: on an ended session the task completes
    // within the call itself.
    EXPECT_EQ(task->state(), NSURLSessionTaskState::Completed);
    ASSERT_TRUE(task->error());
    EXPECT_EQ(task->error()->code(), NSURLErrorCancelled);
    // The run loop has no work left to wait for.
    EXPECT_TRUE(NSRunLoop::mainRunLoop().runUntilIdle(1));
    EXPECT_EQ(recorder->completions, 0) << "the ended session's delegate hears nothing";
    // Work handed to the ended session is dropped, not kept forever.
    std::weak_ptr<NSURLSessionTask> weakTask = task;
    // The closure holds a copy of the task. If the ended session stored it, the weak pointer would
    // still find the task after the test gives up its own reference.
    session->performOnDelegateQueue([task] {});
    task.reset();
    EXPECT_TRUE(weakTask.expired());
}

// A task with a completion handler hears of its end, once, even after its session ended.
TEST(URLSessionEnd, AHandlerOfATaskResumedAfterItsSessionEndedIsCalledOnceCancelled) {
    PlatformSandbox sandbox;
    auto recorder = std::make_shared<URLSessionRecorder>();
    auto session = NSURLSession::sessionWithConfiguration(
        NSURLSessionConfiguration::ephemeralSessionConfiguration(), recorder);
    std::mutex mutex;
    std::condition_variable called;
    std::vector<long> codes;
    auto task = session->dataTaskWithRequest(
        NSURLRequest(NSURL::URLWithString("http://a.maker.test/echo")),
        [&](std::optional<NSData> data, NSHTTPURLResponsePtr response, NSErrorPtr error) {
            std::lock_guard lock(mutex);
            // Records the error code only if neither data nor response came with it, and 0
            // otherwise, so a mixed result fails the comparison at the end.
            codes.push_back(!data && !response && error ? error->code() : 0);
            called.notify_all();
        });
    session->finishTasksAndInvalidate();
    ASSERT_TRUE(recorder->waitForInvalidation());
    // Three calls that could each report the end: two resumes and a cancel. The handler must still
    // run only once.
    task->resume();
    task->resume();
    task->cancel();
    std::unique_lock lock(mutex);
    ASSERT_TRUE(called.wait_for(lock, std::chrono::seconds(20), [&] { return !codes.empty(); }));
    // Released before waiting on the queue, since a second handler call would need this mutex and
    // the wait would otherwise block for good.
    lock.unlock();
    // A second call would have been queued behind the first on the same queue.
    dispatch_sync(dispatch_get_global_queue(), [] {});
    lock.lock();
    EXPECT_EQ(codes, std::vector<long>{NSURLErrorCancelled});
}

// On Linux, /proc/self/task has one entry per thread of the process, so the number of entries is
// the number of threads. The count is a snapshot and includes the calling thread.
size_t threadsOfThisProcess() {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                             std::filesystem::directory_iterator()));
}

// What libcurl and the TLS library do for a session is over once the app has waited for the
// ending sessions: no thread of theirs runs on into the process's exit.
TEST(URLSessionEnd, WaitingForEndingSessionsLeavesNoneOfTheirThreads) {
    PlatformSandbox sandbox;
    LocalHTTPServer server(true, {"secure.maker.test"});
    PlatformSettings::update([&](PlatformSettings& settings) {
        // The certificate is trusted here so that the TLS connection is fully set up; a refused
        // one would not exercise the threads of a normal transfer.
        settings.hostConnectTo = {server.connectTo("secure.maker.test", 443)};
        settings.trustedCertificatesFile = server.certificateFile();
    });
    size_t before = 0;
    // The first round starts what lives on (the server's workers, the resolver's pool).
    for (int i = 0; i < 4; ++i) {
        if (i == 1) {
            // Ends what the first round started before counting, so the baseline holds only
            // threads that stay. Rounds 1 to 3 follow; if each left one thread behind, the final
            // count would be before + 3.
            NSURLSession::waitForEndingSessions();
            before = threadsOfThisProcess();
        }
        auto recorder = std::make_shared<URLSessionRecorder>();
        auto session = NSURLSession::sessionWithConfiguration(
            NSURLSessionConfiguration::ephemeralSessionConfiguration(), recorder);
        session->dataTaskWithURL(NSURL::URLWithString("https://secure.maker.test/echo"))->resume();
        ASSERT_TRUE(recorder->waitForCompletions(1));
        EXPECT_EQ(recorder->events().back(), "complete");
        session->finishTasksAndInvalidate();
        ASSERT_TRUE(recorder->waitForInvalidation());
    }
    NSURLSession::waitForEndingSessions();
    EXPECT_EQ(threadsOfThisProcess(), before);
}

TEST(URLSessionTLS, TrustedCertificatesAreAcceptedAndOthersRefused) {
    PlatformSandbox sandbox;
    LocalHTTPServer server(true, {"secure.maker.test"});
    // Only the host table is set, so the server's own certificate has nothing to vouch for it and
    // the first request has to fail.
    PlatformSettings::update([&](PlatformSettings& settings) {
        settings.hostConnectTo = {server.connectTo("secure.maker.test", 443)};
    });
    auto recorder = std::make_shared<URLSessionRecorder>();
    auto session = NSURLSession::sessionWithConfiguration(
        NSURLSessionConfiguration::ephemeralSessionConfiguration(), recorder);
    session->dataTaskWithURL(NSURL::URLWithString("https://secure.maker.test/echo"))->resume();
    ASSERT_TRUE(recorder->waitForCompletions(1));
    EXPECT_EQ(recorder->events().back(), "complete " + std::to_string(NSURLErrorServerCertificateUntrusted));

    // The same session is used again, so this also shows that the trusted certificates are looked
    // up for later requests and not fixed when the session is created.
    PlatformSettings::update(
        [&](PlatformSettings& settings) { settings.trustedCertificatesFile = server.certificateFile(); });
    session->dataTaskWithURL(NSURL::URLWithString("https://secure.maker.test/echo"))->resume();
    // The recorder is shared by both requests, so the second is done when the total reaches 2.
    ASSERT_TRUE(recorder->waitForCompletions(2));
    EXPECT_EQ(recorder->events().back(), "complete");
    EXPECT_EQ(recorder->echoed()["host"], "secure.maker.test");
    session->finishTasksAndInvalidate();
}

}  // namespace
