#pragma once

// Links between UIView's property setters and the view animations of
// UIViewAnimation.cpp; not for use outside platform/uikit.

class UIView;

namespace uikit_animation {

// Records that the animation block being run (if any) changed the view.
void noteChange(UIView& view);

}  // namespace uikit_animation
