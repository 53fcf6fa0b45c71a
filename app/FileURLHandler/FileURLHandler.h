#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSURL.h"

// Hears what became of an opened file, on the main thread.
class FileURLHandlerDelegate {
public:
    virtual ~FileURLHandlerDelegate() = default;
    virtual void fileURLHandlerDidProcessFile(const NSURLPtr& originalURL, const std::string& deepLink) = 0;
    // The file could not be copied or has no type: no link will come for it.
    virtual void fileURLHandlerDidFailToProcessFile(const NSURLPtr& originalURL) {}
};

// Turns a file opened with the app into the scripts' "core/open-media?data=<base64>" link:
// under the security-scoped access the system grants for the file, the file is copied to
// <tmp>/<name>_<seconds since 1970, six decimals> on a global queue (a coordinated copy,
// else a plain one, else a read and an atomic write; a cloud item's download is asked for
// first, without waiting), then, on the main queue, the access is given back and the link
// carries {"uri": the copy's file URL, "uti": the type of the opened file's extension,
// "action": "VIEW"} as compact JSON in standard base64.
// Only a regular file of a known type is copied: a folder or a link is refused, and a
// name too long for the copy's is shortened keeping its extension. A copy that fails or
// gets no link is removed from tmp.
class FileURLHandler : public NSObject {
public:
    std::shared_ptr<FileURLHandlerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<FileURLHandlerDelegate> delegate) { delegate_ = std::move(delegate); }

    // Main thread.
    void handleFileURL(const NSURLPtr& url);
    // Stops the access granted when the file was opened, then makes the link.
    void processFileSuccess(const NSURLPtr& copyURL, const NSURLPtr& originalURL, bool accessGranted);

    // The uniform type of a file extension (letter case aside); none for an unknown one.
    static std::optional<std::string> uniformTypeForExtension(const std::string& extension);
    static std::string deepLinkForCopy(const NSURLPtr& copyURL, const std::string& uniformType);

private:
    void processFileFailure(const NSURLPtr& originalURL);

    std::weak_ptr<FileURLHandlerDelegate> delegate_;
};
