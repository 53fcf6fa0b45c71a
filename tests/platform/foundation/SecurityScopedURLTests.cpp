/*
 * Checks how file URLs outside the app container are granted, remembered and handed over, using
 * real files in a temporary folder. Starting and stopping access moves a count kept per path; a
 * bookmark turns a URL into data that later resolves to the item's real path and tells whether the
 * file was replaced; a coordinated read passes a file URL to a callback. Each part is also given
 * items it has to refuse, such as web URLs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/foundation/FoundationErrors.h"
#include "platform/foundation/NSFileCoordinator.h"
#include "platform/foundation/NSURL.h"
#include "support/PlatformSandbox.h"
#include "support/TempDirectory.h"

namespace {

namespace fs = std::filesystem;

// A device whose app container is the sandbox, with a folder of another app's files beside it.
class SecurityScopedURLTest : public testing::Test {
protected:
    // Makes the parent folders first, since std::ofstream does not create them. The temporary
    // stream closes at the end of its statement, so the text is written out before the path is
    // returned. An existing file is overwritten.
    std::string write(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path) << text;
        return path;
    }
    // Resolves symbolic links, as the temporary folder may itself lie behind one. fs::canonical
    // throws if the item does not exist, so the file must be written first.
    std::string realPath(const std::string& path) { return fs::canonical(path).string(); }

    PlatformSandbox sandbox;
    TempDirectory elsewhere{"cvx-provider"};
};

TEST_F(SecurityScopedURLTest, OnlyItemsOutsideTheContainerAreGrantedAndEachGrantIsCounted) {
    std::string outside = write(elsewhere.join("Docs/report.pdf"), "pdf");
    auto url = NSURL::fileURLWithPath(outside);
    EXPECT_TRUE(url->startAccessingSecurityScopedResource());
    // A second start on the same URL adds to the count instead of being ignored, so each start
    // needs its own stop. The count here runs 1, 2, 1, 0 and then stays at 0.
    EXPECT_TRUE(url->startAccessingSecurityScopedResource());
    EXPECT_EQ(NSURL::securityScopedAccessCount(outside), 2);
    url->stopAccessingSecurityScopedResource();
    EXPECT_EQ(NSURL::securityScopedAccessCount(outside), 1);
    url->stopAccessingSecurityScopedResource();
    url->stopAccessingSecurityScopedResource();  // one stop too many changes nothing
    EXPECT_EQ(NSURL::securityScopedAccessCount(outside), 0);

    struct Case {
        const char* what;
        NSURLPtr url;
    };
    std::string inside = write(sandbox.containerRoot() + "/tmp/own.txt", "own");
    for (const auto& test : {Case{"inside the container", NSURL::fileURLWithPath(inside)},
                             Case{"a missing item", NSURL::fileURLWithPath(elsewhere.join("gone.txt"))},
                             Case{"a web URL", NSURL::URLWithString("https://example.com/report.pdf")}}) {
        SCOPED_TRACE(test.what);
        EXPECT_FALSE(test.url->startAccessingSecurityScopedResource());
        // A stop after a refused start has nothing to undo and must not push the count below zero.
        test.url->stopAccessingSecurityScopedResource();
    }
    EXPECT_EQ(NSURL::securityScopedAccessCount(inside), 0);
}

TEST_F(SecurityScopedURLTest, ABookmarkResolvesToTheRealPathAndNoticesAReplacedFile) {
    std::string file = write(elsewhere.join("Real/Clip One.mov"), "movie");
    // The bookmark is made through this link, so the resolved path shows whether the link was
    // followed. The space in the file name serves the check for %20.
    fs::create_directory_symlink(elsewhere.join("Real"), elsewhere.join("Linked"));
    auto linked = NSURL::fileURLWithPath(elsewhere.join("Linked/Clip One.mov"));

    NSErrorPtr error;
    auto bookmark = linked->bookmarkDataWithOptions(NSURLBookmarkCreationMinimalBookmark, &error);
    ASSERT_TRUE(bookmark) << (error ? error->localizedDescription() : "");
    // Starts as true, so the check below passes only if resolving stores false.
    bool stale = true;
    auto resolved =
        NSURL::URLByResolvingBookmarkData(*bookmark, NSURLBookmarkResolutionWithoutUI, &stale, &error);
    ASSERT_TRUE(resolved);
    EXPECT_FALSE(stale);
    EXPECT_EQ(resolved->path(), realPath(file));
    EXPECT_EQ(resolved->absoluteString(), NSURL::fileURLWithPath(realPath(file))->absoluteString());
    EXPECT_NE(resolved->absoluteString().find("Clip%20One.mov"), std::string::npos);

    // Another file put in its place (made before the old one goes, so it cannot reuse its
    // identity): the path still resolves, marked stale.
    write(elsewhere.join("Real/new.mov"), "other movie");
    fs::rename(elsewhere.join("Real/new.mov"), file);
    resolved = NSURL::URLByResolvingBookmarkData(*bookmark, 0, &stale, &error);
    ASSERT_TRUE(resolved);
    EXPECT_TRUE(stale);

    fs::remove(file);
    // Cleared so that the checks below see the error of this call. An item that vanished after its
    // bookmark was made gives NSFileNoSuchFileError, while making a bookmark for a missing item
    // gives NSFileReadNoSuchFileError.
    error = nullptr;
    EXPECT_FALSE(NSURL::URLByResolvingBookmarkData(*bookmark, 0, &stale, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), NSFileNoSuchFileError);
}

TEST_F(SecurityScopedURLTest, BookmarksRefuseWhatNamesNoItem) {
    struct Case {
        const char* what;
        NSURLPtr url;
        long code;
    };
    for (const auto& test :
         {Case{"a missing file", NSURL::fileURLWithPath(elsewhere.join("none")), NSFileReadNoSuchFileError},
          Case{"a web URL", NSURL::URLWithString("https://example.com/a"),
               NSFileReadUnsupportedSchemeError}}) {
        SCOPED_TRACE(test.what);
        NSErrorPtr error;
        EXPECT_FALSE(test.url->bookmarkDataWithOptions(0, &error));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), test.code);
    }
    NSErrorPtr error;
    // The bytes spell a plain path and are no bookmark, so they are refused as corrupt instead of
    // being taken as that path. The null pointer stands for a caller that does not ask about
    // staleness.
    EXPECT_FALSE(
        NSURL::URLByResolvingBookmarkData(NSData::dataWithString("/etc/passwd"), 0, nullptr, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), NSFileReadCorruptFileError);
}

TEST_F(SecurityScopedURLTest, ACoordinatedReadHandsOverFileURLsOnly) {
    auto file = NSURL::fileURLWithPath(write(elsewhere.join("a.txt"), "a"));
    NSFileCoordinator coordinator;
    NSURLPtr handed;
    NSErrorPtr error;
    // The callback stores the URL through a captured reference and the test reads it right after
    // the call, so the callback has to run before coordinateReadingItemAtURL returns.
    coordinator.coordinateReadingItemAtURL(file, NSFileCoordinatorReadingWithoutChanges, &error,
                                           [&](const NSURLPtr& url) { handed = url; });
    EXPECT_FALSE(error);
    ASSERT_TRUE(handed);
    EXPECT_EQ(handed->path(), file->path());

    bool called = false;
    coordinator.coordinateReadingItemAtURL(NSURL::URLWithString("https://example.com/a.txt"),
                                           NSFileCoordinatorReadingWithoutChanges, &error,
                                           [&](const NSURLPtr&) { called = true; });
    // A refused URL is reported through the error alone; the callback does not run, so it need not
    // check for a URL it cannot open.
    EXPECT_FALSE(called);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), NSFileReadUnsupportedSchemeError);
}

}  // namespace
