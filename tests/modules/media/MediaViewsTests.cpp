/*
 * Checks two native views, the camera viewfinder and the upload item picture, either mounted
 * through a script component or built directly. Mounted tests go through mount, which creates one
 * surface, later only changes its properties, and runs the main queue until the new frame has
 * reached the native view. Pictures arrive asynchronously, so a test first waits for the one it
 * expects and then calls deliver, giving late ones the chance to replace it. The fixture holds a
 * second script host beside the inherited one.
 */
#include "modules/media/UploadItem/RNUploadItemView.h"
#include "modules/media/Viewfinder/Viewfinder.h"
#include "platform/foundation/NSLog.h"
#include "platform/runtime/RCTHost.h"
#include "platform/runtime/RCTSurface.h"
#include "platform/uikit/UIColor.h"
#include "tests/modules/media/MediaModuleFixture.h"

namespace {

// A viewfinder and an upload item view placed by the scripts.
const char* const kMediaViewsBundle = R"JS(
  AppRegistry.registerComponent('MediaViews', () => (props) => ({
    type: 'view',
    children: [
      { type: 'RNViewfinderView', props: { style: { left: props.left, top: 30, width: props.width, height: 120 } } },
      { type: 'UploadItemViewV2', props: { style: { width: 50, height: 50 }, configuration: props.configuration } },
    ],
  }));
)JS";

class MediaViewsTest : public MediaModuleTest {
protected:
    // Camera access is granted before a viewfinder exists, and both view managers are registered
    // before the host that uses them is built, the same order the base fixture follows for its
    // modules.
    MediaViewsTest() {
        AVCaptureDevice::setAuthorizationStatus(AVAuthorizationStatus::Authorized);
        RNViewfinderViewManager::registerModule();
        RNUploadItemViewManager::registerModule();
        views = std::make_unique<ModuleHost>(kMediaViewsBundle);
    }
    // The surface is stopped while the host that created it still exists. It is null in tests that
    // never mount.
    ~MediaViewsTest() override {
        if (surface)
            surface->stop();
        views.reset();
    }

    // Mounts (or updates) the views; answers them once the scripts' frame is applied.
    std::pair<std::shared_ptr<Viewfinder>, std::shared_ptr<RNUploadItemView>> mount(
        const ScriptValue& properties) {
        // Later calls reuse the surface, so the native views stay the same objects and a test can
        // follow one across updates.
        if (!surface)
            surface = views->host()->createSurface("MediaViews", properties);
        else
            surface->setProperties(properties);
        std::shared_ptr<Viewfinder> viewfinder;
        std::shared_ptr<RNUploadItemView> item;
        // The views appear only after the scripts have rendered. Matching the width tells the new
        // frame from the previous one, so every update has to pass a different width: with an
        // unchanged one the wait would end before the new properties are applied. The upload item
        // view is not part of the condition.
        NSRunLoop::mainRunLoop().runUntil([&] {
            if (surface->view()->subviews().empty() || surface->view()->subviews()[0]->subviews().size() < 2)
                return false;
            auto children = surface->view()->subviews()[0]->subviews();
            viewfinder = std::dynamic_pointer_cast<Viewfinder>(children[0]);
            item = std::dynamic_pointer_cast<RNUploadItemView>(children[1]);
            return viewfinder && viewfinder->frame().size.width == properties["width"].get<double>();
        });
        return {viewfinder, item};
    }
    // Lets the pictures that are on their way arrive.
    void deliver() { NSRunLoop::mainRunLoop().runUntilIdle(); }

    // Looks only at the view's direct sublayers and returns all the preview layers, so a leftover
    // one shows up as a second entry.
    static std::vector<std::shared_ptr<AVCaptureVideoPreviewLayer>> previewLayers(const UIView& view) {
        std::vector<std::shared_ptr<AVCaptureVideoPreviewLayer>> layers;
        for (const auto& sublayer : view.layer()->sublayers())
            if (auto preview = std::dynamic_pointer_cast<AVCaptureVideoPreviewLayer>(sublayer))
                layers.push_back(preview);
        return layers;
    }

    std::unique_ptr<ModuleHost> views;
    std::shared_ptr<RCTSurface> surface;
};

TEST_F(MediaViewsTest, TheViewfinderPreviewsInItsOwnSpaceWithOneLayerAcrossFrameChanges) {
    auto [viewfinder, item] = mount({{"left", 20}, {"width", 160}, {"configuration", ScriptValue::object()}});
    ASSERT_TRUE(viewfinder);
    EXPECT_EQ(viewfinder->frame(), CGRectMake(20, 30, 160, 120));
    auto first = viewfinder->session();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isRunning());
    EXPECT_EQ(first->sessionPreset(), AVCaptureSessionPresetHigh);
    ASSERT_EQ(first->inputs().size(), 1u);
    EXPECT_EQ(first->outputs(), std::vector<std::shared_ptr<AVCaptureOutput>>{viewfinder->photoOutput()});
    EXPECT_TRUE(viewfinder->clipsToBounds());
    auto layers = previewLayers(*viewfinder);
    ASSERT_EQ(layers.size(), 1u);
    // The view sits at (20, 30) in its parent, but the layer's frame is in the view's own space
    // and must start at (0, 0). Using the view's frame would shift the preview.
    EXPECT_EQ(layers[0]->frame(), CGRectMake(0, 0, 160, 120));
    EXPECT_EQ(layers[0]->session(), first);
    EXPECT_EQ(layers[0]->videoGravity(), AVLayerVideoGravityResizeAspectFill);

    // The test's own strong reference has to go before the update. While it is held, the old
    // session could not expire, whatever the viewfinder does.
    std::weak_ptr<AVCaptureSession> stale = first;
    first.reset();
    std::tie(viewfinder, item) =
        mount({{"left", 40}, {"width", 200}, {"configuration", ScriptValue::object()}});
    auto second = viewfinder->session();
    EXPECT_TRUE(stale.expired());  // stopped and let go, so its output could move on
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->isRunning());
    EXPECT_EQ(second->outputs(), std::vector<std::shared_ptr<AVCaptureOutput>>{viewfinder->photoOutput()});
    layers = previewLayers(*viewfinder);
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0]->frame(), CGRectMake(0, 0, 200, 120));
    EXPECT_EQ(layers[0]->session(), second);
}

TEST_F(MediaViewsTest, AViewfinderWithoutTheCameraLogsAndShowsNothing) {
    AVCaptureDevice::setAuthorizationStatus(AVAuthorizationStatus::Denied);
    // The capture starts before the viewfinder is created, because the message is logged during
    // creation.
    NSLogCapture log;
    auto viewfinder = Viewfinder::create(CGRectMake(0, 0, 80, 60));
    EXPECT_TRUE(log.contains("ERROR: trying to open camera: Cannot use Back Camera"))
        << testing::PrintToString(log.lines());
    // A session object is still there without the camera, but it has no input and does not run.
    ASSERT_TRUE(viewfinder->session());
    EXPECT_FALSE(viewfinder->session()->isRunning());
    EXPECT_TRUE(viewfinder->session()->inputs().empty());
    EXPECT_FALSE(viewfinder->clipsToBounds());
}

TEST_F(MediaViewsTest, TheUploadItemViewShowsTheItemsPictureOnWhite) {
    MediaFixtures::writeJPEG(scratch("photo.jpg"), 40, 30);
    MediaFixtures::writeJPEG(library("wide.jpg"), 200, 100);
    MediaFixtures::writeClip(scratch("clip.mp4"), {.width = 64, .height = 48, .seconds = 2, .audio = false});
    // `shown` is the expected picture size and `white` whether the background turns white. The
    // library picture is 200×100 and is asked for at 50×50: it is scaled by 0.5 to cover that
    // square, giving 100×50 and not a cropped or squeezed 50×50.
    struct Case {
        const char* name;
        ScriptValue configuration;
        std::optional<CGSize> shown;  // none: no picture
        bool white;
    } cases[] = {
        {"file", {{"uri", "file://" + scratch("photo.jpg")}}, CGSize{40, 30}, true},
        {"library item at its asked size",
         {{"uri", "ph://wide.jpg"}, {"width", 50}, {"height", 50}},
         CGSize{100, 50},
         true},
        {"video file", {{"uri", "file://" + scratch("clip.mp4")}, {"type", "video"}}, CGSize{64, 48}, true},
        {"unreadable file", {{"uri", "file://" + scratch("missing.jpg")}}, std::nullopt, true},
        {"other scheme", {{"uri", "https://example.test/a.jpg"}}, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = std::static_pointer_cast<RNUploadItemView>(RNUploadItemViewManager().view());
        EXPECT_EQ(view->contentMode(), UIViewContentMode::ScaleAspectFill);
        EXPECT_TRUE(view->clipsToBounds());
        view->setConfiguration(c.configuration);
        // Waits for the exact size, so a picture of another size arriving first does not end the
        // wait. Cases without a picture have nothing to wait for and rely on deliver alone.
        if (c.shown)
            NSRunLoop::mainRunLoop().runUntil(
                [&] { return view->image() && view->image()->size() == *c.shown; }, 20);
        deliver();
        EXPECT_EQ(view->image() ? std::optional<CGSize>(view->image()->size()) : std::nullopt, c.shown);
        EXPECT_EQ(view->backgroundColor() && view->backgroundColor()->isEqual(UIColor::whiteColor()),
                  c.white);
        // Opaqueness is the reverse of the white background: an address with another scheme leaves
        // the view opaque and without white, while an unreadable file still turns it white.
        EXPECT_EQ(view->isOpaque(), !c.white);
    }
}

TEST_F(MediaViewsTest, TheUploadItemViewKeepsTheLatestConfigurationsPicture) {
    MediaFixtures::writeJPEG(scratch("latest.jpg"), 24, 12);
    MediaFixtures::writeJPEG(library("earlier.jpg"), 300, 200);
    auto [viewfinder, item] =
        mount({{"left", 0}, {"width", 100}, {"configuration", {{"uri", "ph://earlier.jpg"}}}});
    ASSERT_TRUE(item);
    // The library answers later than the file: the earlier item's pictures must not win.
    mount({{"left", 0}, {"width", 120}, {"configuration", {{"uri", "file://" + scratch("latest.jpg")}}}});
    // Either picture would end this wait. Only after deliver has let the slower one arrive does
    // the size tell which won: 24×12 is the file, while the earlier library photo is 300×200.
    NSRunLoop::mainRunLoop().runUntil([&] { return item->image() != nullptr; }, 20);
    deliver();
    ASSERT_TRUE(item->image());
    EXPECT_EQ(item->image()->size(), (CGSize{24, 12}));
}

}  // namespace
