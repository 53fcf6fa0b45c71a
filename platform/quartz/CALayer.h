#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/quartz/CAAnimation.h"
#include "platform/quartz/CATransform3D.h"
#include "platform/quartz/CGColor.h"
#include "platform/quartz/CGPath.h"

// A layer: geometry, appearance and a record of running animations, with no pixels of
// its own. Main thread only.
//
// Geometry as on the platform: `bounds` is the layer's own space; `position` is where
// the anchor point (a fraction of the bounds, (0.5, 0.5) by default) sits in the
// superlayer; `transform` acts about the anchor point. `frame` is derived from these.
class CALayer : public NSObject {
public:
    CALayer() = default;
    ~CALayer() override;
    static std::shared_ptr<CALayer> layer() { return std::make_shared<CALayer>(); }

    // --- geometry
    CGRect bounds() const { return bounds_; }
    // Geometry setters ignore values that are not finite (logging them), where the
    // platform would raise.
    void setBounds(const CGRect& bounds);
    CGPoint position() const { return position_; }
    void setPosition(const CGPoint& position);
    CGPoint anchorPoint() const { return anchorPoint_; }
    void setAnchorPoint(const CGPoint& anchorPoint);
    CGFloat zPosition() const { return zPosition_; }
    void setZPosition(CGFloat z) { zPosition_ = z; }
    const CATransform3D& transform() const { return transform_; }
    void setTransform(const CATransform3D& transform) { transform_ = transform; }
    CGAffineTransform affineTransform() const { return CATransform3DGetAffineTransform(transform_); }
    void setAffineTransform(const CGAffineTransform& t) { transform_ = CATransform3DMakeAffineTransform(t); }

    // The smallest rectangle, in the superlayer's space, that holds the transformed bounds.
    CGRect frame() const;
    // Moves the position and resizes the bounds (its origin stays) so that frame()
    // answers `frame`. Under a transform that rotates, skews or projects, the size of
    // the bounds is kept and only the position moves (the platform leaves the result
    // undefined there).
    void setFrame(const CGRect& frame);

    // Between this layer's space and another's in the same tree; nil is the root of
    // this layer's tree.
    CGPoint convertPointToLayer(const CGPoint& point, const std::shared_ptr<CALayer>& layer) const;
    CGPoint convertPointFromLayer(const CGPoint& point, const std::shared_ptr<CALayer>& layer) const;
    CGRect convertRectToLayer(const CGRect& rect, const std::shared_ptr<CALayer>& layer) const;
    CGRect convertRectFromLayer(const CGRect& rect, const std::shared_ptr<CALayer>& layer) const;

    // --- appearance
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    // Single precision, as on the platform (0.8 reads back as 0.8f).
    float opacity() const { return opacity_; }
    void setOpacity(float opacity) { opacity_ = opacity; }
    const CGColorRef& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(CGColorRef color) { backgroundColor_ = color; }
    CGFloat cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(CGFloat radius) { cornerRadius_ = radius; }
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool masks) { masksToBounds_ = masks; }
    CGFloat borderWidth() const { return borderWidth_; }
    void setBorderWidth(CGFloat width) { borderWidth_ = width; }
    // Opaque black unless set.
    const CGColorRef& borderColor() const { return borderColor_; }
    void setBorderColor(CGColorRef color) { borderColor_ = color; }

    // Opaque black, opacity 0, radius 3, offset (0, -3), no path unless set.
    const CGColorRef& shadowColor() const { return shadowColor_; }
    void setShadowColor(CGColorRef color) { shadowColor_ = color; }
    float shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(float opacity) { shadowOpacity_ = opacity; }
    CGFloat shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(CGFloat radius) { shadowRadius_ = radius; }
    CGSize shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(const CGSize& offset) { shadowOffset_ = offset; }
    const CGPathRef& shadowPath() const { return shadowPath_; }
    void setShadowPath(CGPathRef path) { shadowPath_ = std::move(path); }

    // A layer whose alpha (for a shape layer: its filled path) clips this one.
    const std::shared_ptr<CALayer>& mask() const { return mask_; }
    void setMask(std::shared_ptr<CALayer> mask) { mask_ = std::move(mask); }

    bool shouldRasterize() const { return shouldRasterize_; }
    void setShouldRasterize(bool rasterize) { shouldRasterize_ = rasterize; }
    CGFloat rasterizationScale() const { return rasterizationScale_; }
    void setRasterizationScale(CGFloat scale) { rasterizationScale_ = scale; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // The object the layer works for (a view owns its layer and is its delegate). Weak.
    std::shared_ptr<NSObject> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<NSObject>& delegate) { delegate_ = delegate; }

    // --- the layer tree
    const std::vector<std::shared_ptr<CALayer>>& sublayers() const { return sublayers_; }
    std::shared_ptr<CALayer> superlayer() const { return superlayer_.lock(); }
    // Each of these first takes the layer out of its current superlayer. Adding a layer
    // to itself or to one of its own sublayers raises NSInvalidArgumentException.
    void addSublayer(std::shared_ptr<CALayer> layer);
    // An index past the end appends.
    void insertSublayer(std::shared_ptr<CALayer> layer, size_t index);
    // A sibling that is not a sublayer of this layer: below puts it first, above last.
    void insertSublayerBelow(std::shared_ptr<CALayer> layer, std::shared_ptr<CALayer> sibling);
    void insertSublayerAbove(std::shared_ptr<CALayer> layer, std::shared_ptr<CALayer> sibling);
    // Puts `replacement` where `old` was; nothing happens when `old` is not a sublayer.
    // A nil replacement just removes `old`.
    void replaceSublayer(std::shared_ptr<CALayer> old, std::shared_ptr<CALayer> replacement);
    void removeFromSuperlayer();

    // --- animations
    // Keeps a copy of the animation under `key` (an empty key keeps it unnamed), in
    // place of any animation under that key, which stops with finished NO. A duration
    // of 0 takes the transaction's duration and a missing timing function the
    // transaction's; a begin time of 0 becomes now. The copy counts as pending in every
    // open transaction. At its begin time the delegate hears animationDidStart; at
    // begin + duration the animation is dropped from the layer (unless it is not
    // removed on completion) and the delegate hears animationDidStop with finished YES,
    // then the completion block runs, then the transactions are told.
    void addAnimation(const std::shared_ptr<CAAnimation>& animation, const std::string& key = "");
    // The copy kept under the key; nil when none.
    std::shared_ptr<CAAnimation> animationForKey(const std::string& key) const;
    // Stops the animation at once; its delegate hears finished NO on the next turn of
    // the main run loop.
    void removeAnimationForKey(const std::string& key);
    void removeAllAnimations();
    // Keys of the animations kept, in the order they were added (unnamed ones left out).
    std::vector<std::string> animationKeys() const;

    std::string description() const override;

    struct AnimationRun;

protected:
    // Maps a point of this layer's space to its superlayer's, and back.
    CGPoint toSuperlayer(const CGPoint& point) const;
    CGPoint fromSuperlayer(const CGPoint& point) const;

private:
    struct Entry {
        std::string key;
        std::shared_ptr<AnimationRun> run;
    };
    void removeEntry(std::vector<Entry>::iterator it);
    bool isAncestorOrSelf(const CALayer* layer) const;
    void detachForInsertion(const std::shared_ptr<CALayer>& layer);
    void attach(const std::shared_ptr<CALayer>& layer, size_t index);

    CGRect bounds_ = CGRectZero;
    CGPoint position_ = CGPointZero;
    CGPoint anchorPoint_{0.5, 0.5};
    CGFloat zPosition_ = 0;
    CATransform3D transform_ = CATransform3DIdentity;

    bool hidden_ = false;
    float opacity_ = 1;
    CGColorRef backgroundColor_;
    CGFloat cornerRadius_ = 0;
    bool masksToBounds_ = false;
    CGFloat borderWidth_ = 0;
    CGColorRef borderColor_ = kCGColorBlack;
    CGColorRef shadowColor_ = kCGColorBlack;
    float shadowOpacity_ = 0;
    CGFloat shadowRadius_ = 3;
    CGSize shadowOffset_{0, -3};
    CGPathRef shadowPath_;
    std::shared_ptr<CALayer> mask_;
    bool shouldRasterize_ = false;
    CGFloat rasterizationScale_ = 1;
    std::string name_;
    std::weak_ptr<NSObject> delegate_;

    std::vector<std::shared_ptr<CALayer>> sublayers_;
    std::weak_ptr<CALayer> superlayer_;
    std::vector<Entry> animations_;
};

inline constexpr const char* kCAFillRuleNonZero = "non-zero";
inline constexpr const char* kCAFillRuleEvenOdd = "even-odd";

// A layer that shows a path; as a mask, the filled path is what shows through.
class CAShapeLayer : public CALayer {
public:
    static std::shared_ptr<CAShapeLayer> layer() { return std::make_shared<CAShapeLayer>(); }

    const CGPathRef& path() const { return path_; }
    void setPath(CGPathRef path) { path_ = std::move(path); }
    // Opaque black unless set.
    const CGColorRef& fillColor() const { return fillColor_; }
    void setFillColor(CGColorRef color) { fillColor_ = color; }
    // None unless set.
    const CGColorRef& strokeColor() const { return strokeColor_; }
    void setStrokeColor(CGColorRef color) { strokeColor_ = color; }
    CGFloat lineWidth() const { return lineWidth_; }
    void setLineWidth(CGFloat width) { lineWidth_ = width; }
    const std::string& fillRule() const { return fillRule_; }
    void setFillRule(std::string rule) { fillRule_ = std::move(rule); }

private:
    CGPathRef path_;
    CGColorRef fillColor_ = kCGColorBlack;
    CGColorRef strokeColor_;
    CGFloat lineWidth_ = 1;
    std::string fillRule_ = kCAFillRuleNonZero;
};
