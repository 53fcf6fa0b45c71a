#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "modules/keyboardinput/ZTInputHelperViewTemp.h"
#include "platform/runtime/RCTEventEmitter.h"
#include "platform/uikit/UIWindow.h"

class RCTCustomKeyboardViewControllerTemp;
class UIColor;

// Replaces a text input's keyboard with a script component, known to the scripts as
// "CustomInputControllerTemp" (main queue; a tag names the text input's view):
//   presentCustomInputComponent(tag, {component, initialProps, useSafeArea})
//   resetInput(tag)                 gives the focus back to the input, silently
//   dismissKeyboard()               the first responder in the main window resigns
//   expandFullScreenForInput(tag)   moves the custom keyboard into a window that grows to
//                                   the screen; resetSizeForInput(tag) shrinks it back (each
//                                   in 0.5 s, with the view animator on the display link)
// and sends "kbdResigned" (no body) when a presented custom keyboard was resigned. A hidden
// helper view beside the input takes the first responder status and shows the keyboard.
class RCTCustomInputControllerTemp : public RCTEventEmitter, public ZTInputHelperViewDelegateTemp {
public:
    static constexpr const char* kName = "CustomInputControllerTemp";
    static constexpr const char* kResignedEvent = "kbdResigned";
    // The duration of the expand and shrink animations.
    static constexpr double kExpandDuration = 0.5;
    static void registerModule();

    std::vector<std::string> supportedEvents() override;
    dispatch_queue_t methodQueue() override;
    void exportMethods(RCTMethodExporter& exporter) override;

    void presentCustomInputComponent(long inputFieldTag, ScriptMap params);
    void resetInput(long inputFieldTag);
    void dismissKeyboard();
    void expandFullScreenForInput(long inputFieldTag);
    void resetSizeForInput(long inputFieldTag);
    void changeKeyboardHeightForInput(long inputFieldTag, CGFloat newHeight);

    static std::shared_ptr<UIColor> reactViewAvgColor(const std::shared_ptr<UIView>& view);
    static std::shared_ptr<UIView> getFirstResponder(const std::shared_ptr<UIView>& view);
    static bool shouldUseSafeAreaFrom(const ScriptValue& params);
    static std::shared_ptr<UIView> getTextFieldFromTextInputComponentView(
        const std::shared_ptr<UIView>& view);

    void _ZTInputHelperViewResignFirstResponder(
        const std::shared_ptr<ZTInputHelperViewTemp>& helper) override;

    bool customInputComponentPresented() const { return customInputComponentPresented_; }
    bool performingExpandTransition() const { return performingExpandTransition_; }
    const std::shared_ptr<UIWindow>& fullScreenWindow() const { return fullScreenWindow_; }

private:
    // The text input's view and the helper beside it; either may be nil.
    std::shared_ptr<UIView> inputForTag(long tag) const;
    static std::shared_ptr<ZTInputHelperViewTemp> helperBeside(const std::shared_ptr<UIView>& input);
    static std::shared_ptr<UIView> accessoryToCarryOver(const std::shared_ptr<UIView>& input);

    struct ShownKeyboard {
        std::shared_ptr<ZTInputHelperViewTemp> helper;
        std::shared_ptr<RCTCustomKeyboardViewControllerTemp> controller;
    };
    // What a resize of the custom keyboard works on: the helper beside the input with the
    // tag and the keyboard it shows; nullopt when the input, the helper or the keyboard is
    // missing.
    std::optional<ShownKeyboard> shownKeyboardForTag(long tag) const;
    // The same, for an expand (or a shrink) that may start now: none runs and the keyboard
    // is not (is) in its full-screen window. Marks the transition as running.
    std::optional<ShownKeyboard> startSizeTransition(long tag, bool expanding);

    bool customInputComponentPresented_ = false;
    bool performingExpandTransition_ = false;
    std::shared_ptr<UIWindow> fullScreenWindow_;
};
