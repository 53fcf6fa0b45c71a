/*
 * Picks one copy of each packaged module's script bundle and hands its source to the runtime
 * instance. setupWithInstance stores the instance, lists the packaged bundles and calls
 * loadModuleBundles, which maps packaged, downloaded and developer copies by module and passes
 * loadModule the candidates in order of preference. The first one readCheckedCopy accepts is
 * scheduled; if none is accepted, or the scheduled one throws, the packaged copy is loaded
 * instead. mutex_ guards the instance, the packaged list and the chosen copies, while jsLoaded_
 * lets one load through until a reload command clears it.
 */
#include "app/MultiBundleLoader/MultiBundleLoader.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>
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

// Why a developer or downloaded copy is not used.
std::nullopt_t refuseCopy(NSErrorPtr* error, const std::string& reason) {
    *error =
        NSError::errorWithDomain("MultiBundleLoaderErrorDomain", 1, {{NSLocalizedDescriptionKey, reason}});
    // Converts to the caller's empty optional, so a refusal is a single return. The error pointer
    // is written unchecked and must not be null.
    return std::nullopt;
}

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

// Either mark is enough, the ".dev" identifier or the IsInternal setting. The answer decides
// whether the developer folder is looked at.
bool isDevelopmentBuild() {
    return InfoPlistReader::isDevBundleIdentifier(NSBundle::mainBundle()->bundleIdentifier()) ||
           InfoPlistReader::sharedInstance().isInternal();
}

std::string joinPath(const std::string& folder, const std::string& name) {
    return folder + "/" + name;
}

// Every folder from the app's home down to `folder` is a folder itself, not a link to one:
// a linked folder would let whatever it points at stand in for the app's own downloads.
bool isRealFolderUnderHome(const std::string& folder) {
    namespace fs = std::filesystem;
    // Normalising works on the text alone and resolves no links, so the walk below still meets
    // them.
    fs::path home = fs::path(NSHomeDirectory()).lexically_normal();
    fs::path relative = fs::path(folder).lexically_normal().lexically_relative(home);
    // A path that starts with ".." leaves the home: with home /h, the folder /x/bundles becomes
    // ../x/bundles. An empty result means that no relative path exists.
    if (relative.empty() || *relative.begin() == "..")
        return false;
    fs::path current = home;
    for (const auto& part : relative) {
        if (part == "." || part.empty())
            continue;
        current /= part;
        std::error_code error;
        // symlink_status does not follow a link, so a link reports its own type and fails, as does
        // a missing folder.
        if (fs::symlink_status(current, error).type() != fs::file_type::directory)
            return false;
    }
    return true;
}

// A folder's well-named entries by module, highest version first.
std::map<std::string, std::vector<std::string>> entriesByModule(const std::vector<std::string>& entries) {
    std::map<std::string, std::vector<std::string>> map;
    for (const auto& entry : entries) {
        // The name test also drops the signature files and the developer folder, which sit among
        // the downloads.
        if (MultiBundleLoader::isDownloadName(entry))
            map[MultiBundleLoader::extractCoreModuleName(entry)].push_back(entry);
    }
    // A module enters the map only together with an entry, so no list is empty; loadModuleBundles
    // relies on that when it takes the front. The sort needs a strict order, so isGreaterThan must
    // be false for equal versions.
    for (auto& [module, names] : map) {
        std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
            return NSStringSemVer::isGreaterThan(MultiBundleLoader::extractVersion(a),
                                                 MultiBundleLoader::extractVersion(b));
        });
    }
    return map;
}

// The entries of a folder that is real all the way down from the app's home; none
// otherwise, with a log line.
std::vector<std::string> listRealFolder(const std::string& folder) {
    bool isDirectory = false;
    // A missing folder is no error, so it gives an empty list without a log line.
    if (!NSFileManager::defaultManager()->fileExistsAtPath(folder, &isDirectory))
        return {};
    if (!isRealFolderUnderHome(folder)) {
        NSLog("MultiBundleLoader: %s is not used: a folder on its way is a link or not a folder",
              folder.c_str());
        return {};
    }
    return MultiBundleLoader::getDownloadedBundlesFromPath(folder);
}

}  // namespace

std::shared_ptr<MultiBundleLoader> MultiBundleLoader::sharedInstance() {
    // Made once, even when several threads ask first, and never deleted, so it stays usable while
    // the process exits.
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

// The returned pointer is a strong one, so the instance stays alive for the caller after the lock
// is released.
std::shared_ptr<RCTInstance> MultiBundleLoader::rctInstance() const {
    std::lock_guard lock(mutex_);
    return rctInstance_;
}

// Hands out a copy, so the caller can walk the list without holding the lock.
std::vector<std::string> MultiBundleLoader::assetBundles() const {
    std::lock_guard lock(mutex_);
    return assetBundles_;
}

std::map<std::string, MultiBundleLoader::Copy> MultiBundleLoader::chosenCopies() const {
    std::lock_guard lock(mutex_);
    return chosen_;
}

// A later call for the same module replaces the earlier entry; that is how a fallback turns
// Downloaded or Developer into Packaged.
void MultiBundleLoader::setChosen(const std::string& moduleName, Copy copy) {
    std::lock_guard lock(mutex_);
    chosen_[moduleName] = copy;
}

void MultiBundleLoader::setupWithInstance(const std::shared_ptr<RCTInstance>& instance) {
    NSLog("MultiBundleLoader: setupWithInstance called with %s",
          instance ? instance->description().c_str() : "nil");
    {
        // The instance has to be stored before loadModuleBundles runs, because scheduleEvaluation
        // fetches it from here and does nothing without one. The lock covers just the assignment,
        // since the steps below take it again.
        std::lock_guard lock(mutex_);
        rctInstance_ = instance;
    }
    // The queued block holds the loader weakly, so waiting on the main queue does not prolong its
    // life.
    std::weak_ptr<MultiBundleLoader> weak = weakSelf<MultiBundleLoader>();
    RCTExecuteOnMainQueue([weak] {
        if (auto loader = weak.lock())
            RCTRegisterReloadCommandListener(loader);
    });
    // This list must also be stored before the load: a module that is not in it is not loaded at
    // all.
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
    // Only reopens the gate in loadModuleBundles; nothing is loaded here.
    jsLoaded_ = false;
}

std::string MultiBundleLoader::downloadedBundlesDirPath() {
    // Without a documents folder from the system, the path is built from the home directory. The
    // result must lie under the home, or listRealFolder refuses it.
    auto documents = NSSearchPathForDirectoriesInDomains(NSDocumentDirectory, NSUserDomainMask, true);
    return joinPath(documents.empty() ? NSHomeDirectory() + "/Documents" : documents.front(), "bundles");
}

std::vector<std::string> MultiBundleLoader::getAvailableBundles(const std::vector<std::string>& paths) {
    std::vector<std::string> kept;
    for (const auto& path : paths) {
        // Lowercasing serves the comparison alone: "Main.JSBundle" is kept, and its path is
        // returned with its own letter case.
        auto name = lowercaseString(NSPathUtilities::lastPathComponent(path));
        if (endsWith(name, ".bundle") || endsWith(name, ".jsbundle") || endsWith(name, ".js"))
            kept.push_back(path);
    }
    return kept;
}

std::vector<std::string> MultiBundleLoader::getDownloadedBundlesFromPath(const std::string& directory) {
    bool isDirectory = false;
    // A plain file at this path gives an empty list, just as a missing folder does.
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
    // Two packaged bundles of one module share a key, and the later path in the list wins.
    for (const auto& path : assetBundles)
        map[extractCoreModuleName(NSPathUtilities::lastPathComponent(path))] = path;
    return map;
}

bool MultiBundleLoader::isDownloadName(const std::string& entry) {
    static const std::regex pattern(R"([A-Za-z0-9_.-]+@[0-9]+(\.[0-9]+){2,}@index\.bundle)");
    return std::regex_match(entry, pattern);
}

std::map<std::string, std::vector<std::string>> MultiBundleLoader::buildDownloadedBundleMap(
    const std::vector<std::string>& entries) {
    return entriesByModule(entries);
}

std::map<std::string, std::vector<std::string>> MultiBundleLoader::buildDevBundleMap(
    const std::string& downloadedBundlesDirPath) {
    // The walk from the home includes the developer folder itself, so a link in its place is
    // refused even when the downloads folder is real.
    return entriesByModule(listRealFolder(joinPath(downloadedBundlesDirPath, kDeveloperFolder)));
}

std::string MultiBundleLoader::selectBestBundleForModule(const std::string& moduleName,
                                                         const std::string& assetBundle,
                                                         const std::optional<std::string>& downloadedBundle,
                                                         const std::string& downloadedBundlesDirPath) const {
    if (!downloadedBundle)
        return assetBundle;
    auto packagedVersion = extractVersion(NSPathUtilities::lastPathComponent(assetBundle));
    auto downloadedVersion = extractVersion(*downloadedBundle);
    // Only a strictly newer download wins: with 1.2.0 on both sides the packaged path comes back.
    // The caller recognises a rejected download by that unchanged path.
    if (NSStringSemVer::isGreaterThan(downloadedVersion, packagedVersion))
        return joinPath(downloadedBundlesDirPath, *downloadedBundle);
    return assetBundle;
}

void MultiBundleLoader::loadModuleBundles() {
    // exchange sets the flag and reads its old value in one step, so two threads cannot both pass.
    // The flag is up before anything is read, so a module that fails is not tried again until a
    // reload command.
    if (jsLoaded_.exchange(true)) {
        NSLog("MultiBundleLoader: Skipping bundle loading - already loaded");
        return;
    }
    {
        // Choices from before a reload would otherwise remain for modules that no longer load.
        std::lock_guard lock(mutex_);
        chosen_.clear();
    }
    std::string downloadsDir = downloadedBundlesDirPath();
    std::string devDir = joinPath(downloadsDir, kDeveloperFolder);
    auto assetMap = buildAssetBundleMap(assetBundles());
    auto downloadedMap = buildDownloadedBundleMap(listRealFolder(downloadsDir));
    // Developer copies replace any version unchecked: production builds never look.
    bool development = isDevelopmentBuild();
    auto devMap =
        development ? buildDevBundleMap(downloadsDir) : std::map<std::string, std::vector<std::string>>();
    // The packaged modules drive the loop: a download or developer copy of a module the app does
    // not package is never run.
    for (const auto& [moduleName, assetPath] : assetMap) {
        std::vector<Candidate> copies;
        if (auto dev = devMap.find(moduleName); dev != devMap.end()) {
            // The front is the highest version, and it is the only candidate: if it is refused,
            // the module goes straight to its packaged copy, with no download tried.
            const auto& entry = dev->second.front();
            copies.push_back({moduleName, Copy::Developer, joinPath(devDir, entry), entry, assetPath});
        } else if (auto downloaded = downloadedMap.find(moduleName); downloaded != downloadedMap.end()) {
            // Highest first: the first that is not newer than the packaged copy ends the list.
            for (const auto& entry : downloaded->second) {
                // With 1.2.0 packaged and 1.4.0, 1.3.0 and 1.1.0 downloaded, the first two become
                // candidates and 1.1.0 stops the loop.
                auto path = selectBestBundleForModule(moduleName, assetPath, entry, downloadsDir);
                if (path == assetPath)
                    break;
                copies.push_back({moduleName, Copy::Downloaded, path, entry, assetPath});
            }
        }
        loadModule(moduleName, assetPath, copies);
    }
    NSLog("MultiBundleLoader: Finished scheduling evaluation for all bundles");
}

void MultiBundleLoader::loadModule(const std::string& moduleName, const std::string& assetPath,
                                   const std::vector<Candidate>& copies) {
    // Refused copies are passed over in order. Acceptance here means read and checked; whether the
    // script throws is learned later, in the evaluation callback.
    for (const auto& candidate : copies) {
        NSErrorPtr refused;
        auto source = readCheckedCopy(candidate, &refused);
        if (!source) {
            // refused is dereferenced here, so every empty return of readCheckedCopy has to set
            // its error.
            NSLog("MultiBundleLoader: %s: the %s copy %s is not used (%s)", moduleName.c_str(),
                  describeCopy(candidate.copy), candidate.entry.c_str(),
                  refused->localizedDescription().c_str());
            continue;
        }
        NSLog("MultiBundleLoader: %s: the %s copy %s", moduleName.c_str(), describeCopy(candidate.copy),
              candidate.entry.c_str());
        // Recorded before the script is scheduled, so that a fallback's later entry is not
        // overwritten by this one.
        setChosen(moduleName, candidate.copy);
        scheduleEvaluation(candidate, std::move(*source));
        return;
    }
    auto name = NSPathUtilities::lastPathComponent(assetPath);
    NSLog("MultiBundleLoader: %s: the packaged copy %s", moduleName.c_str(), name.c_str());
    // A packaged copy that cannot be read leaves the module without an entry in the chosen copies.
    if (loadBundleAtPath(assetPath, name))
        setChosen(moduleName, Copy::Packaged);
}

std::optional<std::string> MultiBundleLoader::readCheckedCopy(const Candidate& candidate,
                                                              NSErrorPtr* error) const {
    namespace fs = std::filesystem;
    std::error_code statusError;
    // Only a plain file that sits in its folder: a link could lead anywhere, and a folder
    // or device is no bundle.
    auto status = fs::symlink_status(candidate.path, statusError);
    // The file was listed earlier and may have gone since, so a missing one gets its own reason.
    if (statusError || status.type() == fs::file_type::not_found) {
        NSLog("MultiBundleLoader: ERROR - file not found: %s", candidate.path.c_str());
        return refuseCopy(error, "the file is missing");
    }
    if (status.type() != fs::file_type::regular)
        return refuseCopy(error, "it is not a regular file");
    // The name comes from the folder's listing; one that could lead out of it is refused
    // all the same.
    if (!isSafeFileName(candidate.entry))
        return refuseCopy(error, "it is not inside its folder");
    std::vector<uint8_t> bytes;
    NSErrorPtr readError;
    if (!fileio::readFile(candidate.path, bytes, &readError)) {
        std::string why = readError ? readError->localizedDescription() : "unreadable";
        NSLog("MultiBundleLoader: ERROR reading %s : %s", candidate.path.c_str(), why.c_str());
        return refuseCopy(error, "it cannot be read");
    }
    std::string source(bytes.begin(), bytes.end());
    // Developer copies need no signature. They reach this point only in development builds, since
    // loadModuleBundles leaves their map empty otherwise.
    if (candidate.copy == Copy::Developer)
        return source;
    // The bytes that were verified are the bytes that run: nothing reads the file again.
    auto key = InfoPlistReader::sharedInstance().getBundleSigningPublicKey();
    // Without a key nothing can be verified, so every download is refused and the modules run from
    // their packaged copies.
    if (!key || key->empty())
        return refuseCopy(error, "the app package carries no signing key (BundleSigningPublicKey)");
    std::vector<uint8_t> signature;
    // The text is passed on as read, and verify decodes it. The read error is not asked for,
    // because any failure is reported as a missing signature.
    if (!fileio::readFile(candidate.path + kSignatureSuffix, signature, nullptr))
        return refuseCopy(error, "it has no signature");
    // The listed name is part of what is verified, so it must be passed unchanged. verify fills
    // the error itself, which is why the refusal below adds no reason.
    if (!BundleSignature::verify(candidate.entry, source, std::string(signature.begin(), signature.end()),
                                 *key, error))
        return std::nullopt;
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

// Reads without a signature check, and is used for packaged copies alone. True means that the
// source was read and passed on, not that it ran.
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
    // The Packaged mark ends the chain: if this script throws too, the callback logs it and does
    // not fall back again. The entry stays empty because only copies from a listed folder need
    // one.
    Candidate packaged{extractCoreModuleName(bundleName), Copy::Packaged, path, {}, path};
    scheduleEvaluation(packaged, std::string(bytes.begin(), bytes.end()));
    return true;
}

void MultiBundleLoader::scheduleEvaluation(const Candidate& candidate, std::string source) {
    // The local strong pointer keeps the instance alive through the call even if another thread
    // replaces the stored one.
    auto instance = rctInstance();
    if (!instance)
        return;
    // Both are captured weakly, so a pending callback keeps neither the loader nor the instance
    // alive. The candidate is captured by value because the caller's own may be gone by the time
    // the callback runs.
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
                                 // Goes directly to the packaged copy, even when older downloads
                                 // were still left among the candidates.
                                 loader->fallBackToPackaged(candidate, "it threw while it was evaluated");
                             });
}
