/*
 * Shows a script component in place of the keyboard for a text input, and can grow it to the whole
 * screen and back. presentCustomInputComponent puts a clear helper view beside the input, gives it
 * the component as its input view and lets it take the focus; later calls find that helper through
 * the input's tag. customInputComponentPresented_ decides whether losing the focus is reported to
 * the scripts. fullScreenWindow_ is set while the component is out of the keyboard, and
 * performingExpandTransition_ keeps the two size changes from overlapping.
 */
#include "modules/keyboardinput/RCTCustomInputControllerTemp.h"

#include "modules/keyboardinput/RCTCustomKeyboardViewControllerTemp.h"
#include "modules/keyboardinput/UIResponder+FirstResponder.h"
#include "modules/uicomponents/QZAnimatorTemp.h"
#include "modules/uicomponents/QZViewAnimationTemp.h"
#include "platform/quartz/CGImage.h"
#include "platform/runtime/RCTAppDelegate.h"
#include "platform/runtime/RCTComponentViews.h"
#include "platform/runtime/RCTConvert.h"
#include "platform/runtime/RCTSurfaceHostingView.h"
#include "platform/uikit/NSValue.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIGraphics.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UITextView.h"

namespace {

// Null when the application's delegate is of another class; presentCustomInputComponent then goes
// on without a root view.
std::shared_ptr<RCTRootViewFactory> appRootViewFactory() {
    auto delegate = std::dynamic_pointer_cast<RCTAppDelegate>(UIApplication::sharedApplication()->delegate());
    return delegate ? delegate->rootViewFactory() : nullptr;
}

std::shared_ptr<UIWindow> appMainWindow() {
    auto delegate = UIApplication::sharedApplication()->delegate();
    return delegate ? delegate->window() : nullptr;
}

// The scripts' focus request for a text input: its backing input takes the focus.
void focusTextInput(const std::shared_ptr<UIView>& input) {
    if (auto component = std::dynamic_pointer_cast<RCTTextInputComponentView>(input))
        component->focus();
    else
        input->becomeFirstResponder();
}

// The window's frame moves to the target on the display link.
void animateWindowFrame(const std::shared_ptr<UIWindow>& window, CGRect target,
                        QZAnimatorTemp::Completion done) {
    auto animation =
        QZViewAnimationTemp::animationWithView(window, "frame", NSValue::valueWithCGRect(target));
    QZAnimatorTemp::animatorWithDuration(RCTCustomInputControllerTemp::kExpandDuration, {animation},
                                         std::move(done))
        ->start();
}

}  // namespace

void RCTCustomInputControllerTemp::registerModule() {
    RCTRegisterModule<RCTCustomInputControllerTemp>("RCTCustomInputControllerTemp", kName);
}

std::vector<std::string> RCTCustomInputControllerTemp::supportedEvents() {
    return {kResignedEvent};
}

dispatch_queue_t RCTCustomInputControllerTemp::methodQueue() {
    // The methods work on views and on plain member flags without locks, so they all belong on the
    // main queue.
    return dispatch_get_main_queue();
}

void RCTCustomInputControllerTemp::exportMethods(RCTMethodExporter& exporter) {
    // The base class adds its own methods first, which the event support relies on.
    RCTEventEmitter::exportMethods(exporter);
    exporter.method("presentCustomInputComponent",
                    &RCTCustomInputControllerTemp::presentCustomInputComponent);
    exporter.method("resetInput", &RCTCustomInputControllerTemp::resetInput);
    exporter.method("dismissKeyboard", &RCTCustomInputControllerTemp::dismissKeyboard);
    exporter.method("expandFullScreenForInput", &RCTCustomInputControllerTemp::expandFullScreenForInput);
    exporter.method("resetSizeForInput", &RCTCustomInputControllerTemp::resetSizeForInput);
}

std::shared_ptr<UIView> RCTCustomInputControllerTemp::inputForTag(long tag) const {
    return viewForReactTag(tag);
}

// The helper is a sibling of the input, so the search covers only the input's superview. The tag
// is a quick filter and the cast confirms the class, as another view may carry the same number.
// New helpers are sent to the back, so the latest one is met first.
std::shared_ptr<ZTInputHelperViewTemp> RCTCustomInputControllerTemp::helperBeside(
    const std::shared_ptr<UIView>& input) {
    auto superview = input ? input->superview() : nullptr;
    if (!superview)
        return nullptr;
    for (const auto& view : superview->subviews()) {
        if (view->tag() == ZTInputHelperViewTemp::kTag)
            if (auto helper = std::dynamic_pointer_cast<ZTInputHelperViewTemp>(view))
                return helper;
    }
    return nullptr;
}

// Gives both parts or nothing: a helper whose input view controller is of another class counts as
// no shown keyboard.
std::optional<RCTCustomInputControllerTemp::ShownKeyboard> RCTCustomInputControllerTemp::shownKeyboardForTag(
    long tag) const {
    auto helper = helperBeside(inputForTag(tag));
    auto controller =
        helper ? std::dynamic_pointer_cast<RCTCustomKeyboardViewControllerTemp>(helper->inputViewController())
               : nullptr;
    if (!controller)
        return std::nullopt;
    return ShownKeyboard{helper, controller};
}

std::optional<RCTCustomInputControllerTemp::ShownKeyboard> RCTCustomInputControllerTemp::startSizeTransition(
    long tag, bool expanding) {
    // The comparison refuses a change to the size already in place: expanding while the window
    // exists compares true with true, shrinking without one compares false with false.
    if (performingExpandTransition_ || (fullScreenWindow_ != nullptr) == expanding)
        return std::nullopt;
    auto shown = shownKeyboardForTag(tag);
    // The flag is raised only when there is a keyboard to resize. A caller that gets a value must
    // see its animation through, because the completion block is what lowers the flag again.
    if (shown)
        performingExpandTransition_ = true;
    return shown;
}

std::shared_ptr<UIView> RCTCustomInputControllerTemp::getTextFieldFromTextInputComponentView(
    const std::shared_ptr<UIView>& view) {
    auto component = std::dynamic_pointer_cast<RCTTextInputComponentView>(view);
    return component ? component->backedTextInputView() : nullptr;
}

// Searches depth first and tests the view itself before its subviews, so a null view or a tree
// without focus gives null.
std::shared_ptr<UIView> RCTCustomInputControllerTemp::getFirstResponder(const std::shared_ptr<UIView>& view) {
    if (!view)
        return nullptr;
    if (view->isFirstResponder())
        return view;
    for (const auto& subview : view->subviews()) {
        if (auto found = getFirstResponder(subview))
            return found;
    }
    return nullptr;
}

// Scripts may send a boolean or a number. Of the numbers only 1 means yes, and a missing key or
// another type means no.
bool RCTCustomInputControllerTemp::shouldUseSafeAreaFrom(const ScriptValue& params) {
    const auto* value = script::valueForKey(params, "useSafeArea");
    if (!value)
        return false;
    if (value->is_boolean())
        return value->get<bool>();
    return value->is_number() && value->get<double>() == 1;
}

// Finds the bar above the keyboard that the input shows now, so that it stays when the helper
// takes over. A text input component keeps it on its backing view, a text view on itself, and for
// other views it is taken from whichever descendant has the focus.
std::shared_ptr<UIView> RCTCustomInputControllerTemp::accessoryToCarryOver(
    const std::shared_ptr<UIView>& input) {
    if (std::dynamic_pointer_cast<RCTTextInputComponentView>(input)) {
        auto backed = getTextFieldFromTextInputComponentView(input);
        return backed ? backed->inputAccessoryView() : nullptr;
    }
    if (std::dynamic_pointer_cast<UITextView>(input))
        return input->inputAccessoryView();
    auto responder = getFirstResponder(input);
    return responder ? responder->inputAccessoryView() : nullptr;
}

void RCTCustomInputControllerTemp::presentCustomInputComponent(long inputFieldTag, ScriptMap params) {
    auto input = inputForTag(inputFieldTag);
    std::shared_ptr<UIView> rootView;
    if (auto factory = appRootViewFactory()) {
        auto component = script::stringForKey(*params, "component").value_or("");
        ScriptValue initialProps = params->value("initialProps", ScriptValue::object());
        rootView = factory->viewWithModuleName(component, initialProps);
        // The colour is also set on the root view itself, and a value that does not convert leaves
        // the view's own background.
        if (rootView && initialProps.is_object() && initialProps.contains("backgroundColor")) {
            if (auto color = RCTConvert::UIColor(initialProps["backgroundColor"]))
                rootView->setBackgroundColor(color);
        }
    }
    // Cleared before the new helper takes the focus, so that an earlier helper resigning meanwhile
    // sends no event.
    customInputComponentPresented_ = false;

    auto controller =
        RCTCustomKeyboardViewControllerTemp::initWithUsingSafeArea(shouldUseSafeAreaFrom(*params));
    controller->setRootView(rootView);

    auto helper = ZTInputHelperViewTemp::create(CGRectZero);
    helper->setTag(ZTInputHelperViewTemp::kTag);
    helper->setDelegate(std::dynamic_pointer_cast<ZTInputHelperViewDelegateTemp>(self<NSObject>()));
    // Read while the input still has the focus, because accessoryToCarryOver may have to look for
    // the first responder.
    if (input)
        helper->setInputAccessoryView(accessoryToCarryOver(input));
    helper->reloadInputViews();
    helper->setBackgroundColor(UIColor::clearColor());
    // The helper must be in a window to take the focus, and it goes behind its siblings so that it
    // does not cover the input.
    if (auto superview = input ? input->superview() : nullptr) {
        superview->addSubview(helper);
        superview->sendSubviewToBack(helper);
    }
    helper->setInputViewController(controller);
    // Reloaded again because the controller was set after the first reload.
    helper->reloadInputViews();
    // The input resigns and the keyboard shows the custom one. An input that is not found
    // leaves the helper outside any window, where it cannot take the focus: nothing is shown.
    if (helper->becomeFirstResponder())
        customInputComponentPresented_ = true;
}

void RCTCustomInputControllerTemp::resetInput(long inputFieldTag) {
    // Cleared before the input takes the focus back, so the helper's resigning is not reported as
    // a dismissal.
    customInputComponentPresented_ = false;
    auto input = inputForTag(inputFieldTag);
    auto helper = helperBeside(input);
    // If the helper has no focus, the custom keyboard is not in use and the focus stays where it
    // is.
    if (!helper || !helper->isFirstResponder())
        return;
    focusTextInput(input);
}

void RCTCustomInputControllerTemp::dismissKeyboard() {
    if (auto responder = getFirstResponder(appMainWindow()))
        responder->resignFirstResponder();
}

void RCTCustomInputControllerTemp::changeKeyboardHeightForInput(long inputFieldTag, CGFloat newHeight) {
    auto shown = shownKeyboardForTag(inputFieldTag);
    if (!shown)
        return;
    auto controller = shown->controller;
    // An input view follows its own height constraint only when self-sizing is allowed, so this
    // comes before the new constant.
    controller->setAllowsSelfSizing(true);
    controller->heightConstraint()->setConstant(newHeight);
    auto inputView = controller->inputView();
    // A changed constant shows only at the next layout, so the layout runs inside the animation
    // and the height moves gradually.
    UIView::animateWithDuration(
        0.55, 0, 500, 0, UIViewAnimationOptionCurveEaseOut, [&] { inputView->layoutIfNeeded(); }, nullptr);
}

void RCTCustomInputControllerTemp::_ZTInputHelperViewResignFirstResponder(
    const std::shared_ptr<ZTInputHelperViewTemp>& helper) {
    // Lowering the flag afterwards limits each presentation to one event, and a resign that
    // resetInput caused sends none.
    if (customInputComponentPresented_)
        sendEventWithName(kResignedEvent);
    customInputComponentPresented_ = false;
}

// Samples the view's colour near its bottom left corner, which expandFullScreenForInput uses as a
// plain background while the window grows.
std::shared_ptr<UIColor> RCTCustomInputControllerTemp::reactViewAvgColor(
    const std::shared_ptr<UIView>& view) {
    // A view without area has nothing to sample and gives a clear colour.
    CGRect frame = view ? view->frame() : CGRectZero;
    if (frame.size.width == 0 || frame.size.height == 0)
        return UIColor::clearColor();
    // The image is a single opaque point at the screen's scale. For a view 300 points high the
    // shift of -299 brings the strip from 299 to 300 onto it, and of that only the pixel at 0, 0
    // is read.
    UIGraphicsBeginImageContextWithOptions(CGSizeMake(1, 1), true, 0);
    auto context = UIGraphicsGetCurrentContext();
    // The view's bottom strip lands on the one point of the image.
    context->translateCTM(0, -(frame.size.height - 1));
    view->drawViewHierarchyInRect(view->bounds());
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    CGPixel pixel = image && image->CGImage() ? image->CGImage()->pixelAt(0, 0) : CGPixel{};
    return UIColor::colorWithRed(pixel.red / 255.0f, pixel.green / 255.0f, pixel.blue / 255.0f,
                                 pixel.alpha / 255.0f);
}

// Moves the component's root view from the keyboard into a window of its own, which starts at the
// keyboard's place and grows to the screen's bounds.
void RCTCustomInputControllerTemp::expandFullScreenForInput(long inputFieldTag) {
    auto shown = startSizeTransition(inputFieldTag, true);
    if (!shown)
        return;
    auto helper = shown->helper;
    auto controller = shown->controller;
    // The helper resigns when the animation ends but has to stay beside the input, where
    // resetSizeForInput looks for it.
    helper->setKeepInSuperviewOnResign(true);
    auto root = controller->rootView();
    auto inputView = controller->inputView();
    auto keyboardWindow = std::static_pointer_cast<UIWindow>(inputView->window());

    // Starting from the input view's rectangle in its window makes the switch between windows
    // start without a jump.
    fullScreenWindow_ = UIWindow::create(inputView->convertRectToView(inputView->bounds(), keyboardWindow));
    auto rememberedColor = root ? root->backgroundColor() : nullptr;
    if (root)
        root->setBackgroundColor(reactViewAvgColor(root));
    // The keyboard's controller gives up the root view before the holder takes it, since a view
    // belongs to one controller at a time.
    controller->setRootView(nullptr);
    auto holder = std::make_shared<UIViewController>();
    if (root)
        holder->setView(root);
    if (keyboardWindow)
        keyboardWindow->setHidden(true);
    // The new window has to stand at its starting frame at once, so that only the frame change
    // below is animated.
    UIView::performWithoutAnimation([&] {
        fullScreenWindow_->setHidden(false);
        fullScreenWindow_->setRootViewController(holder);
        fullScreenWindow_->layoutIfNeeded();
    });

    // Held weakly so that a running animation does not keep the module alive; if it is gone, the
    // completion block does nothing.
    std::weak_ptr<RCTCustomInputControllerTemp> weak = self<RCTCustomInputControllerTemp>();
    auto window = fullScreenWindow_;
    animateWindowFrame(window, UIScreen::mainScreen()->bounds(),
                       [weak, keyboardWindow, helper, root, rememberedColor](bool) {
                           auto self = weak.lock();
                           if (!self)
                               return;
                           UIView::performWithoutAnimation([&] {
                               if (keyboardWindow)
                                   keyboardWindow->setHidden(false);
                               // The helper gives up the focus only now, after the growth, and the
                               // full-screen window then becomes key so that inputs inside it can
                               // receive typing.
                               helper->resignFirstResponder();
                               if (self->fullScreenWindow_)
                                   self->fullScreenWindow_->makeKeyAndVisible();
                               // The sampled colour served only the animation, so the component's
                               // own background returns.
                               if (root)
                                   root->setBackgroundColor(rememberedColor);
                           });
                           // Lowered last, so a size change asked for before this point is
                           // ignored.
                           self->performingExpandTransition_ = false;
                       });
}

// Brings the keyboard back first to learn where it lies, shrinks the full-screen window onto that
// place and then hands the root view back to the keyboard's controller.
void RCTCustomInputControllerTemp::resetSizeForInput(long inputFieldTag) {
    auto shown = startSizeTransition(inputFieldTag, false);
    if (!shown)
        return;
    auto helper = shown->helper;
    auto controller = shown->controller;
    auto inputView = controller->inputView();
    CGRect target = CGRectZero;
    UIView::performWithoutAnimation([&] {
        // The full-screen window was made key when it opened, so the helper's window must become
        // key again before the helper takes the focus.
        if (auto window = std::static_pointer_cast<UIWindow>(helper->window()))
            window->makeKeyWindow();
        helper->becomeFirstResponder();
        helper->layoutIfNeeded();
        // Measured only after the focus and the layout, when the input view is back in a window.
        target = inputView->convertRectToView(inputView->bounds(), inputView->window());
    });
    auto keyboardWindow = std::static_pointer_cast<UIWindow>(inputView->window());
    // One level above the keyboard's window keeps the shrinking content in front of the keyboard
    // that has just returned.
    fullScreenWindow_->setWindowLevel((keyboardWindow ? keyboardWindow->windowLevel() : 0) + 1);
    fullScreenWindow_->layoutIfNeeded();
    // An input inside the component may still have the focus, and it is made to give it up.
    fullScreenWindow_->endEditing(true);

    std::weak_ptr<RCTCustomInputControllerTemp> weak = self<RCTCustomInputControllerTemp>();
    auto window = fullScreenWindow_;
    animateWindowFrame(window, target, [weak, controller, helper](bool) {
        auto self = weak.lock();
        if (!self || !self->fullScreenWindow_)
            return;
        auto holder = self->fullScreenWindow_->rootViewController();
        auto root = holder ? holder->viewIfLoaded() : nullptr;
        UIView::performWithoutAnimation([&] {
            // The holder gets an empty view in exchange, which frees the root view for the
            // keyboard's controller.
            if (holder)
                holder->setView(UIView::create());
            controller->setRootView(root);
            self->fullScreenWindow_->setHidden(true);
            // An empty fullScreenWindow_ is what startSizeTransition reads as keyboard size, so
            // this allows the next expansion.
            self->fullScreenWindow_.reset();
        });
        // Takes back the setting that expandFullScreenForInput made, now that the helper has the
        // focus again.
        helper->setKeepInSuperviewOnResign(false);
        self->performingExpandTransition_ = false;
    });
}
