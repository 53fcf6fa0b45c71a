#pragma once

#include <memory>

#include "navigation/screens/CVXComponentViewController.h"
#include "platform/foundation/CreateShared.h"

// A native controller registered by name, wrapped as a screen so that it takes part in
// stacks, tabs and modals and sends the same appear events as a script screen (component
// type "Component"). It has no hosted script view and never waits for render. The
// options its presenter applies to the navigation item land on the wrapped controller's.
class CVXExternalViewController : public CVXComponentViewController {
public:
    // A nil controller gives an empty screen.
    static std::shared_ptr<CVXExternalViewController> create(std::shared_ptr<CVXLayoutInfo> layoutInfo,
                                                             std::shared_ptr<CVXEventEmitter> eventEmitter,
                                                             std::shared_ptr<CVXBasePresenter> presenter,
                                                             CVXNavigationOptionsPtr options,
                                                             CVXNavigationOptionsPtr defaultOptions,
                                                             UIViewControllerPtr viewController);

    const UIViewControllerPtr& boundViewController() const { return boundViewController_; }
    // Takes the controller in as a child, its view inside the screen's view.
    void bindViewController(const UIViewControllerPtr& viewController);

    std::shared_ptr<UINavigationItem> navigationItem() override;
    void loadView() override;
    void render() override;
    void renderReactViewIfNeeded() override {}

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

protected:
    friend struct CreateAccess;
    CVXExternalViewController() = default;

private:
    void sendComponentEvent(void (CVXEventEmitter::*send)(const std::string&, const std::string&,
                                                          const std::string&));

    UIViewControllerPtr boundViewController_;
};
