/*
 * Follows cookies from a Set-Cookie line or a property list into a storage and back out to the
 * requests that may carry them. Parsing yields either a cookie or null; the storage then decides
 * on replacement, expiry, limits and matching against a URL. Most tests use a local storage
 * object, while those for the group storage work on a real file inside a sandbox that must outlive
 * the storage's use. Several checks depend on the order in which cookies come back, not just on
 * which ones do.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSHTTPCookieStorage.h"
#include "support/PlatformSandbox.h"

namespace {

NSURLPtr cookieTestURL(const std::string& text) {
    return NSURL::URLWithString(text);
}

// What a Set-Cookie line from a URL becomes: the stored domain and path, or "dropped".
TEST(HTTPCookieParsing, SetCookieLinesFollowRFC6265) {
    // A leading dot in the expected domain marks a cookie that subdomains get too; without it the
    // cookie belongs to that exact host. Where Path is absent or does not start with a slash, the
    // request path is cut at its last slash, so /a/b gives /a.
    struct Case {
        const char* url;
        const char* line;
        const char* expected;  // "domain path" or "dropped"
    } cases[] = {
        {"http://app.maker.test/a/b", "n=v", "app.maker.test /a"},
        {"http://app.maker.test/", "n=v", "app.maker.test /"},
        {"http://app.maker.test/a/b", "n=v; Path=/x", "app.maker.test /x"},
        {"http://app.maker.test/a/b", "n=v; Path=relative", "app.maker.test /a"},
        {"http://app.maker.test/", "n=v; Domain=maker.test", ".maker.test /"},
        {"http://app.maker.test/", "n=v; Domain=.MAKER.test", ".maker.test /"},
        {"http://app.maker.test/", "n=v; Domain=app.maker.test", ".app.maker.test /"},
        {"http://app.maker.test/", "n=v; Domain=other.test", "dropped"},
        {"http://app.maker.test/", "n=v; Domain=pp.maker.test", "dropped"},
        {"http://maker.test/", "n=v; Domain=app.maker.test", "dropped"},
        {"http://127.0.0.1/", "n=v; Domain=0.0.1", "dropped"},
        {"http://app.maker.test/", "novalue", "dropped"},
        {"http://app.maker.test/", "=v", "dropped"},
        // A public suffix covers unrelated sites: only its own host may keep the cookie.
        {"https://evil.test/", "XSRF-TOKEN=x; Domain=test", "dropped"},
        {"https://evil.test/", "XSRF-TOKEN=x; Domain=.TEST", "dropped"},
        {"https://shop.example.co.uk/", "n=v; Domain=co.uk", "dropped"},
        {"https://shop.example.co.uk/", "n=v; Domain=example.co.uk", ".example.co.uk /"},
        {"https://test/", "n=v; Domain=test", "test /"},
        // A secure cookie comes over a secure connection only.
        {"http://app.maker.test/", "n=v; Secure", "dropped"},
        {"https://app.maker.test/", "n=v; Secure", "app.maker.test /"},
    };
    // A Domain has to match the host at a label boundary: "pp.maker.test" ends the text of
    // "app.maker.test" but is no parent of it. An IP address has no parents at all. A public
    // suffix as Domain is accepted only from the host of that very name, and then the cookie stays
    // with that host, hence "test /" without a dot.
    for (auto& c : cases) {
        auto cookie = NSHTTPCookie::cookieWithSetCookieString(c.line, cookieTestURL(c.url));
        std::string got = cookie ? cookie->domain() + " " + cookie->path() : "dropped";
        EXPECT_EQ(got, c.expected) << c.url << " " << c.line;
    }
}

TEST(HTTPCookieParsing, MaxAgeWinsOverExpiresAndSessionCookiesHaveNoExpiry) {
    auto url = cookieTestURL("https://app.maker.test/");
    double now = NSDate::date().timeIntervalSince1970();
    auto session = NSHTTPCookie::cookieWithSetCookieString("s=1; Secure; HttpOnly", url);
    ASSERT_TRUE(session);
    EXPECT_TRUE(session->isSessionOnly());
    EXPECT_TRUE(session->isSecure());
    EXPECT_TRUE(session->isHTTPOnly());
    auto both = NSHTTPCookie::cookieWithSetCookieString(
        "b=1; Expires=Wed, 09 Jun 2100 10:18:14 GMT; Max-Age=60", url);
    ASSERT_TRUE(both);
    // Max-Age counts from the moment of parsing, a little after now was read, so a few seconds are
    // allowed; had Expires won, the result would be decades away.
    EXPECT_NEAR(*both->expiresDate(), now + 60, 5);
    auto expires = NSHTTPCookie::cookieWithSetCookieString("e=1; Expires=Wed, 09 Jun 2100 10:18:14 GMT", url);
    // With Expires alone the date is taken exactly, so the comparison needs no tolerance.
    EXPECT_EQ(*expires->expiresDate(), 4116219494.0);
    // An age of zero still yields a cookie, already expired, because storing it is how a server
    // deletes an earlier one. An unreadable age is ignored, which leaves a session cookie.
    EXPECT_TRUE(NSHTTPCookie::cookieWithSetCookieString("z=1; Max-Age=0", url)->isExpired(now));
    EXPECT_TRUE(NSHTTPCookie::cookieWithSetCookieString("z=1; Max-Age=abc", url)->isSessionOnly());
}

TEST(HTTPCookieMatching, DomainPathAndSecureDecideWhichRequestsGetACookie) {
    NSHTTPCookieStorage storage;
    auto from = cookieTestURL("https://app.maker.test/");
    // All four come from the same host and differ only in what limits them: nothing, a wider
    // domain, a path, or secure plus a wider domain.
    for (auto line :
         {"host=1", "wide=2; Domain=maker.test", "docs=3; Path=/docs", "secure=4; Secure; Domain=maker.test"})
        storage.setCookie(NSHTTPCookie::cookieWithSetCookieString(line, from));
    // Joins the names in the order the storage returns them, so the comparisons below check the
    // sorting as well.
    auto names = [&](const std::string& url) {
        std::string joined;
        for (auto& cookie : storage.cookiesForURL(cookieTestURL(url))) joined += cookie->name() + " ";
        return joined;
    };
    EXPECT_EQ(names("https://app.maker.test/docs/x"), "docs host wide secure ") << "longest path first";
    // A path matches only up to a slash: "/docsx" begins with "/docs" but is a different folder.
    EXPECT_EQ(names("https://app.maker.test/docsx"), "host wide secure ");
    EXPECT_EQ(names("http://app.maker.test/docs"), "docs host wide ");
    // Cookies set without a Domain stay with app.maker.test, so neither its subdomain nor its
    // parent gets "host".
    EXPECT_EQ(names("https://sub.app.maker.test/"), "wide secure ");
    EXPECT_EQ(names("https://maker.test/"), "wide secure ");
    // The name ends in "maker.test" without a dot before it, and the next one merely contains it;
    // neither is a subdomain.
    EXPECT_EQ(names("https://evilmaker.test/"), "");
    EXPECT_EQ(names("https://maker.test.evil.test/"), "");
}

TEST(HTTPCookieStorage, ACookieReplacesItsSlotAndAnExpiredOneEmptiesIt) {
    NSHTTPCookieStorage storage;
    auto url = cookieTestURL("http://app.maker.test/");
    storage.setCookie(NSHTTPCookie::cookieWithSetCookieString("a=1", url));
    storage.setCookie(NSHTTPCookie::cookieWithSetCookieString("b=1", url));
    // Same name, domain and path as the first cookie, so it takes over that slot instead of adding
    // a third.
    storage.setCookie(NSHTTPCookie::cookieWithSetCookieString("a=2", url));
    auto stored = storage.cookiesForURL(url);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0]->name() + stored[0]->value(), "a2") << "the replaced cookie keeps its age";
    // The expired cookie removes the stored "a" and is not kept itself.
    storage.setCookies({NSHTTPCookie::cookieWithSetCookieString("a=gone; Max-Age=0", url)}, url, nullptr);
    ASSERT_EQ(storage.cookies().size(), 1u);
    EXPECT_EQ(storage.cookies()[0]->name(), "b");
    // The policy turns away new cookies but leaves the stored one in place.
    storage.setCookieAcceptPolicy(NSHTTPCookieAcceptPolicy::Never);
    storage.setCookies({NSHTTPCookie::cookieWithSetCookieString("c=1", url)}, url, nullptr);
    EXPECT_EQ(storage.cookies().size(), 1u);
}

// Past the limits the oldest cookies go: first those of a domain over its 180, then the
// oldest overall beyond 3000. The cookie just set always stays.
TEST(HTTPCookieStorage, ADomainKeeps180CookiesAndTheStorage3000) {
    NSHTTPCookieStorage storage;
    auto url = cookieTestURL("https://app.maker.test/");
    // 200 cookies against a limit of 180 push out the 20 oldest, c0 to c19, so the list starts at
    // c20.
    for (int i = 0; i < 200; ++i)
        storage.setCookie(NSHTTPCookie::cookieWithSetCookieString("c" + std::to_string(i) + "=1", url));
    auto stored = storage.cookies();
    ASSERT_EQ(stored.size(), 180u);
    EXPECT_EQ(stored.front()->name(), "c20");
    EXPECT_EQ(stored.back()->name(), "c199");

    std::vector<NSHTTPCookiePtr> many;
    // 20 hosts with 150 cookies each stay below the limit per domain, but 3000 new ones on top of
    // the 180 stored make 3180, so the 180 oldest must go.
    for (int host = 0; host < 20; ++host) {
        auto from = cookieTestURL("https://h" + std::to_string(host) + ".maker.test/");
        for (int i = 0; i < 150; ++i)
            many.push_back(NSHTTPCookie::cookieWithSetCookieString("n" + std::to_string(i) + "=1", from));
    }
    storage.setCookies(many, nullptr, nullptr);
    stored = storage.cookies();
    ASSERT_EQ(stored.size(), 3000u);
    EXPECT_EQ(stored.back()->domain() + " " + stored.back()->name(), "h19.maker.test n149");
}

TEST(HTTPCookieStorage, TheGroupStorageIsOneFileForEveryObjectOfTheGroup) {
    PlatformSandbox sandbox;
    auto writer =
        NSHTTPCookieStorage::sharedCookieStorageForGroupContainerIdentifier("group.com.maker.widgets");
    auto reader =
        NSHTTPCookieStorage::sharedCookieStorageForGroupContainerIdentifier("group.com.maker.widgets");
    ASSERT_TRUE(writer && reader);
    auto cookie = NSHTTPCookie::cookieWithProperties({{NSHTTPCookieName, "_sess"},
                                                      {NSHTTPCookieValue, "v"},
                                                      {NSHTTPCookieDomain, ".maker.test"},
                                                      {NSHTTPCookiePath, "/"},
                                                      {NSHTTPCookieOriginURL, "https://app.maker.test/"}});
    // Written through one object and read through the other, so the cookie has to travel by way of
    // the group's storage.
    writer->setCookie(cookie);
    // A different host from the origin: the dotted domain is what lets it see the cookie.
    auto read = reader->cookiesForURL(cookieTestURL("https://api.maker.test/"));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->value(), "v");
    EXPECT_TRUE(read[0]->isSessionOnly()) << "session cookies are shared with the group too";
    // The keyword is needed because stat is also the name of a function.
    struct stat info {};
    ASSERT_EQ(::stat(writer->filePath()->c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the user's session ids are the user's alone";
    // As a folder name ".." would lead out of the place where groups are kept, so no storage is
    // returned.
    EXPECT_FALSE(NSHTTPCookieStorage::sharedCookieStorageForGroupContainerIdentifier(".."));
}

TEST(HTTPCookieStorage, AGroupFileRecordOfTheWrongShapeIsSkippedAndTheOthersRead) {
    PlatformSandbox sandbox;
    auto storage =
        NSHTTPCookieStorage::sharedCookieStorageForGroupContainerIdentifier("group.com.maker.widgets");
    ASSERT_TRUE(storage);
    // Starts from a valid record and applies the changes, so each case is wrong in just the fields
    // it names. The expiry of 4e9 seconds lies in 2096, which keeps expiry from being the reason a
    // record is missing.
    auto record = [](const std::string& name, nlohmann::json changes) {
        nlohmann::json fields = {{"name", name},   {"value", "v"},    {"domain", ".maker.test"},
                                 {"path", "/"},    {"secure", false}, {"httpOnly", false},
                                 {"created", 1.0}, {"expires", 4e9}};
        for (auto& [key, value] : changes.items()) {
            if (value.is_discarded())
                fields.erase(key);
            else
                fields[key] = value;
        }
        return fields;
    };
    // A discarded value stands for "remove this field". Null cannot do that job, since one case
    // needs a field that is present and null.
    const auto absent = nlohmann::json(nlohmann::json::value_t::discarded);
    // Only the first two may survive. The flags and times can be absent, but if present they need
    // the right type; a missing domain, a path or name that is a number, or an entry that is no
    // object also drops the record.
    nlohmann::json records = {
        record("plain", nlohmann::json::object()),
        record("fewer", {{"secure", absent}, {"httpOnly", absent}, {"created", absent}, {"expires", absent}}),
        record("secureText", {{"secure", "yes"}}),
        record("httpOnlyNull", {{"httpOnly", nullptr}}),
        record("createdText", {{"created", "today"}}),
        record("expiresText", {{"expires", "never"}}),
        record("noDomain", {{"domain", absent}}),
        record("pathNumber", {{"path", 7}}),
        {{"name", 7}, {"value", "v"}, {"domain", ".maker.test"}, {"path", "/"}},
        "not a record",
    };
    {
        // Nothing has been stored yet, so the folder is made by hand. The inner scope closes the
        // stream, which writes the text out before the storage reads it.
        std::filesystem::create_directories(std::filesystem::path(*storage->filePath()).parent_path());
        std::ofstream file(*storage->filePath(), std::ios::trunc);
        file << records.dump();
    }
    std::vector<std::string> names;
    for (const auto& cookie : storage->cookies()) names.push_back(cookie->name());
    // The order of the cookies is not the point here, and one of them has no creation time.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"fewer", "plain"}));
}

TEST(HTTPCookieProperties, CookiesMadeFromPropertiesNeedANameAValueAndADomain) {
    EXPECT_FALSE(NSHTTPCookie::cookieWithProperties({{NSHTTPCookieName, "a"}, {NSHTTPCookieValue, "1"}}));
    // A semicolon would end the value in a Cookie header and make "x=2" look like a second cookie.
    EXPECT_FALSE(NSHTTPCookie::cookieWithProperties(
        {{NSHTTPCookieName, "a"}, {NSHTTPCookieValue, "1;x=2"}, {NSHTTPCookieDomain, "maker.test"}}));
    auto fromOrigin =
        NSHTTPCookie::cookieWithProperties({{NSHTTPCookieName, "a"},
                                            {NSHTTPCookieValue, "1"},
                                            {NSHTTPCookieOriginURL, "https://App.maker.test/x"}});
    ASSERT_TRUE(fromOrigin);
    // The origin URL stands in for the missing domain: its host is lowercased, and the cookie is
    // limited to that host.
    EXPECT_EQ(fromOrigin->domain(), "app.maker.test");
    EXPECT_TRUE(fromOrigin->isHostOnly());
    // Passing the same cookie twice shows the separator and that duplicates are not merged.
    EXPECT_EQ(NSHTTPCookie::requestHeaderFieldsWithCookies({fromOrigin, fromOrigin}).valueForField("cookie"),
              "a=1; a=1");
}

}  // namespace
