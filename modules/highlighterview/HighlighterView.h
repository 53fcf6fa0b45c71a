#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/CreateShared.h"
#include "platform/foundation/ScriptValue.h"
#include "platform/runtime/RCTViewManager.h"
#include "platform/uikit/UIView.h"

class HighlighterViewManager;

// Covers its area with a translucent overlay and cuts a rounded hole around a highlighted
// rectangle, optionally stroking the hole's edge (the outer half of the line shows). The
// rectangle is "highlightFrame", or the frame of the view that "highlightViewTag" names
// (watched until it has a size), widened by "innerPadding" and "minimumRectSize" or
// replaced by the padding and offset of "highlightViewTagParams".
class HighlighterView : public UIView {
public:
    static std::shared_ptr<HighlighterView> initWithFrame(CGRect frame,
                                                          std::weak_ptr<HighlighterViewManager> bridge);
    ~HighlighterView() override;

    void setProps(const ScriptValue& props);
    void setHighlightFrame(CGRect frame);
    void setHighlightViewTag(std::optional<long> tag);
    // Highlights the view a tag names, at once or, while it has no size, once it has one.
    void highlightView(const std::shared_ptr<UIView>& view);
    void setHighlightViewTagParams(ScriptValue params);
    void setOverlayColor(std::shared_ptr<UIColor> color);
    void setBorderRadius(std::optional<CGFloat> radius) { borderRadius_ = radius; }
    void setStrokeColor(std::shared_ptr<UIColor> color) { strokeColor_ = std::move(color); }
    void setStrokeWidth(std::optional<CGFloat> width) { strokeWidth_ = width; }
    void setMinimumRectSize(CGSize size);
    void setInnerPadding(CGFloat padding);

    CGRect highlightFrame() const { return highlightFrame_; }
    CGRect viewBasedHighlightFrame() const { return viewBasedHighlightFrame_; }
    CGRect getHighlightRect() const;
    CGSize getCornerRadiiForHighlightRect(CGRect rect) const;
    void drawRect(CGRect rect) override;

protected:
    friend struct CreateAccess;
    HighlighterView() = default;

private:
    CGRect adjustFrame(CGRect rect) const;
    void setViewBasedHighlightFrameFromView(const std::shared_ptr<UIView>& view);
    void clearObserver();

    CGRect highlightFrame_ = CGRectNull;
    ScriptValue highlightViewTagParams_;
    std::shared_ptr<UIColor> overlayColor_;
    std::optional<CGFloat> borderRadius_;
    std::shared_ptr<UIColor> strokeColor_;
    std::optional<CGFloat> strokeWidth_;
    CGSize minimumRectSize_ = CGSizeZero;
    CGFloat innerPadding_ = 0;
    CGRect viewBasedHighlightFrame_ = CGRectNull;
    std::shared_ptr<UIView> highlightedView_;
    std::weak_ptr<HighlighterViewManager> bridge_;
};

// Makes the scripts' "HighlighterView" nodes (main queue).
class HighlighterViewManager : public RCTViewManager {
public:
    static constexpr const char* kName = "HighlighterViewManager";
    static void registerModule();

    std::shared_ptr<UIView> view() override;
    void setProps(const std::shared_ptr<UIView>& view, const ScriptValue& props) override;
};
