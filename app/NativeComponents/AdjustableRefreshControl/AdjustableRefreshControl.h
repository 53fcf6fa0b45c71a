#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/CreateShared.h"
#include "platform/runtime/RCTViewManager.h"
#include "platform/uikit/UIRefreshControl.h"

// A pull-to-refresh control drawn (adjustX, adjustY) points away from where it is placed.
class AdjustableRefreshControl : public UIRefreshControl {
public:
    static std::shared_ptr<AdjustableRefreshControl> create();

    int32_t adjustX() const { return adjustX_; }
    void setAdjustX(int32_t x) { adjustX_ = x; }
    int32_t adjustY() const { return adjustY_; }
    void setAdjustY(int32_t y) { adjustY_ = y; }
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }

    // Every placement is moved by the adjustment.
    void setFrame(CGRect frame) override;

protected:
    friend struct CreateAccess;
    AdjustableRefreshControl() = default;

private:
    int32_t adjustX_ = 0;
    int32_t adjustY_ = 0;
    std::string title_;
};

// Makes the scripts' "AdjustableRefreshControl" nodes (main queue). Props: "refreshing"
// (boolean), "tintColor", "title", "adjustX" and "adjustY" (integers, points); "onRefresh"
// hears the user's pull.
class AdjustableRefreshControlManager : public RCTViewManager {
public:
    static constexpr const char* kName = "AdjustableRefreshControlManager";
    static void registerModule();

    std::shared_ptr<UIView> view() override;
    void setProps(const std::shared_ptr<UIView>& view, const ScriptValue& props) override;
};
