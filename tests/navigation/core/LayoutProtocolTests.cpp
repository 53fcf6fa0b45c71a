#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "navigation/core/UIViewController+Utils.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/uikit/UITabBar.h"
#include "platform/uikit/UITabBarController.h"
#include "platform/uikit/UIView.h"
#include "platform/uikit/UIWindow.h"
#include "tests/navigation/support/TestControllers.h"

namespace {

using Journal = std::shared_ptr<std::vector<std::string>>;

std::string styleOf(const CVXNavigationOptionsPtr& options) {
    return options->statusBar->style->withDefault("<none>");
}
std::string directionOf(const CVXNavigationOptionsPtr& options) {
    return options->layout->direction->withDefault("<none>");
}

// root (container) > stack > [a, b, plain controller without layout info]
//                  > c (a second tab of the container)
struct Tree {
    Journal journal = std::make_shared<std::vector<std::string>>();
    CVXNavigationOptionsPtr defaults =
        makeOptions({{"statusBar", {{"style", "dark"}, {"visible", true}}}, {"popGesture", false}});
    std::shared_ptr<RecordingPresenter> rootPresenter, stackPresenter, aPresenter, bPresenter, cPresenter;
    std::shared_ptr<TestScreen> a, b, c;
    UIViewControllerPtr plain;
    std::shared_ptr<TestStack> stack;
    std::shared_ptr<TestContainer> root;

    Tree() {
        rootPresenter = std::make_shared<RecordingPresenter>("root", journal, defaults);
        stackPresenter = std::make_shared<RecordingPresenter>("stack", journal, defaults);
        aPresenter = std::make_shared<RecordingPresenter>("a", journal, defaults);
        bPresenter = std::make_shared<RecordingPresenter>("b", journal, defaults);
        cPresenter = std::make_shared<RecordingPresenter>("c", journal, defaults);
        a = TestScreen::create("a", {{"statusBar", {{"style", "light"}}}}, aPresenter, defaults);
        b = TestScreen::create("b", {{"layout", {{"direction", "rtl"}}}}, bPresenter, defaults);
        c = TestScreen::create("c", {{"layout", {{"direction", "ltr"}}}}, cPresenter, defaults);
        plain = std::make_shared<UIViewController>();
        stack = TestStack::create("stack", {a, b, plain},
                                  {{"statusBar", {{"style", "default"}}}, {"popGesture", true}},
                                  stackPresenter, defaults);
        root = TestContainer::create("root", {stack, c}, {{"modal", {{"swipeToDismiss", false}}}},
                                     rootPresenter, defaults);
        journal->clear();
    }
};

}  // namespace

TEST(LayoutProtocol, InitialiserLoadsChildrenBindsAndAppliesResolvedOptionsOnce) {
    auto journal = std::make_shared<std::vector<std::string>>();
    auto presenter = std::make_shared<RecordingPresenter>("stack", journal);
    auto screen = TestScreen::create("s1", {{"layout", {{"direction", "rtl"}}}});
    auto stack = TestStack::create("stack1", {screen}, {}, presenter);

    EXPECT_EQ(stack->viewControllers(), std::vector<UIViewControllerPtr>{screen});
    EXPECT_TRUE(stack->isChildViewControllersLoaded());
    EXPECT_FALSE(screen->isChildViewControllersLoaded());
    EXPECT_EQ(presenter->boundViewController(), stack);
    EXPECT_EQ(presenter->boundComponentId(), "stack1");
    EXPECT_TRUE(stack->extendedLayoutIncludesOpaqueBars());
    EXPECT_EQ(*journal, std::vector<std::string>{"stack.applyOptionsOnInit"});

    auto container = TestContainer::create("c", {TestScreen::create("x")});
    EXPECT_EQ(container->childLoads, 1);
    container->loadChildrenAgain({TestScreen::create("y")});
    EXPECT_EQ(container->childLoads, 1);
    ASSERT_EQ(container->childViewControllers().size(), 1u);
    EXPECT_EQ(LayoutProtocol::layoutInfo(container->childViewControllers()[0])->componentId, "x");
}

TEST(LayoutProtocol, ResolvesOptionsAlongTheCurrentChildChain) {
    Tree t;
    // The stack's current child is its last child with layout info, not the plain one.
    EXPECT_EQ(LayoutProtocol::getCurrentChild(t.stack), t.b);
    EXPECT_EQ(LayoutProtocol::getCurrentChild(t.root), t.stack);

    auto stackResolved = t.stack->resolveOptions();
    EXPECT_EQ(styleOf(stackResolved), "default");  // b sets none; a is not current
    EXPECT_EQ(directionOf(stackResolved), "rtl");  // from b
    EXPECT_TRUE(stackResolved->popGesture->withDefault(false));

    auto rootResolved = t.root->resolveOptions();
    EXPECT_FALSE(rootResolved->modal->swipeToDismiss->withDefault(true));
    EXPECT_EQ(directionOf(rootResolved), "rtl");
    EXPECT_EQ(styleOf(rootResolved), "default");
    EXPECT_FALSE(rootResolved->statusBar->visible->hasValue());  // never completed with defaults

    // Resolving builds new trees: the stored options stay as they were.
    EXPECT_EQ(directionOf(t.stack->options()), "<none>");
    EXPECT_EQ(directionOf(t.root->options()), "<none>");

    // Another current child changes what the container resolves.
    t.root->select(1);
    EXPECT_EQ(directionOf(t.root->resolveOptions()), "ltr");
    EXPECT_EQ(styleOf(t.root->resolveOptions()), "<none>");
}

TEST(LayoutProtocol, ResolveWithDefaultCompletesOnlyWhatTheChainLeavesOut) {
    Tree t;
    auto rootResolved = t.root->resolveOptionsWithDefault();
    EXPECT_EQ(styleOf(rootResolved), "default");                        // the chain's value wins
    EXPECT_TRUE(rootResolved->statusBar->visible->withDefault(false));  // from the defaults
    EXPECT_TRUE(rootResolved->popGesture->withDefault(false));          // the stack's, over the default false

    // A screen has no current child: its own options completed with the defaults,
    // without its containers' options.
    auto bResolved = t.b->resolveOptionsWithDefault();
    EXPECT_EQ(directionOf(bResolved), "rtl");
    EXPECT_EQ(styleOf(bResolved), "dark");
    EXPECT_FALSE(bResolved->popGesture->withDefault(true));

    // A controller without defaults answers its resolved options.
    auto bare = TestStack::create("bare", {TestScreen::create("x", {{"layout", {{"direction", "rtl"}}}})});
    EXPECT_EQ(directionOf(bare->resolveOptionsWithDefault()), "rtl");
    EXPECT_EQ(styleOf(bare->resolveOptionsWithDefault()), "<none>");
}

TEST(LayoutProtocol, AMergeReachesThePresenterOfEveryContainerAbove) {
    Tree t;
    auto merged = makeOptions({{"statusBar", {{"style", "light"}}}});
    t.b->mergeOptions(merged);

    EXPECT_EQ(*t.journal,
              (std::vector<std::string>{"b.mergeOptions", "stack.mergeOptions", "root.mergeOptions"}));
    // Stored, by the very value object, so that consuming it anywhere consumes it here.
    EXPECT_EQ(t.b->options()->statusBar->style, merged->statusBar->style);
    // Each presenter gets the new options and its controller's resolved options after the merge.
    for (const auto& presenter : {t.bPresenter, t.stackPresenter, t.rootPresenter}) {
        EXPECT_EQ(presenter->lastMerged, merged);
        EXPECT_EQ(styleOf(presenter->lastResolved), "light");
    }
    EXPECT_EQ(directionOf(t.rootPresenter->lastResolved), "rtl");
    // The child where the merge began travels up unchanged.
    EXPECT_EQ(t.stack->mergeOrigins, std::vector<UIViewControllerPtr>{t.b});
    EXPECT_EQ(t.root->mergeOrigins, std::vector<UIViewControllerPtr>{t.b});

    // A merge on a container goes up from there only.
    t.journal->clear();
    t.stack->mergeOptions(makeOptions({{"popGesture", false}}));
    EXPECT_EQ(*t.journal, (std::vector<std::string>{"stack.mergeOptions", "root.mergeOptions"}));
    EXPECT_EQ(t.root->mergeOrigins.back(), t.stack);
}

namespace {

struct ReadinessCase {
    const char* name;
    bool waitForRender;
};
void PrintTo(const ReadinessCase& c, std::ostream* os) {
    *os << c.name;
}

class Readiness : public testing::TestWithParam<ReadinessCase> {};

}  // namespace

TEST_P(Readiness, TheRootsCallbackRunsOnceThroughNestedContainers) {
    Tree t;
    std::vector<std::string>& journal = *t.journal;
    int presented = 0;
    LayoutProtocol::setWaitForRender(t.root, GetParam().waitForRender);
    t.root->setReactViewReadyCallback([&] {
        ++presented;
        journal.push_back("presented");
    });

    // The flag travels down the current-child chain; controllers off the chain read
    // their parent's.
    for (const UIViewControllerPtr& vc : std::vector<UIViewControllerPtr>{t.root, t.stack, t.a, t.b, t.c})
        EXPECT_EQ(LayoutProtocol::waitForRender(vc), GetParam().waitForRender);

    LayoutProtocol::render(t.root);
    EXPECT_EQ(t.b->renders, 1);
    EXPECT_EQ(t.a->renders, 0);  // only the current child renders
    EXPECT_EQ(t.c->renders, 0);

    if (GetParam().waitForRender) {
        EXPECT_EQ(presented, 0);
        EXPECT_TRUE(journal.empty());
        t.b->contentDidAppear();
        EXPECT_EQ(journal,
                  (std::vector<std::string>{"stack.renderComponents", "root.renderComponents", "presented"}));
    } else {
        // Not waiting: presented before any child rendered; the containers' components
        // still render as the chain becomes ready.
        ASSERT_FALSE(journal.empty());
        EXPECT_EQ(journal.front(), "presented");
        t.b->contentDidAppear();
    }
    EXPECT_EQ(presented, 1);

    // Readiness arriving again runs no callback twice.
    t.b->contentDidAppear();
    t.stack->readyForPresentation();
    t.root->readyForPresentation();
    EXPECT_EQ(presented, 1);
    // The containers' presenters were asked with their resolved options and defaults.
    ASSERT_TRUE(t.rootPresenter->lastRenderOptions);
    EXPECT_TRUE(t.rootPresenter->lastRenderOptions->statusBar->visible->withDefault(false));
    EXPECT_EQ(directionOf(t.rootPresenter->lastRenderOptions), "rtl");
}

INSTANTIATE_TEST_SUITE_P(LayoutProtocol, Readiness,
                         testing::Values(ReadinessCase{"Waiting", true}, ReadinessCase{"NotWaiting", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LayoutProtocol, AContainerWhosePresenterHoldsItsComponentsIsReadyOnlyAfterThem) {
    Tree t;
    int presented = 0;
    t.stackPresenter->holdRender = true;
    LayoutProtocol::setWaitForRender(t.root, true);
    t.root->setReactViewReadyCallback([&] { ++presented; });
    LayoutProtocol::render(t.root);

    t.b->contentDidAppear();
    EXPECT_EQ(*t.journal, std::vector<std::string>{"stack.renderComponents"});
    EXPECT_EQ(presented, 0);

    t.stackPresenter->releaseRender();
    EXPECT_EQ(*t.journal, (std::vector<std::string>{"stack.renderComponents", "root.renderComponents"}));
    EXPECT_EQ(presented, 1);
}

TEST(LayoutProtocol, ReadinessWithoutACallbackStillReachesTheRoot) {
    Tree t;
    int rootCalls = 0, stackCalls = 0;
    t.root->setReactViewReadyCallback([&] { ++rootCalls; });
    t.stack->setReactViewReadyCallback([&] { ++stackCalls; });
    t.b->readyForPresentation();
    EXPECT_EQ(stackCalls, 1);
    EXPECT_EQ(rootCalls, 1);
    // A callback set again after it ran runs again: one run per callback.
    t.stack->setReactViewReadyCallback([&] { ++stackCalls; });
    t.b->readyForPresentation();
    EXPECT_EQ(stackCalls, 2);
    EXPECT_EQ(rootCalls, 1);
}

TEST(LayoutProtocol, ATreeDroppedBeforeItWasReadyIsFreed) {
    std::weak_ptr<TestContainer> weakRoot;
    std::weak_ptr<TestScreen> weakScreen;
    {
        Tree t;
        LayoutProtocol::setWaitForRender(t.root, true);
        LayoutProtocol::render(t.root);
        weakRoot = t.root;
        weakScreen = t.b;
    }
    EXPECT_TRUE(weakRoot.expired());
    EXPECT_TRUE(weakScreen.expired());
}

TEST(LayoutProtocol, TreeLookups) {
    Tree t;
    auto unrelated = TestScreen::create("other");

    EXPECT_EQ(t.root->findViewController(t.root), t.root);
    EXPECT_EQ(t.root->findViewController(t.b), t.stack);  // the direct child that holds it
    EXPECT_EQ(t.root->findViewController(t.c), t.c);
    EXPECT_EQ(t.root->findViewController(unrelated), nullptr);
    EXPECT_EQ(LayoutProtocol::findViewController(t.stack, t.a), t.a);

    EXPECT_EQ(LayoutProtocol::topMostViewController(t.b), t.root);
    EXPECT_EQ(LayoutProtocol::topMostViewController(t.root), t.root);
    EXPECT_EQ(LayoutProtocol::topMostViewController(t.plain), t.root);

    EXPECT_EQ(LayoutProtocol::presentedComponentViewController(t.root), t.b);
    EXPECT_EQ(LayoutProtocol::presentedComponentViewController(t.b), t.b);
    t.root->select(1);
    EXPECT_EQ(LayoutProtocol::presentedComponentViewController(t.root), t.c);

    EXPECT_EQ(LayoutProtocol::stack(t.b), t.stack);
    EXPECT_EQ(LayoutProtocol::stack(t.stack), t.stack);
    EXPECT_EQ(LayoutProtocol::stack(t.c), nullptr);

    EXPECT_TRUE(UIViewControllerUtils::isLastInStack(*t.plain));
    EXPECT_FALSE(UIViewControllerUtils::isLastInStack(*t.b));
    EXPECT_FALSE(UIViewControllerUtils::isLastInStack(*t.c));
}

TEST(LayoutProtocol, BarHeightsComeFromTheContainersOfTheShownScreen) {
    auto screen = TestScreen::create("s");
    auto stack = TestStack::create("stack", {screen});
    auto tabs = UITabBarController::create();
    tabs->setViewControllers({stack});
    auto window = UIWindow::create();
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();

    CGRect bar = stack->navigationBar()->frame();
    EXPECT_GT(bar.size.height, 0);
    EXPECT_DOUBLE_EQ(LayoutProtocol::getTopBarHeight(screen), bar.origin.y + bar.size.height);
    EXPECT_DOUBLE_EQ(LayoutProtocol::getTopBarHeight(stack), bar.origin.y + bar.size.height);
    EXPECT_GT(tabs->tabBar()->frame().size.height, 0);
    EXPECT_DOUBLE_EQ(LayoutProtocol::getBottomTabsHeight(screen), tabs->tabBar()->frame().size.height);
    // A tab bar controller answers its own bar rather than asking itself again.
    EXPECT_DOUBLE_EQ(LayoutProtocol::getBottomTabsHeight(tabs), tabs->tabBar()->frame().size.height);

    auto alone = TestScreen::create("alone");
    EXPECT_EQ(LayoutProtocol::getTopBarHeight(alone), 0);
    EXPECT_EQ(LayoutProtocol::getBottomTabsHeight(alone), 0);
}

TEST(LayoutProtocol, DestroyReachesPresentedAndChildControllers) {
    Tree t;
    auto modalScreen = TestScreen::create("modalScreen");
    auto modal = TestStack::create("modal", {modalScreen});
    auto window = UIWindow::create();
    window->setRootViewController(t.root);
    window->makeKeyAndVisible();
    t.root->presentViewController(modal, false);
    ASSERT_EQ(t.root->presentedViewController(), modal);

    LayoutProtocol::destroy(t.root);
    EXPECT_EQ(t.root->destroyed, 1);
    EXPECT_EQ(t.stack->destroyed, 1);
    EXPECT_EQ(t.a->destroyed, 1);
    EXPECT_EQ(t.b->destroyed, 1);
    EXPECT_EQ(t.c->destroyed, 1);
    EXPECT_EQ(modal->destroyed, 1);
    EXPECT_EQ(modalScreen->destroyed, 1);
}

TEST(LayoutProtocol, AppearanceAndWillAppearGoUpThroughEveryContainer) {
    Tree t;
    t.b->componentWillAppear();
    t.b->onChildWillAppear();
    t.b->componentDidAppear();
    t.b->componentDidDisappear();
    EXPECT_EQ(*t.journal,
              (std::vector<std::string>{
                  "b.componentWillAppear", "stack.componentWillAppear", "root.componentWillAppear",
                  "b.applyOptions", "stack.applyOptions", "root.applyOptions", "b.componentDidAppear",
                  "stack.componentDidAppear", "root.componentDidAppear", "b.componentDidDisappear",
                  "stack.componentDidDisappear", "root.componentDidDisappear"}));
    // Each container applied its own resolved options.
    EXPECT_EQ(styleOf(t.rootPresenter->lastResolved), "default");
    EXPECT_EQ(directionOf(t.rootPresenter->lastResolved), "rtl");
}

TEST(LayoutProtocol, DefaultOptionsGoToThePresenter) {
    Tree t;
    auto defaults = makeOptions({{"popGesture", true}});
    LayoutProtocol::setDefaultOptions(t.stack, defaults);
    EXPECT_EQ(t.stack->defaultOptions(), defaults);
    EXPECT_EQ(t.stackPresenter->defaultOptions(), defaults);
    EXPECT_EQ(*t.journal, std::vector<std::string>{"stack.setDefaultOptions"});
}

TEST(LayoutProtocol, ControllersWithoutTheProtocolPassCallsThrough) {
    // root container > plain controller > screen: the plain one has no state of its own.
    auto journal = std::make_shared<std::vector<std::string>>();
    auto screen = TestScreen::create("s", {{"layout", {{"direction", "rtl"}}}},
                                     std::make_shared<RecordingPresenter>("s", journal));
    auto plain = std::make_shared<UIViewController>();
    plain->addChildViewController(screen);
    auto root =
        TestContainer::create("root", {plain}, {}, std::make_shared<RecordingPresenter>("root", journal));
    EXPECT_EQ(LayoutProtocol::getCurrentChild(root), plain);
    EXPECT_EQ(LayoutProtocol::getCurrentChild(plain), screen);
    journal->clear();

    // Rendering goes through the plain controller to the screen, and back up. The plain
    // controller stores no wait-for-render flag, so the screen under it does not wait.
    int rendered = 0;
    LayoutProtocol::setWaitForRender(root, true);
    root->setReactViewReadyCallback([&] { ++rendered; });
    LayoutProtocol::render(root);
    EXPECT_EQ(screen->renders, 1);
    EXPECT_FALSE(LayoutProtocol::waitForRender(screen));
    EXPECT_EQ(rendered, 1);
    screen->contentDidAppear();
    EXPECT_EQ(rendered, 1);
    journal->clear();

    screen->mergeOptions(makeOptions({{"popGesture", true}}));
    EXPECT_EQ(*journal, (std::vector<std::string>{"s.mergeOptions", "root.mergeOptions"}));
    EXPECT_EQ(LayoutProtocol::topMostViewController(screen), root);
    EXPECT_EQ(LayoutProtocol::resolveOptions(plain), nullptr);
    EXPECT_EQ(directionOf(root->resolveOptions()), "<none>");  // the chain ends at the plain controller
    EXPECT_EQ(LayoutProtocol::presentedComponentViewController(root), screen);
}

// A resolved tree is kept per controller between changes; each change it comes from must
// show in the next resolve, at every level that resolves through it.
TEST(LayoutProtocol, AResolveFollowsEveryChangeItComesFrom) {
    Tree t;
    EXPECT_EQ(directionOf(t.root->resolveOptions()), "rtl");
    EXPECT_EQ(styleOf(t.root->resolveOptions()), "default");

    // A merge into the screen at the end of the chain, and into a container on the way.
    t.b->mergeOptions(makeOptions({{"layout", {{"direction", "ltr"}}}}));
    EXPECT_EQ(directionOf(t.root->resolveOptions()), "ltr");
    t.stack->mergeOptions(makeOptions({{"statusBar", {{"style", "dark"}}}}));
    EXPECT_EQ(styleOf(t.root->resolveOptions()), "dark");

    // A consumed value is left out from then on, as a fresh resolve leaves it out.
    t.b->options()->layout->direction->consume();
    EXPECT_EQ(directionOf(t.root->resolveOptions()), "<none>");

    // Another top of the stack, and back.
    t.stack->setViewControllers({t.b, t.a}, false);
    EXPECT_EQ(styleOf(t.root->resolveOptions()), "light");  // a's own, over the stack's
    t.stack->setViewControllers({t.a, t.b}, false);
    EXPECT_EQ(styleOf(t.root->resolveOptions()), "dark");  // b sets none: the stack's

    // A child added to a stack, with no options changed: only the tree differs.
    t.b->mergeOptions(makeOptions({{"layout", {{"direction", "rtl"}}}}));
    auto other = TestStack::create("other", {}, {{"statusBar", {{"style", "default"}}}});
    EXPECT_EQ(directionOf(other->resolveOptions()), "<none>");
    other->setViewControllers({t.b}, false);
    EXPECT_EQ(directionOf(other->resolveOptions()), "rtl");

    // Callers may change what they get; the next resolve is not affected.
    t.root->resolveOptions()->statusBar->mergeOptions(
        makeOptions({{"statusBar", {{"style", "x"}}}})->statusBar);
    EXPECT_EQ(styleOf(t.root->resolveOptions()), "dark");
}

namespace {

// A stack that counts the resolutions it makes without its cache.
class CountingStack : public TestStack {
public:
    static std::shared_ptr<CountingStack> create(std::vector<UIViewControllerPtr> children,
                                                 const ScriptValue& options) {
        auto stack = std::make_shared<CountingStack>();
        stack->initWithLayoutInfo(CVXLayoutInfo::create("counted", ""), nullptr, makeOptions(options),
                                  nullptr, nullptr, nullptr, children);
        return stack;
    }
    int resolutions = 0;

protected:
    CVXNavigationOptionsPtr resolveOptionsAfresh() override {
        ++resolutions;
        return TestStack::resolveOptionsAfresh();
    }
};

}  // namespace

// Nested stacks built from the inside out, each resolving once as it is made: containers
// whose options set nothing, as layouts without options get them, leave the resolutions
// below them cached, so each level costs one resolution and not one per level below it.
TEST(LayoutProtocol, ContainersThatSetNothingLeaveTheResolutionsBelowThemCached) {
    auto screen = TestScreen::create("screen", {{"layout", {{"direction", "rtl"}}}});
    auto inner = CountingStack::create({screen}, {{"topBar", {{"title", ScriptValue::object()}}}});
    EXPECT_EQ(directionOf(inner->resolveOptions()), "rtl");
    UIViewControllerPtr outer = inner;
    for (int level = 0; level < 40; ++level) {
        auto stack = TestStack::create("level" + std::to_string(level), {outer});
        EXPECT_EQ(directionOf(stack->resolveOptions()), "rtl");
        outer = stack;
    }
    EXPECT_EQ(inner->resolutions, 1);

    // One that sets something is an input of the resolutions below it.
    auto styled = TestStack::create("styled", {outer}, {{"statusBar", {{"style", "dark"}}}});
    EXPECT_EQ(styleOf(styled->resolveOptions()), "dark");
    EXPECT_EQ(directionOf(styled->resolveOptions()), "rtl");
    EXPECT_EQ(inner->resolutions, 2);
    screen->mergeOptions(makeOptions({{"layout", {{"direction", "ltr"}}}}));
    EXPECT_EQ(directionOf(styled->resolveOptions()), "ltr");
}

namespace {

// Which values a tree resolves to, in one line.
std::string fingerprintOf(const CVXNavigationOptionsPtr& options) {
    if (!options)
        return "<null>";
    return styleOf(options) + "/" + directionOf(options) + "/" +
           options->topBar->title->text->withDefault("<none>");
}

// Random options for a controller: each value set or not.
ScriptValue randomOptions(std::mt19937& random) {
    static const char* const styles[] = {"light", "dark", "default"};
    static const char* const directions[] = {"ltr", "rtl"};
    ScriptValue options = ScriptValue::object();
    if (random() % 2)
        options["statusBar"] = {{"style", styles[random() % 3]}};
    if (random() % 2)
        options["layout"] = {{"direction", directions[random() % 2]}};
    if (random() % 3 == 0)
        options["topBar"] = {{"title", {{"text", "t" + std::to_string(random() % 5)}}}};
    return options;
}

}  // namespace

// Random changes to a tree of containers, stacks and screens: after each, what a
// controller resolves from its cache is what it resolves with every cache dropped.
TEST(LayoutProtocol, ACachedResolveAnswersAsAFreshOneAfterAnyChange) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
        std::mt19937 random(seed);
        int made = 0;
        auto screen = [&] { return TestScreen::create("s" + std::to_string(made++), randomOptions(random)); };
        std::vector<std::shared_ptr<TestStack>> stacks;
        for (int i = 0; i < 3; ++i)
            stacks.push_back(
                TestStack::create("stack" + std::to_string(i), {screen(), screen()}, randomOptions(random)));
        auto inner = TestContainer::create("inner", {stacks[1], stacks[2]}, randomOptions(random));
        auto root = TestContainer::create("root", {stacks[0], inner, screen()}, randomOptions(random));
        std::vector<std::shared_ptr<TestContainer>> containers{root, inner};
        // Dropping every cache: setting a controller's options starts a new generation.
        auto scratch = TestScreen::create("scratch");
        auto everyController = [&] {
            std::vector<UIViewControllerPtr> all;
            std::vector<UIViewControllerPtr> next{root};
            while (!next.empty()) {
                auto vc = next.back();
                next.pop_back();
                all.push_back(vc);
                for (const auto& child : vc->childViewControllers()) next.push_back(child);
            }
            return all;
        };
        auto pick = [&](const auto& list) { return list[random() % list.size()]; };

        for (int step = 0; step < 150; ++step) {
            for (const auto& vc : everyController()) LayoutProtocol::resolveOptions(vc);
            const auto stack = pick(stacks);
            std::string change;
            switch (random() % 7) {
                case 0:
                    change = "push";
                    stack->pushViewController(screen(), false);
                    break;
                case 1:
                    change = "pop";
                    stack->popViewControllerAnimated(false);
                    break;
                case 2: {
                    change = "reverse";
                    auto children = stack->viewControllers();
                    std::reverse(children.begin(), children.end());
                    stack->setViewControllers(children, false);
                    break;
                }
                case 3: {
                    change = "select";
                    auto container = pick(containers);
                    container->select(random() % container->childViewControllers().size());
                    break;
                }
                case 4:
                    change = "merge";
                    LayoutProtocol::mergeOptions(pick(everyController()), makeOptions(randomOptions(random)));
                    break;
                case 5: {
                    change = "move";
                    // A stack goes from one container to the other.
                    auto from = stacks[1]->parentViewController() == inner ? inner : root;
                    auto to = from == inner ? root : inner;
                    to->addChildViewController(stacks[1]);
                    stacks[1]->didMoveToParentViewController(to);
                    if (from->childViewControllers().empty())
                        from->addChildViewController(screen());
                    break;
                }
                case 6: {
                    change = "layout info";
                    auto top = LayoutProtocol::adopter(stack->topViewController());
                    top->setLayoutInfo(top->layoutInfo() ? nullptr : CVXLayoutInfo::create("back", ""));
                    break;
                }
            }
            NSRunLoop::mainRunLoop().runPending();
            // The root, whose resolution goes through every current child, and a few others.
            auto all = everyController();
            std::vector<UIViewControllerPtr> checked{root};
            for (int i = 0; i < 3; ++i) checked.push_back(pick(all));
            for (const auto& vc : checked) {
                const auto cached = fingerprintOf(LayoutProtocol::resolveOptions(vc));
                scratch->setOptions(scratch->options());
                const auto fresh = fingerprintOf(LayoutProtocol::resolveOptions(vc));
                ASSERT_EQ(cached, fresh) << "seed " << seed << ", step " << step << " (" << change << "), "
                                         << LayoutProtocol::componentId(vc);
            }
        }
    }
}
