// View animations: UIView's class methods animateWithDuration and friends. There is
// nothing to interpolate in a headless view, so the block's changes apply at once; what
// remains of an animation is its time: the completion runs when the platform clock
// reaches its end, and it can be cancelled before that.

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/quartz/CAAnimation.h"
#include "platform/quartz/CABase.h"
#include "platform/quartz/CATransaction.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIViewAnimationInternal.h"

namespace {

struct Animation {
    std::vector<std::weak_ptr<UIView>> views;  // the views the block changed
    std::vector<const UIView*> identities;     // for matching while the views live
    UIView::CompletionBlock completion;
    bool done = false;
    // Layer animations still running (one per changed view), and whether all finished.
    size_t remaining = 0;
    bool allFinished = true;
    // For an animation without layer animations: tells the open transactions it ended.
    CATransaction::AnimationEnded transactionEnded;
};

struct AnimationState {
    std::vector<std::shared_ptr<Animation>> building;  // blocks being run, innermost last
    std::vector<std::shared_ptr<Animation>> running;
    std::vector<double> durations;  // of the blocks being run
    int withoutAnimation = 0;
    bool enabled = true;
};

AnimationState& animationState() {
    static AnimationState state;
    return state;
}

void finish(const std::shared_ptr<Animation>& animation, bool finished) {
    if (animation->done)
        return;
    animation->done = true;
    auto& running = animationState().running;
    running.erase(std::remove(running.begin(), running.end(), animation), running.end());
    auto completion = std::move(animation->completion);
    animation->completion = nullptr;
    auto ended = std::move(animation->transactionEnded);
    animation->transactionEnded = nullptr;
    if (completion)
        completion(finished);
    if (ended)
        ended();
}

uint64_t nextAnimationNumber() {
    static uint64_t number = 0;
    return ++number;
}

void run(double duration, double delay, const UIView::AnimationBlock& animations,
         UIView::CompletionBlock completion, const std::vector<std::shared_ptr<UIView>>& touched = {}) {
    auto& state = animationState();
    auto animation = std::make_shared<Animation>();
    for (const auto& view : touched) {
        if (!view)
            continue;
        animation->views.push_back(view);
        animation->identities.push_back(view.get());
    }
    bool enabled = UIView::areAnimationsEnabled();
    state.building.push_back(animation);
    state.durations.push_back(enabled ? std::max(0.0, duration) : 0);
    struct Pop {
        AnimationState& state;
        ~Pop() {
            state.building.pop_back();
            state.durations.pop_back();
        }
    };
    {
        Pop pop{state};
        if (animations)
            animations();
    }
    animation->completion = std::move(completion);
    state.running.push_back(animation);

    std::vector<std::shared_ptr<UIView>> views;
    for (auto& weak : animation->views) {
        if (auto view = weak.lock())
            views.push_back(view);
    }
    std::weak_ptr<Animation> weak = animation;
    if (!enabled || duration <= 0 || views.empty()) {
        // Nothing to animate on a layer: the animation is only its time.
        animation->transactionEnded = CATransaction::registerPendingAnimation();
        double total = enabled ? std::max(0.0, delay) + std::max(0.0, duration) : 0;
        auto done = [weak] {
            if (auto animation = weak.lock())
                finish(animation, true);
        };
        // Without time to wait, the completion comes on the next turn of the main queue.
        if (total > 0) {
            dispatch_after(dispatch_time_after(total), dispatch_get_main_queue(), done);
        } else {
            dispatch_async(dispatch_get_main_queue(), done);
        }
        return;
    }
    // One layer animation per changed view: removing a layer's animations cancels the
    // view animation, and open transactions wait for them.
    std::string key = "UIViewAnimation." + std::to_string(nextAnimationNumber());
    animation->remaining = views.size();
    for (auto& view : views) {
        auto record = CAAnimation::animation();
        record->setDuration(duration);
        if (delay > 0)
            record->setBeginTime(CACurrentMediaTime() + delay);
        record->setCompletion([weak](bool finished) {
            auto animation = weak.lock();
            if (!animation || animation->done)
                return;
            animation->allFinished = animation->allFinished && finished;
            if (animation->remaining > 0 && --animation->remaining == 0) {
                finish(animation, animation->allFinished);
            }
        });
        view->layer()->addAnimation(record, key);
    }
}

}  // namespace

void uikit_animation::noteChange(UIView& view) {
    auto& building = animationState().building;
    if (building.empty())
        return;
    auto& animation = *building.back();
    if (std::find(animation.identities.begin(), animation.identities.end(), &view) !=
        animation.identities.end()) {
        return;
    }
    animation.identities.push_back(&view);
    animation.views.push_back(view.weakSelf<UIView>());
}

void UIView::animateWithDuration(double duration, double delay, UIViewAnimationOptions,
                                 const AnimationBlock& animations, CompletionBlock completion) {
    run(duration, delay, animations, std::move(completion));
}

void UIView::animateWithDuration(double duration, const AnimationBlock& animations,
                                 CompletionBlock completion) {
    run(duration, 0, animations, std::move(completion));
}

void UIView::animateWithDuration(double duration, double delay, CGFloat, CGFloat, UIViewAnimationOptions,
                                 const AnimationBlock& animations, CompletionBlock completion) {
    run(duration, delay, animations, std::move(completion));
}

void UIView::transitionWithView(const std::shared_ptr<UIView>& view, double duration, UIViewAnimationOptions,
                                const AnimationBlock& animations, CompletionBlock completion) {
    run(duration, 0, animations, std::move(completion), {view});
}

void UIView::transitionFromView(const std::shared_ptr<UIView>& fromView,
                                const std::shared_ptr<UIView>& toView, double duration,
                                UIViewAnimationOptions options, CompletionBlock completion) {
    run(duration, 0,
        [&] {
            if (options & UIViewAnimationOptionShowHideTransitionViews) {
                if (fromView)
                    fromView->setHidden(true);
                if (toView)
                    toView->setHidden(false);
                return;
            }
            auto superview = fromView ? fromView->superview() : nullptr;
            if (superview && toView) {
                superview->insertSubviewAboveSubview(toView, fromView);
            }
            if (fromView)
                fromView->removeFromSuperview();
        },
        std::move(completion), {fromView, toView});
}

void UIView::animateKeyframesWithDuration(double duration, double delay, UIViewKeyframeAnimationOptions,
                                          const AnimationBlock& animations, CompletionBlock completion) {
    run(duration, delay, animations, std::move(completion));
}

void UIView::addKeyframeWithRelativeStartTime(double, double, const AnimationBlock& animations) {
    if (animations)
        animations();
}

void UIView::performWithoutAnimation(const AnimationBlock& actions) {
    auto& state = animationState();
    ++state.withoutAnimation;
    struct Restore {
        AnimationState& state;
        ~Restore() { --state.withoutAnimation; }
    } restore{state};
    if (actions)
        actions();
}

bool UIView::areAnimationsEnabled() {
    auto& state = animationState();
    return state.enabled && state.withoutAnimation == 0;
}

void UIView::setAnimationsEnabled(bool enabled) {
    animationState().enabled = enabled;
}

double UIView::inheritedAnimationDuration() {
    auto& durations = animationState().durations;
    return durations.empty() ? 0 : durations.back();
}

void UIView::removeAllAnimations() {
    // Layer animations report their own removal (finished NO on the next turn).
    layer()->removeAllAnimations();
    auto running = animationState().running;
    for (auto& animation : running) {
        if (animation->remaining > 0 || std::find(animation->identities.begin(), animation->identities.end(),
                                                  this) == animation->identities.end()) {
            continue;
        }
        // An animation of time only: cancelled now, told on the next turn of the main
        // queue, as the platform does.
        auto& list = animationState().running;
        list.erase(std::remove(list.begin(), list.end(), animation), list.end());
        dispatch_async(dispatch_get_main_queue(), [animation] { finish(animation, false); });
    }
}

bool UIView::hasRunningAnimations() const {
    for (auto& animation : animationState().running) {
        if (std::find(animation->identities.begin(), animation->identities.end(), this) !=
            animation->identities.end()) {
            return true;
        }
    }
    return false;
}
