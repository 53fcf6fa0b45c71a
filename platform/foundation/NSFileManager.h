#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSPathUtilities.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/PlistValue.h"

// Keys and values of attributesOfItemAtPath.
inline const char* const NSFileSize = "NSFileSize";
inline const char* const NSFileModificationDate = "NSFileModificationDate";
inline const char* const NSFileType = "NSFileType";
inline const char* const NSFilePosixPermissions = "NSFilePosixPermissions";
inline const char* const NSFileTypeRegular = "NSFileTypeRegular";
inline const char* const NSFileTypeDirectory = "NSFileTypeDirectory";
inline const char* const NSFileTypeSymbolicLink = "NSFileTypeSymbolicLink";
inline const char* const NSFileTypeSocket = "NSFileTypeSocket";
inline const char* const NSFileTypeCharacterSpecial = "NSFileTypeCharacterSpecial";
inline const char* const NSFileTypeBlockSpecial = "NSFileTypeBlockSpecial";
inline const char* const NSFileTypeUnknown = "NSFileTypeUnknown";

// File operations. A failure answers NO / nullopt / nil and, when asked for, a Cocoa
// error (NSCocoaErrorDomain, with the POSIX error under NSUnderlyingError and the path
// under NSFilePath); nothing throws. URL forms take file URLs only.
class NSFileManager : public NSObject {
public:
    static std::shared_ptr<NSFileManager> defaultManager();

    // Follows symbolic links.
    bool fileExistsAtPath(const std::string& path, bool* isDirectory = nullptr) const;
    // With intermediate directories an existing folder is success; without, the parent
    // must exist and the folder must not.
    bool createDirectoryAtPath(const std::string& path, bool withIntermediateDirectories,
                               NSErrorPtr* error = nullptr) const;
    bool createDirectoryAtURL(const std::shared_ptr<NSURL>& url, bool withIntermediateDirectories,
                              NSErrorPtr* error = nullptr) const;
    // Copies a file or a whole folder. Refuses (NSFileWriteFileExistsError) when the
    // destination exists; a failed copy leaves no partial destination.
    bool copyItemAtPath(const std::string& source, const std::string& destination,
                        NSErrorPtr* error = nullptr) const;
    bool copyItemAtURL(const std::shared_ptr<NSURL>& source, const std::shared_ptr<NSURL>& destination,
                       NSErrorPtr* error = nullptr) const;
    // Renames, or copies and removes across file systems. Refuses when the destination
    // exists.
    bool moveItemAtPath(const std::string& source, const std::string& destination,
                        NSErrorPtr* error = nullptr) const;
    bool moveItemAtURL(const std::shared_ptr<NSURL>& source, const std::shared_ptr<NSURL>& destination,
                       NSErrorPtr* error = nullptr) const;
    // Removes a file, a link (not what it points to) or a whole folder.
    bool removeItemAtPath(const std::string& path, NSErrorPtr* error = nullptr) const;
    bool removeItemAtURL(const std::shared_ptr<NSURL>& url, NSErrorPtr* error = nullptr) const;
    // NSFileSize (integer), NSFileModificationDate (date), NSFileType (NSFileType...
    // text), NSFilePosixPermissions (integer), of the item itself (a link is not
    // followed).
    std::optional<PlistDictionary> attributesOfItemAtPath(const std::string& path,
                                                          NSErrorPtr* error = nullptr) const;
    // Entry names, sorted, without "." and "..".
    std::optional<std::vector<std::string>> contentsOfDirectoryAtPath(const std::string& path,
                                                                      NSErrorPtr* error = nullptr) const;
    // Writes the file atomically, replacing any file of that name; no contents makes an
    // empty file.
    bool createFileAtPath(const std::string& path, const std::optional<NSData>& contents) const;
    std::optional<NSData> contentsAtPath(const std::string& path) const;

    // The container folder that the app shares with others of the group (made on first
    // use), nil for a group identifier that cannot name a folder.
    std::shared_ptr<NSURL> containerURLForSecurityApplicationGroupIdentifier(
        const std::string& groupIdentifier) const;
    // As NSSearchPathForDirectoriesInDomains, expanded, as folder URLs.
    std::vector<std::shared_ptr<NSURL>> URLsForDirectory(NSSearchPathDirectory directory,
                                                         NSSearchPathDomainMask domainMask) const;
};

using NSFileManagerPtr = std::shared_ptr<NSFileManager>;
