#pragma once

#include <memory>

#include "platform/foundation/CreateShared.h"
#include "platform/uikit/UISearchBar.h"
#include "platform/uikit/UIViewController.h"

class UINavigationItem;
class UISearchController;

// Hears every change of the search text and of the search bar's focus.
class UISearchResultsUpdating {
public:
    virtual ~UISearchResultsUpdating() = default;
    virtual void updateSearchResultsForSearchController(const std::shared_ptr<UISearchController>& sc) = 0;
};

// Hears the search controller's presentation.
class UISearchControllerDelegate {
public:
    virtual ~UISearchControllerDelegate() = default;
    virtual void willPresentSearchController(const std::shared_ptr<UISearchController>& sc) {}
    virtual void didPresentSearchController(const std::shared_ptr<UISearchController>& sc) {}
    virtual void willDismissSearchController(const std::shared_ptr<UISearchController>& sc) {}
    virtual void didDismissSearchController(const std::shared_ptr<UISearchController>& sc) {}
};

// A search bar that, while active, is presented over the controller that defines the
// presentation context (over-current-context style, without animation) and reports
// every text and focus change to its results updater.
class UISearchController : public UIViewController, public UISearchBarDelegate {
public:
    static std::shared_ptr<UISearchController> create(UIViewControllerPtr searchResultsController = nullptr);

    std::shared_ptr<UISearchBar> searchBar() const { return searchBar_; }
    UIViewControllerPtr searchResultsController() const { return resultsController_; }

    std::shared_ptr<UISearchResultsUpdating> searchResultsUpdater() const { return updater_.lock(); }
    // Held weakly.
    void setSearchResultsUpdater(const std::shared_ptr<UISearchResultsUpdating>& updater) {
        updater_ = updater;
    }
    std::shared_ptr<UISearchControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UISearchControllerDelegate>& delegate) { delegate_ = delegate; }

    bool isActive() const { return active_; }
    // YES presents the controller from the controller whose navigation item holds it
    // (through its presentation context) and tells the updater; NO dismisses it.
    void setActive(bool active);
    bool obscuresBackgroundDuringPresentation() const { return obscuresBackground_; }
    void setObscuresBackgroundDuringPresentation(bool obscures) { obscuresBackground_ = obscures; }
    bool dimsBackgroundDuringPresentation() const { return obscuresBackground_; }
    void setDimsBackgroundDuringPresentation(bool dims) { obscuresBackground_ = dims; }
    bool hidesNavigationBarDuringPresentation() const { return hidesNavigationBar_; }
    void setHidesNavigationBarDuringPresentation(bool hides) { hidesNavigationBar_ = hides; }
    bool automaticallyShowsCancelButton() const { return automaticallyShowsCancelButton_; }
    void setAutomaticallyShowsCancelButton(bool shows) { automaticallyShowsCancelButton_ = shows; }

    // Search bar delegate (the controller hears its own bar before the bar's delegate).
    void searchBarTextDidChange(const std::shared_ptr<UISearchBar>& bar, const std::string& text) override;
    void searchBarTextDidBeginEditing(const std::shared_ptr<UISearchBar>& bar) override;
    void searchBarTextDidEndEditing(const std::shared_ptr<UISearchBar>& bar) override;
    void searchBarCancelButtonClicked(const std::shared_ptr<UISearchBar>& bar) override;

    // Platform side: the navigation item that holds the controller (its controller
    // presents the search controller while active).
    void setHostNavigationItem(const std::shared_ptr<UINavigationItem>& item) { hostItem_ = item; }
    std::shared_ptr<UINavigationItem> hostNavigationItem() const { return hostItem_.lock(); }

protected:
    friend struct CreateAccess;
    explicit UISearchController(UIViewControllerPtr searchResultsController = nullptr);

private:
    void notifyUpdater();

    std::shared_ptr<UISearchBar> searchBar_;
    UIViewControllerPtr resultsController_;
    std::weak_ptr<UISearchResultsUpdating> updater_;
    std::weak_ptr<UISearchControllerDelegate> delegate_;
    std::weak_ptr<UINavigationItem> hostItem_;
    bool active_ = false;
    bool obscuresBackground_ = true;
    bool hidesNavigationBar_ = true;
    bool automaticallyShowsCancelButton_ = true;
};
