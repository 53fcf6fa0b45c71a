#include "navigation/animations/AnimationObserver.h"

AnimationObserver& AnimationObserver::sharedObserver() {
    static AnimationObserver observer;
    return observer;
}

void AnimationObserver::endAnimation() {
    isAnimating_ = false;
    // A block may register another, which waits for the next end.
    auto blocks = std::exchange(animationEndedBlocks_, {});
    for (auto& block : blocks) block();
}
