/*
 * Checks what a notification's quick action posts to the maker's server and when a failed post
 * leaves a retry notification behind. A response built by the test goes into the handler, the
 * handler passes a request to its sender, and the sender posts to a local server. The outcome is
 * then read from the bodies the server received, the URLs given to the sender and the centre's
 * pending requests. The notification centre is shared by the whole process, so it is emptied
 * before each handler is tried. The redirect test swaps no address, because there the app's own
 * URL loading has to meet the redirect.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>

#include "app/CustomURLProtocol.h"
#include "app/RichNotificationsHandler/RichNotificationsHandler.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/usernotifications/UNUserNotificationCenter.h"
#include "support/LocalHTTPServer.h"
#include "support/PlatformSandbox.h"
#include "support/TempDirectory.h"

namespace {

// The maker's quick-action endpoint on the local server: it answers each POST with the
// status set.
class QuickActionServer {
public:
    // The route reads status when a POST arrives, so a test can go from 500 to 200 between two
    // posts. It captures this, so the object has to stay where it was built.
    QuickActionServer() {
        local.serve("POST", "/quick", [this](const httplib::Request&, httplib::Response& response) {
            response.status = status.load();
        });
    }
    // A post answered with a failure status is listed too: after a 500 and then a 200 there are
    // two bodies, in that order.
    std::vector<std::string> receivedBodies() const {
        std::vector<std::string> bodies;
        for (auto& request : local.requests()) bodies.push_back(request.body);
        return bodies;
    }

    std::atomic<int> status{200};
    // Declared after status and so destroyed before it: the route cannot run once the value it
    // reads is gone.
    LocalHTTPServer local;
};

// An app package on the maker's domain; the handler's posts to that domain go to the
// local server through the app's own URL loading (the sender only swaps the address).
class QuickActionApp {
public:
    // Info.plist is written before the sandbox is set up on the package, so the maker's domain is
    // known by the time the handler compares a URL with it.
    QuickActionApp() {
        std::ofstream(package.join("Info.plist"))
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>CFBundleIdentifier</key><string>com.example.app</string>"
               "<key>ZentoDomain</key><string>maker.example</string></dict></plist>\n";
        sandbox = std::make_unique<PlatformSandbox>(package.path());
        // The centre is the process's: an earlier test's retry would still be pending.
        UNUserNotificationCenter::currentNotificationCenter()->removeAllPendingNotificationRequests();
        int port = server.local.port();
        // The sender notes the URL the handler chose before swapping it. An empty list therefore
        // means that the handler never called its sender, which the server's silence alone would
        // not prove.
        handler = std::make_shared<RichNotificationsHandler>(
            [this, port](const QuickActionRequest& request,
                         std::function<void(long, NSErrorPtr)> completion) {
                sent.push_back(request.url);
                QuickActionRequest local = request;
                local.url = "http://127.0.0.1:" + std::to_string(port) + "/quick";
                defaultQuickActionSender()(local, std::move(completion));
            });
    }

    // Wraps the payload as if the notification had been delivered now. The action is the
    // identifier of the chosen button; the text is what the user typed, and is absent for a button
    // without a text field.
    static UNNotificationResponsePtr response(const ScriptValue& userInfo, const std::string& action,
                                              std::optional<std::string> text = std::nullopt) {
        UNNotificationContent content;
        content.title = "New message";
        content.body = "Are you coming?";
        content.categoryIdentifier = "reply";
        content.userInfo = userInfo;
        auto request = UNNotificationRequest::requestWithIdentifier("message-1", content, nullptr);
        auto notification = std::make_shared<UNNotification>(UNNotification{request, NSDate::date()});
        return std::make_shared<UNNotificationResponse>(UNNotificationResponse{notification, action, text});
    }

    // Answers the response and waits for the handler's completion; answers how many
    // times it ran.
    int answer(const UNNotificationResponsePtr& response) {
        // The counter is shared with the completion instead of captured by reference, so a call
        // that comes after this method has returned still has somewhere to write.
        auto calls = std::make_shared<std::atomic<int>>(0);
        handler->userNotificationCenterDidReceiveNotificationResponse(
            UNUserNotificationCenter::currentNotificationCenter(), response, [calls] { ++*calls; });
        EXPECT_TRUE(NSRunLoop::mainRunLoop().runUntil([&] { return calls->load() > 0; }));
        // The wait ends at the first call. Draining the loop afterwards gives a second call the
        // chance to show up as a count of 2.
        NSRunLoop::mainRunLoop().runUntilIdle();
        return calls->load();
    }

    // Finds the retry by its fixed identifier and answers null when none is scheduled. It is
    // static because the centre belongs to the process and not to one app.
    static UNNotificationRequestPtr pendingRetry() {
        for (const auto& request :
             UNUserNotificationCenter::currentNotificationCenter()->pendingNotificationRequests())
            if (request->identifier == RichNotificationsHandler::kRetryIdentifier)
                return request;
        return nullptr;
    }

    // Members are destroyed from the last to the first: the handler goes before the sandbox, the
    // sandbox before its directory, and the server last.
    QuickActionServer server;
    TempDirectory package{"cvx-quick-app"};
    std::unique_ptr<PlatformSandbox> sandbox;
    std::shared_ptr<RichNotificationsHandler> handler;
    std::vector<std::string> sent;
};

const ScriptValue kQuickActionInfo = {{"ping.quickActionUrl", "https://api.maker.example/quick"},
                                      {"ping.quickActionToken", "token-7"}};

}  // namespace

// Success is the 2xx range and not 200 alone: 201 and 204 leave no retry, while 404 and 500 each
// leave one. A new app for each case starts with no received bodies and no pending retry.
TEST(QuickActions, TheChosenActionIsPostedAndOnlyAFailureSchedulesTheRetry) {
    struct Case {
        int status;
        bool retry;
    };
    for (const Case c :
         {Case{200, false}, Case{201, false}, Case{204, false}, Case{500, true}, Case{404, true}}) {
        SCOPED_TRACE(c.status);
        QuickActionApp app;
        app.server.status = c.status;
        EXPECT_EQ(app.answer(QuickActionApp::response(kQuickActionInfo, "reply", "On my way")), 1);
        auto bodies = app.server.receivedBodies();
        ASSERT_EQ(bodies.size(), 1u);
        // Parsing makes the comparison independent of key order and spacing, so the layout is
        // checked separately on the raw text.
        auto body = ScriptValue::parse(bodies[0]);
        EXPECT_EQ(body, ScriptValue({{"actionIdentifier", "reply"},
                                     {"actionToken", "token-7"},
                                     {"params", ScriptValue::array({"On my way"})}}));
        EXPECT_NE(bodies[0].find('\n'), std::string::npos) << "pretty-printed";
        auto request = app.server.local.requests()[0];
        EXPECT_EQ(request.header("Content-Type"), "application/json");
        EXPECT_EQ(request.header("Accept"), "application/json");

        auto retry = QuickActionApp::pendingRetry();
        // A mismatch ends the whole test here. Past this line a null retry is the expected end of
        // a success case.
        ASSERT_EQ(retry != nullptr, c.retry);
        if (!retry)
            continue;
        EXPECT_EQ(retry->content.categoryIdentifier, "richNotificationRetry");
        EXPECT_EQ(retry->content.title, "Message failed to send");
        EXPECT_EQ(retry->content.subtitle, "Long press to retry");
        EXPECT_EQ(retry->content.body, "");
        // The retry carries the posted body and the token, so answering it needs nothing from the
        // first notification.
        EXPECT_EQ(retry->content.userInfo["richNotificationData"], body);
        EXPECT_EQ(retry->content.userInfo["ping.quickActionToken"], "token-7");
        auto trigger = std::dynamic_pointer_cast<UNTimeIntervalNotificationTrigger>(retry->trigger);
        ASSERT_TRUE(trigger);
        EXPECT_EQ(trigger->timeInterval(), 1.0);
        EXPECT_FALSE(trigger->repeats());
    }
}

// The pending retry itself becomes the notification that is answered. The second body still says
// "yes" although the answer's action is "retry", which shows that it comes from the stored data;
// and since nothing was typed, it has no "params" key.
TEST(QuickActions, ARetryNotificationPostsItsStoredBodyAgain) {
    QuickActionApp app;
    app.server.status = 500;
    app.answer(QuickActionApp::response(kQuickActionInfo, "yes"));
    auto retry = QuickActionApp::pendingRetry();
    ASSERT_TRUE(retry);

    app.server.status = 200;
    auto notification = std::make_shared<UNNotification>(UNNotification{retry, NSDate::date()});
    auto again = std::make_shared<UNNotificationResponse>(UNNotificationResponse{notification, "retry"});
    EXPECT_EQ(app.answer(again), 1);
    auto bodies = app.server.receivedBodies();
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(ScriptValue::parse(bodies[1]),
              ScriptValue({{"actionIdentifier", "yes"}, {"actionToken", "token-7"}}));
}

// A refused request is not a failed one: the completion still runs once, but nothing is sent and
// no retry is scheduled.
TEST(QuickActions, PostsOnlyToHttpsOnTheMakersDomainAndNothingForATapOrAMissingKey) {
    struct Case {
        const char* what;
        ScriptValue info;
        std::string action;
    };
    // Each URL comes with a token, so a refusal can only be due to the URL.
    auto withURL = [](const std::string& url) {
        return ScriptValue({{"ping.quickActionUrl", url}, {"ping.quickActionToken", "t"}});
    };
    // "evilmaker.example" ends in the domain without a dot before it, and "maker.example.evil.net"
    // only begins with it, so neither a bare suffix nor a prefix comparison will do. The hosts
    // with an escape or an underscore do end in ".maker.example" and have to be refused for their
    // characters. The last two entries have an allowed URL and fail on the action or the missing
    // token.
    const Case cases[] = {
        {"foreign host", withURL("https://collector.example.net/quick"), "reply"},
        {"a look-alike host", withURL("https://evilmaker.example/quick"), "reply"},
        {"the domain as a prefix", withURL("https://maker.example.evil.net/quick"), "reply"},
        {"plain http on the maker's domain", withURL("http://api.maker.example/quick"), "reply"},
        {"credentials in the URL", withURL("https://user@api.maker.example/quick"), "reply"},
        {"not a URL", withURL("::"), "reply"},
        {"an escaped slash in the host", withURL("https://evil.test%2F.maker.example/quick"), "reply"},
        {"an escaped NUL in the host", withURL("https://evil.test%00.maker.example/quick"), "reply"},
        {"an underscore in the host", withURL("https://evil_host.maker.example/quick"), "reply"},
        {"a plain tap", kQuickActionInfo, UNNotificationDefaultActionIdentifier},
        {"no token", ScriptValue({{"ping.quickActionUrl", "https://api.maker.example/quick"}}), "reply"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QuickActionApp app;
        EXPECT_EQ(app.answer(QuickActionApp::response(c.info, c.action)), 1);
        EXPECT_TRUE(app.sent.empty());
        EXPECT_TRUE(app.server.receivedBodies().empty());
        EXPECT_EQ(QuickActionApp::pendingRetry(), nullptr);
    }
    // The app is here for its package, which names the maker's domain. The bare domain is allowed
    // as well as its subdomains, and letter case does not count in scheme or host.
    QuickActionApp app;
    EXPECT_TRUE(RichNotificationsHandler::isAllowedQuickActionURL("https://maker.example/quick"));
    EXPECT_TRUE(RichNotificationsHandler::isAllowedQuickActionURL("HTTPS://API.Maker.Example/quick"));
}

TEST(QuickActions, AnUnreachableServerSchedulesTheRetry) {
    QuickActionApp app;
    // A port bound without listening: connections to it are refused.
    int socketFd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0, which asks the system for a free one; getsockname then writes the number
    // it chose into address. The socket is held open to the end so that no one else can take the
    // port.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::getsockname(socketFd, reinterpret_cast<sockaddr*>(&address), &length);
    int closedPort = ntohs(address.sin_port);
    auto handler = std::make_shared<RichNotificationsHandler>(
        [closedPort](const QuickActionRequest& request, std::function<void(long, NSErrorPtr)> completion) {
            QuickActionRequest local = request;
            local.url = "http://127.0.0.1:" + std::to_string(closedPort) + "/quick";
            defaultQuickActionSender()(local, std::move(completion));
        });
    app.handler = handler;
    EXPECT_EQ(app.answer(QuickActionApp::response(kQuickActionInfo, "reply")), 1);
    EXPECT_NE(QuickActionApp::pendingRetry(), nullptr);
    ::close(socketFd);
}

TEST(QuickActions, ARedirectFromTheMakersEndpointIsNotFollowedAndCountsAsAFailure) {
    // The maker's endpoint over https, and a collector elsewhere over plain http, both on
    // the loopback; the post goes through the app's own URL loading and its interception.
    LocalHTTPServer maker(true, {"api.maker.example"});
    LocalHTTPServer collector;
    TempDirectory package{"cvx-quick-redirect"};
    std::ofstream(package.join("Info.plist"))
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>CFBundleIdentifier</key><string>com.example.app</string>"
           "<key>ZentoDomain</key><string>maker.example</string></dict></plist>\n";
    // 307 and 308 keep the method and body, so following one would hand the typed reply to the
    // collector. A 302 is commonly followed with a GET, and must count as a failure just the same.
    for (int status : {307, 308, 302}) {
        SCOPED_TRACE(status);
        PlatformSandbox sandbox(package.path());
        UNUserNotificationCenter::currentNotificationCenter()->removeAllPendingNotificationRequests();
        // Both names lead to loopback ports, and the maker's certificate is accepted, so the
        // handler can use the https URL as it stands.
        PlatformSettings::update([&](PlatformSettings& settings) {
            settings.hostConnectTo = {maker.connectTo("api.maker.example", 443),
                                      collector.connectTo("collector.example", 80)};
            settings.trustedCertificatesFile = maker.certificateFile();
        });
        CustomURLProtocol::install();
        auto handler = std::make_shared<RichNotificationsHandler>();
        std::string url = "https://api.maker.example/redirect?to=http://collector.example/echo&status=" +
                          std::to_string(status);
        auto calls = std::make_shared<std::atomic<int>>(0);
        // The maker's server lives through all three passes, so the requests of this pass are
        // counted from here.
        size_t before = maker.requestCount();
        handler->userNotificationCenterDidReceiveNotificationResponse(
            UNUserNotificationCenter::currentNotificationCenter(),
            QuickActionApp::response({{"ping.quickActionUrl", url}, {"ping.quickActionToken", "token-7"}},
                                     "reply", "secret reply"),
            [calls] { ++*calls; });
        ASSERT_TRUE(NSRunLoop::mainRunLoop().runUntil([&] { return calls->load() > 0; }));
        NSRunLoop::mainRunLoop().runUntilIdle();
        EXPECT_EQ(calls->load(), 1);

        auto requests = maker.requests();
        ASSERT_EQ(requests.size(), before + 1);
        EXPECT_EQ(requests.back().method, "POST");
        EXPECT_NE(requests.back().body.find("secret reply"), std::string::npos);
        EXPECT_EQ(collector.requestCount(), 0u) << "the redirect was followed";
        auto retry = QuickActionApp::pendingRetry();
        ASSERT_NE(retry, nullptr) << "an unfollowed redirect is a failure";
        EXPECT_EQ(retry->content.userInfo["richNotificationData"]["params"],
                  ScriptValue::array({"secret reply"}));
    }
}
