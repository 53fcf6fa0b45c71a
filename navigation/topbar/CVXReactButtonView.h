#pragma once

#include <functional>
#include <string>

#include "navigation/core/CVXReactView.h"
#include "platform/foundation/CreateShared.h"
#include "platform/uikit/NSLayoutConstraint.h"

// A button component in a screen's top bar. Under the version-26 bar rules (see
// CVXBarDesign.h) it is sized by a width and a 44-point height constraint, centres its
// visible script content vertically (and once horizontally in its superview), and
// reports a growing width to its bar button item.
class CVXReactButtonView : public CVXComponentView {
public:
    std::string componentType() const override { return "TopBarButton"; }

    // The hosted view's initialiser with measure mode 0 whatever mode is given; then the
    // clear background and, under the version-26 rules, the constraints.
    void initWithHost(const std::shared_ptr<RCTHost>& host, const std::string& moduleName,
                      const ScriptValue& initialProperties, std::shared_ptr<CVXEventEmitter> eventEmitter,
                      RCTSurfaceSizeMeasureMode sizeMeasureMode, std::function<void()> readyBlock);

    // Called with the reported width and height when the width passes 44 points and
    // grows beyond any width reported before.
    using IntrinsicSizeHandler = std::function<void(double width, double height)>;
    const IntrinsicSizeHandler& intrinsicSizeDidChangeHandler() const { return intrinsicSizeHandler_; }
    void setIntrinsicSizeDidChangeHandler(IntrinsicSizeHandler handler) {
        intrinsicSizeHandler_ = std::move(handler);
    }

    void didMountComponentsWithRootTag(long rootTag) override;
    void surfaceDidChangeIntrinsicSize(const std::shared_ptr<RCTSurface>& surface) override;
    void layoutSubviews() override;
    // Main thread.
    void handleIntrinsicSizeChange(CGSize size);

    const NSLayoutConstraintPtr& widthConstraint() const { return widthConstraint_; }
    const NSLayoutConstraintPtr& heightConstraint() const { return heightConstraint_; }
    bool didCenterHorizontally() const { return didCenterHorizontally_; }
    double lastReportedWidth() const { return lastReportedWidth_; }

    // The view that holds the script content: the surface's view when it is a direct
    // subview, else the first subview; nil when there is none.
    std::shared_ptr<UIView> surfaceHostView() const;
    // The union of the visible leaf views' bounds in this view's coordinates (the zero
    // rectangle when there is none).
    CGRect visibleLeafContentBounds() const;
    CGSize measuredSurfaceContentSize() const;
    void centerSurfaceContentIfNeeded();

private:
    void accumulateLeafBoundsInContainer(const std::shared_ptr<UIView>& container, CGRect& unionRect) const;

    NSLayoutConstraintPtr widthConstraint_;
    NSLayoutConstraintPtr heightConstraint_;
    bool didCenterHorizontally_ = false;
    double lastReportedWidth_ = 0;
    IntrinsicSizeHandler intrinsicSizeHandler_;

protected:
    friend struct CreateAccess;
    CVXReactButtonView() = default;
    // Sizes itself after every mount of its surface.
    bool observesEveryMount() const override { return true; }
};
