#pragma once

#include <memory>

#include "navigation/options/CVXNavigationOptions.h"

namespace CVXTabOptions {

// What a tab looks like after a merge: its resolved options completed with the defaults,
// with the new options over them. A new tree: the resolved one stays as it was.
inline std::shared_ptr<CVXNavigationOptions> mergedOptions(
    const std::shared_ptr<CVXNavigationOptions>& options,
    const std::shared_ptr<CVXNavigationOptions>& resolvedOptions,
    const std::shared_ptr<CVXNavigationOptions>& defaultOptions) {
    auto resolved = resolvedOptions ? resolvedOptions->copy() : CVXNavigationOptions::create();
    return resolved->withDefault(defaultOptions)->mergeOptions(options);
}

}  // namespace CVXTabOptions
