#pragma once

#include <memory>
#include <vector>

#include "platform/foundation/CreateShared.h"
#include "platform/quartz/CGAffineTransform.h"
#include "platform/quartz/CGColor.h"
#include "platform/quartz/CGImage.h"
#include "platform/quartz/CGPath.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

enum CGLineCap { kCGLineCapButt, kCGLineCapRound, kCGLineCapSquare };
enum CGLineJoin { kCGLineJoinMiter, kCGLineJoinRound, kCGLineJoinBevel };
enum CGPathDrawingMode { kCGPathFill, kCGPathEOFill, kCGPathStroke, kCGPathFillStroke, kCGPathEOFillStroke };
enum CGBlendMode {
    kCGBlendModeNormal,
    kCGBlendModeMultiply,
    kCGBlendModeScreen,
    kCGBlendModeOverlay,
    kCGBlendModeDarken,
    kCGBlendModeLighten,
    kCGBlendModeClear,
    kCGBlendModeCopy,
    kCGBlendModeSourceIn,
    kCGBlendModeSourceOut,
    kCGBlendModeSourceAtop,
    kCGBlendModeDestinationOver,
    kCGBlendModeDestinationIn,
    kCGBlendModeDestinationOut,
    kCGBlendModeDestinationAtop,
    kCGBlendModeXOR,
};

// A drawing context in the Core Graphics manner, on cairo. User space starts with its
// origin at the top left and y pointing down (as the platform's image contexts present
// it), one unit per point; the context's scale maps points to pixels.
//
// The graphics state (CTM, clip, colours, line style, alpha, blend mode) is saved and
// restored as a whole. Fresh state: black fill and stroke, line width 1, butt caps,
// miter joins, miter limit 10, alpha 1, normal blending.
class CGContext {
public:
    virtual ~CGContext();
    CGContext(const CGContext&) = delete;
    CGContext& operator=(const CGContext&) = delete;

    // The cairo context underneath, for text layout by the layers above (it shares
    // the CTM and clip; colours are set per operation).
    cairo_t* cairo() const { return cr_; }

    void saveGState();
    // An unmatched restore does nothing.
    void restoreGState();

    void translateCTM(CGFloat tx, CGFloat ty);
    void scaleCTM(CGFloat sx, CGFloat sy);
    void rotateCTM(CGFloat angle);
    // `transform` acts first, then the current CTM.
    void concatCTM(const CGAffineTransform& transform);
    // User space to device pixels.
    CGAffineTransform getCTM() const;

    void setFillColor(const CGColor& color);
    void setStrokeColor(const CGColor& color);
    CGColor fillColor() const { return state().fill; }
    CGColor strokeColor() const { return state().stroke; }
    void setLineWidth(CGFloat width);
    void setLineCap(CGLineCap cap);
    void setLineJoin(CGLineJoin join);
    void setMiterLimit(CGFloat limit);
    void setLineDash(CGFloat phase, const std::vector<CGFloat>& lengths);
    // Multiplies every later drawing's opacity.
    void setAlpha(CGFloat alpha);
    void setBlendMode(CGBlendMode mode);

    // The current path, in user space at the time each part is added.
    void beginPath();
    void moveToPoint(CGFloat x, CGFloat y);
    void addLineToPoint(CGFloat x, CGFloat y);
    void addCurveToPoint(CGFloat cp1x, CGFloat cp1y, CGFloat cp2x, CGFloat cp2y, CGFloat x, CGFloat y);
    void addQuadCurveToPoint(CGFloat cpx, CGFloat cpy, CGFloat x, CGFloat y);
    void closePath();
    void addRect(const CGRect& rect);
    void addRoundedRect(const CGRect& rect, CGFloat cornerRadius);
    void addEllipseInRect(const CGRect& rect);
    // Same angle and direction rules as CGPath::addArc.
    void addArc(CGFloat x, CGFloat y, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise);
    void addLines(const std::vector<CGPoint>& points);
    void addPath(const CGPath& path);
    void addPath(const CGPathRef& path);
    bool isPathEmpty() const;

    // Painting the current path consumes it.
    void fillPath();
    void eoFillPath();
    void strokePath();
    void drawPath(CGPathDrawingMode mode);

    void fillRect(const CGRect& rect);
    void fillRects(const std::vector<CGRect>& rects);
    void strokeRect(const CGRect& rect);
    void fillEllipseInRect(const CGRect& rect);
    void strokeEllipseInRect(const CGRect& rect);
    // Makes the rectangle fully transparent, whatever the blend mode.
    void clearRect(const CGRect& rect);

    // Intersects the clip with the current path (consumed) or a rectangle.
    void clip();
    void eoClip();
    void clipToRect(const CGRect& rect);
    // Intersects the clip with the image's alpha stretched over `rect`: later drawing
    // shows only where the mask is opaque. (Template images are drawn this way.)
    void clipToMask(const CGRect& rect, const CGImageRef& image);
    CGRect clipBoundingBox() const;

    // Draws the image upright, stretched to fill `rect`.
    void drawImage(const CGRect& rect, const CGImageRef& image);

protected:
    // Takes ownership of the surface.
    CGContext(cairo_surface_t* surface, CGFloat scale);
    cairo_surface_t* surface() const { return surface_; }

private:
    struct State {
        CGColor fill = kCGColorBlack;
        CGColor stroke = kCGColorBlack;
        CGFloat alpha = 1;
        CGBlendMode blend = kCGBlendModeNormal;
        // A device-sized alpha mask from clipToMask, shared between saved states.
        std::shared_ptr<cairo_surface_t> mask;
        // The CTM became singular: nothing draws until the state is restored.
        bool degenerate = false;
        CGAffineTransform degenerateCTM;
    };
    State& state() { return states_.back(); }
    const State& state() const { return states_.back(); }
    // Runs a drawing operation with the blend mode, alpha and mask of the state.
    template <class Draw>
    void paint(const Draw& draw);
    void fillWithRule(bool evenOdd);
    void setSource(const CGColor& color);

    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    std::vector<State> states_;
};

using CGContextRef = std::shared_ptr<CGContext>;

// An offscreen context of `size` points at `scale` pixels per point (the core of the
// platform's image contexts).
class CGBitmapContext : public CGContext {
public:
    // nullptr when the size or scale is not positive and finite, or the bitmap would
    // exceed CGImage::kMaximumSide. A side in pixels is size × scale rounded up. An
    // opaque context starts black; any other starts transparent.
    static std::shared_ptr<CGBitmapContext> create(CGSize size, CGFloat scale = 1, bool opaque = false);

    CGSize size() const { return size_; }
    CGFloat scale() const { return scale_; }
    bool isOpaque() const { return opaque_; }
    size_t pixelWidth() const;
    size_t pixelHeight() const;

    // A snapshot of the pixels drawn so far.
    CGImageRef makeImage();

private:
    friend struct CreateAccess;
    CGBitmapContext(cairo_surface_t* surface, CGSize size, CGFloat scale, bool opaque)
        : CGContext(surface, scale), size_(size), scale_(scale), opaque_(opaque) {}
    CGSize size_;
    CGFloat scale_;
    bool opaque_;
};

using CGBitmapContextRef = std::shared_ptr<CGBitmapContext>;
