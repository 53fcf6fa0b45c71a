/*
 * Checks how a controller is found by its component id, and how default options are passed down a
 * tree of controllers. The layout manager looks first at controllers brought by unsettled
 * commands, then walks down from the windows, taking a presented controller before the children.
 * The tests build small trees with repeated ids, so that the controller returned shows which place
 * was searched first. Presenting and dismissing are followed by a turn of the main run loop before
 * the tree is examined.
 */
#include <gtest/gtest.h>

#include "navigation/core/CVXDefaultOptionsHelper.h"
#include "navigation/core/CVXLayoutManager.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIWindow.h"
#include "tests/navigation/support/TestControllers.h"

namespace {

// Resets the shared application before and after each test, so windows shown by one test are not
// searched in the next.
class LayoutManager : public testing::Test {
protected:
    void SetUp() override { UIApplication::resetSharedApplication(); }
    void TearDown() override { UIApplication::resetSharedApplication(); }

    // Shows a root in a window of its own and keeps that window until the test ends; a test can
    // reach it by its place in the order shown.
    std::shared_ptr<UIWindow> show(const UIViewControllerPtr& root) {
        auto window = UIWindow::create();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        windows.push_back(window);
        return window;
    }

    // A command that brought `vc` and is kept by the manager.
    CVXCommandPtr pendingCommand(const UIViewControllerPtr& vc) {
        // The caller has to hold on to the returned command: once its last pointer goes, its
        // controller no longer counts as pending.
        auto command = std::make_shared<CVXCommand>("push", "c", nullptr, nullptr);
        command->bring(vc);
        manager.addPendingCommand(command);
        return command;
    }

    CVXLayoutManager manager;
    std::vector<std::shared_ptr<UIWindow>> windows;
};

}  // namespace

TEST_F(LayoutManager, PendingControllersComeBeforeTheWindowsUntilTheirCommandSettles) {
    auto shown = TestScreen::create("B");
    show(TestStack::create("S", {TestScreen::create("A"), shown}));
    auto pending = TestScreen::create("B");
    auto command = pendingCommand(pending);
    // A null command is ignored and adds nothing to the pending list, whose size is checked below.
    manager.addPendingCommand(nullptr);

    // Two controllers carry the id "B", one pending and one on the stack; the pending one wins.
    EXPECT_EQ(manager.findComponentForId("B"), pending);
    EXPECT_EQ(manager.findComponentForId("A"), windows[0]->rootViewController()->childViewControllers()[0]);
    EXPECT_EQ(manager.findComponentForId("S"), windows[0]->rootViewController());

    std::weak_ptr<UIViewController> weakPending = pending;
    pending.reset();
    EXPECT_EQ(manager.pendingViewControllers().size(), 1u) << "the command holds what it brings";
    // Settling is what releases the controller. After it, the same id leads to the one in the
    // window.
    command->resolve("B");
    EXPECT_TRUE(weakPending.expired()) << "a settled command lets its controller go";
    EXPECT_TRUE(manager.pendingViewControllers().empty());
    EXPECT_EQ(manager.findComponentForId("B"), shown);
    EXPECT_EQ(manager.findComponentForId("missing"), nullptr);
}

TEST_F(LayoutManager, ACommandCountsOnceAndLeavesWhenDropped) {
    auto first = TestScreen::create("1");
    auto second = TestScreen::create("2");
    auto firstCommand = pendingCommand(first);
    auto secondCommand = pendingCommand(second);
    // Adding a command a second time neither repeats its controller nor moves it behind the second
    // one.
    manager.addPendingCommand(firstCommand);
    EXPECT_EQ(manager.pendingViewControllers(), (std::vector<UIViewControllerPtr>{first, second}));
    // The command is never settled here; letting go of it is enough to take its controller off the
    // list.
    firstCommand.reset();
    first.reset();
    EXPECT_EQ(manager.pendingViewControllers(), std::vector<UIViewControllerPtr>{second});
}

TEST_F(LayoutManager, SearchesEveryWindowAndWhatAControllerPresentsBeforeItsChildren) {
    show(TestStack::create("Main", {TestScreen::create("Home")}));
    auto overlayRoot = TestScreen::create("Overlay");
    auto overlayWindow = show(overlayRoot);
    // Raises the window above the normal level, to show that the search is not limited to ordinary
    // windows.
    overlayWindow->setWindowLevel(UIWindowLevelAlert);

    // The id "Dup" belongs to both a child and the presented controller, so the result shows which
    // is looked at first.
    auto root = TestStack::create("Deep", {TestScreen::create("Dup")});
    auto presented = TestScreen::create("Dup");
    show(root);
    root->presentViewController(presented, false);
    NSRunLoop::mainRunLoop().runPending();
    ASSERT_EQ(root->presentedViewController(), presented);

    EXPECT_EQ(manager.findComponentForId("Overlay"), overlayRoot);
    EXPECT_EQ(CVXLayoutManager::findChildComponentForParent(root, "Dup"), presented);
    EXPECT_EQ(CVXLayoutManager::findChildComponentForParent(nullptr, "Dup"), nullptr);
}

// A lookup answers from the controllers that have the id: one is found only where a walk
// down from a window or a pending controller would reach it, and an id follows its
// controller's layout info.
TEST_F(LayoutManager, FindsAControllerOnlyWhereAWalkFromARootReachesIt) {
    auto deep = TestScreen::create("Deep");
    auto inner = TestStack::create("Inner", {deep});
    // Root holds Left and Inner, Inner holds Deep, and Modal is presented over Root, so the
    // lookups have to go through both children and presentation.
    auto root = TestContainer::create("Root", {TestScreen::create("Left"), inner});
    show(root);
    auto modal = TestStack::create("Modal", {TestScreen::create("InModal")});
    root->presentViewController(modal, false);
    NSRunLoop::mainRunLoop().runPending();
    ASSERT_EQ(root->presentedViewController(), modal);
    auto loose = TestScreen::create("Loose");
    auto popped = TestScreen::create("Popped");
    inner->pushViewController(popped, false);
    // The local variable keeps the popped controller alive, so a failed lookup can only come from
    // its no longer being in the tree.
    inner->popViewControllerAnimated(false);
    NSRunLoop::mainRunLoop().runPending();
    ASSERT_EQ(popped->parentViewController(), nullptr);

    EXPECT_EQ(manager.findComponentForId("Deep"), deep);
    EXPECT_EQ(manager.findComponentForId("InModal"), modal->childViewControllers()[0]);
    EXPECT_EQ(manager.findComponentForId("Loose"), nullptr) << "neither shown nor pending";
    EXPECT_EQ(manager.findComponentForId("Popped"), nullptr) << "alive, but out of the tree";

    // Changes the id of a controller already found once under the old one: the old id must stop
    // working and the new one must work at once.
    deep->setLayoutInfo(CVXLayoutInfo::create("Renamed", ""));
    EXPECT_EQ(manager.findComponentForId("Deep"), nullptr);
    EXPECT_EQ(manager.findComponentForId("Renamed"), deep);

    // One controller of an id goes; the other that had it too is found.
    auto second = TestScreen::create("Renamed");
    auto command = pendingCommand(second);
    EXPECT_EQ(manager.findComponentForId("Renamed"), second);
    // While both controllers had the id, the pending one was returned. Once it is settled and
    // released, the lookup must fall back to the one in the window.
    command->resolve("Renamed");
    second.reset();
    EXPECT_EQ(manager.findComponentForId("Renamed"), deep);

    // The modal is still held by a local variable, so its child is missed because it was
    // dismissed, not because it was destroyed.
    root->dismissViewControllerAnimated(false);
    NSRunLoop::mainRunLoop().runPending();
    ASSERT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(manager.findComponentForId("InModal"), nullptr) << "dismissed";
}

TEST(DefaultOptionsHelper, ReachesTheTreeUnderTheRootButNotPresentedControllers) {
    UIApplication::resetSharedApplication();
    // The presenters share one journal, so it shows the order of calls across controllers and not
    // just that each was reached.
    auto journal = std::make_shared<std::vector<std::string>>();
    auto leaf = TestScreen::create("leaf", {}, std::make_shared<RecordingPresenter>("leaf", journal));
    auto inner =
        TestStack::create("inner", {leaf}, {}, std::make_shared<RecordingPresenter>("inner", journal));
    // A plain controller with no presenter sits among the children; the walk has to pass it
    // without failing.
    auto plain = std::make_shared<UIViewController>();
    auto root = TestContainer::create("root", {inner, plain}, {},
                                      std::make_shared<RecordingPresenter>("root", journal));
    auto modal = TestScreen::create("modal", {}, std::make_shared<RecordingPresenter>("modal", journal));
    auto window = UIWindow::create();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    root->presentViewController(modal, false);
    NSRunLoop::mainRunLoop().runPending();
    // Drops whatever was recorded while the tree was shown, so only the calls made by the helper
    // are compared.
    journal->clear();

    auto defaults = makeOptions({{"topBar", {{"visible", false}}}});
    CVXDefaultOptionsHelper::recursivelySetDefaultOptions(defaults, root);

    // A parent gets the options before its children: root, then inner, then leaf. The presented
    // modal has no entry.
    EXPECT_EQ(*journal, (std::vector<std::string>{"root.setDefaultOptions", "inner.setDefaultOptions",
                                                  "leaf.setDefaultOptions"}));
    EXPECT_EQ(leaf->defaultOptions(), defaults);
    EXPECT_EQ(root->defaultOptions(), defaults);
    EXPECT_EQ(modal->defaultOptions(), nullptr);
    UIApplication::resetSharedApplication();
}
