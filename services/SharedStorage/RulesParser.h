#pragma once

#include <string>
#include <vector>

#include "services/SharedStorage/SharedStorageConfiguration.h"
#include "services/SharedStorage/WriteCommand.h"

// The relation rules without storage: normalising them to one-way rules and turning one
// write into the writes a rule implies.
namespace RulesParser {

// Any key, or any app.
inline constexpr const char* kAny = "*";

// Mutual rules become one-way rules ("<=>" two "=>", "<->" two "->"); the others pass as
// they are. The result keeps the input's order.
std::vector<ConfigRule> splitRules(const std::vector<ConfigRule>& rules);

// The writes that `rule` implies for `writeCommand`, in order; a "*" target stands for
// every declared app but the writer. The new commands carry the write's key and value.
std::vector<WriteCommandPtr> combineWriteAndRule(const WriteCommand& writeCommand, const ConfigRule& rule,
                                                 const std::vector<std::string>& declaredStorageIds);

}  // namespace RulesParser
