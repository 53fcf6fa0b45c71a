#include "services/SharedStorage/WriteWalk.h"

#include <algorithm>

#include "services/SharedStorage/RulesParser.h"

WriteWalk::WriteWalk(const std::string& key, const std::vector<ConfigRule>& rules,
                     std::vector<std::string> declaredStorageIds,
                     const std::vector<std::string>& installedStorageIds, bool propagates, CanWrite canWrite,
                     Write write)
    : declared_(std::move(declaredStorageIds)),
      installed_(installedStorageIds.begin(), installedStorageIds.end()),
      propagates_(propagates),
      canWrite_(std::move(canWrite)),
      write_(std::move(write)) {
    // A rule for another key matches no write of this operation: every write carries its key.
    for (auto& rule : RulesParser::splitRules(rules)) {
        if (rule.key == key || rule.key == RulesParser::kAny)
            rules_.push_back(std::move(rule));
    }
    std::reverse(rules_.begin(), rules_.end());
    for (size_t i = 0; i < declared_.size(); ++i) declaredPositions_[declared_[i]].push_back(i);
    skip_.resize(declared_.size() + 1);
    for (size_t i = 0; i < skip_.size(); ++i) skip_[i] = i;
}

void WriteWalk::run(const std::string& storageId, StorageRelationType relation) {
    // The visited test comes before anything is built for the command: a refused command
    // implies nothing.
    if (visited(storageId) || !canWrite_(storageId, relation))
        return;
    write_(storageId);
    markVisited(storageId);
    if (!propagates_ || !installed_.count(storageId))
        return;
    for (const auto& next : nextCommands(storageId)) {
        // A write of relation "!" is never made, and implies nothing.
        if (next.relation == StorageRelationType::noImplication)
            continue;
        if (next.storageId) {
            run(*next.storageId, next.relation);
            continue;
        }
        // Visited apps (the writer among them) refuse the write: they are skipped unasked.
        for (size_t p = nextUnvisited(0); p < declared_.size(); p = nextUnvisited(p + 1))
            run(declared_[p], next.relation);
    }
}

std::vector<WriteWalk::Next> WriteWalk::nextCommands(const std::string& storageId) const {
    // Which targets the entries so far hold: single targets by name; "every declared app
    // but the writer" as one flag.
    std::unordered_set<std::string> held;
    size_t heldDeclared = 0;
    bool everyOtherHeld = false;
    const bool writerDeclared = declaredPositions_.count(storageId) > 0;
    const size_t others = declaredPositions_.size() - (writerDeclared ? 1 : 0);

    std::vector<Next> next;
    for (const auto& rule : rules_) {
        // The split rules are one-way: they imply writes only from their first app, or from
        // any app but their second when the first is "*".
        bool fromWriter = rule.app1 == storageId;
        bool fromAny = rule.app1 == RulesParser::kAny && rule.app2 != storageId;
        if (!fromWriter && !fromAny)
            continue;
        if (rule.app2 == RulesParser::kAny) {
            size_t heldOthers = heldDeclared - (writerDeclared && held.count(storageId) ? 1 : 0);
            if (others == 0 || everyOtherHeld || heldOthers >= others)
                continue;
            next.push_back({rule.relation, nullptr});
            everyOtherHeld = true;
            continue;
        }
        const std::string& target = rule.app2;
        bool isDeclared = declaredPositions_.count(target) > 0;
        if (held.count(target) || (everyOtherHeld && isDeclared && target != storageId))
            continue;
        next.push_back({rule.relation, &target});
        held.insert(target);
        if (isDeclared)
            ++heldDeclared;
    }
    return next;
}

void WriteWalk::markVisited(const std::string& storageId) {
    visited_.insert(storageId);
    if (auto it = declaredPositions_.find(storageId); it != declaredPositions_.end()) {
        for (size_t position : it->second) skip_[position] = position + 1;
    }
}

size_t WriteWalk::nextUnvisited(size_t position) {
    while (skip_[position] != position) {
        skip_[position] = skip_[skip_[position]];
        position = skip_[position];
    }
    return position;
}
