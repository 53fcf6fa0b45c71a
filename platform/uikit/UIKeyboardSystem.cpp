/*
 * Keeps one keyboard window in step with the first responder. A new responder, a reload and a
 * self-sizing layout all lead to show(), which installs the input views in the host view, measures
 * them and leaves the movement to slide(); a resignation leads to hide() unless the keyboard is
 * being handed over. Show and hide requests that go ahead advance generation_, and a slide's
 * completion acts only if that number is still the one it started with. The window and host view
 * are built at the first show and then reused.
 */
#include "platform/uikit/UIKeyboardSystem.h"

#include "platform/foundation/NSThread.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIInputView.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIWindow.h"

namespace {

// The level of the keyboard's window: above the app's windows and alerts.
constexpr UIWindowLevel kKeyboardWindowLevel = 10000000;
// The keyboard's own animation curve (not one of the named curves).
constexpr int kKeyboardAnimationCurve = 7;

// Covers the screen but takes only the touches on what it shows, the keyboard and its
// accessory: the rest of the screen stays the application's while the keyboard is up.
class UIKeyboardSystemWindow : public UIWindow {
public:
    static std::shared_ptr<UIKeyboardSystemWindow> create(CGRect frame) {
        auto window = createShared<UIKeyboardSystemWindow>();
        window->setUpWindow(frame);
        return window;
    }
    std::shared_ptr<UIView> hitTest(CGPoint point, const UIEventPtr& event) override {
        auto hit = UIWindow::hitTest(point, event);
        // Only a hit on the window itself becomes null. A point inside the host view still counts
        // as a hit on the keyboard.
        return hit.get() == this ? nullptr : hit;
    }

protected:
    friend struct ::CreateAccess;
    UIKeyboardSystemWindow() = default;
};

ScriptValue rectValue(CGRect rect) {
    return {
        {"x", rect.origin.x}, {"y", rect.origin.y}, {"width", rect.size.width}, {"height", rect.size.height}};
}

CGFloat heightOfAccessory(const std::shared_ptr<UIView>& accessory) {
    if (!accessory)
        return 0;
    CGFloat intrinsic = accessory->intrinsicContentSize().height;
    // A negative intrinsic height means the accessory states none, so its frame decides. Zero is a
    // real answer and collapses the accessory.
    return intrinsic >= 0 ? intrinsic : accessory->frame().size.height;
}

}  // namespace

// Reads back what rectValue() writes. A missing key or a value that is not a map gives CGRectZero,
// and a number missing from the map counts as 0.
CGRect UIKeyboardFrameFromUserInfo(const ScriptValue& userInfo, const char* key) {
    const auto* rect = script::valueForKey(userInfo, key);
    if (!rect || !rect->is_object())
        return CGRectZero;
    return CGRectMake(rect->value("x", 0.0), rect->value("y", 0.0), rect->value("width", 0.0),
                      rect->value("height", 0.0));
}

UIKeyboardSystem& UIKeyboardSystem::shared() {
    return UIApplication::sharedApplication()->keyboardSystem();
}

UIKeyboardSystem::~UIKeyboardSystem() = default;

CGRect UIKeyboardSystem::keyboardFrame() const {
    // Before the first show there is no host view, so the answer is a strip of zero height along
    // the screen's bottom edge.
    if (!hostView_) {
        CGRect screen = UIScreen::mainScreen()->bounds();
        return CGRectMake(0, screen.size.height, screen.size.width, 0);
    }
    return hostView_->frame();
}

// Neither visible_ nor generation_ changes here, so the keyboard still counts as shown and the
// next show() or hide() slides from the dragged position.
void UIKeyboardSystem::moveHostViewTo(CGFloat y) {
    NSAssertMainThread();
    if (!hostView_)
        return;
    CGRect frame = hostView_->frame();
    frame.origin.y = y;
    hostView_->setFrame(frame);
}

void UIKeyboardSystem::ensureWindow() {
    if (window_)
        return;
    CGRect screen = UIScreen::mainScreen()->bounds();
    window_ = UIKeyboardSystemWindow::create(screen);
    window_->setRuntimeClassName("UIRemoteKeyboardWindow");
    window_->setWindowLevel(kKeyboardWindowLevel);
    hostView_ = UIView::create(CGRectMake(0, screen.size.height, screen.size.width, 0));
    hostView_->setRuntimeClassName("UIInputSetHostView");
    window_->addSubview(hostView_);
    // Not added to the host view yet: install() does that when a responder brings no input view of
    // its own.
    systemKeyboardView_ = UIView::create();
    systemKeyboardView_->setRuntimeClassName("UIKeyboard");
}

void UIKeyboardSystem::responderDidBecomeFirst(const std::shared_ptr<UIView>& responder) {
    firstResponder_ = responder;
    show(responder);
}

void UIKeyboardSystem::responderDidResign(const std::shared_ptr<UIView>& responder) {
    // Cleared only while it still names this view, so a resignation arriving late does not erase a
    // newer responder.
    if (firstResponder_.lock() == responder)
        firstResponder_.reset();
    if (!handingOver_)
        hide();
}

void UIKeyboardSystem::reloadInputViews(const std::shared_ptr<UIView>& responder) {
    // A reload cannot bring up a hidden keyboard, nor can a view without the status replace the
    // current input views.
    if (firstResponder_.lock() != responder || !visible_)
        return;
    show(responder);
}

void UIKeyboardSystem::inputViewDidLayout(const std::shared_ptr<UIView>& inputView) {
    if (inputView != inputView_)
        return;
    if (auto responder = firstResponder_.lock())
        reloadInputViews(responder);
}

// The input view controller's view wins over the responder's own input view, and the system
// keyboard is the last resort. Needs ensureWindow() to have run, since the host view and the
// system keyboard view are used unchecked.
void UIKeyboardSystem::install(const std::shared_ptr<UIView>& responder) {
    std::shared_ptr<UIView> input;
    if (auto controller = responder->inputViewController())
        input = controller->inputView();
    if (!input)
        input = responder->inputView();
    if (!input) {
        // Setting the height at each install lets a changed systemKeyboardHeight_ take effect;
        // show() fills in the width.
        systemKeyboardView_->setFrame(CGRectMake(0, 0, 0, systemKeyboardHeight_));
        input = systemKeyboardView_;
    }
    auto accessory = responder->inputAccessoryView();
    for (auto* old : {&accessory_, &inputView_}) {
        // A view the new responder uses again, in either role, stays attached. One that has since
        // moved to another parent is left there.
        if (*old && *old != accessory && *old != input && (*old)->superview() == hostView_)
            (*old)->removeFromSuperview();
    }
    accessory_ = accessory;
    inputView_ = input;
    // The accessory joins the host view where it is, so that it sees the host view move.
    if (accessory_ && accessory_->superview() != hostView_)
        hostView_->addSubview(accessory_);
    if (inputView_->superview() != hostView_)
        hostView_->addSubview(inputView_);
}

void UIKeyboardSystem::show(const std::shared_ptr<UIView>& responder) {
    ensureWindow();
    ++generation_;
    install(responder);
    CGRect screen = UIScreen::mainScreen()->bounds();
    CGFloat width = screen.size.width;
    CGFloat accessoryHeight = heightOfAccessory(accessory_);
    // A height constraint comes first, then a frame height above zero, then the system height.
    // With a 44 point accessory and a 300 point input view the total is 344, so on a screen 800
    // high the host view ends at y 456.
    CGFloat inputHeight = inputView_->constrainedConstant(NSLayoutAttribute::Height)
                              .value_or(inputView_->frame().size.height > 0 ? inputView_->frame().size.height
                                                                            : systemKeyboardHeight_);
    CGFloat total = accessoryHeight + inputHeight;
    if (accessory_)
        accessory_->setFrame(CGRectMake(0, 0, width, accessoryHeight));
    inputView_->setFrame(CGRectMake(0, accessoryHeight, width, inputHeight));

    // A hidden keyboard starts at its full size just below the screen, so only its position
    // animates. A visible one starts from where it is.
    CGRect begin = visible_ ? hostView_->frame() : CGRectMake(0, screen.size.height, width, total);
    CGRect end = CGRectMake(0, screen.size.height - total, width, total);
    // Switching between responders with equally tall keyboards swaps the views without a slide or
    // notifications.
    if (visible_ && begin == end)
        return;
    if (!visible_) {
        // Placed before the window is revealed, so that the host view does not appear at an old
        // position.
        hostView_->setFrame(begin);
        window_->setHidden(false);
    }
    visible_ = true;
    slide(begin, end, UIKeyboardWillShowNotification, UIKeyboardDidShowNotification, nullptr);
}

void UIKeyboardSystem::hide() {
    if (!visible_ || !hostView_)
        return;
    ++generation_;
    // Counts as hidden from the start of the slide, while the input views stay attached until it
    // lands.
    visible_ = false;
    CGRect screen = UIScreen::mainScreen()->bounds();
    CGRect begin = hostView_->frame();
    CGRect end = CGRectMake(0, screen.size.height, begin.size.width, begin.size.height);
    slide(begin, end, UIKeyboardWillHideNotification, UIKeyboardDidHideNotification,
          [](UIKeyboardSystem& self) {
              for (auto* view : {&self.accessory_, &self.inputView_}) {
                  if (*view && (*view)->superview() == self.hostView_)
                      (*view)->removeFromSuperview();
                  view->reset();
              }
          });
}

// Moves the host view from `begin` to `end` with the keyboard's animation, posting `will`
// and the frame change before, and `did` and the frame change after, unless another move
// started meanwhile; `landed` runs first in that case only.
void UIKeyboardSystem::slide(CGRect begin, CGRect end, const NSNotificationName& will,
                             const NSNotificationName& did, std::function<void(UIKeyboardSystem&)> landed) {
    // Copied now and compared at the end. If a hide runs as generation 2 and a show makes it 3
    // before the hide lands, the hide's completion sees the mismatch and neither removes views nor
    // posts.
    auto generation = generation_;
    UIView::animateWithDuration(
        animationDuration(), 0, UIViewAnimationOptionCurveEaseInOut,
        [&] {
            // The frame is set before the posts, so observers find the host view at its
            // destination. Posting inside the animation block lets view changes they make in
            // response animate along.
            hostView_->setFrame(end);
            post(UIKeyboardWillChangeFrameNotification, begin, end);
            post(will, begin, end);
        },
        [weak = weak_from_this(), generation, begin, end, did, landed = std::move(landed)](bool) {
            auto self = weak.lock();
            if (!self || generation != self->generation_)
                return;
            // Runs before the posts, so observers of the hide's end find the input views already
            // detached.
            if (landed)
                landed(*self);
            self->post(did, begin, end);
            self->post(UIKeyboardDidChangeFrameNotification, begin, end);
        });
}

void UIKeyboardSystem::post(const NSNotificationName& name, CGRect begin, CGRect end) {
    NSNotificationCenter::defaultCenter().postNotificationName(
        name, nullptr,
        {{UIKeyboardFrameBeginUserInfoKey, rectValue(begin)},
         {UIKeyboardFrameEndUserInfoKey, rectValue(end)},
         {UIKeyboardAnimationDurationUserInfoKey, animationDuration()},
         {UIKeyboardAnimationCurveUserInfoKey, kKeyboardAnimationCurve}});
}
