#pragma once

#include "platform/foundation/Clock.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIViewController.h"
#include "platform/uikit/UIWindow.h"
#include "tests/modules/media/MediaModuleFixture.h"

// The media module with a key window whose root controller the package's screens are
// presented on.
class MediaScreenTest : public MediaModuleTest {
protected:
    MediaScreenTest() {
        UIApplication::resetSharedApplication();
        window = UIWindow::create();
        root = std::make_shared<UIViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        NSRunLoop::mainRunLoop().runUntilIdle();
    }
    // A dismissal still running at the end ends as the user would see it: its screens go.
    void TearDown() override { finishTransitions(); }

    // Lets running presentations and dismissals end.
    void finishTransitions() {
        PlatformClock::advance(1);
        NSRunLoop::mainRunLoop().runUntilIdle();
    }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIViewController> root;
};
