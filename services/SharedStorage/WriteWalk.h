#pragma once

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "services/SharedStorage/SharedStorageConfiguration.h"

// The walk of one set operation through the relation rules: from the own write, depth
// first, to every write the rules imply, each app written at most once.
//
// It yields the writes that building each command's next commands (RulesParser's
// combineWriteAndRule over the split rules, last rule first, a rule's group taken when it
// brings a target the command does not yet hold) and running them in order would yield,
// without making them: a rule whose target is "*" implies a write to every declared app,
// and made out for each write that is quadratic in the number of apps, with a cubic
// membership test on top. Here a "*" group is one entry, which the walk expands only over
// apps not yet visited (a visited app refuses every later write), so the work grows with
// the writes made, not with their square.
class WriteWalk {
public:
    // Answers whether the app's value may be written by a write of that relation; called at
    // most once per app and relation step, before the app is marked visited.
    using CanWrite = std::function<bool(const std::string& storageId, StorageRelationType relation)>;
    // Writes the value at the app.
    using Write = std::function<void(const std::string& storageId)>;

    WriteWalk(const std::string& key, const std::vector<ConfigRule>& rules,
              std::vector<std::string> declaredStorageIds,
              const std::vector<std::string>& installedStorageIds, bool propagates, CanWrite canWrite,
              Write write);

    // Runs the write step for `storageId` with `relation`, and everything it implies.
    void run(const std::string& storageId, StorageRelationType relation);

    bool visited(const std::string& storageId) const { return visited_.count(storageId) > 0; }

private:
    // One entry of a command's next commands: one target, or every declared app but the
    // writer (target null).
    struct Next {
        StorageRelationType relation;
        const std::string* storageId;
    };

    std::vector<Next> nextCommands(const std::string& storageId) const;
    void markVisited(const std::string& storageId);
    // The first declared position at or after `position` whose app is not visited.
    size_t nextUnvisited(size_t position);

    std::vector<ConfigRule> rules_;  // split, for this key, last configured first
    std::vector<std::string> declared_;
    std::unordered_map<std::string, std::vector<size_t>> declaredPositions_;
    std::unordered_set<std::string> installed_;
    bool propagates_;
    CanWrite canWrite_;
    Write write_;
    std::unordered_set<std::string> visited_;
    // Skip links over visited declared positions (union-find, path halving); size n + 1.
    std::vector<size_t> skip_;
};
