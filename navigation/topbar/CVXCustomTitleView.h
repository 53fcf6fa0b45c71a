#pragma once

#include <memory>
#include <string>

#include "platform/foundation/CreateShared.h"
#include "platform/runtime/RCTSurface.h"
#include "platform/uikit/UIView.h"

class CVXReactView;

// Holds one hosted script view in a navigation bar: "fill" stretches it over the frame
// it is given (a stack's bar background); "center" lets the script content size it.
class CVXCustomTitleView : public UIView, public RCTSurfaceDelegate {
public:
    static std::shared_ptr<CVXCustomTitleView> create(CGRect frame, std::shared_ptr<CVXReactView> subView,
                                                      const std::string& alignment);

    const std::shared_ptr<CVXReactView>& subView() const { return subView_; }
    void setSubView(std::shared_ptr<CVXReactView> view) { subView_ = std::move(view); }
    // "center" when nothing is stored.
    std::string alignment() const { return alignment_.empty() ? "center" : alignment_; }
    void setAlignment(std::string alignment) { alignment_ = std::move(alignment); }

    CGSize sizeThatFits(CGSize size) const override;
    void layoutSubviews() override;

    // The hosted view's surface, while this view is its delegate ("center").
    void surfaceDidChangeIntrinsicSize(const std::shared_ptr<RCTSurface>& surface) override;
    void surfaceDidChangeStage(const std::shared_ptr<RCTSurface>& surface, RCTSurfaceStage stage) override;

protected:
    friend struct CreateAccess;
    CVXCustomTitleView() = default;

private:
    bool fills() const { return alignment_ == "fill"; }

    std::shared_ptr<CVXReactView> subView_;
    std::string alignment_;
};
