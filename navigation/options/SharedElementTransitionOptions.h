#pragma once

#include "navigation/options/ElementTransitionOptions.h"

// A view that travels from one screen to the other: the element named fromId on the
// screen that leaves becomes the one named toId on the screen that comes.
class SharedElementTransitionOptions : public ElementTransitionOptions {
public:
    std::shared_ptr<const ScriptValue> fromId;  // strings as the script sent them; null when missing
    std::shared_ptr<const ScriptValue> toId;
    std::shared_ptr<TimeInterval> startDelay;
    std::shared_ptr<TimeInterval> duration;
    InterpolatorRef interpolator;  // never null once parsed

    static constexpr auto parsedFields() {
        using namespace options_fields;
        using O = SharedElementTransitionOptions;
        return std::tuple_cat(ElementTransitionOptions::parsedFields(),
                              std::tuple{raw("fromId", &O::fromId, animation_fields::isString, "a string"),
                                         raw("toId", &O::toId, animation_fields::isString, "a string"),
                                         value("startDelay", &O::startDelay), value("duration", &O::duration),
                                         animation_fields::curve("interpolation", &O::interpolator)});
    }
    static std::shared_ptr<SharedElementTransitionOptions> create(const ScriptValue* dict = nullptr,
                                                                  std::string_view key = {}) {
        return options_fields::build<SharedElementTransitionOptions>(dict, key,
                                                                     options_fields::Absent::fresh);
    }
    static std::shared_ptr<SharedElementTransitionOptions> create(const ScriptValue& dict,
                                                                  std::string_view key = {}) {
        return create(&dict, key);
    }
};
