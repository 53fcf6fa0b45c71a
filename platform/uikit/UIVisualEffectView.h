/*
 * Declares a view that pairs a replaceable effect with one content view made at creation. The
 * constructor is protected because create also has to build and attach that content view.
 */
#pragma once

#include <memory>

#include "platform/foundation/CreateShared.h"
#include "platform/uikit/UIBlurEffect.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIVisualEffect.h"

// Shows an effect behind its content view (subviews belong in contentView()).
class UIVisualEffectView : public UIView {
public:
    static std::shared_ptr<UIVisualEffectView> create(std::shared_ptr<UIVisualEffect> effect,
                                                      CGRect frame = CGRectZero);

    std::shared_ptr<UIVisualEffect> effect() const { return effect_; }
    // Only swaps the pointer; drawRect and dumpDetails read it on their next run. Null leaves no
    // tint and no detail text.
    void setEffect(std::shared_ptr<UIVisualEffect> effect) { effect_ = std::move(effect); }
    // Fills the view and follows its size.
    std::shared_ptr<UIView> contentView() const { return contentView_; }

    void drawRect(CGRect rect) override;
    std::string dumpDetails() const override;

protected:
    friend struct CreateAccess;
    UIVisualEffectView() = default;

private:
    std::shared_ptr<UIVisualEffect> effect_;
    // Null until create fills it; afterwards the view tree holds it as a subview too.
    std::shared_ptr<UIView> contentView_;
};

using UIVisualEffectViewPtr = std::shared_ptr<UIVisualEffectView>;
