#pragma once

// Whether a command waits for the new screen's script view to render when its options
// do not say: it does, so that no half-drawn screen appears.
namespace animation_defaults {
inline bool waitForRender() {
    return true;
}
}  // namespace animation_defaults
