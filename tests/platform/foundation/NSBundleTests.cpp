/*
 * Opens sample app folders as bundles and checks the typed reading of their Info.plist, the lookup
 * of resources and the choice of the main bundle. Lookups build a path from name, type and folder
 * and answer only with something that exists inside the bundle. The main bundle and the home
 * directory both follow PlatformSettings, so tests that depend on it hold a PlatformSandbox; the
 * others open a bundle by path. Log output is captured where the number of messages matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/PlatformSettings.h"
#include "support/PlatformSandbox.h"

namespace {

// The fixture's folder serves both as the bundle to open and as the prefix of each expected path.
std::string sampleApp() {
    return PlatformSandbox::fixtureApp("sample");
}

TEST(NSBundle, ReadsTypedValuesFromAnXMLInfoPlist) {
    PlatformSandbox sandbox(sampleApp());
    auto bundle = NSBundle::mainBundle();
    EXPECT_EQ(bundle->bundlePath(), sampleApp());
    EXPECT_EQ(bundle->resourcePath(), sampleApp());
    EXPECT_EQ(bundle->bundleIdentifier(), "com.example.sample");
    EXPECT_EQ(bundle->stringForInfoDictionaryKey("JsEntryPoint"), "main");
    EXPECT_EQ(bundle->objectForInfoDictionaryKey("CFBundleVersion")->integer(), 241);
    EXPECT_EQ(bundle->objectForInfoDictionaryKey("ScaleFactor")->number(), 1.5);
    EXPECT_EQ(bundle->boolForInfoDictionaryKey("UIDesignRequiresCompatibility"), true);
    EXPECT_EQ(bundle->boolForInfoDictionaryKey("LegacyFlag"), true) << "\"YES\" reads as a boolean";
    EXPECT_EQ(*bundle->objectForInfoDictionaryKey("LSApplicationQueriesSchemes"),
              PlistValue(PlistArray{"sms", "tel"}));
    // A nested dictionary comes back as a value of the same kind, so its entries are read with the
    // same typed calls.
    auto shared = bundle->objectForInfoDictionaryKey("SharedStorage");
    ASSERT_TRUE(shared && shared->isDictionary());
    EXPECT_EQ(*shared->valueForKey("GroupId")->string(), "group.com.example.shared");
    EXPECT_EQ(shared->valueForKey("Enabled")->boolean(), false);
    EXPECT_EQ(bundle->objectForInfoDictionaryKey("BuildDate")->date(), NSDate(1704164645));

    EXPECT_FALSE(bundle->objectForInfoDictionaryKey("Missing"));
    // Reading is strict about types, with one leniency: the text "YES" passes as a boolean, but
    // the integer 241 does not pass as text, nor a list as a boolean.
    EXPECT_FALSE(bundle->stringForInfoDictionaryKey("CFBundleVersion")) << "an integer is not text";
    EXPECT_FALSE(bundle->boolForInfoDictionaryKey("LSApplicationQueriesSchemes"));
}

TEST(NSBundle, ReadsABinaryInfoPlist) {
    auto bundle = NSBundle::bundleWithPath(PlatformSandbox::fixtureApp("binary"));
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->bundleIdentifier(), "com.example.binary");
    EXPECT_EQ(bundle->objectForInfoDictionaryKey("CFBundleVersion")->integer(), 7);
    EXPECT_EQ(bundle->boolForInfoDictionaryKey("Enabled"), true);
    EXPECT_EQ(bundle->objectForInfoDictionaryKey("Ratio")->number(), 0.25);
    // The length is given because the bytes begin with a zero; built from the bare literal, the
    // expected string would be empty.
    EXPECT_EQ(bundle->objectForInfoDictionaryKey("Blob")->data()->string(),
              std::string("\x00\x01\xfe\xff", 4));
    EXPECT_EQ(*bundle->objectForInfoDictionaryKey("Tags"), PlistValue(PlistArray{"a", "b"}));
    EXPECT_EQ(bundle->objectForInfoDictionaryKey("Stamp")->date(), NSDate(1683356889));
}

TEST(NSBundle, AMissingOrMalformedInfoPlistIsLoggedAndEmpty) {
    TempDirectory empty;
    struct Case {
        std::string path;
        std::string logged;
    };
    // One folder holds a plist that cannot be parsed, the other is empty. Both still give a
    // bundle, because only the folder has to exist.
    for (const auto& test :
         std::vector<Case>{{PlatformSandbox::fixtureApp("malformed"), "malformed/Info.plist"},
                           {empty.path(), "No such file"}}) {
        // A new capture for each case, made before the bundle is opened, so the count covers that
        // bundle alone.
        NSLogCapture log;
        auto bundle = NSBundle::bundleWithPath(test.path);
        ASSERT_TRUE(bundle);
        EXPECT_TRUE(bundle->infoDictionary().empty());
        // A second read of the same bundle: the failure has to be remembered, or the log would
        // hold two lines.
        EXPECT_FALSE(bundle->bundleIdentifier());
        ASSERT_EQ(log.lines().size(), 1u) << "logged once, however often it is asked";
        EXPECT_NE(log.lines()[0].find(test.logged), std::string::npos) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find(test.path), std::string::npos) << "names the bundle";
    }
}

TEST(NSBundle, MainBundleFollowsTheSetting) {
    PlatformSandbox sandbox;
    NSLogCapture log;
    // With no app configured there is still a bundle object, only an empty one, so callers can ask
    // it for resources and get nothing.
    auto none = NSBundle::mainBundle();
    EXPECT_TRUE(none->infoDictionary().empty());
    EXPECT_FALSE(none->pathForResource("config", "json"));
    EXPECT_TRUE(log.lines().empty()) << "no app package configured is no error";
    EXPECT_EQ(NSBundle::mainBundle(), none) << "the same object while the setting holds";

    // The trailing slash is deliberate: the bundle's URL below has to end in exactly one.
    PlatformSettings::update([](PlatformSettings& settings) { settings.mainBundlePath = sampleApp() + "/"; });
    auto sample = NSBundle::mainBundle();
    // Changing the setting has to replace the remembered object, not alter the one already handed
    // out.
    EXPECT_NE(sample, none);
    EXPECT_EQ(sample->bundleIdentifier(), "com.example.sample");
    EXPECT_EQ(sample->bundleURL()->absoluteString(), "file://" + sampleApp() + "/");
}

TEST(NSBundle, FindsResourcesByNameTypeAndFolder) {
    auto bundle = NSBundle::bundleWithPath(sampleApp());
    ASSERT_TRUE(bundle);
    std::string root = sampleApp();
    struct Case {
        std::string name, type, folder;
        // No value means that nothing may be found.
        std::optional<std::string> expected;
    };
    // The first rows are different spellings of the same file: the type may carry its own dot or
    // already be part of the name, the folder may end in a slash, and the name may contain
    // folders. A folder such as "images" counts as a resource. An empty name finds nothing, even
    // with a type.
    std::vector<Case> cases = {
        {"config", "json", "", root + "/config.json"},
        {"config.json", "", "", root + "/config.json"},
        {"config", ".json", "", root + "/config.json"},
        {"main", "jsbundle", "assets/bundles", root + "/assets/bundles/main.jsbundle"},
        {"main", "jsbundle", "assets/bundles/dev", root + "/assets/bundles/dev/main.jsbundle"},
        {"main", "jsbundle", "assets/bundles/", root + "/assets/bundles/main.jsbundle"},
        {"assets/bundles/main", "jsbundle", "", root + "/assets/bundles/main.jsbundle"},
        {"images", "", "", root + "/images"},
        {"config", "xml", "", std::nullopt},
        {"missing", "json", "", std::nullopt},
        {"main", "jsbundle", "nowhere", std::nullopt},
        {"", "json", "", std::nullopt},
        // Escapes from the bundle folder, each aimed at a file that does exist.
        {"../binary/Info", "plist", "", std::nullopt},
        {"Info", "plist", "../binary", std::nullopt},
        {"Info", "plist", "assets/../../binary", std::nullopt},
        {"binary/Info", "plist", "..", std::nullopt},
        {"x", "/../../binary/Info.plist", "", std::nullopt},
        {root + "/config", "json", "", std::nullopt},
        {"config", "json", root, std::nullopt},
    };
    for (const auto& test : cases) {
        // Names the row in a failure message, since all rows share the same checks.
        SCOPED_TRACE(test.name + " | " + test.type + " | " + test.folder);
        EXPECT_EQ(bundle->pathForResource(test.name, test.type, test.folder), test.expected);
        auto url = bundle->URLForResource(test.name, test.type, test.folder);
        // The lookup by URL has to agree with the lookup by path, on refusals too.
        EXPECT_EQ(url != nullptr, test.expected.has_value());
        if (url && test.expected) {
            EXPECT_EQ(url->path(), *test.expected);
        }
    }
    EXPECT_EQ(bundle->URLForResource("config", "json")->absoluteString(), "file://" + root + "/config.json");
}

TEST(NSBundle, ListsResourcesOfAType) {
    auto bundle = NSBundle::bundleWithPath(sampleApp());
    std::string root = sampleApp();
    // Only the named folder is searched: dev/main.jsbundle has the right type but lies one level
    // down. The comparison also fixes the order, feature before main.
    EXPECT_EQ(bundle->pathsForResourcesOfType("jsbundle", "assets/bundles"),
              (std::vector<std::string>{root + "/assets/bundles/feature@1.0.0.jsbundle",
                                        root + "/assets/bundles/main.jsbundle"}));
    EXPECT_EQ(bundle->pathsForResourcesOfType("png", "images").size(), 2u);
    // An empty type filters nothing, so the two bundles and the folder "dev" make three.
    EXPECT_EQ(bundle->pathsForResourcesOfType("", "assets/bundles").size(), 3u) << "the dev folder too";
    EXPECT_EQ(bundle->pathsForResourcesOfType("json"), (std::vector<std::string>{root + "/config.json"}));
    // The listing refuses to leave the bundle just as the lookup does, and answers with an empty
    // list, the same as for a folder that is missing.
    EXPECT_TRUE(bundle->pathsForResourcesOfType("plist", "../binary").empty());
    EXPECT_TRUE(bundle->pathsForResourcesOfType("png", "missing").empty());
}

TEST(NSBundle, BundleWithPathNeedsAFolder) {
    EXPECT_FALSE(NSBundle::bundleWithPath(""));
    // The path exists but is a file, which is refused like a missing one.
    EXPECT_FALSE(NSBundle::bundleWithPath(sampleApp() + "/config.json"));
    EXPECT_FALSE(NSBundle::bundleWithPath(sampleApp() + "/missing"));
    EXPECT_TRUE(NSBundle::bundleWithURL(NSURL::fileURLWithPath(sampleApp())));
    // Only a file URL can name a folder on disk, so a web address gives no bundle.
    EXPECT_FALSE(NSBundle::bundleWithURL(NSURL::URLWithString("https://example.com/app")));
}

TEST(NSBundle, TheAppContainerIsNamedAfterTheBundleIdentifier) {
    PlatformSandbox sandbox(sampleApp());
    EXPECT_EQ(NSHomeDirectory(), sandbox.containerRoot() + "/Containers/com.example.sample");
    // The home directory is worked out from the current setting, so clearing the path moves it at
    // once to the fallback name "app".
    PlatformSettings::update([](PlatformSettings& settings) { settings.mainBundlePath.clear(); });
    EXPECT_EQ(NSHomeDirectory(), sandbox.containerRoot() + "/Containers/app");
}

}  // namespace
