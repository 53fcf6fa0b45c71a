#pragma once

#include <functional>
#include <memory>
#include <string>

#include "services/SharedStorage/Persistence.h"
#include "services/SharedStorage/VisitedKey.h"

using SharedStorageEmit = std::function<void(const VisitedKey&)>;

// Updates between apps: a write to another app's value leaves a message for it in the
// shared suite; the other app hands the messages addressed to it on and removes them.
class SharedStorageMessanger {
public:
    virtual ~SharedStorageMessanger() = default;
    // The callback is not called.
    virtual void writeUpdate(const VisitedKey& visitedKey, const SharedStorageEmit& emit) = 0;
    virtual void readUpdates(const SharedStorageEmit& emit) = 0;
};

class UDSharedStorageMessanger : public SharedStorageMessanger {
public:
    UDSharedStorageMessanger(std::shared_ptr<Persistence> persistence, std::string ownStorageId)
        : persistence_(std::move(persistence)), ownStorageId_(std::move(ownStorageId)) {}

    // A write to this app's own value leaves no message; a removal leaves none and takes
    // back one still pending for that app and key.
    void writeUpdate(const VisitedKey& visitedKey, const SharedStorageEmit& emit) override;
    // Each message is removed after the callback, so it is delivered once.
    void readUpdates(const SharedStorageEmit& emit) override;

private:
    std::vector<VisitedKey> read();

    std::shared_ptr<Persistence> persistence_;
    std::string ownStorageId_;
};
