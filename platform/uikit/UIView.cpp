/*
 * Implements the view tree on top of layers: geometry is read from and written to each view's
 * CALayer, while the ordered subview list and weak superview links live here. A geometry setter
 * records the old values, writes the layer, then passes the change on to subviews, safe-area
 * insets and observers. Tree edits run the "will" hooks, change the list and layer order, then run
 * the "did" hooks. Layout is deferred: marked views collect in one shared queue that a single
 * main-queue block drains from the roots down. Coordinate conversion and hit testing walk the same
 * superview links.
 */
#include "platform/uikit/UIView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSThread.h"
#include "platform/foundation/PlatformSettings.h"
#include "platform/uikit/UIAppearance.h"
#include "platform/uikit/UIGestureRecognizer.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UIViewAnimationInternal.h"

namespace {

// Views marked for layout since the last pass; the pass runs once per main-queue turn.
struct LayoutQueue {
    // Weak, so a mark does not keep a view alive; a view that dies before the pass is skipped when
    // its lock fails.
    std::vector<std::weak_ptr<UIView>> pending;
    bool scheduled = false;
};

// The queue has no lock of its own. It relies on setNeedsLayout asserting the main thread and on
// the pass being dispatched to the main queue.
LayoutQueue& layoutQueue() {
    static LayoutQueue queue;
    return queue;
}

void runLayoutPass() {
    auto& queue = layoutQueue();
    // Cleared before any layout runs, so that a view marked from inside layoutSubviews schedules a
    // further pass instead of waiting for one that is already under way.
    queue.scheduled = false;
    // Moving the list out lets layout code append to queue.pending during the loop without
    // invalidating its iterators.
    auto pending = std::move(queue.pending);
    queue.pending.clear();
    // Many views of one tree are marked between passes; a tree laid out already in this
    // pass needs no second walk while nothing was marked since (a walk only lays out
    // marked views), which keeps a pass linear in the size of the tree.
    std::vector<const UIView*> laidOut;
    for (auto& weak : pending) {
        auto view = weak.lock();
        if (!view)
            continue;
        // Layout starts at the root even if a deep view was marked, so parents set their
        // children's sizes before the children lay themselves out.
        auto root = view;
        while (auto up = root->superview()) root = up;
        if (queue.pending.empty() && std::find(laidOut.begin(), laidOut.end(), root.get()) != laidOut.end())
            continue;
        // A view that layoutIfNeeded has already handled is still in the list; the walk then finds
        // its flag clear and does nothing for it.
        root->layoutIfNeeded();
        laidOut.push_back(root.get());
    }
}

}  // namespace

std::shared_ptr<UIView> UIView::create(CGRect frame) {
    auto view = createShared<UIView>();
    view->setFrame(frame);
    return view;
}

// A new view takes the UIView appearance proxy's values.
UIView::UIView() {
    // No shared pointer to the view exists yet, and virtual calls made from here resolve to
    // UIView's own versions, not to a subclass's.
    UIAppearanceApplyToNewView(*this);
}

UIView::~UIView() {
    // A subview held elsewhere outlives this view and becomes the root of its own tree. No removal
    // hooks run for it.
    for (auto& sub : subviews_) {
        sub->superview_.reset();
    }
}

// --- geometry --------------------------------------------------------------------------

std::shared_ptr<CALayer> UIView::layer() const {
    // Created on demand from a const getter, which is why layer_ is mutable. A layerClass() that
    // answers null falls back to a plain CALayer, so callers can use the result without a check.
    if (!layer_) {
        layer_ = layerClass();
        if (!layer_)
            layer_ = CALayer::layer();
    }
    // Tested on each call, not just at creation: a layer first asked for in the constructor gets
    // its delegate on a later call, once the view is owned by a shared pointer.
    if (!layer_->delegate()) {
        // The view is its layer's delegate; not yet possible while it is being constructed.
        if (auto self = weak_from_this().lock()) {
            layer_->setDelegate(std::const_pointer_cast<NSObject>(self));
        }
    }
    return layer_;
}

CGRect UIView::frame() const {
    return layer()->frame();
}

void UIView::setFrame(CGRect frame) {
    NSAssertMainThread();
    // Negative widths and heights are normalised first, so that the same rectangle written in two
    // ways compares equal below and does not count as a change.
    frame = CGRectStandardize(frame);
    if (frame == this->frame()) {
        return;
    }
    // As in the other setters that call it, this comes before the layer is written and, where
    // there is an equality test, after it, so that a call changing nothing is not noted.
    uikit_animation::noteChange(*this);
    auto layer = this->layer();
    // The old values must be read before layer->setFrame, which can change frame, bounds and
    // position together; the observers are handed all three.
    CGRect oldFrame = this->frame();
    CGRect oldBounds = layer->bounds();
    CGPoint oldCenter = layer->position();
    CGSize oldSize = oldBounds.size;
    layer->setFrame(frame);
    // Compares bounds sizes, not frame sizes. Moving (0, 0, 100, 50) to (10, 0, 100, 50) without a
    // transform leaves the bounds at 100 x 50, so no autoresizing or layout follows.
    bool resized = oldSize != layer->bounds().size;
    if (resized) {
        // Done before the safe-area refresh so that the subviews already have their new frames
        // when their insets are computed from them.
        boundsSizeChanged(oldSize);
    }
    refreshSafeAreaInsets(resized ? SafeAreaRefresh::WithSubviews : SafeAreaRefresh::Changed);
    notifyGeometryObservers(oldFrame, oldBounds, oldCenter, true);
}

// The position stays put, so a new size grows or shrinks the view around its anchor point. With
// anchor (0.5, 0.5) and no transform, going from frame (0, 0, 100, 100) to bounds size 60 x 60
// gives frame (20, 20, 60, 60).
void UIView::setBounds(CGRect bounds) {
    NSAssertMainThread();
    bounds = CGRectStandardize(bounds);
    auto layer = this->layer();
    if (bounds == layer->bounds()) {
        return;
    }
    uikit_animation::noteChange(*this);
    CGRect oldFrame = frame();
    CGRect oldBounds = layer->bounds();
    CGSize oldSize = oldBounds.size;
    layer->setBounds(bounds);
    // A change of origin alone, as in scrolling, neither autoresizes the subviews nor marks the
    // view for layout.
    if (oldSize != layer->bounds().size) {
        boundsSizeChanged(oldSize);
    }
    // WithSubviews even when only the origin moved: each subview then sits elsewhere relative to
    // the safe area, although this view's own insets may be the same.
    refreshSafeAreaInsets(SafeAreaRefresh::WithSubviews);
    notifyGeometryObservers(oldFrame, oldBounds, center(), false);
}

void UIView::setCenter(CGPoint center) {
    NSAssertMainThread();
    if (center == this->center()) {
        return;
    }
    uikit_animation::noteChange(*this);
    CGRect oldFrame = frame();
    CGPoint oldCenter = this->center();
    layer()->setPosition(center);
    refreshSafeAreaInsets(SafeAreaRefresh::Changed);
    // Moving the centre leaves the bounds alone, so the current bounds also serve as the old ones.
    notifyGeometryObservers(oldFrame, bounds(), oldCenter, false);
}

void UIView::setTransform(const CGAffineTransform& transform) {
    NSAssertMainThread();
    // transform() shows only the affine part. The second test keeps a layer holding a 3D transform
    // from being taken as unchanged when that part happens to match; setting then replaces the 3D
    // transform.
    if (transform == this->transform() && CATransform3DIsAffine(layer()->transform())) {
        return;
    }
    uikit_animation::noteChange(*this);
    layer()->setAffineTransform(transform);
    refreshSafeAreaInsets(SafeAreaRefresh::Changed);
}

void UIView::boundsSizeChanged(CGSize oldSize) {
    if (autoresizesSubviews_) {
        // Iterates over a copy because autoresize ends in the virtual setFrame, and an override
        // may add or remove subviews.
        auto subviews = subviews_;
        for (auto& sub : subviews) {
            sub->autoresize(oldSize, bounds().size);
        }
    }
    setNeedsLayout();
}

// Takes the superview's size before and after the change and adjusts this view's frame in one
// setFrame call. Each axis is worked out separately, and a mask of none leaves the frame alone.
void UIView::autoresize(CGSize oldSuper, CGSize newSuper) {
    if (autoresizingMask_ == UIViewAutoresizingNone) {
        return;
    }
    CGRect f = frame();
    // Each axis: the change of the superview's size is shared by the flexible parts
    // (margin before, size, margin after) in proportion to their current lengths.
    auto share = [](CGFloat before, CGFloat length, CGFloat after, bool flexBefore, bool flexLength,
                    bool flexAfter, CGFloat delta, CGFloat* newBefore, CGFloat* newLength) {
        // The bool parameters have already turned each masked bit, whatever its value, into 0 or
        // 1, so this sum is the number of flexible parts. With none, the position and length stay
        // as they were.
        int count = flexBefore + flexLength + flexAfter;
        if (count == 0 || delta == 0)
            return;
        // With a superview going from 200 to 300 wide and a view at x 50, width 100: flexible left
        // margin and width give a total of 150, so x grows by 33.3 and the width by 66.7. The
        // fixed right margin stays 50.
        CGFloat total = (flexBefore ? before : 0) + (flexLength ? length : 0) + (flexAfter ? after : 0);
        auto part = [&](bool flexible, CGFloat value) {
            if (!flexible)
                return 0.0;
            // When the flexible parts have no positive total there is no proportion to follow, and
            // the change is split evenly. Two flexible margins of 0 with a delta of 40 get 20
            // each.
            return total > 0 ? delta * value / total : delta / count;
        };
        *newBefore = before + part(flexBefore, before);
        *newLength = std::max<CGFloat>(0, length + part(flexLength, length));
    };
    CGFloat x = f.origin.x, w = f.size.width, y = f.origin.y, h = f.size.height;
    share(f.origin.x, f.size.width, oldSuper.width - f.origin.x - f.size.width,
          autoresizingMask_ & UIViewAutoresizingFlexibleLeftMargin,
          autoresizingMask_ & UIViewAutoresizingFlexibleWidth,
          autoresizingMask_ & UIViewAutoresizingFlexibleRightMargin, newSuper.width - oldSuper.width, &x, &w);
    share(f.origin.y, f.size.height, oldSuper.height - f.origin.y - f.size.height,
          autoresizingMask_ & UIViewAutoresizingFlexibleTopMargin,
          autoresizingMask_ & UIViewAutoresizingFlexibleHeight,
          autoresizingMask_ & UIViewAutoresizingFlexibleBottomMargin, newSuper.height - oldSuper.height, &y,
          &h);
    setFrame({{x, y}, {w, h}});
}

// --- hierarchy -------------------------------------------------------------------------

bool UIView::isDescendantOfView(const std::shared_ptr<UIView>& view) const {
    // A view counts as its own descendant, since the walk starts at this view. A null argument
    // answers false.
    if (!view)
        return false;
    for (const UIView* v = this; v; v = v->superview_.lock().get()) {
        if (v == view.get())
            return true;
    }
    return false;
}

void UIView::addSubview(const std::shared_ptr<UIView>& view) {
    NSAssertMainThread();
    // SIZE_MAX stands for "at the end", which is the front; insertSubviewAt cuts the index down to
    // the list's size.
    insertSubview(view, SIZE_MAX);
}

void UIView::insertSubview(const std::shared_ptr<UIView>& view, size_t index) {
    NSAssertMainThread();
    insertSubviewAt(view, index);
}

void UIView::insertSubviewBelowSubview(const std::shared_ptr<UIView>& view,
                                       const std::shared_ptr<UIView>& sibling) {
    NSAssertMainThread();
    if (!view || view == sibling)
        return;
    // A view that is already a subview is only reordered: no superview or window hooks run.
    if (view->superview().get() == this) {
        subviews_.erase(std::find(subviews_.begin(), subviews_.end(), view));
        view->superview_.reset();
        // The sibling is looked up after the erase because removal shifts the positions. Moving a
        // below c in [a, b, c] leaves [b, c] and gives [b, a, c]. A sibling that is not in the
        // list puts the view at the end.
        auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
        subviews_.insert(it, view);
        view->superview_ = weakSelf<UIView>();
        placeLayerOf(view);
        setNeedsLayout();
        return;
    }
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    insertSubviewAt(view, it == subviews_.end() ? SIZE_MAX : static_cast<size_t>(it - subviews_.begin()));
}

void UIView::insertSubviewAboveSubview(const std::shared_ptr<UIView>& view,
                                       const std::shared_ptr<UIView>& sibling) {
    NSAssertMainThread();
    if (!view || view == sibling)
        return;
    if (view->superview().get() == this) {
        subviews_.erase(std::find(subviews_.begin(), subviews_.end(), view));
        auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
        // The end iterator must not be advanced, so an unknown sibling means append here too.
        subviews_.insert(it == subviews_.end() ? it : it + 1, view);
        placeLayerOf(view);
        setNeedsLayout();
        return;
    }
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    insertSubviewAt(view, it == subviews_.end() ? SIZE_MAX : static_cast<size_t>(it - subviews_.begin()) + 1);
}

// Shared by the insertion methods for views coming from elsewhere. The hooks see a consistent
// tree: the "will" calls run while the view is still in its old place, the "did" calls once the
// list, superview link and layer order all agree.
void UIView::insertSubviewAt(const std::shared_ptr<UIView>& view, size_t index) {
    if (!view) {
        return;
    }
    // Without this test the tree could hold a cycle: the walks up the superviews would not end and
    // the views would own one another through shared pointers.
    if (view.get() == this || isDescendantOfView(view)) {
        NSException::raise(NSInvalidArgumentException,
                           "Can't add a view to itself or to one of its descendants");
    }
    auto self = this->self<UIView>();
    if (view->superview().get() == this) {
        // Re-inserting only reorders.
        subviews_.erase(std::find(subviews_.begin(), subviews_.end(), view));
        // The index counts positions after the removal, so moving a to index 2 in [a, b, c] gives
        // [b, c, a].
        subviews_.insert(subviews_.begin() + static_cast<long>(std::min(index, subviews_.size())), view);
        placeLayerOf(view);
        setNeedsLayout();
        return;
    }
    auto oldWindow = view->window();
    auto newWindow = window();
    view->willMoveToSuperview(self);
    // Window hooks run only when the window really differs, so a move between two parents in one
    // window, or between two trees without a window, leaves them out.
    if (oldWindow != newWindow) {
        view->notifyWindowChange(oldWindow, newWindow, false);
    }
    view->detachFromSuperview(true);
    subviews_.insert(subviews_.begin() + static_cast<long>(std::min(index, subviews_.size())), view);
    view->superview_ = self;
    placeLayerOf(view);
    if (oldWindow != newWindow) {
        view->notifyWindowChange(oldWindow, newWindow, true);
    }
    view->didMoveToSuperview();
    didAddSubview(view);
    // Needs the new superview link and the layer geometry, as the insets are derived from the
    // superview's safe area.
    view->refreshSafeAreaInsets(SafeAreaRefresh::Changed);
    // A view with a tint of its own is unaffected by where it hangs; the others are told even if
    // the new superview's tint equals the old one.
    if (!view->tintColor_) {
        view->notifyTintChanged();
    }
    setNeedsLayout();
}

void UIView::detachFromSuperview(bool notify) {
    auto superview = superview_.lock();
    if (!superview)
        return;
    // The superview's list may hold the last strong reference. This one keeps the view alive
    // through the erase and the layer work below.
    auto self = this->self<UIView>();
    if (notify) {
        superview->willRemoveSubview(self);
    }
    auto& siblings = superview->subviews_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
    superview_.reset();
    // A layer that has been put under some other layer by hand is left where it is.
    if (layer()->superlayer() == superview->layer()) {
        layer()->removeFromSuperlayer();
    }
}

// Expects subviews_ to be in its final order already. The layer is put directly below that of the
// next subview or, for the last one, above that of the previous; an only subview is simply added.
void UIView::placeLayerOf(const std::shared_ptr<UIView>& subview) {
    auto it = std::find(subviews_.begin(), subviews_.end(), subview);
    if (it == subviews_.end())
        return;
    if (it + 1 != subviews_.end()) {
        layer()->insertSublayerBelow(subview->layer(), (*(it + 1))->layer());
    } else if (it != subviews_.begin()) {
        layer()->insertSublayerAbove(subview->layer(), (*(it - 1))->layer());
    } else {
        layer()->addSublayer(subview->layer());
    }
}

void UIView::removeFromSuperview() {
    NSAssertMainThread();
    // Held in a local because detachFromSuperview clears superview_, and the old superview still
    // has to be marked for layout afterwards.
    auto superview = superview_.lock();
    if (!superview)
        return;
    auto self = this->self<UIView>();
    auto oldWindow = window();
    willMoveToSuperview(nullptr);
    if (oldWindow) {
        notifyWindowChange(oldWindow, nullptr, false);
    }
    detachFromSuperview(true);
    if (oldWindow) {
        notifyWindowChange(oldWindow, nullptr, true);
    }
    didMoveToSuperview();
    superview->setNeedsLayout();
    // With no superview left, the insets are recomputed from rootSafeAreaInsets() instead of the
    // old parent's safe area.
    refreshSafeAreaInsets(SafeAreaRefresh::Changed);
}

void UIView::bringSubviewToFront(const std::shared_ptr<UIView>& view) {
    NSAssertMainThread();
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end())
        return;
    // Moves one element to the end and keeps the order of the rest: [a, b, c] with a becomes [b,
    // c, a].
    std::rotate(it, it + 1, subviews_.end());
    placeLayerOf(view);
}

void UIView::sendSubviewToBack(const std::shared_ptr<UIView>& view) {
    NSAssertMainThread();
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end())
        return;
    // The mirror case: the range ends just after the view, so [a, b, c] with b becomes [b, a, c]
    // and the views behind it in the list do not move.
    std::rotate(subviews_.begin(), it, it + 1);
    placeLayerOf(view);
}

void UIView::exchangeSubviewAtIndex(size_t index1, size_t index2) {
    NSAssertMainThread();
    // Both indexes must exist; unlike insertion, an index past the end raises instead of being cut
    // down.
    if (index1 >= subviews_.size() || index2 >= subviews_.size()) {
        NSException::raise(NSRangeException, "Subview index out of bounds");
    }
    std::swap(subviews_[index1], subviews_[index2]);
    placeLayerOf(subviews_[index1]);
    placeLayerOf(subviews_[index2]);
}

// Tags start at 0, so asking for 0 finds the first view whose tag was left unset, often the
// receiver itself.
std::shared_ptr<UIView> UIView::viewWithTag(long tag) {
    if (tag_ == tag) {
        return self<UIView>();
    }
    for (auto& sub : subviews_) {
        if (auto found = sub->viewWithTag(tag)) {
            return found;
        }
    }
    return nullptr;
}

std::shared_ptr<UIView> UIView::window() const {
    for (auto v = std::const_pointer_cast<UIView>(self<UIView>()); v; v = v->superview()) {
        if (v->isWindow())
            return v;
    }
    return nullptr;
}

// Called twice around a move, first with after = false and then with true, and walks the subtree
// from parent to child each time. The controller that owns a view hears only of the second round.
void UIView::notifyWindowChange(const std::shared_ptr<UIView>& oldWindow,
                                const std::shared_ptr<UIView>& newWindow, bool after) {
    if (after) {
        didMoveToWindow();
        if (auto owner = owner_.lock())
            owner->ownedViewDidMoveToWindow();
    } else {
        willMoveToWindow(newWindow);
    }
    // Copied after this view's own hook has run, so subviews the hook adds are included and
    // changes made by deeper hooks do not disturb the loop.
    auto subviews = subviews_;
    for (auto& sub : subviews) {
        sub->notifyWindowChange(oldWindow, newWindow, after);
    }
}

// --- appearance ------------------------------------------------------------------------

void UIView::setHidden(bool hidden) {
    if (hidden == isHidden())
        return;
    uikit_animation::noteChange(*this);
    layer()->setHidden(hidden);
}

void UIView::setAlpha(CGFloat alpha) {
    alpha = std::clamp<CGFloat>(alpha, 0, 1);
    // Compared with the stored CGFloat, not with the layer's opacity: that is a float, and a value
    // such as 0.1 would not come back equal.
    if (alpha == alpha_)
        return;
    uikit_animation::noteChange(*this);
    alpha_ = alpha;
    layer()->setOpacity(static_cast<float>(alpha));
}

// There is no equality test, so setting the same dynamic colour again resolves it anew against the
// traits now in force. The unresolved colour is what backgroundColor() returns; the layer gets the
// resolved one.
void UIView::setBackgroundColor(std::shared_ptr<UIColor> color) {
    uikit_animation::noteChange(*this);
    backgroundColor_ = std::move(color);
    layer()->setBackgroundColor(
        backgroundColor_
            ? CGColorRef(backgroundColor_->resolvedColorWithTraitCollection(traitCollection())->CGColor())
            : CGColorRef());
}

void UIView::setClipsToBounds(bool clips) {
    layer()->setMasksToBounds(clips);
}

void UIView::setContentMode(UIViewContentMode mode) {
    contentMode_ = mode;
}

std::shared_ptr<UIColor> UIView::tintColor() const {
    for (const UIView* v = this; v; v = v->superview_.lock().get()) {
        if (v->tintColor_)
            return v->tintColor_;
    }
    return UIColor::tintColor();
}

// Null removes the view's own tint, and it inherits again from its nearest tinted ancestor.
void UIView::setTintColor(std::shared_ptr<UIColor> color) {
    tintColor_ = std::move(color);
    notifyTintChanged();
}

void UIView::notifyTintChanged() {
    tintColorDidChange();
    auto subviews = subviews_;
    for (auto& sub : subviews) {
        // A subview with its own tint shields its whole subtree, since nothing below it looks
        // further up.
        if (!sub->tintColor_)
            sub->notifyTintChanged();
    }
}

UITraitCollection UIView::traitCollection() const {
    auto current = UITraitCollection::currentTraitCollection();
    for (const UIView* v = this; v; v = v->superview_.lock().get()) {
        if (v->overrideUserInterfaceStyle_ != UIUserInterfaceStyle::Unspecified) {
            // Only the style is overridden; the display scale still comes from the current
            // collection. The walk goes upwards, so an inner override wins over an outer one.
            return UITraitCollection(v->overrideUserInterfaceStyle_, current.displayScale());
        }
    }
    return current;
}

// --- layout ----------------------------------------------------------------------------

void UIView::setNeedsLayout() {
    NSAssertMainThread();
    needsLayout_ = true;
    auto& queue = layoutQueue();
    // Added even when the view is already marked. Duplicates are cheap, because the pass skips
    // trees it has already laid out.
    queue.pending.push_back(weakSelf<UIView>());
    if (!queue.scheduled) {
        queue.scheduled = true;
        dispatch_async(dispatch_get_main_queue(), runLayoutPass);
    }
}

void UIView::layoutIfNeeded() {
    NSAssertMainThread();
    // layoutSubviews or an owner's hook may take this view out of its superview; the strong
    // reference keeps it alive until the walk is done.
    auto self = this->self<UIView>();
    if (needsLayout_) {
        // Cleared before the hooks so that a mark made during layout survives and is handled by a
        // later pass, not wiped when this one returns.
        needsLayout_ = false;
        // Locked once for both calls, so the same owner gets the "did" call that got the "will"
        // call.
        auto owner = owner_.lock();
        if (owner)
            owner->ownedViewWillLayoutSubviews();
        layoutSubviews();
        if (owner)
            owner->ownedViewDidLayoutSubviews();
    }
    // Taken after layoutSubviews, so subviews added or resized there are laid out in the same
    // walk.
    auto subviews = subviews_;
    for (auto& sub : subviews) {
        sub->layoutIfNeeded();
    }
}

// The proposed size is ignored and the current one returned, so sizeToFit leaves a view unchanged
// unless its class overrides this.
CGSize UIView::sizeThatFits(CGSize) const {
    return bounds().size;
}

void UIView::sizeToFit() {
    CGSize size = sizeThatFits(bounds().size);
    CGRect f = frame();
    setFrame({f.origin, size});
}

CGSize UIView::intrinsicContentSize() const {
    return {-1, -1};
}

void UIView::setAdditionalSafeAreaInsets(UIEdgeInsets insets) {
    additionalSafeAreaInsets_ = insets;
    refreshSafeAreaInsets(SafeAreaRefresh::Changed);
}

void UIView::updateSafeAreaInsets() {
    refreshSafeAreaInsets(SafeAreaRefresh::Subtree);
}

// Works one level at a time: a view's insets come from its superview's stored insets, which must
// therefore be up to date first. That is why the recursion goes from parent to child.
void UIView::refreshSafeAreaInsets(SafeAreaRefresh scope) {
    UIEdgeInsets insets;
    auto superview = superview_.lock();
    if (!superview) {
        insets = rootSafeAreaInsets();
    } else if (superview->safeAreaInsets_ != UIEdgeInsetsZero) {
        // The superview's safe area in this view's bounds, one step down the tree.
        CGRect safe = CGRectMapCorners(UIEdgeInsetsInsetRect(superview->bounds(), superview->safeAreaInsets_),
                                       [&](CGPoint p) { return fromSuperview(p); });
        CGRect b = bounds();
        auto clampTo = [](CGFloat value, CGFloat limit) { return std::clamp<CGFloat>(value, 0, limit); };
        // With a superview 800 high whose insets are 50 at the top and 30 at the bottom, its safe
        // area runs from 50 to 770. A view at y 20 and 100 high sees it as 30 to 750: the top
        // inset is 30, and the bottom one, 100 - 750, is cut to 0.
        insets.top = clampTo(CGRectGetMinY(safe) - CGRectGetMinY(b), b.size.height);
        insets.left = clampTo(CGRectGetMinX(safe) - CGRectGetMinX(b), b.size.width);
        insets.bottom = clampTo(CGRectGetMaxY(b) - CGRectGetMaxY(safe), b.size.height);
        insets.right = clampTo(CGRectGetMaxX(b) - CGRectGetMaxX(safe), b.size.width);
    }
    // Added after the clamping, so these extra insets count in full even where the inherited ones
    // are 0.
    insets.top += additionalSafeAreaInsets_.top;
    insets.left += additionalSafeAreaInsets_.left;
    insets.bottom += additionalSafeAreaInsets_.bottom;
    insets.right += additionalSafeAreaInsets_.right;
    bool changed = insets != safeAreaInsets_;
    if (changed) {
        // Stored before the hooks run, so that they and the layout they ask for read the new
        // insets.
        safeAreaInsets_ = insets;
        safeAreaInsetsDidChange();
        if (auto owner = owner_.lock())
            owner->ownedViewSafeAreaInsetsDidChange();
        setNeedsLayout();
    }
    // A subview's safe area follows from this view's safe area and bounds and from its own
    // place in them: with neither changed here, the subtree keeps its insets (and a tree
    // built bottom up is not walked again at every level it is added to).
    if (!changed && scope == SafeAreaRefresh::Changed)
        return;
    auto subviews = subviews_;
    for (auto& sub : subviews) {
        // WithSubviews reaches one level only: further down, the insets can differ only if a
        // subview's own insets changed, which Changed covers. Subtree is passed on as it is.
        sub->refreshSafeAreaInsets(scope == SafeAreaRefresh::Subtree ? scope : SafeAreaRefresh::Changed);
    }
}

void UIView::setLayoutMargins(UIEdgeInsets margins) {
    layoutMargins_ = margins;
    setNeedsLayout();
}

void UIView::addConstraint(const NSLayoutConstraintPtr& constraint) {
    if (!constraint)
        return;
    // The list holds no nulls and no duplicates; constrainedConstant dereferences its entries
    // without a check.
    if (std::find(constraints_.begin(), constraints_.end(), constraint) == constraints_.end()) {
        constraints_.push_back(constraint);
    }
}

void UIView::removeConstraint(const NSLayoutConstraintPtr& constraint) {
    constraints_.erase(std::remove(constraints_.begin(), constraints_.end(), constraint), constraints_.end());
}

std::optional<CGFloat> UIView::constrainedConstant(NSLayoutAttribute attribute) const {
    std::optional<CGFloat> value;
    // Starts below 0 so that a constraint of priority 0 can still win. The comparison is strict,
    // so of two with equal priority the one added first is used.
    UILayoutPriority best = -1;
    for (const auto& c : constraints_) {
        if (c->isActive() && c->firstItem().get() == this && c->firstAttribute() == attribute &&
            !c->secondItem() && c->relation() == NSLayoutRelation::Equal && c->priority() > best) {
            best = c->priority();
            value = c->constant();
        }
    }
    return value;
}

// --- coordinates -----------------------------------------------------------------------

// A point of the view's bounds goes to its superview through the layer: relative to the
// anchor point, through the layer transform, then placed at the layer's position.
CGPoint UIView::toSuperview(CGPoint p) const {
    auto layer = this->layer();
    CGRect b = layer->bounds();
    CGPoint anchor = layer->anchorPoint();
    CGPoint offset{p.x - (b.origin.x + anchor.x * b.size.width),
                   p.y - (b.origin.y + anchor.y * b.size.height)};
    CGPoint q = CATransform3DIsIdentity(layer->transform())
                    ? offset
                    : CATransform3DApplyToPoint(layer->transform(), offset);
    CGPoint position = layer->position();
    return {position.x + q.x, position.y + q.y};
}

// Undoes toSuperview step by step in reverse order: subtract the position, invert the transform,
// then add the anchor's place in the bounds. A change to one of the two must be matched in the
// other.
CGPoint UIView::fromSuperview(CGPoint p) const {
    auto layer = this->layer();
    CGPoint position = layer->position();
    CGPoint offset{p.x - position.x, p.y - position.y};
    CGPoint q = CATransform3DIsIdentity(layer->transform())
                    ? offset
                    : CATransform3DApplyToPoint(CATransform3DInvert(layer->transform()), offset);
    CGRect b = layer->bounds();
    CGPoint anchor = layer->anchorPoint();
    return {q.x + b.origin.x + anchor.x * b.size.width, q.y + b.origin.y + anchor.y * b.size.height};
}

// Ends in the root's own bounds coordinates; the root's position and transform are not applied.
CGPoint UIView::toRoot(CGPoint p) const {
    const UIView* v = this;
    while (auto up = v->superview_.lock()) {
        p = v->toSuperview(p);
        v = up.get();
    }
    return p;
}

CGPoint UIView::fromRoot(CGPoint p) const {
    // Links lead only upwards, so the path is collected first and then walked backwards, from the
    // view just below the root down to this one.
    std::vector<const UIView*> chain;
    for (const UIView* v = this; v->superview_.lock(); v = v->superview_.lock().get()) {
        chain.push_back(v);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        p = (*it)->fromSuperview(p);
    }
    return p;
}

namespace {
const UIView* rootOf(const UIView* view) {
    while (auto up = view->superview()) view = up.get();
    return view;
}
}  // namespace

CGPoint UIView::convertPointToView(CGPoint point, const std::shared_ptr<UIView>& view) const {
    CGPoint p = toRoot(point);
    if (!view) {
        return p;
    }
    // Within one tree the shared root's bounds are the common ground, so the step through the
    // roots' own frames is needed only when the roots differ.
    const UIView* myRoot = rootOf(this);
    const UIView* otherRoot = rootOf(view.get());
    if (myRoot != otherRoot) {
        // Different trees meet in screen coordinates: each root's frame places it there.
        p = otherRoot->fromSuperview(myRoot->toSuperview(p));
    }
    return view->fromRoot(p);
}

CGPoint UIView::convertPointFromView(CGPoint point, const std::shared_ptr<UIView>& view) const {
    if (!view) {
        return fromRoot(point);
    }
    // The same conversion with the two views' roles exchanged, so both directions share one
    // implementation.
    return view->convertPointToView(point, std::const_pointer_cast<UIView>(self<UIView>()));
}

CGRect UIView::convertRectToView(CGRect rect, const std::shared_ptr<UIView>& view) const {
    return CGRectMapCorners(rect, [&](CGPoint p) { return convertPointToView(p, view); });
}

CGRect UIView::convertRectFromView(CGRect rect, const std::shared_ptr<UIView>& view) const {
    return CGRectMapCorners(rect, [&](CGPoint p) { return convertPointFromView(p, view); });
}

std::shared_ptr<UIView> UIView::hitTest(CGPoint point, const UIEventPtr& event) {
    // These tests come before the subviews are asked, so a hidden or non-interactive view takes
    // its whole subtree out of hit testing, and a subview sticking out of its parent's bounds is
    // not hit there.
    if (isHidden() || !userInteractionEnabled_ || alpha_ < 0.01 || !pointInside(point, event)) {
        return nullptr;
    }
    auto subviews = subviews_;
    // The last subview is the frontmost, hence the reverse order; the first hit ends the search.
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        if (auto hit = (*it)->hitTest((*it)->fromSuperview(point), event)) {
            return hit;
        }
    }
    return self<UIView>();
}

bool UIView::pointInside(CGPoint point, const UIEventPtr&) const {
    return CGRectContainsPoint(bounds(), point);
}

// --- gestures --------------------------------------------------------------------------

void UIView::addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer) {
    if (!recognizer)
        return;
    if (auto previous = recognizer->view(); previous && previous.get() != this) {
        // A recogniser belongs to one view at a time. Removal sets its view to null, so it has to
        // happen before setView below.
        previous->removeGestureRecognizer(recognizer);
    }
    if (std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer) ==
        gestureRecognizers_.end()) {
        gestureRecognizers_.push_back(recognizer);
    }
    recognizer->setView(self<UIView>());
}

void UIView::removeGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer) {
    auto it = std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer);
    // A recogniser that is not attached here is left alone, which keeps its link to another view
    // intact.
    if (it == gestureRecognizers_.end())
        return;
    gestureRecognizers_.erase(it);
    recognizer->setView(nullptr);
}

// --- touches -------------------------------------------------------------------------

void UIView::touchesBegan(const Touches& touches, const UIEventPtr& event) {
    // Touches climb one superview at a time until a class overrides the method without calling
    // this version; at the root they are dropped. The other three phases do the same.
    if (auto superview = this->superview())
        superview->touchesBegan(touches, event);
}

void UIView::touchesMoved(const Touches& touches, const UIEventPtr& event) {
    if (auto superview = this->superview())
        superview->touchesMoved(touches, event);
}

void UIView::touchesEnded(const Touches& touches, const UIEventPtr& event) {
    if (auto superview = this->superview())
        superview->touchesEnded(touches, event);
}

void UIView::touchesCancelled(const Touches& touches, const UIEventPtr& event) {
    if (auto superview = this->superview())
        superview->touchesCancelled(touches, event);
}

// --- names -----------------------------------------------------------------------------

std::string UIView::runtimeClassName() const {
    // An empty stored name means "not set", so setting an empty string brings back className().
    return runtimeClassName_.empty() ? className() : runtimeClassName_;
}

std::string UIView::description() const {
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    CGRect f = frame();
    return "<" + runtimeClassName() + ": " + address + "; frame = (" + CGFloatDescription(f.origin.x) + " " +
           CGFloatDescription(f.origin.y) + "; " + CGFloatDescription(f.size.width) + " " +
           CGFloatDescription(f.size.height) + ")>";
}
