/*
 * Checks file operations against a real temporary folder, then the places and path texts an app
 * works with. The fixture's helpers build paths under the folder and write and read files through
 * the manager under test, so a test can state the result on disk in one line. Failures go through
 * expectError, which ties the Cocoa error code to the POSIX one beneath it. The location tests run
 * inside a PlatformSandbox and compare against its container root, while the path utilities are
 * tested on texts alone.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/FoundationErrors.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/NSString+NSPathUtilities.h"
#include "support/PlatformSandbox.h"

namespace {

// GoogleTest builds a new fixture for each test, so each starts with its own TempDirectory and no
// files from another test. The manager, by contrast, is the shared default one.
class NSFileManagerTest : public testing::Test {
protected:
    std::string path(const std::string& relative) const { return folder.join(relative); }
    // A failed ASSERT returns only from this helper. The test itself goes on after marking the
    // failure, so later expectations may fail as a consequence.
    void write(const std::string& relative, const std::string& text) {
        ASSERT_TRUE(manager->createFileAtPath(path(relative), NSData::dataWithString(text)));
    }
    // The marker text keeps a file that can't be read apart from an empty one, which reads as "".
    std::string read(const std::string& relative) const {
        auto data = manager->contentsAtPath(path(relative));
        return data ? data->string() : "<missing>";
    }

    TempDirectory folder;
    NSFileManagerPtr manager = NSFileManager::defaultManager();
};

// The error's domain, code, path and underlying POSIX code, checked together.
void expectError(const NSErrorPtr& error, long code, const std::string& path, int posixCode) {
    // Leaving here keeps the lines below from dereferencing a null error. The calling test still
    // continues.
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), NSCocoaErrorDomain);
    EXPECT_EQ(error->code(), code) << error->localizedDescription();
    // The fallbacks here and below, "" and 0, differ from what the callers expect, so a missing
    // entry shows up as a failed comparison.
    EXPECT_EQ(error->userInfo().value(NSFilePathErrorKey, ""), path);
    EXPECT_EQ(error->userInfo()[NSUnderlyingErrorKey].value("domain", ""), NSPOSIXErrorDomain);
    EXPECT_EQ(error->userInfo()[NSUnderlyingErrorKey].value("code", 0), posixCode);
    EXPECT_NE(error->localizedDescription().find(path), std::string::npos) << error->localizedDescription();
}

TEST_F(NSFileManagerTest, CreatesFoldersAndFiles) {
    NSErrorPtr error;
    // Neither a nor a/b exists yet, and without intermediate folders the call may not make them.
    // The error names the full path asked for, not the first missing parent.
    EXPECT_FALSE(manager->createDirectoryAtPath(path("a/b/c"), false, &error));
    expectError(error, NSFileNoSuchFileError, path("a/b/c"), ENOENT);
    EXPECT_TRUE(manager->createDirectoryAtPath(path("a/b/c"), true, &error));
    EXPECT_TRUE(manager->createDirectoryAtPath(path("a/b/c"), true)) << "an existing folder is fine";
    // The pointer still holds the earlier error. Clearing it makes sure that the next check sees
    // only what the next call reports.
    error.reset();
    // The same existing folder is accepted with intermediates allowed and refused without them, so
    // the flag decides more than whether parents are made.
    EXPECT_FALSE(manager->createDirectoryAtPath(path("a/b/c"), false, &error));
    expectError(error, NSFileWriteFileExistsError, path("a/b/c"), EEXIST);

    bool isDirectory = false;
    EXPECT_TRUE(manager->fileExistsAtPath(path("a/b/c"), &isDirectory));
    EXPECT_TRUE(isDirectory);

    write("a/file.txt", "hello");
    EXPECT_TRUE(manager->fileExistsAtPath(path("a/file.txt"), &isDirectory));
    EXPECT_FALSE(isDirectory);
    EXPECT_EQ(read("a/file.txt"), "hello");
    write("a/file.txt", "replaced");
    EXPECT_EQ(read("a/file.txt"), "replaced");
    // No data still creates the file, with a length of zero.
    EXPECT_TRUE(manager->createFileAtPath(path("a/empty"), std::nullopt));
    EXPECT_EQ(read("a/empty"), "");

    error.reset();
    EXPECT_FALSE(manager->createDirectoryAtPath(path("a/file.txt/sub"), true, &error))
        << "a file is in the way";
    // Only the presence of an error is checked here; its code is left open.
    EXPECT_TRUE(error);
    // Creating a file doesn't create its parent folder, unlike createDirectoryAtPath with
    // intermediates.
    EXPECT_FALSE(manager->createFileAtPath(path("missing/file"), std::nullopt));
    EXPECT_FALSE(manager->contentsAtPath(path("missing/file")));
    EXPECT_FALSE(manager->contentsAtPath(path("a"))) << "a folder has no contents";
    EXPECT_FALSE(manager->fileExistsAtPath(""));
}

TEST_F(NSFileManagerTest, CopiesFilesAndFoldersButNeverOverwrites) {
    ASSERT_TRUE(manager->createDirectoryAtPath(path("src/inner"), true));
    write("src/one.txt", "1");
    write("src/inner/two.txt", "2");

    NSErrorPtr error;
    EXPECT_TRUE(manager->copyItemAtPath(path("src"), path("copy"), &error));
    EXPECT_EQ(read("copy/one.txt"), "1");
    EXPECT_EQ(read("copy/inner/two.txt"), "2");
    EXPECT_TRUE(manager->copyItemAtPath(path("src/one.txt"), path("single.txt")));
    EXPECT_EQ(read("single.txt"), "1");

    EXPECT_FALSE(manager->copyItemAtPath(path("src/inner/two.txt"), path("single.txt"), &error));
    expectError(error, NSFileWriteFileExistsError, path("single.txt"), EEXIST);
    EXPECT_EQ(read("single.txt"), "1") << "the existing file is untouched";

    error.reset();
    // For a copy, a missing source is a read failure with its own code. Moving or removing a
    // missing item gives NSFileNoSuchFileError instead, though the POSIX code is ENOENT in each
    // case.
    EXPECT_FALSE(manager->copyItemAtPath(path("nothing"), path("other"), &error));
    expectError(error, NSFileReadNoSuchFileError, path("nothing"), ENOENT);

    error.reset();
    // A folder copied below itself would keep meeting its own output. It must be refused before
    // anything is created, which the check after it confirms by looking for the destination.
    EXPECT_FALSE(manager->copyItemAtPath(path("src"), path("src/inner/loop"), &error)) << "into itself";
    EXPECT_TRUE(error);
    EXPECT_FALSE(manager->fileExistsAtPath(path("src/inner/loop")));

    EXPECT_TRUE(manager->copyItemAtURL(NSURL::fileURLWithPath(path("src/one.txt")),
                                       NSURL::fileURLWithPath(path("by-url.txt"))));
    EXPECT_EQ(read("by-url.txt"), "1");
}

TEST_F(NSFileManagerTest, MovesAndRemoves) {
    write("old.txt", "content");
    NSErrorPtr error;
    EXPECT_TRUE(manager->moveItemAtPath(path("old.txt"), path("new.txt"), &error));
    EXPECT_FALSE(manager->fileExistsAtPath(path("old.txt")));
    EXPECT_EQ(read("new.txt"), "content");

    write("other.txt", "other");
    // Plain POSIX rename would replace an existing file, so the move has to refuse this case
    // itself. The check after the error shows that the destination kept its text.
    EXPECT_FALSE(manager->moveItemAtPath(path("other.txt"), path("new.txt"), &error));
    expectError(error, NSFileWriteFileExistsError, path("new.txt"), EEXIST);
    EXPECT_EQ(read("new.txt"), "content");

    error.reset();
    EXPECT_FALSE(manager->moveItemAtPath(path("gone.txt"), path("x.txt"), &error));
    expectError(error, NSFileNoSuchFileError, path("gone.txt"), ENOENT);

    ASSERT_TRUE(manager->createDirectoryAtPath(path("tree/a/b"), true));
    write("tree/a/b/leaf", "x");
    EXPECT_TRUE(
        manager->moveItemAtURL(NSURL::fileURLWithPath(path("tree")), NSURL::fileURLWithPath(path("moved"))));
    EXPECT_EQ(read("moved/a/b/leaf"), "x");

    EXPECT_TRUE(manager->removeItemAtPath(path("moved"), &error)) << "a whole folder";
    EXPECT_FALSE(manager->fileExistsAtPath(path("moved")));
    EXPECT_TRUE(manager->removeItemAtURL(NSURL::fileURLWithPath(path("new.txt"))));
    error.reset();
    // The file went in the call before, so a second removal is an error and not a silent success.
    EXPECT_FALSE(manager->removeItemAtPath(path("new.txt"), &error));
    expectError(error, NSFileNoSuchFileError, path("new.txt"), ENOENT);

    // A link goes, what it points to stays.
    write("target.txt", "kept");
    // The link is made with the standard library, since it is only the setting for the removal
    // that follows.
    std::filesystem::create_symlink(path("target.txt"), path("link"));
    EXPECT_TRUE(manager->removeItemAtPath(path("link")));
    EXPECT_EQ(read("target.txt"), "kept");
}

TEST_F(NSFileManagerTest, URLFormsRefuseOtherSchemes) {
    auto web = NSURL::URLWithString("https://example.com/file.txt");
    auto local = NSURL::fileURLWithPath(path("file.txt"));
    struct Case {
        const char* name;
        std::function<bool(NSErrorPtr*)> call;
        long code;
    };
    // A copy tells its two ends apart: a web source gives the read code, a web destination the
    // write code. A move gives the write code even when the source is at fault. A null URL is
    // treated like one with the wrong scheme.
    std::vector<Case> cases = {
        {"copy from", [&](NSErrorPtr* e) { return manager->copyItemAtURL(web, local, e); },
         NSFileReadUnsupportedSchemeError},
        {"copy to", [&](NSErrorPtr* e) { return manager->copyItemAtURL(local, web, e); },
         NSFileWriteUnsupportedSchemeError},
        {"move", [&](NSErrorPtr* e) { return manager->moveItemAtURL(web, local, e); },
         NSFileWriteUnsupportedSchemeError},
        {"remove", [&](NSErrorPtr* e) { return manager->removeItemAtURL(web, e); },
         NSFileWriteUnsupportedSchemeError},
        {"remove nil", [&](NSErrorPtr* e) { return manager->removeItemAtURL(nullptr, e); },
         NSFileWriteUnsupportedSchemeError},
        {"create", [&](NSErrorPtr* e) { return manager->createDirectoryAtURL(web, true, e); },
         NSFileWriteUnsupportedSchemeError},
    };
    for (const auto& test : cases) {
        // A new pointer in each round keeps an error of one case from satisfying the next.
        NSErrorPtr error;
        EXPECT_FALSE(test.call(&error)) << test.name;
        ASSERT_TRUE(error) << test.name;
        EXPECT_EQ(error->code(), test.code) << test.name;
    }
}

TEST_F(NSFileManagerTest, ReportsAttributesAndListsFolders) {
    write("data.bin", "12345");
    ASSERT_TRUE(manager->createDirectoryAtPath(path("sub"), false));
    std::filesystem::create_symlink(path("data.bin"), path("link"));

    NSErrorPtr error;
    auto file = manager->attributesOfItemAtPath(path("data.bin"), &error);
    ASSERT_TRUE(file);
    // The text "12345" is five bytes long.
    EXPECT_EQ(file->at(NSFileSize).integer(), 5);
    EXPECT_EQ(*file->at(NSFileType).string(), NSFileTypeRegular);
    // The interval is in seconds and slightly negative for a file just written. The margin of 60
    // leaves room for a slow run.
    EXPECT_NEAR(file->at(NSFileModificationDate).date()->timeIntervalSinceNow(), 0, 60);
    // The leading zero makes this octal: read and write for the owner, read for the others.
    EXPECT_EQ(file->at(NSFilePosixPermissions).integer(), 0644);
    EXPECT_EQ(*manager->attributesOfItemAtPath(path("sub"))->at(NSFileType).string(), NSFileTypeDirectory);
    // The attributes are those of the link itself. Following it would report the regular file
    // data.bin.
    EXPECT_EQ(*manager->attributesOfItemAtPath(path("link"))->at(NSFileType).string(),
              NSFileTypeSymbolicLink);
    EXPECT_FALSE(manager->attributesOfItemAtPath(path("none"), &error));
    expectError(error, NSFileReadNoSuchFileError, path("none"), ENOENT);

    // The comparison is exact, so the names must come sorted, without the folder's path and
    // without the entries for the folder itself and its parent.
    EXPECT_EQ(manager->contentsOfDirectoryAtPath(folder.path()),
              (std::vector<std::string>{"data.bin", "link", "sub"}));
    // An empty folder gives an empty list, not a missing one. An optional without a value would
    // compare unequal here, which keeps this case apart from the failure below.
    EXPECT_EQ(manager->contentsOfDirectoryAtPath(path("sub")), std::vector<std::string>{});
    error.reset();
    EXPECT_FALSE(manager->contentsOfDirectoryAtPath(path("none"), &error));
    expectError(error, NSFileReadNoSuchFileError, path("none"), ENOENT);
    error.reset();
    EXPECT_FALSE(manager->contentsOfDirectoryAtPath(path("data.bin"), &error));
    EXPECT_TRUE(error);
}

TEST_F(NSFileManagerTest, RecordsExclusionFromBackup) {
    write("keep.db", "x");
    auto url = NSURL::fileURLWithPath(path("keep.db"));
    std::optional<PlistValue> value;
    // A file on which nothing was ever recorded answers false. The call succeeds rather than
    // reporting a missing value.
    ASSERT_TRUE(url->getResourceValue(value, NSURLIsExcludedFromBackupKey));
    EXPECT_EQ(value->boolean(), false);

    NSErrorPtr error;
    ASSERT_TRUE(url->setResourceValue(PlistValue(true), NSURLIsExcludedFromBackupKey, &error));
    // Another URL object for the same file sees it: it is recorded on the file.
    ASSERT_TRUE(
        NSURL::fileURLWithPath(path("keep.db"))->getResourceValue(value, NSURLIsExcludedFromBackupKey));
    EXPECT_EQ(value->boolean(), true);
    // Storing false has to undo the mark, not merely leave it in place.
    ASSERT_TRUE(url->setResourceValue(PlistValue(false), NSURLIsExcludedFromBackupKey));
    ASSERT_TRUE(url->getResourceValue(value, NSURLIsExcludedFromBackupKey));
    EXPECT_EQ(value->boolean(), false);

    auto folderURL = NSURL::fileURLWithPath(folder.path());
    EXPECT_TRUE(folderURL->setResourceValue(PlistValue(true), NSURLIsExcludedFromBackupKey)) << "folders too";
    ASSERT_TRUE(folderURL->getResourceValue(value, NSURLIsDirectoryKey));
    EXPECT_EQ(value->boolean(), true);
    // The item isn't a cloud item, so the key is answered with false rather than refused.
    ASSERT_TRUE(url->getResourceValue(value, NSURLIsUbiquitousItemKey));
    EXPECT_EQ(value->boolean(), false);

    // The setting is kept on the file, so without a file there is nowhere to record it.
    EXPECT_FALSE(NSURL::fileURLWithPath(path("missing"))
                     ->setResourceValue(PlistValue(true), NSURLIsExcludedFromBackupKey, &error));
    expectError(error, NSFileNoSuchFileError, path("missing"), ENOENT);
    EXPECT_FALSE(NSURL::URLWithString("https://example.com/x")
                     ->setResourceValue(PlistValue(true), NSURLIsExcludedFromBackupKey));
}

TEST(FileLocations, LiveUnderTheContainerRoot) {
    // The expected paths below hang off this sandbox's container root, and the last part of the
    // home folder, com.example.sample, belongs to the fixture app.
    PlatformSandbox sandbox(PlatformSandbox::fixtureApp("sample"));
    std::string home = sandbox.containerRoot() + "/Containers/com.example.sample";
    EXPECT_EQ(NSHomeDirectory(), home);
    // These folders must exist as soon as the sandbox is up. Application Support isn't among them:
    // below, only its path is checked.
    for (const char* folder : {"Documents", "Library", "Library/Caches", "tmp"}) {
        EXPECT_TRUE(std::filesystem::is_directory(home + "/" + folder)) << folder;
    }
    EXPECT_EQ(NSTemporaryDirectory(), home + "/tmp/");

    struct Case {
        NSSearchPathDirectory directory;
        std::string relative;
    };
    for (const auto& test :
         std::vector<Case>{{NSDocumentDirectory, "/Documents"},
                           {NSLibraryDirectory, "/Library"},
                           {NSCachesDirectory, "/Library/Caches"},
                           {NSApplicationSupportDirectory, "/Library/Application Support"}}) {
        // The last argument chooses the form: true gives the full path, false leaves the home
        // folder as "~", such as "~/Documents".
        EXPECT_EQ(NSSearchPathForDirectoriesInDomains(test.directory, NSUserDomainMask, true),
                  std::vector<std::string>{home + test.relative});
        EXPECT_EQ(NSSearchPathForDirectoriesInDomains(test.directory, NSUserDomainMask, false),
                  std::vector<std::string>{"~" + test.relative});
        auto urls = NSFileManager::defaultManager()->URLsForDirectory(test.directory, NSUserDomainMask);
        ASSERT_EQ(urls.size(), 1u);
        EXPECT_EQ(urls[0]->path(), home + test.relative);
        EXPECT_TRUE(urls[0]->hasDirectoryPath());
    }
    // A domain or directory that isn't provided gives an empty list, so a caller that takes the
    // first entry must check for one.
    EXPECT_TRUE(NSSearchPathForDirectoriesInDomains(NSDocumentDirectory, NSSystemDomainMask, true).empty());
    EXPECT_TRUE(NSSearchPathForDirectoriesInDomains(NSApplicationDirectory, NSUserDomainMask, true).empty());
    EXPECT_EQ(NSPathUtilities::stringByExpandingTildeInPath("~/Documents/x"), home + "/Documents/x");
    // A tilde stands for the home folder only at the start of a path; elsewhere it is an ordinary
    // character.
    EXPECT_EQ(NSPathUtilities::stringByExpandingTildeInPath("/abs/~"), "/abs/~");
}

TEST(FileLocations, AppGroupContainers) {
    PlatformSandbox sandbox;
    auto manager = NSFileManager::defaultManager();
    auto url = manager->containerURLForSecurityApplicationGroupIdentifier("group.com.example.shared");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->path(), sandbox.containerRoot() + "/Shared/AppGroup/group.com.example.shared");
    // Asking for the container is enough to have its folder in place.
    EXPECT_TRUE(std::filesystem::is_directory(url->path()));
    // None of these names a single folder directly under AppGroup: "" and "." mean AppGroup
    // itself, ".." its parent, "../../etc" leads further out and "a/b" is nested.
    for (const char* bad : {"", ".", "..", "../../etc", "a/b"}) {
        EXPECT_FALSE(manager->containerURLForSecurityApplicationGroupIdentifier(bad)) << bad;
    }
}

TEST(PathUtilities, TakePathTextsApart) {
    struct Case {
        std::string path, last, extension, deletingLast, deletingExtension;
    };
    // A trailing slash is dropped first, so "/tmp/lock/" ends in "lock". Only the last dot counts:
    // "a.b.c" has the extension "c" and leaves "a.b". A dot that begins the name starts no
    // extension, so ".hidden" stays whole. The root is its own last component and its own parent.
    std::vector<Case> cases = {
        {"/tmp/scratch.tiff", "scratch.tiff", "tiff", "/tmp", "/tmp/scratch"},
        {"/tmp/lock/", "lock", "", "/tmp", "/tmp/lock"},
        {"/tmp//a.b.c", "a.b.c", "c", "/tmp", "/tmp/a.b"},
        {"/tmp/.hidden", ".hidden", "", "/tmp", "/tmp/.hidden"},
        {"/tmp/", "tmp", "", "/", "/tmp"},
        {"/", "/", "", "/", "/"},
        {"scratch.tiff", "scratch.tiff", "tiff", "", "scratch"},
        {"", "", "", "", ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.path);
        EXPECT_EQ(NSPathUtilities::lastPathComponent(test.path), test.last);
        EXPECT_EQ(NSPathUtilities::pathExtension(test.path), test.extension);
        EXPECT_EQ(NSPathUtilities::stringByDeletingLastPathComponent(test.path), test.deletingLast);
        EXPECT_EQ(NSPathUtilities::stringByDeletingPathExtension(test.path), test.deletingExtension);
    }
    // Joining leaves exactly one slash between the parts, whether neither side or both bring one.
    // An empty base adds none, so the result stays relative.
    EXPECT_EQ(NSPathUtilities::stringByAppendingPathComponent("/tmp", "a.txt"), "/tmp/a.txt");
    EXPECT_EQ(NSPathUtilities::stringByAppendingPathComponent("/tmp/", "/a.txt"), "/tmp/a.txt");
    EXPECT_EQ(NSPathUtilities::stringByAppendingPathComponent("/", "a"), "/a");
    EXPECT_EQ(NSPathUtilities::stringByAppendingPathComponent("", "a"), "a");
    EXPECT_EQ(NSPathUtilities::stringByAppendingPathExtension("/tmp/a", "png"), "/tmp/a.png");
}

}  // namespace
