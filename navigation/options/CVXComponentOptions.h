/*
 * Keeps the keys that describe a hosted component; a member left out of fields() would never be
 * read, merged or copied.
 */
#pragma once

#include "navigation/options/CVXOptions.h"

// A hosted script component placed in a bar (title, button, bar background).
class CVXComponentOptions : public CVXOptionsOf<CVXComponentOptions> {
public:
    std::shared_ptr<Text> name;
    std::shared_ptr<Text> componentId;
    std::shared_ptr<Text> alignment;
    std::shared_ptr<Bool> waitForRender;

    static constexpr auto fields() {
        using namespace options_fields;
        using O = CVXComponentOptions;
        return std::tuple{value("name", &O::name), value("componentId", &O::componentId),
                          value("alignment", &O::alignment), value("waitForRender", &O::waitForRender)};
    }

    // Only a name counts: a map with just an alignment answers false, so a merge does not take it
    // through a whole() field.
    bool hasValue() const { return name->hasValue(); }
    std::shared_ptr<CVXComponentOptions> copy() const { return deepCopy(); }
};
