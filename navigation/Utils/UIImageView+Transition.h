#pragma once

#include "platform/uikit/UIImageView.h"

namespace Transition {

// The rectangle at (0, 0) that an image of `imageSize` takes in the image view, measured
// against its superview's bounds: aspect fit and aspect fill scale it, centre keeps it,
// any other content mode, and a view without a measured superview or an empty image,
// answers the view's bounds.
CGRect resolveBoundsWithImageSize(const UIImageView& imageView, CGSize imageSize);

}  // namespace Transition
