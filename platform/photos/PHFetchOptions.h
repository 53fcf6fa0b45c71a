#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/ScriptValue.h"

// One condition of a fetch: "<key> <op> <value>" on an asset's or a collection's
// attributes ("mediaType", "mediaSubtypes", "creationDate" in seconds since 1970,
// "localIdentifier"). A fetch's predicate is the conjunction of its conditions.
struct PHFetchCondition {
    enum class Operator { Equal, NotEqual, Less };
    std::string key;
    Operator op = Operator::Equal;
    ScriptValue value;
};

struct PHSortDescriptor {
    std::string key;  // "creationDate", "endDate"
    bool ascending = true;
};

class PHFetchOptions {
public:
    std::vector<PHFetchCondition> predicate;  // empty: every item
    std::vector<PHSortDescriptor> sortDescriptors;
    size_t fetchLimit = 0;  // 0: no limit
};
