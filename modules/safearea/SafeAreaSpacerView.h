#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/CreateShared.h"
#include "platform/runtime/RCTComponentViews.h"
#include "platform/runtime/RCTViewManager.h"
#include "platform/uikit/UIGeometry.h"

class SafeAreaSpacerViewManager;

// The insets a spacer hands its layout node.
class SafeAreaSpacerViewLocalData {
public:
    explicit SafeAreaSpacerViewLocalData(UIEdgeInsets insets) : insets_(insets) {}
    static std::shared_ptr<SafeAreaSpacerViewLocalData> initWithInsets(UIEdgeInsets insets) {
        return std::make_shared<SafeAreaSpacerViewLocalData>(insets);
    }
    UIEdgeInsets insets() const { return insets_; }

private:
    UIEdgeInsets insets_;
};

// The spacer's node in the layout: its height is the spacer's top plus bottom inset, and a
// height the scripts set is ignored.
class SafeAreaSpacerShadowView {
public:
    void setLocalData(const std::shared_ptr<SafeAreaSpacerViewLocalData>& data);
    void setHeight(float height) {}
    std::optional<float> height() const { return height_; }
    // Whether the local data has set "height" since the last read (the runtime lays out again).
    bool takeHeightWasSet() { return std::exchange(heightWasSet_, false); }

private:
    std::optional<float> height_;
    bool heightWasSet_ = false;
};

// A view whose layout height is its own top plus bottom safe-area inset. An inset change of
// more than one device pixel goes to its layout node as local data; the frame the layout
// then gives it changes its safe area once more, which it ignores.
class SafeAreaSpacerView : public RCTViewComponentView {
public:
    static std::shared_ptr<SafeAreaSpacerView> initWithBridge(
        std::weak_ptr<SafeAreaSpacerViewManager> manager);

    void safeAreaInsetsDidChange() override;
    // The runtime places the view as its layout node says.
    void reactSetFrame(CGRect frame);

    UIEdgeInsets currentSafeAreaInsets() const { return currentSafeAreaInsets_; }
    const std::shared_ptr<SafeAreaSpacerShadowView>& shadowView() const { return shadowView_; }

protected:
    friend struct CreateAccess;
    SafeAreaSpacerView() = default;

private:
    UIEdgeInsets currentSafeAreaInsets_ = UIEdgeInsetsZero;
    bool ignoreNextInsetUpdate_ = false;
    bool insetsWereUpdated_ = false;
    std::weak_ptr<SafeAreaSpacerViewManager> manager_;
    std::shared_ptr<SafeAreaSpacerShadowView> shadowView_ = std::make_shared<SafeAreaSpacerShadowView>();
};

// Makes the scripts' "SafeAreaSpacerView" nodes (main queue) and hands each spacer's local
// data to its layout node.
class SafeAreaSpacerViewManager : public RCTViewManager {
public:
    static constexpr const char* kName = "SafeAreaSpacerViewManager";
    static void registerModule();

    std::shared_ptr<UIView> view() override;
    void setLocalData(const std::shared_ptr<SafeAreaSpacerView>& view,
                      const std::shared_ptr<SafeAreaSpacerViewLocalData>& data);
};
