/*
 * Runs the custom keyboard module inside a started script host, with a window, a form of two text
 * inputs and the simulated system keyboard. A test presents a script component through the module,
 * which puts a helper view beside the input and makes it first responder, so the component appears
 * where the keyboard was. The tests then follow focus, the view tree, the keyboard's frame and the
 * list of events the scripts collected. Time moves only when a test advances the platform clock,
 * and results cross between the scripts and the main run loop, so each step has to be drained
 * before it is checked. The final test needs no host and checks two static helpers.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "modules/keyboardinput/RCTCustomInputControllerTemp.h"
#include "modules/keyboardinput/RCTCustomKeyboardViewControllerTemp.h"
#include "modules/keyboardinput/UIResponder+FirstResponder.h"
#include "modules/keyboardinput/ZTInputHelperViewTemp.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/quartz/CADisplayLink.h"
#include "platform/runtime/RCTAppDelegate.h"
#include "platform/runtime/RCTComponentViews.h"
#include "platform/runtime/RCTHost.h"
#include "platform/runtime/RCTInstance.h"
#include "platform/runtime/RCTSurface.h"
#include "platform/runtime/RCTSurfaceHostingView.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIKeyboardSystem.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIWindow.h"
#include "support/PlatformSandbox.h"
#include "support/TempDirectory.h"
#include "support/runtime/TestHost.h"

namespace {

// A form with two inputs, the keyboard component the scripts show in the keyboard's place,
// and the resignation events the scripts hear.
const char* const kKeyboardBundle = R"JS(
  globalThis.events = [];
  new NativeEventEmitter(NativeModules.CustomInputControllerTemp)
    .addListener('kbdResigned', () => events.push('kbdResigned'));
  AppRegistry.registerComponent('Form', () => () => ({ type: 'view', props: { style: { width: 393, height: 852 } },
    children: [
      { type: 'textInput', props: { nativeID: 'message', style: { height: 40 } } },
      { type: 'textInput', props: { nativeID: 'subject', style: { height: 40 } } },
    ] }));
  AppRegistry.registerComponent('EmojiKeyboard', () => (props) => ({ type: 'view',
    props: { nativeID: 'emoji', style: { height: 250 } },
    children: [{ type: 'text', props: { text: props.title } }] }));
)JS";

// The app's delegate as the engine's shell derives it: the runtime's and the application's.
class KeyboardAppDelegate : public RCTAppDelegate, public UIApplicationDelegate {
public:
    NSURLPtr bundleURL() override { return url; }
    NSURLPtr url;
};

// The sandbox and the bundle's folder are declared first and so destroyed last, after the host and
// the views that were built from them.
class CustomInputControllerTest : public testing::Test {
protected:
    void SetUp() override {
        // The application object is shared by the whole process, so it is reset before and after
        // each test to keep one test's delegate and windows out of the next.
        UIApplication::resetSharedApplication();
        RCTCustomInputControllerTemp::registerModule();
        std::string bundle = dir.join("index.js");
        std::ofstream(bundle) << kKeyboardBundle;
        delegate = std::make_shared<KeyboardAppDelegate>();
        // bundleURL() returns whatever url holds when it is asked, so this has to be set before
        // the launch below.
        delegate->url = NSURL::fileURLWithPath(bundle);
        UIApplication::sharedApplication()->setDelegate(delegate);
        // The delegate has two base classes. The qualified name picks the runtime's launch code,
        // which creates the root view factory read on the next line.
        delegate->RCTAppDelegate::applicationDidFinishLaunchingWithOptions(nullptr, ScriptValue::object());
        host = delegate->rootViewFactory()->host();
        // A fatal failure here ends SetUp early and skips the test body, but TearDown still runs.
        // That is why TearDown checks form and host for null.
        ASSERT_TRUE(TestHost::waitForLoad(host));
        auto window = UIWindow::create();
        delegate->setWindow(window);
        window->makeKeyAndVisible();
        form = RCTSurfaceHostingView::create(
            host->createSurface("Form", ScriptValue::object()),
            RCTSurfaceSizeMeasureModeWidthExact | RCTSurfaceSizeMeasureModeHeightExact);
        form->setFrame(window->bounds());
        window->addSubview(form);
        // The inputs appear only once the script's surface has mounted, so each pass lays the form
        // out and searches again until both are found.
        ASSERT_TRUE(NSRunLoop::mainRunLoop().runUntil([&] {
            form->layoutIfNeeded();
            message = find("message");
            subject = find("subject");
            return message && subject;
        }));
        // Each test starts with the message input focused, so there is a real keyboard for the
        // custom one to replace. The clock then moves on to let the focus change play out before
        // the test body begins.
        ASSERT_TRUE(message->backedTextInputView()->becomeFirstResponder());
        PlatformClock::advance(0.25);
    }
    // The order runs from the inside out: the surface stops while its host is still alive, then
    // the host is invalidated. The loop is drained after each step so that work queued by one is
    // finished before the next begins.
    void TearDown() override {
        if (form)
            form->surface()->stop();
        NSRunLoop::mainRunLoop().runPending();
        if (host)
            host->invalidate();
        NSRunLoop::mainRunLoop().runPending();
        UIApplication::resetSharedApplication();
    }
    // Searches breadth first from the form. The loop uses an index because push_back may
    // reallocate the vector and invalidate iterators. The result is null if the id is absent or
    // belongs to something other than a text input.
    std::shared_ptr<RCTTextInputComponentView> find(const std::string& id) {
        std::vector<std::shared_ptr<UIView>> queue{form};
        for (size_t i = 0; i < queue.size(); ++i) {
            auto* component = dynamic_cast<RCTComponentViewProtocol*>(queue[i].get());
            if (component && component->nativeID() == id)
                return std::dynamic_pointer_cast<RCTTextInputComponentView>(queue[i]);
            for (auto& sub : queue[i]->subviews()) queue.push_back(sub);
        }
        return nullptr;
    }
    // Calls the module as the scripts do and lets the call and what it sends arrive.
    void call(const std::string& method, const std::string& arguments) {
        // One pass is not enough: the first idle run lets the module act on the main loop,
        // evaluating "0" goes through the script engine once more so that events sent meanwhile
        // are handled, and the second idle run finishes what that caused.
        evaluate("NativeModules.CustomInputControllerTemp." + method + "(" + arguments + ")");
        NSRunLoop::mainRunLoop().runUntilIdle();
        evaluate("0");
        NSRunLoop::mainRunLoop().runUntilIdle();
    }
    ScriptValue evaluate(const std::string& source) {
        NSErrorPtr error;
        auto value = host->instance()->evaluateScriptSync(source, "test.js", &error);
        // The message is evaluated only when the expectation fails, so the null error of a
        // successful script is not dereferenced.
        EXPECT_FALSE(error) << error->localizedDescription();
        return value;
    }
    ScriptValue events() { return evaluate("events"); }
    // Searches the message input's parent, where the module inserts the helper. A null result is
    // how the tests see that the custom keyboard has been removed.
    std::shared_ptr<ZTInputHelperViewTemp> helper() {
        auto view = message->superview()->viewWithTag(ZTInputHelperViewTemp::kTag);
        return std::dynamic_pointer_cast<ZTInputHelperViewTemp>(view);
    }
    std::string tag(const std::shared_ptr<UIView>& view) { return std::to_string(view->tag()); }
    // The extra text is pasted into the options object after initialProps, so it has to begin with
    // a comma, as in ", useSafeArea: true".
    void present(const std::string& tagText, const std::string& extra = "") {
        call("presentCustomInputComponent", tagText +
                                                ", { component: 'EmojiKeyboard', initialProps: { title: "
                                                "'Smileys', backgroundColor: '#00FF00' }" +
                                                extra + " }");
    }

    PlatformSandbox sandbox;
    TempDirectory dir{"cvx-keyboard"};
    std::shared_ptr<KeyboardAppDelegate> delegate;
    std::shared_ptr<RCTHost> host;
    std::shared_ptr<RCTSurfaceHostingView> form;
    std::shared_ptr<RCTTextInputComponentView> message;
    std::shared_ptr<RCTTextInputComponentView> subject;
};

TEST_F(CustomInputControllerTest, AScriptComponentTakesTheKeyboardsPlaceUntilAnotherInputIsFocused) {
    auto accessory = UIView::create({0, 0, 0, 44});
    // Set before presenting, so that the helper has an accessory to take over from the input it
    // stands in for.
    std::static_pointer_cast<UITextField>(message->backedTextInputView())->setInputAccessoryView(accessory);
    message->backedTextInputView()->reloadInputViews();
    present(tag(message), ", useSafeArea: true");

    auto helperView = helper();
    ASSERT_TRUE(helperView);
    EXPECT_TRUE(helperView->isFirstResponder());
    EXPECT_EQ(currentFirstResponder(), helperView);
    // Subviews are ordered from back to front, so the first one is drawn beneath its siblings.
    EXPECT_EQ(message->superview()->subviews().front(), helperView) << "sent to the back";
    EXPECT_EQ(helperView->inputAccessoryView(), accessory)
        << "the input's accessory stays above the keyboard";
    auto controller =
        std::dynamic_pointer_cast<RCTCustomKeyboardViewControllerTemp>(helperView->inputViewController());
    ASSERT_TRUE(controller);
    EXPECT_TRUE(controller->isUsingSafeArea());
    auto root = std::dynamic_pointer_cast<RCTSurfaceHostingView>(controller->rootView());
    ASSERT_TRUE(root);
    EXPECT_EQ(root->surface()->moduleName(), "EmojiKeyboard");
    // Both values come from initialProps: the title reaches the component as a property, while
    // backgroundColor '#00FF00' also becomes the root view's own green background.
    EXPECT_EQ(root->surface()->properties()["title"], "Smileys");
    EXPECT_TRUE(root->backgroundColor()->isEqual(UIColor::colorWithRed(0, 1, 0, 1)));
    EXPECT_EQ(controller->inputView()->superview(), UIKeyboardSystem::shared().hostView());
    // Looks for a constraint that ties the content's bottom edge to the safe area guide, which is
    // the visible effect of useSafeArea on the layout.
    bool pinnedToSafeArea = false;
    for (auto& constraint : root->constraints())
        pinnedToSafeArea |= constraint->firstAttribute() == NSLayoutAttribute::Bottom &&
                            constraint->secondItemIsSafeAreaLayoutGuide();
    EXPECT_TRUE(pinnedToSafeArea);
    EXPECT_EQ(events(), ScriptValue::array());

    // The user taps the other input: the custom keyboard goes, and the scripts hear it once.
    ASSERT_TRUE(subject->backedTextInputView()->becomeFirstResponder());
    NSRunLoop::mainRunLoop().runUntil([&] { return events().size() == 1; });
    EXPECT_EQ(events(), ScriptValue::array({"kbdResigned"}));
    EXPECT_FALSE(helperView->superview());
    EXPECT_FALSE(helper());
}

TEST_F(CustomInputControllerTest, ResettingOrPresentingAgainResignsWithoutAnEvent) {
    present(tag(message));
    auto first = helper();
    ASSERT_TRUE(first && first->isFirstResponder());
    // Presenting again without a reset replaces the helper. Holding the first one in a local keeps
    // it alive, so the pointer comparison below cannot be fooled by a reused address.
    present(tag(message));
    auto second = helper();
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    EXPECT_TRUE(second->isFirstResponder());
    EXPECT_FALSE(first->superview());

    call("resetInput", tag(message));
    EXPECT_TRUE(message->backedTextInputView()->isFirstResponder());
    EXPECT_FALSE(helper());
    EXPECT_EQ(events(), ScriptValue::array()) << "neither the replaced nor the reset keyboard is reported";

    // After two silent resignations an ordinary dismissal still reports exactly one event, so the
    // silence does not carry over to a later keyboard.
    present(tag(message));
    call("dismissKeyboard", "");
    EXPECT_FALSE(currentFirstResponder());
    EXPECT_EQ(events(), ScriptValue::array({"kbdResigned"}));
}

TEST_F(CustomInputControllerTest, AnUnknownTagShowsNothingAndIsNotMarkedShown) {
    call("presentCustomInputComponent", "987654, { component: 'EmojiKeyboard' }");
    EXPECT_TRUE(message->backedTextInputView()->isFirstResponder());
    auto module = std::dynamic_pointer_cast<RCTCustomInputControllerTemp>(
        host->instance()->moduleForName(RCTCustomInputControllerTemp::kName));
    ASSERT_TRUE(module);
    EXPECT_FALSE(module->customInputComponentPresented());
    // So a later resignation of the real input is not taken for the custom keyboard's.
    message->backedTextInputView()->resignFirstResponder();
    call("resetInput", "987654");
    EXPECT_EQ(events(), ScriptValue::array());
    // Nor does a resize of a keyboard that is not there start a transition that would
    // block the next one.
    call("expandFullScreenForInput", "987654");
    EXPECT_FALSE(module->performingExpandTransition());
    EXPECT_FALSE(module->fullScreenWindow());
}

TEST_F(CustomInputControllerTest, ExpandsToTheWholeScreenAndShrinksBack) {
    present(tag(message));
    auto helperView = helper();
    auto controller =
        std::dynamic_pointer_cast<RCTCustomKeyboardViewControllerTemp>(helperView->inputViewController());
    auto root = controller->rootView();
    auto module = std::dynamic_pointer_cast<RCTCustomInputControllerTemp>(
        host->instance()->moduleForName(RCTCustomInputControllerTemp::kName));
    ASSERT_TRUE(module && root);
    // Converting to a null view gives window coordinates. The area is recorded before expanding,
    // to be compared with the one after shrinking back.
    CGRect keyboardArea =
        controller->inputView()->convertRectToView(controller->inputView()->bounds(), nullptr);

    call("expandFullScreenForInput", tag(message));
    auto window = module->fullScreenWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(module->performingExpandTransition());
    EXPECT_EQ(window->rootViewController()->view(), root) << "the keyboard's content moved to the window";
    EXPECT_TRUE(UIKeyboardSystem::shared().window()->isHidden());
    // Sent before the clock has moved, so the first transition is still running. An unchanged
    // window pointer shows that no second window was made.
    call("expandFullScreenForInput", tag(message));
    EXPECT_EQ(module->fullScreenWindow(), window) << "a second request during the animation is ignored";

    // The animation advances on display link frames, so its last step may fall just after the
    // nominal duration. Two extra frame intervals make sure that it has run.
    PlatformClock::advance(RCTCustomInputControllerTemp::kExpandDuration + 2 * CADisplayLink::kFrameInterval);
    NSRunLoop::mainRunLoop().runPending();
    EXPECT_FALSE(module->performingExpandTransition());
    EXPECT_EQ(window->frame(), UIScreen::mainScreen()->bounds());
    EXPECT_TRUE(window->isKeyWindow());
    // Losing first responder normally removes the helper and reports a resignation. While expanded
    // it has to stay in the tree, because shrinking makes this same helper first responder again.
    EXPECT_FALSE(helperView->isFirstResponder());
    EXPECT_EQ(helperView->superview(), message->superview()) << "kept in place while expanded";
    EXPECT_TRUE(root->backgroundColor()->isEqual(UIColor::colorWithRed(0, 1, 0, 1)));
    EXPECT_EQ(events(), ScriptValue::array()) << "expanding is no resignation";

    call("resetSizeForInput", tag(message));
    // Focus returns at the start of the shrink, before the clock moves. The window goes away only
    // when the animation is over.
    EXPECT_TRUE(helperView->isFirstResponder());
    PlatformClock::advance(RCTCustomInputControllerTemp::kExpandDuration + 2 * CADisplayLink::kFrameInterval);
    NSRunLoop::mainRunLoop().runPending();
    EXPECT_FALSE(module->fullScreenWindow());
    EXPECT_TRUE(window->isHidden());
    EXPECT_EQ(controller->rootView(), root) << "the content is back in the keyboard";
    EXPECT_EQ(controller->inputView()->convertRectToView(controller->inputView()->bounds(), nullptr),
              keyboardArea);
    // The flag has to be cleared again, or the next genuine resignation would leave the helper
    // behind in its superview.
    EXPECT_FALSE(helperView->keepInSuperviewOnResign());
    call("resetSizeForInput", tag(message));
    EXPECT_FALSE(module->performingExpandTransition()) << "nothing to shrink";
}

TEST_F(CustomInputControllerTest, AHeightChangeResizesTheKeyboardOnScreen) {
    present(tag(message));
    auto controller =
        std::dynamic_pointer_cast<RCTCustomKeyboardViewControllerTemp>(helper()->inputViewController());
    auto module = std::dynamic_pointer_cast<RCTCustomInputControllerTemp>(
        host->instance()->moduleForName(RCTCustomInputControllerTemp::kName));
    ASSERT_TRUE(controller && module);
    // Lets the presentation's own animation end before the observer is added, so that only the
    // height change is counted.
    PlatformClock::advance(UIKeyboardSystem::shared().animationDuration());
    std::vector<CGRect> announced;
    // The lambda writes to a local vector by reference, so the observer is removed again before
    // the test ends. The fixture pointer serves as the key for that removal.
    NSNotificationCenter::defaultCenter().addObserver(
        this, UIKeyboardWillChangeFrameNotification, nullptr, [&](const NSNotification& n) {
            announced.push_back(UIKeyboardFrameFromUserInfo(n.userInfo, UIKeyboardFrameEndUserInfoKey));
        });

    module->changeKeyboardHeightForInput(message->tag(), 400);
    PlatformClock::advance(0.55);
    NSNotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_TRUE(controller->inputView()->allowsSelfSizing());
    CGRect screen = UIScreen::mainScreen()->bounds();
    // The keyboard stays attached to the bottom edge, so its top moves: on a screen 852 points
    // high, a height of 400 puts it at y = 452.
    CGRect resized = CGRectMake(0, screen.size.height - 400, screen.size.width, 400);
    EXPECT_EQ(UIKeyboardSystem::shared().keyboardFrame(), resized);
    EXPECT_EQ(controller->inputView()->frame().size.height, 400);
    EXPECT_EQ(announced, std::vector<CGRect>{resized}) << "the apps on screen learn the new frame once";

    module->changeKeyboardHeightForInput(987654, 100);
    PlatformClock::advance(0.55);
    EXPECT_EQ(UIKeyboardSystem::shared().keyboardFrame(), resized) << "an unknown tag changes nothing";
}

TEST(CustomInputControllerColour, SamplesTheViewsBottomStripOrClearForAnEmptyView) {
    auto view = UIView::create({0, 0, 100, 50});
    view->setBackgroundColor(UIColor::colorWithRed(0, 0, 1, 1));
    // The strip covers only the last row, y 49 to 50, of a blue view. A result of pure red proves
    // that the rows above are not mixed into the average.
    auto strip = UIView::create({0, 49, 100, 1});
    strip->setBackgroundColor(UIColor::colorWithRed(1, 0, 0, 1));
    view->addSubview(strip);
    EXPECT_TRUE(
        RCTCustomInputControllerTemp::reactViewAvgColor(view)->isEqual(UIColor::colorWithRed(1, 0, 0, 1)));
    // A view without height has no row to sample, and the answer is then the clear colour.
    EXPECT_TRUE(RCTCustomInputControllerTemp::reactViewAvgColor(UIView::create({0, 0, 100, 0}))
                    ->isEqual(UIColor::clearColor()));
    // Only true and the number 1 switch the option on. The number 2, the string "1", null and an
    // absent key all count as off.
    for (auto [value, expected] : std::vector<std::pair<ScriptValue, bool>>{
             {true, true}, {1, true}, {2, false}, {"1", false}, {nullptr, false}}) {
        EXPECT_EQ(RCTCustomInputControllerTemp::shouldUseSafeAreaFrom({{"useSafeArea", value}}), expected)
            << value;
    }
    EXPECT_FALSE(RCTCustomInputControllerTemp::shouldUseSafeAreaFrom(ScriptValue::object()));
}

}  // namespace
