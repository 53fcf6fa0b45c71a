#pragma once

#include <optional>

#include "navigation/options/CVXOptions.h"

// The older form of a shared-element animation, kept as the script sent it. No command
// builds it (the screen transitions' shared-element lists replaced it), and it merges
// with nothing.
class CVXSharedElementAnimationOptions : public CVXOptions {
public:
    static std::shared_ptr<CVXSharedElementAnimationOptions> create(const ScriptValue* dict);

    // The "animations" entry; null when missing.
    const std::shared_ptr<const ScriptValue>& animations() const { return animations_; }
    double duration() const { return duration_.value_or(0.7); }
    double springDamping() const { return springDamping_.value_or(0.85); }
    double springVelocity() const { return springVelocity_.value_or(0.8); }

    bool hasValue() const { return animations_ != nullptr; }

private:
    std::shared_ptr<const ScriptValue> animations_;
    std::optional<double> duration_;
    std::optional<double> springDamping_;
    std::optional<double> springVelocity_;
};
