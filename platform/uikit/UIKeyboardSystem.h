#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/ScriptValue.h"
#include "platform/quartz/CGGeometry.h"

class UIView;
class UIWindow;

// The keyboard's notifications, posted by the shared application's keyboard with no object.
inline const NSNotificationName UIKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline const NSNotificationName UIKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline const NSNotificationName UIKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline const NSNotificationName UIKeyboardDidHideNotification = "UIKeyboardDidHideNotification";
inline const NSNotificationName UIKeyboardWillChangeFrameNotification =
    "UIKeyboardWillChangeFrameNotification";
inline const NSNotificationName UIKeyboardDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";
// Their user info: the keyboard's frames on screen before and after (maps with "x", "y",
// "width", "height"), the animation's duration in seconds and its curve.
inline constexpr const char* UIKeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr const char* UIKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr const char* UIKeyboardAnimationDurationUserInfoKey =
    "UIKeyboardAnimationDurationUserInfoKey";
inline constexpr const char* UIKeyboardAnimationCurveUserInfoKey = "UIKeyboardAnimationCurveUserInfoKey";
CGRect UIKeyboardFrameFromUserInfo(const ScriptValue& userInfo, const char* key);

// The system keyboard, headless. It keeps the app's first responder and shows what that
// responder asks for: its input view (the system keyboard when it has none) with its input
// accessory on top, both in a host view ("UIInputSetHostView") in the keyboard's own window,
// sliding up from the screen's bottom edge over the animation duration on the platform clock.
// The accessory sits in the host view, so a view there learns the keyboard's place from the
// host view's position. Tests play the user with moveHostViewTo (an interactive drag).
class UIKeyboardSystem : public std::enable_shared_from_this<UIKeyboardSystem> {
public:
    // The shared application's keyboard.
    static UIKeyboardSystem& shared();
    UIKeyboardSystem() = default;
    ~UIKeyboardSystem();
    UIKeyboardSystem(const UIKeyboardSystem&) = delete;
    UIKeyboardSystem& operator=(const UIKeyboardSystem&) = delete;

    std::shared_ptr<UIView> firstResponder() const { return firstResponder_.lock(); }

    // The height of the system keyboard (without accessory); 300 by default.
    CGFloat systemKeyboardHeight() const { return systemKeyboardHeight_; }
    void setSystemKeyboardHeight(CGFloat height) { systemKeyboardHeight_ = height; }
    double animationDuration() const { return 0.25; }

    bool isVisible() const { return visible_; }
    // The keyboard on screen, accessory included (below the screen while hidden).
    CGRect keyboardFrame() const;
    std::shared_ptr<UIWindow> window() const { return window_; }
    std::shared_ptr<UIView> hostView() const { return hostView_; }
    // Moves the host view's top edge to y (screen coordinates), as the user's finger does
    // while dragging the keyboard down; no notification is posted.
    void moveHostViewTo(CGFloat y);

    // The responder side (UIView): a view took or gave up the status, or asks the keyboard
    // to show its current input views again.
    void responderDidBecomeFirst(const std::shared_ptr<UIView>& responder);
    void responderDidResign(const std::shared_ptr<UIView>& responder);
    void reloadInputViews(const std::shared_ptr<UIView>& responder);
    // The input view side: a self-sizing input view laid itself out; when it is the one on
    // screen, the keyboard moves to its constrained height and says so.
    void inputViewDidLayout(const std::shared_ptr<UIView>& inputView);
    // While set, a resignation is a hand-over to another responder: the keyboard stays.
    void setHandingOver(bool value) { handingOver_ = value; }

private:
    void ensureWindow();
    void install(const std::shared_ptr<UIView>& responder);
    void show(const std::shared_ptr<UIView>& responder);
    void hide();
    void post(const NSNotificationName& name, CGRect begin, CGRect end);
    void slide(CGRect begin, CGRect end, const NSNotificationName& will, const NSNotificationName& did,
               std::function<void(UIKeyboardSystem&)> landed);

    std::weak_ptr<UIView> firstResponder_;
    std::shared_ptr<UIWindow> window_;
    std::shared_ptr<UIView> hostView_;
    std::shared_ptr<UIView> systemKeyboardView_;
    std::shared_ptr<UIView> accessory_;
    std::shared_ptr<UIView> inputView_;
    CGFloat systemKeyboardHeight_ = 300;
    bool visible_ = false;
    bool handingOver_ = false;
    // Counts show and hide requests, so that a hide's completion does not empty the host
    // view after the keyboard came back.
    unsigned long generation_ = 0;
};
