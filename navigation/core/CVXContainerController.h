#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "navigation/core/CVXBasePresenter.h"
#include "navigation/core/CVXLayoutParts.h"
#include "navigation/core/CVXLayoutProtocol.h"
#include "platform/foundation/CreateShared.h"

// Who answers a container's status-bar, orientation and bottom-bar questions.
enum class CVXBarAnswers { Presenter, Platform };

// What every container of the engine (stack, bottom and top tabs, side menu and its
// wrappers, split view) shares beyond the layout protocol: one creation step, the dumps
// name it by its component id, and the platform's status-bar, orientation and bottom-bar
// questions go to its presenter (the platform answers while it has none).
//
//     class CVXSplitViewController : public CVXContainerController<UISplitViewController> {
//     public:
//         static std::shared_ptr<CVXSplitViewController> create(CVXLayoutParts parts,
//                                                               const std::vector<UIViewControllerPtr>&
//                                                               children) {
//             return make<CVXSplitViewController>(std::move(parts), children);
//         }
//     protected:
//         friend struct CreateAccess;
//         CVXSplitViewController() = default;
//     };
//
// Main thread only.
template <class PlatformController, CVXBarAnswers answers = CVXBarAnswers::Presenter>
class CVXContainerController : public PlatformController, public CVXLayoutProtocol {
public:
    UIStatusBarStyle preferredStatusBarStyle() const override {
        if (answers == CVXBarAnswers::Presenter && presenter())
            return presenter()->getStatusBarStyle();
        return PlatformController::preferredStatusBarStyle();
    }
    bool prefersStatusBarHidden() const override {
        if (answers == CVXBarAnswers::Presenter && presenter())
            return presenter()->getStatusBarVisibility();
        return PlatformController::prefersStatusBarHidden();
    }
    UIInterfaceOrientationMask supportedInterfaceOrientations() const override {
        if (answers == CVXBarAnswers::Presenter && presenter())
            return presenter()->getOrientation();
        return PlatformController::supportedInterfaceOrientations();
    }
    bool hidesBottomBarWhenPushed() const override {
        if (answers == CVXBarAnswers::Presenter && presenter())
            return presenter()->hidesBottomBarWhenPushed();
        return PlatformController::hidesBottomBarWhenPushed();
    }
    std::string dumpIdentifier() const override { return componentId(); }

protected:
    CVXContainerController() = default;

    // The creation step: the container is made, `prepare` puts in place what its children
    // and its first options pass rely on, then the layout protocol's initialiser stores
    // the parts and takes the children.
    template <class Container, class Prepare>
    static std::shared_ptr<Container> make(CVXLayoutParts parts,
                                           const std::vector<UIViewControllerPtr>& children,
                                           Prepare&& prepare) {
        auto container = createShared<Container>();
        prepare(*container);
        container->initWithLayoutInfo(std::move(parts.layoutInfo), std::move(parts.creator),
                                      std::move(parts.options), std::move(parts.defaultOptions),
                                      std::move(parts.presenter), std::move(parts.eventEmitter), children);
        return container;
    }
    template <class Container>
    static std::shared_ptr<Container> make(CVXLayoutParts parts,
                                           const std::vector<UIViewControllerPtr>& children) {
        return make<Container>(std::move(parts), children, [](Container&) {});
    }
};
