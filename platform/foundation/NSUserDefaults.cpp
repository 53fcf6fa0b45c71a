#include "platform/foundation/NSUserDefaults.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>

#include "platform/foundation/FileIO.h"
#include "platform/foundation/FoundationErrors.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/NSPropertyListSerialization.h"
#include "platform/foundation/NSString+NSStringExtensionMethods.h"

namespace {
// An open batch of one file: its dictionary, read once under the file lock, which is held
// until the batch ends.
struct Batch {
    std::unique_ptr<fileio::ExclusiveFileLock> lock;
    PlistDictionary stored;
    bool changed = false;
    // The file could not be parsed: it is kept aside before the batch's changes are stored.
    bool replacesMalformed = false;
};

// The in-process state of one defaults file, shared by every object that uses it.
struct Domain {
    // Recursive: the thread running a batch holds it for the whole batch and reads and
    // writes through the same calls.
    std::recursive_mutex mutex;
    PlistDictionary registered;
    // What was last logged about the file, so that one bad file is reported once.
    std::string reported;
    bool lastWriteFailed = false;
    // The open batch of the thread holding the mutex.
    std::optional<Batch> batch;
    // The file as last read or written, kept with the file itself open: writers only ever
    // rename a new file over it, so while the open file is still the one at the path (same
    // device and inode, which cannot be reused while it is open, and the same size and
    // times), the dictionary read from it is current.
    int cachedFd = -1;
    struct stat cachedInfo {};
    PlistDictionary cached;
};

std::shared_ptr<Domain> domainForFile(const std::string& path) {
    static auto* mutex = new std::mutex;
    static auto* domains = new std::map<std::string, std::shared_ptr<Domain>>;
    std::lock_guard lock(*mutex);
    auto& domain = (*domains)[path];
    if (!domain)
        domain = std::make_shared<Domain>();
    return domain;
}

void report(Domain& domain, const std::string& path, const std::string& problem) {
    struct stat info {};
    std::string state = problem;
    if (::stat(path.c_str(), &info) == 0) {
        state += "|" + std::to_string(info.st_ino) + "|" + std::to_string(info.st_size) + "|" +
                 std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec);
    }
    if (state == domain.reported)
        return;
    domain.reported = state;
    NSLog("[NSUserDefaults] %s", problem.c_str());
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

void forget(Domain& domain) {
    if (domain.cachedFd >= 0)
        ::close(domain.cachedFd);
    domain.cachedFd = -1;
    domain.cached.clear();
}

// Keeps the dictionary as the content of the file open at fd (taken over).
void remember(Domain& domain, int fd, PlistDictionary dictionary) {
    forget(domain);
    if (::fstat(fd, &domain.cachedInfo) != 0) {
        ::close(fd);
        return;
    }
    domain.cachedFd = fd;
    domain.cached = std::move(dictionary);
}

// Why a file gave no dictionary.
enum class LoadState { Read, Missing, CannotRead, Malformed };

// The stored dictionary; empty (and reported) when the file is unreadable or no
// dictionary. Read again only when the file changed. Caller holds domain.mutex.
const PlistDictionary& load(Domain& domain, const std::string& path, LoadState* state = nullptr) {
    static const PlistDictionary empty;
    auto answer = [&](LoadState why) -> const PlistDictionary& {
        if (state)
            *state = why;
        return why == LoadState::Read ? domain.cached : empty;
    };
    struct stat now {};
    if (::stat(path.c_str(), &now) != 0 && errno == ENOENT) {
        forget(domain);
        return answer(LoadState::Missing);
    }
    if (domain.cachedFd >= 0 && sameFile(now, domain.cachedInfo))
        return answer(LoadState::Read);
    forget(domain);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::vector<uint8_t> bytes;
    NSErrorPtr error;
    if (fd < 0)
        error = NSFileErrorWithErrno(errno, NSFileOperation::Read, path);
    if (fd < 0 || !fileio::readOpenFile(fd, path, bytes, &error)) {
        if (fd >= 0)
            ::close(fd);
        if (error && error->code() == NSFileReadNoSuchFileError)
            return answer(LoadState::Missing);
        report(domain, path,
               "Cannot read the defaults file " + path + ": " + (error ? error->localizedDescription() : "") +
                   " Reading it as empty; no write replaces it.");
        return answer(LoadState::CannotRead);
    }
    auto plist = NSPropertyListSerialization::propertyListWithData(NSData(std::move(bytes)));
    if (!plist || !plist->isDictionary()) {
        ::close(fd);
        report(domain, path,
               "The defaults file " + path + " is " +
                   (plist ? "not a dictionary" : "malformed or truncated") +
                   "; reading it as empty. The next write keeps it aside and starts a new one.");
        return answer(LoadState::Malformed);
    }
    domain.reported.clear();
    remember(domain, fd, std::move(*plist->mutableDictionary()));
    return answer(LoadState::Read);
}

// The stored dictionary a write starts from, false when no write may replace the file: one
// that cannot be read would lose what it holds. A malformed one is marked to be kept aside.
// Caller holds domain.mutex and the file lock.
bool loadForWrite(Domain& domain, const std::string& path, PlistDictionary& stored, bool& replacesMalformed) {
    LoadState state;
    stored = load(domain, path, &state);
    replacesMalformed = state == LoadState::Malformed;
    return state != LoadState::CannotRead;
}

// Moves a file that cannot be parsed out of the way of the next write, so that what it held
// may still be recovered: "<file>.unreadable-<seconds since 1970>[-<n>]".
bool keepAside(const std::string& path, std::string& keptAs) {
    std::string base = path + ".unreadable-" + std::to_string(::time(nullptr));
    keptAs = base;
    for (int attempt = 1; ::access(keptAs.c_str(), F_OK) == 0; ++attempt)
        keptAs = base + "-" + std::to_string(attempt);
    return ::rename(path.c_str(), keptAs.c_str()) == 0;
}

void failWrite(Domain& domain, const std::string& path, const std::string& what, const std::string& why) {
    domain.lastWriteFailed = true;
    NSLog("[NSUserDefaults] Cannot store %s in the defaults file %s: %s", what.c_str(), path.c_str(),
          why.c_str());
}

// Replaces the file with the dictionary (temporary file, fsync, rename), after moving a
// malformed file aside. Caller holds domain.mutex and the file lock.
void store(Domain& domain, const std::string& path, const std::string& what, PlistDictionary stored,
           bool replacesMalformed) {
    NSErrorPtr error;
    auto data = NSPropertyListSerialization::dataWithPropertyList(PlistValue(stored),
                                                                  NSPropertyListBinaryFormat_v1_0, &error);
    if (!data)
        return failWrite(domain, path, what,
                         error ? error->localizedDescription() : "the value is not a property list");
    if (replacesMalformed) {
        std::string keptAs;
        if (!keepAside(path, keptAs))
            return failWrite(domain, path, what, "the file is unreadable and cannot be moved aside");
        NSLog("[NSUserDefaults] The unreadable defaults file %s was kept as %s; a new one starts.",
              path.c_str(), keptAs.c_str());
    }
    if (!data->writeToFile(path, true, &error))
        return failWrite(domain, path, what,
                         error ? error->localizedDescription() : "the file cannot be written");
    // Still under the file's lock: what is at the path is what was just written.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0)
        remember(domain, fd, std::move(stored));
    else
        forget(domain);
    domain.lastWriteFailed = false;
    domain.reported.clear();
}

// The stored dictionary as the calling thread sees it: its open batch's copy, else the file.
// Caller holds domain.mutex.
const PlistDictionary& current(Domain& domain, const std::string& path) {
    if (domain.batch)
        return domain.batch->stored;
    return load(domain, path);
}

long integerFromReal(double value) {
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<long>::max()))
        return std::numeric_limits<long>::max();
    if (value <= static_cast<double>(std::numeric_limits<long>::min()))
        return std::numeric_limits<long>::min();
    return static_cast<long>(value);
}
}  // namespace

NSUserDefaults::NSUserDefaults(std::string suiteName) : suiteName_(std::move(suiteName)) {}

std::shared_ptr<NSUserDefaults> NSUserDefaults::standardUserDefaults() {
    static auto* standard = new std::shared_ptr<NSUserDefaults>(std::make_shared<NSUserDefaults>());
    return *standard;
}

bool NSUserDefaults::acceptsSuiteName(const std::string& suiteName) {
    if (suiteName.empty())
        return true;
    if (!isSafeFileName(suiteName) || suiteName == "NSGlobalDomain")
        return false;
    auto identifier = NSBundle::mainBundle()->bundleIdentifier();
    return !(identifier && *identifier == suiteName);
}

std::string NSUserDefaults::filePath() const {
    if (suiteName_.empty()) {
        auto identifier = NSBundle::mainBundle()->bundleIdentifier();
        std::string name = identifier && isSafeFileName(*identifier) ? *identifier : "app";
        return NSHomeDirectory() + "/Library/Preferences/" + name + ".plist";
    }
    // Made directly with a name that initWithSuiteName refuses: no file at all.
    auto container = appGroupContainerPath(suiteName_);
    if (!container)
        return {};
    return *container + "/Library/Preferences/" + suiteName_ + ".plist";
}

std::optional<PlistValue> NSUserDefaults::objectForKey(const std::string& key) const {
    std::string path = filePath();
    auto domain = domainForFile(path);
    std::lock_guard lock(domain->mutex);
    if (domain->batch) {
        if (auto it = domain->batch->stored.find(key); it != domain->batch->stored.end())
            return it->second;
    } else {
        auto& stored = load(*domain, path);
        if (auto it = stored.find(key); it != stored.end())
            return it->second;
    }
    if (auto it = domain->registered.find(key); it != domain->registered.end())
        return it->second;
    return std::nullopt;
}

std::optional<std::string> NSUserDefaults::stringForKey(const std::string& key) const {
    auto value = objectForKey(key);
    if (!value)
        return std::nullopt;
    if (auto* text = value->string())
        return *text;
    if (auto flag = value->boolean())
        return std::string(*flag ? "1" : "0");
    if (auto integer = value->integer())
        return std::to_string(*integer);
    if (auto number = value->number()) {
        char buffer[64];
        auto [end, failure] = std::to_chars(buffer, buffer + sizeof buffer, *number);
        return std::string(buffer, end);
    }
    return std::nullopt;
}

long NSUserDefaults::integerForKey(const std::string& key) const {
    auto value = objectForKey(key);
    if (!value)
        return 0;
    if (auto integer = value->integer())
        return static_cast<long>(*integer);
    if (auto number = value->number())
        return integerFromReal(*number);
    if (auto flag = value->boolean())
        return *flag ? 1 : 0;
    if (auto* text = value->string())
        return NSStringExtensionMethods::integerValue(*text);
    return 0;
}

double NSUserDefaults::doubleForKey(const std::string& key) const {
    auto value = objectForKey(key);
    if (!value)
        return 0;
    if (auto number = value->number())
        return *number;
    if (auto flag = value->boolean())
        return *flag ? 1 : 0;
    if (auto* text = value->string())
        return NSStringExtensionMethods::doubleValue(*text);
    return 0;
}

bool NSUserDefaults::boolForKey(const std::string& key) const {
    auto value = objectForKey(key);
    if (!value)
        return false;
    if (auto flag = value->boolean())
        return *flag;
    if (auto number = value->number())
        return *number != 0;
    if (auto* text = value->string())
        return NSStringExtensionMethods::boolValue(*text);
    return false;
}

std::optional<PlistArray> NSUserDefaults::arrayForKey(const std::string& key) const {
    auto value = objectForKey(key);
    if (!value || !value->isArray())
        return std::nullopt;
    return std::move(*value->mutableArray());
}

std::optional<PlistDictionary> NSUserDefaults::dictionaryForKey(const std::string& key) const {
    auto value = objectForKey(key);
    if (!value || !value->isDictionary())
        return std::nullopt;
    return std::move(*value->mutableDictionary());
}

std::optional<NSData> NSUserDefaults::dataForKey(const std::string& key) const {
    auto value = objectForKey(key);
    if (!value || !value->isData())
        return std::nullopt;
    return *value->data();
}

void NSUserDefaults::setObject(const std::optional<PlistValue>& value, const std::string& key) {
    std::string path = filePath();
    auto domain = domainForFile(path);
    std::lock_guard guard(domain->mutex);
    std::string what = "\"" + key + "\"";
    auto change = [&](PlistDictionary& stored) {
        auto it = stored.find(key);
        if (value) {
            if (it != stored.end() && it->second == *value)
                return false;
            stored.insert_or_assign(key, *value);
            return true;
        }
        if (it == stored.end())
            return false;
        stored.erase(it);
        return true;
    };

    if (path.empty())
        return failWrite(*domain, path, what, "the suite name \"" + suiteName_ + "\" cannot name a file");
    if (domain->batch) {
        domain->batch->changed |= change(domain->batch->stored);
        return;
    }
    fileio::ExclusiveFileLock lock(path);
    if (!lock.locked())
        return failWrite(*domain, path, what, lock.error()->localizedDescription());
    PlistDictionary stored;
    bool replacesMalformed = false;
    if (!loadForWrite(*domain, path, stored, replacesMalformed))
        return failWrite(*domain, path, what,
                         "the file cannot be read, and replacing it would lose what it holds");
    if (change(stored))
        store(*domain, path, what, std::move(stored), replacesMalformed);
    else
        domain->lastWriteFailed = false;
}

void NSUserDefaults::performBatchUpdates(const std::function<void()>& updates) {
    std::string path = filePath();
    auto domain = domainForFile(path);
    std::lock_guard guard(domain->mutex);
    if (domain->batch || path.empty()) {
        // Nested in this thread's batch, or nothing to store: the calls go where they would
        // go anyway.
        updates();
        return;
    }
    auto lock = std::make_unique<fileio::ExclusiveFileLock>(path);
    PlistDictionary stored;
    bool replacesMalformed = false;
    if (!lock->locked() || !loadForWrite(*domain, path, stored, replacesMalformed)) {
        // Each call then takes the lock itself, and reports its own failure.
        lock.reset();
        updates();
        return;
    }
    domain->batch.emplace();
    domain->batch->lock = std::move(lock);
    domain->batch->stored = std::move(stored);
    domain->batch->replacesMalformed = replacesMalformed;
    // Whatever the updates did before a throw is stored, as single writes would have been.
    struct Commit {
        Domain& domain;
        const std::string& path;
        ~Commit() {
            auto batch = std::move(*domain.batch);
            domain.batch.reset();
            if (batch.changed)
                store(domain, path, "a batch of changes", std::move(batch.stored), batch.replacesMalformed);
        }
    } commit{*domain, path};
    updates();
}

void NSUserDefaults::removeObjectForKey(const std::string& key) {
    setObject(std::nullopt, key);
}

PlistDictionary NSUserDefaults::dictionaryRepresentation() const {
    std::string path = filePath();
    auto domain = domainForFile(path);
    std::lock_guard lock(domain->mutex);
    PlistDictionary merged = domain->registered;
    for (const auto& [key, value] : current(*domain, path)) merged.insert_or_assign(key, value);
    return merged;
}

void NSUserDefaults::registerDefaults(const PlistDictionary& registrationDictionary) {
    auto domain = domainForFile(filePath());
    std::lock_guard lock(domain->mutex);
    for (const auto& [key, value] : registrationDictionary) domain->registered.insert_or_assign(key, value);
}

bool NSUserDefaults::synchronize() {
    auto domain = domainForFile(filePath());
    std::lock_guard lock(domain->mutex);
    return !domain->lastWriteFailed;
}
