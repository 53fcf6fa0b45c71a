/*
 * Drives native signature pads through a script surface, as an app would. Each test mounts pads
 * from the bundle, draws on their canvases with synthetic gestures, sends save or reset commands
 * by view tag, then checks the events, the PNG on disk and the ink left. Commands and events cross
 * between the scripts and the main queue, so a test must wait with events() or settle() before it
 * checks a result. The last test builds its pads directly, without the host, to check layout
 * alone.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "modules/signature/PPSSignatureView.h"
#include "modules/signature/RSSignatureView.h"
#include "modules/signature/RSSignatureViewManager.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/quartz/CGImage.h"
#include "platform/runtime/RCTHost.h"
#include "platform/runtime/RCTSurface.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "support/PlatformSandbox.h"
#include "tests/modules/support/ModuleHost.h"

namespace {

namespace fs = std::filesystem;
using State = UIGestureRecognizerState;

// Pads by name, each reporting its events into `events` with its name.
const char* const kPads = R"JS(
  globalThis.events = [];
  AppRegistry.registerComponent('Pads', () => (props) => ({
    type: 'view',
    children: props.pads.map((name) => ({
      type: 'RSSignatureView',
      props: {
        style: { width: 300, height: 200 },
        strokeColor: '#FF0000',
        onSaveEvent: (event) => events.push(Object.assign({ pad: name, kind: 'save' }, event)),
        onDragEvent: (event) => events.push(Object.assign({ pad: name, kind: 'drag' }, event)),
      },
    })),
  }));
)JS";

class SignatureViewManagerTest : public testing::Test {
protected:
    void SetUp() override {
        // At scale 1 a point is one pixel, so the saved image of a 300-point pad is 300 pixels
        // wide and the pixel checks can use the stroke's own coordinates.
        PlatformSettings::update([](PlatformSettings& settings) { settings.screenScale = 1; });
        RSSignatureViewManager::registerModule();
        scripts = std::make_unique<ModuleHost>(kPads);
    }
    void TearDown() override {
        // A test that never mounted has no surface. One that did stops it while the host is still
        // there.
        if (surface)
            surface->stop();
        scripts.reset();
    }

    // Mounts the pads and lays them out; answers them in order.
    std::vector<std::shared_ptr<RSSignatureView>> mount(const std::vector<std::string>& names) {
        // The first call creates the surface and later ones only change its props, so a second
        // mount updates the same tree instead of building a new one.
        ScriptValue properties = {{"pads", names}};
        if (!surface)
            surface = scripts->host()->createSurface("Pads", properties);
        else
            surface->setProperties(properties);
        std::vector<std::shared_ptr<RSSignatureView>> pads;
        // The condition may run many times, so the list is rebuilt on every pass. A wait that ends
        // without the expected pads still returns what was found, which is why callers assert the
        // size first.
        NSRunLoop::mainRunLoop().runUntil([&] {
            pads.clear();
            if (surface->view()->subviews().empty())
                return false;
            for (auto& view : surface->view()->subviews()[0]->subviews())
                if (auto pad = std::dynamic_pointer_cast<RSSignatureView>(view))
                    pads.push_back(pad);
            return pads.size() == names.size();
        });
        for (auto& pad : pads) pad->layoutIfNeeded();
        return pads;
    }
    // Draws one horizontal stroke at y = 100 from x = 30 to x = 270, with 24 moves between start
    // and end. It crosses (150, 100) and stays well away from (150, 40), the two points the image
    // test samples.
    void sign(const std::shared_ptr<RSSignatureView>& pad) {
        auto canvas = pad->sign();
        canvas->pan(State::Began, {30, 100}, {});
        for (double x = 40; x <= 270; x += 10) canvas->pan(State::Changed, {x, 100}, {});
        canvas->pan(State::Ended, {270, 100}, {});
    }
    // Returns once the script has run, which may be before the native side has acted. Follow it
    // with events() when an event is due, or with settle() when none is.
    void command(const std::string& name, long tag) {
        scripts->evaluate("NativeModules.RSSignatureViewManager." + name + "(" + std::to_string(tag) + ")");
    }
    // Waits until the scripts hold this many events; answers them.
    ScriptValue events(size_t count) {
        ScriptValue all;
        NSRunLoop::mainRunLoop().runUntil([&] {
            // The list only grows within a test and the wait accepts more than `count`, so callers
            // compare the exact size to catch an event too many.
            all = scripts->evaluate("events");
            return all.size() >= count;
        });
        return all;
    }
    // Lets every command and event sent so far arrive.
    void settle() {
        // The first round trip flushes the scripts' calls, the main queue then carries them out,
        // and the second round trip lets the scripts take in events sent meanwhile. Leaving out a
        // step could let a check for something that must not happen pass too early.
        scripts->evaluate("0");
        NSRunLoop::mainRunLoop().runPending();
        scripts->evaluate("0");
    }
    // The path holds neither name nor tag, so each save replaces the file of the one before,
    // whichever pad it came from.
    std::string signaturePath() const {
        return NSSearchPathForDirectoriesInDomains(NSDocumentDirectory, NSUserDomainMask, true).front() +
               "/signature.png";
    }

    // Declared first and so destroyed last, after the host and the surface that may still use what
    // it provides.
    PlatformSandbox sandbox;
    std::unique_ptr<ModuleHost> scripts;
    std::shared_ptr<RCTSurface> surface;
};

TEST_F(SignatureViewManagerTest, SavingByTagWritesThatPadsInkAndTellsItsCallback) {
    auto pads = mount({"first", "second"});
    ASSERT_EQ(pads.size(), 2u);
    sign(pads[0]);
    sign(pads[1]);
    // Each finished stroke reports one drag event, in signing order, so the second entry belongs
    // to the second pad.
    auto drags = events(2);
    ASSERT_EQ(drags.size(), 2u);
    // Compares the whole object, so an extra or missing key in the event fails too.
    EXPECT_EQ(
        drags[1],
        (ScriptValue{{"pad", "second"}, {"kind", "drag"}, {"dragged", true}, {"target", pads[1]->tag()}}));

    // Both pads hold ink here, so only the tag decides which one is saved and wiped.
    command("saveImage", pads[1]->tag());
    auto all = events(3);
    ASSERT_EQ(all.size(), 3u);
    auto saved = all[2];
    EXPECT_EQ(saved["pad"], "second");
    EXPECT_EQ(saved["target"], pads[1]->tag());
    EXPECT_EQ(saved["pathName"], signaturePath());
    auto file = NSData::dataWithContentsOfFile(signaturePath());
    ASSERT_TRUE(file);
    // The event carries the PNG as base64 text, which must decode to the very bytes that were
    // written.
    EXPECT_EQ(NSData::initWithBase64EncodedString(saved["encoded"].get<std::string>()), file);

    auto image = CGImageCreateWithPNGData(file->bytes());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 300u);
    // The stroke colour '#FF0000' arrives as opaque red, while 60 points above the stroke the
    // image is fully transparent: the pad's background is not part of the picture.
    EXPECT_EQ(image->pixelAt(150, 100), (CGPixel{255, 0, 0, 255})) << "ink along the stroke";
    EXPECT_EQ(image->pixelAt(150, 40).alpha, 0);
    EXPECT_FALSE(pads[1]->sign()->hasSignature()) << "a saved pad is wiped";
    EXPECT_TRUE(pads[0]->sign()->hasSignature()) << "the other pad keeps its ink";

    command("resetImage", pads[0]->tag());
    settle();
    EXPECT_FALSE(pads[0]->sign()->hasSignature());
}

TEST_F(SignatureViewManagerTest, SquarePropsFitTheSavedImage) {
    auto pads = mount({"only"});
    ASSERT_EQ(pads.size(), 1u);
    // The bundle does not pass this prop, so it is set on the native view directly, before the
    // stroke is drawn.
    pads[0]->setProps({{"square", true}});
    sign(pads[0]);
    command("saveImage", pads[0]->tag());
    // The drag and the save make two events. Waiting for the second ensures that the file is
    // written before it is read.
    ASSERT_EQ(events(2).size(), 2u);
    auto image = CGImageCreateWithPNGFile(signaturePath());
    ASSERT_TRUE(image);
    // The 300 by 200 pad is scaled by 4/3 to a width of 400. The height, 200 * 4/3 = 266.67, comes
    // out as 267 whole pixels.
    EXPECT_EQ(image->width(), 400u);
    EXPECT_EQ(image->height(), 267u);
}

TEST_F(SignatureViewManagerTest, AnEmptyPadOrAnUnknownTagLeavesTheEarlierSignature) {
    auto pads = mount({"only"});
    ASSERT_EQ(pads.size(), 1u);
    sign(pads[0]);
    command("saveImage", pads[0]->tag());
    ASSERT_EQ(events(2).size(), 2u);
    auto before = NSData::dataWithContentsOfFile(signaturePath());
    ASSERT_TRUE(before);

    // The save above wiped the pad, so this dot is its only ink.
    pads[0]->sign()->tap(State::Ended, {40, 40});  // a dot alone is no signature
    command("saveImage", pads[0]->tag());
    command("saveImage", 999999);
    // Neither command should send an event, so there is none to wait for.
    settle();
    EXPECT_EQ(events(2).size(), 2u) << "no save event without a signature";
    EXPECT_EQ(NSData::dataWithContentsOfFile(signaturePath()), before);
}

TEST_F(SignatureViewManagerTest, AFailedWriteKeepsTheInk) {
    auto pads = mount({"only"});
    ASSERT_EQ(pads.size(), 1u);
    sign(pads[0]);
    // A directory at the target path makes the write fail without touching permissions.
    fs::create_directories(signaturePath());  // a folder where the file would go

    command("saveImage", pads[0]->tag());
    settle();
    // The pad is wiped only after a successful write, so the user can try again without signing
    // anew.
    EXPECT_TRUE(pads[0]->sign()->hasSignature());
    EXPECT_EQ(events(1).size(), 1u) << "only the drag";
}

TEST_F(SignatureViewManagerTest, PadsStayAcrossMountsAndGoWithTheirNodes) {
    auto pads = mount({"first", "second"});
    ASSERT_EQ(pads.size(), 2u);
    sign(pads[1]);
    // Weak references let the test see the pad and its canvas go without keeping them alive
    // itself.
    std::weak_ptr<RSSignatureView> second = pads[1];
    std::weak_ptr<PPSSignatureView> secondCanvas = pads[1]->sign();

    auto again = mount({"first", "second"});
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[1], pads[1]) << "a remount keeps the pad and its ink";
    EXPECT_TRUE(again[1]->sign()->hasSignature());

    // The test's own strong references must go before the check: this list here, and `again` when
    // the next mount's result replaces it.
    pads.clear();
    again = mount({"first"});
    ASSERT_EQ(again.size(), 1u);
    EXPECT_TRUE(second.expired());
    EXPECT_TRUE(secondCanvas.expired());
}

TEST_F(SignatureViewManagerTest, PhoneAndTabletLayOutTheButtonsAndLine) {
    for (auto idiom : {UIUserInterfaceIdiom::Phone, UIUserInterfaceIdiom::Pad}) {
        // The idiom is set before the pad is created, so that both its subviews and its layout
        // follow it.
        PlatformSettings::update([&](PlatformSettings& settings) { settings.idiom = idiom; });
        auto pad = RSSignatureView::create({});
        pad->setFrame({0, 0, 300, 200});
        pad->layoutIfNeeded();
        ASSERT_TRUE(pad->sign() && pad->saveButton() && pad->resetButton() && pad->titleLabel());
        EXPECT_EQ(pad->sign()->bounds().size, CGSizeMake(300, 200));
        if (idiom == UIUserInterfaceIdiom::Pad) {
            // On a tablet the buttons sit in the top corners: save starts at 300 - 80 = 220, reset
            // at 0.
            EXPECT_EQ(pad->saveButton()->frame(), CGRectMake(220, 0, 80, 55));
            EXPECT_EQ(pad->resetButton()->frame(), CGRectMake(0, 0, 80, 55));
            EXPECT_EQ(pad->titleLabel()->center(), CGPointMake(150, 80));
            EXPECT_EQ(pad->titleLabel()->text()->size(), 2 + 51 * 2u);
        } else {
            // Turned a quarter turn, the buttons' frames hold their turned bounds.
            EXPECT_EQ(pad->saveButton()->bounds().size, CGSizeMake(55, 80));
            // On a phone the buttons stand in a column at the right edge: x = 300 - 55 / 2 =
            // 272.5, with save at the bottom (200 - 80 / 2 = 160) and reset at the top (80 / 2 =
            // 40).
            EXPECT_EQ(pad->saveButton()->center(), CGPointMake(272.5, 160));
            EXPECT_EQ(pad->resetButton()->center(), CGPointMake(272.5, 40));
            EXPECT_EQ(pad->titleLabel()->center(), CGPointMake(40, 100));
            // The phone's line is shorter, 2 + 33 * 2 = 68 against 2 + 51 * 2 = 104 on the tablet.
            EXPECT_EQ(pad->titleLabel()->text()->size(), 2 + 33 * 2u);
        }
        EXPECT_TRUE(pad->border()->path()) << "the border shows by default";
        pad->setProps({{"showBorder", false}});
        pad->layoutIfNeeded();
        EXPECT_FALSE(pad->border()->path());
    }
}

}  // namespace
