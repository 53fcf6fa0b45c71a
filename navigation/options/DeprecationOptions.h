#pragma once

#include "navigation/options/CVXOptions.h"

// Holder of the root key "deprecations": reads nothing, merges nothing.
class DeprecationOptions : public CVXOptionsOf<DeprecationOptions> {
public:
    static constexpr auto fields() { return std::tuple<>{}; }
};
