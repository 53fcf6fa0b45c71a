#pragma once

#include <memory>

#include "platform/foundation/CreateShared.h"
#include "platform/runtime/RCTViewManager.h"
#include "platform/uikit/UIImageView.h"

class UIScrollView;

// A header image that moves with the scroll view beside it: scrolled up it slides up at
// `parallaxSpeed` and fades out over `maxParallaxMove` points; pulled down it slides down
// and grows, up to twice its size at a pull of `maxParallaxMove`. That distance is the
// view's height × `maxParallaxMovePercent`, taken at each change of size. The scroll view
// is the first of the runtime's scroll views among the view's siblings when the view
// enters a window; it is kept from then on.
class ParallaxImageView : public UIImageView {
public:
    static std::shared_ptr<ParallaxImageView> create();
    ~ParallaxImageView() override;

    float parallaxSpeed() const { return parallaxSpeed_; }
    void setParallaxSpeed(float speed) { parallaxSpeed_ = speed; }
    float maxParallaxMovePercent() const { return maxParallaxMovePercent_; }
    void setMaxParallaxMovePercent(float percent) { maxParallaxMovePercent_ = percent; }
    float maxParallaxMove() const { return maxParallaxMove_; }
    const std::shared_ptr<UIScrollView>& scrollView() const { return scrollView_; }

    void setFrame(CGRect frame) override;
    void didMoveToWindow() override;

private:
    friend struct CreateAccess;
    ParallaxImageView() = default;
    void scrollViewDidChangeContentOffset();

    float parallaxSpeed_ = 0.45f;
    float maxParallaxMovePercent_ = 0.345f;
    float maxParallaxMove_ = 0;
    std::shared_ptr<UIScrollView> scrollView_;
};

// Makes the scripts' "ParallaxImageView" nodes (main queue). Props: "source" (an image
// source), "maxParallxMovePercent" and "parallaxSpeed" (numbers).
class ParallaxImageViewManager : public RCTViewManager {
public:
    static constexpr const char* kName = "ParallaxImageViewManager";
    static void registerModule();

    std::shared_ptr<UIView> view() override;
    void setProps(const std::shared_ptr<UIView>& view, const ScriptValue& props) override;
};
