#include "app/Utilities/Utilities.h"

#include <atomic>

#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSThread.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIViewController.h"
#include "platform/uikit/UIWindow.h"

namespace {
std::atomic<double> appStartSeconds{0};
}  // namespace

void Utilities::saveAppStartTime() {
    appStartSeconds = NSDate::date().timeIntervalSince1970();
}

double Utilities::appStartTime() {
    return appStartSeconds.load();
}

std::shared_ptr<UIWindow> Utilities::activeWindow() {
    NSAssertMainThread();
    auto application = UIApplication::sharedApplication();
    if (application->applicationState() == UIApplicationState::Active) {
        auto windows = application->windows();
        for (const auto& window : windows) {
            if (window->isKeyWindow())
                return window;
        }
        if (!windows.empty())
            return windows.front();
    }
    auto delegate = application->delegate();
    return delegate ? delegate->window() : nullptr;
}

std::shared_ptr<UIViewController> Utilities::topPresentedViewController() {
    auto window = activeWindow();
    auto top = window ? window->rootViewController() : nullptr;
    while (top && top->presentedViewController()) top = top->presentedViewController();
    return top;
}
