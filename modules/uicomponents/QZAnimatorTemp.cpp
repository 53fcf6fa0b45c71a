#include "modules/uicomponents/QZAnimatorTemp.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/NSRunLoop.h"
#include "platform/quartz/CADisplayLink.h"

QZAnimatorTemp::QZAnimatorTemp(double duration, std::vector<std::shared_ptr<QZAnimationTemp>> animations,
                               Completion completionHandler)
    : duration_(duration),
      animations_(std::move(animations)),
      completionHandler_(std::move(completionHandler)) {}

std::shared_ptr<QZAnimatorTemp> QZAnimatorTemp::animatorWithDuration(
    double duration, std::vector<std::shared_ptr<QZAnimationTemp>> animations, Completion completionHandler) {
    return createShared<QZAnimatorTemp>(duration, std::move(animations), std::move(completionHandler));
}

void QZAnimatorTemp::start() {
    if (displayLink_)
        return;
    auto self = this->self<QZAnimatorTemp>();
    displayLink_ =
        CADisplayLink::displayLinkWithTarget([self](CADisplayLink& link) { self->displayLinkDidTick(link); });
    displayLink_->addToRunLoop(NSRunLoop::mainRunLoop(), "kCFRunLoopCommonModes");
}

void QZAnimatorTemp::displayLinkDidTick(CADisplayLink& link) {
    // A frame stamped 0 (a clock that starts at 0) is still a first frame, so whether a
    // frame came before is kept apart from its time.
    if (hasPreviousFrame_)
        elapsedTime_ += link.timestamp() - previousFrameTimestamp_;
    previousFrameTimestamp_ = link.timestamp();
    hasPreviousFrame_ = true;

    double fraction = elapsedTime_ / duration_;
    double progress = std::isnan(fraction) ? 1 : std::min(fraction, 1.0);
    for (const auto& animation : animations_) animation->setProgress(progress);
    if (!(fraction >= 1))
        return;
    // The link holds this animator through its target: keep it alive to the end.
    auto keep = self<QZAnimatorTemp>();
    displayLink_->invalidate();
    displayLink_ = nullptr;
    if (auto completion = std::move(completionHandler_)) {
        completionHandler_ = nullptr;
        completion(true);
    }
}
