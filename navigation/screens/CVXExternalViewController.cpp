/*
 * Wraps an existing view controller as a screen by making it a child and placing its view inside
 * an otherwise empty container. The screen lends out the wrapped controller's navigation item, so
 * bar options applied to the screen show up there. No hosted view is created, so the screen itself
 * emits the appearance events after the inherited handling.
 */
#include "navigation/screens/CVXExternalViewController.h"

#include "navigation/core/CVXEventEmitter.h"
#include "navigation/core/CVXLayoutInfo.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIView.h"

std::shared_ptr<CVXExternalViewController> CVXExternalViewController::create(
    std::shared_ptr<CVXLayoutInfo> layoutInfo, std::shared_ptr<CVXEventEmitter> eventEmitter,
    std::shared_ptr<CVXBasePresenter> presenter, CVXNavigationOptionsPtr options,
    CVXNavigationOptionsPtr defaultOptions, UIViewControllerPtr viewController) {
    auto screen = createShared<CVXExternalViewController>();
    // First: the presenter's options land on the wrapped controller's navigation item.
    screen->boundViewController_ = viewController;
    // The null creator means the inherited rendering code cannot build a hosted view.
    screen->initWithLayoutInfo(std::move(layoutInfo), nullptr, std::move(eventEmitter), std::move(presenter),
                               std::move(options), std::move(defaultOptions));
    screen->bindViewController(viewController);
    return screen;
}

void CVXExternalViewController::bindViewController(const UIViewControllerPtr& viewController) {
    boundViewController_ = viewController;
    if (!viewController)
        return;
    // UIKit's containment order: register the child, add its view, then notify it. Calling view()
    // here loads the container if needed.
    addChildViewController(viewController);
    view()->addSubview(viewController->view());
    viewController->didMoveToParentViewController(self<UIViewController>());
}

std::shared_ptr<UINavigationItem> CVXExternalViewController::navigationItem() {
    return boundViewController_ ? boundViewController_->navigationItem() : UIViewController::navigationItem();
}

void CVXExternalViewController::loadView() {
    setView(UIView::create(UIScreen::mainScreen()->bounds()));
}

void CVXExternalViewController::render() {
    // No content callback will arrive later, so readiness is reported without consulting
    // waitForRender().
    readyForPresentation();
}

// Takes the emitter method as a pointer to member, so the three life-cycle events share one null
// check and one argument order: id, name, type.
void CVXExternalViewController::sendComponentEvent(void (CVXEventEmitter::*send)(const std::string&,
                                                                                 const std::string&,
                                                                                 const std::string&)) {
    if (eventEmitter() && layoutInfo())
        (eventEmitter().get()->*send)(layoutInfo()->componentId, layoutInfo()->name, "Component");
}

void CVXExternalViewController::viewWillAppear(bool animated) {
    // The inherited step runs first, so options are already applied when the event goes out.
    CVXComponentViewController::viewWillAppear(animated);
    sendComponentEvent(&CVXEventEmitter::sendComponentWillAppear);
}

void CVXExternalViewController::viewDidAppear(bool animated) {
    CVXComponentViewController::viewDidAppear(animated);
    sendComponentEvent(&CVXEventEmitter::sendComponentDidAppear);
}

void CVXExternalViewController::viewDidDisappear(bool animated) {
    CVXComponentViewController::viewDidDisappear(animated);
    sendComponentEvent(&CVXEventEmitter::sendComponentDidDisappear);
}
