#pragma once

#include <memory>
#include <string>

#include "modules/uicomponents/QZAnimationTemp.h"
#include "platform/foundation/CreateShared.h"
#include "platform/foundation/NSObject.h"

class UIView;

// Animates one key path of one view from the value it has when the animation is made to
// a target value. Key paths: "frame" and "bounds" (boxed rectangles, NSValue) and
// "backgroundColor" and "tintColor" (colours); any other raises NSUnknownKeyException. A
// colour the view does not have starts as the target colour made fully transparent.
class QZViewAnimationTemp : public NSObject, public QZAnimationTemp {
public:
    static std::shared_ptr<QZViewAnimationTemp> animationWithView(std::shared_ptr<UIView> view,
                                                                  std::string keyPath, id toValue);

    const std::shared_ptr<UIView>& view() const { return view_; }
    const std::string& keyPath() const { return keyPath_; }
    const id& toValue() const { return toValue_; }
    const id& fromValue() const { return fromValue_; }
    void setFromValue(id value) { fromValue_ = std::move(value); }

    double progress() const override { return progress_; }
    // Writes the blend of fromValue towards toValue at `progress` to the view and lays the
    // view out at once.
    void setProgress(double progress) override;

private:
    friend struct CreateAccess;
    QZViewAnimationTemp(std::shared_ptr<UIView> view, std::string keyPath, id toValue);

    std::shared_ptr<UIView> view_;
    std::string keyPath_;
    id toValue_;
    id fromValue_;
    double progress_ = 0;
};
