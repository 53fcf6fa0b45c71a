/*
 * Resolves folders and files inside the app group's container and stores scripts, images, headers
 * and cookies where widgets can read them. File operations go through sharedFilePath, which checks
 * the file name and then has sharedFolderNamed find and create the folder; a failed step ends the
 * operation with false or none. Headers go to the group's defaults and cookies to its cookie
 * storage, and both saves return quietly when there is nothing to store or nowhere to put it.
 */
#include "services/Widgets/AppsSharedDataManager.h"

#include <filesystem>

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSHTTPCookieStorage.h"
#include "services/Widgets/WidgetPathNames.h"

namespace {

std::optional<std::string> widgetsAppGroupFromInfoPlist() {
    auto bundle = NSBundle::mainBundle();
    auto value =
        bundle ? bundle->objectForInfoDictionaryKey(AppsSharedDataManager::kAppGroupKey) : std::nullopt;
    // A missing bundle, a missing entry and an entry that is not a string all count as having no
    // group.
    if (!value || !value->isString())
        return std::nullopt;
    return *value->string();
}

}  // namespace

std::shared_ptr<AppsSharedDataManager> AppsSharedDataManager::sharedInstance() {
    // The pointer is allocated once and not freed, so the manager outlives static destruction at
    // exit; the language makes this first initialization thread-safe.
    static auto* manager = new std::shared_ptr<AppsSharedDataManager>(
        std::make_shared<AppsSharedDataManager>(widgetsAppGroupFromInfoPlist()));
    return *manager;
}

// The suite is opened from the member, not from the moved-out parameter, so appGroupId_ must stay
// declared before groupUserDefaults_. Without a group the suite name is empty.
AppsSharedDataManager::AppsSharedDataManager(std::optional<std::string> appGroupId)
    : appGroupId_(std::move(appGroupId)),
      groupUserDefaults_(NSUserDefaults::initWithSuiteName(appGroupId_.value_or(""))) {}

std::optional<std::string> AppsSharedDataManager::widgetFolderNamed(const std::string& widgetName) {
    if (!isPlainPathComponent(widgetName))
        return std::nullopt;
    // Relative to the container: "clock" gives "WidgetScripts/clock", the form the folder
    // parameters expect.
    return std::string(kScriptsFolder) + "/" + widgetName;
}

std::optional<std::string> AppsSharedDataManager::sharedFolderNamed(const std::string& folder,
                                                                    bool create) const {
    if (!appGroupId_)
        return std::nullopt;
    auto container =
        NSFileManager::defaultManager()->containerURLForSecurityApplicationGroupIdentifier(*appGroupId_);
    if (!container)
        return std::nullopt;
    auto path = pathInsideFolder(container->path(), folder);
    if (!path)
        return std::nullopt;
    auto fileManager = NSFileManager::defaultManager();
    // The directory is made only when asked for and not already there; a failed creation answers
    // none, so callers don't go on with a path that can't be used.
    if (create && !fileManager->fileExistsAtPath(*path) && !fileManager->createDirectoryAtPath(*path, true))
        return std::nullopt;
    return path;
}

std::optional<std::string> AppsSharedDataManager::sharedFilePath(const std::string& folder,
                                                                 const std::string& fileName) const {
    // Checked before the folder is resolved, so a refused file name leaves no new directory
    // behind.
    if (!isPlainPathComponent(fileName))
        return std::nullopt;
    auto folderPath = sharedFolderNamed(folder, true);
    if (!folderPath)
        return std::nullopt;
    return pathInsideFolder(*folderPath, fileName);
}

void AppsSharedDataManager::saveSharedCookies(const std::vector<NSHTTPCookiePtr>& cookies) {
    if (cookies.empty() || !appGroupId_)
        return;
    auto storage = NSHTTPCookieStorage::sharedCookieStorageForGroupContainerIdentifier(*appGroupId_);
    if (!storage)
        return;
    // One write for the lot: each change locks, rewrites and flushes the shared file.
    storage->setCookies(cookies, nullptr, nullptr);
}

void AppsSharedDataManager::saveSharedHeaders(const std::map<std::string, std::string>& headers) {
    if (headers.empty() || !groupUserDefaults_)
        return;
    PlistDictionary stored;
    for (auto& [name, value] : headers) stored.emplace(name, PlistValue(value));
    // The whole map is stored as one dictionary under one key, so nothing is merged: saving A and
    // later only B leaves just B.
    groupUserDefaults_->setObject(PlistValue(std::move(stored)), kSharedHeadersKey);
}

bool AppsSharedDataManager::saveSharedFileInFolder(const std::string& folder, const std::string& fileName,
                                                   const std::string& content) {
    auto path = sharedFilePath(folder, fileName);
    return path && NSData::dataWithString(content).writeToFile(*path, true);
}

bool AppsSharedDataManager::saveSharedDataInFolder(const std::string& folder, const std::string& fileName,
                                                   const NSData& data) {
    auto path = sharedFilePath(folder, fileName);
    // Beside the target and renamed over it: a link planted at the name is replaced, never
    // followed out of the group.
    return path && data.writeToFile(*path, true);
}

bool AppsSharedDataManager::deleteSharedFolder(const std::string& folder) {
    // Creating the folder first gives the removal something to remove, which is how a missing
    // folder ends in true. The answer is false when the path can't be resolved, the folder can't
    // be made or the removal fails.
    auto path = sharedFolderNamed(folder, true);
    return path && NSFileManager::defaultManager()->removeItemAtPath(*path);
}
