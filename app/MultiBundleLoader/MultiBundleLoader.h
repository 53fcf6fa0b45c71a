#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/runtime/RCTInstance.h"
#include "platform/runtime/RCTReloadCommand.h"

// Loads the app's module bundles into the running script instance once per load of the
// runtime, after the main bundle. For each module that the app package ships
// (assets/bundles/<module>@<version>@<rest>.bundle) it takes one copy:
//   - the developer copy in Documents/bundles/dev, in development builds only (a ".dev"
//     bundle identifier or "IsInternal");
//   - else the downloaded copy in Documents/bundles with the highest version greater than
//     the packaged one's that is a regular file inside that folder and whose detached
//     signature (<entry>.sig, base64 Ed25519 of the name and the bytes) verifies against
//     the package's public key ("BundleSigningPublicKey", base64 of the 32 raw bytes);
//   - else the packaged copy.
// Only entries named exactly <module>@<version>@index.bundle (digits, at least three
// components) count as downloaded or developer copies; partial downloads, signatures and
// anything else in the folders are ignored. Both folders are used only when every folder
// from the app's home down to them is a real folder, not a link.
// A developer or downloaded copy that cannot be read, fails its checks or throws while it
// is evaluated gives way to the packaged copy of its module, with a log line saying why.
// Modules found only among the downloads are never loaded.
//
// Setup, choice and reading run on the thread of the bundle-loaded notification (the main
// thread); evaluation runs on the script thread in scheduling order. jsLoaded is atomic:
// a reload command may clear it from another thread.
class MultiBundleLoader : public NSObject, public RCTReloadListener {
public:
    static std::shared_ptr<MultiBundleLoader> sharedInstance();

    enum class Copy { Packaged, Downloaded, Developer };
    static const char* describeCopy(Copy copy);

    void setupWithInstance(const std::shared_ptr<RCTInstance>& instance);
    void didReceiveReloadCommand() override;
    void loadModuleBundles();

    // Between the packaged path and a downloaded entry of the folder: the downloaded
    // path when its version is greater, else the packaged one. Versions only; the
    // checks of the downloaded file come when it is read.
    std::string selectBestBundleForModule(const std::string& moduleName, const std::string& assetBundle,
                                          const std::optional<std::string>& downloadedBundle,
                                          const std::string& downloadedBundlesDirPath) const;
    // Reads the file and schedules its evaluation with the path as its source URL; NO
    // when the file is missing or unreadable.
    bool loadBundleAtPath(const std::string& path, const std::string& bundleName);

    bool jsLoaded() const { return jsLoaded_.load(); }
    std::shared_ptr<RCTInstance> rctInstance() const;
    std::vector<std::string> assetBundles() const;
    // What the last load chose for each module, and the copy that finally ran (a copy that
    // failed to evaluate is replaced by the packaged one when that evaluation is scheduled).
    std::map<std::string, Copy> chosenCopies() const;

    // Name parts: "<module>@<version>@<rest>".
    static std::string extractCoreModuleName(const std::string& bundleName);
    static std::string extractVersion(const std::string& bundleName);
    static std::vector<std::string> getAvailableBundles(const std::vector<std::string>& paths);
    static std::vector<std::string> getDownloadedBundlesFromPath(const std::string& directory);
    static std::map<std::string, std::string> buildAssetBundleMap(
        const std::vector<std::string>& assetBundles);
    // "<module>@<version>@index.bundle" with a version of three or more numeric components.
    static bool isDownloadName(const std::string& entry);
    // Module name to its well-named entries, highest version first.
    static std::map<std::string, std::vector<std::string>> buildDownloadedBundleMap(
        const std::vector<std::string>& entries);
    static std::map<std::string, std::vector<std::string>> buildDevBundleMap(
        const std::string& downloadedBundlesDirPath);
    // Documents/bundles.
    static std::string downloadedBundlesDirPath();

private:
    friend struct CreateAccess;
    MultiBundleLoader() = default;

    struct Candidate {
        std::string moduleName;
        Copy copy = Copy::Packaged;
        std::string path;
        // A developer or downloaded copy's name in its folder's listing.
        std::string entry;
        std::string assetPath;
    };
    // The first of the copies that passes its checks, else the packaged copy.
    void loadModule(const std::string& moduleName, const std::string& assetPath,
                    const std::vector<Candidate>& copies);
    // The bytes of a developer or downloaded copy that passed its checks; none (and the
    // error saying why) otherwise.
    std::optional<std::string> readCheckedCopy(const Candidate& candidate, NSErrorPtr* error) const;
    void scheduleEvaluation(const Candidate& candidate, std::string source);
    void fallBackToPackaged(const Candidate& candidate, const std::string& reason);
    void setChosen(const std::string& moduleName, Copy copy);

    std::atomic<bool> jsLoaded_{false};
    mutable std::mutex mutex_;
    std::shared_ptr<RCTInstance> rctInstance_;
    std::vector<std::string> assetBundles_;
    std::map<std::string, Copy> chosen_;
};
