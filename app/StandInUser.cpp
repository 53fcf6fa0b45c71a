/*
 * Reads one dictionary from the bundle's Info.plist and applies it to the device's permission
 * state and photo library. Permission answers are looked up in a table of functions, and photos
 * are copied from a package folder into the library's folder, which is then reloaded. The two
 * settings are independent, and what can't be applied becomes a line in a shared list of problems
 * instead of stopping the rest.
 */
#include "app/StandInUser.h"

#include <filesystem>
#include <functional>
#include <map>

#include "platform/avfoundation/AVCaptureDevice.h"
#include "platform/contacts/ContactsDatabase.h"
#include "platform/foundation/NSBundle.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "platform/usernotifications/UNUserNotificationCenter.h"

namespace StandInUser {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSettingsKey = "CVXStandInUser";

// Each permission's answers, applied as the device's state.
using Answer = std::function<void()>;
// Maps permission, then answer, to the call that applies it. For photos and camera the
// authorization status itself is set; for contacts and notifications only the answer to a coming
// prompt is set. A new answer needs just an entry here, since applyAnswers accepts exactly what
// the table holds. The table is allocated once and not destroyed, so it stays usable while the
// process exits.
const std::map<std::string, std::map<std::string, Answer>>& permissionAnswers() {
    static const auto* answers = new std::map<std::string, std::map<std::string, Answer>>{
        {"photos",
         {{"authorized", [] { PHPhotoLibrary::setAuthorizationStatus(PHAuthorizationStatus::Authorized); }},
          {"limited", [] { PHPhotoLibrary::setAuthorizationStatus(PHAuthorizationStatus::Limited); }},
          {"denied", [] { PHPhotoLibrary::setAuthorizationStatus(PHAuthorizationStatus::Denied); }},
          {"restricted", [] { PHPhotoLibrary::setAuthorizationStatus(PHAuthorizationStatus::Restricted); }}}},
        {"camera",
         {{"authorized", [] { AVCaptureDevice::setAuthorizationStatus(AVAuthorizationStatus::Authorized); }},
          {"denied", [] { AVCaptureDevice::setAuthorizationStatus(AVAuthorizationStatus::Denied); }},
          {"restricted",
           [] { AVCaptureDevice::setAuthorizationStatus(AVAuthorizationStatus::Restricted); }}}},
        {"contacts",
         {{"allow",
           [] {
               ContactsDatabase::shared().setPromptAnswer({true, nullptr});
           }},
          {"deny",
           [] {
               ContactsDatabase::shared().setPromptAnswer({false, nullptr});
           }}}},
        {"notifications",
         {{"allow",
           [] {
               UNUserNotificationCenter::currentNotificationCenter()->setAuthorizationPromptAnswer(
                   UNAuthorizationPromptAnswer::Allow);
           }},
          {"deny",
           [] {
               UNUserNotificationCenter::currentNotificationCenter()->setAuthorizationPromptAnswer(
                   UNAuthorizationPromptAnswer::DontAllow);
           }}}},
    };
    return *answers;
}

void applyAnswers(const PlistDictionary& answers, std::vector<std::string>& problems) {
    for (const auto& [permission, value] : answers) {
        auto known = permissionAnswers().find(permission);
        const std::string* answer = value.string();
        // The order of the tests matters: the inner table is read only for a known permission, and
        // the answer only when it is text. For example, "camera" with "limited" is reported,
        // because that answer exists for photos alone.
        if (known == permissionAnswers().end() || !answer || !known->second.count(*answer)) {
            problems.push_back("no such permission answer: " + permission + " = " +
                               (answer ? *answer : std::string("(not text)")));
            continue;
        }
        // Runs the function found; at() can't throw because count() has just proved the key.
        known->second.at (*answer)();
    }
}

// Copies the folder's files into the library, each once: a later run finds them there.
void fillPhotoLibrary(const NSBundle& bundle, const std::string& folder, std::vector<std::string>& problems) {
    auto files = bundle.pathsForResourcesOfType("", folder);
    // An empty result is reported once, and the library is then left as it is, without a reload.
    if (files.empty()) {
        problems.push_back("no photos in the package folder " + folder);
        return;
    }
    fs::path library = PHPhotoLibrary::libraryPath();
    for (const auto& file : files) {
        // The error code variants are used so that a file system failure doesn't throw; one failed
        // file is reported and the next is still tried.
        std::error_code ec;
        fs::path target = library / fs::path(file).filename();
        // Files are matched by name alone: one already in the library is neither compared nor
        // overwritten, so a user's file of the same name stays. Anything that is not a regular
        // file, such as a subfolder, is skipped without a problem line.
        if (!fs::is_regular_file(file, ec) || fs::exists(target, ec))
            continue;
        if (!fs::copy_file(file, target, ec))
            problems.push_back("could not copy " + file + " into the photo library: " + ec.message());
    }
    // The files were put on disk behind the library's back, so it has to read its folder again to
    // show them.
    PHPhotoLibrary::sharedPhotoLibrary()->reloadFromDisk();
}

}  // namespace

std::vector<std::string> applySettingsOfBundle(const NSBundle& bundle) {
    std::vector<std::string> problems;
    auto settings = bundle.objectForInfoDictionaryKey(kSettingsKey);
    // Having no settings is the normal case, not a problem, so the list stays empty.
    if (!settings)
        return problems;
    if (!settings->dictionary()) {
        problems.push_back(std::string(kSettingsKey) + " is not a dictionary");
        return problems;
    }
    // A missing entry is passed over silently; only one of the wrong kind is reported.
    if (const auto* answers = settings->valueForKey("PermissionAnswers")) {
        if (answers->dictionary())
            applyAnswers(*answers->dictionary(), problems);
        else
            problems.push_back("PermissionAnswers is not a dictionary");
    }
    if (const auto* library = settings->valueForKey("PhotoLibrary")) {
        if (library->string())
            fillPhotoLibrary(bundle, *library->string(), problems);
        else
            problems.push_back("PhotoLibrary is not a folder name");
    }
    return problems;
}

}  // namespace StandInUser
