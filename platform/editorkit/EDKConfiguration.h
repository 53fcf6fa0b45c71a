#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/CreateShared.h"
#include "platform/foundation/NSObject.h"

// What a configuration builder may change; a builder that changes nothing keeps the
// kit's defaults.
struct EDKConfigurationBuilder {
    double jpegQuality = 0.9;  // of the data handed over with a saved photo
    bool allowsTurning = true;
};

// How an editor behaves, fixed when it is made.
class EDKConfiguration : public NSObject {
public:
    static std::shared_ptr<EDKConfiguration> create(
        const std::function<void(EDKConfigurationBuilder& builder)>& build);

    const EDKConfigurationBuilder& values() const { return values_; }

private:
    friend struct CreateAccess;
    explicit EDKConfiguration(EDKConfigurationBuilder values) : values_(values) {}
    EDKConfigurationBuilder values_;
};

using EDKConfigurationPtr = std::shared_ptr<EDKConfiguration>;
