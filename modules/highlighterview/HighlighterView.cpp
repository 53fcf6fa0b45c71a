/*
 * Draws a translucent overlay with a rounded hole that lets the content beneath show through. The
 * hole comes from a rectangle given directly or from another view found by its tag; a valid
 * view-based rectangle wins. A tagged view without a size is watched until it gets one, and then
 * its frame is converted into this view's coordinates. Padding, minimum size, offset and corner
 * radii are not stored in that frame but worked out at each drawRect.
 */
#include "modules/highlighterview/HighlighterView.h"

#include <algorithm>

#include "platform/foundation/Dispatch.h"
#include "platform/quartz/CGContext.h"
#include "platform/quartz/CGPath.h"
#include "platform/runtime/RCTConvert.h"
#include "platform/uikit/UIGraphics.h"

namespace {

// An empty hole would cut nothing, so a rectangle without area counts as no highlight, just like
// the null one.
bool isValidHighlightRect(CGRect rect) {
    return !CGRectIsNull(rect) && rect.size.width > 0 && rect.size.height > 0;
}

// Stands in for the infinite rectangle: far larger than any screen, yet small enough for the
// rasteriser's fixed-point coordinates.
constexpr CGRect kOverlayEverywhere{{-1e6, -1e6}, {2e6, 2e6}};

// A missing or unconvertible entry counts as 0. The map must be an object, which getHighlightRect
// checks before calling.
float paramNumber(const ScriptValue& map, const char* key) {
    return static_cast<float>(RCTConvert::NSNumber(map.value(key, ScriptValue())).value_or(0));
}

// A rounded rectangle's radii may not exceed half its sides, so each is capped on its own: radius
// 30 on a 100 by 40 hole gives rx 30 and ry 20.
CGPathRef holePath(CGRect hole, CGSize radii) {
    CGFloat rx = std::min(radii.width, hole.size.width / 2);
    CGFloat ry = std::min(radii.height, hole.size.height / 2);
    return CGPathCreateWithRoundedRect(hole, rx, ry);
}

}  // namespace

std::shared_ptr<HighlighterView> HighlighterView::initWithFrame(
    CGRect frame, std::weak_ptr<HighlighterViewManager> bridge) {
    auto view = createShared<HighlighterView>();
    view->setFrame(frame);
    view->bridge_ = std::move(bridge);
    view->overlayColor_ = UIColor::colorWithWhite(0, 0.8);
    // The clear background and the non-opaque flag let the views below show through the hole.
    view->setBackgroundColor(UIColor::clearColor());
    view->setOpaque(false);
    return view;
}

HighlighterView::~HighlighterView() {
    // The watched view knows this object by its raw pointer, which must be removed before it
    // dangles.
    clearObserver();
}

void HighlighterView::setProps(const ScriptValue& props) {
    if (!props.is_object())
        return;
    if (props.contains("highlightFrame"))
        setHighlightFrame(RCTConvert::CGRect(props["highlightFrame"]));
    if (props.contains("highlightViewTagParams"))
        setHighlightViewTagParams(props["highlightViewTagParams"]);
    if (props.contains("overlayColor"))
        setOverlayColor(RCTConvert::UIColor(props["overlayColor"]));
    if (props.contains("borderRadius"))
        setBorderRadius(RCTConvert::NSNumber(props["borderRadius"]));
    if (props.contains("strokeColor"))
        setStrokeColor(RCTConvert::UIColor(props["strokeColor"]));
    if (props.contains("strokeWidth"))
        setStrokeWidth(RCTConvert::NSNumber(props["strokeWidth"]));
    if (props.contains("minimumRectSize"))
        setMinimumRectSize(RCTConvert::CGSize(props["minimumRectSize"]));
    if (props.contains("innerPadding"))
        setInnerPadding(RCTConvert::CGFloatValue(props["innerPadding"]));
    if (props.contains("highlightViewTag")) {
        setHighlightViewTag(RCTConvert::NSInteger(props["highlightViewTag"]));
    }
}

void HighlighterView::setHighlightFrame(CGRect frame) {
    // An invalid rectangle keeps the one before: the scripts cannot clear the hole.
    if (isValidHighlightRect(frame))
        highlightFrame_ = frame;
}

void HighlighterView::setHighlightViewTagParams(ScriptValue params) {
    highlightViewTagParams_ = std::move(params);
}

void HighlighterView::setOverlayColor(std::shared_ptr<UIColor> color) {
    overlayColor_ = std::move(color);
}

void HighlighterView::setMinimumRectSize(CGSize size) {
    minimumRectSize_ = size;
}

void HighlighterView::setInnerPadding(CGFloat padding) {
    innerPadding_ = padding;
}

// The tag is looked up once, here. A missing tag, a manager that is gone or a tag without a view
// leaves the present highlight as it is.
void HighlighterView::setHighlightViewTag(std::optional<long> tag) {
    if (!tag)
        return;
    auto bridge = bridge_.lock();
    if (auto view = bridge ? bridge->viewForReactTag(*tag) : nullptr)
        highlightView(view);
}

void HighlighterView::highlightView(const std::shared_ptr<UIView>& view) {
    CGRect frame = view->frame();
    if (frame.size.width != 0 && frame.size.height != 0) {
        setViewBasedHighlightFrameFromView(view);
        return;
    }
    // Not laid out yet: watch it until it has a size.
    clearObserver();
    // The strong reference keeps the watched view alive, so clearObserver can still deregister
    // from it.
    highlightedView_ = view;
    std::weak_ptr<HighlighterView> weak = self<HighlighterView>();
    // The watched view holds this closure while highlightedView_ owns the view, so strong captures
    // would form reference cycles.
    view->addGeometryObserver(this, [weak, watched = std::weak_ptr<UIView>(view)](const std::string& key) {
        auto view = watched.lock();
        if ((key != "frame" && key != "bounds") || !view)
            return;
        CGRect rect = key == "frame" ? view->frame() : view->bounds();
        if (rect.size.width <= 0 || rect.size.height <= 0)
            return;
        // Deferring the work keeps the observer from being removed during its own notification.
        // Several changes may queue several blocks; the first clears highlightedView_ and the
        // later ones then return.
        dispatch_async(dispatch_get_main_queue(), [weak] {
            auto self = weak.lock();
            if (!self || !self->highlightedView_)
                return;
            self->setViewBasedHighlightFrameFromView(self->highlightedView_);
            self->clearObserver();
        });
    });
}

void HighlighterView::setViewBasedHighlightFrameFromView(const std::shared_ptr<UIView>& view) {
    // A view's frame is expressed in its superview's coordinates, so that is the space to convert
    // from; without a superview, null stands for the window.
    auto superview = view->superview();
    viewBasedHighlightFrame_ = superview ? convertRectFromView(view->frame(), superview)
                                         : convertRectFromView(view->frame(), nullptr);
}

void HighlighterView::clearObserver() {
    if (!highlightedView_)
        return;
    highlightedView_->removeGeometryObserver(this);
    highlightedView_.reset();
}

// Grows the rectangle around its centre. With padding 5 and a minimum of 50 by 50, (10, 10, 100,
// 20) becomes 110 wide and 50 high, and its origin moves to (5, -5).
CGRect HighlighterView::adjustFrame(CGRect rect) const {
    CGFloat width = std::max(rect.size.width + 2 * innerPadding_, minimumRectSize_.width);
    CGFloat height = std::max(rect.size.height + 2 * innerPadding_, minimumRectSize_.height);
    return CGRectMake(rect.origin.x - (width - rect.size.width) / 2,
                      rect.origin.y - (height - rect.size.height) / 2, width, height);
}

CGRect HighlighterView::getHighlightRect() const {
    // The directly given frame is returned untouched: padding, minimum size and tag parameters
    // shape only a view-based hole.
    if (!isValidHighlightRect(viewBasedHighlightFrame_))
        return highlightFrame_;
    CGRect base = viewBasedHighlightFrame_;
    CGRect rect = adjustFrame(base);
    if (!highlightViewTagParams_.is_object())
        return rect;
    const auto& params = highlightViewTagParams_;
    // Padding given here starts again from base, so it replaces both innerPadding and the minimum
    // size. A padding of 8 turns (10, 20, 100, 40) into (2, 12, 116, 56).
    if (const auto* padding = script::valueForKey(params, "padding")) {
        if (padding->is_number()) {
            CGFloat d = static_cast<float>(padding->get<double>());
            rect = CGRectMake(base.origin.x - d, base.origin.y - d, base.size.width + 2 * d,
                              base.size.height + 2 * d);
        } else if (padding->is_object()) {
            CGFloat top = paramNumber(*padding, "top"), left = paramNumber(*padding, "left");
            CGFloat bottom = paramNumber(*padding, "bottom"), right = paramNumber(*padding, "right");
            rect = CGRectMake(base.origin.x - left, base.origin.y - top, base.size.width + left + right,
                              base.size.height + top + bottom);
        }
    }
    // The offset moves whatever the padding step produced without changing its size.
    if (const auto* offset = script::valueForKey(params, "offset"); offset && offset->is_object())
        rect = CGRectOffset(rect, paramNumber(*offset, "x"), paramNumber(*offset, "y"));
    return rect;
}

CGSize HighlighterView::getCornerRadiiForHighlightRect(CGRect rect) const {
    // Radii of half the sides make the hole an ellipse, or a circle when it is square.
    if (!borderRadius_)
        return CGSizeMake(rect.size.width / 2, rect.size.height / 2);
    return CGSizeMake(*borderRadius_, *borderRadius_);
}

void HighlighterView::drawRect(CGRect rect) {
    auto context = UIGraphicsGetCurrentContext();
    if (!context)
        return;
    auto overlay = overlayColor_ ? overlayColor_ : UIColor::clearColor();
    if (!isValidHighlightRect(highlightFrame_) && !isValidHighlightRect(viewBasedHighlightFrame_)) {
        context->setFillColor(overlay->CGColor());
        context->fillRect(rect);
        return;
    }
    // Earlier pixels are erased first, because the clip below keeps the fill from touching the
    // hole.
    context->clearRect(rect);
    CGRect hole = getHighlightRect();
    CGSize radii = getCornerRadiiForHighlightRect(hole);
    // By the even-odd rule a point outside the hole lies in one shape and is painted, while a
    // point inside lies in two and is clipped away.
    auto path = CGPathCreateMutable();
    CGPathAddRect(path, nullptr, kOverlayEverywhere);
    CGPathAddPath(path, nullptr, holePath(hole, radii));

    context->saveGState();
    context->addPath(path);
    context->eoClip();
    context->setFillColor(overlay->CGColor());
    context->fillRect(rect);
    if (strokeColor_ && strokeWidth_) {
        // Clipping used up the current path, so the hole is added again. The clip still holds, so
        // only the outer half of the line shows: a width of 4 leaves 2 visible.
        context->addPath(holePath(hole, radii));
        context->setStrokeColor(strokeColor_->CGColor());
        context->setLineWidth(*strokeWidth_);
        context->strokePath();
    }
    context->restoreGState();
}

void HighlighterViewManager::registerModule() {
    RCTRegisterViewManager<HighlighterViewManager>(kName);
}

std::shared_ptr<UIView> HighlighterViewManager::view() {
    // The manager passes itself along so that the view can resolve tags; the view keeps it weakly.
    return HighlighterView::initWithFrame(CGRectZero, self<HighlighterViewManager>());
}

void HighlighterViewManager::setProps(const std::shared_ptr<UIView>& view, const ScriptValue& props) {
    // The cast is unchecked and relies on view() making nothing but HighlighterView objects.
    std::static_pointer_cast<HighlighterView>(view)->setProps(props);
}
