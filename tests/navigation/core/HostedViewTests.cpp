/*
 * Follows hosted views from creation through mounting to their appearance events, using real
 * surfaces on a script host. A root view creator makes the views, and their ready blocks and mount
 * reports arrive while the main run loop turns, so a test first waits on a condition and then
 * drains the script before comparing events. Appearance notices given before mounting are held
 * until the surface has mounted. The registry tests check how views are shared by component id and
 * parent without being kept alive. Tests of pure bookkeeping and sizing use views without a
 * surface and need no host.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "navigation/assembly/CVXReactRootViewCreator.h"
#include "navigation/core/CVXComponentViewCreator.h"
#include "navigation/core/CVXEventEmitter.h"
#include "navigation/core/CVXReactComponentRegistry.h"
#include "navigation/core/CVXReactView.h"
#include "navigation/options/CVXComponentOptions.h"
#include "navigation/topbar/CVXReactButtonView.h"
#include "navigation/topbar/CVXReactTitleView.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/runtime/RCTHost.h"
#include "platform/runtime/RCTNotifications.h"
#include "tests/navigation/support/ScriptHost.h"

namespace {

// Builds the body expected in all three appearance events, which differ only in their event name.
ScriptValue appearance(const std::string& id, const std::string& type = "Component") {
    return {{"componentId", id}, {"componentName", "Home"}, {"componentType", type}};
}

// Sets up a script host that listens to the appearance events, and a creator bound to that host
// and its emitter. The listeners are in place before a test makes a view, so no early event is
// missed.
class HostedView : public testing::Test {
protected:
    void SetUp() override {
        script = std::make_unique<ScriptHost>();
        for (const char* name : {"CVX.ComponentWillAppear", "CVX.ComponentDidAppear",
                                 "CVX.ComponentDidDisappear", "CVX.ScreenPopped"})
            script->listen(name);
        creator = std::make_shared<CVXReactRootViewCreator>(script->host(), script->emitter());
    }
    void TearDown() override {
        // The creator was built from the script's host and emitter, so it is released before them.
        creator.reset();
        script.reset();
    }

    // The ready block writes through the pointer it is given, so the counter must live as long as
    // the block can still run.
    std::shared_ptr<CVXReactView> makeView(const std::string& id, int* readyCount,
                                           CVXComponentType type = CVXComponentTypeComponent) {
        return creator->createRootView("Home", id, type, [readyCount] { ++*readyCount; });
    }
    // Turns the main run loop until the condition holds and returns false if it does not come
    // about, which the callers assert on.
    bool waitUntil(const std::function<bool()>& done) { return NSRunLoop::mainRunLoop().runUntil(done); }

    std::unique_ptr<ScriptHost> script;
    std::shared_ptr<CVXReactRootViewCreator> creator;
};

}  // namespace

TEST_F(HostedView, ShowsTheRegisteredComponentAndIsReadyOnce) {
    int ready = 0;
    auto view = makeView("screen1", &ready);
    EXPECT_EQ(view->componentId(), "screen1");
    EXPECT_EQ(view->moduleName(), "Home");
    EXPECT_EQ(view->componentType(), "Component");
    EXPECT_EQ(view->appProperties(), (ScriptValue{{"componentId", "screen1"}}));
    EXPECT_EQ(view->sizeFlexibility(), 0);  // width and height exact
    EXPECT_EQ(ready, 0);

    // The counter was still 0 after creation: the block runs from the run loop once content is
    // there, not inside createRootView.
    ASSERT_TRUE(waitUntil([&] { return ready > 0; }));
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(view->isMounted());
    ASSERT_TRUE(view->view());
    EXPECT_EQ(view->view()->superview(), view);

    // New properties render and mount again; stopping and starting changes the stage
    // several times: the ready block has run and stays spent.
    view->setAppProperties({{"componentId", "screen1"}, {"greeting", "you"}});
    view->surface()->stop();
    view->surface()->start();
    // The stage is a set of bits, so the mounted bit is tested with a mask instead of comparing
    // the whole value.
    ASSERT_TRUE(waitUntil([&] { return (view->surface()->stage() & RCTSurfaceStageSurfaceDidMount) != 0; }));
    script->drain();
    EXPECT_EQ(ready, 1);
}

TEST_F(HostedView, OnlyItsOwnSurfacesContentMakesItReady) {
    int ready = 0;
    auto view = makeView("screen1", &ready);
    ASSERT_TRUE(waitUntil([&] { return ready == 1; }));

    // A new ready block waits for the next content of this view's surface: a stage
    // change registers again, and content of another surface is not ours.
    int again = 0;
    view->setReactViewReadyBlock([&] { ++again; });
    view->surface()->stop();
    // Delivers whatever the stop set off while the new block is still unspent, so a block run too
    // early would show in the count below.
    NSRunLoop::mainRunLoop().runPending();
    auto other = RCTHost::create([] { return nullptr; });
    // The notice has the right name but another host's presenter as its sender, which must not use
    // up the block.
    NSNotificationCenter::defaultCenter().postNotificationName(RCTContentDidAppearNotification,
                                                               other->surfacePresenter());
    EXPECT_EQ(again, 0);
    view->surface()->start();
    ASSERT_TRUE(waitUntil([&] { return again == 1; }));
}

TEST_F(HostedView, AppearanceEventsWaitForMountingAndGoOutOncePerAppearance) {
    int ready = 0;
    auto view = makeView("screen1", &ready);
    ASSERT_FALSE(view->isMounted());
    // The view is not mounted yet, so these notices are only remembered. The second
    // componentWillAppear is a duplicate and must not lead to a second event.
    view->componentWillAppear();
    view->componentDidAppear();
    view->componentWillAppear();
    // Mount reports of another root tag change nothing.
    view->willMountComponentsWithRootTag(view->surface()->rootTag() + 1);
    // One above the view's own tag stands for some other surface; taking either report as its own
    // would release the held events too early.
    view->didMountComponentsWithRootTag(view->surface()->rootTag() + 1);
    EXPECT_FALSE(view->isMounted());

    ASSERT_TRUE(waitUntil([&] { return ready == 1; }));
    script->drain();
    EXPECT_EQ(script->received(), (ScriptHost::Received{{"CVX.ComponentWillAppear", appearance("screen1")},
                                                        {"CVX.ComponentDidAppear", appearance("screen1")}}));

    // Repeated notices within the appearance send nothing; a disappearance re-arms both.
    view->componentWillAppear();
    view->componentDidAppear();
    view->componentDidDisappear();
    view->componentWillAppear();
    view->componentDidAppear();
    script->drain();
    // The received list still holds the first two events. The repeated pair added nothing, and the
    // disappearance and the new pair added three, which makes five.
    EXPECT_EQ(script->received(), (ScriptHost::Received{{"CVX.ComponentWillAppear", appearance("screen1")},
                                                        {"CVX.ComponentDidAppear", appearance("screen1")},
                                                        {"CVX.ComponentDidDisappear", appearance("screen1")},
                                                        {"CVX.ComponentWillAppear", appearance("screen1")},
                                                        {"CVX.ComponentDidAppear", appearance("screen1")}}));
}

namespace {

// Counts the mounts of its own surface that it hears of.
template <bool EveryMount>
class MountCountingView : public CVXComponentRootView {
public:
    // Compares tags because reports of other surfaces can arrive here as well, then passes the
    // call on to the base class, which needs it to note its own mounting.
    void didMountComponentsWithRootTag(long rootTag) override {
        if (surface() && surface()->rootTag() == rootTag)
            ++ownMounts;
        CVXComponentRootView::didMountComponentsWithRootTag(rootTag);
    }
    int ownMounts = 0;

protected:
    // The template argument decides whether the view goes on listening after its first mount, so
    // the two instances below differ in nothing else.
    bool observesEveryMount() const override { return EveryMount; }
};

}  // namespace

// A mounted view stops hearing of mounts (every screen's surface would otherwise reach every
// hosted view); one that asks for every mount, as bar buttons do to size themselves,
// still hears its own re-renders.
TEST_F(HostedView, OnlyViewsThatAskForEveryMountHearTheirSurfaceMountAgain) {
    int readyOnce = 0, readyEvery = 0;
    auto once = CVXReactView::create<MountCountingView<false>>(
        script->host(), "Home", {{"componentId", "once"}}, script->emitter(), 0, [&] { ++readyOnce; });
    auto every = CVXReactView::create<MountCountingView<true>>(
        script->host(), "Home", {{"componentId", "every"}}, script->emitter(), 0, [&] { ++readyEvery; });
    // Both views must have finished their first mount before new properties are set, or the later
    // counts could not be told apart from it.
    ASSERT_TRUE(waitUntil([&] { return once->ownMounts == 1 && every->ownMounts == 1; }));

    // The content-did-appear notice follows each mount of a surface.
    int onceMountedAgain = 0;
    // Only the address of this variable matters: it identifies the observer when adding and again
    // when removing.
    int token = 0;
    NSNotificationCenter::defaultCenter().addObserver(&token, RCTContentDidAppearNotification,
                                                      once->surface().get(),
                                                      [&](const NSNotification&) { ++onceMountedAgain; });
    once->setAppProperties({{"componentId", "once"}, {"greeting", "you"}});
    every->setAppProperties({{"componentId", "every"}, {"greeting", "you"}});
    // The notice for the first view proves that its surface did mount again. Its count staying at
    // 1 therefore means it was not told, not that nothing happened.
    ASSERT_TRUE(waitUntil([&] { return every->ownMounts == 2 && onceMountedAgain == 1; }));
    // The block refers to local variables, so it is taken out before they go out of scope.
    NSNotificationCenter::defaultCenter().removeObserver(&token);
    EXPECT_EQ(once->ownMounts, 1);
    EXPECT_TRUE(once->isMounted());

    // Appearance goes out at once for the view that no longer listens.
    once->componentWillAppear();
    script->drain();
    EXPECT_EQ(script->received(), (ScriptHost::Received{{"CVX.ComponentWillAppear", appearance("once")}}));
}

TEST_F(HostedView, ADisappearanceBeforeMountingIsSentAndEndsThePendingAppearance) {
    int ready = 0;
    auto view = makeView("screen1", &ready);
    view->componentWillAppear();
    view->componentDidAppear();
    // Comes while the first two notices are still held back. It cancels them and is itself sent,
    // so mounting later adds no appearance events.
    view->componentDidDisappear();
    ASSERT_TRUE(waitUntil([&] { return ready == 1; }));
    script->drain();
    EXPECT_EQ(script->received(),
              (ScriptHost::Received{{"CVX.ComponentDidDisappear", appearance("screen1")}}));
}

TEST_F(HostedView, TheCreatorMakesTheClassOfEachKind) {
    struct Case {
        int type;
        const char* componentType;
        bool title, button;
    };
    // Values 1 to 3 each have their own component type. The values 7 and -1 match no kind and are
    // treated like 0, giving a plain "Component" view.
    for (const auto& c : {Case{0, "Component", false, false}, Case{1, "TopBarTitle", true, false},
                          Case{2, "TopBarButton", false, true}, Case{3, "TopBarBackground", false, false},
                          Case{7, "Component", false, false}, Case{-1, "Component", false, false}}) {
        int ready = 0;
        auto view = makeView("v" + std::to_string(c.type), &ready, static_cast<CVXComponentType>(c.type));
        EXPECT_EQ(view->componentType(), c.componentType) << c.type;
        EXPECT_EQ(std::dynamic_pointer_cast<CVXReactTitleView>(view) != nullptr, c.title) << c.type;
        EXPECT_EQ(std::dynamic_pointer_cast<CVXReactButtonView>(view) != nullptr, c.button) << c.type;
        // Kinds 1 to 3 share the CVXComponentView base; the plain root view, also used for unknown
        // values, does not have it.
        EXPECT_EQ(std::dynamic_pointer_cast<CVXComponentView>(view) != nullptr, c.type >= 1 && c.type <= 3);
    }
    try {
        int ready = 0;
        // An empty id must throw before any view is handed out; the line after it is reached only
        // if it does not.
        makeView("", &ready);
        FAIL() << "an empty id was accepted";
    } catch (const NSException& e) {
        EXPECT_EQ(e.name(), "MissingViewId");
        EXPECT_EQ(e.reason(), "Missing view id");
    }
}

TEST_F(HostedView, TheRegistryKeepsOneViewPerComponentIdAndParent) {
    // Views are looked up by component id together with parent id, and the creator is called when
    // no live view is found for that pair.
    CVXReactComponentRegistry registry(creator);
    auto title = CVXComponentOptions::create(ScriptValue{{"name", "Home"}, {"componentId", "title1"}});
    int firstReady = 0, secondReady = 0, otherParentReady = 0;

    auto first =
        registry.createComponentIfNotExists(*title, "screenA", CVXComponentTypeTitle, [&] { ++firstReady; });

    // Asked again before its content appeared: the same view, and the block waits for the
    // content as the first one does (in the order they were given).
    std::vector<std::string> order;
    auto early = registry.createComponentIfNotExists(*title, "screenA", CVXComponentTypeTitle, [&] {
        // Records a text instead of a count, so that a failure shows whether the block ran before
        // the first one or before mounting.
        order.push_back(firstReady == 1 && first->isMounted() ? "after the first, mounted" : "too early");
    });
    EXPECT_EQ(early, first);
    EXPECT_TRUE(order.empty());
    ASSERT_TRUE(waitUntil([&] { return firstReady == 1; }));
    EXPECT_EQ(order, std::vector<std::string>{"after the first, mounted"});
    EXPECT_EQ(first->componentType(), "TopBarTitle");

    // The same id under the same parent: the same view, and the block runs at once.
    auto second =
        registry.createComponentIfNotExists(*title, "screenA", CVXComponentTypeTitle, [&] { ++secondReady; });
    EXPECT_EQ(second, first);
    // The run loop has not turned since the request, so the block can only have run inside the
    // call.
    EXPECT_EQ(secondReady, 1);
    EXPECT_EQ(firstReady, 1);

    // Another parent: another view.
    auto other = registry.createComponentIfNotExists(*title, "screenB", CVXComponentTypeTitle,
                                                     [&] { ++otherParentReady; });
    EXPECT_NE(other, first);
    ASSERT_TRUE(waitUntil([&] { return otherParentReady == 1; }));

    // The registry does not keep views alive: once released, asking again makes a new one.
    std::weak_ptr<CVXReactView> weakFirst = first;
    // All three pointers hold the same view, so it expires only after the last of them is
    // released.
    first.reset();
    second.reset();
    early.reset();
    EXPECT_TRUE(weakFirst.expired());
    EXPECT_EQ(registry.findComponent("title1", "screenA"), nullptr);
    // No ready block is needed. The result is held in a variable because the registry would
    // otherwise have nothing live to find.
    auto remade = registry.createComponentIfNotExists(*title, "screenA", CVXComponentTypeTitle, nullptr);
    EXPECT_NE(remade, nullptr);
    EXPECT_EQ(registry.findComponent("title1", "screenA"), remade);

    // Options without a name or id cannot make a view.
    auto nameless = CVXComponentOptions::create(ScriptValue{{"componentId", "x"}});
    EXPECT_THROW(registry.createComponentIfNotExists(*nameless, "screenA", CVXComponentTypeTitle, nullptr),
                 NSException);
    // The failed request must not leave an entry behind under that id.
    EXPECT_EQ(registry.findComponent("x", "screenA"), nullptr);
}

namespace {

// Hosted views without a surface (the kinds make theirs through create, on a host).
template <class Kind>
class SurfacelessView : public Kind {
public:
    // Public, so that make_shared can build a kind directly without going through create and a
    // host.
    SurfacelessView() = default;
};

// Hands out views without surfaces, counting what it is asked for.
class CountingCreator : public CVXComponentViewCreator {
public:
    // Ignores its arguments and never runs the ready block; it only counts the request and returns
    // a view with no surface.
    std::shared_ptr<CVXReactView> createRootView(const std::string& moduleName, const std::string& rootViewId,
                                                 CVXComponentType type,
                                                 std::function<void()> readyBlock) override {
        ++created;
        return std::make_shared<SurfacelessView<CVXComponentRootView>>();
    }
    int created = 0;
};

}  // namespace

TEST(ComponentRegistry, RemovingEntries) {
    auto creator = std::make_shared<CountingCreator>();
    CVXReactComponentRegistry registry(creator);
    auto a1 = std::make_shared<SurfacelessView<CVXComponentRootView>>();
    auto a2 = std::make_shared<SurfacelessView<CVXComponentRootView>>();
    auto b1 = std::make_shared<SurfacelessView<CVXComponentRootView>>();
    registry.storeComponent(a1, "button", "screenA");
    registry.storeComponent(b1, "button", "screenB");
    registry.storeComponent(a2, "title", "screenA");

    // An id stored under two parents leaves one of them only.
    registry.removeChildComponent("button");
    // Adds up what is left under both parents without saying which one goes, so the choice between
    // them stays open.
    int left = (registry.findComponent("button", "screenA") ? 1 : 0) +
               (registry.findComponent("button", "screenB") ? 1 : 0);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(registry.findComponent("title", "screenA"), a2);

    // An entry whose view is gone is skipped for a live one further on.
    auto c1 = std::make_shared<SurfacelessView<CVXComponentRootView>>();
    registry.storeComponent(c1, "icon", "screenC");
    {
        auto gone = std::make_shared<SurfacelessView<CVXComponentRootView>>();
        // The view dies at the closing brace, since the registry does not own it, leaving a dead
        // entry under "screen0" beside the live one under "screenC".
        registry.storeComponent(gone, "icon", "screen0");
    }
    registry.removeChildComponent("icon");
    EXPECT_EQ(registry.findComponent("icon", "screenC"), nullptr);

    // Each of the three ways to remove is tried in turn, and the view is stored again in between
    // so that the next call has something to remove. Here removeComponent is given a parent id,
    // and the title stored under it goes.
    registry.clearComponentsForParentId("screenA");
    EXPECT_EQ(registry.findComponent("title", "screenA"), nullptr);
    registry.storeComponent(a2, "title", "screenA");
    registry.removeComponent("screenA");
    EXPECT_EQ(registry.findComponent("title", "screenA"), nullptr);
    registry.storeComponent(a2, "title", "screenA");
    registry.clear();
    EXPECT_EQ(registry.findComponent("title", "screenA"), nullptr);
    // Storing, finding and removing never ask the creator for a view.
    EXPECT_EQ(creator->created, 0);
}

TEST(HostedViewSizing, FlexibilityAndMeasureModes) {
    auto view = std::make_shared<SurfacelessView<CVXComponentRootView>>();
    struct Case {
        int mode;
        int flexibility;
    };
    // Mode 0 gives flexibility 3. Mode 1 takes off one, leaving 2; mode 4 takes off two, leaving
    // 1; mode 5, which is 1 + 4, leaves 0. Mode 2 also ends at 0.
    for (const auto& c : {Case{0, 3}, Case{1, 2}, Case{4, 1}, Case{5, 0}, Case{2, 0}}) {
        view->setSizeMeasureMode(c.mode);
        EXPECT_EQ(view->sizeFlexibility(), c.flexibility) << c.mode;
    }
    // The way back from flexibility to mode. The value 9 lies outside 0 to 3 and gives mode 0,
    // just as 3 does; keeping only its two lowest bits would give 1 and so mode 4.
    for (const auto& c : {Case{5, 0}, Case{4, 1}, Case{1, 2}, Case{0, 3}, Case{0, 9}}) {
        view->setSizeFlexibility(c.flexibility);
        EXPECT_EQ(view->sizeMeasureMode(), c.mode) << c.flexibility;
    }
    view->setSizeFlexibility(3);
    EXPECT_EQ(view->sizeFlexibility(), 3);
}

TEST(HostedViewKinds, OnlyTheSubclassesNameAKind) {
    // The shared base class can be built but has no component type of its own, so asking for one
    // throws instead of returning an empty name.
    auto bare = std::make_shared<SurfacelessView<CVXComponentView>>();
    try {
        bare->componentType();
        FAIL();
    } catch (const NSException& e) {
        EXPECT_EQ(e.name(), "componentType not implemented");
        EXPECT_EQ(e.reason(), "Should always subclass CVXReactView");
    }
}
