/*
 * Checks URLs from text to parts and back: parsing and refusing, building from file paths, editing
 * path components, query items and percent encoding. Most tests are tables run through one loop,
 * with the input in the failure message. Several go both ways, parsing or decoding what was just
 * produced, because text that a builder gives out must be accepted by the parser. Optional values
 * matter throughout: a missing part and an empty one are different results.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/NSCharacterSet.h"
#include "platform/foundation/NSString+NSURLUtilities.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/NSURLComponents.h"
#include "support/TempDirectory.h"

namespace {

using std::nullopt;
using Text = std::optional<std::string>;

TEST(NSURL, ParsesURLsIntoTheirParts) {
    struct Case {
        std::string text;
        Text scheme, host;
        std::optional<int> port;
        std::string path;
        Text query, fragment;
        std::string last;
    };
    // The path comes back decoded, the query still escaped: "%20" turns into a space but "%2F"
    // stays. A host keeps its letter case and loses the brackets of an IPv6 address, and a colon
    // without digits gives no port. A trailing slash is left off the path unless the path is the
    // root. The first "?" starts the query and the first "#" the fragment; later question marks
    // and slashes belong to those parts.
    std::vector<Case> cases = {
        {"https://example.com", "https", "example.com", nullopt, "", nullopt, nullopt, ""},
        {"https://user:pw@Example.COM:8443/a%20b/c.json?x=1&y=%2F#frag", "https", "Example.COM", 8443,
         "/a b/c.json", "x=1&y=%2F", "frag", "c.json"},
        {"http://[::1]:8080/", "http", "::1", 8080, "/", nullopt, nullopt, "/"},
        {"http://host:/p", "http", "host", nullopt, "/p", nullopt, nullopt, "p"},
        {"myapp://open/item?id=7", "myapp", "open", nullopt, "/item", "id=7", nullopt, "item"},
        {"mailto:someone@example.com", "mailto", nullopt, nullopt, "someone@example.com", nullopt, nullopt,
         "someone@example.com"},
        {"core/open-media?data=eyJhIjoxfQ==", nullopt, nullopt, nullopt, "core/open-media",
         "data=eyJhIjoxfQ==", nullopt, "open-media"},
        {"file:///tmp/a%20b.txt", "file", "", nullopt, "/tmp/a b.txt", nullopt, nullopt, "a b.txt"},
        {"https://example.com/dir/", "https", "example.com", nullopt, "/dir", nullopt, nullopt, "dir"},
        {"https://example.com?q", "https", "example.com", nullopt, "", "q", nullopt, ""},
        {"https://example.com/#", "https", "example.com", nullopt, "/", nullopt, "", "/"},
        {"https://example.com/a?b?c/d#e?f/g", "https", "example.com", nullopt, "/a", "b?c/d", "e?f/g", "a"},
        {"a:b", "a", nullopt, nullopt, "b", nullopt, nullopt, "b"},
        {"#only", nullopt, nullopt, nullopt, "", nullopt, "only", ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.text);
        auto url = NSURL::URLWithString(test.text);
        ASSERT_TRUE(url);
        // The text must come back exactly as given, even where the separate parts are decoded or
        // trimmed.
        EXPECT_EQ(url->absoluteString(), test.text);
        EXPECT_EQ(url->scheme(), test.scheme);
        EXPECT_EQ(url->host(), test.host);
        EXPECT_EQ(url->port(), test.port);
        EXPECT_EQ(url->path(), test.path);
        EXPECT_EQ(url->query(), test.query);
        EXPECT_EQ(url->fragment(), test.fragment);
        EXPECT_EQ(url->lastPathComponent(), test.last);
    }
    EXPECT_EQ(NSURL::URLWithString("https://x/a/b.tar.gz")->pathExtension(), "gz");
    // The scheme is compared without regard to case and as a whole word, so "files" doesn't count
    // as "file".
    EXPECT_TRUE(NSURL::URLWithString("FILE:///x")->isFileURL());
    EXPECT_FALSE(NSURL::URLWithString("https://x/file")->isFileURL());
    EXPECT_FALSE(NSURL::URLWithString("files:///x")->isFileURL());
}

TEST(NSURL, RefusesTextThatIsNoURL) {
    // The table covers characters that must be escaped, escapes without two hex digits, ports that
    // aren't plain numbers up to 65535, schemes that are empty or malformed, broken brackets in
    // the host and a second "#". Non-ASCII bytes are refused too and need escaping first.
    for (const char* text : {"",
                             "https://exa mple.com",
                             "http://example.com/a b",
                             "http://example.com/%zz",
                             "http://example.com/%4",
                             "http://example.com/100%",
                             "http://example.com:99999/",
                             "http://example.com:80a/",
                             "http://example.com:-1/",
                             "1http://x",
                             "ht^tp://x",
                             "://x",
                             ":x",
                             "http://ex[ample.com",
                             "http://[::1/",
                             "http://[nothex]/",
                             "https://example.com/\xc3\xa9",
                             "http://example.com/<script>",
                             "http://example.com/a#b#c",
                             "http://x/{}",
                             "http://x/a|b",
                             "http://x/a\\b",
                             "http://x/\"q\"",
                             "http://x/a\nb",
                             "http://x/?q=[1]"}) {
        EXPECT_FALSE(NSURL::URLWithString(text)) << text;
        // Both parsers must agree on what is refused, or a text could yield components but no URL.
        EXPECT_FALSE(NSURLComponents::componentsWithString(text)) << text;
    }
}

TEST(NSURL, MakesFileURLsFromPaths) {
    TempDirectory folder;
    struct Case {
        std::string path;
        std::string text;
        std::string readBack;
    };
    // Characters with a meaning in a URL are escaped, so "?" and "#" in a file name don't start a
    // query or fragment. Doubled slashes become one, and a trailing slash is kept in the text but
    // not in path(). The last row gains a slash because the folder exists on disk.
    std::vector<Case> cases = {
        {"/tmp/a b.txt", "file:///tmp/a%20b.txt", "/tmp/a b.txt"},
        {"/tmp/100%.txt", "file:///tmp/100%25.txt", "/tmp/100%.txt"},
        {"/tmp/q?#;[x]", "file:///tmp/q%3F%23%3B%5Bx%5D", "/tmp/q?#;[x]"},
        {"/tmp/\xc3\xbc", "file:///tmp/%C3%BC", "/tmp/\xc3\xbc"},
        {"/tmp//x/", "file:///tmp/x/", "/tmp/x"},
        {"/", "file:///", "/"},
        {folder.path(), "file://" + folder.path() + "/", folder.path()},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.path);
        auto url = NSURL::fileURLWithPath(test.path);
        ASSERT_TRUE(url);
        EXPECT_EQ(url->absoluteString(), test.text);
        EXPECT_EQ(url->path(), test.readBack);
        EXPECT_TRUE(url->isFileURL());
        // An unescaped "%" would make this second parse fail, and an unescaped "?" would shorten
        // the path.
        auto reparsed = NSURL::URLWithString(url->absoluteString());
        ASSERT_TRUE(reparsed) << "a file URL's text is a valid URL";
        EXPECT_EQ(reparsed->path(), test.readBack);
    }
    // Told that it is a directory, the URL gets its slash without the caller writing one.
    EXPECT_EQ(NSURL::fileURLWithPath("/tmp/x", true)->absoluteString(), "file:///tmp/x/");
    // A relative path is taken from the working directory of the process.
    EXPECT_EQ(NSURL::fileURLWithPath("rel/f.txt")->path(),
              (std::filesystem::current_path() / "rel/f.txt").string());
    EXPECT_FALSE(NSURL::fileURLWithPath(""));
}

TEST(NSURL, AppendsAndDeletesPathComponents) {
    struct Case {
        std::string base, component;
        bool isDirectory;
        std::string expected;
    };
    // The new component goes at the end of the path, before any query and fragment. Its own "?"
    // and "#" are escaped, giving "%3F" and "%23", but a slash in it still separates two
    // components. The base may or may not end in a slash; one is between the parts either way.
    std::vector<Case> appends = {
        {"file:///tmp/", "a b", false, "file:///tmp/a%20b"},
        {"file:///tmp", "x.txt", false, "file:///tmp/x.txt"},
        {"file:///tmp", "sub", true, "file:///tmp/sub/"},
        {"https://h", "x", false, "https://h/x"},
        {"https://h/a?q=1#f", "b", false, "https://h/a/b?q=1#f"},
        {"https://h/a", "b/c", false, "https://h/a/b/c"},
        {"https://h/a", "what?#", false, "https://h/a/what%3F%23"},
    };
    for (const auto& test : appends) {
        auto url =
            NSURL::URLWithString(test.base)->URLByAppendingPathComponent(test.component, test.isDirectory);
        EXPECT_EQ(url->absoluteString(), test.expected) << test.base << " + " << test.component;
    }
    // Without the directory argument, the component's own trailing slash marks a directory.
    EXPECT_EQ(NSURL::URLWithString("file:///tmp")->URLByAppendingPathComponent("d/")->absoluteString(),
              "file:///tmp/d/");
    EXPECT_EQ(NSURL::URLWithString("file:///tmp/")->URLByAppendingPathComponent("a b")->path(), "/tmp/a b");

    struct Deletion {
        std::string url, expected;
    };
    // What remains is a folder, so it ends in a slash. The query stays, the root has nothing to
    // delete, and a lone relative name leaves "./", the current folder, instead of an empty text.
    for (const auto& test : std::vector<Deletion>{{"file:///tmp/a/b.txt", "file:///tmp/a/"},
                                                  {"https://h/a/b/", "https://h/a/"},
                                                  {"https://h/a?q", "https://h/?q"},
                                                  {"https://h/", "https://h/"},
                                                  {"name", "./"}}) {
        EXPECT_EQ(NSURL::URLWithString(test.url)->URLByDeletingLastPathComponent()->absoluteString(),
                  test.expected)
            << test.url;
    }
}

TEST(NSURLComponents, SplitsTheQueryIntoDecodedItems) {
    using Items = std::vector<NSURLQueryItem>;
    struct Case {
        std::string url;
        std::optional<Items> items;
    };
    // The query is split before it is decoded, so "e=x%3Dy" gives the value "x=y" and no further
    // split. Only the first "=" divides a piece, and a piece without one has no value. "=v&&"
    // makes three pieces, two of them empty. "%FF" isn't valid UTF-8 and stays as written, and "+"
    // isn't a space. A bare "?" gives an empty list, no "?" gives none.
    std::vector<Case> cases = {
        {"https://h/p?a=1&b=two%20words&c&d=&e=x%3Dy&a=2&plus=a+b", Items{{"a", "1"},
                                                                          {"b", "two words"},
                                                                          {"c", nullopt},
                                                                          {"d", ""},
                                                                          {"e", "x=y"},
                                                                          {"a", "2"},
                                                                          {"plus", "a+b"}}},
        {"https://h/p?v=a=b", Items{{"v", "a=b"}}},
        {"https://h/p?=v&&", Items{{"", "v"}, {"", nullopt}, {"", nullopt}}},
        {"https://h/p?%E2%9C%93=%C3%A9", Items{{"\xe2\x9c\x93", "\xc3\xa9"}}},
        {"https://h/p?bad=%FF", Items{{"bad", "%FF"}}},
        {"https://h/p?", Items{}},
        {"https://h/p", nullopt},
        {"https://h/p#a=1", nullopt},
        {"app://x?data=eyJhIjoxfQ%3D%3D", Items{{"data", "eyJhIjoxfQ=="}}},
    };
    for (const auto& test : cases) {
        auto components = NSURLComponents::componentsWithString(test.url);
        ASSERT_TRUE(components) << test.url;
        EXPECT_EQ(components->queryItems(), test.items) << test.url;
    }
}

TEST(NSURLComponents, QueryItemsReadBackAsGiven) {
    // The characters that would split a query, such as "&" in a value or "=" in a name, must be
    // escaped for the items to survive. "flag" without a value is written without "=", "empty"
    // with one.
    std::vector<NSURLQueryItem> items = {{"q", "a&b=c+d #e"},
                                         {"k=y", "/?@:"},
                                         {"\xc3\xa9t\xc3\xa9", "caf\xc3\xa9"},
                                         {"flag", nullopt},
                                         {"empty", ""}};
    NSURLComponents components;
    components.setScheme("https");
    components.setHost("example.com");
    components.setPath("/search results");
    components.setQueryItems(items);
    EXPECT_EQ(components.percentEncodedQuery(),
              "q=a%26b=c%2Bd%20%23e&k%3Dy=/?@:&%C3%A9t%C3%A9=caf%C3%A9&flag&empty=");
    auto url = components.URL();
    ASSERT_TRUE(url);
    EXPECT_EQ(url->path(), "/search results");
    // Reading the items from the finished URL shows that the escaping above lost nothing.
    auto back = NSURLComponents::componentsWithURL(url);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->queryItems(), items);
    // Without items the question mark goes as well, whereas an empty list is what a bare "?"
    // stands for.
    components.setQueryItems(nullopt);
    EXPECT_EQ(components.string(), "https://example.com/search%20results");
}

TEST(NSURLComponents, ChangesPartsAndRefusesInconsistentOnes) {
    auto components = NSURLComponents::componentsWithString("http://example.com:8080/a?x=1#top");
    ASSERT_TRUE(components);
    EXPECT_EQ(components->scheme(), "http");
    EXPECT_EQ(components->host(), "example.com");
    EXPECT_EQ(components->port(), 8080);
    EXPECT_EQ(components->path(), "/a");
    EXPECT_EQ(components->query(), "x=1");
    EXPECT_EQ(components->fragment(), "top");
    // The setters take plain text and escape what their part requires, so "a b" appears as
    // "a%20b". Clearing the port removes its colon too.
    components->setScheme("https");
    components->setPort(nullopt);
    components->setFragment("a b");
    components->setQuery("k=v w");
    EXPECT_EQ(components->string(), "https://example.com/a?k=v%20w#a%20b");
    // An IPv6 host is given without brackets. They are added in the text, where its colons would
    // otherwise look like the start of a port, and left out again when the host is read.
    components->setHost("::1");
    EXPECT_EQ(components->string(), "https://[::1]/a?k=v%20w#a%20b");
    EXPECT_EQ(components->host(), "::1");

    // Setters accept a part that doesn't fit the others; the conflict shows only when the whole is
    // asked for, and then there is neither a URL nor a string.
    components->setPath("relative");
    EXPECT_FALSE(components->URL()) << "a path after a host must start with /";
    EXPECT_FALSE(components->string());
    // With host and scheme gone, a path may be relative. The two paths below are refused for
    // another reason: written alone, "a:b" would parse as the scheme "a" and "//x" as the host
    // "x".
    components->setHost(nullopt);
    components->setScheme(nullopt);
    components->setPath("a:b");
    EXPECT_FALSE(components->URL()) << "would read back as a scheme";
    components->setPath("//x");
    EXPECT_FALSE(components->URL()) << "would read back as a host";
}

TEST(PercentEncoding, EscapesWhatEachSetDoesNotAllow) {
    // The input holds the URL delimiters, a percent sign and one two-byte character, so each set
    // must decide about each of them.
    const std::string input = "a b/?#[]@:;&=+~%\xc3\xa9";
    struct Case {
        const char* name;
        NSCharacterSet set;
        std::string expected;
    };
    // The percent sign becomes "%25" in every row, which is what makes decoding unambiguous, and
    // the accented letter is escaped byte by byte. The sets differ in the delimiters: the path set
    // keeps "/" but escapes ";", the host set keeps brackets, the query set keeps "?". The custom
    // set leaves its space alone, so its result isn't fit for a URL.
    std::vector<Case> cases = {
        {"user", NSCharacterSet::URLUserAllowedCharacterSet(), "a%20b%2F%3F%23%5B%5D%40%3A;&=+~%25%C3%A9"},
        {"password", NSCharacterSet::URLPasswordAllowedCharacterSet(),
         "a%20b%2F%3F%23%5B%5D%40%3A;&=+~%25%C3%A9"},
        {"host", NSCharacterSet::URLHostAllowedCharacterSet(), "a%20b%2F%3F%23[]%40:;&=+~%25%C3%A9"},
        {"path", NSCharacterSet::URLPathAllowedCharacterSet(), "a%20b/%3F%23%5B%5D@:%3B&=+~%25%C3%A9"},
        {"query", NSCharacterSet::URLQueryAllowedCharacterSet(), "a%20b/?%23%5B%5D@:;&=+~%25%C3%A9"},
        {"fragment", NSCharacterSet::URLFragmentAllowedCharacterSet(), "a%20b/?%23%5B%5D@:;&=+~%25%C3%A9"},
        {"alphanumeric", NSCharacterSet::alphanumericCharacterSet(),
         "a%20b%2F%3F%23%5B%5D%40%3A%3B%26%3D%2B%7E%25%C3%A9"},
        {"custom", NSCharacterSet::characterSetWithCharactersInString("ab /"),
         "a b/%3F%23%5B%5D%40%3A%3B%26%3D%2B%7E%25%C3%A9"},
    };
    for (const auto& test : cases) {
        std::string encoded =
            NSURLUtilities::stringByAddingPercentEncodingWithAllowedCharacters(input, test.set);
        EXPECT_EQ(encoded, test.expected) << test.name;
        EXPECT_EQ(NSURLUtilities::stringByRemovingPercentEncoding(encoded), input) << test.name;
    }
    std::string allBytes;
    // The bytes 1 to 127 cover ASCII without the null character, so a character that the set
    // allows but the parser refuses would be found here.
    for (int c = 1; c < 128; ++c) allBytes.push_back(static_cast<char>(c));
    auto query = NSCharacterSet::URLQueryAllowedCharacterSet();
    EXPECT_TRUE(NSURL::URLWithString(
        "https://h/?" + NSURLUtilities::stringByAddingPercentEncodingWithAllowedCharacters(allBytes, query)))
        << "anything escaped for a query makes a valid query";
}

TEST(PercentEncoding, RemovesEscapesOrAnswersNil) {
    struct Case {
        std::string text;
        Text expected;
    };
    // One bad escape spoils the whole text, and the decoded bytes must be valid UTF-8. "%C0%AF" is
    // an overlong form of "/", "%ED%A0%80" a surrogate, and "%F4%90%80%80" lies above U+10FFFF.
    // Decoding happens once, so "%2525" gives "%25". "%00" is built with a length, since a literal
    // would end at the null.
    std::vector<Case> cases = {
        {"a%20b", "a b"},
        {"%C3%A9", "\xc3\xa9"},
        {"%c3%a9", "\xc3\xa9"},
        {"a+b", "a+b"},
        {"", ""},
        {"%2525", "%25"},
        {"%00", std::string(1, '\0')},
        {"100%", nullopt},
        {"%4", nullopt},
        {"%zz", nullopt},
        {"%%41", nullopt},
        {"%FF", nullopt},
        {"%C3", nullopt},
        {"%ED%A0%80", nullopt},
        {"%C0%AF", nullopt},
        {"%F4%90%80%80", nullopt},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(NSURLUtilities::stringByRemovingPercentEncoding(test.text), test.expected) << test.text;
    }
}

TEST(PercentEncoding, DecodesWellFormedEscapesAsBytesAndKeepsTheRest) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // Here a bad escape stays as text and the rest is still decoded. In "%%41" the first percent
    // sign has no two hex digits after it and is kept, then "%41" gives "A". The result needn't be
    // valid UTF-8: "%FF" becomes that single byte, where the strict function above answers nil.
    std::vector<Case> cases = {
        {"/tmp/a%20b", "/tmp/a b"},
        {"%e9t%C3%A9", "\xe9t\xc3\xa9"},
        {"%FF", "\xff"},
        {"%2525", "%25"},
        {"100%", "100%"},
        {"%4", "%4"},
        {"a%zzb", "a%zzb"},
        {"%%41", "%A"},
        {"%", "%"},
        {"", ""},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(NSURLUtilities::stringByDecodingWellFormedPercentEscapes(test.text), test.expected)
            << test.text;
    }
}

}  // namespace
