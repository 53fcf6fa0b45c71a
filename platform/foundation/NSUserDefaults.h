#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/PlistValue.h"

// User defaults: a dictionary of property-list values per domain, kept in a binary
// property-list file.
//
//   standard defaults   <home>/Library/Preferences/<bundle id or "app">.plist
//   suite "<name>"      <containerRoot>/Shared/AppGroup/<name>/Library/Preferences/<name>.plist
//
// Every named suite lives in the app-group container of that name, so that each app
// (process) that opens the suite shares it. Objects for one file share their state in the
// process; paths follow the platform settings in force at each call.
//
// Writes are stored at once: each one takes an exclusive lock (flock) on "<file>.lock",
// re-reads the file, applies its one change and replaces the file atomically (temporary
// file, fsync, rename), so that processes writing one suite lose no write and no reader
// ever sees a partial file. Every read looks at the file and reads it again only when it
// has changed, so changes from other processes show at once and an unchanged file is not
// parsed twice. A file that cannot be read or parsed is logged (once for each state of the
// file) and reads as empty; it is never silently replaced: a write fails while the file
// cannot be read, and moves a malformed one aside as "<file>.unreadable-<seconds>" (and
// logs where) before it starts a new file. A value the property-list format cannot hold
// (a text with NUL, nesting beyond what reads back) is refused and nothing is written.
//
// Registered defaults (registerDefaults) are kept in memory per file, are never written
// and answer for keys the file does not have.
class NSUserDefaults : public NSObject {
public:
    // Use standardUserDefaults() or initWithSuiteName(); an empty suite name means the
    // app's own defaults.
    explicit NSUserDefaults(std::string suiteName = {});

    static std::shared_ptr<NSUserDefaults> standardUserDefaults();
    // Nil when the platform refuses the name: the main bundle's identifier,
    // "NSGlobalDomain", or a name that cannot be a folder name ("", ".", "..", or one
    // containing "/"). An empty name gives an object for the app's own defaults. T lets
    // a subclass be made the same way.
    template <class T = NSUserDefaults>
    static std::shared_ptr<T> initWithSuiteName(const std::string& suiteName) {
        if (!acceptsSuiteName(suiteName))
            return nullptr;
        return std::make_shared<T>(suiteName);
    }
    static bool acceptsSuiteName(const std::string& suiteName);

    const std::string& suiteName() const { return suiteName_; }
    // The file of this domain under the settings in force; empty for an object made
    // directly with a name that initWithSuiteName refuses (it reads as empty and stores
    // nothing).
    std::string filePath() const;

    virtual std::optional<PlistValue> objectForKey(const std::string& key) const;
    // Texts, and numbers and booleans as text ("42", "0.5", "1"); nullopt otherwise.
    virtual std::optional<std::string> stringForKey(const std::string& key) const;
    // Numbers (reals truncated), booleans (0/1) and texts that start with a number; 0
    // otherwise.
    virtual long integerForKey(const std::string& key) const;
    virtual double doubleForKey(const std::string& key) const;
    // Booleans, numbers (non-zero) and texts such as "YES", "true", "1" (the platform's
    // reading of a text as a boolean); NO otherwise.
    virtual bool boolForKey(const std::string& key) const;
    virtual std::optional<PlistArray> arrayForKey(const std::string& key) const;
    virtual std::optional<PlistDictionary> dictionaryForKey(const std::string& key) const;
    virtual std::optional<NSData> dataForKey(const std::string& key) const;

    // Nullopt (nil) removes the key.
    virtual void setObject(const std::optional<PlistValue>& value, const std::string& key);
    void setBool(bool value, const std::string& key) { setObject(PlistValue(value), key); }
    void setInteger(long value, const std::string& key) { setObject(PlistValue(value), key); }
    void setDouble(double value, const std::string& key) { setObject(PlistValue(value), key); }
    virtual void removeObjectForKey(const std::string& key);

    // Runs the updates as one change of the file: the calls that this thread makes on this
    // domain inside them read one copy of the file, taken under its lock, and their writes
    // are stored together with one atomic rewrite when the updates return (or throw). The
    // lock is held throughout, so no other process writes the file in between: a value read
    // inside is still the stored one when a write inside depends on it. Other threads of
    // the process wait for the batch to end.
    void performBatchUpdates(const std::function<void()>& updates);

    // The registered defaults overlaid with the stored values.
    PlistDictionary dictionaryRepresentation() const;
    void registerDefaults(const PlistDictionary& registrationDictionary);
    // Writes are already stored; answers NO when the last write of this file in the
    // process failed.
    bool synchronize();

private:
    std::string suiteName_;
};

using NSUserDefaultsPtr = std::shared_ptr<NSUserDefaults>;
