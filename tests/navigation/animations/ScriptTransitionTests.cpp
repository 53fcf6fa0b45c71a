/*
 * Runs script navigation commands in a launched fixture app and checks what the native views do
 * while the commands are pending and after they settle. A command is started under a key, the
 * clock is moved in small steps with a fence after each so that script and native work catch up,
 * and the command's state is polled by that key. The fixtures register components whose native ids
 * pair elements across screens, and a snapshot type compares a borrowed element before and after
 * its trip. Between them the tests cover custom timing, interrupted transitions, stacking order
 * and extreme script durations.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "navigation/animations/CVXElementFinder.h"
#include "navigation/animations/ScreenAnimationController.h"
#include "navigation/core/CVXLayoutManager.h"
#include "navigation/core/CVXLayoutProtocol.h"
#include "navigation/core/CVXReactView.h"
#include "navigation/core/UIViewController+LayoutProtocol.h"
#include "navigation/modals/CVXModalManager.h"
#include "navigation/options/Param.h"
#include "platform/quartz/CADisplayLink.h"
#include "platform/quartz/CALayer.h"
#include "platform/uikit/NSAttributedString.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIViewDump.h"
#include "tests/navigation/support/FixtureAppDelegate.h"
#include "tests/navigation/support/LaunchedApp.h"

namespace {

// The launched fixture app with a component "Hero": a screen holding a small box, then a
// square text whose native id, size, place and colour its props give.
class ScriptTransitions : public LaunchedAppTest<FixtureAppDelegate> {
protected:
    // The base class launches the app first, because the script evaluated here needs its running
    // runtime. The hero function stores the looks under the component id while the layout is being
    // built, before the component renders and reads them. The text is the second child, after the
    // box, so its index in the parent is 1.
    void SetUp() override {
        LaunchedAppTest::SetUp();
        // Screens receive only their component id: each hero's looks are kept by id.
        script.eval(R"JS(globalThis.heroes = {};
        AppRegistry.registerComponent('Hero', () => (props) => {
          const h = heroes[props.componentId];
          return {
            type: 'view', props: { style: { padding: h.top } },
            children: [{ type: 'view', props: { style: { width: 10, height: 10 } } },
                       { type: 'text', props: { nativeID: h.heroId, text: 'Hero',
                         style: { width: h.size, height: h.size, backgroundColor: h.color,
                                  fontSize: h.size / 4 } } }],
          };
        });
        globalThis.hero = function (id, heroId, size, top, color, options) {
          heroes[id] = { heroId: heroId, size: size, top: top, color: color };
          return { type: 'Component', id: id, data: { name: 'Hero', options: options || {} }, children: [] };
        };)JS");
    }

    UIViewControllerPtr find(const std::string& componentId) {
        return executor()->layoutManager()->findComponentForId(componentId);
    }
    // Searches only inside the given screen's own React view, so the same native id on another
    // screen is not picked up. Tests call it while a push is still pending, so they check the
    // result before using it.
    std::shared_ptr<UIView> element(const std::string& componentId, const std::string& nativeId) {
        auto adopter = LayoutProtocol::adopter(find(componentId));
        return CVXElementFinder::findElementForId(nativeId, adopter ? adopter->reactView() : nullptr);
    }
    // Moves the clock by one driver step and runs to the fence.
    void step() {
        PlatformClock::advance(AppScriptDriver::kStep);
        AppScriptDriver::fence();
    }
    // Moves the clock by one display frame and runs to the fence.
    void frame() {
        PlatformClock::advance(CADisplayLink::kFrameInterval);
        AppScriptDriver::fence();
    }
    // Reads the state the script side records for a command under its key; commands that are not
    // awaited are followed this way.
    bool pending(const std::string& key) { return script.eval("results." + key)["state"] == "pending"; }
    // Clock seconds until the command settles, moving `step` at a time (by display frames
    // unless told otherwise); a failure after `limit` seconds.
    double secondsUntilSettled(const std::string& key, double limit,
                               double step = CADisplayLink::kFrameInterval) {
        double started = PlatformClock::now();
        // Lets the command just issued reach the native side before any time passes, so the count
        // starts at the issue and not one step later.
        AppScriptDriver::fence();
        while (pending(key) && PlatformClock::now() - started < limit) {
            PlatformClock::advance(step);
            AppScriptDriver::fence();
        }
        // An EXPECT, because an ASSERT returns without a value and cannot stand in a function that
        // returns a double.
        EXPECT_FALSE(pending(key)) << key << " did not settle";
        return PlatformClock::now() - started;
    }
    // A command issued on a fresh root stack of "A", once another one (`before`) settled.
    struct StackCommand {
        const char* what;
        const char* before;
        const char* command;
    };
    // Its seconds until settled, as above.
    double secondsToSettle(const StackCommand& c, double limit, double step = CADisplayLink::kFrameInterval) {
        // A new root for every command, so that cases run in a loop do not see the screens of the
        // case before.
        EXPECT_EQ(setRootStack({"A"})["state"], "resolved");
        if (c.before)
            EXPECT_EQ(script.run(c.before)["state"], "resolved");
        return secondsUntilSettled(script.start(c.command), limit, step);
    }
};

// A list screen "Gallery" with a photo and its caption under a small box, and a detail
// screen "Detail" with both large, on a black ground: their native ids pair them.
class ScriptSharedElements : public ScriptTransitions {
protected:
    // Extends the base fixture, so its helpers and the Hero component stay available. The photo's
    // address goes in as a script global ahead of the components that use it. Detail reads detailZ
    // when it renders, so a test that wants other z-indexes has to set them before it pushes.
    void SetUp() override {
        ScriptTransitions::SetUp();
        auto photo = "file://" + PlatformSandbox::fixtureApp(package) + "/assets/LaunchImage.png";
        script.eval("globalThis.photo = { uri: '" + photo + "' };" + R"JS(
        AppRegistry.registerComponent('Gallery', () => (props) => ({
          type: 'view', props: { style: { padding: 16 } },
          children: [{ type: 'view', props: { style: { width: 10, height: 10 } } },
                     { type: 'image', props: { nativeID: 'photo', source: photo, resizeMode: 'contain',
                                               style: { width: 100, height: 100 } } },
                     { type: 'text', props: { nativeID: 'caption', text: 'A caption',
                                              style: { width: 100, height: 20 } } }],
        }));
        globalThis.detailZ = { photo: 0, caption: 0 };
        AppRegistry.registerComponent('Detail', () => (props) => ({
          type: 'view', props: {},
          children: [{ type: 'image', props: { nativeID: 'photoBig', source: photo, resizeMode: 'cover',
                                               style: { width: 400, height: 300, backgroundColor: 'black',
                                                        zIndex: detailZ.photo } } },
                     { type: 'text', props: { nativeID: 'captionBig', text: 'A caption',
                                              style: { width: 300, height: 40, fontSize: 30,
                                                       backgroundColor: 'red', zIndex: detailZ.caption } } }],
        }));
        // The pairs in the order given: 'photo' (the default) or 'caption' first.
        globalThis.detail = function (id, ms, first) {
          const pair = (from, to) => ({ fromId: from, toId: to, duration: ms });
          const pairs = [pair('photo', 'photoBig'), pair('caption', 'captionBig')];
          if (first === 'caption') pairs.reverse();
          return { type: 'Component', id: id, data: { name: 'Detail', options: { animations: { push: {
            content: { enter: { alpha: { from: 0, to: 1, duration: ms } } },
            sharedElementTransitions: pairs } } } }, children: [] };
        };)JS");
    }
    // A root stack of the gallery "L".
    ScriptValue showGallery() {
        // Replaces the whole root, so each call gives newly made gallery elements with no trace of
        // an earlier transition.
        return script.run("nav.setRoot('setRoot', {root: stack('Stack', [component('L', {}, 'Gallery')])})");
    }
};

// Everything of an element that a transition may touch, as it was.
struct ElementLooks {
    // Members are initialised in the order of their declaration, so superview is already set when
    // index is worked out from it. A view without a parent gets -1.
    explicit ElementLooks(const std::shared_ptr<UIView>& view)
        : superview(view->superview()),
          index(superview ? std::find(superview->subviews().begin(), superview->subviews().end(), view) -
                                superview->subviews().begin()
                          : -1),
          frame(view->frame()),
          bounds(view->bounds()),
          center(view->center()),
          transform(view->layer()->transform()),
          alpha(view->alpha()),
          color(view->backgroundColor()),
          cornerRadius(view->layer()->cornerRadius()),
          mask(view->autoresizingMask()) {
        // Only labels carry text; for other views the field stays null, and the comparison then
        // expects null on both sides.
        if (auto label = std::dynamic_pointer_cast<UILabel>(view))
            text = label->attributedText();
    }

    void expectSameAs(const ElementLooks& before) const {
        EXPECT_EQ(superview, before.superview);
        EXPECT_EQ(index, before.index);
        EXPECT_EQ(frame, before.frame);
        EXPECT_EQ(bounds, before.bounds);
        EXPECT_EQ(center, before.center);
        EXPECT_TRUE(CATransform3DEqualToTransform(transform, before.transform));
        EXPECT_EQ(alpha, before.alpha);
        // Compares presence first, so that a colour gained or lost fails here and the comparison
        // of values below never follows a null pointer.
        EXPECT_EQ(!color, !before.color);
        if (color && before.color)
            EXPECT_TRUE(color->isEqual(before.color));
        EXPECT_EQ(cornerRadius, before.cornerRadius);
        EXPECT_EQ(mask, before.mask);
        EXPECT_EQ(!text, !before.text);
        if (text && before.text)
            EXPECT_TRUE(text->isEqualToAttributedString(*before.text)) << text->string();
    }

    // A strong reference keeps the original parent alive, so comparing pointers cannot match
    // another view that was later created at the same address.
    std::shared_ptr<UIView> superview;
    long index;
    // Frame, bounds and centre are all kept: a frame follows from the others and the transform, so
    // it alone could hide two changes that cancel out.
    CGRect frame, bounds;
    CGPoint center;
    CATransform3D transform;
    double alpha;
    std::shared_ptr<UIColor> color;
    double cornerRadius;
    UIViewAutoresizing mask;
    std::shared_ptr<NSAttributedString> text;
};

}  // namespace

// Samples the modal's view once per step while each command is pending. The checks ask for at
// least one value strictly between the ends and not for exact ones, because the steps need not
// line up with the animation's start.
TEST_F(ScriptTransitions, AModalShowsAndGoesWithTheScriptsCustomAnimation) {
    ASSERT_EQ(setRootStack({"A"})["state"], "resolved");
    const std::string options = R"({modalPresentationStyle: 'fullScreen', animations: {
        showModal: { enter: { alpha: { from: 0, to: 1, duration: 300 },
                              translationY: { from: 300, to: 0, duration: 300 } } },
        dismissModal: { exit: { alpha: { from: 1, to: 0, duration: 400 } } } }})";
    auto shown = script.start("nav.showModal('showM', component('M', " + options + "))");
    std::vector<double> alphas, offsets;
    for (int i = 0; i < 12 && script.eval("results." + shown)["state"] == "pending"; ++i) {
        step();
        // The controller exists before its view is loaded and presented. Asking for the view
        // earlier could load it from the test, so the loop looks only at a loaded and presented
        // one.
        if (auto modal = find("M"); modal && modal->isViewLoaded() && modal->presentingViewController()) {
            alphas.push_back(modal->view()->alpha());
            offsets.push_back(modal->view()->layer()->transform().m42);
        }
    }
    ASSERT_EQ(script.settle(shown)["state"], "resolved");
    auto modal = find("M");
    EXPECT_TRUE(executor()->modalManager()->showModalTransitionDelegate());
    // Frames in between: partly faded in, partly moved up; then in place.
    EXPECT_TRUE(std::any_of(alphas.begin(), alphas.end(), [](double a) { return a > 0 && a < 1; }))
        << ::testing::PrintToString(alphas);
    EXPECT_TRUE(std::any_of(offsets.begin(), offsets.end(), [](double y) { return y > 0 && y < 300; }))
        << ::testing::PrintToString(offsets);
    EXPECT_EQ(modal->view()->alpha(), 1);
    EXPECT_TRUE(CATransform3DIsIdentity(modal->view()->layer()->transform()));
    // Drops the events of the showing, so the check at the end sees only what the dismissal sent.
    script.takeEvents();

    auto dismissed = script.start("nav.dismissModal('dismissM', 'M', {})");
    std::vector<double> fading;
    for (int i = 0; i < 12 && script.eval("results." + dismissed)["state"] == "pending"; ++i) {
        step();
        // The local pointer keeps the modal alive, so its view can be read even on the step in
        // which it is dismissed.
        fading.push_back(modal->view()->alpha());
    }
    ASSERT_EQ(script.settle(dismissed)["state"], "resolved");
    EXPECT_TRUE(std::dynamic_pointer_cast<ScreenReversedAnimationController>(
        executor()->modalManager()->dismissModalTransitionDelegate()));
    EXPECT_TRUE(std::any_of(fading.begin(), fading.end(), [](double a) { return a > 0 && a < 1; }))
        << ::testing::PrintToString(fading);
    // Each sample is one step during which the command was still pending when the step began, so a
    // dismissal that skipped its animation would leave too few.
    EXPECT_GE(fading.size(), 7u) << "the dismissal lasted its 0.4 s";
    EXPECT_EQ(window()->rootViewController()->presentedViewController(), nullptr);
    auto names = AppScriptDriver::names(script.takeEvents());
    EXPECT_NE(std::find(names.begin(), names.end(), "CVX.ModalDismissed"), names.end());
}

TEST_F(ScriptTransitions, APushCarriesASharedElementAndPutsItBack) {
    auto root =
        script.run("nav.setRoot('setRoot', {root: stack('Stack', [hero('A', 'small', 40, 100, 'red')])})");
    ASSERT_EQ(root["state"], "resolved");
    auto from = element("A", "small");
    ASSERT_TRUE(from) << UIViewDump::dump(window());
    EXPECT_EQ(from->frame().size, CGSizeMake(40, 40));
    auto parent = from->superview();
    // The place and size to return to, kept before the push borrows the element.
    auto frame = from->frame();
    // The second pair names an element that does not exist. It must neither stop the first pair
    // from travelling nor keep the push from settling.
    const std::string push = R"(nav.push('pushB', 'A', hero('B', 'big', 200, 0, 'blue', {animations: {push: {
        sharedElementTransitions: [{ fromId: 'small', toId: 'big', duration: 400 },
                                   { fromId: 'small', toId: 'missing' }] }}})))";
    auto pushed = script.start(push);
    bool sawTravel = false;
    for (int i = 0; i < 16 && script.eval("results." + pushed)["state"] == "pending"; ++i) {
        step();
        auto to = element("B", "big");
        if (to && to->isHidden())
            sawTravel = true;
    }
    ASSERT_EQ(script.settle(pushed)["state"], "resolved");
    EXPECT_TRUE(sawTravel) << "the incoming element hides while the pair travels";
    auto to = element("B", "big");
    ASSERT_TRUE(to);
    EXPECT_FALSE(to->isHidden());
    EXPECT_EQ(from->superview(), parent) << "the borrowed text is back in its place";
    // Index 1 is the place right after the small box; an element simply appended or inserted at
    // the front of a longer list would not prove the order was kept.
    EXPECT_EQ(parent->subviews().at(1), from);
    EXPECT_EQ(from->frame(), frame);
    EXPECT_EQ(rootStackIds(), (std::vector<std::string>{"A", "B"}));
}

// However a transition ends, the elements it borrowed go home as they were and nothing
// moves them afterwards: cut short by a pop or by a new root 0.3 s into a 2 s push, or
// run to its end.
TEST_F(ScriptSharedElements, EveryEndOfATransitionPutsTheBorrowedElementsBackExactly) {
    struct Case {
        const char* what;
        const char* interruption;  // none: the push runs to its end
    };
    const Case cases[] = {
        {"popped 0.3 s in", "nav.pop('popD', 'D', {})"},
        {"a new root 0.3 s in", "nav.setRoot('newRoot', {root: stack('Other', [component('X')])})"},
        {"run to its end", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(showGallery()["state"], "resolved");
        // These pointers keep the elements alive after a new root has removed the gallery, so they
        // can still be examined at the end of that case.
        auto photo = element("L", "photo");
        auto caption = element("L", "caption");
        ASSERT_TRUE(photo && caption) << UIViewDump::dump(window());
        ASSERT_TRUE(std::dynamic_pointer_cast<UIImageView>(photo)->image());
        const ElementLooks photoBefore(photo), captionBefore(caption);

        auto pushed = script.start("nav.push('pushD', 'L', detail('D', 2000))");
        // No time passes here: the elements are expected to have left their parents as soon as the
        // push has been handled.
        AppScriptDriver::fence();
        ASSERT_NE(photo->superview(), photoBefore.superview) << "the photo travels";
        // 18 frames of 1/60 s, well inside the 2 s push, so the interruption meets elements in
        // mid-flight.
        for (int i = 0; i < 18; ++i) frame();  // 0.3 s
        ASSERT_NE(photo->frame(), photoBefore.frame) << "the photo is on its way";
        std::string cut;
        if (c.interruption) {
            cut = script.start(c.interruption);
            AppScriptDriver::fence();
        }
        // Long past the 2 s the push asked for.
        script.idle(3);
        // The push resolves even when it is cut short, so the script is not left with a command
        // that never settles.
        EXPECT_EQ(script.eval("results." + pushed)["state"], "resolved");
        if (c.interruption)
            EXPECT_EQ(script.eval("results." + cut)["state"], "resolved");
        {
            SCOPED_TRACE("photo");
            ElementLooks(photo).expectSameAs(photoBefore);
        }
        {
            SCOPED_TRACE("caption");
            ElementLooks(caption).expectSameAs(captionBefore);
        }
        // Only the uninterrupted push leaves the detail screen on the stack, and there the
        // incoming photo must be visible again.
        if (!c.interruption) {
            EXPECT_FALSE(element("D", "photoBig")->isHidden());
            EXPECT_EQ(rootStackIds(), (std::vector<std::string>{"L", "D"}));
        }
    }
}

// A custom push waits for its screen's render before it is pushed: the animation starts
// on the next frame, not when the wait for a further mount gives up.
TEST_F(ScriptTransitions, APushedScreenMovesFromTheFrameAfterItMounted) {
    ASSERT_EQ(setRootStack({"A"})["state"], "resolved");
    auto pushed = script.start(R"(nav.push('pushB', 'A', component('B', {animations: {push: {content: {
        enter: { translationX: { from: 400, to: 0, duration: 400 } } }}}})))");
    // Clock times of the first sighting; -1 means not seen yet and also fails the checks after the
    // loop.
    double mountedAt = -1, movedAt = -1;
    AppScriptDriver::fence();
    // At most 60 frames, or 1 s, against an animation of 0.4 s. The state is sampled before the
    // clock moves, so a time recorded here belongs to the frame that has just been run.
    for (int i = 0; i < 60 && pending(pushed); ++i) {
        auto b = find("B");
        auto adopter = b ? LayoutProtocol::adopter(b) : nullptr;
        if (mountedAt < 0 && adopter && adopter->reactView() && adopter->reactView()->isMounted())
            mountedAt = PlatformClock::now();
        // Moving means on screen, no longer hidden by an alpha of 0, and already left of the
        // starting offset of 400. A view that merely sits at its start does not count.
        if (movedAt < 0 && b && b->isViewLoaded() && b->view()->window() && b->view()->alpha() == 1 &&
            b->view()->layer()->transform().m41 < 400)
            movedAt = PlatformClock::now();
        frame();
    }
    ASSERT_EQ(script.settle(pushed)["state"], "resolved");
    ASSERT_GE(mountedAt, 0);
    ASSERT_GE(movedAt, 0);
    // Two frames are about 0.033 s, and the 1e-9 takes up rounding in the added times.
    EXPECT_LE(movedAt - mountedAt, 2 * CADisplayLink::kFrameInterval + 1e-9) << "the first frame came late";
    EXPECT_TRUE(CATransform3DIsIdentity(find("B")->view()->layer()->transform()));
}

// Each custom transition of 400 ms settles its command 400 ms and a frame or two after
// it was issued.
TEST_F(ScriptTransitions, CustomTransitionsSettleInTheirOwnTime) {
    // The pop and the dismissal need a screen to remove, so a first command shows it and has
    // settled before timing begins. The pushed screen turns its own push animation off.
    const StackCommand cases[] = {
        {"push", nullptr, R"(nav.push('p', 'A', component('B', {animations: {push: {content: {
            enter: { translationX: { from: 400, to: 0, duration: 400 } } }}}})))"},
        {"pop",
         R"(nav.push('p', 'A', component('B', {animations: {push: {enabled: false}, pop: {content: {
            exit: { translationX: { from: 0, to: 400, duration: 400 } } }}}})))",
         "nav.pop('q', 'B', {})"},
        {"modal", nullptr, R"(nav.showModal('m', component('M', {animations: {showModal: {
            enter: { alpha: { from: 0, to: 1, duration: 400 } } }}})))"},
        {"modal dismissal",
         R"(nav.showModal('m', component('M', {modalPresentationStyle: 'fullScreen', animations: {
            dismissModal: { exit: { alpha: { from: 1, to: 0, duration: 400 } } }}})))",
         "nav.dismissModal('d', 'M', {})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        double seconds = secondsToSettle(c, 2);
        // The window is 0.4 to about 0.433 s. The lower edge catches a command that settles before
        // its animation ends, the upper one a start delayed by a wait for a mount.
        EXPECT_GE(seconds, 0.4 - 1e-9);
        EXPECT_LE(seconds, 0.4 + 2 * CADisplayLink::kFrameInterval + 1e-9);
    }
}

// Times from the scripts are bounded: a transition asked to last or to wait for ever ends
// all the same, and its command settles.
TEST_F(ScriptTransitions, HugeDurationsAndDelaysStillEndTheTransition) {
    // The cases cover durations and start delays, alone and together, for every kind of command
    // that animates here: push, pop, new stack root, modal and dismissal.
    const StackCommand cases[] = {
        {"push lasting 1e9 ms", nullptr, R"(nav.push('p', 'A', component('B', {animations: {push: {content: {
            enter: { alpha: { from: 0, to: 1, duration: 1e9 } } }}}})))"},
        {"push lasting the largest number", nullptr,
         R"(nav.push('p', 'A', component('B', {animations: {push: {
            content: { enter: { alpha: { from: 0, to: 1, duration: Number.MAX_VALUE } } }}}})))"},
        {"push starting after 1e300 ms", nullptr, R"(nav.push('p', 'A', component('B', {animations: {push: {
            content: { enter: { alpha: { from: 0, to: 1, startDelay: 1e300 } } }}}})))"},
        {"pop starting after 1e300 ms",
         "nav.push('p', 'A', component('B', {animations: {push: {enabled: false}, pop: {content: {"
         " exit: { alpha: { from: 1, to: 0, startDelay: 1e300, duration: 1e9 } } }}}}))",
         "nav.pop('q', 'B', {})"},
        {"new stack root lasting 1e9 ms", nullptr,
         R"(nav.setStackRoot('s', 'A', [component('C', {animations: {
            push: { content: { enter: { alpha: { from: 0, to: 1, duration: 1e9 } } } }}})]))"},
        {"modal lasting the largest number", nullptr, R"(nav.showModal('m', component('M', {animations: {
            showModal: { enter: { alpha: { from: 0, to: 1, duration: Number.MAX_VALUE, startDelay: 1e300 } } }}})))"},
        {"modal dismissal starting after 1e300 ms",
         "nav.showModal('m', component('M', {modalPresentationStyle: 'fullScreen', animations: {"
         " dismissModal: { exit: { alpha: { to: 0, startDelay: 1e300 } } }}}))",
         "nav.dismissModal('d', 'M', {})"},
    };
    // A transition may have both a delay and a duration, and each may take up to kLongest, hence
    // twice that.
    const double bound = 2 * TimeInterval::kLongest;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Steps of half a second keep the long wait to few iterations. The time measured can be up
        // to one step too long, hence the 0.5 of tolerance; the limit lies further out, so a late
        // finish is still measured before the loop gives up.
        EXPECT_LE(secondsToSettle(c, bound + 1, 0.5), bound + 0.5);
    }
}

// The travelling elements lie in the container by the z-index of their incoming partner,
// whatever the order of the pairs; two elements of one parent go back in their order.
TEST_F(ScriptSharedElements, ElementsTravelByZIndexAndGoBackInTheirOrder) {
    struct Case {
        int photoZ, captionZ;
        const char* firstPair;
    };
    // Both z orders are tried with both listing orders. If the listing decided the stacking, the
    // two cases with the same first pair would come out alike and one of them would fail.
    const Case cases[] = {{2, 1, "photo"}, {1, 2, "photo"}, {2, 1, "caption"}, {1, 2, "caption"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "photo z " << c.photoZ << ", caption z " << c.captionZ << ", "
                                          << c.firstPair << " listed first");
        // Set before the push, because the detail screen reads the values when it renders.
        script.eval("detailZ = { photo: " + std::to_string(c.photoZ) +
                    ", caption: " + std::to_string(c.captionZ) + " }");
        ASSERT_EQ(showGallery()["state"], "resolved");
        auto photo = element("L", "photo");
        auto caption = element("L", "caption");
        ASSERT_TRUE(photo && caption);
        auto parent = photo->superview();
        // A copy, not a reference: the parent's own list changes while the elements are away.
        const auto order = parent->subviews();

        auto pushed =
            script.start("nav.push('pushD', 'L', detail('D', 400, '" + std::string(c.firstPair) + "'))");
        AppScriptDriver::fence();
        frame();
        // Each borrowed element travels inside its own view in the container.
        auto photoCarrier = photo->superview();
        auto captionCarrier = caption->superview();
        // Both elements must have left the gallery for carriers of their own; otherwise the order
        // compared below would not be that of travelling elements.
        ASSERT_TRUE(photoCarrier && captionCarrier && photoCarrier != parent && captionCarrier != parent);
        auto container = photoCarrier->superview();
        ASSERT_TRUE(container);
        ASSERT_EQ(captionCarrier->superview(), container);
        const auto& stacked = container->subviews();
        auto photoAt = std::find(stacked.begin(), stacked.end(), photoCarrier);
        auto captionAt = std::find(stacked.begin(), stacked.end(), captionCarrier);
        // Later subviews lie on top. With photo 1 and caption 2 the photo's carrier must come
        // first; with 2 and 1 it must come second.
        EXPECT_EQ(photoAt < captionAt, c.photoZ < c.captionZ) << "the higher z-index lies on top";

        ASSERT_EQ(script.settle(pushed)["state"], "resolved");
        // Compares the whole list of children, so the box, the photo and the caption must all be
        // back in their old order, whichever element was returned first.
        EXPECT_EQ(parent->subviews(), order);
    }
}
