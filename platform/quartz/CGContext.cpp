/*
 * Implements a Quartz-style drawing context on top of a cairo surface. Cairo holds the CTM, line
 * settings, hard clip and current path, while a parallel stack of states holds what cairo has no
 * slot for: separate fill and stroke colours, alpha, blend mode, a soft mask and a flag for a
 * singular CTM. Both stacks must be pushed and popped together. Path calls feed cairo's current
 * path, and the fill, stroke and image calls go through paint(), which applies the blend mode and
 * mask and draws nothing while the flag is set. The bitmap context at the end allocates the
 * pixels.
 */
#include "platform/quartz/CGContext.h"

#include <cairo.h>

#include "platform/quartz/CairoSupport.h"

using namespace quartz_detail;

namespace {

cairo_operator_t cairoOperator(CGBlendMode mode) {
    switch (mode) {
        case kCGBlendModeNormal:
            return CAIRO_OPERATOR_OVER;
        case kCGBlendModeMultiply:
            return CAIRO_OPERATOR_MULTIPLY;
        case kCGBlendModeScreen:
            return CAIRO_OPERATOR_SCREEN;
        case kCGBlendModeOverlay:
            return CAIRO_OPERATOR_OVERLAY;
        case kCGBlendModeDarken:
            return CAIRO_OPERATOR_DARKEN;
        case kCGBlendModeLighten:
            return CAIRO_OPERATOR_LIGHTEN;
        case kCGBlendModeClear:
            return CAIRO_OPERATOR_CLEAR;
        case kCGBlendModeCopy:
            return CAIRO_OPERATOR_SOURCE;
        case kCGBlendModeSourceIn:
            return CAIRO_OPERATOR_IN;
        case kCGBlendModeSourceOut:
            return CAIRO_OPERATOR_OUT;
        case kCGBlendModeSourceAtop:
            return CAIRO_OPERATOR_ATOP;
        case kCGBlendModeDestinationOver:
            return CAIRO_OPERATOR_DEST_OVER;
        case kCGBlendModeDestinationIn:
            return CAIRO_OPERATOR_DEST_IN;
        case kCGBlendModeDestinationOut:
            return CAIRO_OPERATOR_DEST_OUT;
        case kCGBlendModeDestinationAtop:
            return CAIRO_OPERATOR_DEST_ATOP;
        case kCGBlendModeXOR:
            return CAIRO_OPERATOR_XOR;
    }
    // Reached only for a value outside the cases above, which then paints normally.
    return CAIRO_OPERATOR_OVER;
}

// Cairo lets these operators reach past the shape being drawn (to the whole clip); the
// platform confines every blend mode to the shape, so they are drawn clipped to it.
bool unbounded(cairo_operator_t op) {
    return op == CAIRO_OPERATOR_IN || op == CAIRO_OPERATOR_OUT || op == CAIRO_OPERATOR_DEST_IN ||
           op == CAIRO_OPERATOR_DEST_ATOP;
}

bool finiteRect(const CGRect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

// Guards cairo from null, infinite and NaN rectangles. A bad number can put a cairo context into
// an error state that it never leaves, after which later drawing is lost too.
bool usable(const CGRect& r) {
    return !CGRectIsNull(r) && finiteRect(r);
}

cairo_matrix_t toCairo(const CGAffineTransform& t) {
    cairo_matrix_t m;
    // Cairo's argument order is xx, yx, xy, yy, x0, y0, which matches a, b, c, d, tx, ty one for
    // one. fromCairo reads the fields back in the same order.
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return m;
}

CGAffineTransform fromCairo(const cairo_matrix_t& m) {
    return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
}

// A scale of (0, 1) has determinant 0 and fails. The translation is checked separately because it
// plays no part in the determinant.
bool invertible(const CGAffineTransform& t) {
    CGFloat det = t.a * t.d - t.b * t.c;
    return det != 0 && std::isfinite(det) && std::isfinite(t.tx) && std::isfinite(t.ty);
}

// Replays a recorded path into cairo in the current user space.
void replay(cairo_t* cr, const CGPath& path) {
    // The end of the previous segment, which the quadratic case needs as its start point.
    CGPoint last{};
    for (const CGPathElement& e : path.elements()) {
        switch (e.type) {
            case kCGPathElementMoveToPoint:
                cairo_move_to(cr, e.points[0].x, e.points[0].y);
                last = e.points[0];
                break;
            case kCGPathElementAddLineToPoint:
                cairo_line_to(cr, e.points[0].x, e.points[0].y);
                last = e.points[0];
                break;
            case kCGPathElementAddQuadCurveToPoint: {
                CGPoint c = e.points[0], p = e.points[1];
                // Cairo has only cubic curves, so the quadratic is raised to one: each control
                // point lies two thirds of the way from an end point to c. From (0, 0) with c =
                // (3, 3) and p = (6, 0), they are (2, 2) and (4, 2).
                cairo_curve_to(cr, last.x + 2.0 / 3.0 * (c.x - last.x), last.y + 2.0 / 3.0 * (c.y - last.y),
                               p.x + 2.0 / 3.0 * (c.x - p.x), p.y + 2.0 / 3.0 * (c.y - p.y), p.x, p.y);
                last = p;
                break;
            }
            case kCGPathElementAddCurveToPoint:
                cairo_curve_to(cr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x,
                               e.points[2].y);
                last = e.points[2];
                break;
            case kCGPathElementCloseSubpath: {
                cairo_close_path(cr);
                // Closing moves the current point back to the start of the subpath, so a following
                // curve must begin there and not at the last drawn point.
                double x = 0, y = 0;
                if (cairo_has_current_point(cr))
                    cairo_get_current_point(cr, &x, &y);
                last = {x, y};
                break;
            }
        }
    }
}

// Keeps the caller's current path intact around drawing that builds its own (fillRect
// and friends leave the current path alone, as on the platform).
class SavedPath {
public:
    // The path is copied in user space and appended again under the CTM in force at destruction,
    // so the CTM must be the same at both ends of this object's life. cairo_save does not cover
    // the path, which is why a separate guard is needed.
    explicit SavedPath(cairo_t* cr) : cr_(cr), path_(cairo_copy_path(cr)) { cairo_new_path(cr); }
    ~SavedPath() {
        cairo_new_path(cr_);
        // A failed copy carries no usable data, but it still has to be destroyed.
        if (path_->status == CAIRO_STATUS_SUCCESS)
            cairo_append_path(cr_, path_);
        cairo_path_destroy(path_);
    }
    SavedPath(const SavedPath&) = delete;
    SavedPath& operator=(const SavedPath&) = delete;

private:
    cairo_t* cr_;
    cairo_path_t* path_;
};

// Sets `image` as the source, stretched over `rect` of the current user space, and
// clips to the rectangle. Answers the surface to destroy after painting.
cairo_surface_t* setImageSource(cairo_t* cr, const CGRect& rect, const CGImage& image) {
    // Needs a non-empty rectangle, since a zero scale is an error in cairo, and an empty current
    // path, since the clip below would take in whatever was already there. It leaves the CTM and
    // clip changed, so the caller has to restore them or discard the context.
    CGRect r = CGRectStandardize(rect);
    cairo_surface_t* surface = surfaceFromImage(image);
    cairo_translate(cr, r.origin.x, r.origin.y);
    // From here one user unit is one image pixel: an image 200 pixels wide in a rectangle 100 wide
    // gets a scale of 0.5.
    cairo_scale(cr, r.size.width / image.width(), r.size.height / image.height());
    cairo_set_source_surface(cr, surface, 0, 0);
    // Pad rather than fade to transparent at the edges when the image is scaled.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    // Padding extends the edge pixels without limit, so this clip is what stops the image at the
    // rectangle.
    cairo_rectangle(cr, 0, 0, image.width(), image.height());
    cairo_clip(cr);
    return surface;
}

}  // namespace

// Takes over the caller's reference to the surface, which the destructor releases. The scale
// becomes part of the CTM, so callers draw in points while the surface counts pixels.
CGContext::CGContext(cairo_surface_t* surface, CGFloat scale) : surface_(surface) {
    cr_ = cairo_create(surface_);
    cairo_scale(cr_, scale, scale);
    // Cairo's own default width is 2.
    cairo_set_line_width(cr_, 1);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(cr_, 10);
    // The base state. restoreGState does not pop it, so state() has an entry to refer to.
    states_.emplace_back();
}

CGContext::~CGContext() {
    // The states may hold mask surfaces, which are released here before the context and its
    // surface.
    states_.clear();
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void CGContext::saveGState() {
    cairo_save(cr_);
    // The copy shares the mask surface through its shared pointer, so saving stays cheap and a
    // mask must not be altered in place.
    states_.push_back(state());
}

void CGContext::restoreGState() {
    // An unmatched restore is ignored. Passing it on would put the cairo context into its lasting
    // error state.
    if (states_.size() < 2)
        return;
    states_.pop_back();
    cairo_restore(cr_);
}

void CGContext::concatCTM(const CGAffineTransform& transform) {
    // The new transform acts first, in local space, which is also how cairo_transform combines it.
    CGAffineTransform next = CGAffineTransformConcat(transform, getCTM());
    // Cairo cannot hold a singular CTM; under one the platform draws nothing, which is
    // what the degenerate flag does until the state is restored.
    if (state().degenerate || !invertible(next)) {
        // Cairo keeps its last invertible matrix while the product is tracked here. After
        // scaleCTM(0, 1), a further scaleCTM(2, 2) only updates degenerateCTM; drawing resumes
        // once restoreGState drops this state.
        state().degenerate = true;
        state().degenerateCTM = next;
        return;
    }
    cairo_matrix_t m = toCairo(transform);
    cairo_transform(cr_, &m);
}

void CGContext::translateCTM(CGFloat tx, CGFloat ty) {
    concatCTM(CGAffineTransformMakeTranslation(tx, ty));
}
void CGContext::scaleCTM(CGFloat sx, CGFloat sy) {
    concatCTM(CGAffineTransformMakeScale(sx, sy));
}
void CGContext::rotateCTM(CGFloat angle) {
    concatCTM(CGAffineTransformMakeRotation(angle));
}

CGAffineTransform CGContext::getCTM() const {
    if (state().degenerate)
        return state().degenerateCTM;
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    return fromCairo(m);
}

// Cairo has a single source for fills and strokes, so the colours are kept in the state and set as
// the source at drawing time.
void CGContext::setFillColor(const CGColor& color) {
    state().fill = color;
}
void CGContext::setStrokeColor(const CGColor& color) {
    state().stroke = color;
}

void CGContext::setLineWidth(CGFloat width) {
    // Negative widths become 0, and an infinite or NaN width falls back to the initial 1.
    cairo_set_line_width(cr_, std::isfinite(width) ? std::max(width, CGFloat(0)) : 1);
}

void CGContext::setLineCap(CGLineCap cap) {
    cairo_set_line_cap(cr_, cap == kCGLineCapRound    ? CAIRO_LINE_CAP_ROUND
                            : cap == kCGLineCapSquare ? CAIRO_LINE_CAP_SQUARE
                                                      : CAIRO_LINE_CAP_BUTT);
}

void CGContext::setLineJoin(CGLineJoin join) {
    cairo_set_line_join(cr_, join == kCGLineJoinRound   ? CAIRO_LINE_JOIN_ROUND
                             : join == kCGLineJoinBevel ? CAIRO_LINE_JOIN_BEVEL
                                                        : CAIRO_LINE_JOIN_MITER);
}

void CGContext::setMiterLimit(CGFloat limit) {
    // An unusable limit leaves the previous one in force.
    if (std::isfinite(limit) && limit > 0)
        cairo_set_miter_limit(cr_, limit);
}

void CGContext::setLineDash(CGFloat phase, const std::vector<CGFloat>& lengths) {
    // Cairo rejects negative or all-zero dashes by failing the whole context; the
    // platform draws such a line solid.
    bool anyPositive = false;
    for (CGFloat length : lengths) {
        if (length < 0 || !std::isfinite(length))
            return cairo_set_dash(cr_, nullptr, 0, 0);
        anyPositive = anyPositive || length > 0;
    }
    // An empty list also ends here. {4, 0} is a valid pattern, while {0, 0} turns dashing off.
    if (!anyPositive || !std::isfinite(phase))
        return cairo_set_dash(cr_, nullptr, 0, 0);
    cairo_set_dash(cr_, lengths.data(), static_cast<int>(lengths.size()), phase);
}

void CGContext::setAlpha(CGFloat alpha) {
    // Applied on top of a colour's own alpha in setSource, and to images when they are painted.
    state().alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 1;
}
void CGContext::setBlendMode(CGBlendMode mode) {
    state().blend = mode;
}

void CGContext::beginPath() {
    cairo_new_path(cr_);
}

void CGContext::moveToPoint(CGFloat x, CGFloat y) {
    if (!state().degenerate)
        cairo_move_to(cr_, x, y);
}

void CGContext::addLineToPoint(CGFloat x, CGFloat y) {
    // Without a current point cairo would treat this as a move and start a subpath; the check
    // makes the call do nothing instead. The curve calls follow the same rule.
    if (!state().degenerate && cairo_has_current_point(cr_))
        cairo_line_to(cr_, x, y);
}

void CGContext::addCurveToPoint(CGFloat cp1x, CGFloat cp1y, CGFloat cp2x, CGFloat cp2y, CGFloat x,
                                CGFloat y) {
    if (!state().degenerate && cairo_has_current_point(cr_))
        cairo_curve_to(cr_, cp1x, cp1y, cp2x, cp2y, x, y);
}

void CGContext::addQuadCurveToPoint(CGFloat cpx, CGFloat cpy, CGFloat x, CGFloat y) {
    if (state().degenerate || !cairo_has_current_point(cr_))
        return;
    double x0, y0;
    cairo_get_current_point(cr_, &x0, &y0);
    // The same raising to a cubic as in replay, starting from cairo's current point.
    cairo_curve_to(cr_, x0 + 2.0 / 3.0 * (cpx - x0), y0 + 2.0 / 3.0 * (cpy - y0), x + 2.0 / 3.0 * (cpx - x),
                   y + 2.0 / 3.0 * (cpy - y), x, y);
}

void CGContext::closePath() {
    if (cairo_has_current_point(cr_))
        cairo_close_path(cr_);
}

void CGContext::addRect(const CGRect& rect) {
    if (state().degenerate || !usable(rect))
        return;
    // Shapes are recorded in a CGPath and replayed, so the context and stored paths share one
    // geometry. The shape is appended to the current path, not drawn.
    CGPath path;
    path.addRect(rect);
    replay(cr_, path);
}

void CGContext::addRoundedRect(const CGRect& rect, CGFloat cornerRadius) {
    if (state().degenerate || !usable(rect))
        return;
    CGPath path;
    path.addRoundedRect(rect, cornerRadius, cornerRadius);
    replay(cr_, path);
}

void CGContext::addEllipseInRect(const CGRect& rect) {
    if (state().degenerate || !usable(rect))
        return;
    CGPath path;
    path.addEllipseInRect(rect);
    replay(cr_, path);
}

void CGContext::addArc(CGFloat x, CGFloat y, CGFloat radius, CGFloat startAngle, CGFloat endAngle,
                       bool clockwise) {
    if (state().degenerate)
        return;
    CGPath arc;
    bool joins = cairo_has_current_point(cr_);
    if (joins) {
        // Seed the current point so that the arc begins with a line from it, then leave
        // that seed out: the arc continues the open subpath rather than starting one.
        double cx, cy;
        cairo_get_current_point(cr_, &cx, &cy);
        arc.moveTo({cx, cy});
    }
    arc.addArc({x, y}, radius, startAngle, endAngle, clockwise);
    const auto& elements = arc.elements();
    // Replaying the seed move would break the open subpath, so the loop starts at index 1 when
    // there was a current point and at 0 otherwise.
    for (size_t i = joins ? 1 : 0; i < elements.size(); ++i) {
        const CGPathElement& e = elements[i];
        switch (e.type) {
            case kCGPathElementMoveToPoint:
                cairo_move_to(cr_, e.points[0].x, e.points[0].y);
                break;
            case kCGPathElementAddLineToPoint:
                cairo_line_to(cr_, e.points[0].x, e.points[0].y);
                break;
            case kCGPathElementAddCurveToPoint:
                cairo_curve_to(cr_, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x,
                               e.points[2].y);
                break;
            default:
                break;
        }
    }
}

void CGContext::addLines(const std::vector<CGPoint>& points) {
    if (state().degenerate)
        return;
    CGPath path;
    path.addLines(points);
    replay(cr_, path);
}

void CGContext::addPath(const CGPath& path) {
    if (!state().degenerate)
        replay(cr_, path);
}

void CGContext::addPath(const CGPathRef& path) {
    if (path)
        addPath(*path);
}

bool CGContext::isPathEmpty() const {
    cairo_path_t* path = cairo_copy_path(cr_);
    bool empty = path->num_data == 0;
    cairo_path_destroy(path);
    return empty;
}

void CGContext::setSource(const CGColor& color) {
    // Colours are not premultiplied: a colour alpha of 0.5 under a context alpha of 0.5 gives
    // 0.25.
    cairo_set_source_rgba(cr_, color.red, color.green, color.blue, color.alpha * state().alpha);
}

// Runs draw between a cairo save and restore, so it may change the source, fill rule, CTM or clip
// freely. It receives the operator in force, because some operators need another way of drawing.
// The current path is outside the save, so whatever draw consumes is gone afterwards.
template <class Draw>
void CGContext::paint(const Draw& draw) {
    if (state().degenerate) {
        // Drawing consumes the path even when nothing is painted.
        cairo_new_path(cr_);
        return;
    }
    cairo_operator_t op = cairoOperator(state().blend);
    cairo_save(cr_);
    if (!state().mask) {
        cairo_set_operator(cr_, op);
        draw(op);
        cairo_restore(cr_);
        return;
    }
    // Under a mask the drawing goes to a group first, which is then laid down through
    // the mask with the blend mode.
    cairo_push_group(cr_);
    // The group starts transparent, so the shape is laid into it normally. The blend mode must act
    // only once, when the group meets the real backdrop.
    cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
    draw(CAIRO_OPERATOR_OVER);
    cairo_pop_group_to_source(cr_);
    cairo_set_operator(cr_, op);
    // The mask is stored in device pixels, so it is laid down without the CTM. The group was set
    // as source before this and keeps its own placement.
    cairo_identity_matrix(cr_);
    cairo_mask_surface(cr_, state().mask.get(), 0, 0);
    cairo_restore(cr_);
}

void CGContext::fillWithRule(bool evenOdd) {
    paint([&](cairo_operator_t op) {
        setSource(state().fill);
        cairo_set_fill_rule(cr_, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        // Clipping to the path and painting confines the operator to the shape. The clip ends with
        // the restore in paint(). Under a mask op is OVER, so the plain fill is used.
        if (unbounded(op)) {
            cairo_clip(cr_);
            cairo_paint(cr_);
        } else {
            cairo_fill(cr_);
        }
    });
    cairo_new_path(cr_);
}

void CGContext::fillPath() {
    fillWithRule(false);
}
void CGContext::eoFillPath() {
    fillWithRule(true);
}

void CGContext::strokePath() {
    paint([&](cairo_operator_t) {
        setSource(state().stroke);
        cairo_stroke(cr_);
    });
    cairo_new_path(cr_);
}

void CGContext::drawPath(CGPathDrawingMode mode) {
    switch (mode) {
        case kCGPathFill:
            return fillPath();
        case kCGPathEOFill:
            return eoFillPath();
        case kCGPathStroke:
            return strokePath();
        case kCGPathFillStroke:
        case kCGPathEOFillStroke: {
            // The fill consumes the path, so a copy is put back for the stroke. paint() has
            // restored the CTM by then, and the user-space copy lands where it was.
            cairo_path_t* path = cairo_copy_path(cr_);
            fillWithRule(mode == kCGPathEOFillStroke);
            if (path->status == CAIRO_STATUS_SUCCESS)
                cairo_append_path(cr_, path);
            cairo_path_destroy(path);
            strokePath();
            return;
        }
    }
}

void CGContext::fillRect(const CGRect& rect) {
    fillRects({rect});
}

void CGContext::fillRects(const std::vector<CGRect>& rects) {
    SavedPath keep(cr_);
    // The rectangles form one path with one fill, so a translucent colour is not applied twice
    // where they overlap.
    for (const CGRect& rect : rects) addRect(rect);
    fillPath();
}

void CGContext::strokeRect(const CGRect& rect) {
    SavedPath keep(cr_);
    addRect(rect);
    strokePath();
}

void CGContext::fillEllipseInRect(const CGRect& rect) {
    SavedPath keep(cr_);
    addEllipseInRect(rect);
    fillPath();
}

void CGContext::strokeEllipseInRect(const CGRect& rect) {
    SavedPath keep(cr_);
    addEllipseInRect(rect);
    strokePath();
}

void CGContext::clearRect(const CGRect& rect) {
    if (state().degenerate || !usable(rect))
        return;
    // Declared before cairo_save, so the caller's path comes back only after the operator has been
    // restored.
    SavedPath keep(cr_);
    cairo_save(cr_);
    // This operator ignores the source, so fill colour, alpha and blend mode play no part and the
    // pixels become transparent. The cairo clip still limits the area.
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    addRect(rect);
    cairo_fill(cr_);
    cairo_restore(cr_);
}

void CGContext::clip() {
    if (state().degenerate)
        return;
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    // Intersects with the clip already in force and consumes the path. The clip can therefore only
    // shrink until restoreGState brings back an earlier one.
    cairo_clip(cr_);
}

void CGContext::eoClip() {
    if (state().degenerate)
        return;
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr_);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
}

void CGContext::clipToRect(const CGRect& rect) {
    if (state().degenerate || !usable(rect))
        return;
    // Restores only the path. There is no cairo_save here, so the new clip outlasts the call.
    SavedPath keep(cr_);
    addRect(rect);
    clip();
}

void CGContext::clipToMask(const CGRect& rect, const CGImageRef& image) {
    if (state().degenerate || !image || !usable(rect) || CGRectIsEmpty(rect))
        return;
    // The mask covers the whole surface pixel for pixel, which lets paint() apply it whatever the
    // CTM is by then.
    int width = cairo_image_surface_get_width(surface_), height = cairo_image_surface_get_height(surface_);
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_t* mc = cairo_create(mask);
    cairo_matrix_t ctm;
    cairo_get_matrix(cr_, &ctm);
    // Sharing the CTM puts rect on the same pixels it would cover in the main context.
    cairo_set_matrix(mc, &ctm);
    cairo_surface_t* source = setImageSource(mc, rect, *image);
    // An A8 surface keeps only the image's alpha, which becomes the coverage. Pixels outside rect
    // stay 0 and let nothing through.
    cairo_paint(mc);
    cairo_surface_destroy(source);
    if (state().mask) {
        // Masks intersect: keep only what both let through.
        cairo_reset_clip(mc);
        // setImageSource left its own CTM behind, and the old mask has to line up in device
        // pixels. The operator then multiplies the two coverages: 0.5 over 0.5 leaves about 0.25.
        cairo_identity_matrix(mc);
        cairo_set_operator(mc, CAIRO_OPERATOR_IN);
        cairo_set_source_surface(mc, state().mask.get(), 0, 0);
        cairo_paint(mc);
    }
    cairo_destroy(mc);
    // A new surface replaces the old one, because saved states may still share the old mask and
    // need it unchanged after a restore.
    state().mask = std::shared_ptr<cairo_surface_t>(mask, cairo_surface_destroy);
}

CGRect CGContext::clipBoundingBox() const {
    if (state().degenerate)
        return CGRectNull;
    double x1, y1, x2, y2;
    // The extents are in user space, so they change with the CTM. Only the cairo clip counts; a
    // soft mask does not shrink them.
    cairo_clip_extents(cr_, &x1, &y1, &x2, &y2);
    return CGRectMake(x1, y1, x2 - x1, y2 - y1);
}

void CGContext::drawImage(const CGRect& rect, const CGImageRef& image) {
    if (!image || !usable(rect) || CGRectIsEmpty(rect))
        return;
    // Placing the image clips to a rectangle, which would otherwise consume the caller's path.
    SavedPath keep(cr_);
    paint([&](cairo_operator_t) {
        cairo_surface_t* surface = setImageSource(cr_, rect, *image);
        // An image source has no colour to carry the context alpha, so it is given here. The CTM
        // and clip set for the image end with the restore in paint().
        cairo_paint_with_alpha(cr_, state().alpha);
        cairo_surface_destroy(surface);
    });
}

std::shared_ptr<CGBitmapContext> CGBitmapContext::create(CGSize size, CGFloat scale, bool opaque) {
    // Written as negated comparisons so that NaN is refused too.
    if (!(size.width > 0) || !(size.height > 0) || !(scale > 0) || !std::isfinite(size.width) ||
        !std::isfinite(size.height) || !std::isfinite(scale))
        return nullptr;
    // Rounded up, forgiving the last bits of floating-point noise (2.9999999 is 3).
    double w = std::ceil(size.width * scale - 1e-9), h = std::ceil(size.height * scale - 1e-9);
    // The side limits are tested first, so the casts to size_t see only values within range. A
    // size of 1.5 at scale 2 needs exactly 3 pixels, and 10.1 at scale 2 needs 21.
    if (w > CGImage::kMaximumSide || h > CGImage::kMaximumSide || !acceptableSize(size_t(w), size_t(h)))
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(w), int(h));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // The context now owns the surface; on the failure path above it had to be destroyed by hand.
    auto context = createShared<CGBitmapContext>(surface, size, scale, opaque);
    // A new ARGB32 surface starts fully transparent, so an opaque context needs a solid black
    // backdrop. cairo_paint covers the whole surface whatever the CTM.
    if (opaque) {
        cairo_t* cr = context->cairo();
        cairo_save(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    return context;
}

// Read from the surface, so the result includes the rounding up done in create.
size_t CGBitmapContext::pixelWidth() const {
    return cairo_image_surface_get_width(surface());
}
size_t CGBitmapContext::pixelHeight() const {
    return cairo_image_surface_get_height(surface());
}

CGImageRef CGBitmapContext::makeImage() {
    return imageFromSurface(surface());
}
