#pragma once

#include <functional>
#include <memory>

#include "navigation/core/CVXBasePresenter.h"

class CVXReactTitleView;
class CVXTitleViewHelper;
class CVXTopBarOptions;

// Puts a screen's title into its navigation item: a text, a title view with a subtitle,
// or a script component (a hosted view of kind TopBarTitle). A screen whose title is a
// component that waits for render is presented only once that component has drawn.
// Owned by the screen's component presenter, bound to the same screen; every operation
// takes the top-bar part of the options.
class TopBarTitlePresenter : public CVXBasePresenter {
public:
    using CVXBasePresenter::CVXBasePresenter;

    // A title component, else a plain title text.
    void applyOptionsOnInit(const std::shared_ptr<CVXTopBarOptions>& options);
    // The subtitle view, when there is a subtitle.
    void applyOptions(const std::shared_ptr<CVXTopBarOptions>& options);
    // What the new options change of the title (resolved: the merged top-bar options).
    void mergeOptions(const std::shared_ptr<CVXTopBarOptions>& options,
                      const std::shared_ptr<CVXTopBarOptions>& resolvedOptions);
    void renderComponents(const std::shared_ptr<CVXTopBarOptions>& options, std::function<void()> perform);

    // Shows the title component (running `perform` at once unless it waits for render,
    // else when the component's content has appeared), or drops a shown one.
    void setCustomNavigationTitleView(const std::shared_ptr<CVXTopBarOptions>& options,
                                      std::function<void()> perform);
    // Builds the title-and-subtitle view, unless a title component or a large title shows.
    void setTitleViewWithSubtitle(const std::shared_ptr<CVXTopBarOptions>& options);
    void removeTitleComponents();

    void componentWillAppear() override;
    void componentDidAppear() override;
    void componentDidDisappear() override;

    const std::shared_ptr<CVXReactTitleView>& customTitleView() const { return customTitleView_; }
    const std::shared_ptr<CVXTitleViewHelper>& titleViewHelper() const { return titleViewHelper_; }

private:
    using CVXBasePresenter::applyOptions;
    using CVXBasePresenter::applyOptionsOnInit;
    using CVXBasePresenter::mergeOptions;
    using CVXBasePresenter::renderComponents;

    void setNavigationItemTitle(const std::string& title);

    std::shared_ptr<CVXReactTitleView> customTitleView_;
    std::shared_ptr<CVXTitleViewHelper> titleViewHelper_;
};
