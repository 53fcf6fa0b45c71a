#pragma once

#include <memory>

#include "platform/quartz/CGContext.h"
#include "platform/quartz/CGGeometry.h"

class UIImage;

// The stack of current drawing contexts that UIImage::drawInRect, views' drawing and text
// drawing use (main thread). Image contexts: a scale of 0 means the screen's scale.
void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, CGFloat scale);
// Nil when no context is current.
CGContextRef UIGraphicsGetCurrentContext();
// The current image context's pixels so far; nil when the current context is not an
// image context.
std::shared_ptr<UIImage> UIGraphicsGetImageFromCurrentImageContext();
// Pops the image context begun last (nothing when none).
void UIGraphicsEndImageContext();
void UIGraphicsPushContext(const CGContextRef& context);
void UIGraphicsPopContext();
