#pragma once

#include <memory>
#include <string>

#include "platform/foundation/NSObject.h"

// An effect a visual-effect view shows (blur is the only kind here).
class UIVisualEffect : public NSObject {
public:
    // "blur(4)" and the like, for dumps.
    virtual std::string effectDescription() const { return "effect"; }
};

using UIVisualEffectPtr = std::shared_ptr<UIVisualEffect>;
