#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/CreateShared.h"
#include "platform/uikit/UIBarAppearance.h"
#include "platform/uikit/UINavigationBar.h"
#include "platform/uikit/UIView.h"

class UIAppearanceProxy;
class UIImageView;
class UILabel;
class UITabBar;
class UITabBarItem;

// The tab bar's height above the bottom safe-area inset.
inline constexpr CGFloat UITabBarContentHeight = 49;

// Hears taps on the tab bar's items.
class UITabBarDelegate {
public:
    virtual ~UITabBarDelegate() = default;
    virtual void tabBarDidSelectItem(const std::shared_ptr<UITabBar>& bar,
                                     const std::shared_ptr<UITabBarItem>& item) {}
};

// The view the tab bar makes for one item at layout: it holds the item's image view
// ("UITabBarSwappableImageView", a UIImageView), its title label and its badge view
// ("_UIBadgeView", hidden without a badge). Reports "UITabBarButton".
class UITabBarButtonView : public UIView {
public:
    static std::shared_ptr<UITabBarButtonView> create(const std::shared_ptr<UITabBarItem>& item);

    std::shared_ptr<UITabBarItem> item() const { return item_.lock(); }
    std::shared_ptr<UIImageView> imageView() const { return imageView_; }
    std::shared_ptr<UIView> badgeView() const { return badgeView_; }
    std::shared_ptr<UILabel> titleLabel() const { return titleLabel_; }
    bool isSelected() const { return selected_; }
    // Shows the item's current image, title, badge and selection.
    void update(bool selected);
    // The user taps the tab.
    void simulateTap();

    // Every tab button of every tab bar runs the hook after its own layout (one per
    // process; setting it again replaces it). Nil removes it.
    using LayoutHook = std::function<void(UITabBarButtonView& button)>;
    static void setLayoutHook(LayoutHook hook);

    void layoutSubviews() override;
    std::string runtimeClassName() const override { return "UITabBarButton"; }
    std::string dumpDetails() const override;

protected:
    friend struct CreateAccess;
    UITabBarButtonView();

private:
    std::weak_ptr<UITabBarItem> item_;
    std::shared_ptr<UIImageView> imageView_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UIView> badgeView_;
    bool selected_ = false;
};

// The bar of a tab bar controller: its items, the selected item, the bar's looks (tint,
// bar style, translucency, images, standard and scroll-edge appearances) and one button
// view per item, made at layout and kept while the item stays.
class UITabBar : public UIView {
public:
    static std::shared_ptr<UITabBar> create(CGRect frame = CGRectZero);
    static UIAppearanceProxy& appearance();

    std::shared_ptr<UITabBarDelegate> delegate() const { return delegate_.lock(); }
    // Held weakly.
    void setDelegate(const std::shared_ptr<UITabBarDelegate>& delegate) { delegate_ = delegate; }

    const std::vector<std::shared_ptr<UITabBarItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<UITabBarItem>> items, bool animated = false);
    std::shared_ptr<UITabBarItem> selectedItem() const { return selectedItem_.lock(); }
    void setSelectedItem(const std::shared_ptr<UITabBarItem>& item);

    // The button view of an item after a layout pass; nil before.
    std::shared_ptr<UITabBarButtonView> buttonViewForItem(const std::shared_ptr<UITabBarItem>& item) const;
    const std::vector<std::shared_ptr<UITabBarButtonView>>& buttonViews() const { return buttons_; }
    // The user taps the item at `index` (after a layout pass the tap goes through its
    // button view; before, straight to the delegate).
    void simulateTapOnItemAtIndex(size_t index);

    UIBarStyle barStyle() const { return barStyle_; }
    void setBarStyle(UIBarStyle style) { barStyle_ = style; }
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent) { translucent_ = translucent; }
    std::shared_ptr<UIColor> barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::shared_ptr<UIColor> color) { barTintColor_ = std::move(color); }
    std::shared_ptr<UIColor> unselectedItemTintColor() const { return unselectedItemTintColor_; }
    void setUnselectedItemTintColor(std::shared_ptr<UIColor> color) {
        unselectedItemTintColor_ = std::move(color);
    }
    std::shared_ptr<UIImage> backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(std::shared_ptr<UIImage> image) { backgroundImage_ = std::move(image); }
    std::shared_ptr<UIImage> shadowImage() const { return shadowImage_; }
    void setShadowImage(std::shared_ptr<UIImage> image) { shadowImage_ = std::move(image); }
    std::shared_ptr<UIImage> selectionIndicatorImage() const { return selectionIndicatorImage_; }
    void setSelectionIndicatorImage(std::shared_ptr<UIImage> image) {
        selectionIndicatorImage_ = std::move(image);
    }

    // Never nil: a default-configured appearance until one is set.
    std::shared_ptr<UITabBarAppearance> standardAppearance() const { return standardAppearance_; }
    void setStandardAppearance(std::shared_ptr<UITabBarAppearance> appearance);
    std::shared_ptr<UITabBarAppearance> scrollEdgeAppearance() const { return scrollEdgeAppearance_; }
    void setScrollEdgeAppearance(std::shared_ptr<UITabBarAppearance> a) {
        scrollEdgeAppearance_ = std::move(a);
    }

    void layoutSubviews() override;
    CGSize sizeThatFits(CGSize size) const override;
    std::string dumpDetails() const override;

protected:
    friend struct CreateAccess;
    UITabBar();

private:
    void watchItems();

    std::weak_ptr<UITabBarDelegate> delegate_;
    std::vector<std::shared_ptr<UITabBarItem>> items_;
    std::weak_ptr<UITabBarItem> selectedItem_;
    UIBarStyle barStyle_ = UIBarStyle::Default;
    bool translucent_ = true;
    std::shared_ptr<UIColor> barTintColor_;
    std::shared_ptr<UIColor> unselectedItemTintColor_;
    std::shared_ptr<UIImage> backgroundImage_;
    std::shared_ptr<UIImage> shadowImage_;
    std::shared_ptr<UIImage> selectionIndicatorImage_;
    std::shared_ptr<UITabBarAppearance> standardAppearance_;
    std::shared_ptr<UITabBarAppearance> scrollEdgeAppearance_;
    std::shared_ptr<UIView> backgroundView_;
    std::vector<std::shared_ptr<UITabBarButtonView>> buttons_;
};
