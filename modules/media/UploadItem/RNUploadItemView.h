#pragma once

#include <memory>

#include "platform/foundation/ScriptValue.h"
#include "platform/runtime/RCTViewManager.h"
#include "platform/uikit/UIImageView.h"

// Shows the picture of a media item ("UploadItemViewV2"): its "configuration" is an item
// map as RNUploadUtils::getImage takes it. A quick lower-quality picture may come first;
// a picture that cannot be read shows as none on white.
class RNUploadItemView : public UIImageView {
public:
    static std::shared_ptr<RNUploadItemView> create();

    const ScriptValue& configuration() const { return configuration_; }
    void setConfiguration(const ScriptValue& configuration);

protected:
    friend struct CreateAccess;
    RNUploadItemView() = default;

private:
    ScriptValue configuration_;
    unsigned long loads_ = 0;  // pictures of an earlier configuration arriving late are dropped
};

class RNUploadItemViewManager : public RCTViewManager {
public:
    static constexpr const char* kComponentName = "UploadItemViewV2";
    static void registerModule();
    std::shared_ptr<UIView> view() override;
    void setProps(const std::shared_ptr<UIView>& view, const ScriptValue& props) override;
};
