/*
 * Lays out a small app package on disk for a launch to read and builds the configuration text to
 * put in it. Absent optional fields leave out their plist key or asset file, which is how the
 * tests produce incomplete packages.
 */
#include "tests/services/SharedStorage/SharedStorageAppPackage.h"

#include <filesystem>
#include <fstream>

// The returned reference is the argument itself, so it is valid for as long as the caller's
// string.
const std::string& SharedStorageAppPackage::writeTo(const std::string& folder) const {
    std::filesystem::create_directories(folder + "/assets");
    // Without a storage id the bundle is still named, as com.maker.unnamed. Values are inserted
    // unescaped, so they must not contain XML markup.
    std::string entries =
        "<key>CFBundleIdentifier</key><string>com.maker." + storageId.value_or("unnamed") + "</string>";
    if (storageId)
        entries += "<key>SharedStorageIdentifier</key><string>" + *storageId + "</string>";
    if (groupId)
        entries += "<key>SharedStorageGroupId</key><string>" + *groupId + "</string>";
    // The temporary stream closes at the end of the statement, so the file is complete before
    // writeTo returns.
    std::ofstream(folder + "/Info.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" << entries
        << "</dict></plist>\n";
    if (configuration)
        std::ofstream(folder + "/assets/SharedStorageConfig.json") << *configuration;
    return folder;
}

// The rules text is inserted as it stands and has to be a whole JSON array, at least "[]".
std::string sharedStorageTestConfiguration(int version, const std::string& rules, bool enabled) {
    return R"({"version": )" + std::to_string(version) + R"(, "is_enabled": )" +
           (enabled ? "true" : "false") +
           R"(, "app_ids": [
  {"shared_storage_id": "A", "application_id": "com.maker.A", "scheme": "appa"},
  {"shared_storage_id": "B", "application_id": "com.maker.B", "scheme": "appb"},
  {"shared_storage_id": "C", "application_id": "com.maker.C", "scheme": "appc"}],
 "rules": )" +
           rules + "}";
}
