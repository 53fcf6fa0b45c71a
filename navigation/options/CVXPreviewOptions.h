#pragma once

#include "navigation/options/CVXOptions.h"

// A push that starts as a peek-and-pop preview.
class CVXPreviewOptions : public CVXOptionsOf<CVXPreviewOptions> {
public:
    std::shared_ptr<Number> reactTag;
    std::shared_ptr<Number> width;
    std::shared_ptr<Number> height;
    std::shared_ptr<Bool> commit;
    // The preview action maps, as the script sent them; null when missing.
    std::shared_ptr<const ScriptValue> actions;

    static constexpr auto fields() {
        using namespace options_fields;
        using O = CVXPreviewOptions;
        return std::tuple{
            value("reactTag", &O::reactTag), value("height", &O::height), value("width", &O::width),
            value("commit", &O::commit),
            raw(
                "actions", &O::actions, [](const ScriptValue& v) { return v.is_array(); }, "a list")};
    }
};
