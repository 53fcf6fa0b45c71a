/*
 * Applies a controller's options to the platform and answers the platform's questions from them.
 * Options are first completed with the defaults; the init and appearance steps then write what has
 * a value, while a merge mostly looks at what the new options name, so that unrelated state stays
 * as it is. Status bar, orientation and bottom bar answers are resolved again at each call, but
 * the home indicator wish is kept in a field that binding sets and merges update. Binding has to
 * come first, because the other methods reach the controller through the weak reference it stores.
 */
#include "navigation/core/CVXBasePresenter.h"

#include "navigation/core/CVXLayoutInfo.h"
#include "navigation/core/UIViewController+LayoutProtocol.h"
#include "navigation/options/CVXNavigationOptions.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UIWindow.h"

namespace {

// Colours the window of the application's delegate, whichever controller is bound. Without an
// application, delegate or window the call does nothing.
void setMainWindowBackgroundColor(const CVXColorRef& color) {
    auto app = UIApplication::sharedApplication();
    auto delegate = app ? app->delegate() : nullptr;
    auto window = delegate ? delegate->window() : nullptr;
    if (window)
        window->setBackgroundColor(color);
}

// Sides without a value become 0: a tree with only a top of 20 gives 20, 0, 0, 0 in the order top,
// left, bottom, right.
UIEdgeInsets insetsOf(const std::shared_ptr<CVXNavigationOptions>& options) {
    const auto& insets = options->layout->insets;
    return {insets->top->withDefault(0.0), insets->left->withDefault(0.0), insets->bottom->withDefault(0.0),
            insets->right->withDefault(0.0)};
}

}  // namespace

// The insets tree is replaced whole by a merge, so a merge that names only some sides
// would zero the others; each side the new options leave out keeps the resolved
// options' side, else the default options', else 0.
UIEdgeInsets CVXBasePresenter::mergedInsets(
    const std::shared_ptr<CVXNavigationOptions>& options,
    const std::shared_ptr<CVXNavigationOptions>& resolvedOptions) const {
    // Built from the weakest source to the strongest. With defaults of top 10 and left 5, a
    // resolved top of 20 and a new bottom of 8, the result is top 20, left 5, bottom 8, right 0.
    UIEdgeInsets insets =
        defaultOptions_ ? defaultOptions_->layout->insets->UIEdgeInsets() : UIEdgeInsetsZero;
    if (resolvedOptions)
        insets = resolvedOptions->layout->insets->edgeInsetsWithDefault(insets);
    return options->layout->insets->edgeInsetsWithDefault(insets);
}

CVXBasePresenter::CVXBasePresenter(std::shared_ptr<CVXNavigationOptions> defaultOptions)
    : defaultOptions_(std::move(defaultOptions)) {}

CVXBasePresenter::CVXBasePresenter(std::shared_ptr<CVXReactComponentRegistry> componentRegistry,
                                   std::shared_ptr<CVXNavigationOptions> defaultOptions)
    : defaultOptions_(std::move(defaultOptions)), componentRegistry_(std::move(componentRegistry)) {}

std::shared_ptr<CVXNavigationOptions> CVXBasePresenter::withDefault(
    const std::shared_ptr<CVXNavigationOptions>& options) const {
    // Null options count as an empty tree, so callers can pass on a missing tree and still get the
    // defaults.
    auto tree = options ? options : CVXNavigationOptions::create();
    return tree->withDefault(defaultOptions_);
}

void CVXBasePresenter::bindViewController(const UIViewControllerPtr& viewController) {
    auto info = LayoutProtocol::layoutInfo(viewController);
    // A controller without layout info leaves the id empty.
    boundComponentId_ = info ? info->componentId : std::string();
    boundViewController_ = viewController;
    auto resolved = withDefault(LayoutProtocol::resolveOptions(viewController));
    // Stored because mergeOptions compares against it to see whether the wish has changed.
    prefersHomeIndicatorAutoHidden_ = resolved->layout->autoHideHomeIndicator->withDefault(false);
}

void CVXBasePresenter::setDefaultOptions(std::shared_ptr<CVXNavigationOptions> defaultOptions) {
    // Only replaces the tree and applies nothing. Later calls see the new defaults, while the
    // stored home indicator wish keeps its value.
    defaultOptions_ = std::move(defaultOptions);
}

void CVXBasePresenter::applyOptionsOnInit(const std::shared_ptr<CVXNavigationOptions>& options) {
    auto withDefaults = withDefault(options);
    // The platform's flag is the reverse of the option: with swipeToDismiss absent the default
    // true gives false, and the modal can be swiped away.
    if (auto vc = boundViewController())
        vc->setModalInPresentation(!withDefaults->modal->swipeToDismiss->withDefault(true));
    if (withDefaults->window->backgroundColor->hasValue())
        setMainWindowBackgroundColor(withDefaults->window->backgroundColor->get());
}

void CVXBasePresenter::applyOptions(const std::shared_ptr<CVXNavigationOptions>& options) {
    auto withDefaults = withDefault(options);
    // Tested after completion, so insets that come only from the defaults are applied too. Without
    // any, the controller keeps the insets it has.
    if (withDefaults->layout->insets->hasValue()) {
        if (auto top = LayoutProtocol::topMostViewController(boundViewController()))
            top->setAdditionalSafeAreaInsets(insetsOf(withDefaults));
    }
}

void CVXBasePresenter::mergeOptions(const std::shared_ptr<CVXNavigationOptions>& options,
                                    const std::shared_ptr<CVXNavigationOptions>& resolvedOptions) {
    if (!options)
        return;
    // The new options win over the resolved ones, and those over the defaults.
    auto merged = withDefault(resolvedOptions)->mergeOptions(options);
    auto vc = boundViewController();

    if (merged->modal->swipeToDismiss->hasValue() && vc)
        vc->setModalInPresentation(!merged->modal->swipeToDismiss->withDefault(true));
    if (options->window->backgroundColor->hasValue())
        setMainWindowBackgroundColor(merged->window->backgroundColor->get());
    // Nothing is set here: the platform is told to ask again, and the answer is worked out then.
    if (options->statusBar->visible->hasValue() && vc)
        vc->setNeedsStatusBarAppearanceUpdate();
    if (options->layout->autoHideHomeIndicator->hasValue()) {
        bool hide = options->layout->autoHideHomeIndicator->get();
        // The platform is told only of a real change. The field is updated before the notice,
        // since the new value is what the platform has to read.
        if (hide != prefersHomeIndicatorAutoHidden_) {
            prefersHomeIndicatorAutoHidden_ = hide;
            if (vc)
                vc->setNeedsUpdateOfHomeIndicatorAutoHidden();
        }
    }
    if (options->layout->insets->hasValue()) {
        // Uses mergedInsets, not insetsOf on the merged tree, so that sides the new options leave
        // out are kept.
        if (auto top = LayoutProtocol::topMostViewController(vc))
            top->setAdditionalSafeAreaInsets(mergedInsets(options, resolvedOptions));
    }
}

void CVXBasePresenter::renderComponents(const std::shared_ptr<CVXNavigationOptions>& options,
                                        std::function<void()> perform) {
    // Calling an empty std::function would throw, so an absent callback is skipped.
    if (perform)
        perform();
}

std::shared_ptr<CVXStatusBarOptions> CVXBasePresenter::resolveStatusBarOptions() {
    auto vc = boundViewController();
    auto own = LayoutProtocol::options(vc);
    // Copied because the child's status bar options are merged into this tree in place; without
    // the copy they would end up in the controller's own options.
    auto tree = own ? own->copy() : CVXNavigationOptions::create();
    if (auto childPresenter = LayoutProtocol::presenter(LayoutProtocol::getCurrentChild(vc)))
        tree->statusBar->mergeOptions(childPresenter->resolveStatusBarOptions());
    return tree->withDefault(defaultOptions_)->statusBar;
}

UIStatusBarStyle CVXBasePresenter::getStatusBarStyle() {
    std::string style = resolveStatusBarOptions()->style->withDefault("default");
    if (style == "light")
        return UIStatusBarStyle::LightContent;
    if (style == "dark")
        return UIStatusBarStyle::DarkContent;
    // An absent style and any word other than "light" or "dark" end here.
    return UIStatusBarStyle::Default;
}

bool CVXBasePresenter::getStatusBarVisibility() {
    auto statusBar = resolveStatusBarOptions();
    // An explicit value settles the question before hideWithTopBar is looked at: with visible true
    // the answer is false, even while the navigation bar is hidden.
    if (statusBar->visible->hasValue())
        return !statusBar->visible->withDefault(true);
    if (statusBar->hideWithTopBar->withDefault(false)) {
        auto stack = LayoutProtocol::stack(boundViewController());
        // Outside a stack there is no bar to follow, so the status bar stays shown.
        return stack && stack->isNavigationBarHidden();
    }
    return false;
}

UIInterfaceOrientationMask CVXBasePresenter::getOrientation() {
    auto resolved = withDefault(LayoutProtocol::resolveOptions(boundViewController()));
    return static_cast<UIInterfaceOrientationMask>(resolved->layout->supportedOrientations());
}

bool CVXBasePresenter::hidesBottomBarWhenPushed() {
    // The options asked are those of this controller, not of the bound one. Without a value the
    // tabs count as visible and the answer is false.
    auto top = LayoutProtocol::topMostViewController(boundViewController());
    auto resolved = withDefault(LayoutProtocol::resolveOptions(top));
    return !resolved->bottomTabs->visible->withDefault(true);
}

std::shared_ptr<UINavigationItem> CVXBasePresenter::currentNavigationItem() {
    auto vc = boundViewController();
    // A navigation controller answers with the item of its top controller; an empty one falls
    // through to the current child, and without a child the result is null.
    if (auto nav = std::dynamic_pointer_cast<UINavigationController>(vc)) {
        if (auto top = nav->topViewController())
            return top->navigationItem();
    }
    auto child = LayoutProtocol::getCurrentChild(vc);
    return child ? child->navigationItem() : nullptr;
}
