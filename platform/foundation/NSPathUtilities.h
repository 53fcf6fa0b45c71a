#pragma once

#include <optional>
#include <string>
#include <vector>

// The app's sandbox, under PlatformSettings::containerRoot:
//
//   <containerRoot>/Containers/<bundle id>/        the app's home (NSHomeDirectory)
//       Documents/  Library/  Library/Caches/  Library/Preferences/  tmp/
//   <containerRoot>/Shared/AppGroup/<group id>/    an app-group container
//
// <bundle id> is the main bundle's CFBundleIdentifier, or "app" when it has none (or one
// that cannot be a folder name). The folders are made when first asked for. Every call
// follows the settings in force, so a test that points containerRoot elsewhere gets a
// fresh sandbox.

enum NSSearchPathDirectory {
    NSApplicationDirectory = 1,
    NSLibraryDirectory = 5,
    NSDocumentDirectory = 9,
    NSCachesDirectory = 13,
    NSApplicationSupportDirectory = 14,
};

enum NSSearchPathDomainMask {
    NSUserDomainMask = 1,
    NSLocalDomainMask = 2,
    NSNetworkDomainMask = 4,
    NSSystemDomainMask = 8,
    NSAllDomainsMask = 0x0ffff,
};

// The app's home folder (no trailing "/").
std::string NSHomeDirectory();
// The app's tmp folder, with a trailing "/" as on the phone.
std::string NSTemporaryDirectory();
// The user domain's document, library, caches and application-support folders (one
// path each; none for other directories or domains). Without tilde expansion the paths
// start with "~" standing for the home folder.
std::vector<std::string> NSSearchPathForDirectoriesInDomains(NSSearchPathDirectory directory,
                                                             NSSearchPathDomainMask domainMask,
                                                             bool expandTilde);

// The container folder of an app group (made on first use); nullopt for a group
// identifier that cannot be a folder name (see isSafeFileName).
std::optional<std::string> appGroupContainerPath(const std::string& groupIdentifier);

// The folder of one of the device's own stores, <containerRoot>/Device/<name> (made on
// first use, private to the user): what outlives the app's container.
std::string deviceFolderPath(const std::string& name);

// A single folder entry name that stays where it is put: not empty, not "." or "..",
// no "/" and no NUL.
bool isSafeFileName(const std::string& name);
