#include "app/FileURLHandler/FileURLHandler.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <system_error>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSFileCoordinator.h"
#include "platform/foundation/NSFileManager+Ubiquity.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/NSString+NSStringExtensionMethods.h"
#include "platform/foundation/NSThread.h"
#include "platform/foundation/ScriptValue.h"

namespace {

constexpr const char* kOpenMediaLink = "core/open-media";

// The types the scripts open; an extension outside the table has no type and makes no link.
const std::map<std::string, std::string>& uniformTypesByExtension() {
    static const auto* table = new std::map<std::string, std::string>{
        {"pdf", "com.adobe.pdf"},
        {"png", "public.png"},
        {"jpg", "public.jpeg"},
        {"jpeg", "public.jpeg"},
        {"heic", "public.heic"},
        {"gif", "com.compuserve.gif"},
        {"tif", "public.tiff"},
        {"tiff", "public.tiff"},
        {"txt", "public.plain-text"},
        {"csv", "public.comma-separated-values-text"},
        {"rtf", "public.rtf"},
        {"html", "public.html"},
        {"htm", "public.html"},
        {"json", "public.json"},
        {"xml", "public.xml"},
        {"zip", "public.zip-archive"},
        {"mp4", "public.mpeg-4"},
        {"mov", "com.apple.quicktime-movie"},
        {"m4v", "com.apple.m4v-video"},
        {"mp3", "public.mp3"},
        {"m4a", "com.apple.m4a-audio"},
        {"wav", "com.microsoft.waveform-audio"},
        {"doc", "com.microsoft.word.doc"},
        {"docx", "org.openxmlformats.wordprocessingml.document"},
        {"xls", "com.microsoft.excel.xls"},
        {"xlsx", "org.openxmlformats.spreadsheetml.sheet"},
        {"ppt", "com.microsoft.powerpoint.ppt"},
        {"pptx", "org.openxmlformats.presentationml.presentation"},
        {"key", "com.apple.keynote.key"},
        {"pages", "com.apple.iwork.pages.pages"},
        {"numbers", "com.apple.iwork.numbers.numbers"},
        {"vcf", "public.vcard"},
        {"ics", "com.apple.ical.ics"},
    };
    return *table;
}

// The longest file name the file systems take, in bytes.
constexpr size_t kMaximumFileNameLength = 255;
// An extension longer than this is no type's: it is cut with the rest of a long name.
constexpr size_t kLongestKeptExtension = 16;

// At most `length` bytes of UTF-8 text, never ending inside a character.
std::string utf8Prefix(const std::string& text, size_t length) {
    if (text.size() <= length)
        return text;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    return text.substr(0, length);
}

// <tmp>/<name>_<seconds>; a name too long for that is shortened in its middle, keeping its
// extension, so that the copy can be made at all.
std::string temporaryCopyPath(const std::string& lastPathComponent) {
    char seconds[64];
    std::snprintf(seconds, sizeof seconds, "%f", NSDate::date().timeIntervalSince1970());
    std::string suffix = std::string("_") + seconds;
    std::string name = lastPathComponent;
    size_t room = kMaximumFileNameLength - suffix.size();
    if (name.size() > room) {
        size_t dot = name.rfind('.');
        std::string extension =
            dot != std::string::npos && dot > 0 && name.size() - dot <= kLongestKeptExtension
                ? name.substr(dot)
                : std::string();
        name =
            utf8Prefix(name.substr(0, name.size() - extension.size()), room - extension.size()) + extension;
    }
    return NSTemporaryDirectory() + name + suffix;
}

// A regular file itself: not a folder (which a copy would take whole) and not a link
// (which a copy would keep, pointing wherever it points).
bool isRegularFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::regular;
}

// Removes what a copy left in tmp (a partial file, or one no link was made for); never
// the opened file itself, nor anything outside tmp.
void discardCopy(const NSURLPtr& copyURL, const NSURLPtr& originalURL) {
    const std::string& path = copyURL->path();
    if (path == originalURL->path() || path.rfind(NSTemporaryDirectory(), 0) != 0)
        return;
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

// A cloud item's content may not be on the device yet: ask for it, without waiting.
void startCloudDownloadIfNeeded(const NSURLPtr& url) {
    std::optional<PlistValue> ubiquitous;
    if (!url->isFileURL() || !url->getResourceValue(ubiquitous, NSURLIsUbiquitousItemKey) || !ubiquitous ||
        !ubiquitous->boolean().value_or(false))
        return;
    NSErrorPtr error;
    if (!NSFileManagerUbiquity::startDownloadingUbiquitousItemAtURL(*NSFileManager::defaultManager(), url,
                                                                    &error)) {
        NSLog("[FileURLHandler] Failed to start iCloud download: Error Domain=%s Code=%ld \"%s\"",
              error->domain().c_str(), error->code(), error->localizedDescription().c_str());
    }
}

// Reads the whole file inside a coordinated read; an error of the coordination discards
// whatever was read.
std::optional<NSData> coordinatedContentsOfFile(const NSURLPtr& url) {
    std::optional<NSData> data;
    NSErrorPtr error;
    NSFileCoordinator().coordinateReadingItemAtURL(
        url, NSFileCoordinatorReadingWithoutChanges, &error,
        [&](const NSURLPtr& readURL) { data = NSData::dataWithContentsOfFile(readURL->path()); });
    if (error)
        data.reset();
    return data;
}

// Copies the opened file to `copyURL`: a coordinated copy, else a plain one, else the bytes
// read under security-scoped access (or in a coordinated read) and written atomically.
// Access started here is stopped here; access granted by the caller is the caller's.
bool copyOpenedFile(const NSURLPtr& url, const NSURLPtr& copyURL, bool accessGranted) {
    auto files = NSFileManager::defaultManager();
    bool copied = false;
    NSErrorPtr coordinationError;
    NSFileCoordinator().coordinateReadingItemAtURL(
        url, NSFileCoordinatorReadingWithoutChanges, &coordinationError, [&](const NSURLPtr& readURL) {
            NSErrorPtr copyError;
            copied = files->copyItemAtPath(readURL->path(), copyURL->path(), &copyError) && !copyError;
        });
    if (copied && !coordinationError)
        return true;
    if (files->copyItemAtURL(url, copyURL))
        return true;
    std::optional<NSData> data;
    NSErrorPtr readError;
    bool startedHere = !accessGranted && url->startAccessingSecurityScopedResource();
    if (accessGranted || startedHere)
        data = NSData::dataWithContentsOfFile(url->path(), &readError);
    if (startedHere)
        url->stopAccessingSecurityScopedResource();
    if (!data && !readError)
        data = coordinatedContentsOfFile(url);
    return data && !readError && data->writeToFile(copyURL->path(), true);
}

}  // namespace

std::optional<std::string> FileURLHandler::uniformTypeForExtension(const std::string& extension) {
    auto found = uniformTypesByExtension().find(NSStringExtensionMethods::lowercaseString(extension));
    if (found == uniformTypesByExtension().end())
        return std::nullopt;
    return found->second;
}

std::string FileURLHandler::deepLinkForCopy(const NSURLPtr& copyURL, const std::string& uniformType) {
    ScriptValue data = {{"uri", copyURL->absoluteString()}, {"uti", uniformType}, {"action", "VIEW"}};
    return std::string(kOpenMediaLink) + "?data=" + NSData::dataWithString(data.dump()).base64EncodedString();
}

void FileURLHandler::handleFileURL(const NSURLPtr& url) {
    NSAssertMainThread();
    if (!url || url->absoluteString().empty())
        return;
    bool accessGranted = url->startAccessingSecurityScopedResource();
    auto copyURL = NSURL::fileURLWithPath(temporaryCopyPath(url->lastPathComponent()), false);
    NSFileManager::defaultManager()->removeItemAtPath(copyURL->path());
    std::weak_ptr<FileURLHandler> weak = weakSelf<FileURLHandler>();
    dispatch_async(dispatch_get_global_queue(DISPATCH_QUEUE_PRIORITY_DEFAULT),
                   [weak, url, copyURL, accessGranted] {
                       startCloudDownloadIfNeeded(url);
                       // A file of no known type gets no link: it is not copied either.
                       bool copied = url->isFileURL() && isRegularFile(url->path()) &&
                                     uniformTypeForExtension(url->pathExtension()) &&
                                     copyOpenedFile(url, copyURL, accessGranted) &&
                                     isRegularFile(copyURL->path()) && copyURL->path() != url->path();
                       if (!copied)
                           discardCopy(copyURL, url);
                       dispatch_async(dispatch_get_main_queue(), [weak, url, copyURL, copied, accessGranted] {
                           auto handler = weak.lock();
                           if (copied && handler)
                               return handler->processFileSuccess(copyURL, url, accessGranted);
                           if (accessGranted)
                               url->stopAccessingSecurityScopedResource();
                           if (handler)
                               handler->processFileFailure(url);
                       });
                   });
}

void FileURLHandler::processFileSuccess(const NSURLPtr& copyURL, const NSURLPtr& originalURL,
                                        bool accessGranted) {
    NSAssertMainThread();
    if (accessGranted)
        originalURL->stopAccessingSecurityScopedResource();
    auto fail = [&] { processFileFailure(originalURL); };
    if (copyURL->absoluteString() == originalURL->absoluteString() || copyURL->path() == originalURL->path())
        return fail();
    if (!NSFileManager::defaultManager()->fileExistsAtPath(copyURL->path()))
        return fail();
    if (copyURL->path().rfind(NSTemporaryDirectory(), 0) != 0)
        return fail();
    auto uniformType = uniformTypeForExtension(originalURL->pathExtension());
    if (!uniformType) {
        discardCopy(copyURL, originalURL);
        return fail();
    }
    if (auto delegate = this->delegate())
        delegate->fileURLHandlerDidProcessFile(originalURL, deepLinkForCopy(copyURL, *uniformType));
}

void FileURLHandler::processFileFailure(const NSURLPtr& originalURL) {
    NSLog("[FileURLHandler] No link for %s: it could not be copied or has no known type",
          originalURL->absoluteString().c_str());
    if (auto delegate = this->delegate())
        delegate->fileURLHandlerDidFailToProcessFile(originalURL);
}
