/*
 * Keeps one file per installed app, named by its id and holding its URL schemes in lower case, one
 * a line. Installing replaces the file, uninstalling removes it, and a lookup reads the files
 * afresh until a line matches. No state is held in memory, so changes by other processes show up
 * at the next lookup.
 */
#include "platform/uikit/InstalledApplications.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/NSString+NSStringExtensionMethods.h"
#include "platform/foundation/PlatformSettings.h"

namespace {
std::string installedApplicationsFolder() {
    return PlatformSettings::current().containerRoot + "/Device/InstalledApplications";
}

using NSStringExtensionMethods::lowercaseString;

}  // namespace

namespace InstalledApplications {

void install(const std::string& applicationId, const std::vector<std::string>& urlSchemes) {
    if (!isSafeFileName(applicationId))
        return;
    std::string folder = installedApplicationsFolder();
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    std::string lines;
    // Lower-cased here and again in handlesScheme, so a plain line comparison is enough: "FB" and
    // "Tel" become "fb\ntel\n".
    for (const auto& scheme : urlSchemes) lines += lowercaseString(scheme) + "\n";
    // Atomic, so that another process never reads half a list.
    NSData::dataWithString(lines).writeToFile(folder + "/" + applicationId, true);
}

void uninstall(const std::string& applicationId) {
    if (!isSafeFileName(applicationId))
        return;
    std::error_code ignored;
    std::filesystem::remove(installedApplicationsFolder() + "/" + applicationId, ignored);
}

bool handlesScheme(const std::string& scheme) {
    std::string wanted = lowercaseString(scheme);
    // An empty scheme in an install list writes a blank line, which an empty query would otherwise
    // match.
    if (wanted.empty())
        return false;
    std::error_code error;
    // With the error argument, a folder that does not exist yet yields no entries instead of
    // throwing, and the answer is false.
    for (const auto& entry : std::filesystem::directory_iterator(installedApplicationsFolder(), error)) {
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            if (line == wanted)
                return true;
        }
    }
    return false;
}

}  // namespace InstalledApplications
