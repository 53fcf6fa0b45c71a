/*
 * Applies the StandInUser settings of an app package and checks what the simulated platform
 * answers afterwards. The settings come from the package's Info.plist: answers to permission
 * prompts and a folder of photos for the library. Applying them returns the entries that could not
 * be used, as text, and an empty list means that everything was taken. One test runs the demo
 * package through to the media module's scripts, the other a package written on the spot with good
 * and bad entries mixed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/StandInUser.h"
#include "modules/media/RNMediaManagerV2.h"
#include "modules/support/ModuleHost.h"
#include "platform/avfoundation/AVAsset.h"
#include "platform/avfoundation/AVCaptureDevice.h"
#include "platform/contacts/ContactsDatabase.h"
#include "platform/foundation/NSBundle.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "support/PlatformSandbox.h"
#include "support/TempDirectory.h"

namespace {

namespace fs = std::filesystem;

std::string demoPackage() {
    // The fixtures folder is set at build time; the path is made canonical to fold away its
    // "../.." steps.
    return fs::weakly_canonical(fs::path(CVX_FIXTURES_DIR) / "../../examples/demo").string();
}

// The example app's stand-in user allows the library, which then holds the package's
// photos, JPEG and HEIC; the scripts list them and make small copies of each.
TEST(StandInUser, TheExampleAppsLibraryShowsThePackagesPhotos) {
    PlatformSandbox sandbox;
    // Starting undecided makes the Authorized status below the work of the settings.
    PHPhotoLibrary::setAuthorizationStatus(PHAuthorizationStatus::NotDetermined);
    auto bundle = NSBundle::bundleWithPath(demoPackage());
    ASSERT_TRUE(bundle);

    EXPECT_EQ(StandInUser::applySettingsOfBundle(*bundle), std::vector<std::string>{});
    EXPECT_EQ(PHPhotoLibrary::authorizationStatusForAccessLevel(PHAccessLevel::ReadWrite),
              PHAuthorizationStatus::Authorized);
    // A second run finds the photos there and adds no copies.
    EXPECT_EQ(StandInUser::applySettingsOfBundle(*bundle), std::vector<std::string>{});

    RNMediaManagerV2::registerModule();
    ModuleHost scripts;
    auto page =
        scripts.call(RNMediaManagerV2::kName, "getPhotos",
                     ScriptValue::array({{{"albumId", "__ALBUM_ALL_ID__"}, {"mediaType", "photos"}}}));
    ASSERT_TRUE(page.resolved) << page.message;
    auto items = page.value["items"];
    std::vector<std::string> names;
    for (const auto& item : items) names.push_back(item["name"]);
    // Sorted because the order in which the library lists its photos is not part of the check.
    // Copies added by the second run would show up here as repeated names.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"logo.jpg", "rose.heic", "wizard.jpg"}));
    // Taken by value, since the wanted quality is added to the item before the whole of it is
    // handed back to the module.
    for (auto item : items) {
        item["quality"] = {{"resolution", 120}};
        auto copy = scripts.call(RNMediaManagerV2::kName, "compressPhoto", ScriptValue::array({item}));
        ASSERT_TRUE(copy.resolved) << item["name"] << ": " << copy.message;
        // The resolution bounds the longer side, so the larger of width and height is compared,
        // whichever way the picture lies.
        EXPECT_EQ(std::max(copy.value["width"].get<double>(), copy.value["height"].get<double>()), 120.0);
        EXPECT_TRUE(fs::exists(copy.value["uri"].get<std::string>()));
    }
}

TEST(StandInUser, SetsEachPermissionAndReportsWhatItCannotApply) {
    PlatformSandbox sandbox;
    TempDirectory package;
    // The accepted words differ by permission: "denied" is good for the camera and "deny" for
    // contacts, while "allow" is refused for the microphone. The temporary stream closes at the
    // end of this statement, so the file is complete before the bundle is read.
    std::ofstream(package.join("Info.plist")) << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>CVXStandInUser</key>
  <dict>
    <key>PermissionAnswers</key>
    <dict>
      <key>photos</key><string>limited</string>
      <key>camera</key><string>denied</string>
      <key>contacts</key><string>deny</string>
      <key>microphone</key><string>allow</string>
      <key>notifications</key><string>maybe</string>
    </dict>
    <key>PhotoLibrary</key><string>../outside</string>
  </dict>
</dict></plist>)";
    // The contacts database is shared by the whole process, so an answer left by another test is
    // cleared first.
    ContactsDatabase::shared().reset();

    auto problems = StandInUser::applySettingsOfBundle(*NSBundle::bundleWithPath(package.path()));

    // Unusable answers come first, quoted as "key = value", then the photo folder, which points
    // outside the package.
    EXPECT_EQ(problems, (std::vector<std::string>{"no such permission answer: microphone = allow",
                                                  "no such permission answer: notifications = maybe",
                                                  "no photos in the package folder ../outside"}));
    // The refused entries do not hold back the good ones.
    EXPECT_EQ(PHPhotoLibrary::authorizationStatusForAccessLevel(PHAccessLevel::ReadWrite),
              PHAuthorizationStatus::Limited);
    EXPECT_EQ(AVCaptureDevice::authorizationStatusForMediaType(AVMediaTypeVideo),
              AVAuthorizationStatus::Denied);
    EXPECT_FALSE(ContactsDatabase::shared().prompt().granted);
}

}  // namespace
