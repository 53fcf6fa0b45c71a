/*
 * Keeps a view docked above the keyboard and fits a scroll view's insets and offset to it.
 * Entering a window starts a set-up that waits for a height, then walks the surface's view tree,
 * hands the text inputs it finds one shared accessory view and picks the scroll view to manage.
 * From then on the accessory's keyboard height and state, reported through delegate calls, drive
 * the translation, the strip below the view and the insets. The view's own frame height flows the
 * other way, into the accessory. Scroll callbacks supply a drag flag and can open the keyboard on
 * a long pull.
 */
#include "modules/keyboardtrackingview/KeyboardTrackingViewTemp.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <typeinfo>

#include "modules/keyboardinput/UIResponder+FirstResponder.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/runtime/RCTComponentViews.h"
#include "platform/runtime/RCTConvert.h"
#include "platform/runtime/RCTNotifications.h"
#include "platform/runtime/RCTSurfaceHostingView.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIPanGestureRecognizer.h"
#include "platform/uikit/UITabBar.h"
#include "platform/uikit/UITabBarController.h"
#include "platform/uikit/UITextField.h"
#include "platform/uikit/UITextView.h"
#include "platform/uikit/UIWindow.h"
#include "platform/webkit/WKWebView.h"

namespace {

// Retries of the deferred set-up while the view has no height, 100 ms apart.
constexpr int kMaxDeferredRetries = 14;
constexpr double kDeferredRetryDelay = 0.1;
// How far past the list's end the user pulls before the keyboard is revealed.
constexpr CGFloat kRevealPullDistance = 50;
constexpr CGFloat kBottomViewHeight = 100;

// Compares the exact dynamic type, so a subclass of the scroll component does not match, as it
// would with a dynamic_pointer_cast.
bool isExactlyScrollViewComponent(const UIView& view) {
    return typeid(view) == typeid(RCTScrollViewComponentView);
}

bool isExactlyInteropWrapper(const UIView& view) {
    return typeid(view) == typeid(RCTLegacyViewManagerInteropComponentView);
}

}  // namespace

std::shared_ptr<KeyboardTrackingViewTemp> KeyboardTrackingViewTemp::create() {
    auto view = createShared<KeyboardTrackingViewTemp>();
    view->bottomViewColor_ = UIColor::whiteColor();
    view->accessory_ = ObservingInputAccessoryViewTemp::create();
    view->accessory_->setDelegate(std::static_pointer_cast<ObservingInputAccessoryViewTempDelegate>(view));
    view->observeOwnFrame(true);
    std::weak_ptr<KeyboardTrackingViewTemp> weak = view;
    NSNotificationCenter::defaultCenter().addObserver(
        view.get(), RCTContentDidAppearNotification, nullptr, [weak](const NSNotification& notification) {
            auto surface = notification.object;
            // The work is queued so that it runs after the notification has been delivered. By
            // then the view may be gone, hence the weak pointer. The surface is compared with this
            // view's own root because the observer is registered for no particular sender.
            dispatch_async(dispatch_get_main_queue(), [weak, surface] {
                auto self = weak.lock();
                if (!self)
                    return;
                auto root = self->getRootView();
                if (root && root->surface() == surface && self->manageScrollView &&
                    !self->scrollViewToManage_)
                    self->initializeAccessoryViewsAndHandleInsets();
            });
        });
    return view;
}

// Both registrations are keyed by this object's address and the frame observer captures a raw
// this, so they must be gone before the object is.
KeyboardTrackingViewTemp::~KeyboardTrackingViewTemp() {
    removeGeometryObserver(this);
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

// Copies the frame's height into the accessory on each frame change. With initial set it also does
// so at once, because an observer by itself reports only later changes.
void KeyboardTrackingViewTemp::observeOwnFrame(bool initial) {
    auto apply = [this] { accessory_->setHeight(frame().size.height); };
    addGeometryObserver(this, [apply](const std::string& key) {
        if (key == "frame")
            apply();
    });
    if (initial)
        apply();
}

// Applies only the keys that are present. A flag whose value does not convert keeps its current
// setting, except addBottomView, which falls back to false.
void KeyboardTrackingViewTemp::setProps(const ScriptValue& props) {
    if (!props.is_object())
        return;
    auto flag = [&](const char* key, bool& field) {
        if (props.contains(key))
            field = RCTConvert::BOOL(props[key]).value_or(field);
    };
    if (props.contains("scrollBehavior")) {
        scrollBehavior = static_cast<KeyboardTrackingScrollBehavior>(
            RCTConvert::enumValue("KeyboardTrackingScrollBehavior",
                                  {{"KeyboardTrackingScrollBehaviorNone", 0},
                                   {"KeyboardTrackingScrollBehaviorScrollToBottomInvertedOnly", 1},
                                   {"KeyboardTrackingScrollBehaviorFixedOffset", 2}},
                                  0, props["scrollBehavior"]));
    }
    flag("revealKeyboardInteractive", revealKeyboardInteractive);
    flag("manageScrollView", manageScrollView);
    flag("requiresSameParentToManageScrollView", requiresSameParentToManageScrollView);
    flag("useSafeArea", useSafeArea);
    flag("usesBottomTabs", usesBottomTabs);
    flag("scrollToFocusedInput", scrollToFocusedInput);
    flag("allowHitsOutsideBounds", allowHitsOutsideBounds);
    if (props.contains("bottomViewColor"))
        setBottomViewColor(RCTConvert::UIColor(props["bottomViewColor"]));
    if (props.contains("addBottomView"))
        setAddBottomView(RCTConvert::BOOL(props["addBottomView"]).value_or(false));
}

// Each input is stored under the same key, so this is the one set up last, or nil once that input
// has been destroyed.
std::shared_ptr<UIView> KeyboardTrackingViewTemp::lastSetUpInput() const {
    auto found = inputViewsMap_.find(kInputViewKey);
    return found == inputViewsMap_.end() ? nullptr : found->second.lock();
}

// --- discovery ---------------------------------------------------------------------------

std::shared_ptr<RCTSurfaceHostingView> KeyboardTrackingViewTemp::getRootView() const {
    for (auto view = superview(); view; view = view->superview()) {
        if (auto root = std::dynamic_pointer_cast<RCTSurfaceHostingView>(view))
            return root;
    }
    return nullptr;
}

// Lists the view itself first, then its descendants level by level, so shallower views come before
// deeper ones. A nil view gives an empty list, which makes the set-up's loop a no-op while there
// is no root view.
std::vector<std::shared_ptr<UIView>> KeyboardTrackingViewTemp::getBreadthFirstSubviewsForView(
    const std::shared_ptr<UIView>& view) {
    std::vector<std::shared_ptr<UIView>> list;
    if (!view)
        return list;
    std::deque<std::shared_ptr<UIView>> queue{view};
    while (!queue.empty()) {
        auto next = queue.front();
        queue.pop_front();
        list.push_back(next);
        for (const auto& subview : next->subviews()) queue.push_back(subview);
    }
    return list;
}

// Can run more than once: a scroll view already chosen is kept, while the inputs are given the
// accessory again, which also catches inputs added since the last run.
void KeyboardTrackingViewTemp::initializeAccessoryViewsAndHandleInsets() {
    auto self = this->self<KeyboardTrackingViewTemp>();
    for (const auto& view : getBreadthFirstSubviewsForView(getRootView())) {
        // The first match in breadth-first order wins. A scroll view directly inside this view is
        // passed over, since it is part of the tracked content and not the list behind it.
        if (manageScrollView && !scrollViewToManage_ && isExactlyScrollViewComponent(*view) &&
            view->superview() != self) {
            // The runtime's scroll-view component is the scroll view itself.
            auto candidate = std::static_pointer_cast<UIScrollView>(view);
            if (!requiresSameParentToManageScrollView || view->superview() == superview()) {
                scrollViewToManage_ = candidate;
                auto parent = view->superview();
                // A list counts as inverted when its parent is flipped vertically, that is, has
                // exactly the scale (1, -1). Without a parent the all-zero transform stands in,
                // which cannot equal that scale, so the list counts as not inverted.
                CGAffineTransform transform =
                    parent ? parent->transform() : CGAffineTransform{0, 0, 0, 0, 0, 0};
                scrollIsInverted_ = transform == CGAffineTransformMakeScale(1, -1);
            }
        }
        if (auto component = std::dynamic_pointer_cast<RCTTextInputComponentView>(view)) {
            auto backed = component->backedTextInputView();
            if (std::dynamic_pointer_cast<UITextField>(backed))
                setupTextField(backed);
            else
                setupTextView(backed);
        } else if (std::dynamic_pointer_cast<UITextField>(view)) {
            setupTextField(view);
        } else if (std::dynamic_pointer_cast<UITextView>(view)) {
            setupTextView(view);
        } else if (auto webView = std::dynamic_pointer_cast<WKWebView>(view)) {
            _swizzleWebViewInputAccessory(webView);
        }
    }
    if (scrollViewToManage_) {
        // A delegate set by other code is left in place. The scroll callbacks below then do not
        // come here through this assignment, so the drag flag stays false and a pull does not
        // reveal the keyboard.
        if (!scrollViewToManage_->delegate())
            scrollViewToManage_->setDelegate(std::static_pointer_cast<UIScrollViewDelegate>(self));
        // Automatic adjustment would add the safe area on top of the insets computed here, which
        // already include it where needed.
        scrollViewToManage_->setContentInsetAdjustmentBehavior(
            UIScrollViewContentInsetAdjustmentBehavior::Never);
    }
    _updateScrollViewInsets();
    addBottomViewIfNecessary();
    ensureLegacyViewManagerTouchDelegation();
}

void KeyboardTrackingViewTemp::setupTextField(const std::shared_ptr<UIView>& input) {
    if (auto field = std::dynamic_pointer_cast<UITextField>(input)) {
        field->setInputAccessoryView(accessory_);
        setupInput(field);
    }
}

// Does nothing for nil or for a view of another type, so the set-up can pass whatever a text input
// component is backed by.
void KeyboardTrackingViewTemp::setupTextView(const std::shared_ptr<UIView>& input) {
    if (auto textView = std::dynamic_pointer_cast<UITextView>(input)) {
        textView->setInputAccessoryView(accessory_);
        setupInput(textView);
    }
}

void KeyboardTrackingViewTemp::setupInput(const std::shared_ptr<UIView>& input) {
    // An input that already has the focus shows a newly assigned accessory only after its input
    // views are reloaded.
    input->reloadInputViews();
    inputViewsMap_[kInputViewKey] = input;
}

// The accessory cannot be assigned to the web view's inner content view as it is to a text input,
// so a hook that returns it is installed there. The content view is recognised by its class name's
// prefix; if several subviews match, the last is used.
void KeyboardTrackingViewTemp::_swizzleWebViewInputAccessory(const std::shared_ptr<WKWebView>& webView) {
    std::shared_ptr<UIView> target;
    for (const auto& subview : webView->scrollView()->subviews()) {
        if (subview->runtimeClassName().rfind("UIWeb", 0) == 0)
            target = subview;
    }
    if (!target)
        return;
    if (!newClass_) {
        // The hook outlives this call inside the web view, so it holds the accessory weakly and
        // returns nil once the accessory is gone.
        std::weak_ptr<ObservingInputAccessoryViewTemp> accessory = accessory_;
        newClass_ = [accessory]() -> std::shared_ptr<UIView> { return accessory.lock(); };
    }
    target->setInputAccessoryViewHook(newClass_);
    target->reloadInputViews();
}

void KeyboardTrackingViewTemp::willMoveToWindow(const std::shared_ptr<UIView>& newWindow) {
    auto& manager = ObservingInputAccessoryViewTempManager::sharedInstance();
    // Leaving a window clears the active accessory only if it is still this view's own. Another
    // tracking view may have registered in the meantime, and its entry must survive.
    if (newWindow)
        manager.setActiveObservingInputAccessoryViewTemp(accessory_);
    else if (manager.activeObservingInputAccessoryViewTemp() == accessory_)
        manager.setActiveObservingInputAccessoryViewTemp({});
}

void KeyboardTrackingViewTemp::didMoveToWindow() {
    deferedInitializeAccessoryViewsCount_ = 0;
    deferedInitializeAccessoryViewsAndHandleInsets();
}

// Polls until the accessory has a height, because insets computed from a height of 0 would be
// wrong. The counter runs from 0 and the test is "greater than 14", so a view that stays at 0 is
// waited for 15 times, about 1.5 s, and is then set up anyway. Leaving the window ends the
// polling.
void KeyboardTrackingViewTemp::deferedInitializeAccessoryViewsAndHandleInsets() {
    if (!window())
        return;
    std::weak_ptr<KeyboardTrackingViewTemp> weak = self<KeyboardTrackingViewTemp>();
    if (accessory_->height() != 0 || deferedInitializeAccessoryViewsCount_ > kMaxDeferredRetries) {
        dispatch_async(dispatch_get_main_queue(), [weak] {
            if (auto self = weak.lock())
                self->initializeAccessoryViewsAndHandleInsets();
        });
        return;
    }
    ++deferedInitializeAccessoryViewsCount_;
    dispatch_after(dispatch_time(DISPATCH_TIME_NOW, static_cast<int64_t>(kDeferredRetryDelay * NSEC_PER_SEC)),
                   dispatch_get_main_queue(), [weak] {
                       if (auto self = weak.lock())
                           self->deferedInitializeAccessoryViewsAndHandleInsets();
                   });
}

// --- placement ---------------------------------------------------------------------------

CGFloat KeyboardTrackingViewTemp::getBottomSafeArea() const {
    if (!useSafeArea)
        return 0;
    // The superview's inset is preferred; the view's own is used only while it has no superview.
    auto superview = this->superview();
    return superview ? superview->safeAreaInsets().bottom : safeAreaInsets().bottom;
}

CGFloat KeyboardTrackingViewTemp::getTabBarHeight() const {
    if (!usesBottomTabs)
        return 0;
    // The tab bar this view is shown in: that of the nearest controller up the tree. Its
    // frame already reaches down over the window's bottom inset.
    for (auto view = superview(); view; view = view->superview()) {
        auto controller = std::dynamic_pointer_cast<UIViewController>(view->owner());
        auto tabs = controller ? controller->tabBarController() : nullptr;
        if (!tabs)
            tabs = std::dynamic_pointer_cast<UITabBarController>(controller);
        if (tabs) {
            auto bar = tabs->tabBar();
            return bar->isHidden() ? 0 : bar->frame().size.height;
        }
    }
    return 0;
}

// The offset is negative upwards and never lower than the safe area allows. With a safe area of
// 34, a tab bar of 83 and no keyboard it is min(-34, 83) = -34; with a keyboard of 336 it is
// min(-34, 83 - 336) = -253. The tab bar is added back because the view already sits above it.
CGFloat KeyboardTrackingViewTemp::trackedY() const {
    return std::min(-getBottomSafeArea(), getTabBarHeight() - accessory_->keyboardHeight());
}

void KeyboardTrackingViewTemp::layoutSubviews() {
    UIView::layoutSubviews();
    CGFloat ty = trackedY();
    CGRect frame = this->frame();
    if (frame.origin.y != ty) {
        // The observer is taken off around this move, so changing the origin here does not call
        // back into the accessory's height update.
        removeGeometryObserver(this);
        frame.origin.y = ty;
        setFrame(frame);
        observeOwnFrame(false);
    }
    updateBottomViewFrame();
}

void KeyboardTrackingViewTemp::safeAreaInsetsDidChange() {
    UIView::safeAreaInsetsDidChange();
    updateTransformAndInsets();
}

void KeyboardTrackingViewTemp::updateTransformAndInsets() {
    CGFloat bottomSafe = getBottomSafeArea();
    // The strip below the view is shown while the keyboard reaches no higher than the safe area
    // and collapsed while it is up. During a hide the height is left alone, so the value set when
    // the keyboard began to disappear is not overwritten.
    if (accessory_->keyboardHeight() <= bottomSafe)
        bottomViewHeight_ = kBottomViewHeight;
    else if (accessory_->keyboardState() != keyboardStateWillHide)
        bottomViewHeight_ = 0;
    updateBottomViewFrame();
    CGFloat ty = trackedY();
    CGAffineTransform transform = this->transform();
    // The transform is set only when it differs, which spares a needless change on repeated frame
    // reports.
    if (transform.tx != 0 || transform.ty != ty)
        setTransform(CGAffineTransformMakeTranslation(0, ty));
    _updateScrollViewInsets();
}

void KeyboardTrackingViewTemp::_updateScrollViewInsets() {
    if (!scrollViewToManage_)
        return;
    auto& scrollView = *scrollViewToManage_;
    UIEdgeInsets insets = scrollView.contentInset();
    // An inverted list has its visual bottom at its top inset. The old value is read before it is
    // overwritten, since the fixed-offset case needs the difference.
    CGFloat oldSide = scrollIsInverted_ ? insets.top : insets.bottom;
    CGPoint offset = scrollView.contentOffset();
    CGFloat keyboardHeight = accessory_->keyboardHeight();
    // With this view and the accessory 50 high and a safe area of 34, no keyboard gives max(50, 0
    // + 50) + 34 = 84, and a keyboard of 336 gives max(50, 336 + 50) = 386.
    CGFloat newInset = std::max(bounds().size.height, keyboardHeight + accessory_->height()) +
                       (keyboardHeight == 0 ? getBottomSafeArea() : 0);
    (scrollIsInverted_ ? insets.top : insets.bottom) = newInset;
    scrollView.setContentInset(insets);
    unsigned state = accessory_->keyboardState();
    if (scrollBehavior == KeyboardTrackingScrollBehavior::ScrollToBottomInvertedOnly && scrollIsInverted_) {
        // Scrolls to the newest end when the keyboard is hidden, or once it is fully shown, unless
        // the user is dragging then. The target uses the inset just set, so an inset of 386
        // scrolls to -386.
        bool scroll = state == keyboardStateHidden ||
                      (keyboardHeight != 0 && state == keyboardStateDidShow && !isDraggingScrollView_);
        if (scroll) {
            bool animated = !(keyboardHeight == 0 && state == keyboardStateHidden);
            scrollView.setContentOffset(CGPointMake(offset.x, -scrollView.contentInset().top), animated);
        }
    } else if (scrollBehavior == KeyboardTrackingScrollBehavior::FixedOffset && !isDraggingScrollView_) {
        // Moves the content by as much as the inset changed, so the same rows stay above the view.
        // From 84 to 386 the difference is 302: an inverted list at -84 goes to -386, a plain one
        // at 500 goes to 802.
        CGFloat delta = newInset - oldSide;
        scrollView.setContentOffset(
            CGPointMake(offset.x, scrollIsInverted_ ? offset.y - delta : offset.y + delta), false);
    }
    UIEdgeInsets indicators = scrollView.contentInset();
    (scrollIsInverted_ ? indicators.top : indicators.bottom) = newInset;
    scrollView.setScrollIndicatorInsets(indicators);
}

// --- bottom view -------------------------------------------------------------------------

void KeyboardTrackingViewTemp::setAddBottomView(bool value) {
    addBottomView_ = value;
    addBottomViewIfNecessary();
}

void KeyboardTrackingViewTemp::setBottomViewColor(std::shared_ptr<UIColor> color) {
    bottomViewColor_ = std::move(color);
    if (addBottomView_ && bottomView_)
        bottomView_->setBackgroundColor(bottomViewColor_);
}

// Brings the subview in line with the flag. Repeated calls change nothing, so both the property
// setter and the set-up can call it.
void KeyboardTrackingViewTemp::addBottomViewIfNecessary() {
    if (addBottomView_ && !bottomView_) {
        bottomView_ = UIView::create();
        bottomView_->setBackgroundColor(bottomViewColor_);
        addSubview(bottomView_);
        updateBottomViewFrame();
    } else if (!addBottomView_ && bottomView_) {
        bottomView_->removeFromSuperview();
        bottomView_.reset();
    }
}

void KeyboardTrackingViewTemp::updateBottomViewFrame() {
    if (!bottomView_)
        return;
    CGRect frame = this->frame();
    // Starts at this view's lower edge and so lies outside its bounds: a view 50 high puts the
    // strip at y = 50.
    bottomView_->setFrame(CGRectMake(0, frame.size.height, frame.size.width, bottomViewHeight_));
}

// --- keyboard ----------------------------------------------------------------------------

void KeyboardTrackingViewTemp::ObservingInputAccessoryViewTempDidChangeFrame(
    ObservingInputAccessoryViewTemp&) {
    updateTransformAndInsets();
}

void KeyboardTrackingViewTemp::ObservingInputAccessoryViewTempKeyboardWillAppear(
    ObservingInputAccessoryViewTemp& view, CGFloat keyboardDelta) {
    if (view.keyboardHeight() > 0) {
        bottomViewHeight_ = 0;
        updateBottomViewFrame();
    }
    performScrollToFocusedInput();
}

void KeyboardTrackingViewTemp::ObservingInputAccessoryViewTempKeyboardWillDisappear(
    ObservingInputAccessoryViewTemp&) {
    // The strip is restored as the keyboard starts to leave, so it already covers the area below
    // the view while that view moves down.
    bottomViewHeight_ = kBottomViewHeight;
    updateBottomViewFrame();
}

void KeyboardTrackingViewTemp::performScrollToFocusedInput() {
    if (!scrollViewToManage_ || !scrollToFocusedInput)
        return;
    // The focus may be in an input outside the managed list, or nowhere; the list is then left
    // where it is.
    auto responder = currentFirstResponder();
    if (!responder || !responder->isDescendantOfView(scrollViewToManage_))
        return;
    CGRect rect = responder->convertRectToView(responder->bounds(), scrollViewToManage_);
    // Leaves 20 points of room below the input when it is scrolled into view.
    rect.size.height += 20;
    scrollViewToManage_->scrollRectToVisible(rect, false);
}

// --- scrolling ---------------------------------------------------------------------------

void KeyboardTrackingViewTemp::scrollViewDidScroll(UIScrollView& scrollView) {
    auto input = lastSetUpInput();
    if (accessory_->keyboardState() != keyboardStateHidden || !revealKeyboardInteractive || !input)
        return;
    // For an inverted list with a top inset of 84 the limit is 84 + 50 = 134, so the keyboard
    // opens once the offset passes -134.
    CGFloat pulled = scrollIsInverted_ ? -scrollView.contentOffset().y : scrollView.contentOffset().y;
    CGFloat limit = (scrollIsInverted_ ? scrollView.contentInset().top : scrollView.contentInset().bottom) +
                    kRevealPullDistance;
    // The focus check keeps further scroll events from asking again while the input already has
    // it.
    if (pulled <= limit || input->isFirstResponder())
        return;
    // Turning the pan recognisers off and on again ends the user's drag.
    for (const auto& recognizer : scrollView.gestureRecognizers()) {
        if (std::dynamic_pointer_cast<UIPanGestureRecognizer>(recognizer)) {
            recognizer->setEnabled(false);
            recognizer->setEnabled(true);
        }
    }
    input->becomeFirstResponder();
}

void KeyboardTrackingViewTemp::scrollViewWillBeginDragging(UIScrollView&) {
    isDraggingScrollView_ = true;
}

void KeyboardTrackingViewTemp::scrollViewWillEndDragging(UIScrollView&, CGPoint, CGPoint*) {
    isDraggingScrollView_ = false;
}

void KeyboardTrackingViewTemp::scrollViewDidEndDragging(UIScrollView&, bool) {
    isDraggingScrollView_ = false;
}

void KeyboardTrackingViewTemp::scrollToStart() {
    if (scrollViewToManage_)
        scrollViewToManage_->setContentOffset(
            CGPointMake(scrollViewToManage_->contentOffset().x, -scrollViewToManage_->contentInset().top),
            true);
}

CGFloat KeyboardTrackingViewTemp::getKeyboardHeight() const {
    return accessory_ ? accessory_->keyboardHeight() : 0;
}

// Returns the inset negated, the same offset that scrollToStart scrolls to: an inset of 84 gives
// -84.
CGFloat KeyboardTrackingViewTemp::getScrollViewTopContentInset() const {
    return scrollViewToManage_ ? -scrollViewToManage_->contentInset().top : 0;
}

// --- touches -----------------------------------------------------------------------------

std::shared_ptr<UIView> KeyboardTrackingViewTemp::hitTest(CGPoint point, const UIEventPtr& event) {
    if (!allowHitsOutsideBounds)
        return UIView::hitTest(point, event);
    // This mode skips the usual bounds test, so the cases in which nothing outside may be touched
    // are ruled out by hand: hidden, fully transparent or clipping.
    if (isHidden() || alpha() == 0 || clipsToBounds())
        return nullptr;
    if (auto hit = UIView::hitTest(point, event))
        return hit;
    auto self = this->self<UIView>();
    // The normal search gives up on a point outside the bounds, so each descendant is tested in
    // its own coordinates. The order is breadth-first, so a container wins over a view nested in
    // it.
    for (const auto& view : getBreadthFirstSubviewsForView(self)) {
        if (view->pointInside(convertPointToView(point, view), event))
            return view;
    }
    return nullptr;
}

// A wrapper would drop touches outside its own bounds before this view's hitTest could see them,
// so its hit testing is replaced when it is the direct superview.
void KeyboardTrackingViewTemp::ensureLegacyViewManagerTouchDelegation() {
    auto superview = this->superview();
    if (superview && isExactlyInteropWrapper(*superview))
        changeLegacyViewManagerHitTestDelegation();
}

void KeyboardTrackingViewTemp::changeLegacyViewManagerHitTestDelegation() {
    // The replacement applies to the whole wrapper class, so it is installed once. A second pass
    // would save the replacement itself as the implementation to fall back on and stack one more
    // layer on each call.
    static std::once_flag once;
    std::call_once(once, [] {
        using Wrapper = RCTLegacyViewManagerInteropComponentView;
        auto replaced = Wrapper::hitTestImplementation();
        Wrapper::setHitTestImplementation(
            [replaced](Wrapper& wrapper, CGPoint point, const UIEventPtr& event) -> std::shared_ptr<UIView> {
                const auto& subviews = wrapper.subviews();
                // Only a wrapper whose first subview is a tracking view is redirected; others,
                // including empty ones, keep the former behaviour.
                auto tracking = subviews.empty()
                                    ? nullptr
                                    : std::dynamic_pointer_cast<KeyboardTrackingViewTemp>(subviews.front());
                if (!tracking)
                    return replaced(wrapper, point, event);
                return tracking->hitTest(wrapper.convertPointToView(point, tracking), event);
            });
    });
}
