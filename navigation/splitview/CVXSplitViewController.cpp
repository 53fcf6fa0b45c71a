/*
 * Builds the split-view container and keeps its delegate in step with its first column.
 */
#include "navigation/splitview/CVXSplitViewController.h"

std::shared_ptr<CVXSplitViewController> CVXSplitViewController::create(
    CVXLayoutParts parts, const std::vector<UIViewControllerPtr>& childViewControllers) {
    return make<CVXSplitViewController>(std::move(parts), childViewControllers);
}

void CVXSplitViewController::setViewControllers(const std::vector<UIViewControllerPtr>& viewControllers) {
    UISplitViewController::setViewControllers(viewControllers);
    // The empty case is split off because front() needs an element. A first child that is no
    // delegate casts to null, which replaces the former delegate.
    setDelegate(viewControllers.empty()
                    ? nullptr
                    : std::dynamic_pointer_cast<UISplitViewControllerDelegate>(viewControllers.front()));
}

UIViewControllerPtr CVXSplitViewController::getCurrentChild() {
    const auto& columns = childViewControllers();
    return columns.empty() ? nullptr : columns.front();
}
