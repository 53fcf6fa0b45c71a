/*
 * Checks how InfoPlistReader turns entries of the main bundle's Info.plist into optional texts and
 * yes-or-no answers, including the choice between dev and prod variants. The fixture's use()
 * writes a package with the given entries and makes it the main bundle, and readers then answer
 * from whichever package is current.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/InfoPlistReader.h"
#include "support/PlatformSandbox.h"
#include "support/TempDirectory.h"

namespace {

// The main bundle is a package whose Info.plist holds the entries.
class InfoPlist : public testing::Test {
protected:
    // Each package in a folder of its own: the main bundle is read again only when its
    // path changes.
    void use(const std::string& entries) {
        // The old sandbox ends before the next one begins. Earlier package folders stay in the
        // list until the fixture is destroyed, so a new folder cannot be given a path that was
        // already used.
        sandbox.reset();
        dirs.push_back(std::make_unique<TempDirectory>("cvx-plist"));
        const auto& dir = *dirs.back();
        std::ofstream(dir.join("Info.plist"))
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" << entries
            << "</dict></plist>\n";
        sandbox = std::make_unique<PlatformSandbox>(dir.path());
    }
    std::vector<std::unique_ptr<TempDirectory>> dirs;
    std::unique_ptr<PlatformSandbox> sandbox;
};

// The gaps matter to the tests: RequestHeaderVersionName has no dev variant, MobileAppType is a
// text and not a dictionary, and one of the two health descriptions is absent. IsInternal is the
// text YES while HasHomeWidgets is a boolean, and both must read as true.
const char* const kBranded =
    "<key>GoogleMapsKey</key><dict><key>dev</key><string>maps-dev</string><key>prod</key><string>maps-prod</"
    "string></dict>"
    "<key>RequestHeaderVersionName</key><dict><key>prod</key><string>v-prod</string></dict>"
    "<key>MobileAppType</key><string>portal</string>"
    "<key>JsEntryPoint</key><string>index</string>"
    "<key>HasHomeWidgets</key><true/>"
    "<key>IsInternal</key><string>YES</string>"
    "<key>CFBundleShortVersionString</key><string>3.4.5</string>"
    "<key>NSHealthShareUsageDescription</key><string>read</string>";

}  // namespace

TEST_F(InfoPlist, DevAndProdVariantsFollowTheBundleIdentifier) {
    struct Case {
        const char* identifier;
        bool dev;
    };
    // Only an ending of ".dev" counts: com.corvex.dev.app has it in the middle, and plain "dev"
    // lacks the dot.
    const Case cases[] = {{"com.corvex.app.dev", true},
                          {"com.corvex.app", false},
                          {"com.corvex.dev.app", false},
                          {"dev", false},
                          {".dev", true}};
    for (const auto& c : cases)
        EXPECT_EQ(InfoPlistReader::isDevBundleIdentifier(std::string(c.identifier)), c.dev) << c.identifier;
    EXPECT_FALSE(InfoPlistReader::isDevBundleIdentifier(std::nullopt));

    use(kBranded);
    InfoPlistReader dev(true), prod(false);
    EXPECT_EQ(dev.getGoogleMapsAPIKey(), "maps-dev");
    EXPECT_EQ(prod.getGoogleMapsAPIKey(), "maps-prod");
    // A variant that is missing reads as none.
    EXPECT_EQ(dev.getRequestHeaderVersionName(), std::nullopt);
    EXPECT_EQ(prod.getRequestHeaderVersionName(), "v-prod");
    // A key that holds no dictionary has no variants.
    EXPECT_EQ(prod.getDevProdDictionaryValueForKey("MobileAppType"), std::nullopt);
}

TEST_F(InfoPlist, TextsAndSwitchesReadAsNoneAndNoWhenMissing) {
    use(kBranded);
    InfoPlistReader reader(false);
    EXPECT_EQ(reader.getMobileAppType(), "portal");
    EXPECT_EQ(reader.getJsEntryPoint(), "index");
    EXPECT_EQ(reader.getAppVersion(), "3.4.5");
    EXPECT_TRUE(reader.hasHomeWidgets());
    EXPECT_TRUE(reader.isInternal());
    EXPECT_EQ(reader.getBrandedColor(), std::nullopt);
    EXPECT_FALSE(reader.hasHealthPermissionStrings()) << "only one of the two descriptions";

    use("<key>NSHealthShareUsageDescription</key><string>read</string>"
        "<key>NSHealthUpdateUsageDescription</key><string>write</string>");
    // The reader was made under the first package but must answer from the second, so it may not
    // hold on to values read earlier.
    EXPECT_TRUE(reader.hasHealthPermissionStrings());
    EXPECT_FALSE(reader.hasHomeWidgets());
    EXPECT_FALSE(reader.isInternal());
    EXPECT_EQ(reader.getJsEntryPoint(), std::nullopt);
    EXPECT_EQ(reader.getGoogleMapsAPIKey(), std::nullopt);
}
