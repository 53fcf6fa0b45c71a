/*
 * Builds a command's entry key, collects its follow-up writes and tests whether a relation rule
 * applies to it.
 */
#include "services/SharedStorage/WriteCommand.h"

#include "services/SharedStorage/RulesParser.h"

const std::string& WriteCommand::computedKey() const {
    // Built on the first call and kept, so key and storageId must not change afterwards or the
    // entry key would go stale. Key "theme" at "app1" gives "app1_theme".
    if (!computedKey_)
        computedKey_ = storageId + "_" + key;
    return *computedKey_;
}

void WriteCommand::addNextCommands(const std::vector<std::shared_ptr<WriteCommand>>& commands) {
    nextCommands.insert(nextCommands.end(), commands.begin(), commands.end());
}

bool WriteCommand::matchesConfigRule(const ConfigRule& configRule) const {
    if (configRule.key != key && configRule.key != RulesParser::kAny)
        return false;
    bool fromWriter = configRule.app1 == storageId;
    // With "*" first, the rule covers writers other than its own target: "*" to "app2" matches a
    // write at "app1" but not one at "app2".
    bool fromAnyOther = configRule.app1 == RulesParser::kAny && configRule.app2 != storageId;
    switch (relation) {
        case StorageRelationType::optional:
        case StorageRelationType::mandatory:
            return fromWriter || fromAnyOther;
        case StorageRelationType::mutualOptional:
        case StorageRelationType::mutualMandatory:
            return fromWriter || configRule.app2 == RulesParser::kAny || fromAnyOther;
        case StorageRelationType::noImplication:
            return false;
    }
    return false;
}
