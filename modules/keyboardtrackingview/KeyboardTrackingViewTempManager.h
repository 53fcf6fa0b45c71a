#pragma once

#include <memory>

#include "platform/runtime/RCTViewManager.h"

class KeyboardTrackingViewTemp;

// Makes the scripts' "KeyboardTrackingViewTemp" nodes, as the module
// "KeyboardTrackingViewTempManager", with its scroll behaviours as constants and:
//   getNativeProps(tag) → {trackingViewHeight, keyboardHeight, contentTopInset}
//   scrollToStart(tag)   scrolls the managed list to its start
// A tag that names no tracking view is logged; getNativeProps then rejects with code "1".
class KeyboardTrackingViewTempManager : public RCTViewManager {
public:
    static constexpr const char* kName = "KeyboardTrackingViewTempManager";
    static void registerModule();

    std::shared_ptr<UIView> view() override;
    void setProps(const std::shared_ptr<UIView>& view, const ScriptValue& props) override;
    ScriptValue constantsToExport() override;
    void exportMethods(RCTMethodExporter& exporter) override;

    void getNativeProps(long reactTag, RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    void scrollToStart(long reactTag);

private:
    std::shared_ptr<KeyboardTrackingViewTemp> trackingViewForTag(long reactTag) const;
};
