/*
 * Checks that selected view, controller, window, layer and transaction calls abort the process
 * when they come from a thread other than the main one. Each table row pairs a call with the name
 * its abort message must contain. The objects are made on the main thread, then each call runs on
 * a new thread inside a death test's child process.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/quartz/CALayer.h"
#include "platform/quartz/CATransaction.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIViewController.h"
#include "platform/uikit/UIWindow.h"

namespace {

struct MainThreadOnlyCase {
    // Goes into the expected message's pattern as is, so it must hold no characters special to a
    // regular expression.
    const char* entry;  // what the abort message names
    std::function<void()> call;
};

TEST(MainThreadOnly, EntriesCalledFromAnotherThreadAbortNamingClassAndFunction) {
#ifdef NDEBUG
    // Skipping returns from the test, so no death is expected where the check is not built in.
    GTEST_SKIP() << "the check is part of debug builds only";
#endif
    // The child process re-runs the test from the start, since this one starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The lambdas capture these by reference. That holds because each thread is joined before the
    // test's scope ends.
    auto view = UIView::create();
    auto subview = UIView::create();
    auto controller = std::make_shared<UIViewController>();
    auto stack = UINavigationController::create(std::make_shared<UIViewController>());
    auto window = UIWindow::create();
    auto layer = std::make_shared<CALayer>();

    const MainThreadOnlyCase cases[] = {
        {"UIView::addSubview", [&] { view->addSubview(subview); }},
        {"UIView::setNeedsLayout", [&] { view->setNeedsLayout(); }},
        {"UIViewController::addChildViewController",
         [&] { controller->addChildViewController(std::make_shared<UIViewController>()); }},
        {"UIViewController::presentViewController",
         [&] { controller->presentViewController(std::make_shared<UIViewController>(), false); }},
        {"UINavigationController::pushViewController",
         [&] { stack->pushViewController(std::make_shared<UIViewController>(), false); }},
        {"UIWindow::setRootViewController", [&] { window->setRootViewController(controller); }},
        {"CALayer::addSublayer", [&] { layer->addSublayer(std::make_shared<CALayer>()); }},
        {"CATransaction::begin", [] { CATransaction::begin(); }},
    };
    // The abort ends only the child, so the objects here stay unchanged and the loop can go on to
    // the next row.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        // As a script or a background queue that reached the entry would call it.
        EXPECT_DEATH(std::thread(c.call).join(),
                     std::string("main thread only: .*") + c.entry + ".* was called from another thread");
    }
}

}  // namespace
