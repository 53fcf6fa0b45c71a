#pragma once

#include <memory>

class UIWindow;
class UIViewController;

// Where the shell's native code presents and what time it started. The platform runs the
// application as one window scene, foreground-active while the application is active.
// Main thread.
class Utilities {
public:
    // Records now (seconds since 1970) as the app's start; called once at launch.
    static void saveAppStartTime();
    // 0 until saveAppStartTime.
    static double appStartTime();

    // While the application is active: its key window, else its first window. Otherwise,
    // or when it shows none, the application delegate's window.
    static std::shared_ptr<UIWindow> activeWindow();
    // From the active window's root, the last of the presented controllers.
    static std::shared_ptr<UIViewController> topPresentedViewController();
};
