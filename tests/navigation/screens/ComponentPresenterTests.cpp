/*
 * Places component screens in navigation or tab controllers and checks how their options show up
 * in views, navigation items and tab items. Options arrive in three ways: set on the screen, given
 * as defaults, or merged in once the screen is showing. Most tests therefore make a screen, show
 * it in a container, perhaps merge, and then read the resulting UI objects. The platform version
 * is a process-wide setting that some behaviour depends on, so tests that need another version set
 * it before they create the screen.
 */
#include <gtest/gtest.h>

#include "navigation/screens/CVXComponentPresenter.h"
#include "navigation/topbar/CVXReactTitleView.h"
#include "navigation/core/CVXReactView.h"
#include "navigation/topbar/TopBarTitlePresenter.h"
#include "navigation/screens/UIViewController+CVXOptions.h"
#include "platform/foundation/PlatformSettings.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UINavigationItem.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UISearchController.h"
#include "platform/uikit/UITabBarController.h"
#include "platform/uikit/UITabBarItem.h"
#include "platform/uikit/UIVisualEffectView.h"
#include "tests/navigation/screens/ScreenFixture.h"

namespace {

using Screen = std::shared_ptr<CVXComponentViewController>;

// Components run from 0 to 1 and the colour is opaque. The options write colours as 0xAARRGGBB
// numbers, so 0xFFFF0000 should equal rgb(1, 0, 0).
UIColorPtr rgb(double r, double g, double b) {
    return UIColor::colorWithRed(r, g, b, 1);
}

// The blur view is recognised by its tag, which is also how the height check below finds it.
bool hasBlur(const Screen& screen) {
    return screen->view()->viewWithTag(kCVXStatusBarBlurViewTag) != nullptr;
}

// Looks only at the rearmost subview, because a background image has to lie behind everything
// else. An image view further forward gives null here, as does a view without subviews.
std::shared_ptr<UIImageView> backgroundImageView(const Screen& screen) {
    const auto& subviews = screen->view()->subviews();
    return subviews.empty() ? nullptr : std::dynamic_pointer_cast<UIImageView>(subviews.front());
}

// Changes the platform version for the life of the object. It must be a named local, since a
// temporary would end with its own statement. The destructor sets 18 and does not restore an
// earlier value, so keep one guard alive at a time.
class Version {
public:
    explicit Version(int major) {
        PlatformSettings::update([&](PlatformSettings& s) { s.systemVersionMajor = major; });
    }
    ~Version() {
        PlatformSettings::update([](PlatformSettings& s) { s.systemVersionMajor = 18; });
    }
};

}  // namespace

using ComponentPresenter = ScreenFixture;

// Gives the baseline for the merge tests, which start from the same kind of screen and look for a
// change.
TEST_F(ComponentPresenter, AScreenWithoutOptionsGetsThePlatformDefaults) {
    auto screen = makeScreen("s1");
    show(UINavigationController::create(screen));
    auto item = screen->navigationItem();
    EXPECT_TRUE(screen->view()->backgroundColor()->isEqual(UIColor::systemBackgroundColor()));
    EXPECT_FALSE(item->hidesBackButton());
    EXPECT_FALSE(hasBlur(screen));
    EXPECT_EQ(screen->preferredStatusBarStyle(), UIStatusBarStyle::Default);
    ASSERT_TRUE(screen->reactView());
    EXPECT_FALSE(screen->reactView()->passThroughTouches());
    EXPECT_FALSE(item->searchController());
    EXPECT_EQ(item->largeTitleDisplayMode(), UINavigationItemLargeTitleDisplayMode::Never);
    // Both appearance objects exist even though no option asked for any styling.
    EXPECT_TRUE(item->standardAppearance());
    EXPECT_TRUE(item->scrollEdgeAppearance());
    EXPECT_FALSE(backgroundImageView(screen));
}

TEST_F(ComponentPresenter, OptionsReachTheScreenWhenItAppears) {
    // The file is written once and its path is shared with the image row through the options.
    const std::string image = writeIcon("background", CGSizeMake(8, 8));
    struct Case {
        const char* what;
        ScriptValue options;
        ScriptValue defaults;
        std::function<void(const Screen&)> check;
    };
    // Rows without defaults pass null. The two colour rows belong together: with red only in the
    // defaults the view turns red, and with 0xFF0000FF on the screen as well it must be rgb(0, 0,
    // 1), so the screen's own value wins.
    const std::vector<Case> cases = {
        {"title text",
         {{"topBar", {{"title", {{"text", "Hello"}}}}}},
         nullptr,
         [](const Screen& s) { EXPECT_EQ(s->navigationItem()->title(), "Hello"); }},
        {"large title",
         {{"topBar", {{"largeTitle", {{"visible", true}}}}}},
         nullptr,
         [](const Screen& s) {
             EXPECT_EQ(s->navigationItem()->largeTitleDisplayMode(),
                       UINavigationItemLargeTitleDisplayMode::Always);
         }},
        {"component background colour from the defaults",
         ScriptValue::object(),
         {{"layout", {{"componentBackgroundColor", 0xFFFF0000u}}}},
         [](const Screen& s) { EXPECT_TRUE(s->view()->backgroundColor()->isEqual(rgb(1, 0, 0))); }},
        {"the screen's colour wins over the defaults",
         {{"layout", {{"componentBackgroundColor", 0xFF0000FFu}}}},
         {{"layout", {{"componentBackgroundColor", 0xFFFF0000u}}}},
         [](const Screen& s) { EXPECT_TRUE(s->view()->backgroundColor()->isEqual(rgb(0, 0, 1))); }},
        {"hidden back button",
         {{"topBar", {{"backButton", {{"visible", false}}}}}},
         nullptr,
         [](const Screen& s) { EXPECT_TRUE(s->navigationItem()->hidesBackButton()); }},
        {"status bar blur",
         {{"statusBar", {{"blur", true}}}},
         nullptr,
         [](const Screen& s) {
             auto blur = std::dynamic_pointer_cast<UIVisualEffectView>(
                 s->view()->viewWithTag(kCVXStatusBarBlurViewTag));
             // A failed assertion here leaves only the lambda, so the remaining rows still run.
             ASSERT_TRUE(blur);
             // The blur covers just the strip of the top safe area, not the whole view.
             EXPECT_EQ(blur->frame().size.height, PlatformSettings::current().safeAreaTop);
         }},
        {"touches pass through",
         {{"overlay", {{"interceptTouchOutside", false}}}},
         nullptr,
         [](const Screen& s) { EXPECT_TRUE(s->reactView()->passThroughTouches()); }},
        {"light status bar",
         {{"statusBar", {{"style", "light"}}}},
         nullptr,
         [](const Screen& s) { EXPECT_EQ(s->preferredStatusBarStyle(), UIStatusBarStyle::LightContent); }},
        {"background image",
         {{"backgroundImage", image}},
         nullptr,
         [](const Screen& s) {
             auto imageView = backgroundImageView(s);
             ASSERT_TRUE(imageView);
             EXPECT_TRUE(imageView->image());
             EXPECT_EQ(imageView->contentMode(), UIViewContentMode::ScaleAspectFill);
             EXPECT_TRUE(imageView->clipsToBounds());
             EXPECT_EQ(imageView->frame(), s->view()->bounds());
         }},
    };
    for (const auto& c : cases) {
        // The checks sit in lambdas that don't know their row, so the trace adds the row's name to
        // their failures.
        SCOPED_TRACE(c.what);
        // Each row gets a fresh screen. Reusing one would let the effect of an earlier row satisfy
        // a later check.
        auto screen = makeScreen("s1", c.options, c.defaults);
        show(UINavigationController::create(screen));
        c.check(screen);
    }
}

TEST_F(ComponentPresenter, MergesChangeWhatTheyName) {
    const std::string image = writeIcon("background", CGSizeMake(8, 8));
    struct Case {
        const char* what;
        ScriptValue merge;
        std::function<void(const Screen&)> check;
    };
    // Every row merges into a screen made without options, so what the check finds can only come
    // from the merge.
    const std::vector<Case> cases = {
        {"title",
         {{"topBar", {{"title", {{"text", "Merged"}}}}}},
         [](const Screen& s) { EXPECT_EQ(s->navigationItem()->title(), "Merged"); }},
        {"large title",
         {{"topBar", {{"largeTitle", {{"visible", true}}}}}},
         [](const Screen& s) {
             EXPECT_EQ(s->navigationItem()->largeTitleDisplayMode(),
                       UINavigationItemLargeTitleDisplayMode::Always);
         }},
        {"background colour",
         {{"layout", {{"componentBackgroundColor", 0xFF00FF00u}}}},
         [](const Screen& s) { EXPECT_TRUE(s->view()->backgroundColor()->isEqual(rgb(0, 1, 0))); }},
        {"back button",
         {{"topBar", {{"backButton", {{"visible", false}}}}}},
         [](const Screen& s) { EXPECT_TRUE(s->navigationItem()->hidesBackButton()); }},
        {"blur", {{"statusBar", {{"blur", true}}}}, [](const Screen& s) { EXPECT_TRUE(hasBlur(s)); }},
        {"touches",
         {{"overlay", {{"interceptTouchOutside", false}}}},
         [](const Screen& s) { EXPECT_TRUE(s->reactView()->passThroughTouches()); }},
        {"draw behind",
         {{"topBar", {{"drawBehind", true}}}},
         [](const Screen& s) { EXPECT_TRUE(s->drawBehindTopBar()); }},
        {"background image",
         {{"backgroundImage", image}},
         [](const Screen& s) {
             ASSERT_TRUE(backgroundImageView(s));
             EXPECT_TRUE(backgroundImageView(s)->image());
         }},
        {"status bar style, animated",
         {{"statusBar", {{"style", "dark"}}}},
         [](const Screen& s) {
             EXPECT_EQ(s->preferredStatusBarStyle(), UIStatusBarStyle::DarkContent);
             // Holding the new style is not enough. The screen also has to request a status bar
             // update, or the style on display would stay as it was.
             EXPECT_GT(s->statusBarAppearanceUpdateCount(), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto screen = makeScreen("s1");
        show(UINavigationController::create(screen));
        screen->mergeOptions(options(c.merge));
        c.check(screen);
    }

    // Blur and image: a second blur adds nothing, NO removes it; a second image reuses the view.
    auto screen = makeScreen("s1", {{"statusBar", {{"blur", true}}}, {"backgroundImage", image}});
    show(UINavigationController::create(screen));
    // Held to check identity: the second image must go into this same view.
    auto imageView = backgroundImageView(screen);
    screen->mergeOptions(options({{"statusBar", {{"blur", true}}}, {"backgroundImage", image}}));
    EXPECT_EQ(backgroundImageView(screen), imageView);
    size_t blurs = 0;
    // Adds 1 for each subview with the tag. Looking one up by tag would find the first and miss a
    // duplicate, so the views are counted.
    for (const auto& view : screen->view()->subviews()) blurs += view->tag() == kCVXStatusBarBlurViewTag;
    EXPECT_EQ(blurs, 1u);
    screen->mergeOptions(options({{"statusBar", {{"blur", false}}}}));
    EXPECT_FALSE(hasBlur(screen));
}

TEST_F(ComponentPresenter, TheSearchBarTakesItsColoursFromTheScreenAlone) {
    const ScriptValue search = {{"visible", true}, {"placeholder", "Find"}, {"backgroundColor", 0xFFFF0000u}};
    auto coloured = makeScreen("s1", {{"topBar", {{"searchBar", search}}}});
    show(UINavigationController::create(coloured));
    auto controller = coloured->navigationItem()->searchController();
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->searchBar()->placeholder(), "Find");
    EXPECT_TRUE(controller->searchBar()->searchTextField()->backgroundColor()->isEqual(rgb(1, 0, 0)));
    // The screen itself receives the search bar's callbacks, both as results updater and as
    // delegate.
    EXPECT_EQ(controller->searchResultsUpdater(), coloured);
    EXPECT_EQ(controller->searchBar()->delegate(), coloured);
    EXPECT_TRUE(coloured->definesPresentationContext());
    EXPECT_FALSE(controller->dimsBackgroundDuringPresentation());
    EXPECT_TRUE(controller->hidesNavigationBarDuringPresentation());

    // The defaults offer a red background and tint, but the screen only asks for a visible bar.
    // The text field must have no background colour at all, which shows that the default was not
    // used.
    auto fromDefaults = makeScreen(
        "s2", {{"topBar", {{"searchBar", {{"visible", true}}}}}},
        {{"topBar", {{"searchBar", {{"backgroundColor", 0xFFFF0000u}, {"tintColor", 0xFFFF0000u}}}}}});
    show(UINavigationController::create(fromDefaults));
    auto plain = fromDefaults->navigationItem()->searchController();
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->searchBar()->searchTextField()->backgroundColor());
    EXPECT_EQ(plain->searchBar()->placeholder(), "");

    // A merge that keeps it visible changes nothing of an installed search bar...
    coloured->mergeOptions(
        options({{"topBar", {{"searchBar", {{"placeholder", "Other"}, {"backgroundColor", 0xFF0000FFu}}}}}}));
    // The merge does not mention "visible", and that counts as keeping the bar. The controller
    // must be the same object with its first placeholder and colour, so text or colour merged
    // later has no effect on it.
    EXPECT_EQ(coloured->navigationItem()->searchController(), controller);
    EXPECT_EQ(controller->searchBar()->placeholder(), "Find");
    EXPECT_TRUE(controller->searchBar()->searchTextField()->backgroundColor()->isEqual(rgb(1, 0, 0)));
    // ...and one that hides it removes it.
    coloured->mergeOptions(options({{"topBar", {{"searchBar", {{"visible", false}}}}}}));
    EXPECT_FALSE(coloured->navigationItem()->searchController());
}

TEST_F(ComponentPresenter, SearchBarPlacementFollowsPlatformVersion26) {
    struct Case {
        int version;
        ScriptValue searchBar;
        UINavigationItemSearchBarPlacement placement;
    };
    // On 18 the placement option has no effect and the item stays Automatic. On 26 a bar without
    // the option is Stacked, "integrated" gives IntegratedButton, and "integrated" together with
    // focus gives Inline.
    const std::vector<Case> cases = {
        {18, {{"visible", true}, {"placement", "integrated"}}, UINavigationItemSearchBarPlacement::Automatic},
        {26, {{"visible", true}}, UINavigationItemSearchBarPlacement::Stacked},
        {26,
         {{"visible", true}, {"placement", "integrated"}},
         UINavigationItemSearchBarPlacement::IntegratedButton},
        {26,
         {{"visible", true}, {"placement", "integrated"}, {"focus", true}},
         UINavigationItemSearchBarPlacement::Inline},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.searchBar.dump() + " on " + std::to_string(c.version));
        // Set before the screen is made and shown, because the placement is chosen from the
        // version at that time. It ends with each pass of the loop.
        Version version(c.version);
        auto screen = makeScreen("s1", {{"topBar", {{"searchBar", c.searchBar}}}});
        show(UINavigationController::create(screen));
        EXPECT_EQ(screen->navigationItem()->preferredSearchBarPlacement(), c.placement);
    }

    // On 26 a merge that keeps the bar changes its placement only.
    Version version(26);
    auto screen =
        makeScreen("s1", {{"topBar", {{"searchBar", {{"visible", true}, {"placeholder", "Find"}}}}}});
    show(UINavigationController::create(screen));
    // The merge names both a placement and a placeholder. The placement moves to IntegratedButton
    // while the text stays "Find".
    screen->mergeOptions(
        options({{"topBar", {{"searchBar", {{"placement", "integrated"}, {"placeholder", "x"}}}}}}));
    EXPECT_EQ(screen->navigationItem()->preferredSearchBarPlacement(),
              UINavigationItemSearchBarPlacement::IntegratedButton);
    EXPECT_EQ(screen->navigationItem()->searchController()->searchBar()->placeholder(), "Find");
}

TEST_F(ComponentPresenter, ABottomTabMergeSelectsTheScreensOwnTab) {
    auto first = makeScreen("s1");
    auto second = makeScreen("s2");
    auto stacked = makeScreen("s3");
    auto tabs = UITabBarController::create();
    // The third tab is the navigation controller, so the tab controller's children are first,
    // second and that stack, with the third screen one level further down.
    tabs->setViewControllers({first, second, UINavigationController::create(stacked)}, false);
    show(tabs);
    ASSERT_EQ(tabs->selectedIndex(), 0u);

    // The value merged is false, and the selection still moves from 0 to 1: naming the option is
    // what selects the tab, not its truth.
    second->mergeOptions(options({{"bottomTab", {{"visible", false}}}}));
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    // A screen inside a stack of a tab is not itself a tab: nothing is selected.
    stacked->mergeOptions(options({{"bottomTab", {{"visible", true}}}}));
    EXPECT_EQ(tabs->selectedIndex(), 1u);

    // The badge colour goes into the item's appearances that exist.
    second->tabBarItem()->setStandardAppearance(std::make_shared<UITabBarAppearance>());
    second->mergeOptions(options({{"bottomTab", {{"badgeColor", 0xFFFF0000u}}}}));
    auto badge = second->tabBarItem()
                     ->standardAppearance()
                     ->stackedLayoutAppearance()
                     ->normal()
                     ->badgeBackgroundColor();
    ASSERT_TRUE(badge);
    EXPECT_TRUE(badge->isEqual(rgb(1, 0, 0)));
    EXPECT_FALSE(second->tabBarItem()->scrollEdgeAppearance());
}

// The group's hidden value applies to each edge that has none of its own. Here the group hides and
// the bottom edge says soft and not hidden, so the bottom shows softly while top and left are
// hidden.
TEST_F(ComponentPresenter, ScrollEdgeEffectsReachEveryScrollViewFromVersion26) {
    Version version(26);
    auto screen = makeScreen(
        "s1", {{"scrollEdgeEffect", {{"hidden", true}, {"bottom", {{"style", "soft"}, {"hidden", false}}}}}});
    auto outer = UIScrollView::create(CGRectMake(0, 0, 100, 100));
    auto inner = UIScrollView::create(CGRectMake(0, 0, 50, 50));
    // A plain view stands between the two scroll views, so the inner one is reached only if the
    // whole tree is walked and not just the direct subviews or the first scroll view found.
    auto wrapper = UIView::create();
    wrapper->addSubview(inner);
    outer->addSubview(wrapper);
    screen->view()->addSubview(outer);
    // Marks that tell an edge left alone from one set to the default.
    for (auto scroll : {outer, inner}) scroll->topEdgeEffect()->setStyle(UIScrollEdgeEffectStyle::Hard);

    // The scroll views are already in the tree at this point, so they are there when the options
    // are applied.
    show(UINavigationController::create(screen));
    for (auto scroll : {outer, inner}) {
        EXPECT_EQ(scroll->bottomEdgeEffect()->style(), UIScrollEdgeEffectStyle::Soft);
        EXPECT_FALSE(scroll->bottomEdgeEffect()->isHidden()) << "the edge's own value wins";
        EXPECT_TRUE(scroll->topEdgeEffect()->isHidden()) << "the group's value for the other edges";
        EXPECT_EQ(scroll->topEdgeEffect()->style(), UIScrollEdgeEffectStyle::Hard)
            << "no style given for the top";
        EXPECT_TRUE(scroll->leftEdgeEffect()->isHidden());
    }

    struct Case {
        const char* style;
        UIScrollEdgeEffectStyle expected;
    };
    // The order of rows helps here: "soft" comes just before "other", so an unknown word must
    // actively set Automatic. If it were ignored, Soft would remain and the check would fail.
    for (const auto& c : std::vector<Case>{{"hard", UIScrollEdgeEffectStyle::Hard},
                                           {"soft", UIScrollEdgeEffectStyle::Soft},
                                           {"other", UIScrollEdgeEffectStyle::Automatic}}) {
        screen->mergeOptions(options({{"scrollEdgeEffect", {{"left", {{"style", c.style}}}}}}));
        EXPECT_EQ(inner->leftEdgeEffect()->style(), c.expected) << c.style;
    }
    // A merge without any effect touches nothing.
    inner->rightEdgeEffect()->setHidden(false);
    screen->mergeOptions(options({{"scrollEdgeEffect", {{"top", ScriptValue::object()}}}}));
    EXPECT_FALSE(inner->rightEdgeEffect()->isHidden());
}

// Sets no version and so relies on one below 26, such as the 18 that the guard leaves behind. The
// effect objects don't exist there, so applying the option must cope with a null edge effect.
TEST_F(ComponentPresenter, EarlierVersionsHaveNoScrollEdgeEffects) {
    auto screen = makeScreen("s1", {{"scrollEdgeEffect", {{"style", "hard"}}}});
    auto scroll = UIScrollView::create(CGRectMake(0, 0, 100, 100));
    screen->view()->addSubview(scroll);
    show(UINavigationController::create(screen));
    EXPECT_FALSE(scroll->topEdgeEffect());
}

TEST_F(ComponentPresenter, ReleasingAScreenReleasesItsBarComponents) {
    // Declared outside the block so that the view outlives the screen. A failed lookup afterwards
    // then means the entry was removed, not merely that the view died.
    std::shared_ptr<CVXReactView> title;
    {
        // The screen is not put into a container, which could keep it alive past the block. Its
        // last local reference ends at the closing brace.
        auto screen = makeScreen(
            "s1", {{"topBar", {{"title", {{"component", {{"name", "Title"}, {"componentId", "t1"}}}}}}}});
        title = presenterOf(screen)->topBarTitlePresenter()->customTitleView();
        ASSERT_TRUE(title);
        // An entry is found by the component's id together with the id of the screen it belongs
        // to. The same pair is looked up again after the screen is gone.
        EXPECT_EQ(registry->findComponent("t1", "s1"), title);
    }
    // The view itself still lives here, but the screen's entries are gone.
    EXPECT_FALSE(registry->findComponent("t1", "s1"));
}
