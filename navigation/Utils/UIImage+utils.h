#pragma once

#include <memory>

#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIGeometry.h"
#include "platform/uikit/UIImage.h"

// Image helpers of the navigation library.

namespace UIImageUtils {

// The image drawn as a shape in the colour (always template).
std::shared_ptr<UIImage> withTintColor(const UIImage& image, const std::shared_ptr<UIColor>& color);
// A new image of the size, at scale 1, not opaque, filled with the colour. Nil for a size
// that makes no bitmap.
std::shared_ptr<UIImage> imageWithSize(CGSize size, const std::shared_ptr<UIColor>& color);
// The image on a transparent canvas grown by the insets, at the image's scale.
std::shared_ptr<UIImage> imageWithInsets(const UIImage& image, const UIEdgeInsets& insets);

}  // namespace UIImageUtils
