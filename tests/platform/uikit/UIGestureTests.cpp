#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIGestureDriver.h"
#include "platform/uikit/UILongPressGestureRecognizer.h"
#include "platform/uikit/UIPanGestureRecognizer.h"
#include "platform/uikit/UIScreenEdgePanGestureRecognizer.h"
#include "platform/uikit/UISegmentedControl.h"
#include "platform/uikit/UITapGestureRecognizer.h"
#include "platform/uikit/UIWindow.h"
#include "platform/uikit/UIApplication.h"

namespace {

using S = UIGestureRecognizerState;

// A small screen: a root with a panel, and in the panel a button.
struct Screen {
    std::shared_ptr<UIView> root = UIView::create({0, 0, 400, 800});
    std::shared_ptr<UIView> panel = UIView::create({0, 100, 400, 400});
    std::shared_ptr<UIButton> button = UIButton::buttonWithType(UIButtonType::System);
    UIGestureDriver driver{root};
    std::vector<std::string> log;

    Screen() {
        root->addSubview(panel);
        button->setFrame({20, 20, 100, 44});
        panel->addSubview(button);
        button->addTarget([this](UIControl&) { log.push_back("button"); }, UIControlEventTouchUpInside);
    }

    template <class R>
    std::shared_ptr<R> add(const std::shared_ptr<UIView>& view, const std::string& name) {
        auto recognizer = std::make_shared<R>([this, name](UIGestureRecognizer& g) {
            log.push_back(name + ":" + NSStringFromUIGestureRecognizerState(g.state()));
        });
        view->addGestureRecognizer(recognizer);
        return recognizer;
    }
};

struct Delegate : UIGestureRecognizerDelegate {
    bool begin = true, receive = true, simultaneous = false;
    int beginAsked = 0;
    bool gestureRecognizerShouldBegin(UIGestureRecognizer&) override {
        ++beginAsked;
        return begin;
    }
    bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer&, const UITouch&) override {
        return receive;
    }
    bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(UIGestureRecognizer&,
                                                                             UIGestureRecognizer&) override {
        return simultaneous;
    }
};

TEST(UIGestureDriver, TapRecognisesOnTheHitViewOrItsAncestorsAndControlsWin) {
    Screen s;
    auto tap = s.add<UITapGestureRecognizer>(s.panel, "tap");
    CGPoint where;
    tap->addTarget([&](UIGestureRecognizer& g) { where = g.locationInView(s.panel); });
    EXPECT_TRUE(s.driver.tap({200, 300}));
    EXPECT_EQ(s.log, std::vector<std::string>{"tap:ended"});
    EXPECT_EQ(where, CGPointMake(200, 200));
    EXPECT_EQ(tap->state(), S::Possible);  // reset once the touch is over

    // On the button the control takes the tap, not the panel's recogniser.
    s.log.clear();
    EXPECT_TRUE(s.driver.tapView(s.button));
    EXPECT_EQ(s.log, std::vector<std::string>{"button"});
    // Outside every view nothing happens.
    EXPECT_FALSE(s.driver.tap({500, 900}));

    // Two taps for a double-tap recogniser; the single tap waits for it to fail.
    s.log.clear();
    auto doubleTap = s.add<UITapGestureRecognizer>(s.root, "double");
    doubleTap->setNumberOfTapsRequired(2);
    tap->requireGestureRecognizerToFail(doubleTap);
    s.driver.tap({200, 300}, 2);
    EXPECT_EQ(s.log, std::vector<std::string>{"double:ended"});
    s.log.clear();
    s.driver.tap({200, 300});
    EXPECT_EQ(s.log, std::vector<std::string>{"tap:ended"});
}

TEST(UIGestureDriver, LongPressBeginsOnTheClock) {
    Screen s;
    auto press = s.add<UILongPressGestureRecognizer>(s.panel, "press");
    press->setMinimumPressDuration(0.5);
    double start = PlatformClock::now();
    double beganAt = -1;
    press->addTarget([&](UIGestureRecognizer& g) {
        if (g.state() == S::Began)
            beganAt = PlatformClock::now();
    });
    ASSERT_TRUE(s.driver.touchDown({200, 300}));
    UIGestureDriver::wait(0.49);
    EXPECT_TRUE(s.log.empty());
    UIGestureDriver::wait(0.02);
    EXPECT_EQ(s.log, std::vector<std::string>{"press:began"});
    EXPECT_NEAR(beganAt - start, 0.5, 1e-9);
    s.driver.touchMove({205, 300});
    s.driver.touchUp();
    EXPECT_EQ(s.log, (std::vector<std::string>{"press:began", "press:changed", "press:ended"}));

    // Lifting early fails it; so does moving too far before it began.
    s.log.clear();
    s.driver.longPress({200, 300}, 0.3);
    s.driver.touchDown({200, 300});
    s.driver.touchMove({260, 300});
    UIGestureDriver::wait(1);
    s.driver.touchUp();
    EXPECT_TRUE(s.log.empty());
}

TEST(UIGestureDriver, PanReportsTranslationAndVelocity) {
    Screen s;
    auto pan = s.add<UIPanGestureRecognizer>(s.panel, "pan");
    std::vector<CGPoint> translations;
    CGPoint velocity;
    pan->addTarget([&](UIGestureRecognizer& g) {
        auto& p = static_cast<UIPanGestureRecognizer&>(g);
        translations.push_back(p.translationInView(s.panel));
        velocity = p.velocityInView(s.panel);
    });
    s.driver.pan({100, 300}, {200, 300}, 4, 0.4);
    EXPECT_EQ(s.log, (std::vector<std::string>{"pan:began", "pan:changed", "pan:changed", "pan:changed",
                                               "pan:ended"}));
    ASSERT_EQ(translations.size(), 5u);
    EXPECT_EQ(translations[0], CGPointMake(25, 0));
    EXPECT_EQ(translations[3], CGPointMake(100, 0));
    EXPECT_NEAR(velocity.x, 250, 1e-6);  // 25 points per 0.1 s

    // Translation in a scaled view is in its own units; setTranslation re-bases it.
    s.panel->setTransform(CGAffineTransformMakeScale(2, 2));
    s.log.clear();
    CGPoint last;
    pan->removeAllTargets();
    pan->addTarget([&](UIGestureRecognizer& g) {
        auto& p = static_cast<UIPanGestureRecognizer&>(g);
        if (g.state() == S::Began)
            p.setTranslation({0, 0}, s.panel);
        last = p.translationInView(s.panel);
    });
    s.driver.pan({200, 300}, {200, 380}, 2, 0.2);
    EXPECT_EQ(last, CGPointMake(0, 20));  // 40 window points after the first move, halved

    // A cancelled pan ends cancelled.
    s.log.clear();
    pan->removeAllTargets();
    pan->addTarget(
        [&](UIGestureRecognizer& g) { s.log.push_back(NSStringFromUIGestureRecognizerState(g.state())); });
    s.driver.pan({200, 300}, {300, 300}, 2, 0.2, true);
    EXPECT_EQ(s.log, (std::vector<std::string>{"began", "changed", "cancelled"}));
}

TEST(UIGestureDriver, DelegateHooksDecideWhoRecognises) {
    Screen s;
    auto delegate = std::make_shared<Delegate>();
    auto pan = s.add<UIPanGestureRecognizer>(s.panel, "pan");
    pan->setDelegate(delegate);
    auto outer = s.add<UIPanGestureRecognizer>(s.root, "outer");

    // Refused to begin: it fails, and the next recogniser may take the pan.
    delegate->begin = false;
    s.driver.pan({100, 300}, {200, 300}, 2);
    EXPECT_EQ(delegate->beginAsked, 1);
    EXPECT_EQ(s.log, (std::vector<std::string>{"outer:began", "outer:changed", "outer:ended"}));

    // Allowed: the inner one wins and the outer one fails.
    s.log.clear();
    delegate->begin = true;
    s.driver.pan({100, 300}, {200, 300}, 2);
    EXPECT_EQ(s.log, (std::vector<std::string>{"pan:began", "pan:changed", "pan:ended"}));

    // Simultaneous recognition lets both run.
    s.log.clear();
    delegate->simultaneous = true;
    s.driver.pan({100, 300}, {200, 300}, 1);
    EXPECT_EQ(s.log, (std::vector<std::string>{"pan:began", "outer:began", "pan:ended", "outer:ended"}));

    // A recogniser that may not receive the touch takes no part.
    s.log.clear();
    delegate->receive = false;
    s.driver.pan({100, 300}, {200, 300}, 1);
    EXPECT_EQ(s.log, (std::vector<std::string>{"outer:began", "outer:ended"}));

    // A disabled recogniser takes no part either.
    s.log.clear();
    outer->setEnabled(false);
    s.driver.pan({100, 300}, {200, 300}, 1);
    EXPECT_TRUE(s.log.empty());
}

TEST(UIGestureDriver, ARecogniserThatBeginsCancelsTheViewsTouch) {
    Screen s;
    std::vector<std::string> events;
    s.button->addTarget([&](UIControl&) { events.push_back("cancel"); }, UIControlEventTouchCancel);
    auto pan = s.add<UIPanGestureRecognizer>(s.panel, "pan");
    s.driver.pan({50, 140}, {150, 140}, 2);
    EXPECT_EQ(events, std::vector<std::string>{"cancel"});
    EXPECT_EQ(std::count(s.log.begin(), s.log.end(), "button"), 0);

    pan->setCancelsTouchesInView(false);
    events.clear();
    s.log.clear();
    s.driver.pan({50, 140}, {60, 145}, 2);  // ends inside the button
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(s.log.back(), "button");
}

TEST(UIGestureDriver, ScreenEdgePanStartsOnlyAtItsEdges) {
    Screen s;
    auto edge = s.add<UIScreenEdgePanGestureRecognizer>(s.root, "edge");
    edge->setEdges(UIRectEdgeLeft);
    s.driver.pan({200, 600}, {300, 600}, 2);
    EXPECT_TRUE(s.log.empty());
    s.driver.pan({5, 600}, {100, 600}, 2);
    EXPECT_EQ(s.log, (std::vector<std::string>{"edge:began", "edge:changed", "edge:ended"}));
}

// On the whole screen a touch goes to the frontmost shown window that takes it, in that
// window's coordinates.
TEST(UIGestureDriver, OnTheScreenTouchesGoToTheFrontmostWindowThatTakesThem) {
    auto main = UIWindow::create(CGRectMake(0, 0, 400, 800));
    auto mainView = UIView::create(main->bounds());
    main->addSubview(mainView);
    main->makeKeyAndVisible();
    // A lower half in front, with a box at its top left.
    auto front = UIWindow::create(CGRectMake(0, 400, 400, 400));
    front->setWindowLevel(UIWindowLevelAlert);
    auto box = UIView::create(CGRectMake(0, 0, 100, 100));
    front->addSubview(box);
    front->setHidden(false);
    // Shown last but hidden again: it takes nothing.
    auto gone = UIWindow::create(CGRectMake(0, 0, 400, 800));
    gone->addSubview(UIView::create(gone->bounds()));
    gone->setHidden(false);
    gone->setHidden(true);

    UIGestureDriver finger;
    ASSERT_TRUE(finger.tap(CGPointMake(50, 450)));
    EXPECT_EQ(finger.touchedView(), box);
    ASSERT_TRUE(finger.tap(CGPointMake(50, 300)));
    EXPECT_EQ(finger.touchedView(), mainView);
    ASSERT_TRUE(finger.tapView(box));
    EXPECT_EQ(finger.touchedView(), box);
    // A front window's view that lets the touch through leaves it to the window behind.
    box->setUserInteractionEnabled(false);
    front->setUserInteractionEnabled(false);
    ASSERT_TRUE(finger.tap(CGPointMake(50, 450)));
    EXPECT_EQ(finger.touchedView(), mainView);
    UIApplication::resetSharedApplication();
}

TEST(UIControls, SegmentedControlSelectsTheTappedSegment) {
    auto root = UIView::create({0, 0, 300, 100});
    auto control = UISegmentedControl::create({"One", "Two", "Three"}, {0, 0, 300, 40});
    root->addSubview(control);
    std::vector<long> changes;
    control->addTarget(
        [&](UIControl& c) { changes.push_back(static_cast<UISegmentedControl&>(c).selectedSegmentIndex()); },
        UIControlEventValueChanged);
    UIGestureDriver driver(root);
    driver.tap({150, 20});
    driver.tap({150, 20});  // the same segment again: no change
    driver.tap({290, 20});
    EXPECT_EQ(changes, (std::vector<long>{1, 2}));
    control->setSelectedSegmentIndex(0);  // in code: no action
    control->setSelectedSegmentIndex(7);  // out of range: ignored
    EXPECT_EQ(control->selectedSegmentIndex(), 0);
    EXPECT_EQ(changes.size(), 2u);
    control->removeSegmentAtIndex(0);
    EXPECT_EQ(control->selectedSegmentIndex(), UISegmentedControlNoSegment);
}

}  // namespace
