/*
 * Holds a layer's geometry, its place in the layer tree and the animations added to it. Points
 * move between layers by climbing to the root with toSuperlayer and descending with
 * fromSuperlayer; frame is worked out from bounds, position, anchor point and transform.
 * Superlayers own their sublayers, and the link back up is weak. Each added animation becomes a
 * run shared by the layer's list and the blocks queued on the main queue for its start and end.
 * The run's started and ended flags decide which of those blocks still has something to report,
 * even after the layer is gone.
 */
#include "platform/quartz/CALayer.h"

#include <algorithm>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSThread.h"
#include "platform/quartz/CABase.h"
#include "platform/quartz/CATransaction.h"

// One added animation's progress. Queued blocks hold it by shared pointer, so it can report its
// stop after the layer has dropped it or been destroyed.
struct CALayer::AnimationRun {
    std::shared_ptr<CAAnimation> animation;
    bool started = false;
    // Set as soon as the animation is over, whichever way; the news may follow later.
    bool ended = false;
    CATransaction::AnimationEnded transactionDone;
};

namespace {

using Run = CALayer::AnimationRun;

bool finite(CGFloat v) {
    return std::isfinite(v);
}
bool finite(const CGPoint& p) {
    return finite(p.x) && finite(p.y);
}
bool finite(const CGRect& r) {
    return finite(r.origin) && finite(r.size.width) && finite(r.size.height);
}

// A platform-clock time as a dispatch time (dispatch times count nanoseconds; 0 is
// reserved for "now").
dispatch_time_t atClockTime(double seconds) {
    // Times at or below zero become 1: a negative value must not be cast to an unsigned time, and
    // 0 would mean "now".
    double ns = std::llround(seconds * NSEC_PER_SEC);
    return ns < 1 ? 1 : static_cast<dispatch_time_t>(ns);
}

// Called from both the begin and the end block; the flags make the second call do nothing. A run
// cancelled before it began never reports a start.
void start(const std::shared_ptr<Run>& run) {
    if (run->ended || run->started)
        return;
    run->started = true;
    if (auto delegate = run->animation->delegate())
        delegate->animationDidStart(run->animation);
}

// Callers set ended first, so a delegate or completion that removes the animation from here does
// not trigger a second stop. The transaction hears last, after the delegate and the completion
// block.
void reportStop(const std::shared_ptr<Run>& run, bool finished) {
    if (auto delegate = run->animation->delegate())
        delegate->animationDidStop(run->animation, finished);
    if (auto completion = run->animation->completion())
        completion(finished);
    if (auto done = std::move(run->transactionDone))
        done();
}

// Ends a run that was taken away before its end; the news goes out on the next turn.
void cancel(const std::shared_ptr<Run>& run) {
    if (run->ended)
        return;
    // Set at once, so begin and end blocks already queued find the run over. Only the report is
    // deferred, which keeps delegate code from running in the middle of a change to the layer.
    run->ended = true;
    dispatch_async(dispatch_get_main_queue(), [run] { reportStop(run, false); });
}

}  // namespace

CALayer::~CALayer() {
    // The deferred report captures the run alone, so it does not touch the destroyed layer.
    for (Entry& entry : animations_) cancel(entry.run);
    for (auto& sublayer : sublayers_) sublayer->superlayer_.reset();
}

void CALayer::setBounds(const CGRect& bounds) {
    // A rejected value leaves the old one in place; NaN or infinity stored here would spread into
    // every frame and conversion that uses it.
    if (!finite(bounds))
        return NSLog("CALayer bounds not finite: %s", NSStringFromCGRect(bounds).c_str());
    bounds_ = bounds;
}

void CALayer::setPosition(const CGPoint& position) {
    if (!finite(position))
        return NSLog("CALayer position not finite: %s", NSStringFromCGPoint(position).c_str());
    position_ = position;
}

void CALayer::setAnchorPoint(const CGPoint& anchorPoint) {
    if (!finite(anchorPoint))
        return NSLog("CALayer anchor point not finite: %s", NSStringFromCGPoint(anchorPoint).c_str());
    anchorPoint_ = anchorPoint;
}

CGPoint CALayer::toSuperlayer(const CGPoint& point) const {
    // The anchor point is a fraction of the bounds and lands on position. With bounds 100 x 50 at
    // the origin, anchor (0.5, 0.5), position (200, 100) and no transform, the anchor is (50, 25)
    // and the point (0, 0) maps to (150, 75).
    CGPoint anchor{bounds_.origin.x + anchorPoint_.x * bounds_.size.width,
                   bounds_.origin.y + anchorPoint_.y * bounds_.size.height};
    CGPoint p{point.x - anchor.x, point.y - anchor.y};
    if (!CATransform3DIsIdentity(transform_))
        p = CATransform3DApplyToPoint(transform_, p);
    return {p.x + position_.x, p.y + position_.y};
}

CGPoint CALayer::fromSuperlayer(const CGPoint& point) const {
    CGPoint anchor{bounds_.origin.x + anchorPoint_.x * bounds_.size.width,
                   bounds_.origin.y + anchorPoint_.y * bounds_.size.height};
    // Undoes toSuperlayer in reverse order: position, then transform, then anchor. The two methods
    // must be changed together.
    CGPoint p{point.x - position_.x, point.y - position_.y};
    if (!CATransform3DIsIdentity(transform_))
        p = CATransform3DApplyToPoint(CATransform3DInvert(transform_), p);
    return {p.x + anchor.x, p.y + anchor.y};
}

CGRect CALayer::frame() const {
    return CGRectMapCorners(bounds_, [this](const CGPoint& p) { return toSuperlayer(p); });
}

void CALayer::setFrame(const CGRect& rect) {
    if (!finite(rect))
        return NSLog("CALayer frame not finite: %s", NSStringFromCGRect(rect).c_str());
    CGRect f = CGRectStandardize(rect);
    CGSize size = f.size;
    if (!CATransform3DIsIdentity(transform_)) {
        CGAffineTransform t = CATransform3DGetAffineTransform(transform_);
        // The bounds size can be recovered by division only when the transform scales along the
        // axes, and not by zero. A frame 200 wide under a scale of 2 gives bounds 100 wide; abs
        // keeps the size positive for mirrored layers. With other transforms the bounds size stays
        // and the layer is only moved.
        bool scalesOnly = CATransform3DIsAffine(transform_) && t.b == 0 && t.c == 0 && t.a != 0 && t.d != 0;
        size =
            scalesOnly ? CGSize{f.size.width / std::abs(t.a), f.size.height / std::abs(t.d)} : bounds_.size;
    }
    bounds_.size = size;
    // The frame moves with the position one for one: place it at zero, then shift.
    position_ = CGPointZero;
    // The new size must already be stored, since frame() reads it. For a 100 x 50 frame at (10,
    // 20) with a centred anchor and no transform, the frame at zero starts at (-50, -25), so
    // position becomes (60, 45).
    CGRect atZero = frame();
    position_ = {f.origin.x - atZero.origin.x, f.origin.y - atZero.origin.y};
}

// Climbs from this layer and returns early if it meets the target. Otherwise it stops in the
// root's own coordinates, without applying the root's position or transform, and the target
// converts down from there. A null layer means root coordinates; layers in separate trees are
// treated as if their roots shared one space.
CGPoint CALayer::convertPointToLayer(const CGPoint& point, const std::shared_ptr<CALayer>& layer) const {
    CGPoint p = point;
    for (const CALayer* l = this; l; l = l->superlayer_.lock().get()) {
        if (l == layer.get())
            return p;
        if (l->superlayer_.expired())
            break;
        p = l->toSuperlayer(p);
    }
    return layer ? layer->convertPointFromLayer(p, nullptr) : p;
}

CGPoint CALayer::convertPointFromLayer(const CGPoint& point, const std::shared_ptr<CALayer>& layer) const {
    CGPoint p = layer ? layer->convertPointToLayer(point, nullptr) : point;
    std::vector<const CALayer*> chain;
    for (const CALayer* l = this; l && !l->superlayer_.expired(); l = l->superlayer_.lock().get())
        chain.push_back(l);
    // The chain was gathered from the inside out and leaves out the root, so it is walked
    // backwards: the layer just below the root converts first, this one last.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = (*it)->fromSuperlayer(p);
    return p;
}

CGRect CALayer::convertRectToLayer(const CGRect& rect, const std::shared_ptr<CALayer>& layer) const {
    return CGRectMapCorners(rect, [&](const CGPoint& p) { return convertPointToLayer(p, layer); });
}

CGRect CALayer::convertRectFromLayer(const CGRect& rect, const std::shared_ptr<CALayer>& layer) const {
    return CGRectMapCorners(rect, [&](const CGPoint& p) { return convertPointFromLayer(p, layer); });
}

// --- the layer tree

bool CALayer::isAncestorOrSelf(const CALayer* layer) const {
    for (const CALayer* l = this; l; l = l->superlayer_.lock().get())
        if (l == layer)
            return true;
    return false;
}

void CALayer::detachForInsertion(const std::shared_ptr<CALayer>& layer) {
    // Checked before anything is detached, so a refused insertion leaves the tree as it was. A
    // cycle would make the walks up the superlayers endless and the layers keep each other alive.
    if (isAncestorOrSelf(layer.get()))
        NSException::raise(NSInvalidArgumentException,
                           "a layer cannot become a sublayer of itself or its sublayers");
    layer->removeFromSuperlayer();
}

void CALayer::attach(const std::shared_ptr<CALayer>& layer, size_t index) {
    // The index counts positions after the layer has been detached. Inserting A at 3 into its own
    // parent [A, B, C] first leaves [B, C], so 3 is cut to 2 and A goes last.
    index = std::min(index, sublayers_.size());
    sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), layer);
    layer->superlayer_ = self<CALayer>();
}

void CALayer::addSublayer(std::shared_ptr<CALayer> layer) {
    NSAssertMainThread();
    if (!layer)
        return;
    detachForInsertion(layer);
    attach(layer, sublayers_.size());
}

void CALayer::insertSublayer(std::shared_ptr<CALayer> layer, size_t index) {
    NSAssertMainThread();
    if (!layer)
        return;
    detachForInsertion(layer);
    attach(layer, index);
}

void CALayer::insertSublayerBelow(std::shared_ptr<CALayer> layer, std::shared_ptr<CALayer> sibling) {
    NSAssertMainThread();
    if (!layer)
        return;
    detachForInsertion(layer);
    // Looked up after detaching, which may shift the sibling's position. If the sibling is not in
    // the list, or is the layer itself, the layer goes to the bottom.
    auto it = std::find(sublayers_.begin(), sublayers_.end(), sibling);
    attach(layer, it == sublayers_.end() ? 0 : static_cast<size_t>(it - sublayers_.begin()));
}

void CALayer::insertSublayerAbove(std::shared_ptr<CALayer> layer, std::shared_ptr<CALayer> sibling) {
    NSAssertMainThread();
    if (!layer)
        return;
    detachForInsertion(layer);
    // As in insertSublayerBelow, the search follows the detaching; here a missing sibling puts the
    // layer on top.
    auto it = std::find(sublayers_.begin(), sublayers_.end(), sibling);
    attach(layer,
           it == sublayers_.end() ? sublayers_.size() : static_cast<size_t>(it - sublayers_.begin()) + 1);
}

void CALayer::replaceSublayer(std::shared_ptr<CALayer> old, std::shared_ptr<CALayer> replacement) {
    NSAssertMainThread();
    if (!old || old->superlayer_.lock().get() != this || old == replacement)
        return;
    if (!replacement)
        return old->removeFromSuperlayer();
    // The replacement may be an earlier sibling, so it leaves before the index is taken. Replacing
    // C with A in [A, B, C] gives [B, C], index 1, then [B], then [B, A].
    detachForInsertion(replacement);
    auto it = std::find(sublayers_.begin(), sublayers_.end(), old);
    if (it == sublayers_.end())
        return;
    size_t index = static_cast<size_t>(it - sublayers_.begin());
    old->removeFromSuperlayer();
    attach(replacement, index);
}

void CALayer::removeFromSuperlayer() {
    NSAssertMainThread();
    auto parent = superlayer_.lock();
    if (!parent)
        return;
    // The superlayer may hold the only reference to this layer.
    auto keep = weak_from_this().lock();
    superlayer_.reset();
    auto& siblings = parent->sublayers_;
    siblings.erase(
        std::remove_if(siblings.begin(), siblings.end(), [this](const auto& l) { return l.get() == this; }),
        siblings.end());
}

// --- animations

void CALayer::addAnimation(const std::shared_ptr<CAAnimation>& animation, const std::string& key) {
    NSAssertMainThread();
    if (!animation)
        return;
    std::shared_ptr<CAAnimation> copy = animation->copy();
    // Written as a negation so that NaN takes the transaction's duration along with zero and
    // negative values.
    if (!(copy->duration() > 0))
        copy->setDuration(CATransaction::animationDuration());
    if (!copy->timingFunction())
        copy->setTimingFunction(CATransaction::animationTimingFunction());
    double now = CACurrentMediaTime();
    if (copy->beginTime() == 0 || !std::isfinite(copy->beginTime()))
        copy->setBeginTime(now);

    // A key names at most one animation: the old holder is removed and later reports finished as
    // false. Animations with an empty key do not replace one another.
    if (!key.empty()) {
        auto it = std::find_if(animations_.begin(), animations_.end(),
                               [&](const Entry& e) { return e.key == key; });
        if (it != animations_.end())
            removeEntry(it);
    }

    auto run = std::make_shared<Run>();
    run->animation = copy;
    // Kept in the run and called by reportStop, so the transaction is told whether the animation
    // finishes or is cancelled.
    run->transactionDone = CATransaction::registerPendingAnimation();
    animations_.push_back({key, run});

    auto main = dispatch_get_main_queue();
    double begin = copy->beginTime();
    // Even an animation due at once starts from a queued block, so the delegate is not called from
    // inside addAnimation.
    if (begin <= now)
        dispatch_async(main, [run] { start(run); });
    else
        dispatch_after(atClockTime(begin), main, [run] { start(run); });

    // An endless animation (duration infinite) never ends by itself.
    double end = begin + copy->duration();
    if (!std::isfinite(end))
        return;
    // Weak, so a long animation does not keep its layer alive; the run itself is held strongly.
    std::weak_ptr<CALayer> weakLayer = self<CALayer>();
    dispatch_after(atClockTime(end), main, [run, weakLayer] {
        if (run->ended)
            return;
        // Does nothing if the begin block has already run; otherwise it reports the start here, so
        // that it still comes before the stop.
        start(run);
        run->ended = true;
        auto layer = weakLayer.lock();
        if (layer && run->animation->isRemovedOnCompletion()) {
            auto& list = layer->animations_;
            // Matched by run rather than by key, since keyless animations all share the empty key.
            // An animation that is not removed on completion stays listed with ended set, and
            // removing it later reports nothing more.
            list.erase(std::remove_if(list.begin(), list.end(), [&](const Entry& e) { return e.run == run; }),
                       list.end());
        }
        reportStop(run, true);
    });
}

void CALayer::removeEntry(std::vector<Entry>::iterator it) {
    // Taken before erase, which destroys the entry and invalidates the iterator.
    auto run = it->run;
    animations_.erase(it);
    cancel(run);
}

std::shared_ptr<CAAnimation> CALayer::animationForKey(const std::string& key) const {
    // Keyless animations cannot be looked up, although they are in the list.
    if (key.empty())
        return nullptr;
    for (const Entry& entry : animations_)
        if (entry.key == key)
            return entry.run->animation;
    return nullptr;
}

void CALayer::removeAnimationForKey(const std::string& key) {
    NSAssertMainThread();
    if (key.empty())
        return;
    auto it =
        std::find_if(animations_.begin(), animations_.end(), [&](const Entry& e) { return e.key == key; });
    if (it != animations_.end())
        removeEntry(it);
}

void CALayer::removeAllAnimations() {
    NSAssertMainThread();
    // The list is emptied before the runs are cancelled. This also takes the keyless animations,
    // which removeAnimationForKey cannot reach.
    std::vector<Entry> removed = std::move(animations_);
    animations_.clear();
    for (Entry& entry : removed) cancel(entry.run);
}

// Keys come in the order their animations were added. An ended animation kept on the layer is
// still included.
std::vector<std::string> CALayer::animationKeys() const {
    std::vector<std::string> keys;
    for (const Entry& entry : animations_)
        if (!entry.key.empty())
            keys.push_back(entry.key);
    return keys;
}

std::string CALayer::description() const {
    return "<" + className() + " frame = " + NSStringFromCGRect(frame()) + ">";
}
