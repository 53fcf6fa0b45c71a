#pragma once

#include <memory>

#include "platform/foundation/CreateShared.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIView.h"

// A title label above a subtitle label, the pair centred vertically in the view.
class CVXTitleView : public UIView {
public:
    static std::shared_ptr<CVXTitleView> create(CGRect frame = CGRectZero);

    const UILabelPtr& titleLabel() const { return titleLabel_; }
    void setTitleLabel(UILabelPtr label) { titleLabel_ = std::move(label); }
    const UILabelPtr& subtitleLabel() const { return subtitleLabel_; }
    void setSubtitleLabel(UILabelPtr label) { subtitleLabel_ = std::move(label); }

    // Stacks the labels at their own heights, full width, the pair centred vertically
    // (a missing label counts as 0 high).
    void layoutSubviews() override;
    void setTitleColor(const UIColorPtr& color);
    void setSubtitleColor(const UIColorPtr& color);

protected:
    friend struct CreateAccess;
    CVXTitleView() = default;

private:
    UILabelPtr titleLabel_;
    UILabelPtr subtitleLabel_;
};
