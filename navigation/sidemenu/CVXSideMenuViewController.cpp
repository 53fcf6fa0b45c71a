/*
 * Connects the layout tree to the drawer. The children are sorted by type into centre, left and
 * right when they are accepted, and are handed to the drawer when its view loads. From then on the
 * drawer's open side decides which wrapper is the current child, and with it whose options are
 * resolved and who is rendered first. Requests to show or hide a side go through one path that
 * waits for a running movement to end.
 */
#include "navigation/sidemenu/CVXSideMenuViewController.h"

#include "navigation/core/UIViewController+LayoutProtocol.h"
#include "navigation/options/CVXNavigationOptions.h"
#include "navigation/sidemenu/CVXSideMenuChildViewController.h"
#include "navigation/sidemenu/KXDrawerVisualState.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSLog.h"

std::shared_ptr<CVXSideMenuViewController> CVXSideMenuViewController::create(
    CVXLayoutParts parts, const std::vector<UIViewControllerPtr>& childViewControllers) {
    parts.creator = nullptr;
    parts.eventEmitter = nullptr;
    auto sideMenu = make<CVXSideMenuViewController>(
        std::move(parts), childViewControllers, [](CVXSideMenuViewController& drawer) {
            // Every close gesture; which open gestures apply comes from the options.
            drawer.setCloseDrawerGestureModeMask(KXCloseDrawerGestureModeAll);
        });
    // Adds the bottom edge to those already set, so the menu also extends under a bottom bar
    // without losing the other edges.
    sideMenu->setEdgesForExtendedLayout(sideMenu->edgesForExtendedLayout() | UIRectEdgeBottom);
    return sideMenu;
}

bool CVXSideMenuViewController::acceptChildViewControllers(const std::vector<UIViewControllerPtr>& children) {
    // Keeps all children in node order for rendering, next to the three typed pointers. If two
    // wrappers have the same type, the later one takes the slot while both stay in this list.
    children_ = children;
    for (const auto& child : children) {
        auto wrapper = std::dynamic_pointer_cast<CVXSideMenuChildViewController>(child);
        if (!wrapper)
            NSException::raise(
                CVXUnknownSideMenuControllerTypeException,
                "Unknown side menu type " + (child ? child->description() : std::string("nil")));
        switch (wrapper->type()) {
            case CVXSideMenuChildTypeCenter:
                center_ = wrapper;
                break;
            case CVXSideMenuChildTypeLeft:
                left_ = wrapper;
                break;
            case CVXSideMenuChildTypeRight:
                right_ = wrapper;
                break;
        }
    }
    return true;
}

void CVXSideMenuViewController::loadView() {
    KXDrawerController::loadView();
    // A side the layout does not have is passed on as null. The drawer's own view is loaded first,
    // so that it exists before the sides go in.
    setCenterViewController(center_);
    setLeftDrawerViewController(left_);
    setRightDrawerViewController(right_);
}

void CVXSideMenuViewController::render() {
    CVXLayoutProtocol::render();
    auto current = getCurrentChild();
    // The current child is left to the base render above; the loop adds the sides that are not
    // showing, so a closed drawer already has its content when it is opened.
    for (const auto& child : children_)
        if (child != current)
            LayoutProtocol::render(child);
}

std::shared_ptr<CVXSideMenuChildViewController> CVXSideMenuViewController::openedViewController() const {
    switch (openSide()) {
        case KXDrawerSideLeft:
            return left_;
        case KXDrawerSideRight:
            return right_;
        // With no side open, the centre is the current one; the result is null if the layout has
        // no centre.
        default:
            return center_;
    }
}

UIViewControllerPtr CVXSideMenuViewController::getCurrentChild() {
    return openedViewController();
}

CVXNavigationOptionsPtr CVXSideMenuViewController::resolveOptionsAfresh() {
    auto resolved = CVXLayoutProtocol::resolveOptionsAfresh();
    // With the drawer closed, the centre is already the current child and its options are in the
    // result. With a side open, they would be missing, so the centre's side-menu part is merged on
    // top, after the open side's values.
    if (openSide() != KXDrawerSideNone && center_) {
        auto centerOptions = center_->resolveOptions();
        if (centerOptions && centerOptions->sideMenu)
            resolved->sideMenu->mergeOptions(centerOptions->sideMenu);
    }
    return resolved;
}

// Names the extra source that resolveOptionsAfresh reads. The two conditions must stay in step, or
// a change in the centre's options could go unnoticed while a drawer is open.
std::vector<UIViewControllerPtr> CVXSideMenuViewController::resolvedOptionsAlsoReadFrom() {
    if (openSide() == KXDrawerSideNone || !center_)
        return {};
    return {center_};
}

void CVXSideMenuViewController::side(KXDrawerSide side, double width) {
    if (side == KXDrawerSideLeft) {
        setMaximumLeftDrawerWidth(width);
        // The wrapper gets the width read back from the drawer, not the argument, so the two agree
        // on whatever value the drawer holds.
        if (left_)
            left_->setWidth(maximumLeftDrawerWidth());
    } else if (side == KXDrawerSideRight) {
        setMaximumRightDrawerWidth(width);
        if (right_)
            right_->setWidth(maximumRightDrawerWidth());
    }
}

void CVXSideMenuViewController::sideVisible(KXDrawerSide side, bool visible) {
    // Only showing needs a drawer on that side; a hide request goes through, since it closes
    // whichever side is open.
    if (visible && !sideDrawerViewControllerForSide(side)) {
        NSLog("Side menu '%s': no %s drawer to show; ignored", dumpIdentifier().c_str(),
              side == KXDrawerSideLeft ? "left" : "right");
        return;
    }
    if (!isAnimatingDrawer()) {
        showOrHideSideMenu(side, visible);
        return;
    }
    // Followed once the movement ends, unless that movement already got the drawer there
    // (the screen it shows applies the same options as it appears).
    std::weak_ptr<CVXSideMenuViewController> weak = self<CVXSideMenuViewController>();
    whenDrawerSettles([weak, side, visible] {
        auto self = weak.lock();
        if (!self)
            return;
        // Example: left is requested while left is already opening. When the movement ends, the
        // open side is left and nothing more happens. For a hide request, the goal is reached only
        // when no side is open at all.
        bool there = visible ? self->openSide() == side : self->openSide() == KXDrawerSideNone;
        if (!there)
            self->showOrHideSideMenu(side, visible);
    });
}

void CVXSideMenuViewController::showOrHideSideMenu(KXDrawerSide side, bool visible) {
    if (visible)
        openDrawerSide(side, true);
    else
        closeDrawerAnimated(true);
}

// Any side other than left or right is ignored, so the centre cannot be disabled this way.
void CVXSideMenuViewController::sideEnabled(KXDrawerSide side, bool enabled) {
    if (side == KXDrawerSideLeft)
        setLeftSideEnabled(enabled);
    else if (side == KXDrawerSideRight)
        setRightSideEnabled(enabled);
}

void CVXSideMenuViewController::setAnimationType(const std::string& animationType) {
    if (auto block = KXDrawerVisualState::forAnimationType(animationType))
        setDrawerVisualStateBlock(std::move(block));
}
