#pragma once

#include <functional>
#include <memory>

#include "platform/quartz/CGContext.h"
#include "platform/quartz/CGGeometry.h"

class UIImage;

// Draws an image of a size at a scale (0: the screen's) with a block; the context is the
// current UIGraphics context while the block runs.
class UIGraphicsImageRenderer {
public:
    explicit UIGraphicsImageRenderer(CGSize size, CGFloat scale = 0, bool opaque = false)
        : size_(size), scale_(scale), opaque_(opaque) {}

    // Nil when the size cannot make a bitmap (empty, not finite, too large).
    std::shared_ptr<UIImage> imageWithActions(const std::function<void(CGContext& context)>& actions) const;

    CGSize size() const { return size_; }
    CGFloat scale() const;

private:
    CGSize size_;
    CGFloat scale_;
    bool opaque_;
};
