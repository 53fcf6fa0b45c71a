/*
 * Drives split views from script and checks the native controller that results. A test sets a root
 * with setSplitRoot, takes the controller from the window with split(), then changes it with merge
 * and reads its properties after each step. The expectations fix how options combine: an entry
 * named in a merge replaces the old value, an entry left out of a merge stays, and a value that
 * names nothing falls back to the default. Later expectations in a test build on the merges before
 * them, so the order of the steps matters. The last test also checks the column frames that the
 * options lead to.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "navigation/options/CVXNavigationOptions.h"
#include "navigation/splitview/CVXSplitViewController.h"
#include "navigation/splitview/UISplitViewController+CVXOptions.h"
#include "navigation/startup/Corvex.h"
#include "platform/foundation/PlatformSettings.h"
#include "tests/navigation/support/FixtureAppDelegate.h"
#include "tests/navigation/support/LaunchedApp.h"
#include "tests/navigation/support/TestControllers.h"

namespace {

// Pairs the script side with the native side: two helpers run script commands against the id 'SV',
// and the third fetches the controller those commands act on.
class SplitView : public LaunchedAppTest<FixtureAppDelegate> {
protected:
    // Both arguments are script source spliced into the command, so they must be valid object and
    // array literals. Unless told otherwise the split view gets two columns, 'P' first and 'S'
    // second. The result carries "value" when the root is set, and "code" and "message" when it is
    // refused.
    ScriptValue setSplitRoot(const std::string& options, const std::string& children =
                                                             "[component('P'), "
                                                             "component('S')]") {
        return script.run("nav.setRoot('root', {root: {type: 'SplitView', id: 'SV', data: {options: " +
                          options + "}, children: " + children + "}})");
    }
    // The cast gives null when the root is some other kind of controller, so tests that assert the
    // result stop before using it. Each call reads the current root; a pointer taken earlier still
    // refers to the previous one after another setRoot.
    std::shared_ptr<CVXSplitViewController> split() {
        return std::dynamic_pointer_cast<CVXSplitViewController>(window()->rootViewController());
    }
    // Always addresses the split view made by setSplitRoot, whose id is fixed as 'SV'. The options
    // are script source, as there.
    ScriptValue merge(const std::string& options) {
        return script.run("nav.mergeOptions('SV', " + options + ")");
    }
};

// A first column that writes down the display modes its split view announces.
class DisplayModeListener : public TestScreen {
public:
    // Appends instead of keeping the latest mode, so that a repeated announcement would show up as
    // an extra entry.
    void splitViewControllerWillChangeToDisplayMode(const std::shared_ptr<UISplitViewController>&,
                                                    UISplitViewControllerDisplayMode mode) override {
        heard.push_back(mode);
    }
    // Modes in the order they were announced; empty until the first announcement.
    std::vector<UISplitViewControllerDisplayMode> heard;
};

}  // namespace

// The first column is the split view's delegate, whatever kind of layout it is, and what
// the split view tells its delegate reaches it.
TEST_F(SplitView, TheFirstColumnIsTheDelegateAndHearsTheSplitView) {
    ASSERT_EQ(setSplitRoot("{}")["value"], "SV");
    auto split = this->split();
    ASSERT_TRUE(split && split->delegate());
    // The delegate is held through its own interface, so it is cast back to a view controller
    // before its address is compared with the one found by id.
    EXPECT_EQ(dynamic_cast<UIViewController*>(split->delegate().get()),
              Corvex::findViewController("P").get());

    // The second root has a stack as its first column. The delegate must be the stack 'ST' itself,
    // not the component 'P2' inside it.
    ASSERT_EQ(setSplitRoot("{}", "[stack('ST', [component('P2')]), component('S2')]")["value"], "SV");
    // The new root is a new controller, so the pointer has to be fetched again before its delegate
    // is checked.
    split = this->split();
    ASSERT_TRUE(split && split->delegate());
    EXPECT_EQ(dynamic_cast<UIViewController*>(split->delegate().get()),
              Corvex::findViewController("ST").get());

    // The listener is built natively and given its layout info by hand, since the script has no
    // component of this type. It then takes the first column's place while the old second column
    // stays.
    auto listener = std::make_shared<DisplayModeListener>();
    listener->initWithLayoutInfo(CVXLayoutInfo::create("L", "L"), nullptr, makeOptions({}), nullptr, nullptr,
                                 nullptr, {});
    auto columns = split->viewControllers();
    split->setViewControllers({listener, columns.back()});
    // Replacing the columns moves the delegate along with them; without this the merges below
    // would be announced to the stack that was there before.
    EXPECT_EQ(split->delegate().get(), listener.get());
    merge("{splitView: {displayMode: 'overlay'}}");
    // Repeats the mode already in force. Three merges therefore leave two entries in heard:
    // overlay once, then hidden.
    merge("{splitView: {displayMode: 'overlay'}}");
    merge("{splitView: {displayMode: 'hidden'}}");
    EXPECT_EQ(listener->heard,
              (std::vector<UISplitViewControllerDisplayMode>{UISplitViewControllerDisplayModePrimaryOverlay,
                                                             UISplitViewControllerDisplayModePrimaryHidden}))
        << "told of each change once";
}

// Names given as booleans or maps are kept too, and name nothing: the defaults.
TEST_F(SplitView, NamesOfOtherKindsGiveTheDefaults) {
    // Starts from values that differ from the defaults, so that a fall back to automatic or
    // leading can be seen as a change.
    ASSERT_EQ(setSplitRoot("{splitView: {displayMode: 'visible', primaryEdge: 'trailing'}}")["value"], "SV");
    auto split = this->split();
    merge("{splitView: {displayMode: true}}");
    EXPECT_EQ(split->preferredDisplayMode(), UISplitViewControllerDisplayMode::Automatic);
    EXPECT_EQ(split->primaryEdge(), UISplitViewControllerPrimaryEdge::Trailing) << "not in the merge";
    // The two entries are judged separately: 'overlay' is a known name and takes effect, while the
    // map given for the edge turns trailing into the default, leading.
    merge("{splitView: {displayMode: 'overlay', primaryEdge: {side: 'trailing'}}}");
    EXPECT_EQ(split->preferredDisplayMode(), UISplitViewControllerDisplayModePrimaryOverlay);
    EXPECT_EQ(split->primaryEdge(), UISplitViewControllerPrimaryEdge::Leading);
    // Now the edge is the valid name and the mode the invalid one, which turns overlay back to
    // automatic. The order of the keys is swapped as well.
    merge("{splitView: {primaryEdge: 'trailing', displayMode: false}}");
    EXPECT_EQ(split->preferredDisplayMode(), UISplitViewControllerDisplayMode::Automatic);
    EXPECT_EQ(split->primaryEdge(), UISplitViewControllerPrimaryEdge::Trailing);
}

TEST_F(SplitView, SetRootAppliesTheOptionsAndMergesChangeOnlyWhatTheyName) {
    ASSERT_EQ(setSplitRoot("{splitView: {displayMode: 'overlay', primaryEdge: 'trailing', minWidth: 200, "
                           "maxWidth: 300, primaryBackgroundStyle: 'sidebar'}}")["value"],
              "SV");
    auto split = this->split();
    ASSERT_TRUE(split);
    ASSERT_EQ(split->viewControllers().size(), 2u);
    // With both columns present, the current child is the first one.
    EXPECT_EQ(split->getCurrentChild(), Corvex::findViewController("P"));
    EXPECT_EQ(split->preferredDisplayMode(), UISplitViewControllerDisplayModePrimaryOverlay);
    EXPECT_EQ(split->primaryEdge(), UISplitViewControllerPrimaryEdge::Trailing);
    EXPECT_EQ(split->minimumPrimaryColumnWidth(), 200);
    EXPECT_EQ(split->maximumPrimaryColumnWidth(), 300);
    EXPECT_EQ(split->primaryBackgroundStyle(), UISplitViewControllerBackgroundStyle::Sidebar);

    // A merge without a display mode keeps it; one with a width changes only that width.
    merge("{splitView: {maxWidth: 350}}");
    // The merge named only maxWidth, so the mode and edge from setRoot must survive while the
    // maximum goes from 300 to 350.
    EXPECT_EQ(split->preferredDisplayMode(), UISplitViewControllerDisplayModePrimaryOverlay);
    EXPECT_EQ(split->primaryEdge(), UISplitViewControllerPrimaryEdge::Trailing);
    EXPECT_EQ(split->maximumPrimaryColumnWidth(), 350);
    // An appearance pass applies all five: no display mode in the options is automatic.
    auto options =
        CVXNavigationOptions::create(ScriptValue::parse(R"({"splitView": {"primaryEdge": "leading"}})"));
    // Goes to the presenter directly with options that hold nothing but an edge. Unlike a merge,
    // this resets the absent display mode from overlay to automatic, yet the merged maximum of 350
    // remains because widths are set only when present.
    split->presenter()->applyOptions(options);
    EXPECT_EQ(split->preferredDisplayMode(), UISplitViewControllerDisplayMode::Automatic);
    EXPECT_EQ(split->primaryEdge(), UISplitViewControllerPrimaryEdge::Leading);
    EXPECT_EQ(split->maximumPrimaryColumnWidth(), 350) << "an absent width changes nothing";
}

// Names given as numbers are kept and name no mode: the setters fall back to their
// defaults rather than the options dropping the entry.
TEST_F(SplitView, NamesGivenAsNumbersGiveTheDefaults) {
    // Both values are non-default names, so the numbers merged below have something to undo.
    ASSERT_EQ(setSplitRoot("{splitView: {displayMode: 'visible', primaryEdge: 'trailing'}}")["value"], "SV");
    auto split = this->split();
    ASSERT_EQ(split->preferredDisplayMode(), UISplitViewControllerDisplayModeAllVisible);
    merge("{splitView: {displayMode: 2, primaryEdge: 1, primaryBackgroundStyle: 1}}");
    EXPECT_EQ(split->preferredDisplayMode(), UISplitViewControllerDisplayMode::Automatic);
    EXPECT_EQ(split->primaryEdge(), UISplitViewControllerPrimaryEdge::Leading);
    EXPECT_EQ(split->primaryBackgroundStyle(), UISplitViewControllerBackgroundStyle::None);
    // Looks at the parsed options alone, with no split view involved: the entry must be present
    // and still hold the number 3. The assertion comes first because the optional is dereferenced
    // on the next line.
    auto kept = CVXNavigationOptions::create(ScriptValue::parse(R"({"splitView": {"displayMode": 3}})"));
    ASSERT_TRUE(kept->splitView->displayMode);
    EXPECT_EQ(*kept->splitView->displayMode, 3);
}

// An empty child list makes the command answer with an error instead of a value. The message names
// the split view by its id, and the code arrives as a string.
TEST_F(SplitView, ASplitViewWithoutColumnsIsRefused) {
    auto outcome = setSplitRoot("{}", "[]");
    EXPECT_EQ(outcome["code"], "1015");
    EXPECT_EQ(outcome["message"], "SplitView 'SV': no columns to show");
}

// On a pad both columns show: the options set from the script place and size the primary,
// and a merge of a display mode hides it or brings it back.
TEST_F(SplitView, OnAPadTheColumnsFollowTheOptions) {
    // The idiom is switched before the root is set, so the columns are laid out as on a pad from
    // the start.
    PlatformSettings::update([](PlatformSettings& settings) { settings.idiom = UIUserInterfaceIdiom::Pad; });
    ASSERT_EQ(setSplitRoot("{splitView: {displayMode: 'visible', primaryEdge: 'trailing', minWidth: 150, "
                           "maxWidth: 200, primaryBackgroundStyle: 'sidebar'}}")["value"],
              "SV");
    auto split = this->split();
    ASSERT_TRUE(split);
    auto primary = Corvex::findViewController("P")->view();
    auto secondary = Corvex::findViewController("S")->view();
    // Sizes are read from the split view so that the expected frames hold for whatever screen size
    // the test runs with.
    double width = split->view()->bounds().size.width;
    double height = split->view()->bounds().size.height;
    // The primary takes its maximum width of 200 and sits at the trailing side. In a split view
    // 1000 wide it would start at x = 800, and the secondary would fill 0 to 800.
    EXPECT_EQ(primary->frame(), CGRectMake(width - 200, 0, 200, height));
    EXPECT_EQ(secondary->frame(), CGRectMake(0, 0, width - 200, height));
    EXPECT_EQ(split->primaryBackgroundStyle(), UISplitViewControllerBackgroundStyle::Sidebar);

    // Hiding takes the primary's view out of the hierarchy rather than only shrinking it, and the
    // secondary gets the full width. The edge merged here cannot be seen until the primary
    // returns.
    merge("{splitView: {displayMode: 'hidden', primaryEdge: 'leading'}}");
    EXPECT_FALSE(primary->superview());
    EXPECT_EQ(secondary->frame(), CGRectMake(0, 0, width, height));
    // A number names no mode: automatic, which on a pad shows both again.
    merge("{splitView: {displayMode: 1}}");
    EXPECT_EQ(split->preferredDisplayMode(), UISplitViewControllerDisplayMode::Automatic);
    // The primary comes back at the leading side because the edge from the previous merge was
    // kept, and its width is still 200. The secondary now starts at x = 200.
    EXPECT_EQ(primary->superview(), split->view());
    EXPECT_EQ(primary->frame(), CGRectMake(0, 0, 200, height));
    EXPECT_EQ(secondary->frame(), CGRectMake(200, 0, width - 200, height));
}
