/*
 * Exercises the photo library from change request to stored file to delivered image. Tests make
 * assets inside change blocks, keep the placeholder's identifier, and later fetch by it to see
 * what really reached the library. Observer calls, completion handlers and asynchronous images
 * arrive while the main run loop turns, so the tests spin it until a counter or flag changes.
 * Authorization is process-wide state that the fixture sets before each test body.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>

#include "platform/foundation/FileIO.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/imageio/CGImageDestination.h"
#include "platform/imageio/CGImageSource.h"
#include "platform/photos/PHImageManager.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "support/PlatformSandbox.h"

namespace {

// Fills all four channels with 200. Colour does not exceed alpha, so the bytes are valid
// premultiplied pixels.
CGImageRef photoLibraryFixtureImage(size_t width, size_t height) {
    return CGImage::create(width, height, std::vector<uint8_t>(width * height * 4, 200));
}

class CountingLibraryObserver : public PHPhotoLibraryChangeObserver {
public:
    void photoLibraryDidChange(const PHChange&) override { ++changes; }
    // Atomic, so it can be raised on one thread while the test polls it from another.
    std::atomic<int> changes{0};
};

class PhotoLibraryTest : public testing::Test {
protected:
    // Members are constructed before this body runs, so the sandbox is already in place when the
    // status is set.
    PhotoLibraryTest() { PHPhotoLibrary::setAuthorizationStatus(PHAuthorizationStatus::Authorized); }
    PlatformSandbox sandbox;
};

TEST_F(PhotoLibraryTest, CreatedPhotosGetTheirPlaceholdersIdentifierAndTellTheObservers) {
    auto observer = std::make_shared<CountingLibraryObserver>();
    PHPhotoLibrary::sharedPhotoLibrary()->registerChangeObserver(observer);
    std::string identifier;
    NSErrorPtr error;
    CGImageMetadata metadata;
    metadata.latitude = 48.8584;
    ASSERT_TRUE(PHPhotoLibrary::sharedPhotoLibrary()->performChangesAndWait(
        [&] {
            auto request = PHAssetChangeRequest::creationRequestForAssetFromImage(
                photoLibraryFixtureImage(30, 20), metadata);
            // The identifier is known inside the block, before the asset can be fetched. Writing
            // to the captured local is fine because the call waits for the block.
            identifier = request->placeholderForCreatedAsset().localIdentifier;
        },
        &error));
    auto assets = PHAsset::fetchAssetsWithLocalIdentifiers({identifier});
    ASSERT_EQ(assets.size(), 1u) << identifier;
    EXPECT_EQ(assets[0]->mediaType, PHAssetMediaType::Image);
    EXPECT_EQ(assets[0]->pixelWidth, 30u);
    auto source = CGImageSource::createWithPath(assets[0]->path);
    ASSERT_TRUE(source);
    EXPECT_TRUE(source->metadata().dateTimeOriginal);  // stamped when made
    EXPECT_NEAR(source->metadata().latitude.value_or(0), 48.8584, 1e-6);
    // Waits for exactly one change: a single created photo must not be announced twice.
    EXPECT_TRUE(NSRunLoop::mainRunLoop().runUntil([&] { return observer->changes == 1; }, 10));

    // A folder standing where the file must go: the write fails and says so.
    std::string blocked;
    EXPECT_FALSE(PHPhotoLibrary::sharedPhotoLibrary()->performChangesAndWait(
        [&] {
            auto request =
                PHAssetChangeRequest::creationRequestForAssetFromImage(photoLibraryFixtureImage(4, 4), {});
            blocked = request->placeholderForCreatedAsset().localIdentifier;
            // The placeholder's identifier is also the file name in the library folder, so this
            // puts a directory in the way. The child x keeps it from being empty, so a plain
            // remove cannot clear it.
            std::filesystem::create_directories(PHPhotoLibrary::libraryPath() + "/" + blocked + "/x");
        },
        &error));
    EXPECT_TRUE(error);
}

TEST_F(PhotoLibraryTest, AnAsynchronousImageRequestDeliversADegradedImageFirst) {
    CGImageMetadata turned;
    // Orientation 8 asks for a quarter turn to show, so the stored 80 × 40 must be reported as 40
    // × 80.
    turned.orientation = 8;
    auto jpeg =
        CGImageJPEGDataAddingMetadata(*CGImageJPEGData(photoLibraryFixtureImage(80, 40), 0.9), turned);
    ASSERT_TRUE(jpeg);
    std::string path = PHPhotoLibrary::libraryPath() + "/turned.jpg";
    // Puts the file straight into the library folder without a change request. The fetch below
    // still finds it, with its file name as local identifier.
    ASSERT_TRUE(fileio::writeFile(path, jpeg->data(), jpeg->size(), nullptr));
    auto asset = PHAsset::fetchAssetsWithLocalIdentifiers({"turned.jpg"}).at(0);
    EXPECT_EQ(asset->pixelWidth, 40u);
    EXPECT_EQ(asset->pixelHeight, 80u);

    // Guards the list, because a delivery may come from another thread while the test is counting.
    std::mutex mutex;
    std::vector<std::pair<bool, CGSize>> deliveries;  // degraded?, size
    auto record = [&](const UIImagePtr& image, const ScriptValue& info) {
        std::lock_guard lock(mutex);
        deliveries.push_back(
            {info.value(PHImageResultIsDegradedKey, false), image ? image->size() : CGSize{}});
    };
    auto count = [&] {
        std::lock_guard lock(mutex);
        return deliveries.size();
    };
    // The target has the asset's own 1:2 shape, so filling it gives exactly 20 × 40 with nothing
    // left over.
    PHImageManager::defaultManager().requestImageForAsset(asset, {20, 40}, PHImageContentMode::AspectFill, {},
                                                          record);
    // After both deliveries are in, the list is read without the lock.
    ASSERT_TRUE(NSRunLoop::mainRunLoop().runUntil([&] { return count() == 2; }, 10));
    EXPECT_TRUE(deliveries[0].first);
    // The quick first image must be smaller than asked for, not just flagged as degraded.
    EXPECT_LT(deliveries[0].second.width, 20);
    EXPECT_FALSE(deliveries[1].first);
    EXPECT_EQ(deliveries[1].second.width, 20);  // upright: 40 × 80 scaled by a half
    EXPECT_EQ(deliveries[1].second.height, 40);

    // A synchronous request answers once, before it returns.
    PHImageRequestOptions sync;
    sync.synchronous = true;
    PHImageManager::defaultManager().requestImageForAsset(asset, {0, 0}, PHImageContentMode::AspectFit, sync,
                                                          record);
    // No run loop turn lies between the request and this count, so the third entry must have been
    // added during the call.
    ASSERT_EQ(count(), 3u);
    EXPECT_FALSE(deliveries[2].first);
    // A target of zero gives the picture at its full upright width.
    EXPECT_EQ(deliveries[2].second.width, 40);
}

TEST_F(PhotoLibraryTest, ResourceCreationRequestsKeepTheGivenNameMoveFilesAndNeedTheUsersLeave) {
    auto library = PHPhotoLibrary::sharedPhotoLibrary();
    auto jpeg = CGImageJPEGData(photoLibraryFixtureImage(12, 10), 0.9);
    ASSERT_TRUE(jpeg);
    std::string movable = sandbox.containerRoot() + "/take.jpg";
    ASSERT_TRUE(fileio::writeFile(movable, jpeg->data(), jpeg->size(), nullptr));

    struct Made {
        std::string identifier;
        bool success = false;
    };
    // Runs one creation request to its end and returns the outcome. The locals are captured by
    // reference, so it must not return before the completion handler has set done. The identifier
    // is taken in the change block and is therefore there for failed requests too, which lets
    // nameOf show that nothing was stored.
    auto perform = [&](const std::function<void(PHAssetCreationRequest&)>& add) {
        Made made;
        std::atomic<bool> done{false};
        library->performChanges(
            [&] {
                auto request = PHAssetCreationRequest::creationRequestForAsset();
                add(*request);
                made.identifier = request->placeholderForCreatedAsset().localIdentifier;
            },
            [&](bool success, const NSErrorPtr& error) {
                made.success = success;
                // An error comes exactly when the change fails, never along with success.
                EXPECT_EQ(success, error == nullptr);
                done = true;
            });
        EXPECT_TRUE(NSRunLoop::mainRunLoop().runUntil([&] { return done.load(); }, 10));
        return made;
    };
    // Gives the stored original file name, or "(none)" when no asset has that identifier.
    auto nameOf = [](const std::string& identifier) {
        auto assets = PHAsset::fetchAssetsWithLocalIdentifiers({identifier});
        return assets.empty() ? std::string("(none)") : assets[0]->resources.at(0).originalFilename;
    };

    auto fromData = perform([&](PHAssetCreationRequest& request) {
        request.addResourceWithType(PHAssetResourceType::Photo, NSData(*jpeg),
                                    {.originalFilename = "beach.jpg"});
    });
    EXPECT_TRUE(fromData.success);
    EXPECT_EQ(nameOf(fromData.identifier), "beach.jpg");

    auto moved = perform([&](PHAssetCreationRequest& request) {
        request.addResourceWithType(PHAssetResourceType::Photo, movable, {.shouldMoveFile = true});
    });
    EXPECT_TRUE(moved.success);
    // No name was passed with the file, and its old name take.jpg is not carried over.
    EXPECT_EQ(nameOf(moved.identifier), moved.identifier);  // the library's own name
    EXPECT_FALSE(std::filesystem::exists(movable));

    auto notAnImage = perform([&](PHAssetCreationRequest& request) {
        request.addResourceWithType(PHAssetResourceType::Photo, NSData::dataWithString("not a photo"));
    });
    // Bytes that do not decode as a picture fail the whole change and leave no asset behind.
    EXPECT_FALSE(notAnImage.success);
    EXPECT_EQ(nameOf(notAnImage.identifier), "(none)");

    PHPhotoLibrary::setAuthorizationStatus(PHAuthorizationStatus::Denied);
    auto denied = perform([&](PHAssetCreationRequest& request) {
        request.addResourceWithType(PHAssetResourceType::Photo, NSData(*jpeg));
    });
    EXPECT_FALSE(denied.success);
    // Set back before fetching, so the checks below do not run under Denied.
    PHPhotoLibrary::setAuthorizationStatus(PHAuthorizationStatus::Authorized);
    EXPECT_EQ(nameOf(denied.identifier), "(none)");
    // The photo made from data and the moved one; neither failed request added anything.
    EXPECT_EQ(PHAsset::fetchAssetsWithOptions({}).size(), 2u);
}

}  // namespace
