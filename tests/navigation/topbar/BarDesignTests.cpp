/*
 * Checks how script-rendered button and title views are sized in the bar, under the version 26
 * rules and without them. A BarDesign object sets the platform version and the compatibility key;
 * a view is then made through the builder or the registry, given sizes or a frame, and its
 * constraints, offsets and reports are read. Under the version 26 rules the item and its view hold
 * constraints that follow the reported content size, with 44 as the least width. Because the rules
 * come from process-wide settings, the BarDesign has to exist before the views are made.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "navigation/topbar/CVXBarDesign.h"
#include "navigation/topbar/CVXButtonBuilder.h"
#include "navigation/topbar/CVXReactButtonView.h"
#include "navigation/topbar/CVXReactTitleView.h"
#include "navigation/topbar/CVXUIBarButtonItem.h"
#include "navigation/options/CVXButtonOptions.h"
#include "navigation/options/CVXComponentOptions.h"
#include "platform/foundation/PlatformSettings.h"
#include "platform/uikit/UINavigationItem.h"
#include "tests/navigation/screens/ScreenFixture.h"

namespace {

// The platform version, and whether the main bundle's Info.plist asks for the earlier
// bar design, for the life of the object.
class BarDesign {
public:
    BarDesign(int major, std::optional<bool> requiresCompatibility, const TempDirectory& dir) {
        // Takes a copy before anything is changed, as the destructor puts back the settings as a
        // whole.
        previous_ = PlatformSettings::current();
        std::string bundle;
        // With no value, no bundle is written and the path stays empty, which stands for a plist
        // without the key. A false value writes the key explicitly, so the two cases can be told
        // apart.
        if (requiresCompatibility) {
            bundle = dir.join("App.app");
            std::filesystem::create_directories(bundle);
            // The stream is a temporary, closed at the end of this statement, so the file is
            // complete before the settings point to it.
            std::ofstream(bundle + "/Info.plist")
                << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                << "<key>UIDesignRequiresCompatibility</key>"
                << (*requiresCompatibility ? "<true/>" : "<false/>") << "</dict></plist>\n";
        }
        PlatformSettings::update([&](PlatformSettings& s) {
            s.systemVersionMajor = major;
            s.mainBundlePath = bundle;
        });
        // Has to come after the update, so that the next question about compatibility is answered
        // from the new bundle path.
        CVXResetDesignRequiresCompatibilityForTesting();
    }
    ~BarDesign() {
        // Restores all settings, including others changed during the object's life, not just the
        // two set by the constructor.
        PlatformSettings::update([&](PlatformSettings& s) { s = previous_; });
        CVXResetDesignRequiresCompatibilityForTesting();
    }

private:
    PlatformSettings previous_;
};

std::shared_ptr<CVXButtonOptions> componentButton(const std::string& name, const std::string& componentId,
                                                  const ScriptValue& extra = ScriptValue::object()) {
    ScriptValue map = {{"id", componentId}, {"component", {{"name", name}, {"componentId", componentId}}}};
    // The extra keys are merged last and so win over the id and component set above.
    map.update(extra);
    return CVXButtonOptions::create(map);
}

}  // namespace

using BarDesignRules = ScreenFixture;

TEST_F(BarDesignRules, Version26PinsScriptButtonsAndGrowsThemOnly) {
    // Declared first in the test and therefore destroyed last, after the builder and the items
    // that depend on these settings.
    BarDesign design(26, std::nullopt, *dir);
    ASSERT_TRUE(CVXUsesVersion26BarRules());
    CVXButtonBuilder builder(registry);
    auto item = builder.build(componentButton("NarrowButton", "nb"), "s1", nullptr);
    auto view = std::dynamic_pointer_cast<CVXReactButtonView>(item->customView());
    ASSERT_TRUE(view);
    EXPECT_TRUE(item->hidesSharedBackground());
    // With the translation on, the view's frame would become constraints of its own and clash with
    // the pinned width and height.
    EXPECT_FALSE(view->translatesAutoresizingMaskIntoConstraints());
    ASSERT_TRUE(item->widthConstraint());
    EXPECT_EQ(item->widthConstraint()->constant(), 44);
    EXPECT_EQ(item->widthConstraint()->priority(), UILayoutPriorityRequired);
    EXPECT_TRUE(item->widthConstraint()->isActive());
    EXPECT_EQ(item->heightConstraint()->constant(), 44);
    // The view's own constraints are weaker.
    ASSERT_TRUE(view->widthConstraint());
    // 750 is below the required priority of 1000, so the item's constraints win when the two
    // disagree.
    EXPECT_EQ(view->widthConstraint()->priority(), 750);
    EXPECT_EQ(view->heightConstraint()->constant(), 44);

    // The item's width only grows and never goes below 44: a report of 30 leaves 44, 80 raises it,
    // 60 leaves 80, and 100 raises it again. The reported height of 30 does not change the 44.
    const std::vector<std::pair<double, double>> reports = {{30, 44}, {80, 80}, {60, 80}, {100, 100}};
    for (const auto& [reported, expected] : reports) {
        item->applyCustomViewIntrinsicSize(CGSizeMake(reported, 30));
        EXPECT_EQ(item->widthConstraint()->constant(), expected) << "after a report of " << reported;
        EXPECT_EQ(item->heightConstraint()->constant(), 44);
    }

    auto shared = builder.build(componentButton("NarrowButton", "nb2", {{"hideSharedBackground", false}}),
                                "s1", nullptr);
    // An explicit option overrides the hiding that version 26 applies by default.
    EXPECT_FALSE(shared->hidesSharedBackground());
}

TEST_F(BarDesignRules, AWideScriptButtonWidensItsItemInTheBar) {
    BarDesign design(26, std::nullopt, *dir);
    auto screen = makeScreen(
        "s1", {{"topBar",
                {{"rightButtons",
                  {{{"id", "w"}, {"component", {{"name", "WideButton"}, {"componentId", "wb"}}}}}}}}});
    auto nav = UINavigationController::create(screen);
    show(nav);
    auto item = std::dynamic_pointer_cast<CVXUIBarButtonItem>(screen->navigationItem()->rightBarButtonItem());
    ASSERT_TRUE(item);
    auto view = std::dynamic_pointer_cast<CVXReactButtonView>(item->customView());
    // The width stays at its starting value until the script content has been laid out and reports
    // its size, so the test waits for the outcome.
    ASSERT_TRUE(waitFor([&] { return item->widthConstraint()->constant() == 80; }));
    // Follows the 80 points along their way: the view's report, the view's own constraint, the
    // item's constraint and, after a layout pass, the bar's view for the item.
    EXPECT_EQ(view->lastReportedWidth(), 80);
    EXPECT_EQ(view->widthConstraint()->constant(), 80);
    nav->navigationBar()->layoutIfNeeded();
    EXPECT_EQ(nav->navigationBar()->buttonViewForItem(item)->frame().size.width, 80);
}

TEST_F(BarDesignRules, DesignCompatibilityKeepsTheEarlierSizing) {
    BarDesign design(26, true, *dir);
    EXPECT_TRUE(CVXDesignRequiresCompatibility());
    EXPECT_FALSE(CVXUsesVersion26BarRules());
    CVXButtonBuilder builder(registry);
    auto item = builder.build(componentButton("NarrowButton", "nb"), "s1", nullptr);
    auto view = std::dynamic_pointer_cast<CVXReactButtonView>(item->customView());
    EXPECT_TRUE(item->hidesSharedBackground()) << "the shared background follows the version alone";
    // The key turns off the pinning in both places, so neither the item nor the view has
    // constraints and the frame sizes the view again.
    EXPECT_FALSE(item->widthConstraint());
    EXPECT_FALSE(view->widthConstraint());
    EXPECT_TRUE(view->translatesAutoresizingMaskIntoConstraints());
    EXPECT_TRUE(view->constraints().empty());
}

TEST_F(BarDesignRules, EarlierVersionsPinNothing) {
    // Below version 26 a missing key and an explicit false must give the same result.
    for (std::optional<bool> compatibility : {std::optional<bool>(), std::optional<bool>(false)}) {
        BarDesign design(18, compatibility, *dir);
        CVXButtonBuilder builder(registry);
        auto item = builder.build(componentButton("NarrowButton", "nb"), "s1", nullptr);
        auto view = std::dynamic_pointer_cast<CVXReactButtonView>(item->customView());
        EXPECT_FALSE(item->hidesSharedBackground());
        EXPECT_FALSE(item->widthConstraint());
        EXPECT_FALSE(view->widthConstraint());
        EXPECT_EQ(view->sizeFlexibility(), 3);

        // A size report still reaches a handler.
        std::vector<double> widths;
        // Without the pinning, the view still passes on the size it is given; only the constraints
        // are absent.
        view->setIntrinsicSizeDidChangeHandler([&](double width, double) { widths.push_back(width); });
        view->handleIntrinsicSizeChange(CGSizeMake(70, 30));
        EXPECT_EQ(widths, std::vector<double>{70});
    }
}

TEST_F(BarDesignRules, ButtonViewsReportOnlyGrowingWidths) {
    BarDesign design(26, std::nullopt, *dir);
    CVXButtonBuilder builder(registry);
    auto item = builder.build(componentButton("NarrowButton", "nb"), "s1", nullptr);
    auto view = std::dynamic_pointer_cast<CVXReactButtonView>(item->customView());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->sizeFlexibility(), 1);
    std::vector<double> widths;
    view->setIntrinsicSizeDidChangeHandler([&](double width, double) { widths.push_back(width); });

    // The view's own width follows reports in both directions with 44 as its floor: 30 gives 44,
    // 60 gives 60, and 50 brings it back down. The item's width, in contrast, never shrinks.
    const std::vector<std::pair<double, double>> reports = {{30, 44}, {60, 60}, {50, 50}};
    for (const auto& [reported, expected] : reports) {
        view->handleIntrinsicSizeChange(CGSizeMake(reported, 30));
        EXPECT_EQ(view->widthConstraint()->constant(), expected);
        EXPECT_EQ(view->heightConstraint()->constant(), 44);
    }
    // Only 60 reaches the handler: 30 leaves the width at 44, and 50 is a decrease, which changes
    // the constraint without a report.
    EXPECT_EQ(widths, std::vector<double>{60});

    // Clears any pending layout first, so that the needsLayout check at the end speaks only about
    // the two reports below. A size with a zero side is ignored: neither the width of 50 nor the
    // layout state changes.
    view->layoutIfNeeded();
    view->handleIntrinsicSizeChange(CGSizeMake(0, 30));
    view->handleIntrinsicSizeChange(CGSizeMake(90, 0));
    EXPECT_EQ(view->widthConstraint()->constant(), 50);
    EXPECT_FALSE(view->needsLayout());
}

TEST_F(BarDesignRules, ButtonViewsCentreTheirContent) {
    BarDesign design(26, std::nullopt, *dir);
    auto holder = UIView::create(CGRectMake(0, 0, 80, 44));
    // Made through the registry and not the builder, so there is no bar item; the test gives the
    // view its frame by hand.
    auto view = std::dynamic_pointer_cast<CVXReactButtonView>(registry->createComponentIfNotExists(
        *componentButton("TopAlignedButton", "tb")->component, "s1", CVXComponentTypeButton, nullptr));
    ASSERT_TRUE(view);
    holder->addSubview(view);
    // The centring measures rendered content, so the layout has to wait until the surface is
    // mounted.
    ASSERT_TRUE(waitFor([&] { return view->isMounted(); }));
    // In a bar the item's constraints size it.
    view->setFrame(CGRectMake(0, 0, 60, 44));
    view->layoutIfNeeded();

    // Only the 30-point box is visible content: it moves down to the middle.
    auto host = view->surfaceHostView();
    ASSERT_TRUE(host);
    EXPECT_EQ(view->visibleLeafContentBounds().size.height, 30);
    // (44 - 30) / 2 = 7 from the top.
    EXPECT_EQ(host->frame().origin.y, 7);
    // Centred once in the holder: (80 - 60) / 2.
    EXPECT_TRUE(view->didCenterHorizontally());
    EXPECT_EQ(view->transform().tx, 10);

    // Centring again in the wider holder would give (200 - 60) / 2 = 70, so the unchanged 10
    // proves that it is not repeated. Likewise the vertical offset is not added a second time,
    // which would give 14.
    holder->setFrame(CGRectMake(0, 0, 200, 44));
    view->setNeedsLayout();
    view->layoutIfNeeded();
    EXPECT_EQ(view->transform().tx, 10) << "the horizontal centring happens once";
    EXPECT_EQ(host->frame().origin.y, 7) << "centred content stays where it is";
}

// Uses the same component, holder and frame as the test above, so the zero offsets come from the
// version alone.
TEST_F(BarDesignRules, EarlierVersionsDoNotCentreButtonContent) {
    BarDesign design(18, std::nullopt, *dir);
    auto holder = UIView::create(CGRectMake(0, 0, 80, 44));
    auto view = std::dynamic_pointer_cast<CVXReactButtonView>(registry->createComponentIfNotExists(
        *componentButton("TopAlignedButton", "tb")->component, "s1", CVXComponentTypeButton, nullptr));
    holder->addSubview(view);
    ASSERT_TRUE(waitFor([&] { return view->isMounted(); }));
    view->setFrame(CGRectMake(0, 0, 60, 44));
    view->layoutIfNeeded();
    EXPECT_EQ(view->surfaceHostView()->frame().origin.y, 0);
    EXPECT_FALSE(view->didCenterHorizontally());
    EXPECT_EQ(view->transform().tx, 0);
}

TEST_F(BarDesignRules, TitleViewsFillTheBarOrFollowTheirContent) {
    // The registry returns an existing view for an id it already knows, so each title here needs
    // its own id to start fresh.
    auto title = [&](const std::string& id) {
        auto options = CVXComponentOptions::create({{"name", "Title"}, {"componentId", id}});
        return std::dynamic_pointer_cast<CVXReactTitleView>(
            registry->createComponentIfNotExists(*options, "s1", CVXComponentTypeTitle, nullptr));
    };
    auto unsized = title("t0");
    ASSERT_TRUE(unsized);
    // A frame without height gives nothing to fill, so 44 stands in until a layout brings a real
    // height.
    unsized->setAlignment("fill", CGRectMake(0, 0, 300, 0));
    EXPECT_TRUE(unsized->fillParent());
    EXPECT_EQ(unsized->intrinsicContentSize().height, 44);
    EXPECT_EQ(unsized->sizeFlexibility(), 0);
    unsized->setFrame(CGRectMake(0, 0, 300, 40));
    unsized->layoutIfNeeded();
    EXPECT_EQ(unsized->intrinsicContentSize().height, 40) << "the first real height is taken";

    auto filled = title("t1");
    filled->setAlignment("fill", CGRectMake(0, 0, 300, 50));
    EXPECT_EQ(filled->intrinsicContentSize().height, 50);
    // A filling title accepts whatever size it is offered, without measuring its content.
    EXPECT_EQ(filled->sizeThatFits(CGSizeMake(123, 45)), CGSizeMake(123, 45));
    EXPECT_EQ(filled->autoresizingMask(), 23u);

    // Both alignments leave the title sized by its content, so it needs the size-change block and
    // no autoresizing mask.
    for (const char* alignment : {"", "center"}) {
        auto flexible = title(std::string("t-") + alignment);
        flexible->setAlignment(alignment, CGRectMake(0, 0, 300, 44));
        EXPECT_FALSE(flexible->fillParent());
        EXPECT_EQ(flexible->sizeFlexibility(), 3);
        EXPECT_EQ(flexible->autoresizingMask(), 0u);
        EXPECT_TRUE(flexible->rootViewDidChangeIntrinsicSizeBlock());
    }
}
