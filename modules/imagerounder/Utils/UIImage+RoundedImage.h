#pragma once

#include <memory>

#include "platform/quartz/CGGeometry.h"

class UIColor;
class UIImage;

namespace RoundedImage {

// A circle of `size` × `size` points cut from the image scaled to fill it (aspect kept,
// centred, the overflow cropped), with a border of `borderWidth` points drawn inside the
// circle's edge in `borderColor` (none when nil or clear), at the image's own scale; the
// corners are transparent. Nil when the size cannot make a bitmap. Any thread.
std::shared_ptr<UIImage> roundedImageToSize(const std::shared_ptr<UIImage>& image, CGFloat size,
                                            CGFloat borderWidth, const std::shared_ptr<UIColor>& borderColor);

}  // namespace RoundedImage
