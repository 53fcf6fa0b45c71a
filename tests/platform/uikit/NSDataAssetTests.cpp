/*
 * Lays out a small package on disk and checks which names find a data asset in it. Each row gives
 * a name and the contents expected, or null where the lookup must fail.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/uikit/NSDataAsset.h"
#include "support/PlatformSandbox.h"
#include "support/TempDirectory.h"

namespace {

TEST(NSDataAsset, ReadsTheAssetFileOfItsNameFromThePackage) {
    TempDirectory package;
    std::filesystem::create_directories(package.join("assets/sub"));
    std::ofstream(package.join("Info.plist")) << "<plist version=\"1.0\"><dict/></plist>";
    std::ofstream(package.join("assets/Config.json")) << "{\"a\": 1}";
    // Shares its beginning with Config.json, so the lookup has to tell "Config" from
    // "Config.backup" by dropping only the last extension.
    std::ofstream(package.join("assets/Config.backup.json")) << "other";
    std::ofstream(package.join("assets/Plain")) << "plain";
    std::ofstream(package.join("assets/sub/Nested.json")) << "nested";
    std::ofstream(package.join("Outside.json")) << "outside";
    PlatformSandbox sandbox(package.path());

    // A name matches with or without its extension, but not by prefix, and not for files in a
    // subfolder or outside the assets folder.
    struct Case {
        const char* name;
        const char* contents;  // null: no asset
    } cases[] = {
        {"Config", "{\"a\": 1}"},      {"Plain", "plain"},
        {"Config.json", "{\"a\": 1}"}, {"Conf", nullptr},
        {"Config.backup", "other"},    {"Nested", nullptr},
        {"sub/Nested", nullptr},       {"../Outside", nullptr},
        {"Outside", nullptr},          {"", nullptr},
    };
    for (const auto& c : cases) {
        auto asset = NSDataAsset::initWithName(c.name);
        // Stops on a mismatch, so inside the block below the expected contents cannot be null.
        ASSERT_EQ(asset != nullptr, c.contents != nullptr) << c.name;
        if (asset) {
            EXPECT_EQ(asset->data().string(), c.contents) << c.name;
            // The asset keeps the name it was asked for: "Config.json" stays with its extension.
            EXPECT_EQ(asset->name(), c.name);
        }
    }
}

}  // namespace
