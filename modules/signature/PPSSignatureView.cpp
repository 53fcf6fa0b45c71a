/*
 * Collects finger input as triangle-strip vertices in normalised coordinates and turns them into
 * images on demand. Pan events smooth the pen width, lay quadratic curves through the touch points
 * and append pairs of vertices to the stroke buffer; taps append fans to the dot buffer. Both
 * buffers are single strips, so strokes and dots are kept apart by repeated vertices that form
 * triangles of no area. A snapshot maps the vertices to the current bounds, fills them in an
 * enlarged coverage mask and paints the stroke colour through it; signatureImage then turns and
 * scales that result.
 */
#include "modules/signature/PPSSignatureView.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

#include "platform/foundation/NSLog.h"
#include "platform/foundation/PlatformSettings.h"
#include "platform/quartz/CGContext.h"
#include "platform/quartz/CairoSupport.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UILongPressGestureRecognizer.h"
#include "platform/uikit/UIPanGestureRecognizer.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UITapGestureRecognizer.h"

namespace {

constexpr float kMinimumSpeed = 20;
constexpr float kMaximumSpeed = 5000;
// Pen widths and dot radii are in normalised units, where the canvas is 2 wide and 2 high: a width
// of 0.030 covers 1.5% of the side it is measured along.
constexpr float kThinnest = 0.004f;
constexpr float kThickest = 0.030f;
constexpr float kMinimumDotRadius = 0.00001f;
constexpr float kMaximumDotRadius = 0.02f;
constexpr int kDotSegments = 20;
constexpr CGFloat kSquareSide = 400;
// Ink is drawn without antialiasing at this many times the pixel size and then reduced,
// so the edges come out smooth while the strip's adjacent triangles leave no seams.
constexpr int kSupersampling = 4;

// Guards the colour below, which belongs to the process and not to one view; the setter and the
// getter both take it.
std::mutex clearColorMutex;
CGColor sharedClearColor{1, 1, 1, 1};

CGFloat distance(CGPoint a, CGPoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// An image of `size` points at scale 1 drawn by `draw`.
std::shared_ptr<UIImage> drawImage(CGSize size, const std::function<void(CGContext&)>& draw) {
    auto context = CGBitmapContext::create(size, 1, false);
    if (!context)
        return nullptr;
    draw(*context);
    return UIImage::imageWithCGImage(context->makeImage(), 1);
}

}  // namespace

// Each buffer takes 100000 × 24 bytes, so a view holds about 4.8 MB from its construction on.
PPSSignatureView::PPSSignatureView()
    : vertices_(new PPSSignaturePoint[kMaximumVertices]),
      dots_(new PPSSignaturePoint[kMaximumVertices]),
      random_(std::random_device{}()) {}

PPSSignatureView::~PPSSignatureView() = default;

std::shared_ptr<PPSSignatureView> PPSSignatureView::create(CGRect frame) {
    auto view = createShared<PPSSignatureView>();
    view->setFrame(frame);
    view->commonInit();
    return view;
}

void PPSSignatureView::commonInit() {
    setBackgroundColor(UIColor::whiteColor());
    setStrokeColor(UIColor::blackColor());
    setOpaque(false);
    // The view keeps its recognisers, so their handlers hold it weakly; a strong pointer here
    // would form a cycle and the view would never be freed.
    std::weak_ptr<PPSSignatureView> weak = self<PPSSignatureView>();
    addGestureRecognizer(std::make_shared<UIPanGestureRecognizer>([weak](UIGestureRecognizer& recognizer) {
        auto view = weak.lock();
        auto& pan = static_cast<UIPanGestureRecognizer&>(recognizer);
        if (view)
            view->pan(pan.state(), pan.locationInView(view), pan.velocityInView(view));
    }));
    addGestureRecognizer(std::make_shared<UITapGestureRecognizer>([weak](UIGestureRecognizer& recognizer) {
        if (auto view = weak.lock())
            view->tap(recognizer.state(), recognizer.locationInView(view));
    }));
    addGestureRecognizer(
        std::make_shared<UILongPressGestureRecognizer>([weak](UIGestureRecognizer& recognizer) {
            if (auto view = weak.lock())
                view->longPress(recognizer.state());
        }));
}

void PPSSignatureView::setStrokeColor(std::shared_ptr<UIColor> color) {
    // Null becomes black, because snapshot reads the colour without a check.
    strokeColor_ = color ? std::move(color) : UIColor::blackColor();
    requestRedraw();
}

void PPSSignatureView::setBackgroundColor(std::shared_ptr<UIColor> color) {
    UIView::setBackgroundColor(color);
    CGFloat red, green, blue, alpha, white;
    std::lock_guard lock(clearColorMutex);
    // The clear colour is made opaque whatever the alpha. With a null colour, or one that converts
    // to neither RGB nor white, the shared value stays as it was.
    if (color && color->getRed(&red, &green, &blue, &alpha))
        sharedClearColor = {red, green, blue, 1};
    else if (color && color->getWhite(&white, &alpha))
        sharedClearColor = {white, white, white, 1};
}

CGColor PPSSignatureView::clearColor() {
    std::lock_guard lock(clearColorMutex);
    return sharedClearColor;
}

// On a 300 × 200 canvas the point (75, 50) becomes (-0.5, 0.5): y is negated because view
// coordinates grow downwards. As positions are relative, ink already drawn stretches with the
// bounds if they change before a snapshot.
PPSSignaturePoint PPSSignatureView::vertexFor(CGPoint point, float shade) const {
    CGSize size = bounds().size;
    PPSSignaturePoint vertex;
    vertex.vertex[0] = static_cast<float>(point.x / size.width * 2 - 1);
    vertex.vertex[1] = static_cast<float>(-(point.y / size.height * 2 - 1));
    std::fill(std::begin(vertex.color), std::end(vertex.color), shade);
    return vertex;
}

void PPSSignatureView::addVertex(const PPSSignaturePoint& point, bool dot) {
    uint32_t& count = dot ? dotsLength_ : length_;
    // A full buffer drops the vertex silently, so callers can't tell whether theirs was stored.
    if (count >= kMaximumVertices)
        return;
    (dot ? dots_ : vertices_)[count++] = point;
}

void PPSSignatureView::addTriangleStripPoints(const PPSSignaturePoint& previous,
                                              const PPSSignaturePoint& next) {
    // Adds the two edge points of the line at `next`; `previous` only gives the direction. From
    // (0, 0) to (0.1, 0) the normal is (0, -1), so a pen 0.02 wide adds (0.1, -0.01) and (0.1,
    // 0.01). The strip joins them to the pair before.
    float half = penThickness_ / 2;
    float dx = next.vertex[0] - previous.vertex[0];
    float dy = next.vertex[1] - previous.vertex[1];
    float length = std::hypot(dx, dy);
    // A step of no length has no direction of its own (the first curve point of a stroke
    // sits where it began): it keeps the last one rather than dividing by zero.
    if (length > 0) {
        previousNormal_[0] = dy / length;
        previousNormal_[1] = -dx / length;
    }
    for (float side : {1.0f, -1.0f}) {
        PPSSignaturePoint point;
        point.vertex[0] = next.vertex[0] + side * half * previousNormal_[0];
        point.vertex[1] = next.vertex[1] + side * half * previousNormal_[1];
        addVertex(point, false);
    }
}

void PPSSignatureView::pan(UIGestureRecognizerState state, CGPoint location, CGPoint velocity) {
    float speed =
        std::clamp(static_cast<float>(std::hypot(velocity.x, velocity.y)), kMinimumSpeed, kMaximumSpeed);
    // Width falls linearly with speed: 20 or less gives 0.030, 2510 gives 0.017, 5000 or more
    // gives 0.004.
    float target =
        kThinnest + (kThickest - kThinnest) * (1 - (speed - kMinimumSpeed) / (kMaximumSpeed - kMinimumSpeed));
    // Averaging with the last width softens jumps in speed. From the initial 0.003, a slow first
    // event gives 0.0165 and not 0.030 at once.
    penThickness_ = 0.5f * penThickness_ + 0.5f * target;
    // Must be measured before the switch replaces previousPoint_. The initial (-100, -100) stands
    // for no earlier point and yields 0.
    CGFloat moved = previousPoint_.x > 0 ? distance(previousPoint_, location) : 0;

    switch (state) {
        case UIGestureRecognizerState::Began: {
            previousPoint_ = location;
            previousMidPoint_ = location;
            previousVertex_ = vertexFor(location, 1);
            previousThickness_ = penThickness_;
            // Stored twice so that the triangles linking this stroke to the end of the last one
            // have two equal corners, hence no area. With a single copy, a wedge of ink would join
            // the strokes.
            addVertex(previousVertex_, false);
            addVertex(previousVertex_, false);
            hasSignature_ = true;
            if (strokeBegan_)
                strokeBegan_();
            break;
        }
        case UIGestureRecognizerState::Changed: {
            // Each curve runs from the last midpoint to this one, with the last touch point as its
            // control point. Neighbouring curves therefore meet at a midpoint with the same
            // direction, and the line shows no corner there.
            CGPoint mid{(location.x + previousPoint_.x) / 2, (location.y + previousPoint_.y) / 2};
            if (moved > 3) {
                // A move of 10 points gives 6 segments. The threshold of 3 guarantees at least 2,
                // so the divisions by `segments` below can't be by zero.
                int segments = static_cast<int>(static_cast<int>(moved) / 1.5);
                float start = previousThickness_;
                float end = penThickness_;
                previousThickness_ = penThickness_;
                for (int i = 0; i < segments; ++i) {
                    // Spreads the width change over the curve: from 0.010 to 0.016 in 6 segments
                    // the steps are 0.010, 0.011 up to 0.015. addTriangleStripPoints reads the
                    // width from the member, which is why it is overwritten here; the full end
                    // value is kept in previousThickness_ for the next curve.
                    penThickness_ = start + (end - start) / segments * i;
                    // Starts at 0 and stops one step short of 1, since the next curve begins at
                    // that midpoint and would repeat it.
                    double t = static_cast<double>(i) / segments;
                    double a = (1 - t) * (1 - t), b = 2 * (1 - t) * t, c = t * t;
                    CGPoint point{a * previousMidPoint_.x + b * previousPoint_.x + c * mid.x,
                                  a * previousMidPoint_.y + b * previousPoint_.y + c * mid.y};
                    auto vertex = vertexFor(point, 0);
                    addTriangleStripPoints(previousVertex_, vertex);
                    previousVertex_ = vertex;
                }
            } else if (moved > 1) {
                // Moves of more than 1 and up to 3 points are too short to be worth a curve and
                // get one straight step to the finger's position.
                auto vertex = vertexFor(location, 0);
                addTriangleStripPoints(previousVertex_, vertex);
                previousVertex_ = vertex;
                previousThickness_ = penThickness_;
            }
            previousPoint_ = location;
            previousMidPoint_ = mid;
            break;
        }
        case UIGestureRecognizerState::Ended:
        case UIGestureRecognizerState::Cancelled: {
            auto vertex = vertexFor(location, 1);
            // The first copy closes the line to a tip at the finger's last position; the second
            // begins the run of empty triangles that leads to the next stroke.
            addVertex(vertex, false);
            addVertex(vertex, false);
            previousVertex_ = vertex;
            break;
        }
        default:
            break;
    }
    requestRedraw();
}

void PPSSignatureView::tap(UIGestureRecognizerState state, CGPoint location) {
    if (state == UIGestureRecognizerState::Ended) {
        auto centre = vertexFor(location, 1);
        // The bright centre opens and closes the dot at the same position as the dark one, so the
        // triangles between two dots have no area.
        addVertex(centre, true);
        auto dark = vertexFor(location, 0);
        addVertex(dark, true);
        // Yields 0.5 up to just under 1.5. With a pen width of 0.01 each radius falls between
        // 0.005 and 0.015; the two are drawn separately, so dots come out slightly oval.
        auto factor = [&] { return static_cast<float>(random_() % 10000) / 10000 + 0.5f; };
        float rx = std::clamp(penThickness_ * factor(), kMinimumDotRadius, kMaximumDotRadius);
        float ry = std::clamp(penThickness_ * factor(), kMinimumDotRadius, kMaximumDotRadius);
        // Alternating rim and centre makes a fan out of a strip: every second triangle is a wedge,
        // the others are empty. The loop includes i = 20, which returns to angle 0 and closes the
        // rim, so a dot takes 45 vertices in all.
        for (int i = 0; i <= kDotSegments; ++i) {
            double angle = i * 2 * std::numbers::pi / kDotSegments;
            PPSSignaturePoint rim;
            rim.vertex[0] = static_cast<float>(dark.vertex[0] + rx * std::cos(angle));
            rim.vertex[1] = static_cast<float>(dark.vertex[1] + ry * std::sin(angle));
            addVertex(rim, true);
            addVertex(dark, true);
        }
        addVertex(centre, true);
    }
    requestRedraw();
}

void PPSSignatureView::longPress(UIGestureRecognizerState) {
    erase();
}

void PPSSignatureView::erase() {
    // Resetting the counts is enough: nothing reads past them, and new ink overwrites the old
    // vertices.
    length_ = 0;
    dotsLength_ = 0;
    hasSignature_ = false;
    requestRedraw();
}

std::shared_ptr<UIImage> PPSSignatureView::snapshot() const {
    CGFloat scale = UIScreen::mainScreen()->scale();
    CGSize size = bounds().size;
    auto context = CGBitmapContext::create(size, scale, false);
    if (!context)
        return nullptr;
    // A canvas of 100 × 50 points at scale 2 has 200 × 100 pixels and gets a mask of 800 × 400.
    const int width = static_cast<int>(context->pixelWidth()) * kSupersampling;
    const int height = static_cast<int>(context->pixelHeight()) * kSupersampling;
    cairo_surface_t* coverage = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_t* cr = cairo_create(coverage);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    // Each triangle of the strips, turned the same way round, so that the non-zero rule
    // fills their union however they overlap.
    auto addStrip = [&](const PPSSignaturePoint* points, uint32_t count) {
        auto x = [&](const PPSSignaturePoint& p) { return (p.vertex[0] + 1) / 2.0 * width; };
        auto y = [&](const PPSSignaturePoint& p) { return (1 - p.vertex[1]) / 2.0 * height; };
        for (uint32_t i = 2; i < count; ++i) {
            const PPSSignaturePoint* corners[3] = {&points[i - 2], &points[i - 1], &points[i]};
            // Twice the signed area, whose sign tells which way round the corners run; in a strip
            // that alternates from one triangle to the next.
            double area = (x(*corners[1]) - x(*corners[0])) * (y(*corners[2]) - y(*corners[0])) -
                          (x(*corners[2]) - x(*corners[0])) * (y(*corners[1]) - y(*corners[0]));
            // Drops the empty linking triangles, and those with a coordinate that isn't a finite
            // number.
            if (area == 0 || !std::isfinite(area))
                continue;
            if (area < 0)
                std::swap(corners[1], corners[2]);
            cairo_move_to(cr, x(*corners[0]), y(*corners[0]));
            cairo_line_to(cr, x(*corners[1]), y(*corners[1]));
            cairo_line_to(cr, x(*corners[2]), y(*corners[2]));
            cairo_close_path(cr);
        }
    };
    if (length_ > 2)
        addStrip(vertices_.get(), length_);
    if (dotsLength_ != 0)
        addStrip(dots_.get(), dotsLength_);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
    cairo_destroy(cr);
    // Drawing must be finished before the surface serves as a mask below.
    cairo_surface_flush(coverage);

    // The ink in the stroke colour through the coverage, reduced to the pixel size.
    ::CGColor ink = strokeColor_->CGColor();
    cairo_t* out = context->cairo();
    cairo_save(out);
    // The mask is laid out in pixels, so the context's own transform is set aside until the
    // restore. One mask unit then covers a quarter of a pixel.
    cairo_identity_matrix(out);
    cairo_scale(out, 1.0 / kSupersampling, 1.0 / kSupersampling);
    cairo_set_source_rgba(out, ink.red, ink.green, ink.blue, ink.alpha);
    cairo_pattern_t* mask = cairo_pattern_create_for_surface(coverage);
    cairo_pattern_set_filter(mask, CAIRO_FILTER_GOOD);
    cairo_mask(out, mask);
    cairo_pattern_destroy(mask);
    cairo_restore(out);
    cairo_surface_destroy(coverage);
    return UIImage::imageWithCGImage(context->makeImage(), scale);
}

std::shared_ptr<UIImage> PPSSignatureView::signatureImage(bool rotate, bool square) const {
    if (!hasSignature_)
        return nullptr;
    auto image = snapshot();
    // The turn comes before the fitting, so the fit sees the final orientation. Both helpers hand
    // a null image on, so a failed snapshot ends as null here.
    if (rotate && PlatformSettings::current().idiom != UIUserInterfaceIdiom::Pad)
        image = rotateImage(image, false);
    if (square)
        image = reduceImage(image, {kSquareSide, kSquareSide});
    return image;
}

std::shared_ptr<UIImage> PPSSignatureView::rotateImage(const std::shared_ptr<UIImage>& image,
                                                       bool clockwise) {
    if (!image)
        return nullptr;
    CGSize size = image->size();
    // The new canvas has the sides swapped: 300 × 500 points become 500 × 300 at scale 1.
    return drawImage({size.height, size.width}, [&](CGContext& context) {
        // Turn about the new image's centre, then draw the old one centred there.
        context.translateCTM(size.height / 2, size.width / 2);
        context.rotateCTM((clockwise ? 1 : -1) * std::numbers::pi / 2);
        context.drawImage({-size.width / 2, -size.height / 2, size.width, size.height}, image->CGImage());
    });
}

std::shared_ptr<UIImage> PPSSignatureView::reduceImage(const std::shared_ptr<UIImage>& image, CGSize size) {
    if (!image)
        return nullptr;
    CGSize source = image->size();
    CGSize fitted = size;
    // The longer side fills the box and the other follows the aspect: for a 400 × 400 box, 500 ×
    // 300 becomes 400 × 240 and 300 × 500 becomes 240 × 400. Smaller images are enlarged: 200 ×
    // 100 becomes 400 × 200.
    if (source.width > source.height)
        fitted.height = size.height * static_cast<float>(source.height / source.width);
    else
        fitted.width = size.width * static_cast<float>(source.width / source.height);
    NSLog("%f x %f", fitted.width, fitted.height);
    return drawImage(fitted, [&](CGContext& context) {
        context.drawImage({0, 0, fitted.width, fitted.height}, image->CGImage());
    });
}
