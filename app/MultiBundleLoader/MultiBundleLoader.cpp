#include "app/MultiBundleLoader/MultiBundleLoader.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "app/InfoPlistReader.h"
#include "app/MultiBundleLoader/BundleSignature.h"
#include "app/Utilities/SemVer/NSString+SemVer.h"
#include "platform/foundation/FileIO.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/NSString+NSPathUtilities.h"
#include "platform/foundation/NSString+NSStringExtensionMethods.h"
#include "platform/runtime/RCTUtils.h"

namespace {

constexpr const char* kPackagedBundlesFolder = "assets/bundles";
constexpr const char* kDeveloperFolder = "dev";
constexpr const char* kSignatureSuffix = ".sig";

std::vector<std::string> splitAtSigns(const std::string& name) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = name.find('@', start);
        parts.push_back(name.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

using NSStringExtensionMethods::lowercaseString;

bool isDevelopmentBuild() {
    return InfoPlistReader::isDevBundleIdentifier(NSBundle::mainBundle()->bundleIdentifier()) ||
           InfoPlistReader::sharedInstance().isInternal();
}

std::string joinPath(const std::string& folder, const std::string& name) {
    return folder + "/" + name;
}

}  // namespace

std::shared_ptr<MultiBundleLoader> MultiBundleLoader::sharedInstance() {
    static auto* loader = new std::shared_ptr<MultiBundleLoader>(createShared<MultiBundleLoader>());
    return *loader;
}

const char* MultiBundleLoader::describeCopy(Copy copy) {
    switch (copy) {
        case Copy::Packaged:
            return "packaged";
        case Copy::Downloaded:
            return "downloaded";
        case Copy::Developer:
            return "developer";
    }
    return "packaged";
}

std::shared_ptr<RCTInstance> MultiBundleLoader::rctInstance() const {
    std::lock_guard lock(mutex_);
    return rctInstance_;
}

std::vector<std::string> MultiBundleLoader::assetBundles() const {
    std::lock_guard lock(mutex_);
    return assetBundles_;
}

std::map<std::string, MultiBundleLoader::Copy> MultiBundleLoader::chosenCopies() const {
    std::lock_guard lock(mutex_);
    return chosen_;
}

void MultiBundleLoader::setChosen(const std::string& moduleName, Copy copy) {
    std::lock_guard lock(mutex_);
    chosen_[moduleName] = copy;
}

void MultiBundleLoader::setupWithInstance(const std::shared_ptr<RCTInstance>& instance) {
    NSLog("MultiBundleLoader: setupWithInstance called with %s",
          instance ? instance->description().c_str() : "nil");
    {
        std::lock_guard lock(mutex_);
        rctInstance_ = instance;
    }
    std::weak_ptr<MultiBundleLoader> weak = weakSelf<MultiBundleLoader>();
    RCTExecuteOnMainQueue([weak] {
        if (auto loader = weak.lock())
            RCTRegisterReloadCommandListener(loader);
    });
    auto found = getAvailableBundles(
        NSBundle::mainBundle()->pathsForResourcesOfType("bundle", kPackagedBundlesFolder));
    {
        std::lock_guard lock(mutex_);
        assetBundles_ = found;
    }
    NSLog("MultiBundleLoader: Found %zu asset bundles", found.size());
    loadModuleBundles();
    NSLog("MultiBundleLoader: setupWithInstance completed successfully");
}

void MultiBundleLoader::didReceiveReloadCommand() {
    jsLoaded_ = false;
}

std::string MultiBundleLoader::downloadedBundlesDirPath() {
    auto documents = NSSearchPathForDirectoriesInDomains(NSDocumentDirectory, NSUserDomainMask, true);
    return joinPath(documents.empty() ? NSHomeDirectory() + "/Documents" : documents.front(), "bundles");
}

std::vector<std::string> MultiBundleLoader::getAvailableBundles(const std::vector<std::string>& paths) {
    std::vector<std::string> kept;
    for (const auto& path : paths) {
        auto name = lowercaseString(NSPathUtilities::lastPathComponent(path));
        if (endsWith(name, ".bundle") || endsWith(name, ".jsbundle") || endsWith(name, ".js"))
            kept.push_back(path);
    }
    return kept;
}

std::vector<std::string> MultiBundleLoader::getDownloadedBundlesFromPath(const std::string& directory) {
    bool isDirectory = false;
    if (!NSFileManager::defaultManager()->fileExistsAtPath(directory, &isDirectory) || !isDirectory)
        return {};
    NSErrorPtr error;
    auto entries = NSFileManager::defaultManager()->contentsOfDirectoryAtPath(directory, &error);
    if (!entries) {
        NSLog("MultiBundleLoader: Error reading %s : %s", directory.c_str(),
              error ? error->localizedDescription().c_str() : "unknown error");
        return {};
    }
    return *entries;
}

std::string MultiBundleLoader::extractCoreModuleName(const std::string& bundleName) {
    auto parts = splitAtSigns(bundleName);
    if (parts.size() >= 2)
        return parts.front();
    return NSPathUtilities::stringByDeletingPathExtension(bundleName);
}

std::string MultiBundleLoader::extractVersion(const std::string& bundleName) {
    auto parts = splitAtSigns(bundleName);
    return parts.size() >= 3 ? parts[1] : std::string();
}

std::map<std::string, std::string> MultiBundleLoader::buildAssetBundleMap(
    const std::vector<std::string>& assetBundles) {
    std::map<std::string, std::string> map;
    for (const auto& path : assetBundles)
        map[extractCoreModuleName(NSPathUtilities::lastPathComponent(path))] = path;
    return map;
}

std::map<std::string, std::string> MultiBundleLoader::buildDownloadedBundleMap(
    const std::vector<std::string>& entries) {
    std::map<std::string, std::string> map;
    for (const auto& entry : entries) {
        // A signature sorts after its bundle and names the same module: it must not take
        // the bundle's place.
        if (endsWith(entry, kSignatureSuffix))
            continue;
        map[extractCoreModuleName(entry)] = entry;
    }
    return map;
}

std::map<std::string, std::string> MultiBundleLoader::buildDevBundleMap(
    const std::string& downloadedBundlesDirPath) {
    return buildDownloadedBundleMap(
        getDownloadedBundlesFromPath(joinPath(downloadedBundlesDirPath, kDeveloperFolder)));
}

std::string MultiBundleLoader::selectBestBundleForModule(const std::string& moduleName,
                                                         const std::string& assetBundle,
                                                         const std::optional<std::string>& downloadedBundle,
                                                         const std::string& downloadedBundlesDirPath) const {
    if (!downloadedBundle)
        return assetBundle;
    auto packagedVersion = extractVersion(NSPathUtilities::lastPathComponent(assetBundle));
    auto downloadedVersion = extractVersion(*downloadedBundle);
    if (NSStringSemVer::isGreaterThan(downloadedVersion, packagedVersion))
        return joinPath(downloadedBundlesDirPath, *downloadedBundle);
    return assetBundle;
}

void MultiBundleLoader::loadModuleBundles() {
    if (jsLoaded_.exchange(true)) {
        NSLog("MultiBundleLoader: Skipping bundle loading - already loaded");
        return;
    }
    {
        std::lock_guard lock(mutex_);
        chosen_.clear();
    }
    std::string downloadsDir = downloadedBundlesDirPath();
    auto assetMap = buildAssetBundleMap(assetBundles());
    auto downloadedMap = buildDownloadedBundleMap(getDownloadedBundlesFromPath(downloadsDir));
    // Developer copies replace any version unchecked: production builds never look.
    bool development = isDevelopmentBuild();
    auto devMap = development ? buildDevBundleMap(downloadsDir) : std::map<std::string, std::string>();
    for (const auto& [moduleName, assetPath] : assetMap) {
        Candidate candidate{moduleName, Copy::Packaged, assetPath, {}, assetPath};
        if (auto dev = devMap.find(moduleName); dev != devMap.end()) {
            candidate.copy = Copy::Developer;
            candidate.entry = dev->second;
            candidate.path = joinPath(joinPath(downloadsDir, kDeveloperFolder), dev->second);
        } else {
            auto downloaded = downloadedMap.find(moduleName);
            candidate.path = selectBestBundleForModule(moduleName, assetPath,
                                                       downloaded == downloadedMap.end()
                                                           ? std::nullopt
                                                           : std::optional<std::string>(downloaded->second),
                                                       downloadsDir);
            if (candidate.path != assetPath) {
                candidate.copy = Copy::Downloaded;
                candidate.entry = downloaded->second;
            }
        }
        loadModule(candidate);
    }
    NSLog("MultiBundleLoader: Finished scheduling evaluation for all bundles");
}

void MultiBundleLoader::loadModule(const Candidate& candidate) {
    if (candidate.copy == Copy::Packaged) {
        NSLog("MultiBundleLoader: %s: the packaged copy %s", candidate.moduleName.c_str(),
              NSPathUtilities::lastPathComponent(candidate.path).c_str());
        if (loadBundleAtPath(candidate.path, NSPathUtilities::lastPathComponent(candidate.path)))
            setChosen(candidate.moduleName, Copy::Packaged);
        return;
    }
    std::string reason;
    auto source = readCheckedCopy(candidate, reason);
    if (!source) {
        fallBackToPackaged(candidate, reason);
        return;
    }
    NSLog("MultiBundleLoader: %s: the %s copy %s", candidate.moduleName.c_str(), describeCopy(candidate.copy),
          NSPathUtilities::lastPathComponent(candidate.path).c_str());
    setChosen(candidate.moduleName, candidate.copy);
    scheduleEvaluation(candidate, std::move(*source));
}

std::optional<std::string> MultiBundleLoader::readCheckedCopy(const Candidate& candidate,
                                                              std::string& reason) const {
    namespace fs = std::filesystem;
    std::error_code error;
    // Only a plain file that sits in its folder: a link could lead anywhere, and a folder
    // or device is no bundle.
    auto status = fs::symlink_status(candidate.path, error);
    if (error || status.type() == fs::file_type::not_found) {
        NSLog("MultiBundleLoader: ERROR - file not found: %s", candidate.path.c_str());
        reason = "the file is missing";
        return std::nullopt;
    }
    if (status.type() != fs::file_type::regular) {
        reason = "it is not a regular file";
        return std::nullopt;
    }
    // The name comes from the folder's listing; one that could lead out of it is refused
    // all the same.
    if (!isSafeFileName(candidate.entry)) {
        reason = "it is not inside its folder";
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    NSErrorPtr readError;
    if (!fileio::readFile(candidate.path, bytes, &readError)) {
        std::string why = readError ? readError->localizedDescription() : "unreadable";
        NSLog("MultiBundleLoader: ERROR reading %s : %s", candidate.path.c_str(), why.c_str());
        reason = "it cannot be read";
        return std::nullopt;
    }
    std::string source(bytes.begin(), bytes.end());
    if (candidate.copy == Copy::Developer)
        return source;
    // The bytes that were verified are the bytes that run: nothing reads the file again.
    auto key = InfoPlistReader::sharedInstance().getBundleSigningPublicKey();
    if (!key || key->empty()) {
        reason = "the app package carries no signing key (BundleSigningPublicKey)";
        return std::nullopt;
    }
    std::vector<uint8_t> signature;
    if (!fileio::readFile(candidate.path + kSignatureSuffix, signature, nullptr)) {
        reason = "it has no signature";
        return std::nullopt;
    }
    if (auto failure =
            BundleSignature::verify(source, std::string(signature.begin(), signature.end()), *key)) {
        reason = *failure;
        return std::nullopt;
    }
    return source;
}

void MultiBundleLoader::fallBackToPackaged(const Candidate& candidate, const std::string& reason) {
    NSLog("MultiBundleLoader: %s: the %s copy %s is not used (%s); the packaged copy %s runs",
          candidate.moduleName.c_str(), describeCopy(candidate.copy),
          NSPathUtilities::lastPathComponent(candidate.path).c_str(), reason.c_str(),
          NSPathUtilities::lastPathComponent(candidate.assetPath).c_str());
    if (loadBundleAtPath(candidate.assetPath, NSPathUtilities::lastPathComponent(candidate.assetPath)))
        setChosen(candidate.moduleName, Copy::Packaged);
}

bool MultiBundleLoader::loadBundleAtPath(const std::string& path, const std::string& bundleName) {
    if (!NSFileManager::defaultManager()->fileExistsAtPath(path)) {
        NSLog("MultiBundleLoader: ERROR - file not found: %s", path.c_str());
        return false;
    }
    std::vector<uint8_t> bytes;
    NSErrorPtr error;
    if (!fileio::readFile(path, bytes, &error)) {
        NSLog("MultiBundleLoader: ERROR reading %s : %s", path.c_str(),
              error ? error->localizedDescription().c_str() : "unknown error");
        return false;
    }
    Candidate packaged{extractCoreModuleName(bundleName), Copy::Packaged, path, {}, path};
    scheduleEvaluation(packaged, std::string(bytes.begin(), bytes.end()));
    return true;
}

void MultiBundleLoader::scheduleEvaluation(const Candidate& candidate, std::string source) {
    auto instance = rctInstance();
    if (!instance)
        return;
    std::weak_ptr<MultiBundleLoader> weak = weakSelf<MultiBundleLoader>();
    std::weak_ptr<RCTInstance> weakInstance = instance;
    instance->evaluateScript(std::move(source), candidate.path,
                             [weak, weakInstance, candidate](NSErrorPtr error) {
                                 if (!error)
                                     return;
                                 NSLog("MultiBundleLoader: EXCEPTION while evaluating %s : %s",
                                       candidate.path.c_str(), error->localizedDescription().c_str());
                                 auto loader = weak.lock();
                                 auto instance = weakInstance.lock();
                                 // A copy that throws gives way to the packaged one in the same instance; a
                                 // reload meanwhile loads everything again anyway.
                                 if (!loader || candidate.copy == Copy::Packaged || !instance ||
                                     !instance->isValid() || loader->rctInstance() != instance)
                                     return;
                                 loader->fallBackToPackaged(candidate, "it threw while it was evaluated");
                             });
}
