#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/PlistValue.h"
#include "platform/foundation/URLParts.h"

// Resource-value keys of file URLs.
inline const char* const NSURLIsExcludedFromBackupKey = "NSURLIsExcludedFromBackupKey";
inline const char* const NSURLIsUbiquitousItemKey = "NSURLIsUbiquitousItemKey";
inline const char* const NSURLIsDirectoryKey = "NSURLIsDirectoryKey";

// Bookmark options (the phone's bit values). Bookmarks here never keep resource values and
// are never relative to another URL, so the options only travel along.
using NSURLBookmarkCreationOptions = unsigned long;
inline constexpr NSURLBookmarkCreationOptions NSURLBookmarkCreationMinimalBookmark = 1ul << 9;
inline constexpr NSURLBookmarkCreationOptions NSURLBookmarkCreationWithSecurityScope = 1ul << 11;
using NSURLBookmarkResolutionOptions = unsigned long;
inline constexpr NSURLBookmarkResolutionOptions NSURLBookmarkResolutionWithoutUI = 1ul << 8;
inline constexpr NSURLBookmarkResolutionOptions NSURLBookmarkResolutionWithoutMounting = 1ul << 9;
inline constexpr NSURLBookmarkResolutionOptions NSURLBookmarkResolutionWithSecurityScope = 1ul << 10;

// An immutable URL: a file URL, an http(s) or custom-scheme URL, or a relative reference
// ("core/open-media?data=..."). Made by the factories; nil (an empty pointer) stands for
// text that is no URL.
class NSURL : public NSObject {
public:
    // Use the factories. `text` is the absolute string, kept as given.
    NSURL(URLParts parts, std::string text);

    // RFC 3986: nil for anything that is not a URI or relative reference (see
    // URLParts::parse); nothing is escaped for the caller.
    static std::shared_ptr<NSURL> URLWithString(const std::string& text);
    // A relative path is taken from the current folder. The URL denotes a folder (its
    // text ends with "/") when the path ends with "/" or names an existing folder.
    static std::shared_ptr<NSURL> fileURLWithPath(const std::string& path);
    static std::shared_ptr<NSURL> fileURLWithPath(const std::string& path, bool isDirectory);

    const std::string& absoluteString() const { return text_; }
    const std::optional<std::string>& scheme() const { return parts_.scheme; }
    // Percent-decoded; an IP literal without its brackets.
    std::optional<std::string> host() const;
    std::optional<int> port() const { return parts_.port; }
    // Percent-decoded, without a trailing "/" (except for "/" itself).
    std::string path() const;
    // As written (still percent-encoded).
    const std::optional<std::string>& query() const { return parts_.query; }
    const std::optional<std::string>& fragment() const { return parts_.fragment; }
    std::string lastPathComponent() const;
    std::string pathExtension() const;
    bool isFileURL() const;
    // The path part ends with "/".
    bool hasDirectoryPath() const;
    const URLParts& parts() const { return parts_; }

    // The component is percent-encoded for a path ("/" inside it kept); query and
    // fragment stay. The folder form adds a trailing "/".
    std::shared_ptr<NSURL> URLByAppendingPathComponent(const std::string& component) const;
    std::shared_ptr<NSURL> URLByAppendingPathComponent(const std::string& component, bool isDirectory) const;
    // "/a/b/c" → "/a/b/"; "/" stays "/".
    std::shared_ptr<NSURL> URLByDeletingLastPathComponent() const;

    bool isEqual(const NSURL& other) const { return text_ == other.text_; }
    std::string description() const override { return text_; }

    // File URLs only. NSURLIsExcludedFromBackupKey (boolean) is recorded on the file as an
    // extended attribute (in a table of the process where the file system has none).
    bool setResourceValue(const PlistValue& value, const std::string& key, NSErrorPtr* error = nullptr) const;
    // NSURLIsExcludedFromBackupKey, NSURLIsDirectoryKey, NSURLIsUbiquitousItemKey (YES for
    // the device's cloud documents, NSFileManager+Ubiquity.h). An unknown key answers YES
    // with no value.
    bool getResourceValue(std::optional<PlistValue>& value, const std::string& key,
                          NSErrorPtr* error = nullptr) const;

    // ---- Security-scoped resources and bookmarks (NSURLSecurityScope.cpp) ---------------
    // The sandbox lets the app reach an item outside its own container only under a grant,
    // which the system gives for the items it hands over (a picked document, a file opened
    // in place). Starting access answers YES, and counts a grant, for a file URL to an
    // existing item outside the container; inside it, or for anything else, there is
    // nothing to grant and it answers NO. Each YES is to be matched by one stop.
    bool startAccessingSecurityScopedResource() const;
    void stopAccessingSecurityScopedResource() const;
    // The grants the app holds on the item at `path` (the sandbox's count, for tests).
    static int securityScopedAccessCount(const std::string& path);

    // A bookmark remembers the item (its real path, symbolic links resolved, and the file's
    // identity). File URLs to existing items only: others fail (NSFileReadUnsupportedScheme,
    // NSFileReadNoSuchFile).
    std::optional<NSData> bookmarkDataWithOptions(NSURLBookmarkCreationOptions options,
                                                  NSErrorPtr* error = nullptr) const;
    // A file URL of the remembered real path. When another item now stands at that path the
    // URL is answered with `isStale` set; when nothing does, or the data is no bookmark,
    // nil and an error (NSFileNoSuchFileError, NSFileReadCorruptFileError).
    static std::shared_ptr<NSURL> URLByResolvingBookmarkData(const NSData& data,
                                                             NSURLBookmarkResolutionOptions options,
                                                             bool* isStale = nullptr,
                                                             NSErrorPtr* error = nullptr);

private:
    URLParts parts_;
    std::string text_;
};

using NSURLPtr = std::shared_ptr<NSURL>;
