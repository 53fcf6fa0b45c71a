/*
 * Mounts one scripted screen and checks the native views that come of it: a refresh control, a
 * parallax image and two scroll views with a text view in the first. The fixture owns the script
 * host, the surface and the window; a test calls mount with the script's properties, then picks
 * views out of the tree by type with find. From there the tests act on the native objects
 * directly, by frames, offsets, content sizes and control events, and read the outcome from the
 * views or from script globals. Work that crosses between scripts and views needs turns of the
 * main run loop before it can be checked.
 */
#include <gtest/gtest.h>

#include "app/NativeComponents/AdjustableRefreshControl/AdjustableRefreshControl.h"
#include "app/NativeComponents/ShellModules.h"
#include "app/ParallaxImageView/ParallaxImageView.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/runtime/RCTComponentViews.h"
#include "platform/runtime/RCTHost.h"
#include "platform/runtime/RCTSurface.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UITextView.h"
#include "platform/uikit/UIWindow.h"
#include "tests/modules/support/ModuleHost.h"

namespace {

// A header image above two scroll views, the first holding a text view and a refresh
// control adjusted by the props' amounts.
const char* const kShellViewsScreen = R"JS(
  globalThis.refreshes = 0;
  AppRegistry.registerComponent('ShellViews', () => (props) => ({
    type: 'view',
    props: { style: { width: 320, height: 640 } },
    children: [
      { type: 'ParallaxImageView', props: { style: { width: 320, height: 200 }, parallaxSpeed: 0.5 } },
      {
        type: 'scrollView',
        props: { style: { width: 320, height: 200 } },
        children: [
          { type: 'AdjustableRefreshControl',
            props: { style: { width: 320, height: 60 }, adjustX: props.adjustX, adjustY: props.adjustY,
                     onRefresh: () => { refreshes += 1; } } },
          { type: 'textInput', props: { multiline: true, value: props.text, style: { width: 320, height: 600 } } },
        ],
      },
      { type: 'scrollView', props: { style: { width: 320, height: 100 } },
        children: [{ type: 'view', props: { style: { height: 400 } } }] },
    ],
  }));
)JS";

class ShellViews : public testing::Test {
protected:
    // The shell modules are registered before the script host is made, so they are known by the
    // time its script asks for components or native modules.
    void SetUp() override {
        UIApplication::resetSharedApplication();
        registerShellModules();
        scripts = std::make_unique<ModuleHost>(kShellViewsScreen);
        window = UIWindow::create();
        window->makeKeyAndVisible();
    }
    // The surface came from the script host, so it is stopped while that host still exists. It is
    // null when a test ends before mounting.
    void TearDown() override {
        if (surface)
            surface->stop();
        scripts.reset();
        window.reset();
        UIApplication::resetSharedApplication();
    }

    // Mounts the screen in the window; answers its top view.
    std::shared_ptr<UIView> mount(const ScriptValue& properties) {
        // The surface's view is sized by hand and the run loop turned until the script's root view
        // arrives under it. The check is an EXPECT because ASSERT cannot be used in a function
        // that returns a value; on failure the answer may be null, so callers assert it before
        // use.
        surface = scripts->host()->createSurface("ShellViews", properties);
        surface->start();
        auto view = surface->view();
        view->setFrame({0, 0, 320, 640});
        window->addSubview(view);
        NSRunLoop::mainRunLoop().runUntil([&] { return view->subviews().size() == 1; });
        EXPECT_EQ(view->subviews().size(), 1u);
        return view->subviews().empty() ? nullptr : view->subviews()[0];
    }
    template <class T>
    std::vector<std::shared_ptr<T>> find(const std::shared_ptr<UIView>& root) const {
        // Depth first, parent before children and siblings in order, with the root itself
        // included. That order is what makes scrollViews[0] the one holding the text view. The
        // root must not be null.
        std::vector<std::shared_ptr<T>> found;
        if (auto match = std::dynamic_pointer_cast<T>(root))
            found.push_back(match);
        for (auto& subview : root->subviews())
            for (auto& match : find<T>(subview)) found.push_back(match);
        return found;
    }

    std::unique_ptr<ModuleHost> scripts;
    std::shared_ptr<RCTSurface> surface;
    std::shared_ptr<UIWindow> window;
};

}  // namespace

TEST_F(ShellViews, TheRefreshControlIsDrawnItsAdjustmentAwayAndTellsOfPulls) {
    auto screen = mount({{"adjustX", -3}, {"adjustY", 20}, {"text", ""}});
    ASSERT_TRUE(screen);
    auto controls = find<AdjustableRefreshControl>(screen);
    ASSERT_EQ(controls.size(), 1u);
    auto control = controls[0];
    EXPECT_EQ(control->frame(), CGRectMake(-3, 20, 320, 60)) << "placed at the scroll view's top";
    // The adjustment is added to whatever frame is asked for, not to the current one: 0 - 3 = -3
    // and 100 + 20 = 120, with the size untouched.
    control->setFrame({0, 100, 320, 60});
    EXPECT_EQ(control->frame(), CGRectMake(-3, 120, 320, 60)) << "every placement";

    // The event reaches the script's onRefresh through the run loop, so the counter is awaited
    // first; the expectation after it is what fails the test if the count is wrong.
    control->sendActionsForControlEvents(UIControlEventValueChanged);
    NSRunLoop::mainRunLoop().runUntil([&] { return scripts->evaluate("refreshes") == 1; });
    EXPECT_EQ(scripts->evaluate("refreshes"), 1);

    auto manager = std::make_shared<AdjustableRefreshControlManager>();
    // The manager is called directly, without the scripts. The later call passes just one
    // property, which is enough to end the refreshing.
    manager->setProps(control, {{"refreshing", true}, {"title", "Loading"}});
    EXPECT_TRUE(control->isRefreshing());
    EXPECT_EQ(control->title(), "Loading");
    manager->setProps(control, {{"refreshing", false}});
    EXPECT_FALSE(control->isRefreshing());
}

TEST_F(ShellViews, TheParallaxImageFadesWhenScrolledUpAndGrowsWhenPulledDown) {
    auto screen = mount({{"adjustX", 0}, {"adjustY", 0}, {"text", ""}});
    ASSERT_TRUE(screen);
    auto images = find<ParallaxImageView>(screen);
    auto scrollViews = find<RCTScrollViewComponentView>(screen);
    ASSERT_EQ(images.size(), 1u);
    ASSERT_EQ(scrollViews.size(), 2u);
    auto image = images[0];
    EXPECT_EQ(image->scrollView(), scrollViews[0]) << "the first scroll view beside it";
    // The height of 200 comes from the image's style in the script, so the full distance is 69
    // points.
    EXPECT_FLOAT_EQ(image->maxParallaxMove(), 200 * 0.345f);
    EXPECT_FLOAT_EQ(image->parallaxSpeed(), 0.5f);

    // With a move of 69 and a speed of 0.5, an offset of 69 shifts the image by -34.5 and 34.5
    // shifts it by -17.25. An offset of -69 doubles the height to 400; scaling about the middle
    // would push the top edge up by 100, and the shift of 100 brings it back. The closing case
    // returns to offset 0, which shows that nothing adds up from one offset to the next.
    float move = image->maxParallaxMove();
    struct Case {
        CGFloat offset;
        CGFloat translationY, scale, alpha;
    };
    const Case cases[] = {
        {move, -move * 0.5f, 1, 0},            // scrolled up its full distance: gone
        {move / 2, -move / 2 * 0.5f, 1, 0.5},  // half way
        {2 * move, -move * 0.5f, 1, 0},        // beyond: no further
        {-move, 200 * 0.5f, 2, 1},             // pulled down as far: twice its size
        {0, 0, 1, 1},
    };
    for (const auto& c : cases) {
        scrollViews[0]->setContentOffset({0, c.offset});
        auto t = image->transform();
        EXPECT_NEAR(t.ty, c.translationY, 1e-3) << c.offset;
        EXPECT_NEAR(t.a, c.scale, 1e-6) << c.offset;
        EXPECT_NEAR(t.d, c.scale, 1e-6) << c.offset;
        EXPECT_NEAR(image->alpha(), c.alpha, 1e-6) << c.offset;
    }

    image->setMaxParallaxMovePercent(0.5f);
    EXPECT_FLOAT_EQ(image->maxParallaxMove(), move) << "a new percentage waits for a change of size";
    // The new height of 100 makes the percentage count: 100 * 0.5 = 50.
    image->setFrame({0, 0, 320, 100});
    EXPECT_FLOAT_EQ(image->maxParallaxMove(), 50);
}

TEST_F(ShellViews, OneScrollViewKeepsTheCaretOfItsFocusedTextViewInSight) {
    std::string lines;
    for (int i = 0; i < 40; ++i) lines += "line " + std::to_string(i) + "\n";
    auto screen = mount({{"adjustX", 0}, {"adjustY", 0}, {"text", lines}});
    ASSERT_TRUE(screen);
    auto scrollViews = find<RCTScrollViewComponentView>(screen);
    auto textViews = find<UITextView>(screen);
    ASSERT_EQ(scrollViews.size(), 2u);
    ASSERT_EQ(textViews.size(), 1u);
    auto list = scrollViews[0];
    auto other = scrollViews[1];
    auto textView = textViews[0];

    auto activate = [&](long tag) {
        scripts->evaluate("NativeModules.ScrollViewManager.activateScrollToCursorOnSizeChange(" +
                          std::to_string(tag) + ")");
        // Lets work queued by the script call run, so that one activation is settled before the
        // next is tried.
        NSRunLoop::mainRunLoop().runPending();
    };
    activate(screen->tag());  // not a scroll view: nothing, and the one activation is still to come
    activate(list->tag());
    activate(other->tag());  // a second scroll view: nothing

    ASSERT_TRUE(textView->becomeFirstResponder());
    // The caret is converted to the list's coordinates, the ones its content offset is counted in.
    CGRect caret =
        textView->convertRectToView(textView->caretRectForPosition(textView->selectedRange().location), list);
    ASSERT_GT(caret.origin.y + caret.size.height, 200) << "the caret starts out of sight";
    // A change of content size is what sets off the scrolling. The list is 200 high, so a caret
    // ending at 500, say, needs an offset of 302, which leaves 2 points below it.
    list->setContentSize({320, 700});
    EXPECT_DOUBLE_EQ(list->contentOffset().y, caret.origin.y + caret.size.height - 200 + 2);

    textView->setSelectedRange(NSMakeRange(0, 0));
    caret = textView->convertRectToView(textView->caretRectForPosition(0), list);
    // The height differs from the last one so that this counts as a change. Scrolling up puts the
    // caret's top, not its bottom, 2 points inside the edge.
    list->setContentSize({320, 720});
    EXPECT_DOUBLE_EQ(list->contentOffset().y, caret.origin.y - 2) << "a caret above the offset";

    other->addSubview(textView);
    textView->becomeFirstResponder();
    // The caret goes to the end of the text, far below this view's 100 points, so an offset that
    // stays 0 cannot be put down to a caret already in sight.
    textView->setSelectedRange(NSMakeRange(lines.size(), 0));
    other->setContentSize({320, 900});
    EXPECT_DOUBLE_EQ(other->contentOffset().y, 0) << "the other scroll view was not activated";
}
