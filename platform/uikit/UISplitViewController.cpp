/*
 * Manages the columns' parent links, visibility and frames. Replacing the columns takes out the
 * dropped controllers, adopts the new ones, lays out and then reports the moves and appearances.
 * Which columns are shown is decided in one place, from the device, the column count and the
 * display mode, and both layout and appearance handling use that answer. Layout does nothing until
 * the container's view is loaded.
 */
#include "platform/uikit/UISplitViewController.h"

#include <algorithm>

#include "platform/foundation/NSThread.h"
#include "platform/foundation/PlatformSettings.h"
#include "platform/uikit/UIView.h"

namespace {

constexpr CGFloat kDefaultPrimaryWidth = 320;

}  // namespace

void UISplitViewController::setViewControllers(const std::vector<UIViewControllerPtr>& viewControllers) {
    NSAssertMainThread();
    auto self = this->self<UISplitViewController>();
    // Controllers present in both lists are skipped here and in the adding loop, so they keep
    // their parent and view and get no move or appearance calls.
    for (auto& old : columns_) {
        if (std::find(viewControllers.begin(), viewControllers.end(), old) != viewControllers.end())
            continue;
        old->willMoveToParentViewController(nullptr);
        // A controller on screen must hear that it disappears before its view is taken out.
        if (old->isVisible()) {
            old->beginAppearanceTransition(false, false);
            old->endAppearanceTransition();
        }
        if (auto view = old->viewIfLoaded())
            view->removeFromSuperview();
        old->removeFromParentViewController();
    }
    std::vector<UIViewControllerPtr> added;
    for (auto& vc : viewControllers) {
        if (std::find(columns_.begin(), columns_.end(), vc) != columns_.end())
            continue;
        addChildViewController(vc);
        added.push_back(vc);
    }
    // Stored before the layout, which reads columns_ to choose and place the views.
    columns_ = viewControllers;
    noteDescendantsChanged();
    layoutColumns();
    for (auto& vc : added) {
        vc->didMoveToParentViewController(self);
        if (isVisible() && isViewLoaded()) {
            auto shown = childViewControllersForAppearanceForwarding();
            // A new column that is hidden, such as the primary when collapsed, gets no appearance
            // calls.
            if (std::find(shown.begin(), shown.end(), vc) == shown.end())
                continue;
            vc->beginAppearanceTransition(true, false);
            // If the container is still appearing, the child's transition is begun but left open
            // here.
            if (appearState() == UIViewControllerAppearState::Appeared)
                vc->endAppearanceTransition();
        }
    }
}

void UISplitViewController::setPreferredDisplayMode(UISplitViewControllerDisplayMode mode) {
    NSAssertMainThread();
    if (mode == preferredDisplayMode_)
        return;
    preferredDisplayMode_ = mode;
    if (auto delegate = delegate_.lock()) {
        // The new preference is already stored, so displayMode() gives the mode being entered,
        // with Automatic resolved, while the views still have their old frames.
        delegate->splitViewControllerWillChangeToDisplayMode(self<UISplitViewController>(), displayMode());
    }
    layoutColumns();
}

UISplitViewControllerDisplayMode UISplitViewController::displayMode() const {
    if (preferredDisplayMode_ != UISplitViewControllerDisplayMode::Automatic)
        return preferredDisplayMode_;
    return isCollapsed() ? UISplitViewControllerDisplayMode::SecondaryOnly
                         : UISplitViewControllerDisplayMode::OneBesideSecondary;
}

bool UISplitViewController::isCollapsed() const {
    // A single column counts as collapsed even on a pad.
    return PlatformSettings::current().idiom != UIUserInterfaceIdiom::Pad || columns_.size() < 2;
}

// A bound of zero or less is no bound. The maximum is applied last and wins a conflict: minimum
// 400 with maximum 350 gives 350, while minimum 400 alone gives 400.
CGFloat UISplitViewController::primaryColumnWidth() const {
    CGFloat width = kDefaultPrimaryWidth;
    if (minimumPrimaryColumnWidth_ > 0)
        width = std::max(width, minimumPrimaryColumnWidth_);
    if (maximumPrimaryColumnWidth_ > 0)
        width = std::min(width, maximumPrimaryColumnWidth_);
    return width;
}

std::vector<UIViewControllerPtr> UISplitViewController::childViewControllersForAppearanceForwarding() const {
    if (columns_.empty())
        return {};
    // Collapse is tested before the mode, so an explicit preference cannot bring a second column
    // onto a phone.
    if (isCollapsed())
        return {columns_.back()};
    if (displayMode() == UISplitViewControllerDisplayMode::SecondaryOnly)
        return {columns_.back()};
    return columns_;
}

void UISplitViewController::layoutColumns() {
    auto view = viewIfLoaded();
    if (!view)
        return;
    CGRect b = view->bounds();
    auto shown = childViewControllersForAppearanceForwarding();
    for (auto& vc : columns_) {
        bool visible = std::find(shown.begin(), shown.end(), vc) != shown.end();
        if (!visible) {
            // viewIfLoaded() keeps a hidden column from loading its view, and the superview check
            // leaves alone a view that now sits elsewhere.
            if (auto childView = vc->viewIfLoaded(); childView && childView->superview() == view) {
                childView->removeFromSuperview();
            }
            continue;
        }
        auto childView = vc->view();
        if (childView->superview() != view)
            view->addSubview(childView);
        if (shown.size() == 1) {
            childView->setFrame(b);
            continue;
        }
        CGFloat primary = primaryColumnWidth();
        bool isPrimary = vc == columns_.front();
        bool leading = primaryEdge_ == UISplitViewControllerPrimaryEdge::Leading;
        bool overlay = displayMode() == UISplitViewControllerDisplayMode::OneOverSecondary;
        if (isPrimary) {
            // In a 1024-point view with a 320-point primary, a leading primary starts at 0 and the
            // secondary at 320, 704 wide. Trailing puts the primary at 704 and the secondary at 0.
            childView->setFrame(CGRectMake(leading ? 0 : b.size.width - primary, 0, primary, b.size.height));
            view->bringSubviewToFront(childView);
        } else if (overlay) {
            childView->setFrame(b);
        } else {
            childView->setFrame(CGRectMake(leading ? primary : 0, 0, b.size.width - primary, b.size.height));
        }
    }
}
