#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSError.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSURL.h"

// The device's cloud documents. Files under the cloud folder (`ubiquitousDocumentsPath`,
// below the container root) are cloud items: their URLs read NSURLIsUbiquitousItemKey as
// YES. The cloud's side is the system's (tests): whether the device is signed in, and the
// downloads asked for.
namespace NSFileManagerUbiquity {

// <container root>/Device/Mobile Documents
std::string ubiquitousDocumentsPath();
bool isUbiquitousItemPath(const std::string& path);

// Asks the cloud to bring the item's content to the device and answers at once, without
// waiting for it. NO with a Cocoa error for a URL that is no cloud item (or has no file)
// and while the device is signed out of its cloud account.
bool startDownloadingUbiquitousItemAtURL(const NSFileManager& manager, const NSURLPtr& url,
                                         NSErrorPtr* error = nullptr);

// The system's side: the device is signed in to its cloud account (YES by default).
void setUbiquityAvailable(bool available);
// The paths whose downloads were started, in order.
std::vector<std::string> startedDownloads();

}  // namespace NSFileManagerUbiquity
