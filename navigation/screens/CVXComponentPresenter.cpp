/*
 * Carries an options tree onto one bound view controller, setting what it can itself and handing
 * the title and the buttons to two further presenters. Binding comes first: without a bound
 * controller the init, apply and merge paths stop after the base class's part. Init and apply read
 * the options with the defaults filled in, so most absent settings get a fallback. A merge mostly
 * touches what the change itself holds, and looks up companion values, such as button colours, in
 * the merged tree. Scroll edge effects are applied to the loaded view's whole tree, and again on
 * each appearance.
 */
#include "navigation/screens/CVXComponentPresenter.h"

#include "navigation/topbar/CVXButtonsPresenter.h"
#include "navigation/screens/CVXComponentViewController.h"
#include "navigation/core/CVXReactComponentRegistry.h"
#include "navigation/core/CVXReactView.h"
#include "navigation/topbar/TopBarTitlePresenter.h"
#include "navigation/screens/UIViewController+CVXOptions.h"
#include "navigation/core/UIViewController+LayoutProtocol.h"
#include "navigation/options/CVXNavigationOptions.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UITabBarController.h"

namespace {

// The search bar from a tree's searchBar options; the colours from `colours` (the
// options as given, so that default options never colour the search bar).
void applySearchBar(const UIViewControllerPtr& vc, const CVXSearchBarOptions& searchBar,
                    const CVXSearchBarOptions& colours) {
    // An absent cancelText goes down as an empty optional, which stays distinct from an empty
    // string.
    UIViewControllerCVXOptions::setSearchBarWithOptions(
        vc, searchBar.placeholder->withDefault(""), searchBar.focus->withDefault(false),
        searchBar.hideTopBarOnFocus->withDefault(true), searchBar.hideOnScroll->withDefault(false),
        searchBar.obscuresBackgroundDuringPresentation->withDefault(false),
        colours.backgroundColor->withDefault(nullptr), colours.tintColor->withDefault(nullptr),
        searchBar.cancelText->withDefault(std::optional<std::string>()),
        searchBar.placement->withDefault(0L));
}

bool scrollEdgeEffectHasValue(const CVXScrollEdgeEffectOptions& options) {
    return options.hasValue();
}

// The result is cast to UIScrollEdgeEffectStyle by applyEdge, so the numbers must follow that
// enumeration. The match is exact: "soft" gives 1, while "Soft", "" or an unknown name gives 0.
long scrollEdgeStyle(const std::string& style) {
    if (style == "hard")
        return 2;
    if (style == "soft")
        return 1;
    return 0;
}

// Settles each setting separately: the edge's own value wins, then the one given for all edges.
// With top {hidden: true} and an overall style of "soft", the top edge becomes hidden and soft,
// the other three only soft. A setting given in neither place leaves the edge as it was.
void applyEdge(const std::shared_ptr<UIScrollEdgeEffect>& edge, const CVXScrollEdgeOptions& edgeOptions,
               const CVXScrollEdgeEffectOptions& options) {
    if (!edge)
        return;
    const auto& hidden = edgeOptions.hidden->hasValue() ? edgeOptions.hidden : options.hidden;
    const auto& style = edgeOptions.style->hasValue() ? edgeOptions.style : options.style;
    if (hidden->hasValue())
        edge->setHidden(hidden->withDefault(false));
    if (style->hasValue())
        edge->setStyle(static_cast<UIScrollEdgeEffectStyle>(scrollEdgeStyle(style->withDefault(""))));
}

// Walks the view and everything below it, so nested scroll views get the same options as outer
// ones. The view must not be null; applyScrollEdgeEffect checks that before the walk starts.
void applyScrollEdgeEffectToTree(const std::shared_ptr<UIView>& view,
                                 const CVXScrollEdgeEffectOptions& options) {
    if (auto scrollView = std::dynamic_pointer_cast<UIScrollView>(view)) {
        applyEdge(scrollView->topEdgeEffect(), *options.top, options);
        applyEdge(scrollView->bottomEdgeEffect(), *options.bottom, options);
        applyEdge(scrollView->leftEdgeEffect(), *options.left, options);
        applyEdge(scrollView->rightEdgeEffect(), *options.right, options);
    }
    // The loop runs over a copy of the child list, so a change to the hierarchy during the walk
    // cannot invalidate it.
    for (const auto& subview : std::vector<std::shared_ptr<UIView>>(view->subviews()))
        applyScrollEdgeEffectToTree(subview, options);
}

// Null when the controller is not a component screen, so callers test the result before using the
// screen-only setters.
std::shared_ptr<CVXComponentViewController> screenOf(const UIViewControllerPtr& vc) {
    return std::dynamic_pointer_cast<CVXComponentViewController>(vc);
}

}  // namespace

// The registry and the defaults are copied into the base, not moved, because the title presenter
// is built from the same two arguments right after. The buttons presenter may be null, which is
// why its uses are guarded.
CVXComponentPresenter::CVXComponentPresenter(std::shared_ptr<CVXReactComponentRegistry> componentRegistry,
                                             std::shared_ptr<CVXNavigationOptions> defaultOptions,
                                             std::shared_ptr<CVXButtonsPresenter> buttonsPresenter)
    : CVXBasePresenter(componentRegistry, defaultOptions),
      topBarTitlePresenter_(std::make_shared<TopBarTitlePresenter>(componentRegistry, defaultOptions)),
      buttonsPresenter_(std::move(buttonsPresenter)) {}

// Components registered under this screen's id are dropped along with its presenter. The base
// class is still intact at this point, so the registry and the bound id can be read.
CVXComponentPresenter::~CVXComponentPresenter() {
    if (componentRegistry())
        componentRegistry()->clearComponentsForParentId(boundComponentId());
}

void CVXComponentPresenter::bindViewController(const UIViewControllerPtr& viewController) {
    CVXBasePresenter::bindViewController(viewController);
    topBarTitlePresenter_->bindViewController(viewController);
    if (buttonsPresenter_)
        buttonsPresenter_->bindViewController(viewController);
}

// Sets the title, large title and draw-behind flags. This class's applyOptions does not repeat the
// large title or draw-behind flags, so after init only a merge changes them here.
void CVXComponentPresenter::applyOptionsOnInit(const std::shared_ptr<CVXNavigationOptions>& options) {
    CVXBasePresenter::applyOptionsOnInit(options);
    auto vc = boundViewController();
    if (!vc)
        return;
    auto withDefaults = withDefault(options);
    topBarTitlePresenter_->applyOptionsOnInit(withDefaults->topBar);
    UIViewControllerCVXOptions::setTopBarPrefersLargeTitle(
        *vc, withDefaults->topBar->largeTitle->visible->withDefault(false));
    if (auto screen = screenOf(vc)) {
        screen->setDrawBehindTopBar(withDefaults->topBar->shouldDrawBehind());
        screen->setDrawBehindBottomTabs(withDefaults->bottomTabs->shouldDrawBehind());
    }
}

// Writes fallbacks for many absent settings, so applying a tree without a status bar style or blur
// puts back "default" and false. The search bar, button lists and scroll edges are instead left
// alone when the tree does not ask for them.
void CVXComponentPresenter::applyOptions(const std::shared_ptr<CVXNavigationOptions>& options) {
    CVXBasePresenter::applyOptions(options);
    auto vc = boundViewController();
    if (!vc)
        return;
    auto withDefaults = withDefault(options);
    const auto& topBar = withDefaults->topBar;

    UIViewControllerCVXOptions::setBackgroundImage(*vc, withDefaults->backgroundImage->withDefault(nullptr));
    UIViewControllerCVXOptions::setTabBarItemBadgeColor(
        *vc, withDefaults->bottomTab->badgeColor->withDefault(nullptr));
    UIViewControllerCVXOptions::setStatusBarBlur(*vc, withDefaults->statusBar->blur->withDefault(false));
    UIViewControllerCVXOptions::setStatusBarStyle(*vc, withDefaults->statusBar->style->withDefault("default"),
                                                  withDefaults->statusBar->animate->withDefault(true));
    UIViewControllerCVXOptions::setBackButtonVisible(*vc, topBar->backButton->visible->withDefault(true));
    if (auto screen = screenOf(vc))
        screen->setInterceptTouchOutside(withDefaults->overlay->interceptTouchOutside->withDefault(true));
    UIViewControllerCVXOptions::setBackgroundColor(
        *vc, withDefaults->layout->componentBackgroundColor->withDefault(UIColor::systemBackgroundColor()));
    if (topBar->searchBar->visible->withDefault(false)) {
        // The options may be null; an empty tree then stands in, so the search bar's colours read
        // as not given.
        auto given = options ? options : CVXNavigationOptions::create();
        applySearchBar(vc, *topBar->searchBar, *given->topBar->searchBar);
    }
    topBarTitlePresenter_->applyOptions(topBar);
    // A null list means no buttons were given and the present ones stay. An empty list is not
    // null, so it does reach the buttons presenter.
    if (buttonsPresenter_ && topBar->leftButtons)
        buttonsPresenter_->applyLeftButtons(topBar->leftButtons, topBar->leftButtonColor,
                                            topBar->leftButtonDisabledColor,
                                            topBar->animateLeftButtons->withDefault(false));
    if (buttonsPresenter_ && topBar->rightButtons)
        buttonsPresenter_->applyRightButtons(topBar->rightButtons, topBar->rightButtonColor,
                                             topBar->rightButtonDisabledColor,
                                             topBar->animateRightButtons->withDefault(false));
    // viewIfLoaded does not force the view to load. With no view yet nothing happens, and
    // componentDidAppear applies the effect later.
    applyScrollEdgeEffect(vc->viewIfLoaded(), withDefaults->scrollEdgeEffect);
}

// Three trees are in play: `options` is the change, `resolvedOptions` the state before it, and
// `merged` both together with the defaults. The change decides what is touched, the merged tree
// supplies what goes with it: new left buttons without a colour take the leftButtonColor already
// in force.
void CVXComponentPresenter::mergeOptions(const std::shared_ptr<CVXNavigationOptions>& options,
                                         const std::shared_ptr<CVXNavigationOptions>& resolvedOptions) {
    CVXBasePresenter::mergeOptions(options, resolvedOptions);
    auto vc = boundViewController();
    if (!options || !vc)
        return;
    // The merge goes into a copy, so the caller's resolved tree is not altered. Defaults come
    // last, so that they fill only what neither tree gives.
    auto merged = resolvedOptions ? resolvedOptions->copy() : CVXNavigationOptions::create();
    merged->mergeOptions(options);
    merged = withDefault(merged);
    const auto& topBar = options->topBar;
    const auto& mergedTopBar = merged->topBar;
    auto screen = screenOf(vc);

    // For the settings read with get(), the hasValue() test must come first: it tells a given
    // value from an absent one.
    if (options->backgroundImage->hasValue())
        UIViewControllerCVXOptions::setBackgroundImage(*vc, options->backgroundImage->get());
    // Visibility is judged on the merged tree, so this runs on every merge: a change that does not
    // mention the search bar keeps a visible one, and the bar is hidden when no tree asks for it.
    if (mergedTopBar->searchBar->visible->withDefault(false))
        applySearchBar(vc, *mergedTopBar->searchBar, *topBar->searchBar);
    else
        UIViewControllerCVXOptions::setSearchBarVisible(*vc, false);
    if (topBar->drawBehind->hasValue() && screen)
        screen->setDrawBehindTopBar(topBar->drawBehind->get());
    if (options->bottomTabs->drawBehind->hasValue() && screen)
        screen->setDrawBehindBottomTabs(options->bottomTabs->drawBehind->get());
    if (topBar->title->text->hasValue())
        UIViewControllerCVXOptions::setNavigationItemTitle(*vc, topBar->title->text->get());
    if (topBar->largeTitle->visible->hasValue())
        UIViewControllerCVXOptions::setTopBarPrefersLargeTitle(*vc, topBar->largeTitle->visible->get());
    if (options->layout->componentBackgroundColor->hasValue())
        UIViewControllerCVXOptions::setBackgroundColor(*vc, options->layout->componentBackgroundColor->get());
    if (options->bottomTab->badgeColor->hasValue())
        UIViewControllerCVXOptions::setTabBarItemBadgeColor(*vc, options->bottomTab->badgeColor->get());
    if (options->bottomTab->visible->hasValue()) {
        if (auto tabs = vc->tabBarController()) {
            const auto children = tabs->viewControllers();
            for (size_t index = 0; index < children.size(); ++index) {
                // Only a direct child of the tab controller matches; a controller nested deeper
                // finds no index and the selection stays as it is.
                if (children[index] == vc) {
                    tabs->setSelectedIndex(index);
                    break;
                }
            }
        }
    }
    if (options->statusBar->blur->hasValue())
        UIViewControllerCVXOptions::setStatusBarBlur(*vc, options->statusBar->blur->get());
    // The change may give a style without "animate"; the merged tree then decides, with true as
    // the last resort.
    if (options->statusBar->style->hasValue())
        UIViewControllerCVXOptions::setStatusBarStyle(*vc, options->statusBar->style->withDefault("default"),
                                                      merged->statusBar->animate->withDefault(true));
    if (topBar->backButton->visible->hasValue())
        UIViewControllerCVXOptions::setBackButtonVisible(*vc, topBar->backButton->visible->get());
    // Lists go first, built with the merged colours, and colours given in the change follow. A
    // change holding only rightButtonColor therefore skips the list step and just hands the new
    // colour over.
    if (buttonsPresenter_) {
        if (topBar->leftButtons)
            buttonsPresenter_->applyLeftButtons(topBar->leftButtons, mergedTopBar->leftButtonColor,
                                                mergedTopBar->leftButtonDisabledColor,
                                                mergedTopBar->animateLeftButtons->withDefault(false));
        if (topBar->rightButtons)
            buttonsPresenter_->applyRightButtons(topBar->rightButtons, mergedTopBar->rightButtonColor,
                                                 mergedTopBar->rightButtonDisabledColor,
                                                 mergedTopBar->animateRightButtons->withDefault(false));
        if (topBar->leftButtonColor->hasValue())
            buttonsPresenter_->applyLeftButtonsColor(topBar->leftButtonColor);
        if (topBar->rightButtonColor->hasValue())
            buttonsPresenter_->applyRightButtonsColor(topBar->rightButtonColor);
        if (topBar->rightButtonBackgroundColor->hasValue())
            buttonsPresenter_->applyRightButtonsBackgroundColor(topBar->rightButtonBackgroundColor);
        if (topBar->leftButtonBackgroundColor->hasValue())
            buttonsPresenter_->applyLeftButtonsBackgroundColor(topBar->leftButtonBackgroundColor);
    }
    // The sense is inverted: interceptTouchOutside false sets passThroughTouches true, and
    // CVXOverlayWindow then lets touches outside the content fall to the windows below. The flag
    // lives on the hosted view, so there must be one.
    if (options->overlay->interceptTouchOutside->hasValue() && screen && screen->reactView())
        screen->reactView()->setPassThroughTouches(!options->overlay->interceptTouchOutside->get());
    topBarTitlePresenter_->mergeOptions(topBar, mergedTopBar);
    // Passes the change rather than the merged tree, so edges it does not cover keep their state:
    // {top: {hidden: true}} alters the top edge alone.
    if (scrollEdgeEffectHasValue(*options->scrollEdgeEffect))
        applyScrollEdgeEffect(vc->viewIfLoaded(), options->scrollEdgeEffect);
}

// The callback is handed on to the title presenter and never called here; the buttons presenter
// takes no part.
void CVXComponentPresenter::renderComponents(const std::shared_ptr<CVXNavigationOptions>& options,
                                             std::function<void()> perform) {
    topBarTitlePresenter_->renderComponents(withDefault(options)->topBar, std::move(perform));
}

void CVXComponentPresenter::componentWillAppear() {
    topBarTitlePresenter_->componentWillAppear();
    if (buttonsPresenter_)
        buttonsPresenter_->componentWillAppear();
}

void CVXComponentPresenter::componentDidAppear() {
    topBarTitlePresenter_->componentDidAppear();
    if (buttonsPresenter_)
        buttonsPresenter_->componentDidAppear();
    auto vc = boundViewController();
    if (!vc)
        return;
    // Applied again on each appearance, since scroll views may have joined the tree after
    // applyOptions, or the view may not have been loaded then. The controller's own current
    // options are read, as no tree is passed in.
    applyScrollEdgeEffect(vc->viewIfLoaded(), withDefault(LayoutProtocol::options(vc))->scrollEdgeEffect);
}

void CVXComponentPresenter::componentDidDisappear() {
    topBarTitlePresenter_->componentDidDisappear();
    if (buttonsPresenter_)
        buttonsPresenter_->componentDidDisappear();
}

void CVXComponentPresenter::applyScrollEdgeEffect(
    const std::shared_ptr<UIView>& view, const std::shared_ptr<CVXScrollEdgeEffectOptions>& options) {
    // The null tests must precede the value test, which dereferences the options. Options holding
    // nothing also stop here, which saves walking the whole view tree for no effect.
    if (!view || !options || !scrollEdgeEffectHasValue(*options))
        return;
    applyScrollEdgeEffectToTree(view, *options);
}
