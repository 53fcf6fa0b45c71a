/*
 * Ties a window's visibility, root controller and key status together. Showing, hiding and
 * swapping the root wrap the change in begin and end appearance calls, so a root hears of them
 * only when what is on screen changes. The shared application is told when a window becomes key,
 * visible or hidden, and it answers which window is key. Layout and rotation keep the root view at
 * the window's bounds.
 */
#include "platform/uikit/UIWindow.h"

#include "platform/foundation/NSThread.h"
#include "platform/foundation/PlatformSettings.h"
#include "platform/uikit/UIAppearance.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIWindowScene.h"

namespace {
std::vector<UIWindow::SafeAreaHook>& safeAreaHooks() {
    // Built on first use, so the list exists whenever the first hook is added.
    static std::vector<UIWindow::SafeAreaHook> hooks;
    return hooks;
}
}  // namespace

void UIWindow::addSafeAreaInsetsDidChangeHook(SafeAreaHook hook) {
    NSAssertMainThread();
    safeAreaHooks().push_back(std::move(hook));
}

void UIWindow::safeAreaInsetsDidChange() {
    UIView::safeAreaInsetsDidChange();
    // Looping over a copy lets a hook add another one; the newcomer first runs at the next change.
    auto hooks = safeAreaHooks();
    for (const auto& hook : hooks) hook(*this);
}

UIWindow::UIWindow() {
    // Windows start hidden, as on the phone.
    UIView::setHidden(true);
}

UIWindow::~UIWindow() = default;

std::shared_ptr<UIWindowScene> UIWindow::windowScene() const {
    // The scene is held weakly, so once it is gone the window falls back to the application's main
    // scene.
    if (auto scene = windowScene_.lock())
        return scene;
    return UIApplication::sharedApplication()->mainWindowScene();
}

std::shared_ptr<UIWindow> UIWindow::create() {
    return create(UIScreen::mainScreen()->bounds());
}

UIAppearanceProxy& UIWindow::appearance() {
    return UIAppearanceProxy::forClass<UIWindow>();
}

std::shared_ptr<UIWindow> UIWindow::create(CGRect frame) {
    auto window = createShared<UIWindow>();
    window->setUpWindow(frame);
    return window;
}

void UIWindow::setUpWindow(CGRect frame) {
    // Appearance values go in first, so the explicit frame has the last word. The insets are
    // worked out from the frame and so come after it.
    appearance().applyTo(*this);
    setFrame(frame);
    updateSafeAreaInsets();
}

std::shared_ptr<UIScreen> UIWindow::screen() const {
    return UIScreen::mainScreen();
}

UIEdgeInsets UIWindow::rootSafeAreaInsets() const {
    // The screen's insets, where the window covers the screen's edges.
    auto settings = PlatformSettings::current();
    CGRect f = frame();
    UIEdgeInsets insets;
    // Only the part of the screen's inset that the window overlaps counts. With a top inset of 50,
    // a window at y 20 gets 30 and one at y 60 gets 0. With a screen height of 800 and a bottom
    // inset of 30, a window ending at 790 gets 790 - 770 = 20.
    insets.top = std::clamp<CGFloat>(settings.safeAreaTop - CGRectGetMinY(f), 0, f.size.height);
    insets.bottom = std::clamp<CGFloat>(CGRectGetMaxY(f) - (settings.screenHeight - settings.safeAreaBottom),
                                        0, f.size.height);
    return insets;
}

void UIWindow::setRootViewController(UIViewControllerPtr vc) {
    NSAssertMainThread();
    if (vc == rootViewController_)
        return;
    auto keepAlive = self<UIWindow>();
    auto old = rootViewController_;
    // Read once, so each begin call below gets its matching end even if a callback shows or hides
    // the window.
    bool visible = !isHidden();
    if (old && visible)
        old->beginAppearanceTransition(false, false);
    rootViewController_ = std::move(vc);
    if (rootViewController_) {
        auto view = rootViewController_->view();
        view->setFrame(bounds());
        view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        if (visible)
            rootViewController_->beginAppearanceTransition(true, false);
        // Index 0 puts the root view behind subviews added straight to the window.
        insertSubview(view, 0);
    }
    if (old) {
        // The old view may never have been loaded, or may have moved to another parent by now; it
        // is removed only while it still sits directly in this window.
        if (auto view = old->viewIfLoaded(); view && view->superview().get() == this)
            view->removeFromSuperview();
        if (visible)
            old->endAppearanceTransition();
    }
    if (rootViewController_ && visible) {
        // Layout comes before the end call, so the new root finishes appearing with its geometry
        // in place.
        rootViewController_->view()->layoutIfNeeded();
        rootViewController_->endAppearanceTransition();
    }
    setNeedsLayout();
}

void UIWindow::makeKeyAndVisible() {
    NSAssertMainThread();
    // Key status is reported before the window is shown, so the application knows of it by the
    // time the root's appearance calls run.
    makeKeyWindow();
    setHidden(false);
}

void UIWindow::makeKeyWindow() {
    NSAssertMainThread();
    UIApplication::sharedApplication()->windowDidBecomeKey(self<UIWindow>());
}

bool UIWindow::isKeyWindow() const {
    return UIApplication::sharedApplication()->keyWindow().get() == this;
}

void UIWindow::setWindowLevel(UIWindowLevel level) {
    windowLevel_ = level;
}

void UIWindow::setHidden(bool hidden) {
    NSAssertMainThread();
    // Without this check a repeated call would send the root a second round of appearance calls.
    if (hidden == isHidden())
        return;
    auto keepAlive = self<UIWindow>();
    // The local copy makes the begin and end calls reach the same controller, even if a callback
    // replaces the root in between.
    auto root = rootViewController_;
    if (hidden) {
        if (root)
            root->beginAppearanceTransition(false, false);
        UIView::setHidden(true);
        UIApplication::sharedApplication()->windowDidBecomeHidden(keepAlive);
        if (root)
            root->endAppearanceTransition();
    } else {
        if (root)
            root->beginAppearanceTransition(true, false);
        UIView::setHidden(false);
        UIApplication::sharedApplication()->windowDidBecomeVisible(keepAlive);
        // Lays out after the window is visible and before the root's appearance ends, so the root
        // ends it with its views sized.
        layoutIfNeeded();
        if (root)
            root->endAppearanceTransition();
    }
}

UIViewControllerPtr UIWindow::topPresentedViewController() const {
    auto vc = rootViewController_;
    while (vc && vc->presentedViewController()) vc = vc->presentedViewController();
    return vc;
}

void UIWindow::rotateToInterfaceOrientation(UIInterfaceOrientation orientation, double duration) {
    NSAssertMainThread();
    auto keepAlive = self<UIWindow>();
    auto root = rootViewController_;
    if (root)
        root->willRotateToInterfaceOrientation(orientation, duration);
    UIView::animateWithDuration(duration, [this, root, orientation, duration] {
        CGRect f = frame();
        bool wide = f.size.width > f.size.height;
        bool portrait = orientation == UIInterfaceOrientation::Portrait ||
                        orientation == UIInterfaceOrientation::PortraitUpsideDown;
        // Swaps the sides only when the present shape disagrees with the target: 393 by 852
        // becomes 852 by 393 for landscape, while a turn from one landscape to the other keeps the
        // size.
        if (wide ? portrait : UIInterfaceOrientationIsLandscape(orientation))
            setFrame(CGRectMake(f.origin.x, f.origin.y, f.size.height, f.size.width));
        layoutIfNeeded();
        if (root)
            root->willAnimateRotationToInterfaceOrientation(orientation, duration);
    });
}

void UIWindow::layoutSubviews() {
    if (!rootViewController_)
        return;
    // Uses viewIfLoaded so that a layout pass never loads the view, and leaves it alone when it
    // has another parent.
    if (auto view = rootViewController_->viewIfLoaded(); view && view->superview().get() == this) {
        view->setFrame(bounds());
    }
}

std::string UIWindow::dumpDetails() const {
    // The cast drops any fraction, so a level of 1000.5 prints as 1000.
    std::string text = "level=" + std::to_string(static_cast<int>(windowLevel_));
    if (isKeyWindow())
        text += " key";
    return text;
}
