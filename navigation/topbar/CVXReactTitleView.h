#pragma once

#include <functional>
#include <string>

#include "navigation/core/CVXReactView.h"
#include "platform/foundation/CreateShared.h"

// A title component in a screen's top bar. Alignment "fill" makes it fill the bar's
// title area at the bar's height; any other alignment lets the script content size it.
class CVXReactTitleView : public CVXComponentView {
public:
    std::string componentType() const override { return "TopBarTitle"; }

    // "fill": takes the frame, reports the frame's height (44 when it has none) and keeps
    // its size; otherwise flexes in width and height.
    void setAlignment(const std::string& alignment, CGRect frame);

    CGSize intrinsicContentSize() const override;
    CGSize sizeThatFits(CGSize size) const override;
    void layoutSubviews() override;

    // Resizes the view to the reporting view's intrinsic size (set while not filling).
    void rootViewDidChangeIntrinsicSize(const std::shared_ptr<UIView>& rootView);
    const std::function<void(CGSize)>& rootViewDidChangeIntrinsicSizeBlock() const {
        return rootViewDidChangeIntrinsicSize_;
    }

    bool fillParent() const { return fillParent_; }
    double expectedHeight() const { return expectedHeight_; }

protected:
    friend struct CreateAccess;
    CVXReactTitleView() = default;

private:
    bool fillParent_ = false;
    double expectedHeight_ = 0;
    std::function<void(CGSize)> rootViewDidChangeIntrinsicSize_;
};
