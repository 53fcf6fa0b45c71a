/*
 * Checks what the app's URL protocol does to the requests that pass through it: which it takes,
 * which headers and cookies it adds for which host, and what it reports back. Many tests load an
 * echo route of a local server under a made-up host name and read the headers from the echoed JSON
 * or the server's request list. Cookies, shared defaults and the main run loop outlive a single
 * test, so the fixture sets up its build and empties the cookies before each one. Others drive the
 * protocol or its shared session directly and compare recorded events in order, and the last test
 * launches a whole app and fetches from its scripts.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <regex>

#include "app/AppDelegate.h"
#include "app/CrashReportUtils.h"
#include "app/CustomURLProtocol.h"
#include "modules/contacts/RCTZentoPagedContactsModule.h"
#include "modules/imagerounder/Utils/ImageRounderUtils.h"
#include "platform/contacts/ContactsDatabase.h"
#include "platform/foundation/NSHTTPCookieStorage.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSURLError.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/runtime/RCTNetworking.h"
#include "services/Widgets/AppsSharedDataManager.h"
#include "support/LocalHTTPServer.h"
#include "support/PlatformSandbox.h"
#include "support/TempDirectory.h"
#include "support/URLSessionRecorder.h"
#include "tests/modules/support/ModuleHost.h"
#include "tests/navigation/support/LaunchedApp.h"

namespace {

// Goes into the package's Info.plist and is used again to open the group's defaults and cookies,
// so the app and the checks speak of the same group.
constexpr const char* kInterceptionGroup = "group.com.zento.widgets";

// The headers a request to the maker's domain carries from the interception: the app's
// name and type, the token, and a Cookie header with the session and the token; answers
// the token.
std::string expectTheMakersCredentials(const nlohmann::json& headers) {
    EXPECT_EQ(headers.value("X-Zento-Mobile-App", ""), "Zento") << headers.dump();
    EXPECT_EQ(headers.value("Mobile_App_Type", ""), "portal") << headers.dump();
    // A missing header reads as an empty string here, so it is reported by the next check. That
    // check also matters for the cookie below: with an empty token the search would accept any
    // XSRF-TOKEN cookie.
    std::string token = headers.value("X-XSRF-TOKEN", "");
    EXPECT_FALSE(token.empty()) << headers.dump();
    std::string cookie = headers.value("Cookie", "");
    EXPECT_NE(cookie.find("_zento_browser_sess="), std::string::npos) << cookie;
    EXPECT_NE(cookie.find("XSRF-TOKEN=" + token), std::string::npos) << cookie;
    return token;
}

// Both headers have to be absent, not merely empty. The identification headers are not looked at,
// since other hosts receive them too.
void expectNoCredentials(const nlohmann::json& headers) {
    EXPECT_FALSE(headers.contains("X-XSRF-TOKEN")) << headers.dump();
    EXPECT_FALSE(headers.contains("Cookie")) << headers.dump();
}

// The app of a build whose maker's domain is "maker.test" and file host "files.maker.test",
// with "*.test" names sent to two local servers (https on 443, http on 80). Each test starts
// with an empty shared cookie storage.
class RequestInterceptionFixture : public testing::Test {
protected:
    void SetUp() override { useBuild(true); }
    // Cancels whatever is still running while the servers and the sandbox exist; the members are
    // destroyed only after this.
    void TearDown() override { session->invalidateAndCancel(); }

    // Replaces the current build with a new one, whose only choice is whether it has home widgets.
    // The order counts: the old session is cancelled, the old sandbox dropped, the package
    // written, and only then are the new sandbox, its settings and the session made.
    void useBuild(bool hasHomeWidgets) {
        if (session)
            session->invalidateAndCancel();
        // Without this the assignment below would build the new sandbox while the old one still
        // stood, and destroy the old one afterwards.
        sandbox.reset();
        // Packages are added to a list and not replaced, so the directory of an earlier build
        // lasts as long as the fixture.
        packages.push_back(std::make_unique<TempDirectory>("cvx-web-app"));
        std::ofstream(packages.back()->join("Info.plist"))
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
            << "<key>CFBundleIdentifier</key><string>com.zento.app</string>"
            << "<key>CFBundleShortVersionString</key><string>3.4.5</string>"
            << "<key>RequestHeaderVersionName</key><dict><key>dev</key><string>zento-ios</string>"
            << "<key>prod</key><string>zento-ios</string></dict>"
            << "<key>MobileAppType</key><string>portal</string>"
            << "<key>MobileBrandedAppId</key><string>brand-7</string>"
            << "<key>ZentoDomain</key><string>maker.test</string>"
            << "<key>ZentoFileHost</key><string>files.maker.test</string>"
            << "<key>JSWidgetsAppGroupID</key><string>" << kInterceptionGroup << "</string>"
            << "<key>HasHomeWidgets</key>" << (hasHomeWidgets ? "<true/>" : "<false/>")
            << "</dict></plist>\n";
        sandbox = std::make_unique<PlatformSandbox>(packages.back()->path());
        PlatformSettings::update([&](PlatformSettings& settings) {
            for (auto host : {"app.maker.test", "api.maker.test", "maker.test", "evilmaker.test",
                              "maker.test.evil.test", "other.test", "files.maker.test", "evil.test"}) {
                settings.hostConnectTo.push_back(secureServer.connectTo(host, 443));
                settings.hostConnectTo.push_back(plainServer.connectTo(host, 80));
            }
            settings.trustedCertificatesFile = secureServer.certificateFile();
        });
        CustomURLProtocol::install();
        // The lowest value a double can hold lies before any cookie's date, so this empties the
        // storage. It is the process's, and would otherwise still hold the cookies of an earlier
        // test.
        NSHTTPCookieStorage::sharedHTTPCookieStorage()->removeCookiesSinceDate(
            -std::numeric_limits<double>::max());
        recorder = std::make_shared<URLSessionRecorder>();
        session = NSURLSession::sessionWithConfiguration(
            NSURLSessionConfiguration::defaultSessionConfiguration(), recorder);
    }

    // Loads the request through a session of the default configuration; the server's
    // echo of it.
    nlohmann::json load(NSURLRequest request) {
        // The recorder counts completions over its whole life, so the wait is for the running
        // total: the third load waits for three. The body is cleared first, so that an answer left
        // by the load before is not taken for this one's.
        recorder->clearBody();
        session->dataTaskWithRequest(request)->resume();
        EXPECT_TRUE(recorder->waitForCompletions(++completions));
        return recorder->echoed();
    }
    nlohmann::json load(const std::string& url) { return load(NSURLRequest(NSURL::URLWithString(url))); }

    std::vector<std::string> storedCookieNames() {
        std::vector<std::string> names;
        for (auto& cookie : NSHTTPCookieStorage::sharedHTTPCookieStorage()->cookies())
            names.push_back(cookie->name());
        return names;
    }
    // A request without cookies gives an empty string, so a search in the result works in either
    // case.
    static std::string cookieHeader(const nlohmann::json& echoed) {
        return echoed["headers"].value("Cookie", "");
    }

    std::vector<std::unique_ptr<TempDirectory>> packages;
    std::unique_ptr<PlatformSandbox> sandbox;
    // The same names as in useBuild. A host added to the mapping there belongs here as well, or an
    // https load of it has no certificate with its name.
    LocalHTTPServer secureServer{true,
                                 {"app.maker.test", "api.maker.test", "maker.test", "evilmaker.test",
                                  "maker.test.evil.test", "other.test", "files.maker.test", "evil.test"}};
    LocalHTTPServer plainServer;
    std::shared_ptr<URLSessionRecorder> recorder;
    NSURLSessionPtr session;
    // Has to keep step with the recorder. useBuild makes a new recorder and leaves this number
    // alone, so a test that changes the build does so before its first load.
    int completions = 0;
};

// Scheme, host and method decide together. A POST to the file host is left alone in any letter
// case while a GET to it is taken; localhost and the schemes other than http and https are left
// alone; a host outside the maker's domain is still taken.
TEST_F(RequestInterceptionFixture, WhichRequestsTheProtocolTakes) {
    struct Case {
        const char* url;
        const char* method;
        bool taken;
    } cases[] = {
        {"https://files.maker.test/upload", "POST", false},
        {"https://Files.Maker.TEST/upload", "POST", false},
        {"https://files.maker.test/file", "GET", true},
        {"https://app.maker.test/upload", "POST", true},
        {"http://localhost/x", "GET", false},
        {"file:///tmp/x", "GET", false},
        {"data:text/plain,hi", "GET", false},
        {"HTTPS://app.maker.test/", "GET", true},
        {"ftp://app.maker.test/", "GET", false},
        {"https://other.test/", "GET", true},
    };
    for (auto& c : cases) {
        NSURLRequest request(NSURL::URLWithString(c.url));
        request.setHTTPMethod(c.method);
        EXPECT_EQ(CustomURLProtocol::canInitWithRequest(request), c.taken) << c.method << " " << c.url;
    }
    // The protocol sends its own request for each one it takes. The marker keeps it from taking
    // that one as well, which would go on without end.
    NSURLRequest marked(NSURL::URLWithString("https://app.maker.test/"));
    NSURLProtocol::setProperty(true, CustomURLProtocol::kMarkerProperty, marked);
    EXPECT_FALSE(CustomURLProtocol::canInitWithRequest(marked)) << "its own outgoing requests";

    // The table asks the class directly; these two loads show the same decision in real traffic,
    // by the header that the GET gains and the POST does not.
    auto echoed = load("https://files.maker.test/echo");
    EXPECT_EQ(echoed["headers"].value("X-Zento-Mobile-App", ""), "Zento");
    NSURLRequest upload(NSURL::URLWithString("https://files.maker.test/echo"));
    upload.setHTTPMethod("POST");
    upload.setHTTPBody(NSData::dataWithString("bytes"));
    echoed = load(upload);
    EXPECT_FALSE(echoed["headers"].contains("X-Zento-Mobile-App")) << "the upload went out as it was";
    EXPECT_EQ(echoed["body"], "bytes");
}

// The maker's subdomains over https get the token; the bare domain, look-alikes, other
// hosts and clear text do not. Every host gets the identification headers.
TEST_F(RequestInterceptionFixture, HeadersAndCookiesByHost) {
    // The session cookie is not limited to https, so the clear-text case still expects it, while
    // the token's cookie is left out there. An empty string stands for no cookies at all.
    struct Case {
        const char* url;
        bool token;
        const char* cookies;  // cookie names in the Cookie header, in order
    } cases[] = {
        {"https://app.maker.test/echo", true, "_zento_browser_sess XSRF-TOKEN"},
        {"https://maker.test/echo", false, "_zento_browser_sess"},
        {"https://evilmaker.test/echo", false, ""},
        {"https://maker.test.evil.test/echo", false, ""},
        {"https://other.test/echo", false, ""},
        {"http://app.maker.test/echo", false, "_zento_browser_sess"},
    };
    for (auto& c : cases) {
        // Each case starts without cookies, so what the header holds was made for this request and
        // not left by the one before.
        NSHTTPCookieStorage::sharedHTTPCookieStorage()->removeCookiesSinceDate(
            -std::numeric_limits<double>::max());
        auto echoed = load(c.url);
        auto& headers = echoed["headers"];
        EXPECT_EQ(headers.value("X-Zento-Mobile-App", ""), "Zento") << c.url;
        EXPECT_EQ(headers.value("X-Zento-Mobile-App-Version", ""), "zento-ios/3.4.5") << c.url;
        EXPECT_EQ(headers.value("Mobile_App_Type", ""), "portal") << c.url;
        EXPECT_EQ(headers.value("Mobile_Branded_App_Id", ""), "brand-7") << c.url;
        EXPECT_EQ(headers.contains("X-XSRF-TOKEN"), c.token) << c.url;
        // Collects the cookie names in order: "_zento_browser_sess=a; XSRF-TOKEN=b" gives
        // "_zento_browser_sess XSRF-TOKEN". The match points into header, so the name has to be
        // taken in the loop's body, before its last step overwrites header with the rest.
        std::string names;
        std::smatch match;
        std::string header = cookieHeader(echoed);
        for (std::regex pair("([^=; ]+)="); std::regex_search(header, match, pair); header = match.suffix())
            names += (names.empty() ? "" : " ") + match[1].str();
        EXPECT_EQ(names, c.cookies) << c.url;
        // Header and cookie have to carry the same token; two different values would each look
        // right alone.
        if (c.token) {
            EXPECT_NE(cookieHeader(echoed).find("XSRF-TOKEN=" + headers["X-XSRF-TOKEN"].get<std::string>()),
                      std::string::npos);
        }
        // A browser-session cookie is made for the maker's domain whatever the host.
        EXPECT_EQ(storedCookieNames().front(), "_zento_browser_sess") << c.url;
    }
}

TEST_F(RequestInterceptionFixture, TokenAndSessionIdAreFreshRandomValues) {
    auto echoed = load("https://app.maker.test/echo");
    std::string token = echoed["headers"]["X-XSRF-TOKEN"];
    // The whole value has to match: ten digits, a bar and an upper-case version 4 UUID, as in
    // "0123456789|0A1B2C3D-0E1F-4A2B-8C3D-0123456789AB".
    EXPECT_TRUE(std::regex_match(
        token, std::regex(R"(\d{10}\|[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12})")))
        << token;
    auto cookies = NSHTTPCookieStorage::sharedHTTPCookieStorage()->cookies();
    // One load makes two cookies, the session and the token. Both hold for the whole domain, but
    // only the token's is limited to https, which is why the session cookie alone appears in a
    // clear-text request.
    ASSERT_EQ(cookies.size(), 2u);
    for (auto& cookie : cookies) {
        EXPECT_EQ(cookie->domain(), ".maker.test");
        EXPECT_EQ(cookie->path(), "/");
        EXPECT_EQ(cookie->isSecure(), cookie->name() == "XSRF-TOKEN");
    }
    // The package's header name and its short version, joined by a slash. The package gives the
    // same name for dev and prod, so the result is the same for either.
    EXPECT_EQ(CustomURLProtocol::versionHeaderValue(), "zento-ios/3.4.5");
}

TEST_F(RequestInterceptionFixture, StoredCookiesAreReusedAndTheirHeaderLeftToTheSession) {
    load("https://app.maker.test/echo");
    auto first = recorder->echoed()["headers"]["X-XSRF-TOKEN"];
    // Another subdomain, but the same domain for the cookies: the token made by the first load is
    // found in the storage and sent again, and no second one is made.
    auto echoed = load("https://api.maker.test/echo");
    EXPECT_EQ(echoed["headers"]["X-XSRF-TOKEN"], first);
    EXPECT_EQ(storedCookieNames().size(), 2u) << "no new cookie";
    EXPECT_NE(cookieHeader(echoed).find("XSRF-TOKEN="), std::string::npos);
}

TEST_F(RequestInterceptionFixture, CookiesSetByTheServerAreStoredSentBackAndSharedWithWidgets) {
    // Unescaped, the cookie is "server=42; Domain=maker.test". Without the Domain attribute it
    // would belong to app.maker.test alone and would not go with the load from api.maker.test
    // below.
    load("https://app.maker.test/set-cookie?c=server%3D42%3B%20Domain%3Dmaker.test");
    auto echoed = load("https://api.maker.test/echo");
    EXPECT_NE(cookieHeader(echoed).find("server=42"), std::string::npos);

    auto group = NSHTTPCookieStorage::sharedCookieStorageForGroupContainerIdentifier(kInterceptionGroup);
    // The protocol's own two cookies are for ".maker.test" and would match this URL as well. A
    // single result therefore shows that the group received the server's cookie and not those.
    auto shared = group->cookiesForURL(NSURL::URLWithString("https://widgets.maker.test/"));
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0]->name() + "=" + shared[0]->value(), "server=42");
}

TEST_F(RequestInterceptionFixture, ScriptHeadersPassOnAndTheWidgetsGetTheHeadersSent) {
    // Reads the group's defaults anew at each call. With nothing stored it gives a null JSON
    // value, which fails the comparison instead of ending the test in a null dereference.
    auto storedHeaders = [] {
        auto headers =
            NSUserDefaults::initWithSuiteName(kInterceptionGroup)->dictionaryForKey("WidgetsSharedHeaders");
        return headers ? PlistDictionaryToJSON(*headers) : nlohmann::json();
    };
    // "CommonConfig" reaches the server but not the widgets, because the capture wants the exact
    // spelling "commonConfig"; "x-zento-language" is spelled as expected and reaches both.
    NSURLRequest capitalised(NSURL::URLWithString("https://app.maker.test/echo"));
    capitalised.setValue("{\"a\":0}", "CommonConfig");
    capitalised.setValue("de", "x-zento-language");
    auto echoed = load(capitalised);
    EXPECT_EQ(echoed["headers"]["CommonConfig"], "{\"a\":0}");
    EXPECT_EQ(storedHeaders(), (nlohmann::json{{"X-Zento-Mobile-App", "Zento"},
                                               {"X-Zento-Mobile-App-Version", "zento-ios/3.4.5"},
                                               {"Mobile_App_Type", "portal"},
                                               {"Mobile_Branded_App_Id", "brand-7"},
                                               {"X-XSRF-TOKEN", echoed["headers"]["X-XSRF-TOKEN"]},
                                               {"x-zento-language", "de"}}))
        << "only the exact names are captured";

    // This request goes to another host, so the token is missing from the stored headers as well.
    // The language of the first request is gone too: the stored set is replaced, not merged.
    NSURLRequest script(NSURL::URLWithString("https://other.test/echo"));
    script.setValue("{\"a\":1}", "commonConfig");
    echoed = load(script);
    EXPECT_EQ(echoed["headers"]["commonConfig"], "{\"a\":1}");
    EXPECT_EQ(storedHeaders(), (nlohmann::json{{"X-Zento-Mobile-App", "Zento"},
                                               {"X-Zento-Mobile-App-Version", "zento-ios/3.4.5"},
                                               {"Mobile_App_Type", "portal"},
                                               {"Mobile_Branded_App_Id", "brand-7"},
                                               {"commonConfig", "{\"a\":1}"}}))
        << "each request's headers replace the last";
}

TEST_F(RequestInterceptionFixture, WithoutHomeWidgetsNothingReachesTheGroup) {
    // Rebuilt before anything is loaded. The load then sets a server cookie and sends the
    // identification headers, the two things that a build with home widgets copies to the group.
    useBuild(false);
    load("https://app.maker.test/set-cookie?c=server%3D42");
    EXPECT_FALSE(NSUserDefaults::initWithSuiteName(kInterceptionGroup)->objectForKey("WidgetsSharedHeaders"));
    EXPECT_TRUE(NSHTTPCookieStorage::sharedCookieStorageForGroupContainerIdentifier(kInterceptionGroup)
                    ->cookies()
                    .empty());
}

TEST_F(RequestInterceptionFixture, ARedirectToAnotherHostWorksOutItsCookiesAndTokenAgain) {
    load("https://app.maker.test/redirect?to=https%3A%2F%2Fother.test%2Fecho%2Fforeign");
    // Both hosts are served by the same local server, so its last request is the second hop, with
    // the headers that really went to the new host.
    auto foreign = secureServer.requests().back();
    EXPECT_EQ(foreign.path, "/echo/foreign");
    EXPECT_FALSE(foreign.hasHeader("X-XSRF-TOKEN"));
    EXPECT_EQ(foreign.header("Cookie"), "") << "the maker's cookies stay with the maker";
    EXPECT_EQ(foreign.header("X-Zento-Mobile-App"), "Zento");

    // The counterpart within the domain: the token and the session cookie are there again on the
    // new host, so a redirect as such does not lose them.
    load("https://app.maker.test/redirect?to=https%3A%2F%2Fapi.maker.test%2Fecho%2Fown");
    auto own = secureServer.requests().back();
    EXPECT_EQ(own.path, "/echo/own");
    EXPECT_TRUE(own.hasHeader("X-XSRF-TOKEN"));
    EXPECT_NE(own.header("Cookie").find("_zento_browser_sess="), std::string::npos);

    // Same host, but from https down to http. The hop arrives at the plain server, and the token
    // has to be missing both as a header and as a cookie.
    load("https://app.maker.test/redirect?to=http%3A%2F%2Fapp.maker.test%2Fecho%2Fclear");
    auto clear = plainServer.requests().back();
    EXPECT_EQ(clear.path, "/echo/clear");
    EXPECT_FALSE(clear.hasHeader("X-XSRF-TOKEN")) << "no token in clear text";
    EXPECT_EQ(clear.header("Cookie").find("XSRF-TOKEN"), std::string::npos);
}

TEST_F(RequestInterceptionFixture, CredentialsStayWithTheirHost) {
    // Answers the last hop as the server saw it. The two credentials are set by the caller and not
    // by the interception, so this shows what becomes of headers the app passed in itself.
    auto loadWithCredentials = [&](const std::string& url) {
        NSURLRequest request(NSURL::URLWithString(url));
        request.setValue("Bearer secret-auth", "Authorization");
        request.setValue("Basic secret-proxy", "Proxy-Authorization");
        load(request);
        return secureServer.requests().back();
    };
    auto foreign = loadWithCredentials("https://app.maker.test/redirect?to=https%3A%2F%2Fother.test%2Fecho");
    EXPECT_EQ(foreign.host, "other.test");
    EXPECT_FALSE(foreign.hasHeader("Authorization"));
    EXPECT_FALSE(foreign.hasHeader("Proxy-Authorization"));
    EXPECT_FALSE(foreign.hasHeader("X-XSRF-TOKEN"));
    EXPECT_EQ(foreign.header("Cookie"), "");

    // "APP.maker.test" and "app.maker.test" are one host, so a comparison by exact spelling would
    // wrongly drop the credentials here.
    auto own = loadWithCredentials("https://app.maker.test/redirect?to=https%3A%2F%2FAPP.maker.test%2Fecho");
    EXPECT_EQ(own.header("Authorization"), "Bearer secret-auth") << "the same host, whatever its case";
    EXPECT_EQ(own.header("Proxy-Authorization"), "Basic secret-proxy");
}

// A login answers with a redirect that sets the session: the next hop carries it even when
// the first hop's Cookie header was built by the protocol.
TEST_F(RequestInterceptionFixture, CookiesSetByARedirectGoWithTheNextHop) {
    // The cookie is "sid=abc" with no Domain, so it belongs to app.maker.test alone. The target
    // "/echo/home" is relative and stays on that host, which is why the next hop should carry it.
    load("https://app.maker.test/redirect?to=%2Fecho%2Fhome&c=sid%3Dabc");
    auto requests = secureServer.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0].header("Cookie").find("_zento_browser_sess="), std::string::npos)
        << "the first hop's header was built from the new cookies";
    EXPECT_EQ(requests[1].path, "/echo/home");
    // Sending the first hop's header on unchanged would lack sid, and starting afresh from the
    // redirect's cookie would lack the other two. The next hop needs all three.
    std::string home = requests[1].header("Cookie");
    EXPECT_NE(home.find("sid=abc"), std::string::npos) << home;
    EXPECT_NE(home.find("_zento_browser_sess="), std::string::npos) << home;
    EXPECT_NE(home.find("XSRF-TOKEN="), std::string::npos) << home;
}

// A site under a public suffix cannot plant a cookie for every site under it, the maker's
// anti-forgery token least of all.
TEST_F(RequestInterceptionFixture, AnotherSiteCannotPlantTheToken) {
    // Both cookies ask for the domain "test", the parent of evil.test and of app.maker.test alike.
    // If they were accepted, both would go with the next load. The second one shows that the
    // refusal does not hang on the token's name.
    load(
        "https://evil.test/"
        "set-cookie?c=XSRF-TOKEN%3Dplanted%3B%20Domain%3Dtest&c=wide%3D1%3B%20Domain%3Dtest");
    auto echoed = load("https://app.maker.test/echo");
    EXPECT_NE(echoed["headers"].value("X-XSRF-TOKEN", ""), "planted");
    EXPECT_EQ(cookieHeader(echoed).find("planted"), std::string::npos) << cookieHeader(echoed);
    EXPECT_EQ(cookieHeader(echoed).find("wide="), std::string::npos) << cookieHeader(echoed);
}

// The scripts' requests are the app's requests: the interception sees a fetch as it sees
// any other, and so it does a module's download.
TEST_F(RequestInterceptionFixture, AScriptsFetchAndAModulesDownloadPassThroughTheInterception) {
    // The scripts' fetch goes through this module, so it is registered before the host that runs
    // them is created.
    RCTRegisterModule<RCTNetworking>("RCTNetworking");
    ModuleHost scripts;
    // The variable is set to null first, so an earlier answer is not taken for this one. It is
    // filled on success and on failure alike, with the JSON or the error's text, so a failed fetch
    // ends the wait as well.
    auto fetchFrom = [&](const std::string& url) {
        scripts.evaluate(
            "globalThis.fetched = null; fetch('" + url +
            "').then((r) => r.json()).then((j) => { fetched = j; }, (e) => { fetched = String(e); })");
        ScriptValue answer;
        EXPECT_TRUE(NSRunLoop::mainRunLoop().runUntil([&] {
            answer = scripts.evaluate("fetched");
            return !answer.is_null();
        }));
        return answer;
    };
    auto own = fetchFrom("https://app.maker.test/echo/own")["headers"];
    EXPECT_EQ(own.value("X-Zento-Mobile-App-Version", ""), "zento-ios/3.4.5");
    EXPECT_EQ(own.value("Mobile_Branded_App_Id", ""), "brand-7");
    // Kept for the downloads further down: they share the cookie storage with the fetch, so they
    // have to show this very token.
    std::string token = expectTheMakersCredentials(own);
    auto foreign = fetchFrom("https://other.test/echo/foreign")["headers"];
    EXPECT_EQ(foreign.value("X-Zento-Mobile-App", ""), "Zento");
    expectNoCredentials(foreign);

    // The modules' downloads: a contact's image and an image to round.
    ContactsDatabase::shared().reset();
    ContactsDatabase::shared().setAuthorizationStatus(CNAuthorizationStatus::Authorized);
    RCTZentoPagedContactsModule::registerModule();
    ModuleHost contacts;
    auto added =
        contacts.call(RCTZentoPagedContactsModule::kName, "addContact",
                      {{{"givenName", "Served"}, {"imageUrl", "https://app.maker.test/echo/face"}}, "all"});
    EXPECT_TRUE(added.resolved) << added.code << " " << added.message;
    // The result is not used; only the request it causes is of interest, and is looked up at the
    // server below.
    ImageRounderUtils::downloadOriginalImage("https://app.maker.test/echo/to-round");
    for (const char* path : {"/echo/face", "/echo/to-round"}) {
        auto requests = secureServer.requests();
        // Searched by path, since the server has also recorded the fetch requests. The list is
        // kept in a local so that the iterator stays valid.
        auto seen = std::find_if(requests.begin(), requests.end(), [&](auto& r) { return r.path == path; });
        ASSERT_NE(seen, requests.end()) << path;
        EXPECT_EQ(seen->header("X-Zento-Mobile-App"), "Zento") << path;
        EXPECT_EQ(seen->header("X-XSRF-TOKEN"), token) << path;
    }
    auto records = ContactsDatabase::shared().records();
    ASSERT_EQ(records.size(), 1u);
    ASSERT_TRUE(records[0].imageData);
    // The echo repeats the path it was asked for, so the path within the image data shows that the
    // download's answer was stored.
    EXPECT_NE(records[0].imageData->string().find("/echo/face"), std::string::npos)
        << "the answer is the image";
}

TEST_F(RequestInterceptionFixture, ACancelledRequestReportsNothingBeyondTheCancellation) {
    // The server holds its answer back on this path. Together with the wait for the request to
    // arrive, this places the cancellation after the sending and before any answer.
    auto task =
        session->dataTaskWithRequest(NSURLRequest(NSURL::URLWithString("https://app.maker.test/hold")));
    task->resume();
    while (secureServer.requestCount() == 0) std::this_thread::yield();
    task->cancel();
    ASSERT_TRUE(recorder->waitForCompletions(1));
    secureServer.releaseHeld();
    // -999 is the platform's code for a cancelled request. Neither a response nor data may stand
    // beside it.
    EXPECT_EQ(recorder->events(), (std::vector<std::string>{"complete -999"}));
}

// A client that records what the protocol tells it.
class InterceptionRecordingClient : public NSURLProtocolClient {
public:
    void URLProtocolWasRedirectedToRequest(const std::shared_ptr<NSURLProtocol>&, const NSURLRequest&,
                                           const NSHTTPURLResponsePtr&) override {
        calls.push_back("redirect");
    }
    // The caching policy is part of the record, because the protocol has to tell the client not to
    // store the answer.
    void URLProtocolDidReceiveResponse(const std::shared_ptr<NSURLProtocol>&, const NSHTTPURLResponsePtr&,
                                       NSURLCacheStoragePolicy policy) override {
        calls.push_back(policy == NSURLCacheStoragePolicy::NotAllowed ? "response not cached" : "response");
    }
    void URLProtocolDidLoadData(const std::shared_ptr<NSURLProtocol>&, const NSData&) override {
        calls.push_back("data");
    }
    void URLProtocolDidFinishLoading(const std::shared_ptr<NSURLProtocol>&) override {
        calls.push_back("finish");
    }
    void URLProtocolDidFailWithError(const std::shared_ptr<NSURLProtocol>&,
                                     const NSErrorPtr& error) override {
        calls.push_back("fail " + std::to_string(error->code()));
    }
    // Filled without a lock: the test starts the loads on the main thread and the callbacks come
    // back to it through the run loop, so a single thread touches the list.
    std::vector<std::string> calls;
};

TEST_F(RequestInterceptionFixture, TheProtocolRelaysOnItsOwnThreadAndSaysNothingOfACancellation) {
    // Started on the main thread: the shared session hands everything back to it.
    auto client = std::make_shared<InterceptionRecordingClient>();
    // Built by hand and not by a session, so the client hears the protocol's calls directly.
    auto protocol = std::make_shared<CustomURLProtocol>(
        NSURLRequest(NSURL::URLWithString("https://app.maker.test/echo")), nullptr, client);
    protocol->startLoading();
    ASSERT_TRUE(NSRunLoop::mainRunLoop().runUntil(
        [&] { return !client->calls.empty() && client->calls.back() == "finish"; }));
    EXPECT_EQ(client->calls, (std::vector<std::string>{"response not cached", "data", "finish"}));
    protocol->stopLoading();

    // The same client serves the second half, so the first load's calls are removed; from here on
    // the list has to stay empty.
    client->calls.clear();
    auto held = std::make_shared<CustomURLProtocol>(
        NSURLRequest(NSURL::URLWithString("https://app.maker.test/hold")), nullptr, client);
    held->startLoading();
    // The task is cancelled directly and not through stopLoading, so the protocol learns of it
    // only from the shared session. The server's count has to reach 2 first, since the echo above
    // was request 1.
    auto task = held->task();
    while (secureServer.requestCount() < 2) std::this_thread::yield();
    task->cancel();
    // Two conditions: the task has ended, and the shared session has dropped its entry for it.
    // Draining the loop after that leaves no report to the client still waiting, so an empty list
    // means silence, without even a "fail -999".
    ASSERT_TRUE(NSRunLoop::mainRunLoop().runUntil([&] {
        return task->state() == NSURLSessionTaskState::Completed &&
               !CustomURLProtocol::sharedSession()->taskInfoForTask(task);
    }));
    NSRunLoop::mainRunLoop().runUntilIdle();
    secureServer.releaseHeld();
    EXPECT_TRUE(client->calls.empty());
    held->stopLoading();
}

// A delegate of the shared session's tasks that leaves the answer to the response to the test.
class InterceptionAnsweringDelegate : public NSURLSessionDataDelegate {
public:
    void URLSessionDataTaskDidReceiveResponse(
        const std::shared_ptr<NSURLSession>&, const std::shared_ptr<NSURLSessionTask>&,
        const NSHTTPURLResponsePtr&, std::function<void(NSURLSessionResponseDisposition)> handler) override {
        events.push_back("response");
        answer = std::move(handler);
    }
    void URLSessionDataTaskDidReceiveData(const std::shared_ptr<NSURLSession>&,
                                          const std::shared_ptr<NSURLSessionTask>&, const NSData&) override {
        events.push_back("data");
    }
    void URLSessionTaskDidCompleteWithError(const std::shared_ptr<NSURLSession>&,
                                            const std::shared_ptr<NSURLSessionTask>&,
                                            const NSErrorPtr& error) override {
        events.push_back(error ? "complete " + std::to_string(error->code()) : "complete");
    }
    std::vector<std::string> events;
    // Empty until the response arrives, so the test can also use it to see that the response is
    // there.
    std::function<void(NSURLSessionResponseDisposition)> answer;
};

TEST_F(RequestInterceptionFixture, TheSharedSessionHoldsWhatFollowsAResponseUntilTheClientAnswers) {
    // What should be seen once the answer is given. Allow lets the held data and completion
    // through in their order; Cancel drops the data and turns a successful end into -999.
    const std::pair<NSURLSessionResponseDisposition, std::vector<std::string>> cases[] = {
        {NSURLSessionResponseDisposition::Allow, {"response", "data", "complete"}},
        // The session had loaded everything before the answer: still a cancellation.
        {NSURLSessionResponseDisposition::Cancel, {"response", "complete -999"}},
    };
    for (const auto& [disposition, expected] : cases) {
        auto delegate = std::make_shared<InterceptionAnsweringDelegate>();
        NSURLRequest request(NSURL::URLWithString("https://app.maker.test/echo"));
        // Marked as the protocol marks its own requests. Unmarked, this one would be taken by the
        // interception and would not be the shared session's plain load.
        NSURLProtocol::setProperty(true, CustomURLProtocol::kMarkerProperty, request);
        auto task = CustomURLProtocol::sharedSession()->dataTaskWithRequest(request, delegate, {});
        task->resume();
        // Waits until the task itself is completed and not only until the response is there.
        // Everything has then been loaded, so if "response" is still the only event, the rest is
        // being held back and is not merely late.
        ASSERT_TRUE(NSRunLoop::mainRunLoop().runUntil(
            [&] { return delegate->answer && task->state() == NSURLSessionTaskState::Completed; }));
        NSRunLoop::mainRunLoop().runUntilIdle();
        EXPECT_EQ(delegate->events, std::vector<std::string>{"response"});

        delegate->answer(disposition);
        // Looks for "complete" at the start of the last event, which fits both "complete" and
        // "complete -999". The list already holds the response, so there is a last event to look
        // at.
        ASSERT_TRUE(NSRunLoop::mainRunLoop().runUntil(
            [&] { return delegate->events.back().rfind("complete", 0) == 0; }));
        EXPECT_EQ(delegate->events, expected);
        // The entry goes with the completion, so finished tasks do not pile up in the shared
        // session.
        EXPECT_FALSE(CustomURLProtocol::sharedSession()->taskInfoForTask(task));
    }
}

TEST_F(RequestInterceptionFixture, AnUnknownTaskLeavesABreadcrumbWithoutSecrets) {
    CrashReportUtils::clearBreadcrumbs();
    // Each secret has its own text, in the query and in four headers, so that a failure names the
    // place it came from.
    NSURLRequest request(NSURL::URLWithString("https://app.maker.test/echo?token=secret-query"));
    request.setValue("session=secret-cookie", "Cookie");
    request.setValue("secret-token", "X-XSRF-TOKEN");
    request.setValue("Bearer secret-auth", "Authorization");
    request.setValue("Basic secret-proxy", "Proxy-Authorization");
    NSURLProtocol::setProperty(true, CustomURLProtocol::kMarkerProperty, request);
    NSLogCapture log;
    // Started on the inner session, past the shared session's own method, so no entry is made for
    // the task and the callbacks find none.
    CustomURLProtocol::sharedSession()->session()->dataTaskWithRequest(request)->resume();
    // Waits for three breadcrumbs although only the first is examined, so that what is logged
    // along with the later ones is in the capture when it is searched.
    ASSERT_TRUE(
        NSRunLoop::mainRunLoop().runUntil([] { return CrashReportUtils::breadcrumbs().size() >= 3; }));
    auto breadcrumb = CrashReportUtils::breadcrumbs().front();
    EXPECT_EQ(breadcrumb.level, "error");
    std::string message = breadcrumb.message;
    // The address is expected without its query: enough to find the request by, but not the token
    // in it.
    EXPECT_NE(message.find("result is nil for task. URL: 'https://app.maker.test/echo'"), std::string::npos)
        << message;
    for (auto secret : {"secret-query", "secret-cookie", "secret-token", "secret-auth", "secret-proxy"}) {
        EXPECT_EQ(message.find(secret), std::string::npos) << secret;
        for (auto& line : log.lines()) EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
}

TEST_F(RequestInterceptionFixture, ClearTextRequestsAreLoggedWithoutTheirQuery) {
    // Made before the load, so that it catches what is logged while the request is on its way.
    NSLogCapture log;
    load("http://other.test/echo?session=secret");
    EXPECT_TRUE(log.contains("ATS::http://other.test/echo"));
    EXPECT_FALSE(log.contains("secret"));
}

// The white-label app launched for real, its domain "maker.test": what its own scripts fetch
// goes through the interception the app installed.
class LaunchedAppRequests : public LaunchedAppTest<AppDelegate> {
protected:
    // Set in the constructor, so the name is in place before the base class's SetUp launches the
    // app.
    LaunchedAppRequests() { package = "white-label-app"; }
    void SetUp() override {
        LaunchedAppTest::SetUp();
        // The app is launched first and the hosts are mapped afterwards, still before the test's
        // first fetch.
        PlatformSettings::update([&](PlatformSettings& settings) {
            for (auto host : {"app.maker.test", "other.test"})
                settings.hostConnectTo.push_back(server.connectTo(host, 443));
            // Nothing listens on port 1: a host whose requests cannot connect.
            settings.hostConnectTo.push_back("unreachable.maker.test:443:127.0.0.1:1");
            settings.trustedCertificatesFile = server.certificateFile();
        });
    }
    LocalHTTPServer server{true, {"app.maker.test", "other.test"}};
};

TEST_F(LaunchedAppRequests, AScriptsFetchCarriesTheMakersHeadersOnlyToItsDomain) {
    // Runs the fetch in the launched app's own scripts and answers the headers the server echoed.
    // A rejected promise is reported together with the whole outcome.
    auto fetched = [&](const std::string& url) {
        auto outcome = script.run("fetch('" + url + "').then((response) => response.json())");
        EXPECT_EQ(outcome["state"], "resolved") << outcome.dump();
        return outcome["value"]["headers"];
    };
    NSLogCapture log;
    auto own = fetched("https://app.maker.test/echo/own");
    // This package names no header version: the platform's text for nil stands in.
    EXPECT_EQ(own.value("X-Zento-Mobile-App-Version", ""), "(null)/3.0.1");
    std::string token = expectTheMakersCredentials(own);
    expectNoCredentials(fetched("https://other.test/echo/foreign"));
    // A refused request and one that cannot connect are the script's to hear of; no
    // secret reaches the log on any of these roads.
    auto refused = script.run(
        "fetch('https://app.maker.test/echo', {headers: {'Authorization': 'Bearer "
        "script-secret', 'X-Bad': 'a\\nb'}})");
    // The script receives 'a\nb', a header value with a line break in it, which makes the request
    // invalid. The rejection goes to the script, and its Authorization value must not be logged on
    // the way.
    EXPECT_EQ(refused["state"], "rejected") << refused.dump();
    auto unreachable = script.run(
        "fetch('https://unreachable.maker.test/echo', {headers: {'Authorization': 'Bearer script-secret'}})");
    EXPECT_EQ(unreachable["state"], "rejected") << unreachable.dump();
    // Two kinds of secret: the token the app made for itself and the value a script passed in. The
    // capture has been running since before the first fetch, so it covers the successful requests
    // as well as the failed ones.
    for (const std::string& secret : {token, std::string("script-secret")})
        EXPECT_FALSE(log.contains(secret)) << secret;
}

}  // namespace
