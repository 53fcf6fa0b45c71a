#include <gtest/gtest.h>

#include <functional>

#include "modules/keyboardtrackingview/KeyboardTrackingViewTemp.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/runtime/RCTComponentViews.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIGestureDriver.h"
#include "platform/uikit/UIKeyboardSystem.h"
#include "platform/uikit/UITextField.h"
#include "platform/uikit/UIWindow.h"
#include "support/PlatformSandbox.h"

namespace {

using InteropWrapper = RCTLegacyViewManagerInteropComponentView;

class InteropWrapperSubclassForTouches : public InteropWrapper {
public:
    static std::shared_ptr<InteropWrapperSubclassForTouches> create() {
        return createShared<InteropWrapperSubclassForTouches>();
    }

protected:
    friend struct CreateAccess;
    InteropWrapperSubclassForTouches() = default;
};

// A tracking view with a button, at the bottom of a window and filling its holder.
struct TrackedBar {
    std::shared_ptr<UIView> holder;
    std::shared_ptr<KeyboardTrackingViewTemp> tracking;
    std::shared_ptr<UIButton> button;
};

// A tracking view (60 points high, a button at 10,10) in `holder`, not set up: it sets itself
// up only once it is in a window.
TrackedBar makeTrackedBar(std::shared_ptr<UIView> holder, CGRect holderFrame) {
    holder->setFrame(holderFrame);
    auto tracking = KeyboardTrackingViewTemp::create();
    tracking->setFrame(CGRectMake(0, 0, holderFrame.size.width, 60));
    auto button = UIButton::create(CGRectMake(10, 10, 100, 40));
    tracking->addSubview(button);
    holder->addSubview(tracking);
    return {holder, tracking, button};
}

class InteropWrapperTouchTest : public testing::Test {
protected:
    void SetUp() override {
        UIApplication::resetSharedApplication();
        // The take-over is process-wide; whatever a test puts in the class's slot goes again.
        saved = InteropWrapper::hitTestImplementation();
        window = UIWindow::create();
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        InteropWrapper::setHitTestImplementation(saved);
        NSRunLoop::mainRunLoop().runPending();
        window.reset();
        UIApplication::resetSharedApplication();
    }

    // Puts the bar at the bottom of the window, where it sets itself up.
    TrackedBar mountTrackedBar(std::shared_ptr<UIView> holder) {
        auto bar = makeTrackedBar(std::move(holder), CGRectMake(0, 792, 393, 60));
        window->addSubview(bar.holder);
        NSRunLoop::mainRunLoop().runPending();
        return bar;
    }
    // Another hit test in the class's slot, as if some other code had replaced it.
    InteropWrapper::HitTestImplementation answersMarker() const {
        return [marker = marker](InteropWrapper&, CGPoint, const UIEventPtr&) { return marker; };
    }

    PlatformSandbox sandbox;
    InteropWrapper::HitTestImplementation saved;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIView> marker = UIView::create();
};

TEST_F(InteropWrapperTouchTest, OnlyATrackingViewRightInsideTheWrapperTakesTheWrappersTouches) {
    // Made before any tracking view is set up: the take-over reaches it too.
    auto earlier = makeTrackedBar(InteropWrapper::create(), CGRectMake(0, 100, 393, 60));
    earlier.tracking->setTransform(CGAffineTransformMakeTranslation(0, -60));
    CGPoint aboveEarlier = CGPointMake(20, -30);

    InteropWrapper::setHitTestImplementation(answersMarker());
    struct Holder {
        const char* name;
        std::function<std::shared_ptr<UIView>()> make;
    };
    for (const Holder& holder :
         {Holder{"a subclass of the wrapper", [] { return InteropWrapperSubclassForTouches::create(); }},
          Holder{"a component view", [] { return RCTViewComponentView::create(); }},
          Holder{"a plain view", [] { return UIView::create(); }}}) {
        SCOPED_TRACE(holder.name);
        mountTrackedBar(holder.make());
        EXPECT_EQ(earlier.holder->hitTest(aboveEarlier, nullptr), marker)
            << "the class's hit test was replaced";
    }
    InteropWrapper::setHitTestImplementation(saved);

    // The keyboard comes up and carries the bar with it, out of its wrapper's bounds.
    auto bar = mountTrackedBar(InteropWrapper::create());
    int taps = 0;
    bar.button->addTarget([&](UIControl&) { ++taps; }, UIControlEventTouchUpInside);
    auto field = UITextField::create(CGRectMake(0, 100, 393, 40));
    window->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    PlatformClock::advance(UIKeyboardSystem::shared().animationDuration());
    ASSERT_EQ(bar.tracking->transform().ty, -300);
    CGRect buttonInWrapper = bar.button->convertRectToView(bar.button->bounds(), bar.holder);
    ASSERT_FALSE(CGRectIntersectsRect(buttonInWrapper, bar.holder->bounds()));

    UIGestureDriver driver;
    EXPECT_TRUE(driver.tapView(bar.button));
    EXPECT_EQ(driver.touchedView(), bar.button);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(earlier.holder->hitTest(aboveEarlier, nullptr), earlier.button);
}

TEST_F(InteropWrapperTouchTest, AWrapperWhoseFirstSubviewIsNoTrackingViewAnswersAsBefore) {
    mountTrackedBar(InteropWrapper::create());
    // Each wrapper is 393 x 60 at the origin; a tracking view in it sits 60 points above it.
    struct Case {
        const char* name;
        bool plainFirst;
        bool tracking;
        CGPoint point;
        const char* expected;  // "plain", "button", "wrapper" or "none"
    };
    for (const Case& c : {Case{"nothing inside", false, false, {20, 20}, "wrapper"},
                          Case{"a plain view first", true, true, {20, 20}, "plain"},
                          Case{"a plain view first, touched above", true, true, {20, -40}, "none"},
                          Case{"the tracking view first", false, true, {20, -40}, "button"}}) {
        SCOPED_TRACE(c.name);
        auto wrapper = InteropWrapper::create();
        wrapper->setFrame(CGRectMake(0, 0, 393, 60));
        auto plain = UIView::create(CGRectMake(0, 0, 393, 60));
        if (c.plainFirst)
            wrapper->addSubview(plain);
        std::shared_ptr<UIView> button;
        if (c.tracking) {
            auto bar = makeTrackedBar(wrapper, wrapper->frame());
            bar.tracking->setTransform(CGAffineTransformMakeTranslation(0, -60));
            button = bar.button;
        }
        std::shared_ptr<UIView> expected = std::string(c.expected) == "plain"     ? plain
                                           : std::string(c.expected) == "button"  ? button
                                           : std::string(c.expected) == "wrapper" ? wrapper
                                                                                  : nullptr;
        EXPECT_EQ(wrapper->hitTest(c.point, nullptr), expected);
    }
}

TEST_F(InteropWrapperTouchTest, ALaterTrackingViewLeavesTheClasssHitTestAlone) {
    mountTrackedBar(InteropWrapper::create());
    InteropWrapper::setHitTestImplementation(answersMarker());
    auto later = mountTrackedBar(InteropWrapper::create());
    later.tracking->initializeAccessoryViewsAndHandleInsets();
    EXPECT_EQ(later.holder->hitTest(CGPointMake(20, 20), nullptr), marker) << "taken over a second time";
}

}  // namespace
