#pragma once

#include <functional>
#include <memory>

#include "platform/quartz/CAMediaTimingFunction.h"

// Groups layer changes and animations, in the platform's manner. Main thread only.
//
// Transactions nest. Settings (duration, timing function, disabled actions) are looked
// up from the innermost transaction outwards, so an inner one inherits what it does not
// set. Setting anything, or a completion block, while no transaction is open opens an
// implicit one, committed at the next turn of the main run loop.
//
// Completion: the block covers the animations added after it was set (to any layer,
// in this transaction or one nested in it). It runs once the transaction is committed
// and all of them have ended, removed or finished, right after the last one's
// animationDidStop. With none pending at commit it runs on the next turn of the main
// run loop (dispatched to the main queue), never inside commit itself, so code after
// commit still runs first. Replacing the block drops the earlier one unrun.
class CATransaction {
public:
    static void begin();
    // Without an open transaction, logs and does nothing.
    static void commit();

    // Seconds; 0.25 unless set.
    static double animationDuration();
    static void setAnimationDuration(double duration);
    static std::shared_ptr<CAMediaTimingFunction> animationTimingFunction();
    static void setAnimationTimingFunction(std::shared_ptr<CAMediaTimingFunction> function);
    static bool disableActions();
    static void setDisableActions(bool disable);
    static std::function<void()> completionBlock();
    static void setCompletionBlock(std::function<void()> block);

    // Open transactions, the implicit one included.
    static size_t depth();

    // For animations that do not go through CALayer::addAnimation (view animations):
    // counts one animation as added now, in every open transaction. Call the answer
    // once when that animation ends; later calls do nothing. Dropping it uncalled keeps
    // the transactions' completion blocks from ever running.
    using AnimationEnded = std::function<void()>;
    static AnimationEnded registerPendingAnimation();
};
