/*
 * Carries the splitView options from the navigation options to the bound split view controller.
 * Both full applies, at init and later, let the base presenter go first and then share one helper
 * that hands every option to its setter. A merge also starts with the base, but calls the setters
 * that fall back to a default only for options that are present. When the bound controller is not
 * a split view, or the options are null, only the base part runs.
 */
#include "navigation/splitview/CVXSplitViewControllerPresenter.h"

#include "navigation/options/CVXNavigationOptions.h"
#include "navigation/splitview/UISplitViewController+CVXOptions.h"

std::shared_ptr<UISplitViewController> CVXSplitViewControllerPresenter::splitViewController() const {
    return std::dynamic_pointer_cast<UISplitViewController>(boundViewController());
}

void CVXSplitViewControllerPresenter::applyOptionsOnInit(
    const std::shared_ptr<CVXNavigationOptions>& options) {
    CVXBasePresenter::applyOptionsOnInit(options);
    applySplitViewOptions(options);
}

void CVXSplitViewControllerPresenter::applyOptions(const std::shared_ptr<CVXNavigationOptions>& options) {
    CVXBasePresenter::applyOptions(options);
    applySplitViewOptions(options);
}

void CVXSplitViewControllerPresenter::applySplitViewOptions(
    const std::shared_ptr<CVXNavigationOptions>& options) {
    auto split = splitViewController();
    if (!split || !options)
        return;
    // The splitView member is dereferenced unchecked here and in the merge, so non-null options
    // must carry one.
    const auto& given = *options->splitView;
    UISplitViewControllerCVXOptions::setDisplayMode(*split, given.displayMode);
    UISplitViewControllerCVXOptions::setPrimaryEdge(*split, given.primaryEdge);
    UISplitViewControllerCVXOptions::setMinWidth(*split, given.minWidth);
    UISplitViewControllerCVXOptions::setMaxWidth(*split, given.maxWidth);
    UISplitViewControllerCVXOptions::setPrimaryBackgroundStyle(*split, given.primaryBackgroundStyle);
}

void CVXSplitViewControllerPresenter::mergeOptions(
    const std::shared_ptr<CVXNavigationOptions>& options,
    const std::shared_ptr<CVXNavigationOptions>& resolvedOptions) {
    CVXBasePresenter::mergeOptions(options, resolvedOptions);
    auto split = splitViewController();
    if (!split || !options)
        return;
    const auto& given = *options->splitView;
    // The guard tests presence, not type. Without it, a merge that names only a width would put
    // the display mode back to automatic. A value that is present but is no string, such as 3,
    // passes the guard and does select automatic.
    if (given.displayMode)
        UISplitViewControllerCVXOptions::setDisplayMode(*split, given.displayMode);
    if (given.primaryEdge)
        UISplitViewControllerCVXOptions::setPrimaryEdge(*split, given.primaryEdge);
    // The widths need no guard, since their setters ignore a null or valueless width.
    UISplitViewControllerCVXOptions::setMinWidth(*split, given.minWidth);
    UISplitViewControllerCVXOptions::setMaxWidth(*split, given.maxWidth);
    if (given.primaryBackgroundStyle)
        UISplitViewControllerCVXOptions::setPrimaryBackgroundStyle(*split, given.primaryBackgroundStyle);
}
