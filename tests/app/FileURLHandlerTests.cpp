/*
 * Opens files through a FileURLHandler on a sandboxed device and checks what its delegate hears: a
 * link made from the copied file, or a failure. Handling starts at once but finishes later on the
 * main run loop, so a test starts a file, runs the loop until the number of callbacks grows, and
 * only then looks at links, started downloads or leftovers in the temporary folder. The fixture
 * gives each test a new handler, a recording delegate and a folder outside the app's container.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/FileURLHandler/FileURLHandler.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSFileManager+Ubiquity.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSRunLoop.h"
#include "support/PlatformSandbox.h"
#include "support/TempDirectory.h"

namespace {

// Keeps links and failures apart; their sum is the number of files the handler has finished with,
// and the tests wait on that sum.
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
        // The folders come first because an ofstream does not create them and would fail without a
        // sound.
        std::filesystem::create_directories(folder);
        std::string path = folder + "/" + name;
        std::ofstream(path) << "%PDF-1.4 a document\n";
        return path;
    }
    // Opens the file and waits until the delegate heard of it.
    void open(const std::string& path) {
        handler->handleFileURL(NSURL::fileURLWithPath(path));
        // The variable still holds the total from the file before, so the first new callback ends
        // the wait: after two files it is 2, and the loop runs until links plus failures reach 3.
        NSRunLoop::mainRunLoop().runUntil(
            [&] { return delegate->links.size() + delegate->failures > heard; });
        // Has to catch up here, or the next wait would be met by this file's callback and end at
        // once.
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
    // Switched off only after the file is in place, so its content is on the device and just the
    // start of the download fails.
    NSFileManagerUbiquity::setUbiquityAvailable(false);
    NSLogCapture log;
    open(cloudFile);
    EXPECT_TRUE(
        log.contains("[FileURLHandler] Failed to start iCloud download: Error Domain=NSCocoaErrorDomain"))
        << (log.lines().empty() ? "" : log.lines().back());
    EXPECT_TRUE(NSFileManagerUbiquity::startedDownloads().empty());
    EXPECT_EQ(delegate->links.size(), 1u) << "the content on the device is copied all the same";
}

// Access has to be returned on each way out: a link, a refused type and a shortened name. The
// handler is called directly and not through open(), because the count must be read between the
// start and the callback.
TEST_F(FileURLHandlerTest, AccessGrantedForAFileOutsideTheAppIsGivenBackWhateverComesOfIt) {
    struct Case {
        std::string name;
        bool linked;
    };
    const Case cases[] = {
        {"report.pdf", true},
        {"notes.unknownext", false},             // of no known type
        {std::string(240, 'n') + ".pdf", true},  // its copy's name is shortened
    };
    for (const auto& c : cases) {
        std::string path = writeFile(files.path(), c.name);
        size_t links = delegate->links.size();
        handler->handleFileURL(NSURL::fileURLWithPath(path));
        EXPECT_EQ(NSURL::securityScopedAccessCount(path), 1) << c.name << ": access is taken at once";
        NSRunLoop::mainRunLoop().runUntil(
            [&] { return delegate->links.size() + delegate->failures > heard; });
        // Does by hand what open() does; without it the next case would stop waiting too early.
        heard = delegate->links.size() + delegate->failures;
        EXPECT_EQ(delegate->links.size() > links, c.linked) << c.name;
        EXPECT_EQ(NSURL::securityScopedAccessCount(path), 0) << c.name << ": and given back";
    }
}

TEST_F(FileURLHandlerTest, AFileInsideTheAppNeedsNoAccessAndIsCopied) {
    std::string path = writeFile(sandbox.containerRoot() + "/Inbox", "inside.pdf");
    handler->handleFileURL(NSURL::fileURLWithPath(path));
    // Read before the loop runs, when a file outside the app would still show 1. After the wait a
    // zero would prove nothing.
    EXPECT_EQ(NSURL::securityScopedAccessCount(path), 0);
    NSRunLoop::mainRunLoop().runUntil([&] { return !delegate->links.empty() || delegate->failures > 0; });
    EXPECT_EQ(delegate->links.size(), 1u);
}

TEST_F(FileURLHandlerTest, OnlyARegularFileIsTakenAndNoCopyStaysInTmpWithoutALink) {
    enum class Kind { File, Folder, Link };
    struct Case {
        std::string name;
        Kind kind;
        bool linked;
    };
    TempDirectory outside{"cvx-outside"};
    // An ordinary .pdf as the link's target, so that a refusal comes from the link itself and not
    // from a missing target or an unknown type.
    std::string secret = writeFile(outside.path(), "secret.pdf");
    // The long name has 250 + 4 = 254 bytes, which a file name limit of 255 still allows, but the
    // suffix added to the copy's name would pass that limit.
    const Case cases[] = {
        {"folder.pdf", Kind::Folder, false},     {"link.pdf", Kind::Link, false},
        {"notes.unknownext", Kind::File, false}, {std::string(250, 'n') + ".pdf", Kind::File, true},
        {"report.pdf", Kind::File, true},
    };
    namespace fs = std::filesystem;
    std::string tmp = NSTemporaryDirectory();
    // The folder may not be there yet, and a directory_iterator throws on a missing path.
    fs::create_directories(tmp);
    auto tmpEntries = [&] { return std::distance(fs::directory_iterator(tmp), fs::directory_iterator()); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 20));
        std::string path = files.join(c.name);
        if (c.kind == Kind::Folder)
            writeFile(path, "inside.pdf");
        else if (c.kind == Kind::Link)
            fs::create_symlink(secret, path);
        else
            writeFile(files.path(), c.name);
        // Counted anew for each case, because the copies of accepted files stay in the folder.
        auto before = tmpEntries();
        size_t links = delegate->links.size();
        open(path);
        if (!c.linked) {
            EXPECT_EQ(delegate->links.size(), links);
            EXPECT_EQ(tmpEntries(), before) << "a copy stayed behind";
            continue;
        }
        ASSERT_EQ(delegate->links.size(), links + 1);
        std::string link = delegate->links.back();
        // Skips the six characters of "?data="; the rest is JSON in Base64.
        auto data = NSData::initWithBase64EncodedString(link.substr(link.find("?data=") + 6));
        ASSERT_TRUE(data);
        auto json = ScriptValue::parse(data->string());
        EXPECT_EQ(json["uti"], "com.adobe.pdf");
        auto copy = NSURL::URLWithString(json["uri"].get<std::string>())->path();
        // Uses symlink_status because it does not follow links, so a copy that is itself a link
        // would fail here.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(copy)));
        std::string copyName = fs::path(copy).filename().string();
        EXPECT_LE(copyName.size(), 255u);
        // Shortening has to cut the stem and keep the extension, with the suffix after it.
        EXPECT_NE(copyName.find(".pdf_"), std::string::npos) << copyName;
    }
}
