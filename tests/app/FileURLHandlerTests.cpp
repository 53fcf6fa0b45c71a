#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/FileURLHandler/FileURLHandler.h"
#include "platform/foundation/NSFileManager+Ubiquity.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSRunLoop.h"
#include "support/PlatformSandbox.h"
#include "support/TempDirectory.h"

namespace {

class RecordingFileURLDelegate : public FileURLHandlerDelegate {
public:
    void fileURLHandlerDidProcessFile(const NSURLPtr& originalURL, const std::string& deepLink) override {
        links.push_back(deepLink);
    }
    void fileURLHandlerDidFailToProcessFile(const NSURLPtr& originalURL) override { ++failures; }
    std::vector<std::string> links;
    int failures = 0;
};

// A handler on a sandboxed device, with a file in the app's reach and one in the cloud.
class FileURLHandlerTest : public testing::Test {
protected:
    void SetUp() override {
        handler = std::make_shared<FileURLHandler>();
        delegate = std::make_shared<RecordingFileURLDelegate>();
        handler->setDelegate(delegate);
    }
    std::string writeFile(const std::string& folder, const std::string& name) {
        std::filesystem::create_directories(folder);
        std::string path = folder + "/" + name;
        std::ofstream(path) << "%PDF-1.4 a document\n";
        return path;
    }
    // Opens the file and waits until the delegate heard of it.
    void open(const std::string& path) {
        handler->handleFileURL(NSURL::fileURLWithPath(path));
        NSRunLoop::mainRunLoop().runUntil(
            [&] { return delegate->links.size() + delegate->failures > heard; });
        heard = delegate->links.size() + delegate->failures;
    }

    PlatformSandbox sandbox;
    TempDirectory files{"cvx-opened"};
    std::shared_ptr<FileURLHandler> handler;
    std::shared_ptr<RecordingFileURLDelegate> delegate;
    size_t heard = 0;
};

}  // namespace

TEST_F(FileURLHandlerTest, ACloudItemIsAskedForAndStillOpened) {
    std::string cloudFile =
        writeFile(NSFileManagerUbiquity::ubiquitousDocumentsPath() + "/Reports", "q3.pdf");
    std::string localFile = writeFile(files.path(), "local.pdf");
    NSLogCapture log;
    open(cloudFile);
    open(localFile);
    EXPECT_EQ(NSFileManagerUbiquity::startedDownloads(), std::vector<std::string>{cloudFile})
        << "the cloud item only";
    EXPECT_EQ(delegate->links.size(), 2u);
    EXPECT_FALSE(log.contains("[FileURLHandler] Failed to start iCloud download"));
}

TEST_F(FileURLHandlerTest, ACloudDownloadThatCannotStartIsLoggedAndTheCopyGoesOn) {
    std::string cloudFile = writeFile(NSFileManagerUbiquity::ubiquitousDocumentsPath(), "signed-out.pdf");
    NSFileManagerUbiquity::setUbiquityAvailable(false);
    NSLogCapture log;
    open(cloudFile);
    EXPECT_TRUE(
        log.contains("[FileURLHandler] Failed to start iCloud download: Error Domain=NSCocoaErrorDomain"))
        << (log.lines().empty() ? "" : log.lines().back());
    EXPECT_TRUE(NSFileManagerUbiquity::startedDownloads().empty());
    EXPECT_EQ(delegate->links.size(), 1u) << "the content on the device is copied all the same";
}

TEST_F(FileURLHandlerTest, AccessGrantedForAFileOutsideTheAppIsGivenBackWhateverComesOfIt) {
    struct Case {
        std::string name;
        bool linked;
    };
    const Case cases[] = {
        {"report.pdf", true},
        {"notes.unknownext", false},              // copied, but of no known type
        {std::string(240, 'n') + ".pdf", false},  // its copy's name is too long for any copy
    };
    for (const auto& c : cases) {
        std::string path = writeFile(files.path(), c.name);
        size_t links = delegate->links.size();
        handler->handleFileURL(NSURL::fileURLWithPath(path));
        EXPECT_EQ(NSURL::securityScopedAccessCount(path), 1) << c.name << ": access is taken at once";
        NSRunLoop::mainRunLoop().runUntil(
            [&] { return delegate->links.size() + delegate->failures > heard; });
        heard = delegate->links.size() + delegate->failures;
        EXPECT_EQ(delegate->links.size() > links, c.linked) << c.name;
        EXPECT_EQ(NSURL::securityScopedAccessCount(path), 0) << c.name << ": and given back";
    }
}

TEST_F(FileURLHandlerTest, AFileInsideTheAppNeedsNoAccessAndIsCopied) {
    std::string path = writeFile(sandbox.containerRoot() + "/Inbox", "inside.pdf");
    handler->handleFileURL(NSURL::fileURLWithPath(path));
    EXPECT_EQ(NSURL::securityScopedAccessCount(path), 0);
    NSRunLoop::mainRunLoop().runUntil([&] { return !delegate->links.empty() || delegate->failures > 0; });
    EXPECT_EQ(delegate->links.size(), 1u);
}
