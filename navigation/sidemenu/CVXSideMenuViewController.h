#pragma once

#include <memory>
#include <string>
#include <vector>

#include "navigation/core/CVXContainerController.h"
#include "navigation/sidemenu/KXDrawerController.h"

class CVXSideMenuChildViewController;

// The exception a side menu raises for a child that is not a centre or drawer wrapper.
inline const char* const CVXUnknownSideMenuControllerTypeException = "UnknownSideMenuControllerType";

// The container of a side-menu layout: a drawer whose centre, left and right are the
// wrappers the factory made. The sides go into the drawer when its view loads; options
// resolve through the side that is open, except the side-menu settings, which the
// centre's screens decide even while a drawer is open. Main thread only.
class CVXSideMenuViewController : public CVXContainerController<KXDrawerController> {
public:
    // Raises "UnknownSideMenuControllerType" for a child that is no side-menu wrapper. The
    // container keeps neither the parts' view creator nor their event emitter.
    static std::shared_ptr<CVXSideMenuViewController> create(
        CVXLayoutParts parts, const std::vector<UIViewControllerPtr>& childViewControllers);

    const std::shared_ptr<CVXSideMenuChildViewController>& center() const { return center_; }
    const std::shared_ptr<CVXSideMenuChildViewController>& left() const { return left_; }
    const std::shared_ptr<CVXSideMenuChildViewController>& right() const { return right_; }
    // The wrappers in node order.
    const std::vector<UIViewControllerPtr>& sideMenuChildren() const { return children_; }
    std::shared_ptr<CVXSideMenuChildViewController> openedViewController() const;

    // Side 1 is the left, 2 the right; other sides are ignored.
    void side(KXDrawerSide side, double width);
    // Opens the side, or closes whatever side is open. A request made while the drawer
    // moves follows that movement; showing a side without a drawer changes nothing.
    void sideVisible(KXDrawerSide side, bool visible);
    void sideEnabled(KXDrawerSide side, bool enabled);
    using KXDrawerController::side;
    // "door", "parallax", "slide" or "slide-and-scale"; any other name keeps the current one.
    void setAnimationType(const std::string& animationType);

    void render() override;
    UIViewControllerPtr getCurrentChild() override;

    void loadView() override;

protected:
    // While a drawer is open, the centre's side-menu options still count.
    CVXNavigationOptionsPtr resolveOptionsAfresh() override;
    // The centre, while a drawer is open.
    std::vector<UIViewControllerPtr> resolvedOptionsAlsoReadFrom() override;
    friend struct CreateAccess;
    CVXSideMenuViewController() = default;
    bool acceptChildViewControllers(const std::vector<UIViewControllerPtr>& children) override;

private:
    void showOrHideSideMenu(KXDrawerSide side, bool visible);
    std::vector<UIViewControllerPtr> children_;
    std::shared_ptr<CVXSideMenuChildViewController> center_;
    std::shared_ptr<CVXSideMenuChildViewController> left_;
    std::shared_ptr<CVXSideMenuChildViewController> right_;
};
