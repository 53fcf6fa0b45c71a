/*
 * Records opened URLs through static calls before a ModuleHost exists, then asks for their source
 * apps as a script would, so the answers must come from records that do not depend on any one
 * host.
 */
#include <gtest/gtest.h>

#include "app/URLSourceApplicationsManager/RCTURLSourceApplicationsManager.h"
#include "modules/support/ModuleHost.h"

TEST(URLSourceApplications, TheScriptsFindTheAppThatOpenedAURLByItsTrimmedText) {
    RCTURLSourceApplicationsManager::registerModule();
    RCTURLSourceApplicationsManager::registerUrlOpened("  https://maker.example/a\n", "com.other.mail");
    RCTURLSourceApplicationsManager::registerUrlOpened("https://maker.example/b", "com.other.browser");
    // A later open without a source forgets the earlier one.
    RCTURLSourceApplicationsManager::registerUrlOpened("https://maker.example/b", std::nullopt);
    // The launch-options form keeps the source app at the top level and the URL two levels down,
    // as webpageURL in the user activity; the lookup for /c must join the two.
    RCTURLSourceApplicationsManager::registerUrlOpened(ScriptValue(
        {{"UIApplicationLaunchOptionsSourceApplicationKey", "com.other.chat"},
         {"UIApplicationLaunchOptionsUserActivityDictionaryKey",
          {{"UIApplicationLaunchOptionsUserActivityTypeKey", "NSUserActivityTypeBrowsingWeb"},
           {"UIApplicationLaunchOptionsUserActivityKey", {{"webpageURL", "https://maker.example/c"}}}}}}));

    ModuleHost host;
    struct Case {
        const char* url;
        ScriptValue expected;
    };
    // Padding is ignored both when recording and when asking. A URL with no known source still
    // resolves, with null, and is not a rejection.
    const Case cases[] = {
        {"https://maker.example/a", "com.other.mail"}, {" \thttps://maker.example/a  ", "com.other.mail"},
        {"https://maker.example/b", nullptr},          {"https://maker.example/c", "com.other.chat"},
        {"https://unknown.example/", nullptr},
    };
    for (const auto& c : cases) {
        auto settled = host.call("URLSourceApplicationsManager", "getSourceApplicationForURL", {c.url});
        EXPECT_TRUE(settled.resolved) << c.url << ": " << settled.message;
        EXPECT_EQ(settled.value, c.expected) << c.url;
    }
}
