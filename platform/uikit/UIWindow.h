#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/CreateShared.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIViewController.h"

class UIScreen;
class UIWindowScene;
class UIAppearanceProxy;

using UIWindowLevel = CGFloat;
inline constexpr UIWindowLevel UIWindowLevelNormal = 0;
inline constexpr UIWindowLevel UIWindowLevelStatusBar = 1000;
inline constexpr UIWindowLevel UIWindowLevelAlert = 2000;

// A window: the root of a view tree on the screen, showing its root view controller's
// view over its whole bounds. A new window is hidden; makeKeyAndVisible (or
// setHidden(NO)) shows it, which makes the root controller appear, and the shared
// application lists it. Its safe area is the screen's.
class UIWindow : public UIView {
public:
    ~UIWindow() override;
    // The main screen's bounds when no frame is given.
    static std::shared_ptr<UIWindow> create();
    static std::shared_ptr<UIWindow> create(CGRect frame);

    bool isWindow() const override { return true; }
    // Values for every window made afterwards (the interface style a window starts with).
    static UIAppearanceProxy& appearance();

    UIViewControllerPtr rootViewController() const { return rootViewController_; }
    // Puts the controller's view in the window, filling it; on a visible window the old
    // root disappears and the new one appears.
    virtual void setRootViewController(UIViewControllerPtr vc);

    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    // Called by the application when another window became key.
    virtual void resignKeyWindow() {}
    virtual void becomeKeyWindow() {}

    UIWindowLevel windowLevel() const { return windowLevel_; }
    void setWindowLevel(UIWindowLevel level);
    void setHidden(bool hidden) override;
    std::shared_ptr<UIScreen> screen() const;
    // The scene the window belongs to: the one it was given (held weakly), else the
    // application's own.
    std::shared_ptr<UIWindowScene> windowScene() const;
    void setWindowScene(const std::shared_ptr<UIWindowScene>& scene) { windowScene_ = scene; }

    // The controller on top: the root controller's presented chain followed to its end.
    UIViewControllerPtr topPresentedViewController() const;

    // Platform side: the device turned. The root controller hears
    // willRotateToInterfaceOrientation; then, in an animation of `duration`, the window
    // swaps its width and height when it turns between portrait and landscape, lays out,
    // and the root controller hears willAnimateRotationToInterfaceOrientation.
    void rotateToInterfaceOrientation(UIInterfaceOrientation orientation, double duration);

    void layoutSubviews() override;
    std::string dumpDetails() const override;
    // Runs the hooks below after the window's own handling.
    void safeAreaInsetsDidChange() override;
    // Process-wide hooks on every window's safe-area change, where one would exchange the
    // window class's method for one's own: they stay for the life of the process.
    using SafeAreaHook = std::function<void(UIWindow& window)>;
    static void addSafeAreaInsetsDidChangeHook(SafeAreaHook hook);

protected:
    friend struct CreateAccess;
    UIWindow();
    // What create does after construction; a subclass's create does it too.
    void setUpWindow(CGRect frame);
    UIEdgeInsets rootSafeAreaInsets() const override;

private:
    UIViewControllerPtr rootViewController_;
    UIWindowLevel windowLevel_ = UIWindowLevelNormal;
    std::weak_ptr<UIWindowScene> windowScene_;
};

using UIWindowPtr = std::shared_ptr<UIWindow>;
