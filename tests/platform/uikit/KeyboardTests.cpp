/*
 * Drives the on-screen keyboard through focus changes and checks the notifications it posts, its
 * frame, its touch handling and the routing of actions to the focused view. The fixture writes
 * each keyboard notification as a short string, and tests take these strings after each step. Time
 * moves only when a test advances the platform clock, so the will and did notifications of one
 * slide can be told apart. Expected positions come from a screen 852 points high and 393 wide with
 * a system keyboard of 300 points.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/PlatformSettings.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIGestureDriver.h"
#include "platform/uikit/UIKeyboardSystem.h"
#include "platform/uikit/UITextField.h"
#include "platform/uikit/UITextView.h"
#include "platform/uikit/UIWindow.h"
#include "support/PlatformSandbox.h"

namespace {

// Notes each keyboard notification as "name y→y duration".
class KeyboardTest : public testing::Test {
protected:
    // The application is reset before the window is made, so a focus left by an earlier test does
    // not carry over.
    void SetUp() override {
        UIApplication::resetSharedApplication();
        window = UIWindow::create();
        window->makeKeyAndVisible();
        for (const auto& name :
             {UIKeyboardWillShowNotification, UIKeyboardDidShowNotification, UIKeyboardWillHideNotification,
              UIKeyboardDidHideNotification, UIKeyboardWillChangeFrameNotification,
              UIKeyboardDidChangeFrameNotification}) {
            // Registering with this as the observer lets TearDown remove all six with one call.
            NSNotificationCenter::defaultCenter().addObserver(
                this, name, nullptr, [this](const NSNotification& n) {
                    CGRect begin = UIKeyboardFrameFromUserInfo(n.userInfo, UIKeyboardFrameBeginUserInfoKey);
                    CGRect end = UIKeyboardFrameFromUserInfo(n.userInfo, UIKeyboardFrameEndUserInfoKey);
                    // Cuts the 10 characters of "UIKeyboard" and the 12 of "Notification": a name
                    // of 30 characters leaves the 8 of "WillShow".
                    std::string shortName = n.name.substr(10, n.name.size() - 10 - 12);
                    events.push_back(
                        shortName + " " + std::to_string(int(begin.origin.y)) + "->" +
                        std::to_string(int(end.origin.y)) + " h" + std::to_string(int(end.size.height)) +
                        " " +
                        std::to_string(n.userInfo[UIKeyboardAnimationDurationUserInfoKey].get<double>()));
                });
        }
    }
    void TearDown() override {
        // The callbacks capture this, so they have to go before the fixture does, and before the
        // window whose removal might post more.
        NSNotificationCenter::defaultCenter().removeObserver(this);
        window.reset();
        UIApplication::resetSharedApplication();
    }
    // Hands over the events and leaves the list empty, so each check sees only what came since the
    // last one.
    std::vector<std::string> take() { return std::exchange(events, {}); }

    PlatformSandbox sandbox;
    std::shared_ptr<UIWindow> window;
    std::vector<std::string> events;
};

TEST_F(KeyboardTest, FocusSlidesTheKeyboardUpWithItsAccessoryAndResigningSlidesItDown) {
    auto field = UITextField::create({0, 100, 200, 40});
    // Only the height matters here: the keyboard stretches the accessory to the screen's width of
    // 393, as the frame below shows.
    auto accessory = UIView::create({0, 0, 0, 44});
    field->setInputAccessoryView(accessory);
    window->addSubview(field);
    auto& keyboard = UIKeyboardSystem::shared();

    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(field->isFirstResponder());
    // 852 - (300 + 44) = 508: the host view holds the accessory on top of the keyboard.
    EXPECT_EQ(take(), (std::vector<std::string>{"WillChangeFrame 852->508 h344 0.250000",
                                                "WillShow 852->508 h344 0.250000"}));
    EXPECT_EQ(accessory->superview(), keyboard.hostView());
    EXPECT_EQ(accessory->window(), keyboard.window());
    EXPECT_EQ(accessory->frame(), CGRectMake(0, 0, 393, 44));
    EXPECT_EQ(keyboard.keyboardFrame(), CGRectMake(0, 508, 393, 344));
    // One millisecond short of the 0.25 seconds, so the did notifications must still be missing;
    // the next step completes the time.
    PlatformClock::advance(0.249);
    EXPECT_TRUE(take().empty());
    PlatformClock::advance(0.001);
    EXPECT_EQ(take(), (std::vector<std::string>{"DidShow 852->508 h344 0.250000",
                                                "DidChangeFrame 852->508 h344 0.250000"}));

    // The user drags the keyboard half-way down: the host view moves, nothing is posted.
    keyboard.moveHostViewTo(700);
    // Converting to a null view gives window coordinates, which shows that the accessory moved
    // along with the host view.
    EXPECT_EQ(accessory->convertRectToView(accessory->bounds(), nullptr).origin.y, 700);
    EXPECT_TRUE(take().empty());

    // The slide down starts at 700, where the drag left the keyboard, and not at its resting place
    // of 508.
    EXPECT_TRUE(field->resignFirstResponder());
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(take(), (std::vector<std::string>{"WillChangeFrame 700->852 h344 0.250000",
                                                "WillHide 700->852 h344 0.250000"}));
    PlatformClock::advance(0.25);
    EXPECT_EQ(take(), (std::vector<std::string>{"DidHide 700->852 h344 0.250000",
                                                "DidChangeFrame 700->852 h344 0.250000"}));
    EXPECT_FALSE(accessory->superview()) << "the accessory leaves with the keyboard";
}

TEST_F(KeyboardTest, FocusMovingBetweenInputsKeepsTheKeyboardUp) {
    auto first = UITextField::create({0, 100, 200, 40});
    auto second = UITextView::create({0, 200, 200, 80});
    // The zero width is filled in by the keyboard, while the height of 200 becomes the keyboard's
    // height.
    second->setInputView(UIView::create({0, 0, 0, 200}));
    auto orphan = UITextField::create();
    window->addSubview(first);
    window->addSubview(second);

    // Without an accessory the keyboard rests at 852 - 300 = 552, the start of the next move.
    ASSERT_TRUE(first->becomeFirstResponder());
    PlatformClock::advance(0.25);
    take();
    // The focus passes straight over: the frame goes from 552 to 852 - 200 = 652 and no hide is
    // posted in between.
    ASSERT_TRUE(second->becomeFirstResponder());
    EXPECT_FALSE(first->isFirstResponder());
    // Its own input view of 200 points takes the system keyboard's place.
    EXPECT_EQ(take(), (std::vector<std::string>{"WillChangeFrame 552->652 h200 0.250000",
                                                "WillShow 552->652 h200 0.250000"}));
    PlatformClock::advance(0.25);
    take();

    EXPECT_FALSE(orphan->becomeFirstResponder()) << "a view in no window cannot take the focus";
    EXPECT_FALSE(UIView::create()->becomeFirstResponder()) << "a plain view never takes it";
    // The two refused requests must not have taken the focus from the view that held it.
    EXPECT_TRUE(second->isFirstResponder());
    // Ending editing on the window finds the focused view below it and makes it resign.
    EXPECT_TRUE(window->endEditing(false));
    EXPECT_FALSE(second->isFirstResponder());
    EXPECT_EQ(take().size(), 2u) << "will change frame and will hide";
}

TEST_F(KeyboardTest, TheKeyboardTakesOnlyTheTouchesOnItAndItsAccessory) {
    auto field = UITextField::create({0, 100, 200, 40});
    auto accessory = UIView::create({0, 0, 0, 44});
    field->setInputAccessoryView(accessory);
    window->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    PlatformClock::advance(0.25);
    auto& keyboard = UIKeyboardSystem::shared();
    ASSERT_EQ(keyboard.keyboardFrame(), CGRectMake(0, 508, 393, 344));

    // Touches above the keyboard reach the app's window behind the keyboard's.
    UIGestureDriver screen;
    // A height on the screen and the view that a tap there must reach.
    struct Case {
        CGFloat y;
        std::shared_ptr<UIView> touched;
    };
    // The field spans 100 to 140 and holds 120; 400 lies between it and the keyboard's top at 508;
    // the accessory spans 508 to 552 and holds 520; 800 falls on the keyboard itself, the last
    // subview of the host view.
    for (const Case& c : {Case{120, field}, Case{400, window}, Case{520, accessory},
                          Case{800, keyboard.hostView()->subviews().back()}}) {
        SCOPED_TRACE(c.y);
        EXPECT_TRUE(screen.tap({20, c.y}));
        EXPECT_EQ(screen.touchedView(), c.touched);
    }
}

TEST_F(KeyboardTest, ActionsWithoutTargetReachTheFirstResponder) {
    auto field = UITextField::create({0, 100, 200, 40});
    window->addSubview(field);
    std::shared_ptr<UIView> reached;
    auto action = [&](const std::shared_ptr<UIView>& receiver) { reached = receiver; };
    // With no focused view there is no receiver, so sending reports false and the action does not
    // run.
    EXPECT_FALSE(UIApplication::sharedApplication()->sendAction(action, nullptr));
    field->becomeFirstResponder();
    EXPECT_TRUE(UIApplication::sharedApplication()->sendAction(action, nullptr));
    EXPECT_EQ(reached, field);
}

TEST_F(KeyboardTest, WindowSafeAreaHooksRunOnEveryWindowChange) {
    // Statics outlive the test, as the hook does: it stays registered and may run during later
    // tests. The flag registers it once per process, so a repeated run does not count each change
    // twice.
    static int calls = 0;
    static std::vector<UIEdgeInsets> seen;
    static bool installed = false;
    if (!installed) {
        installed = true;
        UIWindow::addSafeAreaInsetsDidChangeHook([](UIWindow& w) {
            ++calls;
            seen.push_back(w.safeAreaInsets());
        });
    }
    // Clears what other windows or an earlier run have left behind.
    calls = 0;
    seen.clear();
    // The hook runs only on a change, so 21 has to differ from the inset the window had before.
    PlatformSettings::update([](PlatformSettings& settings) { settings.safeAreaBottom = 21; });
    window->updateSafeAreaInsets();
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(seen[0].bottom, 21);
    window->updateSafeAreaInsets();
    EXPECT_EQ(calls, 1) << "no change, no call";
}

}  // namespace
