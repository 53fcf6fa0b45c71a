/*
 * Defines a small native view, the dial, with its manager, and mounts it through a script
 * component to follow a custom view through its life. Properties given to render go to the
 * surface, the script turns them into a tree, and the manager makes the views and receives their
 * props. The tests then check that views are reused, that they are released when their node
 * leaves, and that events sent from native code arrive at the right script callback. Mounting is
 * not immediate, so render waits until the wanted dials are there.
 */
#include <gtest/gtest.h>

#include "RuntimeFixture.h"
#include "platform/runtime/RCTSurface.h"
#include "platform/runtime/RCTSurfacePresenter.h"
#include "platform/runtime/RCTViewManager.h"
#include "platform/uikit/UIView.h"

namespace {

// A view that remembers the props it was given and counts its mounts.
class RCTDialView : public UIView {
public:
    ScriptValue props;
    int mounts = 0;
};

// Makes dials; its command "ping" fires the dial's onPing callback.
class RCTDialViewManager : public RCTViewManager {
public:
    std::shared_ptr<UIView> view() override { return std::make_shared<RCTDialView>(); }
    void setProps(const std::shared_ptr<UIView>& view, const ScriptValue& props) override {
        // The cast needs no check because view() makes nothing but dials.
        auto dial = std::static_pointer_cast<RCTDialView>(view);
        dial->props = props;
        // Counts calls of setProps, not views made: a dial that is kept through a second render
        // reads 2.
        ++dial->mounts;
    }
    void exportMethods(RCTMethodExporter& exporter) override {
        exporter.method("ping", &RCTDialViewManager::ping);
    }
    // The tag comes from script as a number, hence the double, and is cast back to the long that
    // view tags use.
    void ping(double tag, std::string text) {
        dispatchEvent(viewForTag(static_cast<long>(tag)), "onPing", {{"text", text}});
    }
};

// The first dial depends on showDial: when that is false, the && leaves false in the list, which
// makes no view. The second dial is there either way, with level 0 and no onPing, so the panel has
// two dials or one.
const char* const kDialPanel = R"JS(
    globalThis.pings = [];
    AppRegistry.registerComponent('Panel', () => (props) => ({
      type: 'view',
      children: [
        props.showDial && { type: 'RCTDialView', props: { level: props.level, style: { width: 40, height: 30 },
                                                    onPing: (event) => pings.push(event) } },
        { type: 'RCTDialView', props: { level: 0 } },
      ],
    }));
)JS";

class ViewManagerTest : public RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        RCTRegisterViewManager<RCTDialViewManager>("RCTDialViewManager");
        makeHost(kDialPanel);
        ASSERT_TRUE(startAndWaitForLoad());
    }
    // The dials of the mounted tree, in tree order.
    std::vector<std::shared_ptr<RCTDialView>> dials() {
        std::vector<std::shared_ptr<RCTDialView>> found;
        // The surface's view holds the component's root view as its first subview, and the dials
        // are children of that root. Before the first mount there is none, and the answer is
        // empty.
        if (surface && !surface->view()->subviews().empty()) {
            for (auto& view : surface->view()->subviews()[0]->subviews())
                if (auto dial = std::dynamic_pointer_cast<RCTDialView>(view))
                    found.push_back(dial);
        }
        return found;
    }
    // The first call creates the surface and later ones change its properties. The dial count
    // alone can't show that a new tree is mounted, since it may stay at 2, so the first dial's
    // level is compared too. Thus each render in a test needs a new level, and dialCount must be
    // at least 1 because dials()[0] is read once the count matches.
    bool render(const ScriptValue& properties, size_t dialCount) {
        if (!surface)
            surface = host->createSurface("Panel", properties);
        else
            surface->setProperties(properties);
        return waitFor([&] {
            return dials().size() == dialCount &&
                   dials()[0]->props.value("level", -1) == properties.value("level", 0);
        });
    }
    std::shared_ptr<RCTSurface> surface;
};

TEST_F(ViewManagerTest, TheManagerMakesTheViewAndSetsItsPropsOnEveryMount) {
    EXPECT_EQ(RCTViewManagerComponentName("RCTDialViewManager"), "RCTDialView");
    ASSERT_TRUE(render({{"showDial", true}, {"level", 3}}, 2));
    auto dial = dials()[0];
    EXPECT_EQ(dial->props["level"], 3);
    EXPECT_EQ(dial->frame(), CGRectMake(0, 0, 40, 30));
    EXPECT_EQ(host->surfacePresenter()->findComponentViewWithTag(dial->tag()), dial);

    ASSERT_TRUE(render({{"showDial", true}, {"level", 5}}, 2));
    EXPECT_EQ(dials()[0], dial) << "the same node at the same place keeps its view";
    EXPECT_EQ(dial->props["level"], 5);
    EXPECT_EQ(dial->mounts, 2);
}

TEST_F(ViewManagerTest, AViewWhoseNodeLeavesIsLetGo) {
    ASSERT_TRUE(render({{"showDial", true}, {"level", 1}}, 2));
    // Held weakly, so that the test itself doesn't keep the view alive and hide whether the others
    // let go of it.
    std::weak_ptr<RCTDialView> gone = dials()[0];
    long tag = dials()[0]->tag();
    auto manager = std::dynamic_pointer_cast<RCTViewManager>(host->moduleForName("DialViewManager"));
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->viewForTag(tag), gone.lock());

    // With showDial false the fixed dial moves up to first place. Its level is 0, so that is the
    // level to ask for here.
    ASSERT_TRUE(render({{"showDial", false}, {"level", 0}}, 1));
    EXPECT_TRUE(gone.expired());
    EXPECT_FALSE(manager->viewForTag(tag));
}

TEST_F(ViewManagerTest, EventsReachTheCallbackOfTheNodeWithTheTarget) {
    ASSERT_TRUE(render({{"showDial", true}, {"level", 1}}, 2));
    long tag = dials()[0]->tag();
    long other = dials()[1]->tag();

    // This dial has no onPing, so its event should reach no callback. It is sent first: if it went
    // to the wrong callback, 'none' would show up in pings ahead of 'hello'.
    eval("NativeModules.DialViewManager.ping(" + std::to_string(other) + ", 'none')");
    eval("NativeModules.DialViewManager.ping(" + std::to_string(tag) + ", 'hello')");
    ASSERT_TRUE(waitFor([&] { return eval("pings.length") == 1; }));
    // The manager sent only the text; the target, which is the tag of the view, is added on the
    // way to the script.
    EXPECT_EQ(eval("pings[0]"), (ScriptValue{{"text", "hello"}, {"target", tag}}));

    // After a new render the callback of the new tree answers.
    ASSERT_TRUE(render({{"showDial", true}, {"level", 2}}, 2));
    // The tag from before the render still works, because the dial at the same place keeps its
    // view.
    eval("NativeModules.DialViewManager.ping(" + std::to_string(tag) + ", 'again')");
    ASSERT_TRUE(waitFor([&] { return eval("pings.length") == 2; }));
    EXPECT_EQ(eval("pings[1].text"), "again");
}

}  // namespace
