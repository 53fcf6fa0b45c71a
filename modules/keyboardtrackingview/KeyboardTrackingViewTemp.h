#pragma once

#include <functional>
#include <map>
#include <memory>

#include "modules/keyboardtrackingview/ObservingInputAccessoryViewTemp.h"
#include "platform/foundation/CreateShared.h"
#include "platform/foundation/ScriptValue.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UIScrollViewDelegate.h"
#include "platform/uikit/UIView.h"

class RCTSurfaceHostingView;
class WKWebView;

// How the managed scroll view's offset follows its inset.
enum class KeyboardTrackingScrollBehavior : unsigned {
    None = 0,
    ScrollToBottomInvertedOnly = 1,
    FixedOffset = 2,
};

// Keeps itself glued to the top of the keyboard, frame by frame, and manages the insets and
// offset of one scroll view of its hosted script view so that the list stays readable. The
// keyboard is measured by an accessory that it gives every text input (and web view) of its
// hosted script view.
class KeyboardTrackingViewTemp : public UIView,
                                 public ObservingInputAccessoryViewTempDelegate,
                                 public UIScrollViewDelegate {
public:
    static constexpr long kInputViewKey = 101010;
    static std::shared_ptr<KeyboardTrackingViewTemp> create();
    ~KeyboardTrackingViewTemp() override;

    // Props.
    void setProps(const ScriptValue& props);
    KeyboardTrackingScrollBehavior scrollBehavior = KeyboardTrackingScrollBehavior::None;
    bool revealKeyboardInteractive = false;
    bool manageScrollView = true;
    bool requiresSameParentToManageScrollView = false;
    bool useSafeArea = false;
    bool usesBottomTabs = false;
    bool scrollToFocusedInput = false;
    bool allowHitsOutsideBounds = false;
    void setAddBottomView(bool value);
    void setBottomViewColor(std::shared_ptr<UIColor> color);

    const std::shared_ptr<ObservingInputAccessoryViewTemp>& observingInputAccessoryView() const {
        return accessory_;
    }
    std::shared_ptr<UIScrollView> scrollViewToManage() const { return scrollViewToManage_; }
    bool scrollIsInverted() const { return scrollIsInverted_; }
    std::shared_ptr<UIView> bottomView() const { return bottomView_; }
    CGFloat bottomViewHeight() const { return bottomViewHeight_; }
    // The last text input set up with the accessory.
    std::shared_ptr<UIView> lastSetUpInput() const;

    std::shared_ptr<RCTSurfaceHostingView> getRootView() const;
    static std::vector<std::shared_ptr<UIView>> getBreadthFirstSubviewsForView(
        const std::shared_ptr<UIView>& view);
    void initializeAccessoryViewsAndHandleInsets();
    void deferedInitializeAccessoryViewsAndHandleInsets();
    CGFloat getBottomSafeArea() const;
    CGFloat getTabBarHeight() const;
    void updateTransformAndInsets();
    void scrollToStart();
    CGFloat getKeyboardHeight() const;
    CGFloat getScrollViewTopContentInset() const;

    // UIView
    void layoutSubviews() override;
    void safeAreaInsetsDidChange() override;
    void willMoveToWindow(const std::shared_ptr<UIView>& newWindow) override;
    void didMoveToWindow() override;
    std::shared_ptr<UIView> hitTest(CGPoint point, const UIEventPtr& event) override;

    // Accessory
    void ObservingInputAccessoryViewTempDidChangeFrame(ObservingInputAccessoryViewTemp& view) override;
    void ObservingInputAccessoryViewTempKeyboardWillAppear(ObservingInputAccessoryViewTemp& view,
                                                           CGFloat keyboardDelta) override;
    void ObservingInputAccessoryViewTempKeyboardWillDisappear(ObservingInputAccessoryViewTemp& view) override;

    // Scroll view
    void scrollViewDidScroll(UIScrollView& scrollView) override;
    void scrollViewWillBeginDragging(UIScrollView& scrollView) override;
    void scrollViewWillEndDragging(UIScrollView& scrollView, CGPoint velocity,
                                   CGPoint* targetContentOffset) override;
    void scrollViewDidEndDragging(UIScrollView& scrollView, bool willDecelerate) override;

protected:
    friend struct CreateAccess;
    KeyboardTrackingViewTemp() = default;

private:
    void observeOwnFrame(bool initial);
    void setupTextField(const std::shared_ptr<UIView>& input);
    void setupTextView(const std::shared_ptr<UIView>& input);
    void setupInput(const std::shared_ptr<UIView>& input);
    void _swizzleWebViewInputAccessory(const std::shared_ptr<WKWebView>& webView);
    void _updateScrollViewInsets();
    void addBottomViewIfNecessary();
    void updateBottomViewFrame();
    void performScrollToFocusedInput();
    // Touches the interop wrapper around this view would drop because this view sits outside
    // the wrapper's bounds (it rides on the keyboard) reach this view instead.
    void ensureLegacyViewManagerTouchDelegation();
    static void changeLegacyViewManagerHitTestDelegation();
    CGFloat trackedY() const;

    std::shared_ptr<ObservingInputAccessoryViewTemp> accessory_;
    // Weak keys and values, as a map table: the one entry is the last set-up input.
    std::map<long, std::weak_ptr<UIView>> inputViewsMap_;
    std::shared_ptr<UIScrollView> scrollViewToManage_;
    bool scrollIsInverted_ = false;
    bool isDraggingScrollView_ = false;
    bool addBottomView_ = false;
    std::shared_ptr<UIColor> bottomViewColor_;
    std::shared_ptr<UIView> bottomView_;
    CGFloat bottomViewHeight_ = 100;
    int deferedInitializeAccessoryViewsCount_ = 0;
    // The web content views' accessory answer this view made (where one would make a subclass
    // of the content view's class at run time): it is this view's own, so two tracking views
    // never share one, whatever their addresses.
    std::function<std::shared_ptr<UIView>()> newClass_;
};
