/*
 * Ties a search bar's events to the controller's active state and its results updater. The
 * controller listens to its own bar as owner: beginning to edit activates it, cancelling
 * deactivates it, and text and focus changes reach the updater. setActive is the one place that
 * presents or dismisses, and it notifies the updater last.
 */
#include "platform/uikit/UISearchController.h"

#include "platform/uikit/UINavigationItem.h"
#include "platform/uikit/UIScreen.h"

UISearchController::UISearchController(UIViewControllerPtr searchResultsController)
    : resultsController_(std::move(searchResultsController)) {
    setModalPresentationStyle(UIModalPresentationStyle::OverCurrentContext);
}

std::shared_ptr<UISearchController> UISearchController::create(UIViewControllerPtr searchResultsController) {
    auto sc = createShared<UISearchController>(std::move(searchResultsController));
    sc->searchBar_ = UISearchBar::create(CGRectMake(0, 0, UIScreen::mainScreen()->bounds().size.width, 56));
    // Done here and not in the constructor because it needs the shared pointer. The bar holds its
    // listener weakly, so the two form no ownership cycle.
    sc->searchBar_->setOwnerListener(std::static_pointer_cast<UISearchBarDelegate>(sc));
    return sc;
}

void UISearchController::notifyUpdater() {
    if (auto updater = updater_.lock())
        updater->updateSearchResultsForSearchController(self<UISearchController>());
}

void UISearchController::setActive(bool active) {
    if (active == active_)
        return;
    auto self = this->self<UISearchController>();
    // Changed before any callback, so a nested call with the same value returns early and
    // listeners already read the new state.
    active_ = active;
    auto delegate = delegate_.lock();
    auto item = hostItem_.lock();
    auto host = item ? item->viewController() : nullptr;
    if (active) {
        if (delegate)
            delegate->willPresentSearchController(self);
        // Without a host in a window, or when already presented, nothing is presented; the
        // controller still becomes active and the delegate hears both calls.
        if (host && host->viewWindow() && !presentingViewController()) {
            std::weak_ptr<UISearchController> weak = self;
            host->presentViewController(self, false, [weak] {
                auto sc = weak.lock();
                if (!sc)
                    return;
                if (auto delegate = sc->delegate())
                    delegate->didPresentSearchController(sc);
            });
        } else if (delegate) {
            delegate->didPresentSearchController(self);
        }
    } else {
        if (delegate)
            delegate->willDismissSearchController(self);
        // If the bar was focused, this reaches searchBarTextDidEndEditing, so the updater is told
        // here and again at the end, both times with active_ false.
        searchBar_->resignFirstResponder();
        if (presentingViewController())
            dismissViewControllerAnimated(false);
        if (delegate)
            delegate->didDismissSearchController(self);
    }
    notifyUpdater();
}

void UISearchController::searchBarTextDidChange(const std::shared_ptr<UISearchBar>&, const std::string&) {
    notifyUpdater();
}

void UISearchController::searchBarTextDidBeginEditing(const std::shared_ptr<UISearchBar>&) {
    if (!active_) {
        // setActive ends by notifying the updater, so only the already active case does it
        // directly.
        setActive(true);
    } else {
        notifyUpdater();
    }
}

void UISearchController::searchBarTextDidEndEditing(const std::shared_ptr<UISearchBar>&) {
    notifyUpdater();
}

void UISearchController::searchBarCancelButtonClicked(const std::shared_ptr<UISearchBar>&) {
    // Cleared first, so the updater called from setActive reads an empty text.
    searchBar_->setText("");
    setActive(false);
}
