#pragma once

#include <memory>
#include <vector>

#include "navigation/core/CVXContainerController.h"
#include "platform/uikit/UINavigationController.h"

class CVXStackPresenter;
class StackControllerDelegate;

// The stack container: a navigation controller of screens or containers that the
// scripts push and pop. Beyond the platform it
//  - reports pops and tears popped screens down (the stack delegate, and the
//    teardown below for pops it runs itself), keeping a snapshot over the outgoing
//    screen while its hosted view goes;
//  - gives the bar the lower screen's look before a single pop;
//  - either pops on the back button or only reports the press, as the top screen's
//    options say;
//  - lets only the top screen's option merges reach the bar;
//  - answers the status-bar, orientation and bottom-bar questions from its presenter.
//
// Main thread only.
class CVXStackController : public CVXContainerController<UINavigationController> {
public:
    // The presenter is a CVXStackPresenter.
    static std::shared_ptr<CVXStackController> create(
        CVXLayoutParts parts, const std::vector<UIViewControllerPtr>& childViewControllers);

    std::shared_ptr<CVXStackPresenter> stackPresenter() const;
    const std::shared_ptr<StackControllerDelegate>& stackDelegate() const { return stackDelegate_; }

    // ---- Stack changes ----------------------------------------------------------------
    // From platform version 26 the pushed screen's bar background is in place before the
    // push starts.
    void pushViewController(const UIViewControllerPtr& vc, bool animated) override;
    // Answers what the platform answers. A swipe back leaves the popped screen to the
    // stack delegate (a cancelled swipe must find it intact); any other pop tears it
    // down here.
    UIViewControllerPtr popViewControllerAnimated(bool animated) override;
    std::vector<UIViewControllerPtr> popToViewController(const UIViewControllerPtr& vc,
                                                         bool animated) override;
    std::vector<UIViewControllerPtr> popToRootViewControllerAnimated(bool animated) override;

    // The platform's pop to the target (none when it is not below the top), with the
    // snapshot and the teardown of every pop this class runs itself. Both pop-to entries
    // come here rather than one through the other, which would do both twice.
    std::vector<UIViewControllerPtr> popToTearingDown(const UIViewControllerPtr& target, bool animated);
    // Animated, with the top view loaded and in a window: a snapshot of the top view laid
    // over it (following its size), so that the screen still shows while its hosted view
    // goes. Nil otherwise.
    std::shared_ptr<UIView> snapshotTopView(bool animated);
    // The old top, when it is a screen, tells its hosted view it disappeared; then every
    // popped controller drops its hosted view.
    void teardownPoppedControllers(const std::vector<UIViewControllerPtr>& popped,
                                   const UIViewControllerPtr& previousTop);
    // The bar takes the look of the screen below the top (containers below change nothing).
    void prepareForPop();

    // ---- Back button --------------------------------------------------------------------
    // Pops unless the top screen's own back-button options say popStackOnPress false; then
    // "CVX.NavigationButtonPressed" goes out with the screen's component id and its back
    // button's identifier ("CVX.back" by default) and the stack stays.
    bool navigationBarShouldPopItem(const std::shared_ptr<UINavigationBar>& bar,
                                    const std::shared_ptr<UINavigationItem>& item) override;

    // ---- Layout protocol ----------------------------------------------------------------
    // The presenter merges only when the merge began at the top screen; the merge goes on
    // up either way.
    void mergeChildOptions(const CVXNavigationOptionsPtr& options, const UIViewControllerPtr& child) override;

    // ---- Platform ---------------------------------------------------------------------
    void viewDidLayoutSubviews() override;

protected:
    friend struct CreateAccess;
    CVXStackController() = default;

private:
    std::shared_ptr<StackControllerDelegate> stackDelegate_;
};
