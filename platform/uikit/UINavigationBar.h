#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/foundation/CreateShared.h"
#include "platform/uikit/UIAppearance.h"
#include "platform/uikit/UIBarAppearance.h"
#include "platform/uikit/UIView.h"

class UIBarButtonItem;
class UIImage;
class UINavigationBar;
class UINavigationItem;
class UILabel;

enum class UIBarStyle : int { Default = 0, Black = 1 };
enum class UIBarMetrics : int { Default = 0, Compact = 1, DefaultPrompt = 101, CompactPrompt = 102 };

// Heights of the bar's parts, in points.
inline constexpr CGFloat UINavigationBarContentHeight = 44;
inline constexpr CGFloat UINavigationBarLargeTitleHeight = 52;

// Decides about the bar's back button.
class UINavigationBarDelegate {
public:
    virtual ~UINavigationBarDelegate() = default;
    // Asked when the back button is pressed; NO keeps the item (and, for a navigation
    // controller's bar, the controller).
    virtual bool navigationBarShouldPopItem(const std::shared_ptr<UINavigationBar>& bar,
                                            const std::shared_ptr<UINavigationItem>& item) {
        return true;
    }
    virtual void navigationBarDidPopItem(const std::shared_ptr<UINavigationBar>& bar,
                                         const std::shared_ptr<UINavigationItem>& item) {}
};

// What the navigation bar and the tab bar share.
namespace uibar {

// Puts the bar's background view ("_UIBarBackground", not interactive) at its back.
std::shared_ptr<UIView> addBackgroundView(UIView& bar);
// A new bar takes its class's appearance-proxy values (the bar tint too) and its frame,
// and gets its background view, which this answers.
template <class Bar>
std::shared_ptr<UIView> setUp(Bar& bar, CGRect frame) {
    auto& proxy = Bar::appearance();
    proxy.applyTo(bar);
    if (auto color = proxy.barTintColor())
        bar.setBarTintColor(color);
    bar.setFrame(frame);
    return addBackgroundView(bar);
}

// The change handler a bar gives its items: it lays the bar out again. Holds the bar weakly.
std::function<void()> relayoutHandler(const std::shared_ptr<UIView>& bar);

}  // namespace uibar

// The view that shows one bar button (a back button or an item's button) in the bar's
// content view. Reports the platform's private class name "_UIButtonBarButton".
class UINavigationBarButtonView : public UIView {
public:
    static std::shared_ptr<UINavigationBarButtonView> create(bool isBackButton,
                                                             std::shared_ptr<UIBarButtonItem> item);
    bool isBackButton() const { return backButton_; }
    std::shared_ptr<UIBarButtonItem> item() const { return item_; }
    void setItem(std::shared_ptr<UIBarButtonItem> item) { item_ = std::move(item); }
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    // The user taps the button: the back button goes back, an item's button runs its action.
    void simulateTap();

    std::string runtimeClassName() const override { return "_UIButtonBarButton"; }
    std::string dumpDetails() const override;

protected:
    friend struct CreateAccess;
    explicit UINavigationBarButtonView(bool isBackButton) : backButton_(isBackButton) {}

private:
    bool backButton_;
    std::shared_ptr<UIBarButtonItem> item_;
    std::string title_;
};

// The bar's content: buttons and title. Reports "_UINavigationBarContentView".
class UINavigationBarContentView : public UIView {
public:
    std::string runtimeClassName() const override { return "_UINavigationBarContentView"; }
};

// A navigation bar: a stack of navigation items (a navigation controller keeps it in
// step with its controllers), their title and buttons laid out in a content view, the
// back button, the large title, and the bar's looks (bar style, tint, images, the
// standard, compact and scroll-edge appearances).
//
// Subviews, back to front: the background ("_UIBarBackground"), the content view
// ("_UINavigationBarContentView", holding a "_UIButtonBarButton" for the back button
// and each bar button item, and the title view or title label) and, with a large
// title, the large-title view ("_UINavigationBarLargeTitleView"). Button views are
// kept across layout passes while their item stays (the back button's while the bar
// shows one), so properties set on them last.
class UINavigationBar : public UIView {
public:
    static std::shared_ptr<UINavigationBar> create(CGRect frame = CGRectZero);
    static UIAppearanceProxy& appearance();

    std::shared_ptr<UINavigationBarDelegate> delegate() const { return delegate_.lock(); }
    // Held weakly.
    void setDelegate(const std::shared_ptr<UINavigationBarDelegate>& delegate) { delegate_ = delegate; }

    // Items, bottom first. A navigation controller's bar takes them from the controllers.
    const std::vector<std::shared_ptr<UINavigationItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<UINavigationItem>> items, bool animated = false);
    void pushNavigationItem(const std::shared_ptr<UINavigationItem>& item, bool animated);
    std::shared_ptr<UINavigationItem> popNavigationItemAnimated(bool animated);
    std::shared_ptr<UINavigationItem> topItem() const;
    std::shared_ptr<UINavigationItem> backItem() const;

    // The user presses the back button (the bar must show one): the delegate decides; for a
    // navigation controller's bar, YES pops the top controller. Answers whether it popped.
    bool simulateBackButtonPress();
    // The view of the back button while the bar shows one (after a layout pass).
    std::shared_ptr<UINavigationBarButtonView> backButtonView() const { return backButtonView_; }
    // The button view of an item after a layout pass; nil when the bar does not show it.
    std::shared_ptr<UINavigationBarButtonView> buttonViewForItem(
        const std::shared_ptr<UIBarButtonItem>& item) const;
    std::shared_ptr<UINavigationBarContentView> contentView() const { return contentView_; }

    UIBarStyle barStyle() const { return barStyle_; }
    void setBarStyle(UIBarStyle style) { barStyle_ = style; }
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent) { translucent_ = translucent; }
    bool prefersLargeTitles() const { return prefersLargeTitles_; }
    void setPrefersLargeTitles(bool prefers);
    std::shared_ptr<UIColor> barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::shared_ptr<UIColor> color) { barTintColor_ = std::move(color); }
    std::shared_ptr<UIImage> backgroundImageForBarMetrics(UIBarMetrics metrics) const;
    void setBackgroundImage(std::shared_ptr<UIImage> image, UIBarMetrics metrics);
    std::shared_ptr<UIImage> shadowImage() const { return shadowImage_; }
    void setShadowImage(std::shared_ptr<UIImage> image) { shadowImage_ = std::move(image); }
    std::shared_ptr<UIImage> backIndicatorImage() const { return backIndicatorImage_; }
    void setBackIndicatorImage(std::shared_ptr<UIImage> image) { backIndicatorImage_ = std::move(image); }
    std::shared_ptr<UIImage> backIndicatorTransitionMaskImage() const {
        return backIndicatorTransitionMaskImage_;
    }
    void setBackIndicatorTransitionMaskImage(std::shared_ptr<UIImage> image) {
        backIndicatorTransitionMaskImage_ = std::move(image);
    }
    const NSStringAttributes& titleTextAttributes() const { return titleTextAttributes_; }
    void setTitleTextAttributes(NSStringAttributes attributes) {
        titleTextAttributes_ = std::move(attributes);
    }
    const NSStringAttributes& largeTitleTextAttributes() const { return largeTitleTextAttributes_; }
    void setLargeTitleTextAttributes(NSStringAttributes attributes) {
        largeTitleTextAttributes_ = std::move(attributes);
    }

    // Never nil: a default-configured appearance until one is set.
    std::shared_ptr<UINavigationBarAppearance> standardAppearance() const { return standardAppearance_; }
    void setStandardAppearance(std::shared_ptr<UINavigationBarAppearance> appearance);
    std::shared_ptr<UINavigationBarAppearance> compactAppearance() const { return compactAppearance_; }
    void setCompactAppearance(std::shared_ptr<UINavigationBarAppearance> a) {
        compactAppearance_ = std::move(a);
    }
    std::shared_ptr<UINavigationBarAppearance> scrollEdgeAppearance() const { return scrollEdgeAppearance_; }
    void setScrollEdgeAppearance(std::shared_ptr<UINavigationBarAppearance> a) {
        scrollEdgeAppearance_ = std::move(a);
    }
    std::shared_ptr<UINavigationBarAppearance> compactScrollEdgeAppearance() const {
        return compactScrollEdgeAppearance_;
    }
    void setCompactScrollEdgeAppearance(std::shared_ptr<UINavigationBarAppearance> a) {
        compactScrollEdgeAppearance_ = std::move(a);
    }
    // The appearance the bar shows now: the top item's (standard) over the bar's.
    std::shared_ptr<UINavigationBarAppearance> effectiveAppearance() const;

    // YES when the top item shows a large title (prefers large titles, and the item's
    // display mode, resolved down the stack, says so).
    bool showsLargeTitle() const;
    // 44 points, 96 with a large title.
    CGFloat preferredHeight() const;

    void layoutSubviews() override;
    CGSize sizeThatFits(CGSize size) const override;
    std::string dumpDetails() const override;

protected:
    friend struct CreateAccess;
    UINavigationBar();

private:
    void watchItems();
    void updateButtonViews();
    std::string backButtonTitle() const;

    std::weak_ptr<UINavigationBarDelegate> delegate_;
    std::vector<std::shared_ptr<UINavigationItem>> items_;
    UIBarStyle barStyle_ = UIBarStyle::Default;
    bool translucent_ = true;
    bool prefersLargeTitles_ = false;
    std::shared_ptr<UIColor> barTintColor_;
    std::map<UIBarMetrics, std::shared_ptr<UIImage>> backgroundImages_;
    std::shared_ptr<UIImage> shadowImage_;
    std::shared_ptr<UIImage> backIndicatorImage_;
    std::shared_ptr<UIImage> backIndicatorTransitionMaskImage_;
    NSStringAttributes titleTextAttributes_;
    NSStringAttributes largeTitleTextAttributes_;
    std::shared_ptr<UINavigationBarAppearance> standardAppearance_;
    std::shared_ptr<UINavigationBarAppearance> compactAppearance_;
    std::shared_ptr<UINavigationBarAppearance> scrollEdgeAppearance_;
    std::shared_ptr<UINavigationBarAppearance> compactScrollEdgeAppearance_;

    std::shared_ptr<UIView> backgroundView_;
    std::shared_ptr<UINavigationBarContentView> contentView_;
    std::shared_ptr<UIView> largeTitleView_;
    std::shared_ptr<UINavigationBarButtonView> backButtonView_;
    std::vector<std::shared_ptr<UINavigationBarButtonView>> itemButtonViews_;
    std::shared_ptr<UIView> titleLabel_;
    std::shared_ptr<UIView> shownTitleView_;
};
