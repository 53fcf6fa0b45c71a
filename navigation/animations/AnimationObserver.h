#pragma once

#include <functional>
#include <utility>
#include <vector>

// Raised while a push or a modal presentation animates: the push and show-modal
// commands begin it, a component screen's appearance ends it. Blocks registered for
// the end run once, in order, at the next end. Main thread only.
class AnimationObserver {
public:
    static AnimationObserver& sharedObserver();

    void beginAnimation() { isAnimating_ = true; }
    void endAnimation();
    void registerAnimationEndedBlock(std::function<void()> block) {
        animationEndedBlocks_.push_back(std::move(block));
    }

    bool isAnimating() const { return isAnimating_; }
    void setIsAnimating(bool animating) { isAnimating_ = animating; }

private:
    bool isAnimating_ = false;
    std::vector<std::function<void()>> animationEndedBlocks_;
};
