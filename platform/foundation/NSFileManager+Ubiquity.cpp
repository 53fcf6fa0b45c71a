/*
 * Plays the part of the cloud service for files below one folder. An item is recognised by its
 * path alone, and a download request only records that path; no content is moved. The sign-in flag
 * and the list of requests live in one process-wide state, and each access takes its mutex.
 */
#include "platform/foundation/NSFileManager+Ubiquity.h"

#include <mutex>

#include "platform/foundation/FoundationErrors.h"
#include "platform/foundation/PlatformSettings.h"
#include "platform/foundation/PlatformStandIns.h"

namespace {

struct UbiquityState {
    std::mutex mutex;
    bool available = true;
    std::vector<std::string> downloads;
};

UbiquityState& ubiquityState() {
    static auto* state = new UbiquityState();
    return *state;
}

// The comma expression exists for its side effect: initialising this constant registers the reset,
// which restores the signed-in state and forgets the downloads.
const bool ubiquityStateResets = (PlatformStandIns::registerReset([] {
                                      auto& state = ubiquityState();
                                      std::lock_guard lock(state.mutex);
                                      state.available = true;
                                      state.downloads.clear();
                                  }),
                                  true);

}  // namespace

std::string NSFileManagerUbiquity::ubiquitousDocumentsPath() {
    return PlatformSettings::current().containerRoot + "/Device/Mobile Documents";
}

bool NSFileManagerUbiquity::isUbiquitousItemPath(const std::string& path) {
    // The trailing slash keeps out a sibling such as "Mobile Documents2/a", and the size test
    // keeps out the folder itself.
    std::string root = ubiquitousDocumentsPath() + "/";
    return path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
           path.find("/../") == std::string::npos;
}

bool NSFileManagerUbiquity::startDownloadingUbiquitousItemAtURL(const NSFileManager& manager,
                                                                const NSURLPtr& url, NSErrorPtr* error) {
    std::string path = url && url->isFileURL() ? url->path() : std::string();
    // The item is checked before the account, so a path outside the cloud gives the no-such-file
    // error even while signed out.
    if (path.empty() || !isUbiquitousItemPath(path) || !manager.fileExistsAtPath(path)) {
        NSSetError(error, NSCocoaError(NSFileReadNoSuchFileError, "The item is not in the cloud", path));
        return false;
    }
    auto& state = ubiquityState();
    std::lock_guard lock(state.mutex);
    if (!state.available) {
        NSSetError(error, NSCocoaError(NSFileReadUnknownError,
                                       "The device is not signed in to its cloud account", path));
        return false;
    }
    state.downloads.push_back(path);
    return true;
}

void NSFileManagerUbiquity::setUbiquityAvailable(bool available) {
    auto& state = ubiquityState();
    std::lock_guard lock(state.mutex);
    state.available = available;
}

std::vector<std::string> NSFileManagerUbiquity::startedDownloads() {
    auto& state = ubiquityState();
    std::lock_guard lock(state.mutex);
    // The copy is made before the lock is released.
    return state.downloads;
}
