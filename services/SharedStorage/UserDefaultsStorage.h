/*
 * Forwards entry reads and writes to a shared Persistence object behind an abstract Storage, so
 * that callers depend on neither the suite nor its argument order.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "services/SharedStorage/Persistence.h"

// Where the apps' values live, by entry key ("<storageId>_<key>").
class Storage {
public:
    virtual ~Storage() = default;
    // None removes the entry.
    virtual void write(const std::string& computedKey, const std::optional<std::string>& val) = 0;
    virtual std::optional<std::string> read(const std::string& computedKey) = 0;
};

class UserDefaultsStorage : public Storage {
public:
    explicit UserDefaultsStorage(std::shared_ptr<Persistence> data) : data_(std::move(data)) {}

    void write(const std::string& computedKey, const std::optional<std::string>& val) override {
        // Persistence takes the value first and the key second, the reverse of write(); an absent
        // value is passed on as it is.
        data_->set(val, computedKey);
    }
    std::optional<std::string> read(const std::string& computedKey) override {
        return data_->string(computedKey);
    }

private:
    std::shared_ptr<Persistence> data_;
};
