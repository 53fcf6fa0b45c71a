#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/PlistValue.h"
#include "platform/foundation/URLParts.h"

// Resource-value keys of file URLs.
inline const char* const NSURLIsExcludedFromBackupKey = "NSURLIsExcludedFromBackupKey";
inline const char* const NSURLIsUbiquitousItemKey = "NSURLIsUbiquitousItemKey";
inline const char* const NSURLIsDirectoryKey = "NSURLIsDirectoryKey";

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
    // NSURLIsExcludedFromBackupKey, NSURLIsDirectoryKey, NSURLIsUbiquitousItemKey (always
    // NO: nothing here lives in a cloud). An unknown key answers YES with no value.
    bool getResourceValue(std::optional<PlistValue>& value, const std::string& key,
                          NSErrorPtr* error = nullptr) const;

private:
    URLParts parts_;
    std::string text_;
};

using NSURLPtr = std::shared_ptr<NSURL>;
