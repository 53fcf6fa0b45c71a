#pragma once

#include <memory>

#include "platform/foundation/CreateShared.h"
#include "platform/uikit/UIView.h"

class ObservingInputAccessoryViewTemp;

class ObservingInputAccessoryViewTempDelegate {
public:
    virtual ~ObservingInputAccessoryViewTempDelegate() = default;
    virtual void ObservingInputAccessoryViewTempDidChangeFrame(ObservingInputAccessoryViewTemp& view) = 0;
    virtual void ObservingInputAccessoryViewTempKeyboardWillAppear(ObservingInputAccessoryViewTemp& view,
                                                                   CGFloat keyboardDelta) {}
    virtual void ObservingInputAccessoryViewTempKeyboardWillDisappear(ObservingInputAccessoryViewTemp& view) {
    }
};

enum : unsigned {
    keyboardStateHidden = 0,
    keyboardStateWillShow = 1,
    keyboardStateDidShow = 2,
    keyboardStateWillHide = 3,
};

// An invisible input accessory that measures the keyboard: the keyboard keeps it in its host
// view, so the host view's position gives the keyboard's height below it. Its own height is
// the tracking view's (none while the keyboard is about to show or hide).
class ObservingInputAccessoryViewTemp : public UIView {
public:
    static std::shared_ptr<ObservingInputAccessoryViewTemp> create();
    ~ObservingInputAccessoryViewTemp() override;

    CGFloat height() const { return height_; }
    void setHeight(CGFloat height);
    CGFloat keyboardHeight() const { return keyboardHeight_; }
    CGFloat previousKeyboardHeight() const { return previousKeyboardHeight_; }
    unsigned keyboardState() const { return keyboardState_; }
    std::shared_ptr<ObservingInputAccessoryViewTempDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ObservingInputAccessoryViewTempDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    CGSize intrinsicContentSize() const override;
    void willMoveToSuperview(const std::shared_ptr<UIView>& newSuperview) override;

protected:
    friend struct CreateAccess;
    ObservingInputAccessoryViewTemp() = default;

private:
    void superviewCenterDidChange();
    void keyboardWillShow();
    void keyboardDidShow();
    void keyboardWillHide();
    void keyboardDidHide();
    void keyboardWillChangeFrame(CGRect endFrame);
    void didChangeFrame();

    CGFloat height_ = 0;
    CGFloat keyboardHeight_ = 0;
    CGFloat previousKeyboardHeight_ = 0;
    unsigned keyboardState_ = keyboardStateHidden;
    std::weak_ptr<ObservingInputAccessoryViewTempDelegate> delegate_;
    std::weak_ptr<UIView> observedSuperview_;
};

// The accessory of the tracking view that most recently moved into a window.
class ObservingInputAccessoryViewTempManager {
public:
    static ObservingInputAccessoryViewTempManager& sharedInstance();
    std::shared_ptr<ObservingInputAccessoryViewTemp> activeObservingInputAccessoryViewTemp() const {
        return active_.lock();
    }
    void setActiveObservingInputAccessoryViewTemp(std::weak_ptr<ObservingInputAccessoryViewTemp> view) {
        active_ = std::move(view);
    }

private:
    std::weak_ptr<ObservingInputAccessoryViewTemp> active_;
};
