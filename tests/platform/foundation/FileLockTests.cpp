/*
 * Takes an exclusive lock beside a file in a temporary folder, then checks that a refused lock
 * reports its reason.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "platform/foundation/FileIO.h"
#include "support/TempDirectory.h"

namespace {

TEST(ExclusiveFileLock, IsTakenOrSaysWhyNotInAnErrorObject) {
    TempDirectory folder;
    {
        // The test never creates "sub" itself, so locking has to cope with a missing parent
        // folder.
        fileio::ExclusiveFileLock lock(folder.join("sub/settings.plist"));
        EXPECT_TRUE(lock.locked());
        EXPECT_FALSE(lock.error());
    }
    // A link at the lock's name is never followed.
    std::filesystem::create_symlink(folder.join("elsewhere"), folder.join("planted.plist.lock"));
    fileio::ExclusiveFileLock lock(folder.join("planted.plist"));
    EXPECT_FALSE(lock.locked());
    ASSERT_TRUE(lock.error());
    EXPECT_EQ(lock.error()->domain(), NSPOSIXErrorDomain);
    EXPECT_EQ(lock.error()->code(), ELOOP);
    EXPECT_EQ(lock.error()->localizedDescription().rfind(
                  "cannot open " + folder.join("planted.plist.lock") + ": ", 0),
              0u);
    // Opening through the link would have created its target.
    EXPECT_FALSE(std::filesystem::exists(folder.join("elsewhere")));
}

}  // namespace
