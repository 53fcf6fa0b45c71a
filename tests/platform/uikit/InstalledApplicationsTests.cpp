/*
 * Checks that the application can open a URL exactly when an installed app has registered its
 * scheme. Installing, reinstalling and uninstalling each change the answer at once, and one app's
 * changes leave the other's schemes alone.
 */
#include <gtest/gtest.h>

#include "platform/uikit/InstalledApplications.h"
#include "platform/uikit/UIApplication.h"
#include "support/PlatformSandbox.h"

namespace {

TEST(InstalledApplications, CanOpenURLAnswersForTheSchemesOfInstalledApps) {
    PlatformSandbox sandbox;
    auto app = UIApplication::sharedApplication();
    EXPECT_FALSE(app->canOpenURL("makera://test"));

    // Case does not matter on either side: "MakerA" answers for "makera", and "maker-a2" for
    // "MAKER-A2".
    InstalledApplications::install("com.maker.a", {"MakerA", "maker-a2"});
    InstalledApplications::install("com.maker.b", {"makerb"});
    EXPECT_TRUE(app->canOpenURL("makera://test"));
    EXPECT_TRUE(app->canOpenURL("MAKER-A2:whatever"));
    EXPECT_TRUE(app->canOpenURL("makerb://"));
    // The whole scheme has to match; "maker" is only the start of the registered ones.
    EXPECT_FALSE(app->canOpenURL("maker://test"));

    InstalledApplications::install("com.maker.a", {"maker-a2"});
    EXPECT_FALSE(app->canOpenURL("makera://test")) << "a reinstall replaces the schemes";
    InstalledApplications::uninstall("com.maker.a");
    EXPECT_FALSE(app->canOpenURL("maker-a2://test"));
    EXPECT_TRUE(app->canOpenURL("makerb://test"));

    InstalledApplications::install("../outside", {"outside"});
    EXPECT_FALSE(app->canOpenURL("outside://test")) << "an id that is no file name installs nothing";
}

}  // namespace
