#pragma once

#include <functional>
#include <memory>

#include "navigation/core/CVXBasePresenter.h"

class CVXButtonsPresenter;
class CVXScrollEdgeEffectOptions;
class TopBarTitlePresenter;
class UIView;

// The presenter of a component (or external-component) screen: background image and
// colour, tab badge colour, status bar, back-button visibility, touch interception, the
// search bar, large titles, drawing behind the bars, the title (through its title
// presenter), the bar buttons (through its buttons presenter) and the scroll-edge effect
// of the screen's scroll views. Each operation runs the base presenter's first.
//
// Releasing it releases every bar component registered under its screen.
class CVXComponentPresenter : public CVXBasePresenter {
public:
    CVXComponentPresenter(std::shared_ptr<CVXReactComponentRegistry> componentRegistry,
                          std::shared_ptr<CVXNavigationOptions> defaultOptions,
                          std::shared_ptr<CVXButtonsPresenter> buttonsPresenter);
    ~CVXComponentPresenter() override;

    void bindViewController(const UIViewControllerPtr& viewController) override;
    void applyOptionsOnInit(const std::shared_ptr<CVXNavigationOptions>& options) override;
    void applyOptions(const std::shared_ptr<CVXNavigationOptions>& options) override;
    void mergeOptions(const std::shared_ptr<CVXNavigationOptions>& options,
                      const std::shared_ptr<CVXNavigationOptions>& resolvedOptions) override;
    // The title component first: `perform` runs once it is ready (at once when the title
    // has no component or the component does not wait for render).
    void renderComponents(const std::shared_ptr<CVXNavigationOptions>& options,
                          std::function<void()> perform) override;
    void componentWillAppear() override;
    void componentDidAppear() override;
    void componentDidDisappear() override;

    // Sets the edge effects of every scroll view in the tree, depth first; nothing at all
    // when the options set no effect.
    static void applyScrollEdgeEffect(const std::shared_ptr<UIView>& view,
                                      const std::shared_ptr<CVXScrollEdgeEffectOptions>& options);

    const std::shared_ptr<TopBarTitlePresenter>& topBarTitlePresenter() const {
        return topBarTitlePresenter_;
    }
    const std::shared_ptr<CVXButtonsPresenter>& buttonsPresenter() const { return buttonsPresenter_; }

private:
    std::shared_ptr<TopBarTitlePresenter> topBarTitlePresenter_;
    std::shared_ptr<CVXButtonsPresenter> buttonsPresenter_;
};
