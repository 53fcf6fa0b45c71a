/*
 * Runs the module's launchCamera operation against a simulated camera screen and photo library. A
 * test begins the call, takes the picker controller on top, acts as the user on it and then
 * finishes the call to get the settled promise. The order matters: the promise settles from what
 * the user did, so finish comes after the photo, movie or cancel. Results are checked against the
 * files in the library, not just against the answer.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "modules/media/Camera/RNCameraViewController.h"
#include "platform/imageio/CGImageSource.h"
#include "tests/modules/media/ScreenOperationFixture.h"

namespace {

using CameraTest = ScreenOperationTest;

std::string libraryFileOf(const ScriptValue& item) {
    return PHPhotoLibrary::libraryPath() + "/" + item["uri"].get<std::string>().substr(5);
}

TEST_F(CameraTest, APhotoIsSavedWithTheCamerasMetadataAndAnsweredAsALibraryItem) {
    int call = begin("launchCamera", {{{"mediaType", "All"}}});
    auto camera = screenOnTop<UIImagePickerController>();
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->sourceType(), UIImagePickerControllerSourceType::Camera);
    EXPECT_EQ(camera->videoQuality(), UIImagePickerControllerQualityType::High);
    EXPECT_EQ(camera->modalPresentationStyle(), UIModalPresentationStyle::OverFullScreen);
    // While the camera is open the module keeps it as its active operation; the end of the test
    // checks that it lets go of it.
    EXPECT_EQ(module()->activeUIOperation(), camera);

    ScriptValue metadata = {{"{Exif}", {{"DateTimeOriginal", "2024:05:01 10:00:00"}}},
                            {"{GPS}", {{"Latitude", 48.8584}, {"LatitudeRef", "N"}}}};
    ASSERT_TRUE(
        camera->userTakesPhoto(UIImage::imageWithCGImage(MediaFixtures::quarteredImage(64, 48)), metadata));
    auto settled = finish(call);
    ASSERT_TRUE(settled.resolved) << settled.code << " " << settled.message;
    ScriptValue item = settled.value;
    EXPECT_TRUE(item["uri"].get<std::string>().starts_with("ph://")) << item;
    EXPECT_EQ(item["width"], 64);
    EXPECT_EQ(item["height"], 48);
    EXPECT_EQ(item["mediaType"], 1);
    EXPECT_EQ(item["duration"], 0.0);
    // The size is that of the stored file in bytes, so it must be read after the save.
    EXPECT_EQ(item["size"], std::filesystem::file_size(libraryFileOf(item)));

    // The library's file is the photo as taken, with the camera's date and place.
    auto source = CGImageSource::createWithPath(libraryFileOf(item));
    ASSERT_TRUE(source);
    EXPECT_EQ(source->metadata().dateTimeOriginal, "2024:05:01 10:00:00");
    EXPECT_NEAR(source->metadata().latitude.value_or(0), 48.8584, 1e-6);
    auto decoded = source->createImage();
    // Colours may differ by less than 12 per channel, because the stored file need not hold the
    // exact pixels. Alpha is not compared.
    auto near = [](CGPixel pixel, CGPixel expected) {
        return std::abs(pixel.red - expected.red) < 12 && std::abs(pixel.green - expected.green) < 12 &&
               std::abs(pixel.blue - expected.blue) < 12;
    };
    // The two points lie in opposite quarters of the 64 x 48 picture, so a photo stored upside
    // down would show the wrong colours.
    EXPECT_TRUE(near(decoded->pixelAt(8, 8), {20, 30, 200, 255}));
    EXPECT_TRUE(near(decoded->pixelAt(56, 40), {230, 220, 200, 255}));

    EXPECT_FALSE(root->presentedViewController());
    EXPECT_FALSE(module()->activeUIOperation());
}

TEST_F(CameraTest, AMovieIsCopiedIntoTheLibrary) {
    MediaFixtures::Clip clip;
    clip.seconds = 1.5;
    MediaFixtures::writeClip(scratch("clip.mov"), clip);
    int call = begin("launchCamera", {{{"mediaType", "Videos"}}});
    auto camera = screenOnTop<UIImagePickerController>();
    ASSERT_TRUE(camera);
    // The refused photo must leave the call open, as the same camera goes on to record the movie
    // that settles it.
    EXPECT_FALSE(camera->userTakesPhoto(UIImage::imageWithCGImage(MediaFixtures::quarteredImage(8, 8)), {}))
        << "a camera for movies takes no photos";
    ASSERT_TRUE(camera->userRecordsMovie(scratch("clip.mov")));
    auto settled = finish(call);
    ASSERT_TRUE(settled.resolved) << settled.code << " " << settled.message;
    EXPECT_EQ(settled.value["mediaType"], 2);
    EXPECT_EQ(settled.value["width"], 160);
    EXPECT_EQ(settled.value["height"], 120);
    // The duration gets a tolerance of a tenth of the clip's length, while the frames are counted
    // exactly: 15 in 1.5 seconds, or 10 a second.
    EXPECT_NEAR(settled.value["duration"].get<double>(), 1.5, 0.15);

    auto facts = MediaFixtures::probe(libraryFileOf(settled.value), true);
    ASSERT_TRUE(MediaFixtures::streamOf(facts, "h264"));
    EXPECT_EQ(MediaFixtures::streamOf(facts, "h264")->decodedFrames, 15u);
    EXPECT_TRUE(MediaFixtures::streamOf(facts, "aac"));
}

// Just the exact words "All" and "Videos" offer movies; another spelling or no option at all falls
// back to photos. The offered types are compared in order, movies first.
TEST_F(CameraTest, TheMediaTypeChoosesWhatTheCameraOffersAndCancellingRejects) {
    struct Case {
        ScriptValue options;
        std::vector<std::string> offered;
    };
    std::vector<Case> cases = {
        {{{"mediaType", "All"}}, {"public.movie", "public.image"}},
        {{{"mediaType", "Videos"}}, {"public.movie"}},
        {{{"mediaType", "videos"}}, {"public.image"}},  // compared exactly
        {{{"mediaType", "Photos"}}, {"public.image"}},
        {ScriptValue::object(), {"public.image"}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.options.dump());
        int call = begin("launchCamera", {test.options});
        auto camera = screenOnTop<UIImagePickerController>();
        ASSERT_TRUE(camera);
        EXPECT_EQ(camera->mediaTypes(), test.offered);
        ASSERT_TRUE(camera->userCancels());
        auto settled = finish(call);
        EXPECT_FALSE(settled.resolved);
        EXPECT_EQ(settled.code, "Cancelled");
        EXPECT_EQ(settled.message, "User Cancelled camera");
        EXPECT_FALSE(root->presentedViewController());
    }
    // A cancelled call must leave nothing behind in the library, in none of the five cases.
    EXPECT_TRUE(std::filesystem::is_empty(PHPhotoLibrary::libraryPath()));
}

// The camera opens and the user's action succeeds even though library access is refused; the
// failure comes at the save. Photo and movie are both covered, and either must reject with the
// same code instead of resolving without an item.
TEST_F(CameraTest, ASaveTheLibraryRefusesIsAFailureNotAMissingItem) {
    MediaFixtures::writeClip(scratch("clip.mov"));
    struct Case {
        const char* what;
        PHAuthorizationStatus status;
        std::function<bool(UIImagePickerController&)> take;
    };
    std::vector<Case> cases = {
        {"a photo when the user denied the library", PHAuthorizationStatus::Denied,
         [](auto& camera) {
             return camera.userTakesPhoto(UIImage::imageWithCGImage(MediaFixtures::quarteredImage(16, 16)),
                                          {});
         }},
        {"a movie when the app may not use the library", PHAuthorizationStatus::Restricted,
         [&](auto& camera) { return camera.userRecordsMovie(scratch("clip.mov")); }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        // The status is set before the call begins, so the whole operation runs under it.
        PHPhotoLibrary::setAuthorizationStatus(test.status);
        int call = begin("launchCamera", {{{"mediaType", "All"}}});
        auto camera = screenOnTop<UIImagePickerController>();
        ASSERT_TRUE(camera);
        ASSERT_TRUE(test.take(*camera));
        auto settled = finish(call);
        EXPECT_FALSE(settled.resolved) << settled.value;
        EXPECT_EQ(settled.code, "LaunchCameraNotSuccess");
        EXPECT_EQ(settled.message, "launchCamera was not successful");
        // A failed save must also release the active operation, which lets the next case open a
        // camera of its own.
        EXPECT_FALSE(module()->activeUIOperation());
    }
    EXPECT_TRUE(std::filesystem::is_empty(PHPhotoLibrary::libraryPath()));
}

}  // namespace
