/*
 * Checks that the presented controller is found by starting at the key window's root and following
 * each presentation to the last one, and that the answer is null when there is no window.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/runtime/RCTUtils.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIViewController.h"
#include "platform/uikit/UIWindow.h"

namespace {

TEST(RCTPresentedViewController, FollowsThePresentedChainOfTheKeyWindowsRoot) {
    // Drops the windows of earlier tests, without which the null check below could fail.
    UIApplication::resetSharedApplication();
    EXPECT_EQ(RCTPresentedViewController(), nullptr) << "no window";

    auto window = UIWindow::create();
    auto root = std::make_shared<UIViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    EXPECT_EQ(RCTKeyWindow(), window);
    EXPECT_EQ(RCTPresentedViewController(), root);

    auto modal = std::make_shared<UIViewController>();
    auto second = std::make_shared<UIViewController>();
    root->presentViewController(modal, false, nullptr);
    PlatformClock::advance(1);
    modal->presentViewController(second, false, nullptr);
    PlatformClock::advance(1);
    EXPECT_EQ(RCTPresentedViewController(), second);
}

}  // namespace
