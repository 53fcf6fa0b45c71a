/*
 * Holds the rendering steps the attachers share. renderParked renders a child, moves its hosted
 * view into an off-screen window and puts it back once the child is ready; renderSelected renders
 * the selected tab where it is and then reports to the container. Both set the ready callback
 * before they call render, so a callback that fires during the render is not missed.
 */
#include "navigation/tabs/BottomTabsBaseAttacher.h"

#include "navigation/core/UIViewController+LayoutProtocol.h"
#include "navigation/tabs/CVXBottomTabsController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UIWindow.h"

std::shared_ptr<UIWindow> BottomTabsBaseAttacher::makeParkingWindow() {
    auto window = UIWindow::create(CGRectZero);
    window->setClipsToBounds(true);
    window->setHidden(false);
    return window;
}

std::optional<BottomTabsBaseAttacher::ParkedView> BottomTabsBaseAttacher::parkHostedView(
    const UIViewControllerPtr& child, const std::shared_ptr<UIWindow>& window) {
    auto stack = std::dynamic_pointer_cast<UINavigationController>(child);
    auto top = stack ? stack->topViewController() : nullptr;
    // Covers both a child that is no navigation controller and an empty stack.
    if (!top)
        return std::nullopt;
    auto topView = top->view();
    if (topView->subviews().empty())
        return std::nullopt;
    auto hosted = topView->subviews().front();
    // A view already in a window is on screen and must not be pulled out of it.
    if (hosted->window())
        return std::nullopt;
    // A view has one superview, so this also takes it out of the top view; unpark has to bring it
    // back.
    window->addSubview(hosted);
    return ParkedView{hosted, topView};
}

void BottomTabsBaseAttacher::unpark(const ParkedView& parked) {
    auto topView = parked.topView.lock();
    if (!topView)
        return;
    // The top view may have been laid out while the hosted view was away, so its present bounds
    // are used.
    parked.view->setFrame(topView->bounds());
    topView->addSubview(parked.view);
}

void BottomTabsBaseAttacher::renderParked(const UIViewControllerPtr& child, std::function<void()> then) {
    auto window = makeParkingWindow();
    auto group = dispatch_group_create();
    // Entered before the render, because a group nobody has entered notifies at once. The ready
    // callback must fire once: a second leave without an enter is a libdispatch error.
    dispatch_group_enter(group);
    LayoutProtocol::setReactViewReadyCallback(child, [group] { dispatch_group_leave(group); });
    LayoutProtocol::render(child);
    auto parked = parkHostedView(child, window);
    // The block's capture keeps the parking window alive until the view is back; no other owner is
    // set up here.
    dispatch_group_notify(group, dispatch_get_main_queue(), [window, parked, then = std::move(then)] {
        if (parked)
            unpark(*parked);
        window->setHidden(true);
        if (then)
            then();
    });
}

void BottomTabsBaseAttacher::renderSelected(
    const std::shared_ptr<CVXBottomTabsController>& tabs,
    std::function<void(const std::shared_ptr<CVXBottomTabsController>&)> then) {
    auto selected = tabs->selectedViewController();
    // With no selected tab there is no ready callback to wait for: the container is told at once
    // and the continuation does not run.
    if (!selected) {
        tabs->attacherDidFinish();
        return;
    }
    // Weak, so that a callback waiting on a tab does not keep the container alive.
    std::weak_ptr<CVXBottomTabsController> weakTabs = tabs;
    LayoutProtocol::setReactViewReadyCallback(selected, [weakTabs, then = std::move(then)] {
        auto tabs = weakTabs.lock();
        if (!tabs)
            return;
        tabs->attacherDidFinish();
        if (then)
            then(tabs);
    });
    LayoutProtocol::render(selected);
}
