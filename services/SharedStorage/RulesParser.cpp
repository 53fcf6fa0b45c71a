/*
 * Works out which further writes a relation rule demands, without touching storage.
 * combineWriteAndRule() handles a writer on the rule's left side directly and otherwise uses
 * splitRules() to turn a mutual rule round. The implied writes are returned as they are, not
 * expanded again.
 */
#include "services/SharedStorage/RulesParser.h"

#include <memory>

namespace RulesParser {

std::vector<ConfigRule> splitRules(const std::vector<ConfigRule>& rules) {
    std::vector<ConfigRule> oneWay;
    for (const auto& rule : rules) {
        StorageRelationType direction;
        switch (rule.relation) {
            case StorageRelationType::mutualMandatory:
                direction = StorageRelationType::mandatory;
                break;
            case StorageRelationType::mutualOptional:
                direction = StorageRelationType::optional;
                break;
            default:
                oneWay.push_back(rule);
                continue;
        }
        // "* <=> *" mirrors onto itself, so one rule is enough; two would be duplicates.
        if (rule.app1 == kAny && rule.app2 == kAny) {
            oneWay.push_back({rule.key, kAny, kAny, direction});
        } else if (rule.app1 == kAny) {
            // The named app comes first, so "* <=> B" and "B <=> *" both give "B => *" and then "*
            // => B".
            oneWay.push_back({rule.key, rule.app2, kAny, direction});
            oneWay.push_back({rule.key, kAny, rule.app2, direction});
        } else {
            oneWay.push_back({rule.key, rule.app1, rule.app2, direction});
            oneWay.push_back({rule.key, rule.app2, rule.app1, direction});
        }
    }
    return oneWay;
}

std::vector<WriteCommandPtr> combineWriteAndRule(const WriteCommand& writeCommand, const ConfigRule& rule,
                                                 const std::vector<std::string>& declaredStorageIds) {
    std::vector<WriteCommandPtr> implied;
    if (!writeCommand.matchesConfigRule(rule))
        return implied;
    auto impliedWrite = [&](const std::string& storageId) {
        implied.push_back(
            std::make_shared<WriteCommand>(writeCommand.key, storageId, writeCommand.val, rule.relation));
    };
    if (rule.app1 == writeCommand.storageId || rule.app1 == kAny) {
        if (rule.app2 != kAny) {
            impliedWrite(rule.app2);
            return implied;
        }
        // With A, B and C declared and A writing, this gives writes for B and C.
        for (const auto& storageId : declaredStorageIds) {
            if (storageId != writeCommand.storageId)
                impliedWrite(storageId);
        }
        return implied;
    }
    // The writer is not on the left. A one-way rule splits into itself, and stopping there keeps
    // the recursion below from running forever. For "A <=> B" written by B, the half "A => B"
    // gives nothing and "B => A" gives the write to A.
    auto halves = splitRules({rule});
    if (halves.size() == 1 && halves.front() == rule)
        return implied;
    for (const auto& half : halves) {
        auto more = combineWriteAndRule(writeCommand, half, declaredStorageIds);
        implied.insert(implied.end(), more.begin(), more.end());
    }
    return implied;
}

}  // namespace RulesParser
