/*
 * Gives the tests in-memory doubles for the persistence and the scheme check, a capture of the
 * log, and short names for the relations. The doubles keep their state in public members, so a
 * test can seed it, change it between calls and inspect it afterwards. The log capture takes over
 * standard output from its construction until messages is called or it is destroyed.
 */
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "services/SharedStorage/InstalledAppsProvider.h"
#include "services/SharedStorage/Persistence.h"

// Relations, short, for tables of rules.
inline constexpr auto kOneWay = StorageRelationType::optional;
inline constexpr auto kAlways = StorageRelationType::mandatory;
inline constexpr auto kBothOneWay = StorageRelationType::mutualOptional;
inline constexpr auto kBothAlways = StorageRelationType::mutualMandatory;
// rawValue writes this one as "!", kAlways as "=>" and kOneWay as "->".
inline constexpr auto kNever = StorageRelationType::noImplication;

// The shared suite in memory, recording the order of its writes ("set k", "setInt k",
// "remove k").
class InMemoryPersistence : public Persistence {
public:
    // No value erases the entry but is still recorded as "set", so look at entries to tell a
    // removal from a store.
    void set(const std::optional<std::string>& val, const std::string& key) override {
        writes.push_back("set " + key);
        if (val)
            entries[key] = PlistValue(*val);
        else
            entries.erase(key);
    }
    void setInt(long val, const std::string& key) override {
        writes.push_back("setInt " + key);
        entries[key] = PlistValue(val);
    }
    // A missing entry and one that is not an integer both read as 0, so 0 does not prove that the
    // key is there.
    long integer(const std::string& key) override {
        auto found = entries.find(key);
        return found != entries.end() && found->second.integer() ? static_cast<long>(*found->second.integer())
                                                                 : 0;
    }
    // An integer entry is not converted to text; it reads as nullopt, like a missing one.
    std::optional<std::string> string(const std::string& key) override {
        auto found = entries.find(key);
        if (found == entries.end() || !found->second.string())
            return std::nullopt;
        return *found->second.string();
    }
    // The call is recorded even if there was nothing to remove.
    void removeObject(const std::string& key) override {
        writes.push_back("remove " + key);
        entries.erase(key);
    }
    // Returned by value, so later writes do not disturb a caller that is walking through the
    // result.
    PlistDictionary dictionaryRepresentation() override { return entries; }

    PlistDictionary entries;
    std::vector<std::string> writes;
};

// Installed: the schemes in the set.
class FakeSchemeVerifier : public SchemeAppVerifier {
public:
    explicit FakeSchemeVerifier(std::set<std::string> installed) : installed(std::move(installed)) {}
    bool isAppInstalled(const std::string& scheme) const override { return installed.count(scheme) > 0; }
    // Open to change, so a test can uninstall an app by erasing its scheme while the provider is
    // in use.
    std::set<std::string> installed;
};

// What the shared storage logged while it lives: the messages after the "[SharedStorage]: "
// prefix, one per line.
class SharedStorageLogCapture {
public:
    // GoogleTest allows one capture of standard output at a time, so a second object must not be
    // made before this one has ended its capture.
    SharedStorageLogCapture() { testing::internal::CaptureStdout(); }
    ~SharedStorageLogCapture() {
        // Ends a capture that nobody read; left running, it would make the next capture fail.
        if (!taken_)
            testing::internal::GetCapturedStdout();
    }
    // Reading ends the capture, so call this once, after the last action whose log matters. Lines
    // without the prefix are dropped, including the later lines of a message that spans several.
    std::vector<std::string> messages() {
        taken_ = true;
        std::vector<std::string> result;
        std::string text = testing::internal::GetCapturedStdout();
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            std::string line = text.substr(start, end - start);
            auto prefix = line.find(" [SharedStorage]: ");
            // 18 is the length of " [SharedStorage]: ", both spaces included.
            if (prefix != std::string::npos)
                result.push_back(line.substr(prefix + 18));
            // The last line had no newline. Going on would add 1 to npos, wrap start round to 0
            // and read the text again without end.
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        return result;
    }

private:
    bool taken_ = false;
};
