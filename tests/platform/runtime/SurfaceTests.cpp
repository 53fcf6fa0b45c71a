/*
 * Follows surfaces from a registered script component to laid-out native views, through new
 * properties, failures, reloads and measuring by a hosting view. The fixture makes a host whose
 * bundle registers the test components, and records the presenter's mount calls together with the
 * content-did-appear notification in one ordered list. Tests create a surface, wait until the
 * number of appearances reaches a given total, and then inspect the view tree. That total counts
 * from the start of the test over all surfaces, so a second mount is awaited with 2.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "RuntimeFixture.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/runtime/RCTComponentViews.h"
#include "platform/runtime/RCTNotifications.h"
#include "platform/runtime/RCTSurface.h"
#include "platform/runtime/RCTSurfaceHostingView.h"
#include "platform/runtime/RCTSurfacePresenter.h"
#include "platform/uikit/UIColor.h"

namespace {

// Card lists its children as title, badge and footer, but their z-indexes are 2, 1 and none, so
// stacking order and tree order differ. Without showFooter the last entry is not an element and
// adds no view. Broken throws while rendering, and Malformed answers a child of an unknown type.
const char* const kComponents = R"JS(
    AppRegistry.registerComponent('Card', () => (props) => ({
      type: 'view',
      props: { nativeID: 'card', style: { width: 200, height: 100, backgroundColor: '#FF0000' } },
      children: [
        { type: 'text', props: { nativeID: 'title', text: props.title, style: { zIndex: 2, fontSize: 20 } } },
        { type: 'view', props: { nativeID: 'badge', style: { height: 10, zIndex: 1 } } },
        props.showFooter && { type: 'button', props: { nativeID: 'footer', text: 'More' } },
      ],
    }));
    AppRegistry.registerComponent('Broken', () => (props) => { throw new Error('render failed'); });
    AppRegistry.registerComponent('Malformed', () => () => ({ type: 'view', children: [{ type: 'banana' }] }));
)JS";

// Records what the presenter and the notification centre report, in order.
class MountRecorder : public RCTSurfacePresenterObserver {
public:
    void willMountComponentsWithRootTag(long rootTag) override {
        add("will-mount " + std::to_string(rootTag));
    }
    void didMountComponentsWithRootTag(long rootTag) override { add("did-mount " + std::to_string(rootTag)); }
    // Both the presenter's calls and the notification handler come through here, so the list shows
    // their order relative to each other.
    void add(const std::string& event) {
        std::lock_guard lock(mutex);
        events.push_back(event);
    }
    // Answers a copy, so a test can compare it while further events are added.
    std::vector<std::string> all() {
        std::lock_guard lock(mutex);
        return events;
    }
    std::mutex mutex;
    std::vector<std::string> events;
};

// Keeps each stage the surface reports, in order, so that a test can check the whole sequence and
// not just the final stage.
class StageRecorder : public RCTSurfaceDelegate {
public:
    void surfaceDidChangeStage(const std::shared_ptr<RCTSurface>&, RCTSurfaceStage stage) override {
        std::lock_guard lock(mutex);
        stages.push_back(stage);
    }
    std::vector<RCTSurfaceStage> all() {
        std::lock_guard lock(mutex);
        return stages;
    }
    std::mutex mutex;
    std::vector<RCTSurfaceStage> stages;
};

class SurfaceTest : public RuntimeFixture {
protected:
    // The host is made but not started, so the recorder is listening before anything can mount,
    // and a test can still create a surface ahead of the bundle.
    void SetUp() override {
        RuntimeFixture::SetUp();
        makeHost(kComponents);
        recorder = std::make_shared<MountRecorder>();
        host->surfacePresenter()->addObserver(recorder);
        // This subscription goes by the recorder's address, not the fixture's, so the base
        // TearDown does not remove it.
        NSNotificationCenter::defaultCenter().addObserver(
            recorder.get(), RCTContentDidAppearNotification, nullptr, [this](const NSNotification& n) {
                // A sender that is not a surface is recorded as "?", which makes the comparison of
                // events fail instead of dereferencing null.
                auto surface = std::dynamic_pointer_cast<RCTSurface>(n.object);
                recorder->add("content-did-appear " + (surface ? std::to_string(surface->rootTag()) : "?"));
            });
    }
    void TearDown() override {
        // Must come before the base TearDown, which invalidates the host and runs pending work, so
        // that no late notification is recorded during the shutdown.
        NSNotificationCenter::defaultCenter().removeObserver(recorder.get());
        RuntimeFixture::TearDown();
    }
    size_t appearances() {
        size_t n = 0;
        // rfind with position 0 matches only at the start of the string: "content-did-appear 11"
        // counts and "did-mount 11" does not.
        for (auto& e : recorder->all()) n += e.rfind("content-did-appear", 0) == 0;
        return n;
    }
    bool waitForAppearances(size_t n) {
        // At least n rather than exactly n, so the wait still ends if several appearances arrive
        // between two checks.
        return waitFor([&] { return appearances() >= n; });
    }
    // The component's top view is the first subview of the surface's root view; null means the
    // surface shows nothing. Ask again after every mount, because a new mount brings new views.
    std::shared_ptr<UIView> content(const std::shared_ptr<RCTSurface>& surface) {
        auto& subviews = surface->view()->subviews();
        return subviews.empty() ? nullptr : subviews[0];
    }
    std::shared_ptr<MountRecorder> recorder;
};

TEST_F(SurfaceTest, MountsARegisteredComponentIntoTaggedViews) {
    ASSERT_TRUE(startAndWaitForLoad());
    auto surface = host->createSurface("Card", {{"title", "Hi"}});
    // The appearance is the last of the three notices of a mount, so both mount calls have been
    // recorded by now.
    ASSERT_TRUE(waitForAppearances(1));
    auto tag = std::to_string(surface->rootTag());
    EXPECT_EQ(recorder->all(), (std::vector<std::string>{"will-mount " + tag, "did-mount " + tag,
                                                         "content-did-appear " + tag}));

    auto presenter = host->surfacePresenter();
    auto root = surface->view();
    EXPECT_EQ(root->tag(), surface->rootTag());
    EXPECT_EQ(presenter->findComponentViewWithTag(surface->rootTag()), root);

    auto card = content(surface);
    ASSERT_TRUE(card);
    auto* cardProps = RCTComponentViewOf(card);
    ASSERT_TRUE(cardProps);
    EXPECT_EQ(cardProps->nativeID(), "card");
    ASSERT_TRUE(card->backgroundColor());
    EXPECT_TRUE(card->backgroundColor()->isEqual(UIColor::colorWithRed(1, 0, 0, 1)))
        << card->backgroundColor()->description();
    EXPECT_EQ(card->frame(), CGRectMake(0, 0, 200, 100));
    // Children stack by z-index; every view answers to its own tag.
    ASSERT_EQ(card->subviews().size(), 2u);
    // The title comes first in the tree but has z-index 2, so the badge with z-index 1 lies
    // beneath it at index 0.
    auto badge = card->subviews()[0];
    auto title = card->subviews()[1];
    EXPECT_EQ(RCTComponentViewOf(badge)->nativeID(), "badge");
    EXPECT_EQ(RCTComponentViewOf(badge)->zIndex(), 1);
    EXPECT_EQ(RCTComponentViewOf(title)->nativeID(), "title");
    EXPECT_EQ(RCTComponentViewOf(title)->zIndex(), 2);
    auto label = std::dynamic_pointer_cast<UILabel>(title);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "Hi");
    EXPECT_EQ(label->font()->pointSize(), 20);
    // A set drops duplicates, so a size of 4 proves that the tags differ.
    std::set<long> tags{root->tag(), card->tag(), badge->tag(), title->tag()};
    EXPECT_EQ(tags.size(), 4u);
    for (auto& view : {card, badge, title}) {
        // Views inside the tree have even tags. The root is left out of this loop, as its tag was
        // looked up above.
        EXPECT_EQ(view->tag() % 2, 0);
        EXPECT_EQ(presenter->findComponentViewWithTag(view->tag()), view);
    }
    // Laid out as a column: the title first in tree order, then the badge below it.
    EXPECT_EQ(title->frame().origin.y, 0);
    EXPECT_GT(title->frame().size.height, 0);
    // The badge starts where the title ends and gives only its height of 10; its width of 200
    // comes from the card.
    EXPECT_EQ(badge->frame(), CGRectMake(0, title->frame().size.height, 200, 10));
}

// Observers that size themselves from the surface at did-mount must see the new tree
// already stored and laid out, not the one it replaced.
TEST_F(SurfaceTest, DidMountObserversSeeTheNewTreeLaidOut) {
    // Measures from inside the callback, because a check made after the wait could not tell
    // whether the layout was ready at that moment.
    struct SizeAtMount : RCTSurfacePresenterObserver {
        std::shared_ptr<RCTSurface> surface;
        std::vector<CGSize> sizes;
        std::vector<CGRect> contentFrames;
        void didMountComponentsWithRootTag(long) override {
            sizes.push_back(surface->sizeThatFits(std::nullopt, std::nullopt));
            auto& subviews = surface->view()->subviews();
            contentFrames.push_back(subviews.empty() ? CGRectZero : subviews[0]->frame());
        }
    };
    ASSERT_TRUE(startAndWaitForLoad());
    auto observer = std::make_shared<SizeAtMount>();
    host->surfacePresenter()->addObserver(observer);
    // The callback uses this pointer, which is set only when createSurface returns. That works
    // because the mount arrives later, while the wait runs the main loop.
    observer->surface = host->createSurface("Card", {{"title", "Hi"}});
    ASSERT_TRUE(waitForAppearances(1));
    // One mount must give exactly one call; this also guards the element access below.
    ASSERT_EQ(observer->sizes.size(), 1u);
    EXPECT_EQ(observer->sizes[0].width, 200);
    EXPECT_EQ(observer->sizes[0].height, 100);
    EXPECT_EQ(observer->contentFrames[0], CGRectMake(0, 0, 200, 100));
    EXPECT_EQ(observer->surface->intrinsicSize().width, 200);
}

TEST_F(SurfaceTest, NewPropertiesMountAgainWithFreshNotices) {
    ASSERT_TRUE(startAndWaitForLoad());
    auto surface = host->createSurface("Card", {{"title", "Hi"}});
    ASSERT_TRUE(waitForAppearances(1));
    // Noted before the update, since afterwards the old view can no longer be reached through the
    // surface.
    long oldTag = content(surface)->tag();

    // Setting properties is enough to render again; the surface is not restarted.
    surface->setProperties({{"title", "Bye"}, {"showFooter", true}});
    ASSERT_TRUE(waitForAppearances(2));
    auto tag = std::to_string(surface->rootTag());
    // The second round repeats all three notices under the same root tag: the surface keeps its
    // tag while the views inside it are replaced.
    EXPECT_EQ(recorder->all(), (std::vector<std::string>{"will-mount " + tag, "did-mount " + tag,
                                                         "content-did-appear " + tag, "will-mount " + tag,
                                                         "did-mount " + tag, "content-did-appear " + tag}));
    auto card = content(surface);
    ASSERT_EQ(card->subviews().size(), 3u);
    auto footer = std::dynamic_pointer_cast<UIButton>(card->subviews()[0]);  // z-index 0 stacks lowest
    // Stacked from the lowest z-index up: footer 0, badge 1, title 2, so the title is now at index
    // 2 instead of 1.
    auto title = std::dynamic_pointer_cast<UILabel>(card->subviews()[2]);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "Bye");
    ASSERT_TRUE(footer);
    EXPECT_EQ(footer->currentTitle(), "More");
    // The first card's tag must no longer lead to a view, or the presenter would be holding on to
    // the replaced tree.
    EXPECT_FALSE(host->surfacePresenter()->findComponentViewWithTag(oldTag));
    EXPECT_EQ(surface->properties()["title"], "Bye");
}

TEST_F(SurfaceTest, ASurfaceMadeBeforeTheBundleLoadsStartsOnceItHasAndReportsEveryStage) {
    auto stages = std::make_shared<StageRecorder>();
    // Created before the host starts, so the request to run has to be kept until the bundle has
    // loaded.
    auto surface = host->createSurface("Card", {{"title", "Early"}});
    surface->setDelegate(stages);
    // The stage is a set of bits: the surface already counts as started while the bit for the
    // loaded script is still missing.
    EXPECT_TRUE(surface->stage() & RCTSurfaceStageSurfaceDidStart);
    EXPECT_FALSE(surface->stage() & RCTSurfaceStageJavaScriptDidLoad);
    ASSERT_TRUE(startAndWaitForLoad());
    ASSERT_TRUE(waitForAppearances(1));
    // Waits separately, as content appearing does not by itself show that the surface has reached
    // its running stage.
    EXPECT_TRUE(waitFor([&] { return surface->stage() == RCTSurfaceStageRunning; }));
    auto seen = stages->all();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), RCTSurfaceStageRunning);
    // The delegate hears of changes only, so no two neighbouring entries may be equal.
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_NE(seen[i], seen[i - 1]);
    EXPECT_EQ(std::dynamic_pointer_cast<UILabel>(content(surface)->subviews()[1])->text(), "Early");

    surface->stop();
    // Stopping takes back the started and mounted bits but leaves the surface initialised and the
    // script loaded. The delegate must hear of this last change too.
    EXPECT_EQ(surface->stage(), RCTSurfaceStageSurfaceDidInitialize | RCTSurfaceStageJavaScriptDidLoad);
    EXPECT_EQ(stages->all().back(), surface->stage());
    EXPECT_TRUE(surface->view()->subviews().empty());
}

TEST_F(SurfaceTest, FailingComponentsShowAnEmptyViewAndSayWhy) {
    ASSERT_TRUE(startAndWaitForLoad());
    // Each text is searched for as a part of the message, so whatever surrounds it may vary. The
    // names in the last case are in the order in which the bundle registers them.
    struct Case {
        const char* component;
        const char* log;
    } cases[] = {
        {"Broken", "The component 'Broken' failed to render and shows an empty view: Error: render failed"},
        {"Malformed",
         "The component 'Malformed' answered a malformed view tree and shows an empty view: "
         "children[0].type 'banana' is not a view type"},
        {"Unregistered",
         "No component is registered under the name \"Unregistered\"; the registered names are \"Card\", "
         "\"Broken\", \"Malformed\""},
    };
    size_t mounted = 0;
    for (auto& c : cases) {
        auto surface = host->createSurface(c.component, ScriptValue::object());
        // A failing component still mounts, as an empty view, and so still produces an appearance.
        // The counter goes up by one per case because appearances add up across the surfaces.
        ASSERT_TRUE(waitForAppearances(++mounted)) << c.component;
        // A script mistake: reported as an uncaught script error, not only logged.
        EXPECT_TRUE(waitFor([&] { return uncaughtErrors.size() == mounted; })) << c.component;
        // Stops the test if no error arrived, because calling back() on an empty vector is
        // undefined.
        ASSERT_EQ(uncaughtErrors.size(), mounted) << c.component;
        EXPECT_NE(uncaughtErrors.back()["message"].get<std::string>().find(c.log), std::string::npos)
            << uncaughtErrors.back().dump();
        EXPECT_TRUE(hasLog(c.log)) << c.component;
        EXPECT_TRUE(surface->view()->subviews().empty());
        // The mounted bit is set even though there is no content, so the stage alone does not tell
        // a failed render from a good one.
        EXPECT_TRUE(surface->stage() & RCTSurfaceStageSurfaceDidMount);
    }
    // The script context must survive all three failures and still evaluate code.
    EXPECT_EQ(eval("'still running'"), "still running");
}

TEST_F(SurfaceTest, AReloadRendersRunningSurfacesInTheFreshContext) {
    ASSERT_TRUE(startAndWaitForLoad());
    auto surface = host->createSurface("Card", {{"title", "One"}});
    ASSERT_TRUE(waitForAppearances(1));
    ASSERT_TRUE(reloadAndWaitForLoad());
    // The first appearance came from the old context, so only a total of 2 shows that the new one
    // has rendered. The surface object and its properties carry over, hence the same title without
    // another setProperties.
    ASSERT_TRUE(waitForAppearances(2));
    EXPECT_EQ(std::dynamic_pointer_cast<UILabel>(content(surface)->subviews()[1])->text(), "One");
}

TEST_F(SurfaceTest, TheHostingViewMeasuresByItsSizeMeasureMode) {
    ASSERT_TRUE(startAndWaitForLoad());
    auto surface = host->createSurface("Card", {{"title", "Hi"}});
    // Measured by its content: no dimension is exact.
    auto hosting = RCTSurfaceHostingView::create(surface, 0);
    // Creating the hosting view also makes it the surface's delegate, so a delegate set earlier
    // would be replaced.
    EXPECT_EQ(surface->delegate(), hosting);
    ASSERT_TRUE(waitForAppearances(1));
    // Runs what is still queued on the main loop before looking at the hosting view's subviews and
    // size.
    NSRunLoop::mainRunLoop().runPending();
    ASSERT_EQ(hosting->subviews().size(), 1u);
    EXPECT_EQ(hosting->subviews()[0], surface->view());
    EXPECT_EQ(hosting->intrinsicContentSize(), CGSizeMake(200, 100));

    // Every case offers 300 by 400 to content of 200 by 100. An exact dimension takes the offered
    // value and any other takes the content's, so exact width gives 300 by 100. At most 300 wide
    // still gives 200, as the content is narrower.
    struct Case {
        RCTSurfaceSizeMeasureMode mode;
        CGSize expected;
    } cases[] = {
        {0, {200, 100}},
        {RCTSurfaceSizeMeasureModeWidthExact, {300, 100}},
        {RCTSurfaceSizeMeasureModeHeightExact, {200, 400}},
        {RCTSurfaceSizeMeasureModeWidthExact | RCTSurfaceSizeMeasureModeHeightExact, {300, 400}},
        {RCTSurfaceSizeMeasureModeWidthAtMost, {200, 100}},
    };
    for (auto& c : cases) {
        hosting->setSizeMeasureMode(c.mode);
        EXPECT_EQ(hosting->sizeThatFits(CGSizeMake(300, 400)), c.expected) << c.mode;
    }
    // With both dimensions exact, the frame set on the hosting view decides the size all the way
    // down: the card fills 320 by 480 although its style asks for 200 by 100.
    hosting->setSizeMeasureMode(RCTSurfaceSizeMeasureModeWidthExact | RCTSurfaceSizeMeasureModeHeightExact);
    hosting->setFrame(CGRectMake(0, 0, 320, 480));
    // Forces the layout now, so the frames below can be read without waiting for a layout pass.
    hosting->layoutIfNeeded();
    EXPECT_EQ(surface->view()->frame(), CGRectMake(0, 0, 320, 480));
    EXPECT_EQ(content(surface)->frame(), CGRectMake(0, 0, 320, 480));
    // The intrinsic size follows as well, from 200 by 100 before to the exact size now.
    EXPECT_EQ(hosting->intrinsicContentSize(), CGSizeMake(320, 480));
}

}  // namespace
