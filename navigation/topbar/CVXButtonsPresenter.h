#pragma once

#include <memory>
#include <string>
#include <vector>

#include "navigation/topbar/CVXButtonBuilder.h"
#include "navigation/options/Parsers.h"
#include "platform/foundation/NSObject.h"
#include "platform/uikit/UIViewController.h"

class CVXButtonOptions;
class CVXEventEmitter;
class CVXReactComponentRegistry;
class Color;

// Puts a screen's left and right top-bar buttons on its navigation item, reports presses
// as "CVX.NavigationButtonPressed" with the screen's component id and the button id,
// passes appearance notices to buttons that host a script component and recolours items.
// Every apply builds a side anew; a script button present before and after keeps its
// hosted view (the registry hands the same view out again) and hears nothing, a dropped
// one disappears and leaves the registry, a new one is told it will and did appear.
class CVXButtonsPresenter : public NSObject {
public:
    using Items = std::vector<std::shared_ptr<UIBarButtonItem>>;

    CVXButtonsPresenter(std::shared_ptr<CVXReactComponentRegistry> componentRegistry,
                        std::shared_ptr<CVXEventEmitter> eventEmitter);

    void bindViewController(const UIViewControllerPtr& viewController) { viewController_ = viewController; }
    UIViewControllerPtr viewController() const { return viewController_.lock(); }

    void applyLeftButtons(const OptionsList<CVXButtonOptions>& buttons,
                          const std::shared_ptr<Color>& defaultColor,
                          const std::shared_ptr<Color>& defaultDisabledColor, bool animated);
    void applyRightButtons(const OptionsList<CVXButtonOptions>& buttons,
                           const std::shared_ptr<Color>& defaultColor,
                           const std::shared_ptr<Color>& defaultDisabledColor, bool animated);
    void applyLeftButtonsColor(const std::shared_ptr<Color>& color);
    void applyRightButtonsColor(const std::shared_ptr<Color>& color);
    void applyLeftButtonsBackgroundColor(const std::shared_ptr<Color>& color);
    void applyRightButtonsBackgroundColor(const std::shared_ptr<Color>& color);

    void componentWillAppear();
    void componentDidAppear();
    void componentDidDisappear();

    // Builds the side "left" or "right" (any other side places nothing). The buttons'
    // missing colours are filled in from the defaults, in the options themselves.
    void setButtons(const OptionsList<CVXButtonOptions>& buttons, const std::string& side, bool animated,
                    const std::shared_ptr<Color>& defaultColor,
                    const std::shared_ptr<Color>& defaultDisabledColor);
    void replaceCurrentButtons(const Items& currentButtons, const Items& newButtons);
    // The left items, then the right ones.
    Items currentButtons() const;
    static bool isCVXUIBarButton(const std::shared_ptr<UIBarButtonItem>& item);

    const std::shared_ptr<CVXReactComponentRegistry>& componentRegistry() const { return componentRegistry_; }
    const std::shared_ptr<CVXEventEmitter>& eventEmitter() const { return eventEmitter_; }
    const std::shared_ptr<CVXButtonBuilder>& buttonBuilder() const { return buttonBuilder_; }

private:
    std::string boundComponentId() const;
    template <class Call>
    void forEachItem(const Items& items, Call call) const;

    std::weak_ptr<UIViewController> viewController_;
    std::shared_ptr<CVXReactComponentRegistry> componentRegistry_;
    std::shared_ptr<CVXEventEmitter> eventEmitter_;
    std::shared_ptr<CVXButtonBuilder> buttonBuilder_;
};
