/*
 * Connects script calls to native tracking views: it creates the views, hands them their props and
 * answers two methods that name a view by its react tag. Both methods use the same lookup and
 * check its result before touching the view. No state is kept here; the figures reported to
 * scripts are read from the view at the time of the call.
 */
#include "modules/keyboardtrackingview/KeyboardTrackingViewTempManager.h"

#include <cmath>

#include "modules/keyboardtrackingview/KeyboardTrackingViewTemp.h"
#include "platform/runtime/RCTLog.h"

namespace {
const char* const kErrorDomain = "com.KeyboardTrackingViewTemp";
}  // namespace

void KeyboardTrackingViewTempManager::registerModule() {
    RCTRegisterViewManager<KeyboardTrackingViewTempManager>(kName);
}

std::shared_ptr<UIView> KeyboardTrackingViewTempManager::view() {
    return KeyboardTrackingViewTemp::create();
}

void KeyboardTrackingViewTempManager::setProps(const std::shared_ptr<UIView>& view,
                                               const ScriptValue& props) {
    // The cast is unchecked, so the view passed in must be one that view() made.
    std::static_pointer_cast<KeyboardTrackingViewTemp>(view)->setProps(props);
}

ScriptValue KeyboardTrackingViewTempManager::constantsToExport() {
    // These numbers must stay equal to the values of KeyboardTrackingScrollBehavior, since scripts
    // know the behaviours only through them.
    return {{"KeyboardTrackingScrollBehaviorNone", 0},
            {"KeyboardTrackingScrollBehaviorScrollToBottomInvertedOnly", 1},
            {"KeyboardTrackingScrollBehaviorFixedOffset", 2}};
}

void KeyboardTrackingViewTempManager::exportMethods(RCTMethodExporter& exporter) {
    exporter.method("getNativeProps", &KeyboardTrackingViewTempManager::getNativeProps);
    exporter.method("scrollToStart", &KeyboardTrackingViewTempManager::scrollToStart);
}

std::shared_ptr<KeyboardTrackingViewTemp> KeyboardTrackingViewTempManager::trackingViewForTag(
    long reactTag) const {
    // The checked cast gives null for a tag that belongs to another kind of view, so callers treat
    // that the same as an unknown tag.
    return std::dynamic_pointer_cast<KeyboardTrackingViewTemp>(viewForReactTag(reactTag));
}

namespace {
std::string missingViewMessage(long reactTag) {
    return "Error: cannot find KeyboardTrackingViewTemp with tag #" + std::to_string(reactTag);
}
}  // namespace

void KeyboardTrackingViewTempManager::getNativeProps(long reactTag, RCTPromiseResolveBlock resolve,
                                                     RCTPromiseRejectBlock reject) {
    auto view = trackingViewForTag(reactTag);
    if (!view) {
        std::string message = missingViewMessage(reactTag);
        RCTLogError("%s", message.c_str());
        reject("1", message,
               NSError::errorWithDomain(kErrorDomain, 1, {{NSLocalizedFailureReasonErrorKey, message}}));
        // Returning here keeps the promise to a single answer and the null view from being read
        // below.
        return;
    }
    resolve({{"trackingViewHeight", view->bounds().size.height},
             {"keyboardHeight", view->getKeyboardHeight()},
             {"contentTopInset", view->getScrollViewTopContentInset()}});
}

void KeyboardTrackingViewTempManager::scrollToStart(long reactTag) {
    auto view = trackingViewForTag(reactTag);
    if (!view) {
        RCTLogError("%s", missingViewMessage(reactTag).c_str());
        return;
    }
    view->scrollToStart();
}
