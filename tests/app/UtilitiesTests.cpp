#include <gtest/gtest.h>

#include "app/Utilities/Utilities.h"
#include "platform/foundation/NSDate.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIViewController.h"
#include "platform/uikit/UIWindow.h"

namespace {

class UtilitiesDelegate : public UIApplicationDelegate {};

}  // namespace

TEST(Utilities, TheActiveWindowIsTheKeyOneWhileActiveElseTheDelegates) {
    UIApplication::resetSharedApplication();
    auto application = UIApplication::sharedApplication();
    auto delegate = std::make_shared<UtilitiesDelegate>();
    auto delegateWindow = UIWindow::create();
    delegate->setWindow(delegateWindow);
    application->setDelegate(delegate);
    application->setApplicationState(UIApplicationState::Active);

    EXPECT_EQ(Utilities::activeWindow(), delegateWindow) << "no window shown";
    auto first = UIWindow::create();
    auto second = UIWindow::create();
    first->setHidden(false);
    second->setHidden(false);
    EXPECT_EQ(Utilities::activeWindow(), first) << "none is key: the first";
    second->makeKeyAndVisible();
    EXPECT_EQ(Utilities::activeWindow(), second);
    application->setApplicationState(UIApplicationState::Background);
    EXPECT_EQ(Utilities::activeWindow(), delegateWindow) << "in the background";

    application->setApplicationState(UIApplicationState::Active);
    auto root = std::make_shared<UIViewController>();
    second->setRootViewController(root);
    EXPECT_EQ(Utilities::topPresentedViewController(), root);
    auto presented = std::make_shared<UIViewController>();
    root->presentViewController(presented, false, nullptr);
    auto onTop = std::make_shared<UIViewController>();
    presented->presentViewController(onTop, false, nullptr);
    EXPECT_EQ(Utilities::topPresentedViewController(), onTop);
    application->setDelegate(nullptr);
    UIApplication::resetSharedApplication();
}

TEST(Utilities, TheStartTimeIsZeroUntilSaved) {
    EXPECT_EQ(Utilities::appStartTime(), 0);
    double before = NSDate::date().timeIntervalSince1970();
    Utilities::saveAppStartTime();
    EXPECT_GE(Utilities::appStartTime(), before);
    EXPECT_LE(Utilities::appStartTime(), NSDate::date().timeIntervalSince1970());
}
