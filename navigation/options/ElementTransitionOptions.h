#pragma once

#include "navigation/options/TransitionOptions.h"

// A transition of one element, named by its native id.
class ElementTransitionOptions : public TransitionOptions {
public:
    // The element's id as the script sent it (a string); null when missing.
    std::shared_ptr<const ScriptValue> elementId;

    static constexpr auto parsedFields() {
        using O = ElementTransitionOptions;
        return std::tuple_cat(
            TransitionOptions::fields(),
            std::tuple{options_fields::raw("id", &O::elementId, animation_fields::isString, "a string")});
    }
    static std::shared_ptr<ElementTransitionOptions> create(const ScriptValue* dict = nullptr,
                                                            std::string_view key = {}) {
        return options_fields::build<ElementTransitionOptions>(dict, key, options_fields::Absent::fresh);
    }
    static std::shared_ptr<ElementTransitionOptions> create(const ScriptValue& dict,
                                                            std::string_view key = {}) {
        return create(&dict, key);
    }
    // A copy made by the base would lose the element's own fields.
    std::shared_ptr<TransitionOptions> sharedCopy() const = delete;
    std::shared_ptr<TransitionOptions> deepCopy() const = delete;
};
