/*
 * Keeps a stack of navigation items and turns its top into views during layout. Changes to the
 * stack, or to a watched item, just mark the bar for layout; layoutSubviews then matches the
 * button views to the items through updateButtonViews and places them, so the button views reflect
 * the last layout pass. A back press asks the delegate first, then pops through the navigation
 * controller if that is the delegate, or from the bar's own stack otherwise. The display modes in
 * the stack decide the large title and with it the preferred height, which the container has to
 * grant.
 */
#include "platform/uikit/UINavigationBar.h"

#include <algorithm>

#include "platform/uikit/UIAppearance.h"
#include "platform/uikit/UIBarButtonItem.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UINavigationItem.h"

namespace {

constexpr CGFloat kSideMargin = 8;
constexpr CGFloat kItemSpacing = 8;

// Picks a width by precedence: for a custom view its Width constraint, then its frame, then 44;
// for other items an explicit width, then an estimate from the title, then 44. The estimate is 16
// plus 9 for each char of the title, so "Done" gives 16 + 36 = 52.
CGFloat buttonWidth(const std::shared_ptr<UIBarButtonItem>& item, const std::string& title) {
    if (item && item->customView()) {
        auto view = item->customView();
        if (auto width = view->constrainedConstant(NSLayoutAttribute::Width))
            return *width;
        if (view->frame().size.width > 0)
            return view->frame().size.width;
        return UINavigationBarContentHeight;
    }
    if (item && item->width() > 0)
        return item->width();
    if (!title.empty())
        return 16 + 9 * static_cast<CGFloat>(title.size());
    return UINavigationBarContentHeight;
}

// Falls back from the item's own title to the name of its system item. An item with neither, such
// as one with just an image, gets an empty title and so the square width of 44 unless it sets its
// own.
std::string itemTitle(const std::shared_ptr<UIBarButtonItem>& item) {
    if (!item)
        return {};
    if (!item->title().empty())
        return item->title();
    if (auto system = item->systemItem())
        return NSStringFromUIBarButtonSystemItem(*system);
    return {};
}

}  // namespace

// ---- Shared with the tab bar ---------------------------------------------------------

std::shared_ptr<UIView> uibar::addBackgroundView(UIView& bar) {
    auto background = UIView::create(bar.bounds());
    background->setRuntimeClassName("_UIBarBackground");
    background->setUserInteractionEnabled(false);
    // The view ends up at the back because it is added first, so this has to run before the bar
    // adds its other subviews.
    bar.addSubview(background);
    return background;
}

std::function<void()> uibar::relayoutHandler(const std::shared_ptr<UIView>& bar) {
    // The bar owns its items and the items own this handler. A strong reference here would close a
    // cycle and keep them all alive.
    std::weak_ptr<UIView> weak = bar;
    return [weak] {
        if (auto view = weak.lock())
            view->setNeedsLayout();
    };
}

// ---- Button views ----------------------------------------------------------------------

std::shared_ptr<UINavigationBarButtonView> UINavigationBarButtonView::create(
    bool isBackButton, std::shared_ptr<UIBarButtonItem> item) {
    auto view = createShared<UINavigationBarButtonView>(isBackButton);
    view->item_ = std::move(item);
    return view;
}

void UINavigationBarButtonView::simulateTap() {
    if (backButton_) {
        // The button holds no pointer to its bar, so it looks for one up the superview chain. A
        // back button outside a bar does nothing.
        for (auto v = superview(); v; v = v->superview()) {
            if (auto bar = std::dynamic_pointer_cast<UINavigationBar>(v)) {
                bar->simulateBackButtonPress();
                return;
            }
        }
        return;
    }
    if (item_)
        item_->simulateTap();
}

std::string UINavigationBarButtonView::dumpDetails() const {
    if (backButton_)
        return "back='" + title_ + "'";
    return title_.empty() ? std::string() : "title='" + title_ + "'";
}

// ---- Bar -------------------------------------------------------------------------------

UINavigationBar::UINavigationBar() : standardAppearance_(std::make_shared<UINavigationBarAppearance>()) {}

std::shared_ptr<UINavigationBar> UINavigationBar::create(CGRect frame) {
    auto bar = createShared<UINavigationBar>();
    // setUp adds the background, so it comes before the content view is added; the other order
    // would put the background in front of the buttons.
    bar->backgroundView_ = uibar::setUp(*bar, frame);
    bar->contentView_ = std::make_shared<UINavigationBarContentView>();
    bar->contentView_->setFrame(CGRectMake(0, 0, frame.size.width, UINavigationBarContentHeight));
    bar->addSubview(bar->contentView_);
    return bar;
}

UIAppearanceProxy& UINavigationBar::appearance() {
    return UIAppearanceProxy::forClass<UINavigationBar>();
}

void UINavigationBar::setItems(std::vector<std::shared_ptr<UINavigationItem>> items, bool animated) {
    items_ = std::move(items);
    watchItems();
    setNeedsLayout();
}

void UINavigationBar::pushNavigationItem(const std::shared_ptr<UINavigationItem>& item, bool animated) {
    if (!item)
        return;
    items_.push_back(item);
    // The items below are watched already; a push costs the same at any depth.
    item->setChangeHandler(uibar::relayoutHandler(self<UINavigationBar>()));
    setNeedsLayout();
}

std::shared_ptr<UINavigationItem> UINavigationBar::popNavigationItemAnimated(bool animated) {
    // The last item can be popped as well, leaving an empty bar; nil means there was nothing to
    // pop.
    if (items_.empty())
        return nullptr;
    auto item = items_.back();
    items_.pop_back();
    setNeedsLayout();
    return item;
}

std::shared_ptr<UINavigationItem> UINavigationBar::topItem() const {
    return items_.empty() ? nullptr : items_.back();
}

std::shared_ptr<UINavigationItem> UINavigationBar::backItem() const {
    // With items A, B, C (bottom first) this is B; a single item has nothing to go back to.
    return items_.size() < 2 ? nullptr : items_[items_.size() - 2];
}

void UINavigationBar::watchItems() {
    auto relayout = uibar::relayoutHandler(self<UINavigationBar>());
    for (auto& item : items_) item->setChangeHandler(relayout);
}

bool UINavigationBar::simulateBackButtonPress() {
    auto top = topItem();
    // Refuses when nothing lies below the top item or when the top item hides its back button.
    if (!backItem() || !top || top->hidesBackButton())
        return false;
    auto self = this->self<UINavigationBar>();
    auto delegate = delegate_.lock();
    // With a navigation controller the pop goes through the controller, and the bar's own stack is
    // not touched here. Popping the item directly would leave the controllers and the items out of
    // step.
    if (auto nc = std::dynamic_pointer_cast<UINavigationController>(delegate)) {
        if (!nc->navigationBarShouldPopItem(self, top))
            return false;
        return nc->popViewControllerAnimated(true) != nullptr;
    }
    // A plain delegate may refuse; without a delegate the pop goes ahead. The delegate hears of
    // the pop after the item has left the stack.
    if (delegate && !delegate->navigationBarShouldPopItem(self, top))
        return false;
    auto popped = popNavigationItemAnimated(true);
    if (delegate)
        delegate->navigationBarDidPopItem(self, popped);
    return true;
}

std::shared_ptr<UINavigationBarButtonView> UINavigationBar::buttonViewForItem(
    const std::shared_ptr<UIBarButtonItem>& item) const {
    for (auto& view : itemButtonViews_) {
        // Items are matched by identity, so two items with equal titles keep separate views.
        if (view->item() == item)
            return view;
    }
    return nullptr;
}

void UINavigationBar::setPrefersLargeTitles(bool prefers) {
    prefersLargeTitles_ = prefers;
    setNeedsLayout();
}

std::shared_ptr<UIImage> UINavigationBar::backgroundImageForBarMetrics(UIBarMetrics metrics) const {
    auto it = backgroundImages_.find(metrics);
    return it == backgroundImages_.end() ? nullptr : it->second;
}

void UINavigationBar::setBackgroundImage(std::shared_ptr<UIImage> image, UIBarMetrics metrics) {
    if (image) {
        backgroundImages_[metrics] = std::move(image);
    } else {
        // A nil image removes the entry, so a lookup then answers as if none had been set.
        backgroundImages_.erase(metrics);
    }
}

void UINavigationBar::setStandardAppearance(std::shared_ptr<UINavigationBarAppearance> appearance) {
    // Nil restores a default appearance, which keeps the stored one non-null.
    standardAppearance_ = appearance ? std::move(appearance) : std::make_shared<UINavigationBarAppearance>();
}

std::shared_ptr<UINavigationBarAppearance> UINavigationBar::effectiveAppearance() const {
    if (auto top = topItem(); top && top->standardAppearance())
        return top->standardAppearance();
    return standardAppearance_;
}

bool UINavigationBar::showsLargeTitle() const {
    if (!prefersLargeTitles_ || items_.empty())
        return false;
    // An automatic item takes the mode of the item below it; the root's automatic mode
    // shows a large title.
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
        // The walk runs from the top down to the first item that decides. Bottom first, Always,
        // Automatic, Automatic gives a large title; Always, Never, Automatic does not, because
        // Never is reached before Always.
        switch ((*it)->largeTitleDisplayMode()) {
            case UINavigationItemLargeTitleDisplayMode::Always:
                return true;
            case UINavigationItemLargeTitleDisplayMode::Never:
            case UINavigationItemLargeTitleDisplayMode::Inline:
                return false;
            case UINavigationItemLargeTitleDisplayMode::Automatic:
                break;
        }
    }
    return true;
}

CGFloat UINavigationBar::preferredHeight() const {
    return UINavigationBarContentHeight + (showsLargeTitle() ? UINavigationBarLargeTitleHeight : 0);
}

CGSize UINavigationBar::sizeThatFits(CGSize size) const {
    return {size.width, preferredHeight()};
}

std::string UINavigationBar::backButtonTitle() const {
    auto back = backItem();
    auto top = topItem();
    if (!back)
        return {};
    auto mode = top ? top->backButtonDisplayMode() : UINavigationItemBackButtonDisplayMode::Default;
    // A mode set on the item below overrides the top item's. If the top says Generic and the item
    // below says Minimal, the title is empty; if the item below stays Default, the top's Generic
    // gives "Back".
    if (back->backButtonDisplayMode() != UINavigationItemBackButtonDisplayMode::Default) {
        mode = back->backButtonDisplayMode();
    }
    if (mode == UINavigationItemBackButtonDisplayMode::Minimal)
        return {};
    if (mode == UINavigationItemBackButtonDisplayMode::Generic)
        return "Back";
    // From here the most specific title wins: the back bar button item's, then the back button
    // title, then the item's own title, and "Back" when all are empty.
    if (auto item = back->backBarButtonItem(); item && !item->title().empty())
        return item->title();
    if (!back->backButtonTitle().empty())
        return back->backButtonTitle();
    if (!back->title().empty())
        return back->title();
    return "Back";
}

void UINavigationBar::updateButtonViews() {
    auto top = topItem();
    auto back = backItem();
    // The top item's left buttons take the place of the back button unless the item says they
    // supplement it.
    bool showsBack = back && top && !top->hidesBackButton() &&
                     (top->leftBarButtonItems().empty() || top->leftItemsSupplementBackButton());
    if (showsBack) {
        auto backItemButton = back->backBarButtonItem();
        if (!backButtonView_)
            backButtonView_ = UINavigationBarButtonView::create(true, backItemButton);
        // The view is reused after a push or pop, when another item may lie below, so its item and
        // title are refreshed on each pass.
        backButtonView_->setItem(backItemButton);
        backButtonView_->setTitle(backButtonTitle());
        if (backButtonView_->superview() != contentView_)
            contentView_->addSubview(backButtonView_);
    } else if (backButtonView_) {
        backButtonView_->removeFromSuperview();
        // Dropping the view means a back button shown later starts with a new one, and
        // backButtonView() answers nil meanwhile.
        backButtonView_.reset();
    }

    std::vector<std::shared_ptr<UIBarButtonItem>> shown;
    if (top) {
        for (auto& item : top->leftBarButtonItems()) shown.push_back(item);
        for (auto& item : top->rightBarButtonItems()) shown.push_back(item);
    }
    std::vector<std::shared_ptr<UINavigationBarButtonView>> views;
    for (auto& item : shown) {
        // The lookup reads the list from the previous pass, so itemButtonViews_ must not be
        // replaced until this loop and the removal after it are done.
        auto view = buttonViewForItem(item);
        if (!view)
            view = UINavigationBarButtonView::create(false, item);
        view->setTitle(itemTitle(item));
        views.push_back(view);
    }
    for (auto& old : itemButtonViews_) {
        if (std::find(views.begin(), views.end(), old) == views.end())
            old->removeFromSuperview();
    }
    itemButtonViews_ = std::move(views);
    for (auto& view : itemButtonViews_) {
        if (view->superview() != contentView_)
            contentView_->addSubview(view);
        auto custom = view->item()->customView();
        if (custom && custom->superview() != view)
            view->addSubview(custom);
        // Clears out a custom view the item no longer uses. The loop walks a copy because removal
        // changes the list of subviews; without a custom view, all subviews go.
        for (auto& sub : std::vector<std::shared_ptr<UIView>>(view->subviews())) {
            if (sub != custom)
                sub->removeFromSuperview();
        }
    }
}

void UINavigationBar::layoutSubviews() {
    CGRect b = bounds();
    // A change of height (a large title coming or going) is the container's to lay out.
    if (b.size.height != preferredHeight()) {
        // This pass still goes on with the present bounds; the superview's layout is what can
        // change the height.
        if (auto superview = this->superview())
            superview->setNeedsLayout();
    }
    backgroundView_->setFrame(b);
    contentView_->setFrame(CGRectMake(0, 0, b.size.width, UINavigationBarContentHeight));
    // Must run before the frames are set: the loops below use buttonViewForItem without a null
    // check and rely on a view existing for each left and right item of the top item.
    updateButtonViews();
    auto top = topItem();

    // left and right are cursors that move inwards from the margins as buttons are placed.
    CGFloat left = kSideMargin;
    if (backButtonView_) {
        // The back button gets 16 points more than its title needs: "Back" gives 52 + 16 = 68, so
        // it spans 8 to 76 and the next left item starts at 84.
        CGFloat width = buttonWidth(nullptr, backButtonView_->title()) + 16;
        backButtonView_->setFrame(CGRectMake(left, 0, width, UINavigationBarContentHeight));
        left += width + kItemSpacing;
    }
    CGFloat right = b.size.width - kSideMargin;
    if (top) {
        for (auto& item : top->leftBarButtonItems()) {
            auto view = buttonViewForItem(item);
            CGFloat width = buttonWidth(item, view->title());
            view->setFrame(CGRectMake(left, 0, width, UINavigationBarContentHeight));
            left += width + kItemSpacing;
        }
        // The first right item is the outermost, as on the phone.
        for (auto& item : top->rightBarButtonItems()) {
            auto view = buttonViewForItem(item);
            CGFloat width = buttonWidth(item, view->title());
            // The width comes off before placing, because right marks the button's far edge. In a
            // bar 320 wide a first item of 52 sits at 260, and the next one ends at 252.
            right -= width;
            view->setFrame(CGRectMake(right, 0, width, UINavigationBarContentHeight));
            right -= kItemSpacing;
        }
    }
    for (auto& view : itemButtonViews_) {
        if (auto custom = view->item()->customView()) {
            CGSize size = custom->frame().size;
            CGFloat w = view->bounds().size.width;
            // A custom view fills the button's width and is centred vertically. Its frame height
            // is capped at 44, but a Height constraint replaces that value uncapped. A height of
            // 30 gives y = 7.
            CGFloat h = size.height > 0 ? std::min(size.height, UINavigationBarContentHeight)
                                        : UINavigationBarContentHeight;
            if (auto ch = custom->constrainedConstant(NSLayoutAttribute::Height))
                h = *ch;
            custom->setFrame(CGRectMake(0, (UINavigationBarContentHeight - h) / 2, w, h));
        }
    }

    auto titleView = top ? top->titleView() : nullptr;
    // The previous title view is taken out when the top item changes or brings another one;
    // otherwise both would stay in the content view.
    if (shownTitleView_ && shownTitleView_ != titleView)
        shownTitleView_->removeFromSuperview();
    shownTitleView_ = titleView;
    if (titleView) {
        if (titleView->superview() != contentView_)
            contentView_->addSubview(titleView);
        CGSize size = titleView->frame().size;
        // A title view with no width, or at least as wide as the bar, fills the content area.
        // Otherwise it keeps its width and is centred: 100 by 30 in a bar 320 wide lands at (110,
        // 7).
        if (size.width <= 0 || size.width >= b.size.width) {
            titleView->setFrame(CGRectMake(0, 0, b.size.width, UINavigationBarContentHeight));
        } else {
            CGFloat h = size.height > 0 ? std::min(size.height, UINavigationBarContentHeight)
                                        : UINavigationBarContentHeight;
            titleView->setFrame(CGRectMake((b.size.width - size.width) / 2,
                                           (UINavigationBarContentHeight - h) / 2, size.width, h));
        }
    }

    if (showsLargeTitle()) {
        // Created on first need and kept after removal, so the same view returns when a large
        // title shows again. It belongs to the bar, not the content view, and sits directly below
        // the content's 44 points.
        if (!largeTitleView_) {
            largeTitleView_ = UIView::create();
            largeTitleView_->setRuntimeClassName("_UINavigationBarLargeTitleView");
        }
        if (largeTitleView_->superview().get() != this)
            addSubview(largeTitleView_);
        largeTitleView_->setFrame(
            CGRectMake(0, UINavigationBarContentHeight, b.size.width, UINavigationBarLargeTitleHeight));
    } else if (largeTitleView_) {
        largeTitleView_->removeFromSuperview();
    }
}

std::string UINavigationBar::dumpDetails() const {
    auto top = topItem();
    std::string text;
    if (top && !top->title().empty())
        text = "title='" + top->title() + "'";
    if (showsLargeTitle())
        text += text.empty() ? "large" : " large";
    return text;
}
