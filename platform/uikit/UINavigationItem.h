/*
 * Keeps the navigation bar content that belongs to one controller and tells a single handler when
 * it changes. Most setters store the new value and then call changed(), which runs the handler
 * within the same call; a few only store, and their values are seen at the next read. The item
 * owns its views, buttons, search controller and appearances, but refers to its view controller
 * weakly.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/uikit/UIBarAppearance.h"

// Forward declarations are enough here because the header only holds pointers to these types. Code
// that calls their members, such as description(), lives in the .cpp with the full headers.
class UIBarButtonItem;
class UISearchController;
class UIView;
class UIViewController;

// The item only stores and returns the mode; how the back button looks is up to whoever reads it.
enum class UINavigationItemBackButtonDisplayMode : int { Default = 0, Generic = 1, Minimal = 2 };
enum class UINavigationItemLargeTitleDisplayMode : int { Automatic = 0, Always = 1, Never = 2, Inline = 3 };
// Where the search bar of the item's search controller goes.
enum class UINavigationItemSearchBarPlacement : int {
    Automatic = 0,
    Inline = 1,
    Stacked = 2,
    Integrated = 3,
    IntegratedButton = 4,
    IntegratedCentered = 5,
};

// What a navigation bar shows while a controller is on top of a stack (and, for the
// back button, while the controller is just below the top): title or title view, bar
// button items, back button, search controller and the bar's appearances.
class UINavigationItem : public NSObject {
public:
    // No handler can be set yet, so the initial title is stored without a notification.
    explicit UINavigationItem(std::string title = "") : title_(std::move(title)) {}

    const std::string& title() const { return title_; }
    // The new title is not compared with the old one, so setting an equal title runs the handler
    // again.
    void setTitle(const std::string& title) {
        title_ = title;
        changed();
    }
    std::shared_ptr<UIView> titleView() const { return titleView_; }
    void setTitleView(std::shared_ptr<UIView> view) {
        titleView_ = std::move(view);
        changed();
    }
    const std::string& prompt() const { return prompt_; }
    // Stores without calling changed(), so the handler does not run for a new prompt.
    void setPrompt(const std::string& prompt) { prompt_ = prompt; }

    // The reference follows the item: after the next set it shows the new list. Take a copy to
    // keep the old one. Passing it straight back to the setter works, since the setter takes its
    // list by value.
    const std::vector<std::shared_ptr<UIBarButtonItem>>& leftBarButtonItems() const { return leftItems_; }
    const std::vector<std::shared_ptr<UIBarButtonItem>>& rightBarButtonItems() const { return rightItems_; }
    void setLeftBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool animated = false);
    void setRightBarButtonItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool animated = false);
    // Answers the first item of the list, nil when the list is empty; further items are reached
    // only through the list getter.
    std::shared_ptr<UIBarButtonItem> leftBarButtonItem() const;
    std::shared_ptr<UIBarButtonItem> rightBarButtonItem() const;
    // Replaces the whole list, not just its first entry: with items a, b and c set, passing d
    // leaves d alone.
    void setLeftBarButtonItem(std::shared_ptr<UIBarButtonItem> item, bool animated = false);
    void setRightBarButtonItem(std::shared_ptr<UIBarButtonItem> item, bool animated = false);
    bool leftItemsSupplementBackButton() const { return leftItemsSupplementBackButton_; }
    void setLeftItemsSupplementBackButton(bool supplement) {
        leftItemsSupplementBackButton_ = supplement;
        changed();
    }
    // Whether the last change of the left or right items asked for animation (tests).
    bool lastItemsChangeAnimated() const { return lastItemsChangeAnimated_; }

    // The item that the next screen shows as its back button; nil for the default one.
    std::shared_ptr<UIBarButtonItem> backBarButtonItem() const { return backBarButtonItem_; }
    void setBackBarButtonItem(std::shared_ptr<UIBarButtonItem> item) {
        backBarButtonItem_ = std::move(item);
        changed();
    }
    const std::string& backButtonTitle() const { return backButtonTitle_; }
    void setBackButtonTitle(const std::string& title) {
        backButtonTitle_ = title;
        changed();
    }
    UINavigationItemBackButtonDisplayMode backButtonDisplayMode() const { return backButtonDisplayMode_; }
    void setBackButtonDisplayMode(UINavigationItemBackButtonDisplayMode mode) {
        backButtonDisplayMode_ = mode;
        changed();
    }
    bool hidesBackButton() const { return hidesBackButton_; }
    // Leaves lastItemsChangeAnimated() as it was; that flag follows the left and right items only.
    void setHidesBackButton(bool hides, bool animated = false) {
        hidesBackButton_ = hides;
        changed();
    }

    UINavigationItemLargeTitleDisplayMode largeTitleDisplayMode() const { return largeTitleDisplayMode_; }
    void setLargeTitleDisplayMode(UINavigationItemLargeTitleDisplayMode mode) {
        largeTitleDisplayMode_ = mode;
        changed();
    }

    std::shared_ptr<UISearchController> searchController() const { return searchController_; }
    // Defined in the .cpp because the change also updates the host item on the old and the new
    // search controller.
    void setSearchController(std::shared_ptr<UISearchController> controller);
    bool hidesSearchBarWhenScrolling() const { return hidesSearchBarWhenScrolling_; }
    // Only stored, as is the placement below; neither runs the handler.
    void setHidesSearchBarWhenScrolling(bool hides) { hidesSearchBarWhenScrolling_ = hides; }
    UINavigationItemSearchBarPlacement preferredSearchBarPlacement() const {
        return preferredSearchBarPlacement_;
    }
    void setPreferredSearchBarPlacement(UINavigationItemSearchBarPlacement placement) {
        preferredSearchBarPlacement_ = placement;
    }

    std::shared_ptr<UINavigationBarAppearance> standardAppearance() const { return standardAppearance_; }
    // The handler runs when an appearance is assigned. Editing the same appearance object later
    // does not pass through here, so assign it again to have the handler run.
    void setStandardAppearance(std::shared_ptr<UINavigationBarAppearance> a) {
        standardAppearance_ = std::move(a);
        changed();
    }
    std::shared_ptr<UINavigationBarAppearance> compactAppearance() const { return compactAppearance_; }
    // Unlike the standard and scroll-edge setters, the two compact ones store without running the
    // handler.
    void setCompactAppearance(std::shared_ptr<UINavigationBarAppearance> a) {
        compactAppearance_ = std::move(a);
    }
    std::shared_ptr<UINavigationBarAppearance> scrollEdgeAppearance() const { return scrollEdgeAppearance_; }
    void setScrollEdgeAppearance(std::shared_ptr<UINavigationBarAppearance> a) {
        scrollEdgeAppearance_ = std::move(a);
        changed();
    }
    std::shared_ptr<UINavigationBarAppearance> compactScrollEdgeAppearance() const {
        return compactScrollEdgeAppearance_;
    }
    void setCompactScrollEdgeAppearance(std::shared_ptr<UINavigationBarAppearance> a) {
        compactScrollEdgeAppearance_ = std::move(a);
    }

    // The controller whose item this is (nil for an item made on its own).
    std::shared_ptr<UIViewController> viewController() const { return viewController_.lock(); }

    // Platform side.
    void setViewController(const std::shared_ptr<UIViewController>& vc) { viewController_ = vc; }
    // The bar that shows the item hears every change.
    void setChangeHandler(std::function<void()> handler) { changeHandler_ = std::move(handler); }

    std::string description() const override;

private:
    // Runs in the middle of the caller's setter, after the field has been stored, so the handler
    // sees the new value. A handler that calls one of the notifying setters on this item comes
    // back here and would recurse without end unless it has its own stop. The check is needed
    // because calling an empty std::function throws, and an item has no handler until one is set.
    void changed() {
        if (changeHandler_)
            changeHandler_();
    }

    std::string title_;
    std::shared_ptr<UIView> titleView_;
    std::string prompt_;
    // Order matters: the front entry is what the single-item getter answers.
    std::vector<std::shared_ptr<UIBarButtonItem>> leftItems_;
    std::vector<std::shared_ptr<UIBarButtonItem>> rightItems_;
    bool leftItemsSupplementBackButton_ = false;
    // Written by the two list setters, which the single-item setters also go through.
    bool lastItemsChangeAnimated_ = false;
    std::shared_ptr<UIBarButtonItem> backBarButtonItem_;
    std::string backButtonTitle_;
    UINavigationItemBackButtonDisplayMode backButtonDisplayMode_ =
        UINavigationItemBackButtonDisplayMode::Default;
    bool hidesBackButton_ = false;
    UINavigationItemLargeTitleDisplayMode largeTitleDisplayMode_ =
        UINavigationItemLargeTitleDisplayMode::Automatic;
    // Held strongly, so the search controller lives at least as long as it is set here.
    std::shared_ptr<UISearchController> searchController_;
    bool hidesSearchBarWhenScrolling_ = true;
    UINavigationItemSearchBarPlacement preferredSearchBarPlacement_ =
        UINavigationItemSearchBarPlacement::Automatic;
    std::shared_ptr<UINavigationBarAppearance> standardAppearance_;
    std::shared_ptr<UINavigationBarAppearance> compactAppearance_;
    std::shared_ptr<UINavigationBarAppearance> scrollEdgeAppearance_;
    std::shared_ptr<UINavigationBarAppearance> compactScrollEdgeAppearance_;
    // Weak, so the item does not keep its controller alive; viewController() answers nil once the
    // controller is gone.
    std::weak_ptr<UIViewController> viewController_;
    // There is room for one handler: setting another replaces it, and setting an empty function
    // stops the notifications.
    std::function<void()> changeHandler_;
};
