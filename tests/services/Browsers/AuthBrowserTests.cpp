/*
 * Drives the sign-in module from scripts, through a presented web sheet, against a loopback HTTP
 * server that plays the identity provider. Each test starts a call with openAuth, which also runs
 * the queues until idle, and then acts on the sheet as the user would or calls closeAuth as the
 * scripts would. A finished sign-in takes two steps: settle follows the redirects until the sheet
 * goes, and sheetDismissed moves the test clock on so that the completion arrives. Reading the
 * answer between the two is too early, and several tests use that gap to start or close another
 * session.
 */
#include <gtest/gtest.h>

#include "platform/authenticationservices/ASWebAuthenticationSession.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSCharacterSet.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSString+NSURLUtilities.h"
#include "platform/runtime/RCTHost.h"
#include "platform/runtime/RCTInstance.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIWindow.h"
#include "services/Browsers/AuthBrowserManager.h"
#include "support/LocalHTTPServer.h"
#include "support/PlatformSandbox.h"
#include "tests/modules/support/ModuleHost.h"

namespace {

std::string authTestEncoded(const std::string& text) {
    return NSURLUtilities::stringByAddingPercentEncodingWithAllowedCharacters(
        text, NSCharacterSet::alphanumericCharacterSet());
}

// An identity provider on the loopback, reached as idp.zento.test. Its sign-in runs
// /authorize → /login (a form, unless its session cookie is sent) → POST /login (sets the
// cookie) → /consent → the client's redirect_uri with a code and the state. /federate
// sends the browser on to a partner that does not answer.
class IdentityProviderServer {
public:
    // Compared with the raw form body, which is not decoded. submitPassword sends its text
    // unencoded too, so a password with characters that forms escape would need changes on both
    // sides.
    static constexpr const char* kPassword = "open-sesame";

    // The handlers keep nothing between requests. The state and redirect_uri travel in the query
    // of each redirect and form action, and being signed in lives in the browser's cookie, so one
    // server can take several sign-ins in turn.
    IdentityProviderServer() {
        server.serve("GET", "/authorize", [](const httplib::Request& request, httplib::Response& response) {
            // The cookie's name is enough; its value is not compared.
            bool signedIn = request.get_header_value("Cookie").find("idp_session=") != std::string::npos;
            response.set_redirect((signedIn ? "/consent?" : "/login?") + passOn(request));
        });
        server.serve("GET", "/login", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(loginForm(request), "text/html");
        });
        server.serve("POST", "/login", [](const httplib::Request& request, httplib::Response& response) {
            if (request.body != std::string("password=") + kPassword) {
                // The form comes back with the 401, carrying the same state and redirect_uri, so
                // the same sheet can submit again.
                response.status = 401;
                response.set_content(loginForm(request), "text/html");
                return;
            }
            response.set_header("Set-Cookie", "idp_session=s1; Path=/; HttpOnly");
            // A 303 makes the browser go on with a GET. /consent is served for GET alone, so a
            // redirect that repeated the POST would not reach it.
            response.set_redirect("/consent?" + passOn(request), 303);
        });
        server.serve("GET", "/consent", [](const httplib::Request& request, httplib::Response& response) {
            // The parameters arrive decoded, so the state is encoded again here. The redirect_uri
            // must have no query of its own, because "?code=" is simply appended.
            response.set_redirect(request.get_param_value("redirect_uri") +
                                  "?code=c0de&state=" + authTestEncoded(request.get_param_value("state")));
        });
        server.serve("GET", "/federate", [](const httplib::Request&, httplib::Response& response) {
            // SetUp maps this host to a port where nothing listens, so following the redirect ends
            // in a connection error and not in a page with an HTTP status.
            response.set_redirect("http://partner.zento.test/sso");
        });
    }

    // "GET /authorize", "POST /login", ... in the order they came.
    std::vector<std::string> requests() const {
        std::vector<std::string> seen;
        for (auto& request : server.requests()) seen.push_back(request.method + " " + request.path);
        return seen;
    }
    // The sign-in URL of a client whose callback is redirectURI.
    std::string authorizeURL(const std::string& redirectURI) const {
        // The login_hint is already encoded, and redirectURI is encoded here, so callers pass it
        // plain. The fixed state "st4te" is what the tests look for in the callback and in the
        // log.
        return "http://idp.zento.test/authorize?client_id=zento&state=st4te&login_hint=ann%40zento.test"
               "&redirect_uri=" +
               authTestEncoded(redirectURI);
    }

    // Public because the fixture needs its port to map the host name.
    LocalHTTPServer server;

private:
    // Reads the two parameters decoded and encodes them again. The others, such as client_id and
    // login_hint, are dropped after /authorize.
    static std::string passOn(const httplib::Request& request) {
        return "state=" + authTestEncoded(request.get_param_value("state")) +
               "&redirect_uri=" + authTestEncoded(request.get_param_value("redirect_uri"));
    }
    // submitPassword finds the form by the text "Sign in" and its target by the quoted action
    // attribute, so this markup and that helper must change together. The encoding in passOn keeps
    // a quote in the state from ending the attribute.
    static std::string loginForm(const httplib::Request& request) {
        return "<form method=\"post\" action=\"/login?" + passOn(request) +
               "\">Sign in<input name=\"password\"></form>";
    }
};

constexpr const char* kAppCallback = "https://app.zento.test/auth/callback";

// The app in the foreground with a key window; the scripts call "AuthBrowserManager".
class AuthBrowserFixture : public testing::Test {
protected:
    // The provider is a member and so already built, which is why its port can be read here. The
    // cookie storage is shared by the sheets and outlives a test, so it is emptied; a cookie left
    // by an earlier sign-in would skip the login form.
    void SetUp() override {
        UIApplication::resetSharedApplication();
        PlatformSettings::update([&](PlatformSettings& settings) {
            settings.hostConnectTo = {"idp.zento.test:80:127.0.0.1:" + std::to_string(provider.server.port()),
                                      // Nothing listens on port 1.
                                      "partner.zento.test:80:127.0.0.1:1"};
        });
        window = UIWindow::create();
        window->makeKeyAndVisible();
        UIApplication::sharedApplication()->setApplicationState(UIApplicationState::Active);
        ASWebAuthenticationSession::browserCookieStorage()->removeCookiesSinceDate(0);
        AuthBrowserManager::registerModule();
        scripts = std::make_unique<ModuleHost>();
    }
    // The scripts and their modules go first, while the window and the application they were using
    // still exist.
    void TearDown() override {
        scripts.reset();
        window.reset();
        UIApplication::resetSharedApplication();
    }

    // Returns the call's handle without waiting for an answer. Sessions are ephemeral by default,
    // so that a sign-in leaves no cookie that would let the next one in the same test skip the
    // form.
    int openAuth(const std::string& authURL, const std::string& redirectHost = "app.zento.test",
                 const std::string& redirectPath = "/auth/callback",
                 const ScriptValue& options = {{"ephemeralSession", true}}) {
        int call =
            scripts->begin("AuthBrowserManager", "openAuth", {authURL, redirectHost, redirectPath, options});
        settle();
        return call;
    }
    // Lets the scripts' calls, the sheet's loading and the main queue run out.
    void settle() {
        // The scripts go first, since their calls may put work on the main queue, which the next
        // line empties.
        scripts->evaluate("0");
        NSRunLoop::mainRunLoop().runUntilIdle();
    }
    // The sheet has gone: its completion comes once its dismissal is over.
    void sheetDismissed() {
        PlatformClock::advance(ASWebAuthenticationSession::kDismissDuration);
        settle();
    }
    // Folds a rejection into one string, such as "rejected INVALID_URL Invalid auth URL", so that
    // a single comparison covers both outcomes as well as the value.
    ScriptValue answer(int call) {
        auto settled = scripts->finish(call);
        return settled.resolved ? settled.value
                                : ScriptValue("rejected " + settled.code + " " + settled.message);
    }
    std::shared_ptr<AuthBrowserManager> module() {
        return std::dynamic_pointer_cast<AuthBrowserManager>(
            scripts->host()->instance()->moduleForName(AuthBrowserManager::kName));
    }
    // Null once no sheet is presented. That happens when the dismissal begins, before the
    // completion is delivered.
    static ASWebAuthenticationSessionPtr sheet() { return ASWebAuthenticationSession::presentedSession(); }
    // The user signs in on the form on show.
    static void submitPassword(const std::string& password) {
        // A failed ASSERT ends this helper and not the test that called it, so the test goes on to
        // its own checks.
        auto form = sheet();
        ASSERT_TRUE(form);
        ASSERT_NE(form->pageContent().find("Sign in"), std::string::npos) << form->pageContent();
        // Skips the 8 characters of action=" and cuts at the next quote, which leaves a path such
        // as /login?state=st4te&redirect_uri=... to put after the host.
        auto action = form->pageContent().substr(form->pageContent().find("action=\"") + 8);
        action = action.substr(0, action.find('"'));
        NSURLRequest post(NSURL::URLWithString("http://idp.zento.test" + action));
        post.setHTTPMethod("POST");
        post.setHTTPBody(NSData::dataWithString("password=" + password));
        post.setValue("application/x-www-form-urlencoded", "Content-Type");
        form->userOpens(post);
    }

    // Members are built in this order and destroyed in reverse, so the log capture and the sandbox
    // are in place before the provider starts and outlast it.
    NSLogCapture log;
    PlatformSandbox sandbox;
    IdentityProviderServer provider;
    std::shared_ptr<UIWindow> window;
    std::unique_ptr<ModuleHost> scripts;
};

TEST_F(AuthBrowserFixture, SignInFollowsTheProvidersChainToTheCallback) {
    struct Case {
        int systemMajor, systemMinor;
        std::string redirectHost, redirectPath, callback;
    };
    // 17.4 is the first version that takes a host and path, so 17.4 and 17.3 test both sides of
    // the boundary.
    for (const auto& c : std::vector<Case>{
             {18, 0, "app.zento.test", "/auth/callback", kAppCallback},
             {17, 4, "app.zento.test", "/auth/callback", kAppCallback},
             // Before 17.4 the host names the callback's scheme and the path is not used.
             {17, 3, "zentoapp", "/not-used", "zentoapp://auth/callback"},
         }) {
        SCOPED_TRACE(std::to_string(c.systemMajor) + "." + std::to_string(c.systemMinor));
        PlatformSettings::update([&](PlatformSettings& settings) {
            settings.systemVersionMajor = c.systemMajor;
            settings.systemVersionMinor = c.systemMinor;
        });
        int call = openAuth(provider.authorizeURL(c.callback), c.redirectHost, c.redirectPath);
        ASSERT_TRUE(sheet());
        EXPECT_EQ(sheet()->pageURL()->path(), "/login");
        submitPassword("wrong");
        settle();
        ASSERT_TRUE(sheet()) << "a failed sign-in stays on the provider's page";
        EXPECT_EQ(sheet()->pageStatusCode(), 401);
        EXPECT_FALSE(scripts->settled(call));

        submitPassword(IdentityProviderServer::kPassword);
        settle();
        EXPECT_FALSE(sheet());
        EXPECT_FALSE(scripts->settled(call)) << "the answer comes once the sheet has gone";
        sheetDismissed();
        // The whole callback URL is handed over, query included. The state returns unchanged
        // because "st4te" has nothing to encode.
        EXPECT_EQ(answer(call),
                  (ScriptValue{{"type", "success"}, {"url", c.callback + "?code=c0de&state=st4te"}}));
        EXPECT_FALSE(module()->authSession());
    }
    auto requests = provider.requests();
    // The first five requests belong to the first case; the later cases add theirs behind them.
    // The two POSTs are the wrong password and the right one. The size check must come first, or
    // begin() + 5 could run past the end.
    ASSERT_GE(requests.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(requests.begin(), requests.begin() + 5),
              (std::vector<std::string>{"GET /authorize", "GET /login", "POST /login", "POST /login",
                                        "GET /consent"}));
    EXPECT_TRUE(log.contains("[AuthBrowser] URL: idp.zento.test/authorize"));
    EXPECT_TRUE(log.contains("[AuthBrowser] Using iOS < 17.4 callbackURLScheme: zentoapp"));
    // Goes through the lines of all three cases, so both the opening URL and the callback URL are
    // covered.
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.find("st4te"), std::string::npos)
            << "the sign-in's secrets stay out of the log: " << line;
        EXPECT_EQ(line.find("c0de"), std::string::npos) << line;
        EXPECT_EQ(line.find("login_hint"), std::string::npos) << line;
    }
}

// The order of the three sign-ins matters. SetUp emptied the cookies, so the first shows the form
// and leaves a cookie. The second goes from /authorize straight to /consent and is over before
// openAuth returns, so no sheet is found. The third ignores the cookie, which is still there.
TEST_F(AuthBrowserFixture, OnlyAnEphemeralSessionSignsInAgainAfterTheProviderSetItsCookie) {
    auto signInAgain = [&](bool ephemeral) {
        int call = openAuth(provider.authorizeURL(kAppCallback), "app.zento.test", "/auth/callback",
                            {{"ephemeralSession", ephemeral}});
        bool formShown = sheet() != nullptr;
        if (formShown)
            submitPassword(IdentityProviderServer::kPassword);
        settle();
        sheetDismissed();
        EXPECT_EQ(answer(call)["type"], "success");
        return formShown;
    };
    EXPECT_TRUE(signInAgain(false));
    EXPECT_FALSE(signInAgain(false)) << "the browser's cookie carries the provider's session";
    EXPECT_TRUE(signInAgain(true)) << "an ephemeral sheet has no cookies";
    EXPECT_TRUE(log.contains("[AuthBrowser] ephemeralSession: YES"));
}

// Both outcomes resolve the promise with a type; neither rejects it.
TEST_F(AuthBrowserFixture, TheUsersCancelAndALoadingErrorAreAnswers) {
    int cancelled = openAuth(provider.authorizeURL(kAppCallback));
    ASSERT_TRUE(sheet());
    sheet()->userCancels();
    sheetDismissed();
    EXPECT_EQ(answer(cancelled), (ScriptValue{{"type", "cancel"}}));
    EXPECT_TRUE(log.contains("[AuthBrowser] User cancelled login"));
    EXPECT_FALSE(module()->authSession());

    // Nobody touches this sheet: the failed connection to the partner ends it, and the clock only
    // has to pass its dismissal.
    int failed = openAuth("http://idp.zento.test/federate?client_id=zento");
    sheetDismissed();
    auto failure = answer(failed);
    EXPECT_EQ(failure["type"], "error") << failure.dump();
    // The wording is left open, but it must say something more specific than "Unknown error".
    EXPECT_FALSE(failure["error"].get<std::string>().empty());
    EXPECT_NE(failure["error"], "Unknown error");
    EXPECT_FALSE(module()->authSession());
}

TEST_F(AuthBrowserFixture, ASecondSignInCancelsTheFirstWhichAnswersCancel) {
    int first = openAuth(provider.authorizeURL(kAppCallback));
    auto firstSheet = sheet();
    ASSERT_TRUE(firstSheet);
    int second = openAuth(provider.authorizeURL(kAppCallback));
    // The clock has not moved since the second call, so this answer cannot have waited for a
    // dismissal.
    EXPECT_TRUE(scripts->settled(first)) << "the platform calls no completion for a cancelled session";
    EXPECT_EQ(answer(first), (ScriptValue{{"type", "cancel"}}));
    ASSERT_TRUE(sheet());
    // Holding firstSheet keeps its address from being reused, so different pointers do mean
    // different sheets.
    EXPECT_NE(sheet(), firstSheet);

    submitPassword(IdentityProviderServer::kPassword);
    settle();
    sheetDismissed();
    EXPECT_EQ(answer(second)["type"], "success");

    int closed = openAuth(provider.authorizeURL(kAppCallback));
    // As with a superseded session, the cancel is answered without sheetDismissed.
    scripts->evaluate("NativeModules.AuthBrowserManager.closeAuth()");
    settle();
    EXPECT_FALSE(sheet());
    EXPECT_EQ(answer(closed), (ScriptValue{{"type", "cancel"}}));
    EXPECT_FALSE(module()->authSession());
}

// The first sign-in reached its callback; its completion is on its way while the scripts
// start a second one. The first still signs in, and its late completion leaves the second
// session current.
TEST_F(AuthBrowserFixture, ALateCompletionOfASupersededSessionLeavesItsSuccessorCurrent) {
    int first = openAuth(provider.authorizeURL(kAppCallback));
    // After this and settle the callback has been reached, but the clock stands still, so the
    // first completion stays pending while the second call starts.
    submitPassword(IdentityProviderServer::kPassword);
    settle();
    ASSERT_FALSE(sheet()) << "the first sheet is going";
    int second = openAuth(provider.authorizeURL(kAppCallback));
    EXPECT_FALSE(scripts->settled(first)) << "its outcome comes with its completion";
    // Kept to compare by identity: the late completion must clear the current session only if it
    // is its own.
    auto successor = module()->authSession();
    ASSERT_TRUE(successor);

    sheetDismissed();  // the first completion arrives
    auto signedIn = answer(first);
    EXPECT_EQ(signedIn["type"], "success") << signedIn.dump();
    EXPECT_NE(signedIn.value("url", "").find("code="), std::string::npos) << signedIn.dump();
    EXPECT_EQ(module()->authSession(), successor);
    EXPECT_FALSE(scripts->settled(second));
    scripts->evaluate("NativeModules.AuthBrowserManager.closeAuth()");
    settle();
    EXPECT_FALSE(sheet()) << "closeAuth still reaches the successor";
    EXPECT_EQ(answer(second), (ScriptValue{{"type", "cancel"}}));
}

// closeAuth while the sheet of a completed sign-in goes away: the sign-in stands.
TEST_F(AuthBrowserFixture, ClosingDuringTheDismissalOfACompletedSignInKeepsItsSuccess) {
    int signIn = openAuth(provider.authorizeURL(kAppCallback));
    submitPassword(IdentityProviderServer::kPassword);
    settle();
    ASSERT_FALSE(sheet());
    // Falls between the sheet's going and its completion. Answering cancel here would throw away a
    // code the provider has already issued.
    scripts->evaluate("NativeModules.AuthBrowserManager.closeAuth()");
    settle();
    EXPECT_FALSE(scripts->settled(signIn));
    sheetDismissed();
    auto outcome = answer(signIn);
    EXPECT_EQ(outcome["type"], "success") << outcome.dump();
    EXPECT_FALSE(module()->authSession());

    // A sheet still up is cancelled as before.
    int open = openAuth(provider.authorizeURL(kAppCallback));
    ASSERT_TRUE(sheet());
    scripts->evaluate("NativeModules.AuthBrowserManager.closeAuth()");
    settle();
    EXPECT_EQ(answer(open), (ScriptValue{{"type", "cancel"}}));
}

TEST_F(AuthBrowserFixture, RejectionsAndAvailability) {
    EXPECT_EQ(scripts->call("AuthBrowserManager", "isAvailable", ScriptValue::array()).value, true);

    int running = openAuth(provider.authorizeURL(kAppCallback));
    // The same pointer afterwards shows that the URL is checked before the running session is
    // cancelled. The space in the host is what makes the URL invalid.
    auto current = module()->authSession();
    EXPECT_EQ(answer(openAuth("https://idp zento.test/authorize")), "rejected INVALID_URL Invalid auth URL");
    EXPECT_EQ(module()->authSession(), current) << "a bad URL leaves the running session alone";
    EXPECT_FALSE(scripts->settled(running));
    EXPECT_TRUE(log.contains("[AuthBrowser] ERROR: Invalid URL"));
    scripts->evaluate("NativeModules.AuthBrowserManager.closeAuth()");
    settle();
    EXPECT_EQ(answer(running), (ScriptValue{{"type", "cancel"}}));

    // No window to show the sheet above: the anchor is a new window that is not on screen.
    window->setHidden(true);
    EXPECT_EQ(answer(openAuth(provider.authorizeURL(kAppCallback))),
              "rejected START_FAILED Failed to start authentication session");
    EXPECT_TRUE(log.contains("[AuthBrowser] Returning fallback window"));
    EXPECT_FALSE(module()->authSession());
    // A sign-in page the sheet cannot show.
    window->makeKeyAndVisible();
    EXPECT_EQ(answer(openAuth("ftp://idp.zento.test/authorize")),
              "rejected START_FAILED Failed to start authentication session");
}

}  // namespace
