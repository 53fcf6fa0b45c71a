/*
 * Provides a refresh control whose position scripts can shift, and the manager that creates it and
 * applies its props. Script offsets are clamped to 32-bit integers, kept in the control and added
 * whenever a frame is set. A pull travels the other way, from the control's value-changed action
 * through the manager to the scripts' onRefresh.
 */
#include "app/NativeComponents/AdjustableRefreshControl/AdjustableRefreshControl.h"

#include <cmath>
#include <limits>

#include "platform/runtime/RCTConvert.h"
#include "platform/uikit/UIColor.h"

namespace {

// Script numbers as the 32-bit points the control keeps; out of range they are clamped.
int32_t refreshAdjustment(const ScriptValue& value) {
    double number = RCTConvert::NSNumber(value).value_or(0);
    // NaN must be caught first: fmin and fmax ignore a NaN operand, so it would come out as the
    // highest value.
    if (std::isnan(number))
        return 0;
    constexpr double lowest = std::numeric_limits<int32_t>::min();
    constexpr double highest = std::numeric_limits<int32_t>::max();
    // Clamping as doubles keeps the cast in range: 3e9 becomes 2147483647, while 2.7 is cut to 2.
    return static_cast<int32_t>(std::fmax(lowest, std::fmin(highest, number)));
}

}  // namespace

std::shared_ptr<AdjustableRefreshControl> AdjustableRefreshControl::create() {
    return createShared<AdjustableRefreshControl>();
}

// Expects the unadjusted frame: with adjustY 20, y = -60 is placed at -40. A changed adjustment
// takes effect at the next call.
void AdjustableRefreshControl::setFrame(CGRect frame) {
    frame.origin.x += adjustX_;
    frame.origin.y += adjustY_;
    UIRefreshControl::setFrame(frame);
}

void AdjustableRefreshControlManager::registerModule() {
    RCTRegisterViewManager<AdjustableRefreshControlManager>(kName);
}

std::shared_ptr<UIView> AdjustableRefreshControlManager::view() {
    auto control = AdjustableRefreshControl::create();
    std::weak_ptr<AdjustableRefreshControlManager> manager = self<AdjustableRefreshControlManager>();
    // Weak, so that the control's own handler does not keep it alive.
    std::weak_ptr<AdjustableRefreshControl> weakControl = control;
    control->addTarget(
        [manager, weakControl](UIControl&) {
            auto self = manager.lock();
            auto control = weakControl.lock();
            if (self && control)
                self->dispatchEvent(control, "onRefresh", ScriptValue::object());
        },
        UIControlEventValueChanged);
    return control;
}

void AdjustableRefreshControlManager::setProps(const std::shared_ptr<UIView>& view,
                                               const ScriptValue& props) {
    auto control = std::dynamic_pointer_cast<AdjustableRefreshControl>(view);
    if (!control || !props.is_object())
        return;
    // An absent prop leaves the control's current value alone.
    if (props.contains("adjustX"))
        control->setAdjustX(refreshAdjustment(props["adjustX"]));
    if (props.contains("adjustY"))
        control->setAdjustY(refreshAdjustment(props["adjustY"]));
    if (props.contains("tintColor"))
        control->setTintColor(RCTConvert::UIColor(props["tintColor"]));
    if (props.contains("title"))
        control->setTitle(RCTConvert::NSString(props["title"]).value_or(""));
    if (props.contains("refreshing")) {
        bool refreshing = RCTConvert::BOOL(props["refreshing"]).value_or(false);
        // Acts only on a change of state, so repeating the same value does not begin or end
        // refreshing twice.
        if (refreshing && !control->isRefreshing())
            control->beginRefreshing();
        else if (!refreshing && control->isRefreshing())
            control->endRefreshing();
    }
}
