/*
 * Turns keyboard notifications and movements of the host view into a keyboard height and a state,
 * and reports them to a weakly held delegate. While this view is in a window, the height follows
 * the superview's centre; otherwise it comes from the end frame in the notification. The state
 * decides the intrinsic height, which is itself part of the height calculation, so each handler
 * sets the state before it invalidates the layout or calls the delegate.
 */
#include "modules/keyboardtrackingview/ObservingInputAccessoryViewTemp.h"

#include <algorithm>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/uikit/UIKeyboardSystem.h"
#include "platform/uikit/UIScreen.h"

std::shared_ptr<ObservingInputAccessoryViewTemp> ObservingInputAccessoryViewTemp::create() {
    auto view = createShared<ObservingInputAccessoryViewTemp>();
    view->setUserInteractionEnabled(false);
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    view->setAutoresizingMask(UIViewAutoresizingFlexibleHeight);
    // The handlers hold the view weakly, because a strong reference stored in the notification
    // centre would keep it alive and its destructor, which removes them, would not run.
    std::weak_ptr<ObservingInputAccessoryViewTemp> weak = view;
    auto& center = NSNotificationCenter::defaultCenter();
    auto observe = [&](const NSNotificationName& name, void (ObservingInputAccessoryViewTemp::*handler)()) {
        center.addObserver(view.get(), name, nullptr, [weak, handler](const NSNotification&) {
            if (auto self = weak.lock())
                ((*self).*handler)();
        });
    };
    observe(UIKeyboardWillShowNotification, &ObservingInputAccessoryViewTemp::keyboardWillShow);
    observe(UIKeyboardDidShowNotification, &ObservingInputAccessoryViewTemp::keyboardDidShow);
    observe(UIKeyboardWillHideNotification, &ObservingInputAccessoryViewTemp::keyboardWillHide);
    observe(UIKeyboardDidHideNotification, &ObservingInputAccessoryViewTemp::keyboardDidHide);
    center.addObserver(view.get(), UIKeyboardWillChangeFrameNotification, nullptr,
                       [weak](const NSNotification& notification) {
                           if (auto self = weak.lock())
                               self->keyboardWillChangeFrame(UIKeyboardFrameFromUserInfo(
                                   notification.userInfo, UIKeyboardFrameEndUserInfoKey));
                       });
    return view;
}

// Both registrations are keyed by this raw pointer, so they must be gone before the address
// becomes invalid.
ObservingInputAccessoryViewTemp::~ObservingInputAccessoryViewTemp() {
    if (auto superview = observedSuperview_.lock())
        superview->removeGeometryObserver(this);
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

void ObservingInputAccessoryViewTemp::setHeight(CGFloat height) {
    height_ = height;
    invalidateIntrinsicContentSize();
}

// With height_ 50, this gives 50 while the keyboard is shown or hidden, and 0 between a "will"
// notification and its "did" counterpart.
CGSize ObservingInputAccessoryViewTemp::intrinsicContentSize() const {
    bool moving = keyboardState_ == keyboardStateWillShow || keyboardState_ == keyboardStateWillHide;
    return {bounds().size.width, moving ? 0 : height_};
}

// Moves the geometry observer from the old superview to the new one, so at most one host is
// observed. A null superview only ends the observation.
void ObservingInputAccessoryViewTemp::willMoveToSuperview(const std::shared_ptr<UIView>& newSuperview) {
    if (auto old = observedSuperview_.lock())
        old->removeGeometryObserver(this);
    observedSuperview_.reset();
    if (!newSuperview)
        return;
    observedSuperview_ = newSuperview;
    std::weak_ptr<ObservingInputAccessoryViewTemp> weak = self<ObservingInputAccessoryViewTemp>();
    newSuperview->addGeometryObserver(this, [weak](const std::string& key) {
        auto self = weak.lock();
        if (self && key == "center")
            self->superviewCenterDidChange();
    });
}

// Derives the height from the host's top edge. In a window 800 high, a host centred at 650 and 300
// high has its top at 500; with an intrinsic height of 50 the keyboard is 800 - 500 - 50 = 250
// high. Without a window the same host gives -550, which is clamped to 0.
void ObservingInputAccessoryViewTemp::superviewCenterDidChange() {
    auto superview = observedSuperview_.lock();
    if (!superview)
        return;
    // Saved before the overwrite, because keyboardWillShow reports the difference between the two
    // heights.
    previousKeyboardHeight_ = keyboardHeight_;
    auto window = this->window();
    CGFloat windowHeight = window ? window->bounds().size.height : 0;
    CGFloat hostTop = superview->center().y - superview->bounds().size.height * 0.5;
    keyboardHeight_ = std::max<CGFloat>(windowHeight - hostTop - intrinsicContentSize().height, 0);
    didChangeFrame();
}

void ObservingInputAccessoryViewTemp::didChangeFrame() {
    if (auto delegate = delegate_.lock())
        delegate->ObservingInputAccessoryViewTempDidChangeFrame(*this);
}

// The delta passed on is the step between the last two measured heights: from 0 to 300 it is 300.
void ObservingInputAccessoryViewTemp::keyboardWillShow() {
    keyboardState_ = keyboardStateWillShow;
    invalidateIntrinsicContentSize();
    if (auto delegate = delegate_.lock())
        delegate->ObservingInputAccessoryViewTempKeyboardWillAppear(
            *this, keyboardHeight_ - previousKeyboardHeight_);
}

void ObservingInputAccessoryViewTemp::keyboardDidShow() {
    keyboardState_ = keyboardStateDidShow;
    // Leaving the "will show" state brings the intrinsic height back from 0 to height_, so the
    // layout has to ask for it again.
    if (keyboardHeight_ > 0)
        invalidateIntrinsicContentSize();
}

void ObservingInputAccessoryViewTemp::keyboardWillHide() {
    keyboardState_ = keyboardStateWillHide;
    invalidateIntrinsicContentSize();
    if (auto delegate = delegate_.lock())
        delegate->ObservingInputAccessoryViewTempKeyboardWillDisappear(*this);
}

void ObservingInputAccessoryViewTemp::keyboardDidHide() {
    keyboardState_ = keyboardStateHidden;
    invalidateIntrinsicContentSize();
}

void ObservingInputAccessoryViewTemp::keyboardWillChangeFrame(CGRect endFrame) {
    // Only while no input shows this accessory: the host view then says nothing.
    if (window())
        return;
    // Measured from the bottom of the screen: on a screen 800 high, an end frame starting at 500
    // gives 300, and one starting at 800 gives 0.
    keyboardHeight_ = UIScreen::mainScreen()->bounds().size.height - endFrame.origin.y;
    didChangeFrame();
    invalidateIntrinsicContentSize();
}

ObservingInputAccessoryViewTempManager& ObservingInputAccessoryViewTempManager::sharedInstance() {
    // Built on the first call and kept until the program ends; it holds the active accessory
    // weakly, so it doesn't prolong that view's life.
    static ObservingInputAccessoryViewTempManager manager;
    return manager;
}
