// The scripts' timers (the prelude's setTimeout and setInterval) on the platform clock.

#include <algorithm>
#include <cmath>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/ScriptNumber.h"
#include "platform/runtime/RCTInstanceContext.h"

namespace rct_instance {

namespace {

void schedule(std::shared_ptr<RCTScriptTimer> timer, std::weak_ptr<RCTInstance> weak, dispatch_time_t due) {
    // The main queue hands the firing on, so that a manual clock runs every firing
    // (and the re-arming of intervals) within the advance that reaches it.
    dispatch_after(due, dispatch_get_main_queue(), [timer, weak, due] {
        if (timer->cancelled.load())
            return;
        auto instance = weak.lock();
        if (!instance || !instance->isValid())
            return;
        if (timer->repeats)
            schedule(timer, weak, dispatch_time(due, timer->intervalNanoseconds));
        auto id = timer->id;
        Context::perform(instance, [id](Context& context) {
            auto found = context.timers.find(id);
            if (found == context.timers.end())
                return;
            if (!found->second->repeats)
                context.timers.erase(found);
            callEntry(context, context.fireTimer, {JSValueMakeNumber(context.ctx, static_cast<double>(id))});
        });
    });
}

JSValueRef setTimer(Context& context, JSContextRef ctx, size_t argc, const JSValueRef argv[], JSValueRef*) {
    double id = numberArgument(ctx, argc, argv, 0);
    double delay = numberArgument(ctx, argc, argv, 1);
    bool repeats = argc > 2 && JSValueToBoolean(ctx, argv[2]);
    auto timerId = script::integerFromNumber<int64_t>(id);
    if (!timerId)
        return JSValueMakeUndefined(ctx);
    if (std::isnan(delay) || delay < 0)
        delay = 0;
    auto timer = std::make_shared<RCTScriptTimer>();
    timer->id = *timerId;
    timer->repeats = repeats;
    // An interval of zero would never let the clock move on.
    double intervalMs = repeats ? std::max(delay, 1.0) : delay;
    auto interval = script::integerFromNumber<int64_t>(std::round(intervalMs * NSEC_PER_MSEC));
    auto wait = script::integerFromNumber<int64_t>(std::round(delay * NSEC_PER_MSEC));
    context.timers[timer->id] = timer;
    // A wait longer than the clock can count (centuries) never comes: the timer stays
    // registered, so clearing it still works.
    if (!interval || !wait)
        return JSValueMakeUndefined(ctx);
    timer->intervalNanoseconds = *interval;
    schedule(timer, context.weakOwner(), dispatch_time(DISPATCH_TIME_NOW, *wait));
    return JSValueMakeUndefined(ctx);
}

JSValueRef clearTimer(Context& context, JSContextRef ctx, size_t argc, const JSValueRef argv[], JSValueRef*) {
    double id = numberArgument(ctx, argc, argv, 0);
    auto timerId = script::integerFromNumber<int64_t>(id);
    if (!timerId)
        return JSValueMakeUndefined(ctx);
    auto found = context.timers.find(*timerId);
    if (found != context.timers.end()) {
        found->second->cancelled = true;
        context.timers.erase(found);
    }
    return JSValueMakeUndefined(ctx);
}

}  // namespace

void bindTimers(Context& context, JSObjectRef native) {
    bind(context, native, "setTimer", setTimer);
    bind(context, native, "clearTimer", clearTimer);
}

void cancelTimers(Context& context) {
    for (auto& [id, timer] : context.timers) timer->cancelled = true;
    context.timers.clear();
}

}  // namespace rct_instance
