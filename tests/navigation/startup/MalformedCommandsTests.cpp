// Malformed and extreme commands from a real script: every promise settles, every rejection
// names its cause, and a rejected command leaves the window's controllers as they were.

#include <gtest/gtest.h>

#include "navigation/assembly/CVXViewControllerFactory.h"
#include "navigation/core/CVXLayoutInfo.h"
#include "navigation/core/CVXLayoutManager.h"
#include "navigation/core/CVXReactView.h"
#include "navigation/core/UIViewController+LayoutProtocol.h"
#include "navigation/screens/CVXComponentViewController.h"
#include "platform/runtime/RCTJSCHelpers.h"
#include "platform/runtime/RCTSurface.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UINavigationItem.h"
#include "platform/uikit/UIViewControllerPreviewing.h"
#include "tests/navigation/support/FixtureAppDelegate.h"
#include "tests/navigation/support/LaunchedApp.h"

namespace {

// Adds script helpers for building deep or odd layouts and a common check for refused commands.
// The check compares the controller tree, pending screens and events around a single command, so a
// table of cases can run against one set of screens without rebuilding them.
class MalformedCommands : public LaunchedAppTest<FixtureAppDelegate> {
protected:
    void SetUp() override {
        // The base set-up comes first, since the helpers need a running script to be defined in.
        // As examples, nest(2) gives {a: {a: 0}}, and stacks(2, leaf) wraps from the inside out,
        // so S1 is the outermost stack and S2 holds the leaf. The withProps and withOptions
        // helpers change the layout they receive and return the same object.
        LaunchedAppTest::SetUp();
        // nest(n): a map n levels deep; stacks(n, leaf): n stacks around the leaf.
        script.eval(
            "globalThis.nest = (levels) => { let v = 0; for (let i = 0; i < levels; i++) v = {a: v}; "
            "return v; };"
            "globalThis.stacks = (count, leaf) => { let v = leaf; for (let i = count; i > 0; i--) "
            "v = stack('S' + i, [v]); return v; };"
            "globalThis.withProps = (layout, props) => { layout.data.passProps = props; return layout; };"
            "globalThis.withOptions = (layout, options) => { layout.data.options = options; return layout; "
            "};");
    }

    // Whether the promise answered by `promise` rejected with `code` (empty: a script error
    // of the runtime, which has none) and a message containing `names`, changing nothing.
    void expectRejectedAndUnchanged(const std::string& promise, const std::string& code,
                                    const std::string& names) {
        // The snapshot is taken for each command, so the check works on whatever screens the
        // calling test has put up.
        const std::string before = tree();
        // Discards events of earlier commands, so that a completion found at the end can be blamed
        // on this one.
        script.takeEvents();
        auto outcome = script.run(promise);
        EXPECT_EQ(outcome["state"], "rejected") << promise;
        if (code.empty()) {
            EXPECT_FALSE(outcome.contains("code")) << promise << ": " << outcome.dump();
        } else {
            EXPECT_EQ(outcome["code"], code) << promise;
            EXPECT_EQ(outcome["domain"], "com.corvexkit") << promise;
        }
        // Falls back to an empty text when there is no message, so a promise that wrongly resolved
        // is reported as a failed expectation and does not throw.
        const auto message = outcome.value("message", std::string());
        EXPECT_NE(message.find(names), std::string::npos) << promise << "\n  said: " << message;
        // Lets half a second pass before comparing, so that a change or completion arriving after
        // the rejection is caught too.
        script.idle(0.5);
        EXPECT_EQ(tree(), before) << promise;
        EXPECT_TRUE(executor()->layoutManager()->pendingViewControllers().empty()) << promise;
        EXPECT_TRUE(AppScriptDriver::bodies(script.takeEvents(), "CVX.CommandCompleted").empty()) << promise;
    }

    // The user peeks through the screen's live previewing registration and presses through.
    static void peekAndCommit(const std::shared_ptr<CVXComponentViewController>& screen) {
        // A screen may list registrations that are no longer live, and these are skipped. The
        // first live one that offers a preview is committed, and the search ends there.
        for (const auto& context : screen->previewingContexts()) {
            if (context->isLive() && context->peek(CGPointMake(10, 10))) {
                context->commit();
                return;
            }
        }
        // Reached when no registration offered a preview, so a caller cannot go on believing that
        // a commit took place.
        ADD_FAILURE() << "nothing to peek at";
    }

    // The root tag of a shown screen's script view: what a preview push names as its source.
    std::string rootTagOf(const std::string& componentId) {
        auto screen =
            std::dynamic_pointer_cast<CVXComponentViewController>(Corvex::findViewController(componentId));
        // An EXPECT is used because GoogleTest's ASSERT macros need a function returning void.
        // After a failure the result is "0", which lies outside the accepted tags, so a push using
        // it is refused.
        EXPECT_TRUE(screen && screen->reactView()) << componentId;
        return screen && screen->reactView() ? std::to_string(screen->reactView()->surface()->rootTag())
                                             : "0";
    }
};

// The result is null when the controller found is not a component screen, such as a stack, so
// callers check it where that could happen.
std::shared_ptr<CVXComponentViewController> screenWithId(const std::string& componentId) {
    return std::dynamic_pointer_cast<CVXComponentViewController>(Corvex::findViewController(componentId));
}

}  // namespace

// Runs a table of bad commands against a stack of A and B. Some are stopped while script values
// are converted, before there is a navigation error code, and the others by the checks on layouts,
// options and targets. Afterwards valid commands show that the refused ones left nothing behind.
TEST_F(MalformedCommands, EveryOneSettlesNamingItsCauseAndLeavesTheScreensAsTheyWere) {
    // Has to succeed before the table is built, because one case asks for the root tag of B while
    // its text is put together.
    ASSERT_EQ(setRootStack({"A", "B"})["state"], "resolved");
    // The limits come from the constants used by the code under test, so the boundary cases and
    // expected messages follow when a limit changes.
    const std::string valueLimit = std::to_string(rct_jsc::kMaxScriptValueDepth);
    const std::string layoutLimit = std::to_string(CVXMaxLayoutDepth);
    const std::string deeperValue = "nested deeper than " + valueLimit + " levels";
    const std::string deeperLayout = "nested deeper than " + layoutLimit + " levels";
    // Shared by many cases on purpose: the same incomplete button must be refused wherever options
    // are accepted, be it a push, a root, a pop, a merge or the defaults.
    const std::string buttonWithoutId = "{topBar: {rightButtons: [{text: 'Go'}]}}";

    struct Case {
        std::string promise;
        std::string code;
        std::string names;
    };
    // With L as the layout limit, d3 has L stacks plus a component, L + 1 levels, and is too deep
    // by itself. In d4, L - 1 stacks plus a component make exactly L, which fits alone but not
    // inside the existing stack. The same sum applies to d5 and p4. For values, d1 exceeds its
    // limit because layout, data and passProps add to the nested maps. In p3, 2 ** 53 is
    // 9007199254740992, one more than the largest accepted tag.
    const Case cases[] = {
        // Wrong types.
        {"nav.push('t1', 'B', 'Component')", "1015", "Unknown controller type"},
        {"nav.push('t2', 42, component('C'))", "", "argument 2 must be a string, got 42"},
        {"nav.setRoot('t3', {root: [component('C')]})", "1015", "Unknown controller type"},
        {"nav.push('t4', 'B', {type: 7, id: 'C'})", "1015", "Unknown controller type"},
        {"nav.setStackRoot('t5', 'B', component('C'))", "1015", "children must be a list, got a map"},
        {"nav.setStackRoot('t6', 'B', null)", "1015", "argument 3 (children) is missing"},
        {"nav.mergeOptions('B', 'bold')", "", "argument 2 must be a map"},
        // Stacks without children: they would never be ready.
        {"nav.setRoot('e1', {root: stack('S', [])})", "1015", "Stack 'S': no children to show"},
        {"nav.push('e2', 'B', {type: 'Stack', id: 'S'})", "1015", "Stack 'S': no children to show"},
        {"nav.push('e3', 'B', stack('S', 'C'))", "1015", "Stack 'S': children must be a list, got a string"},
        {"nav.setStackRoot('e4', 'B', [stack('S', {})])", "1015", "children must be a list, got a map"},
        // Options that used to fail only while the screen was being shown.
        {"nav.push('o1', 'B', component('C', " + buttonWithoutId + "))", "1015",
         "Component 'C': topBar.rightButtons[0].id is missing"},
        {"nav.push('o2', 'B', component('C', {topBar: {leftButtons: [{id: 'l', component: {name: "
         "'Button'}}]}}))",
         "1015", "topBar.leftButtons[0].component.componentId is missing"},
        {"nav.push('o3', 'B', component('C', {topBar: {title: {component: {name: 'Title'}}}}))", "1015",
         "topBar.title.component.componentId is missing"},
        {"nav.setRoot('o4', {root: component('C', " + buttonWithoutId + ")})", "1015",
         "topBar.rightButtons[0].id is missing"},
        {"nav.setRoot('o5', {root: stack('S', [component('C')], " + buttonWithoutId + ")})", "1015",
         "Stack 'S': topBar.rightButtons[0].id is missing"},
        {"nav.setStackRoot('o6', 'B', [component('C'), component('D', " + buttonWithoutId + ")])", "1015",
         "Component 'D': topBar.rightButtons[0].id is missing"},
        {"nav.pop('o7', 'B', " + buttonWithoutId + ")", "1015", "topBar.rightButtons[0].id is missing"},
        {"nav.popToRoot('o8', 'B', {topBar: {title: {component: {name: 'Title'}}}})", "1015",
         "topBar.title.component.componentId is missing"},
        {"nav.mergeOptions('B', " + buttonWithoutId + ")", "1015", "topBar.rightButtons[0].id is missing"},
        {"nav.setDefaultOptions(" + buttonWithoutId + ")", "1015", "topBar.rightButtons[0].id is missing"},
        // Deep values, refused where the script's value is converted.
        {"nav.push('d1', 'B', withProps(component('C'), nest(" + valueLimit + ")))", "", deeperValue},
        {"nav.setRoot('d2', {root: nest(100000)})", "", "argument 2 cannot be passed to native code"},
        {"nav.mergeOptions('B', nest(" + valueLimit + " + 1))", "", deeperValue},
        // Deep layouts: on their own, and under the screen they would join.
        {"nav.setRoot('d3', {root: stacks(" + layoutLimit + ", component('C'))})", "1015", deeperLayout},
        {"nav.push('d4', 'B', stacks(" + layoutLimit + " - 1, component('C')))", "1015",
         "would nest the screens deeper than " + layoutLimit + " levels"},
        {"nav.setStackRoot('d5', 'B', [component('C'), stacks(" + layoutLimit + " - 1, component('D'))])",
         "1015", "would nest the screens deeper than " + layoutLimit + " levels"},
        // Preview tags that are not view tags.
        {"nav.push('p1', 'B', component('P', {preview: {reactTag: 1.5}}))", "1015",
         "preview.reactTag must be a whole number from 1 to 9007199254740991, got 1.5"},
        {"nav.push('p2', 'B', component('P', {preview: {reactTag: 1e300}}))", "1015",
         "preview.reactTag must be a whole number"},
        {"nav.push('p3', 'B', component('P', {preview: {reactTag: 2 ** 53}}))", "1015",
         "preview.reactTag must be a whole number"},
        {"nav.push('p5', 'B', component('P', {preview: {reactTag: 987654}}))", "1015",
         "Preview failed - preview.reactTag 987654 names no mounted view"},
        {"nav.push('p4', 'B', withOptions(stacks(" + layoutLimit +
             " - 1, component('P')), {preview: {reactTag: " + rootTagOf("B") + ", commit: true}}))",
         "1015", "would nest the screens deeper than " + layoutLimit + " levels"},
    };
    // The order of the cases does not matter as long as each leaves A and B in place, which is
    // what the helper verifies every time.
    for (const auto& c : cases) expectRejectedAndUnchanged(c.promise, c.code, c.names);

    // None of the refused defaults stuck: the next screens show whole.
    auto pushed = script.run(
        "nav.push('after', 'B', component('C', {topBar: {rightButtons: [{id: 'ok', text: "
        "'Go'}]}}))");
    // The buttons of this screen are complete, so a push that failed here would point to state
    // left by the refused commands.
    EXPECT_EQ(pushed["value"], "C");
    // Accepted defaults do take hold: D is pushed without options of its own and must show the
    // default title.
    EXPECT_EQ(script.run("nav.setDefaultOptions({topBar: {title: {text: 'Default'}}})")["state"], "resolved");
    EXPECT_EQ(script.run("nav.push('after2', 'C', component('D'))")["value"], "D");
    EXPECT_EQ(screenWithId("D")->navigationItem()->title(), "Default");
    // Options are checked as the screen would have them: the defaults may complete them.
    ASSERT_EQ(
        script.run("nav.setDefaultOptions({topBar: {title: {component: {componentId: 'T1'}}}})")["state"],
        "resolved");
    // E gives the name of its title component but no componentId, just as the refused case o3 did.
    // This time the defaults supply T1, so the merged options are complete and the push succeeds.
    EXPECT_EQ(script.run("nav.push('after3', 'D', component('E', {topBar: {title: {component: {name: "
                         "'Title'}}}}))")["value"],
              "E");
}

// Layout errors give the position of the faulty node as a path, since a node without an id cannot
// be named otherwise. A side menu part that has an id but sits in the wrong place is named by both
// its id and its path.
TEST_F(MalformedCommands, ANodeWithoutAUsableIdOrAWrapperOutsideItsSideMenuIsALayoutErrorNamingIt) {
    ASSERT_EQ(setRootStack({"A", "B"})["state"], "resolved");
    // The id key is left out when the argument is undefined, which gives "id is missing". A null
    // is passed on as a value and gives "id must be a string, got null", so the two errors can be
    // told apart.
    script.eval(
        "globalThis.node = (type, id, children) => { const n = {type: type, data: {name: 'Screen'}, "
        "children: children || []}; if (id !== undefined) n.id = id; return n; };");
    // Has no field for the code, because every case in this table expects 1015.
    struct Case {
        std::string promise;
        std::string names;
    };
    // Paths count children from zero, so root.children[1] in i2 is the second child. In i5 the
    // path starts at children[1] without a root, because setStackRoot takes a list and not a tree.
    // An empty string counts as a string but not as an id, and so has its own message. In w5 the
    // left part is inside a side menu, yet under its centre and not directly under the root, which
    // is refused as well.
    const Case cases[] = {
        {"nav.setRoot('i1', {root: node('Component')})", "Component at root: id is missing"},
        {"nav.setRoot('i2', {root: stack('S', [component('C'), node('Component', 7)])})",
         "Component at root.children[1]: id must be a string, got a number"},
        {"nav.push('i3', 'B', stack('S', [stack('T', [node('Component', null)])]))",
         "Component at root.children[0].children[0]: id must be a string, got null"},
        {"nav.push('i4', 'B', node('Stack', {}, [component('C')]))",
         "Stack at root: id must be a string, got a map"},
        {"nav.setStackRoot('i5', 'B', [component('C'), component('')])",
         "Component at children[1]: id is empty"},
        {"nav.showModal('i6', node('BottomTabs', undefined, [component('C')]))",
         "BottomTabs at root: id is missing"},
        {"nav.showOverlay('i7', node('Component', false))",
         "Component at root: id must be a string, got a boolean"},
        {"nav.setRoot('i8', {root: node('SideMenuRoot', 'M', [node('SideMenuCenter', undefined, "
         "[component('C')])])})",
         "SideMenuCenter at root.children[0]: id is missing"},
        // A side menu's parts anywhere but directly under it.
        {"nav.setRoot('w1', {root: node('SideMenuLeft', 'L', [component('C')])})",
         "SideMenuLeft 'L': a side menu's part belongs directly under a SideMenuRoot, not at root"},
        {"nav.setRoot('w2', {root: node('SideMenuCenter', 'C', [component('C')])})",
         "SideMenuCenter 'C': a side menu's part belongs directly under a SideMenuRoot, not at root"},
        {"nav.push('w3', 'B', node('SideMenuRight', 'R', [component('C')]))",
         "SideMenuRight 'R': a side menu's part belongs directly under a SideMenuRoot, not at root"},
        {"nav.setRoot('w4', {root: stack('S', [node('SideMenuRight', 'R', [component('C')])])})",
         "not at root.children[0]"},
        {"nav.setRoot('w5', {root: node('SideMenuRoot', 'M', [node('SideMenuCenter', 'C', "
         "[node('SideMenuLeft', 'L', [component('D')])])])})",
         "SideMenuLeft 'L': a side menu's part belongs directly under a SideMenuRoot, not at "
         "root.children[0].children[0]"},
    };
    for (const auto& c : cases) expectRejectedAndUnchanged(c.promise, "1015", c.names);

    // The same parts in their place build.
    EXPECT_EQ(script.run("nav.setRoot('ok', {root: node('SideMenuRoot', 'M', [node('SideMenuCenter', 'C', "
                         "[component('D')]), node('SideMenuLeft', 'L', [component('E')])])})")["value"],
              "M");
}

// The counterpart to the refusals: input that is large but within the limits has to arrive
// complete, neither cut short nor rejected.
TEST_F(MalformedCommands, HugeButValidInputIsTakenWhole) {
    ASSERT_EQ(setRootStack({"A"})["state"], "resolved");
    // Uses up the depth limit exactly. The three surrounding maps count as well, so nest may add
    // the limit minus 3 levels, whereas nest with the full limit is refused in the table above.
    const std::string deepest = std::to_string(rct_jsc::kMaxScriptValueDepth - 3);  // layout, data, passProps
    auto pushed = script.run(
        "nav.push('big', 'A', withProps(component('Big'), {text: 'x'.repeat(1 << 20), "
        "list: Array.from({length: 10000}, (_, i) => i), deep: nest(" +
        deepest + ")}))");
    ASSERT_EQ(pushed["value"], "Big");
    // This is a reference into the layout info of Big, so it is read before the next command takes
    // that screen off the stack.
    const auto& props = LayoutProtocol::layoutInfo(Corvex::findViewController("Big"))->props;
    // The script repeats one character 1 << 20 times, that is 1,048,576, and the whole length must
    // survive the conversion.
    EXPECT_EQ(props["text"].get<std::string>().size(), 1u << 20);
    EXPECT_EQ(props["list"].size(), 10000u);
    // The list holds its own indexes, so the last of the 10,000 entries has to be 9999. Checking
    // it together with the size shows that the end was not lost.
    EXPECT_EQ(props["list"][9999], 9999);

    auto replaced = script.run(
        "nav.setStackRoot('many', 'Big', Array.from({length: 100}, (_, i) => component('M' + i)))");
    ASSERT_EQ(replaced["state"], "resolved");
    // The children run from M0 to M99 and the last one ends up on top, so the stack is reached
    // through M99.
    auto stack = Corvex::findViewController("M99")->navigationController();
    ASSERT_TRUE(stack);
    EXPECT_EQ(stack->viewControllers().size(), 100u);
    EXPECT_EQ(stack->topViewController(), Corvex::findViewController("M99"));
}

// Covers the ways a preview push can end: completed without a commit, replaced by another preview,
// gone with its screen, or refused at once because there is no stack to commit to. In each of them
// the promise must settle.
TEST_F(MalformedCommands, APreviewPushSettlesHoweverThePreviewEnds) {
    ASSERT_EQ(setRootStack({"A"})["state"], "resolved");
    // Kept for the first part, where completing a preview without the commit option must leave the
    // tree as it was.
    const std::string before = tree();
    auto screen = screenWithId("A");
    ASSERT_TRUE(screen);

    // Without commit it resolves when the user completes the preview, and pushes nothing.
    auto key =
        script.start("nav.push('peek', 'A', component('P', {preview: {reactTag: " + rootTagOf("A") + "}}))");
    // Time alone does not settle the push. The promise waits for the user, however long the
    // preview has been ready.
    script.idle(0.5);
    EXPECT_EQ(script.eval("results." + key + ".state"), "pending");
    // Drained right before the peek, so the count of completed previews below covers this one
    // commit.
    script.takeEvents();
    peekAndCommit(screen);
    // Resolves with the id of the preview although P is never pushed, so the answer cannot be read
    // as a sign that the screen is on the stack.
    EXPECT_EQ(script.settle(key)["value"], "P");
    EXPECT_EQ(AppScriptDriver::bodies(script.takeEvents(), "CVX.PreviewCompleted").size(), 1u);
    // The registration still offers its preview after it was completed once. Using it again, with
    // the promise already settled, must neither push a screen nor leave one pending.
    peekAndCommit(screen);
    script.idle(0.5);
    EXPECT_EQ(tree(), before);
    EXPECT_TRUE(executor()->layoutManager()->pendingViewControllers().empty());

    // A preview the screen lets go before anyone completes it rejects: replaced by another,
    // or gone with its screen.
    auto first =
        script.start("nav.push('peek1', 'A', component('P1', {preview: {reactTag: " + rootTagOf("A") +
                     ", commit: true}}))");
    // Lets the first preview get registered before the second push names the same view, so that
    // the second one has something to replace.
    script.idle(0.5);
    auto second =
        script.start("nav.push('peek2', 'A', component('P2', {preview: {reactTag: " + rootTagOf("A") +
                     ", commit: true}}))");
    // Nobody touches the first preview. Registering P2 on the same screen is what drops P1 and
    // settles its promise.
    auto dropped = script.settle(first);
    EXPECT_EQ(dropped["code"], "1014");
    EXPECT_EQ(dropped["message"],
              "Preview failed - the preview of 'P1' on 'A' was dropped before it completed");
    // The test's own pointer would keep screen A alive after it leaves the window, and then P2
    // would not be dropped along with it.
    screen.reset();
    // Replaces the whole stack, so A goes away while P2 is still waiting. It also sets the scene
    // for the last check, since Solo has no stack around it.
    ASSERT_EQ(script.run("nav.setRoot('away', {root: component('Solo')})")["value"], "Solo");
    // The reason is worded as for P1, so a script sees one kind of failure whether the preview was
    // replaced or lost its screen.
    EXPECT_EQ(script.settle(second)["message"],
              "Preview failed - the preview of 'P2' on 'A' was dropped before it completed");

    // A preview that is to commit needs a stack to commit to.
    expectRejectedAndUnchanged(
        "nav.push('peek3', 'Solo', component('P3', {preview: {reactTag: " + rootTagOf("Solo") +
            ", commit: true}}))",
        "1014", "Preview failed - componentId 'Solo' is not in a stack to commit the preview to");
}
