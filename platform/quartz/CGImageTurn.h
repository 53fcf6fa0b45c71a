#pragma once

#include "platform/quartz/CGAffineTransform.h"
#include "platform/quartz/CGImage.h"

// The bitmap turned and mirrored by the linear part of a transform that maps the axes
// onto the axes (quarter turns, mirrors); any other transform, and the identity, answer
// the image as it is.
CGImageRef CGImageCreateTurned(const CGImageRef& image, const CGAffineTransform& transform);

// The transform that shows an image stored with an EXIF orientation (1 to 8) upright.
CGAffineTransform CGAffineTransformForEXIFOrientation(int orientation);
