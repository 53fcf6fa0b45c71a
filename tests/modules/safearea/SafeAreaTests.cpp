/*
 * Changes the simulated safe-area settings and checks that the insets reach scripts, through
 * SafeAreaManager, and the layout, through SafeAreaSpacerView. A change takes two steps:
 * PlatformSettings::update stores the values, then the window's updateSafeAreaInsets passes them
 * on. Results that travel between scripts and native code need the main run loop to run before
 * they are checked. The tests that show a key window reset the shared application at their start
 * and end.
 */
#include <gtest/gtest.h>

#include "modules/safearea/SafeAreaManager.h"
#include "modules/safearea/SafeAreaSpacerView.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/PlatformSettings.h"
#include "platform/runtime/RCTHost.h"
#include "platform/runtime/RCTInstance.h"
#include "platform/runtime/RCTSurface.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIWindow.h"
#include "support/PlatformSandbox.h"
#include "tests/modules/support/ModuleHost.h"

namespace {

// listen() is called by a test and not on load, so that changes can also be made while nothing
// listens; insetEvents gathers what arrives, in order.
const char* const kSafeAreaListener = R"JS(
  globalThis.insetEvents = [];
  globalThis.listen = () => new NativeEventEmitter(NativeModules.SafeAreaManager)
    .addListener('SafeAreaInsetsDidChangeEvent', (insets) => insetEvents.push(insets));
)JS";

class SafeAreaManagerTest : public testing::Test {
protected:
    void SetUp() override {
        UIApplication::resetSharedApplication();
        SafeAreaManager::registerModule();
        window = UIWindow::create();
        window->makeKeyAndVisible();
        scripts = std::make_unique<ModuleHost>(kSafeAreaListener);
    }
    void TearDown() override {
        scripts.reset();
        window.reset();
        UIApplication::resetSharedApplication();
    }
    // The round trip through evaluate and then the run loop give an event time to arrive, so an
    // empty insetEvents afterwards means that none was sent.
    void changeBottomInset(double bottom) {
        PlatformSettings::update([&](PlatformSettings& settings) { settings.safeAreaBottom = bottom; });
        window->updateSafeAreaInsets();
        scripts->evaluate("0");
        NSRunLoop::mainRunLoop().runUntilIdle();
    }
    ScriptValue events() { return scripts->evaluate("insetEvents"); }

    PlatformSandbox sandbox;
    std::shared_ptr<UIWindow> window;
    std::unique_ptr<ModuleHost> scripts;
};

TEST_F(SafeAreaManagerTest, AnswersTheKeyWindowsInsetsAndSendsOnlyRealChangesToListeners) {
    auto answer = scripts->call("SafeAreaManager", "getSafeAreaInsets", ScriptValue::array());
    ASSERT_TRUE(answer.resolved);
    EXPECT_EQ(answer.value, (ScriptValue{{"top", 59}, {"left", 0}, {"bottom", 34}, {"right", 0}}));

    changeBottomInset(20);
    EXPECT_EQ(events(), ScriptValue::array()) << "no listener: the cache moves, nothing is sent";
    auto module = std::dynamic_pointer_cast<SafeAreaManager>(
        scripts->host()->instance()->moduleForName(SafeAreaManager::kName));
    ASSERT_TRUE(module);
    EXPECT_EQ(module->cachedSafeAreaInsets().bottom, 20);

    scripts->evaluate("listen()");
    NSRunLoop::mainRunLoop().runUntilIdle();
    // The cache already moved to 20 while nothing listened, so this is no change. Had it stayed at
    // 34, an event would be sent here.
    changeBottomInset(20);
    EXPECT_EQ(events(), ScriptValue::array()) << "unchanged insets";
    changeBottomInset(34);
    NSRunLoop::mainRunLoop().runUntil([&] { return events().size() == 1; });
    EXPECT_EQ(events(), ScriptValue::array({{{"top", 59}, {"left", 0}, {"bottom", 34}, {"right", 0}}}));
}

TEST(SafeAreaSpacerView, TakesInsetChangesOfMoreThanOnePixelAndIgnoresItsOwnFrameChange) {
    PlatformSandbox sandbox;
    PlatformSettings::update([](PlatformSettings& settings) {
        settings.screenScale = 3;
        settings.safeAreaTop = 0;
        settings.safeAreaBottom = 10;
    });
    auto manager = std::make_shared<SafeAreaSpacerViewManager>();
    auto spacer = std::static_pointer_cast<SafeAreaSpacerView>(manager->view());
    auto window = UIWindow::create();
    spacer->setFrame(window->bounds());
    window->addSubview(spacer);
    EXPECT_EQ(spacer->currentSafeAreaInsets().bottom, 10);
    // The height is the top and bottom insets added: 0 + 10 here, 59 + 0 at the end.
    EXPECT_EQ(spacer->shadowView()->height(), 10.0f);
    spacer->shadowView()->setHeight(400);
    EXPECT_EQ(spacer->shadowView()->height(), 10.0f) << "the scripts' height is ignored";

    auto moveBottomInset = [&](double bottom) {
        PlatformSettings::update([&](PlatformSettings& settings) { settings.safeAreaBottom = bottom; });
        window->updateSafeAreaInsets();
    };
    moveBottomInset(10.3);
    EXPECT_EQ(spacer->currentSafeAreaInsets().bottom, 10) << "0.3 points is within a pixel at 3x";
    // At scale 3 a pixel is 1/3 = 0.333 points. The difference is taken from the last accepted
    // insets, not the last seen: 10.4 - 10 = 0.4 passes, though 10.4 - 10.3 = 0.1 would not.
    moveBottomInset(10.4);
    EXPECT_NEAR(spacer->currentSafeAreaInsets().bottom, 10.4, 1e-9);
    EXPECT_EQ(spacer->shadowView()->height(), 10.4f);

    // The layout places the spacer higher up: the safe-area change its new frame causes is
    // not taken; the next one is.
    spacer->reactSetFrame(CGRectMake(0, 0, 393, 500));
    // The spacer now ends at 500, away from the window's bottom edge, so its own bottom inset
    // would be 0; 10.4 shows that this change was passed over.
    EXPECT_NEAR(spacer->currentSafeAreaInsets().bottom, 10.4, 1e-9);
    // The pending work has to run before the next change, which is then taken whole: top 59 and
    // bottom 0.
    NSRunLoop::mainRunLoop().runPending();
    PlatformSettings::update([](PlatformSettings& settings) { settings.safeAreaTop = 59; });
    window->updateSafeAreaInsets();
    EXPECT_EQ(spacer->currentSafeAreaInsets().top, 59);
    EXPECT_EQ(spacer->currentSafeAreaInsets().bottom, 0);
    EXPECT_EQ(spacer->shadowView()->height(), 59.0f);
}

// The height of 100 is there to be overruled: a spacer that honoured it would put the view below
// at 100.
const char* const kSpacedScreen = R"JS(
  AppRegistry.registerComponent('SpacedScreen', () => () => ({
    type: 'view',
    children: [
      { type: 'SafeAreaSpacerView', props: { style: { height: 100 } } },
      { type: 'view', props: { nativeID: 'below', style: { height: 40 } } },
    ],
  }));
)JS";

// The spacer tells the layout its height; the view below it follows the safe area.
TEST(SafeAreaSpacerView, ItsHeightReachesTheLayoutAndMovesTheViewBelowIt) {
    PlatformSandbox sandbox;
    UIApplication::resetSharedApplication();
    SafeAreaSpacerViewManager::registerModule();
    ModuleHost scripts(kSpacedScreen);
    auto window = UIWindow::create();
    window->makeKeyAndVisible();
    auto surface = scripts.host()->createSurface("SpacedScreen", ScriptValue::object());
    surface->setLayoutConstraints(window->bounds().size.width, std::nullopt);
    window->addSubview(surface->view());
    std::shared_ptr<UIView> spacer, below;
    // The views may not be mounted at once, so the loop runs until the root view holds both
    // children; the lambda keeps them for the checks.
    ASSERT_TRUE(NSRunLoop::mainRunLoop().runUntil([&] {
        if (surface->view()->subviews().empty() || surface->view()->subviews()[0]->subviews().size() != 2)
            return false;
        spacer = surface->view()->subviews()[0]->subviews()[0];
        below = surface->view()->subviews()[0]->subviews()[1];
        return true;
    }));
    NSRunLoop::mainRunLoop().runUntilIdle();
    EXPECT_EQ(spacer->frame().size.height, 59) << "the top inset, not the scripts' height";
    EXPECT_EQ(below->frame().origin.y, 59);

    PlatformSettings::update([](PlatformSettings& settings) { settings.safeAreaTop = 20; });
    window->updateSafeAreaInsets();
    NSRunLoop::mainRunLoop().runUntilIdle();
    EXPECT_EQ(spacer->frame().size.height, 20);
    EXPECT_EQ(below->frame().origin.y, 20);

    surface->stop();
    window.reset();
    UIApplication::resetSharedApplication();
}

}  // namespace
