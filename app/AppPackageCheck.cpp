/*
 * Checks the main bundle's folder in stages, from the folder down to its script bundle, and
 * returns at the first stage that fails. Each stage relies on the ones before it, so the message
 * names the earliest cause and not its consequences.
 */
#include "app/AppPackageCheck.h"

#include <filesystem>

#include "app/BundleURLProvider.h"
#include "app/InfoPlistReader.h"
#include "platform/foundation/NSBundle.h"

namespace AppPackageCheck {

std::optional<std::string> problem() {
    auto bundle = NSBundle::mainBundle();
    const std::string& folder = bundle->bundlePath();
    // With an error code passed in, a file system failure makes the tests below answer false
    // instead of throwing, so an unreadable path is reported like a missing one.
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return "cannot launch " + folder + ": there is no such folder";
    const std::string plist = folder + "/Info.plist";
    if (!std::filesystem::is_regular_file(plist, error))
        return "cannot launch " + folder + ": it has no Info.plist\n  tried: " + plist;
    if (bundle->infoDictionary().empty())
        return "cannot launch " + folder + ": " + plist + " does not read as a property list dictionary";
    auto entryPoint = InfoPlistReader::sharedInstance().getJsEntryPoint();
    if (!entryPoint || entryPoint->empty())
        return "cannot launch " + folder +
               ": its Info.plist names no script entry point (the text key JsEntryPoint, "
               "for example \"index\")";
    if (BundleURLProvider::pathForBundleRoot(*entryPoint))
        return std::nullopt;
    std::string message =
        "cannot launch " + folder + ": there is no script bundle for its entry point \"" + *entryPoint + "\"";
    // The first path follows the label and later ones follow spaces of the same width, so the
    // paths line up.
    const char* label = "\n  tried: ";
    for (const auto& path : BundleURLProvider::searchedPaths(*entryPoint)) {
        message += label + folder + "/" + path;
        label = "\n         ";
    }
    return message;
}

}  // namespace AppPackageCheck
