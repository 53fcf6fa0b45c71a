/*
 * Checks how the current locale and the preferred languages follow from settings, and how sorting
 * follows from the locale. Each test runs in its own sandbox, writes settings through the standard
 * user defaults or the process arguments, and reads the locale again after each change. Launch
 * arguments rank above stored defaults, and these above the device's values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/NSLocale.h"
#include "platform/foundation/NSProcessInfo.h"
#include "platform/foundation/NSString+NSLocalizedComparison.h"
#include "platform/foundation/NSUserDefaults.h"
#include "support/PlatformSandbox.h"

namespace {

using Languages = std::vector<std::string>;

// The locale comes from the app's settings, as on the phone: the launch arguments for one
// run, else the app's user defaults, else the device's (en_US).
class NSLocaleTest : public testing::Test {
protected:
    // The process info is shared, so arguments left in place would reach later tests. This body
    // runs before the sandbox member is destroyed.
    ~NSLocaleTest() override { NSProcessInfo::processInfo()->resetArguments(); }

    static void store(const std::string& key, PlistValue value) {
        NSUserDefaults::standardUserDefaults()->setObject(std::move(value), key);
    }
    static std::string current() { return NSLocale::currentLocale()->localeIdentifier(); }

    PlatformSandbox sandbox;
};

TEST_F(NSLocaleTest, TheSettingsNameTheLocaleAndLanguagesAndLaunchArgumentsWinForTheRun) {
    EXPECT_EQ(current(), "en_US");
    EXPECT_EQ(NSLocale::preferredLanguages(), Languages{"en-US"});

    // Stored with a hyphen, the identifier is read back with an underscore, while language tags
    // keep their hyphen.
    store("AppleLocale", PlistValue(std::string("de-DE")));
    EXPECT_EQ(current(), "de_DE");
    EXPECT_EQ(NSLocale::currentLocale()->decimalSeparator(), ",");
    EXPECT_EQ(NSLocale::preferredLanguages(), Languages{"de-DE"}) << "the locale's language without a list";
    store("AppleLanguages",
          PlistValue(PlistArray{PlistValue(std::string("fr-CA")), PlistValue(std::string("en"))}));
    EXPECT_EQ(NSLocale::preferredLanguages(), (Languages{"fr-CA", "en"}));

    // A dash and a key followed by a value set that key for the run. The parenthesised text is
    // read as a property list array, giving two languages.
    NSProcessInfo::processInfo()->setArguments(
        {"corvex-app", "examples/demo", "-AppleLocale", "sv_SE", "-AppleLanguages", "(sv, \"en-GB\")"});
    EXPECT_EQ(current(), "sv_SE");
    EXPECT_EQ(NSLocale::preferredLanguages(), (Languages{"sv", "en-GB"}));
    EXPECT_EQ(NSUserDefaults::standardUserDefaults()->stringForKey("AppleLocale"), "de-DE")
        << "an argument is for the run: nothing is stored";

    // Settings that name no language are passed over.
    NSProcessInfo::processInfo()->setArguments({"corvex-app", "-AppleLocale", "", "-AppleLanguages", "()"});
    // Both the empty argument and the stored "123" are passed over, so the locale falls to the
    // device's en_US. The empty list "()" gives way to the stored languages.
    store("AppleLocale", PlistValue(std::string("123")));
    EXPECT_EQ(current(), "en_US");
    EXPECT_EQ(NSLocale::preferredLanguages(), (Languages{"fr-CA", "en"}));
}

TEST_F(NSLocaleTest, TextsCollateAsTheCurrentLocaleSortsThem) {
    struct Case {
        const char* locale;
        int aeBeforeZ;     // "Ärla" against "Zed"
        int lowerBeforeZ;  // "adam" against "Zed"
    };
    // Swedish sorts Ä after Z, English sorts it with A. Lower-case "adam" comes first in both,
    // although by bytes "Z" (90) is less than "a" (97).
    for (const auto& c : {Case{"en_US", -1, -1}, Case{"sv_SE", 1, -1}}) {
        store("AppleLocale", PlistValue(std::string(c.locale)));
        // Created after the store call, so that it can take up this round's locale.
        NSLocalizedComparison::Collation collation;
        EXPECT_EQ(collation.compare("Ärla", "Zed") < 0 ? -1 : 1, c.aeBeforeZ) << c.locale;
        EXPECT_EQ(collation.compare("adam", "Zed") < 0 ? -1 : 1, c.lowerBeforeZ) << c.locale;
        EXPECT_EQ(NSLocalizedComparison::localizedCaseInsensitiveCompare("apple", "APPLE"), 0) << c.locale;
        EXPECT_NE(NSLocalizedComparison::localizedCompare("apple", "APPLE"), 0) << c.locale;
    }
}

}  // namespace
