/*
 * Answers the layout protocol from the controller tree alone: children, parents, presented
 * controllers and bars. Where a walk moves on to another controller it calls the free function in
 * LayoutProtocol, not the one here, so that an adopter met on the way runs its own operation and
 * only other controllers come back to this code. Rendering sends readiness the opposite way, from
 * the current child up to its container.
 */
#include "navigation/core/LayoutProtocolStateless.h"

#include "navigation/core/UIViewController+LayoutProtocol.h"
#include "platform/uikit/UINavigationBar.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UITabBar.h"
#include "platform/uikit/UITabBarController.h"
#include "platform/uikit/UIView.h"

namespace LayoutProtocol::stateless {

UIViewControllerPtr currentChild(const UIViewController& vc) {
    const auto& children = vc.childViewControllers();
    // Searched from the end: children A, B and a last one without layout info answer B. Null when
    // none has one.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (LayoutProtocol::layoutInfo(*it))
            return *it;
    }
    return nullptr;
}

// Follows parents only and does not cross a presentation, so the outermost controller of a modal
// is its own answer.
UIViewControllerPtr topMostViewController(const UIViewControllerPtr& vc) {
    auto parent = vc->parentViewController();
    return parent ? LayoutProtocol::topMostViewController(parent) : vc;
}

UIViewControllerPtr presentedComponentViewController(const UIViewControllerPtr& vc,
                                                     const UIViewControllerPtr& currentChild) {
    return currentChild ? LayoutProtocol::presentedComponentViewController(currentChild) : vc;
}

// Answers the direct child whose branch holds the target, not the target itself unless it is that
// child. With root > stack > screen, looking for the screen from the root gives the stack, and
// from the stack gives the screen.
UIViewControllerPtr findViewController(const UIViewControllerPtr& vc, const UIViewControllerPtr& target) {
    if (vc == target)
        return vc;
    for (const auto& child : vc->childViewControllers()) {
        if (LayoutProtocol::findViewController(child, target))
            return child;
    }
    return nullptr;
}

// A navigation controller answers itself, even when it sits inside another one.
std::shared_ptr<UINavigationController> stack(const UIViewControllerPtr& vc) {
    if (auto nav = std::dynamic_pointer_cast<UINavigationController>(vc))
        return nav;
    return vc->navigationController();
}

double topBarHeight(const UIViewControllerPtr& vc, const UIViewControllerPtr& presentedComponent) {
    // Every navigation controller answers the bottom edge of its own bar.
    if (auto nav = std::dynamic_pointer_cast<UINavigationController>(vc)) {
        // A bar at y 44 with height 50 answers 94.
        CGRect frame = nav->navigationBar()->frame();
        return frame.origin.y + frame.size.height;
    }
    // Used without a null test: the caller must pass a component unless vc is itself a navigation
    // controller. Outside a navigation controller the height is 0.
    auto nav = presentedComponent->navigationController();
    return nav ? LayoutProtocol::getTopBarHeight(nav) : 0;
}

double bottomTabsHeight(const UIViewControllerPtr& vc, const UIViewControllerPtr& presentedComponent) {
    // A tab bar controller answers its own bar, so that asking one never comes back to
    // itself through its current screen.
    if (auto tabs = std::dynamic_pointer_cast<UITabBarController>(vc))
        return tabs->tabBar()->frame().size.height;
    // The same precondition as in topBarHeight: presentedComponent may be null only when vc is a
    // tab bar controller.
    auto tabs = presentedComponent->tabBarController();
    return tabs ? LayoutProtocol::getBottomTabsHeight(tabs) : 0;
}

void destroyChildren(const UIViewControllerPtr& vc) {
    // A presented controller is not among the children, so the loop below would miss it. Null is
    // fine here, as destroy ignores it.
    LayoutProtocol::destroy(vc->presentedViewController());
    // A copy: tearing a child down may change the list.
    const auto children = vc->childViewControllers();
    for (const auto& child : children) LayoutProtocol::destroy(child);
}

void prepareForTransition(const UIViewControllerPtr& vc) {
    auto view = vc->view();
    // Marked first, because layoutIfNeeded does nothing for a view whose layout is still valid.
    // The navigation bar is only marked and gets its layout in a later pass.
    view->setNeedsLayout();
    view->layoutIfNeeded();
    if (auto nav = vc->navigationController())
        nav->navigationBar()->setNeedsLayout();
    else if (auto self = std::dynamic_pointer_cast<UINavigationController>(vc))
        self->navigationBar()->setNeedsLayout();
}

bool storedWaitForRender(const UIViewControllerPtr& vc) {
    auto adopter = LayoutProtocol::adopter(vc);
    return adopter && adopter->storedWaitForRender();
}

void render(const UIViewControllerPtr& vc) {
    // When waiting, readiness comes only from the child's callback. Otherwise vc is made ready
    // here and again when the child reports, so readyForPresentation may run twice.
    if (!LayoutProtocol::waitForRender(vc))
        LayoutProtocol::readyForPresentation(vc);
    auto child = LayoutProtocol::getCurrentChild(vc);
    if (!child)
        return;
    // Held weakly, like the adopters' callbacks: a tree dropped before it was ready must
    // not be kept alive by its children.
    std::weak_ptr<UIViewController> weak = vc;
    // Set before the child renders, since a child that is ready at once may call back from inside
    // render.
    LayoutProtocol::setReactViewReadyCallback(child, [weak] {
        if (auto container = weak.lock())
            LayoutProtocol::readyForPresentation(container);
    });
    LayoutProtocol::render(child);
}

}  // namespace LayoutProtocol::stateless
