#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/SharedStorage/SharedStorageConfiguration.h"

// One pending write of one key at one app, with the writes it implies. Two commands are
// equal when their key and storage id are: what is written does not matter.
class WriteCommand {
public:
    WriteCommand(std::string key, std::string storageId, std::optional<std::string> val,
                 StorageRelationType relation)
        : key(std::move(key)), storageId(std::move(storageId)), val(std::move(val)), relation(relation) {}

    std::string key;
    std::string storageId;
    std::optional<std::string> val;  // none removes
    // "=>" for the write that starts an operation, the implying rule's relation otherwise.
    StorageRelationType relation;
    std::vector<std::shared_ptr<WriteCommand>> nextCommands;

    // The entry key of the value in the shared suite: "<storageId>_<key>".
    const std::string& computedKey() const;
    void addNextCommands(const std::vector<std::shared_ptr<WriteCommand>>& commands);
    bool matchesConfigRule(const ConfigRule& configRule) const;

    friend bool operator==(const WriteCommand& a, const WriteCommand& b) {
        return a.key == b.key && a.storageId == b.storageId;
    }

private:
    mutable std::optional<std::string> computedKey_;
};

using WriteCommandPtr = std::shared_ptr<WriteCommand>;
