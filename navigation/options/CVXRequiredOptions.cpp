/*
 * Walks the left bar buttons, then the right ones, then the title component, and returns the path
 * of the first option found missing. The search stops there, so a later gap shows up only once the
 * earlier one is filled.
 */
#include "navigation/options/CVXRequiredOptions.h"

#include "navigation/options/CVXButtonOptions.h"
#include "navigation/options/CVXNavigationOptions.h"

namespace {

// A hosted component is made under its component id, which cannot be empty.
bool lacksComponentId(const CVXComponentOptions& component) {
    // The name is tested first, so a component without one passes whatever its id is.
    return component.name->hasValue() && component.componentId->withDefault("").empty();
}

std::optional<std::string> missingInButtons(const OptionsList<CVXButtonOptions>& buttons,
                                            const std::string& path) {
    // No list means no buttons, so nothing can be lacking.
    if (!buttons)
        return std::nullopt;
    for (size_t i = 0; i < buttons->size(); ++i) {
        const auto& button = *(*buttons)[i];
        // The index counts from zero: a second right button without an id gives
        // "topBar.rightButtons[1].id".
        const std::string at = path + "[" + std::to_string(i) + "]";
        if (!button.identifier->hasValue())
            return at + ".id";
        if (lacksComponentId(*button.component))
            return at + ".component.componentId";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> missingRequiredOption(const CVXNavigationOptions& options) {
    const auto& topBar = *options.topBar;
    if (auto missing = missingInButtons(topBar.leftButtons, "topBar.leftButtons"))
        return missing;
    if (auto missing = missingInButtons(topBar.rightButtons, "topBar.rightButtons"))
        return missing;
    if (lacksComponentId(*topBar.title->component))
        return std::string("topBar.title.component.componentId");
    return std::nullopt;
}
