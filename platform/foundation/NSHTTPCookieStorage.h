#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSHTTPCookie.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSURL.h"

enum class NSHTTPCookieAcceptPolicy { Always = 0, Never = 1, OnlyFromMainDocumentDomain = 2 };

// A cookie jar under RFC 6265's storage model: a cookie replaces the one of the same
// name, domain and path (keeping its creation date), an expired cookie removes it, and a
// request gets the cookies whose domain, path and secure flag match its URL, longest path
// first, then oldest first. Expired cookies are never answered. A domain keeps at most 180
// cookies and the storage 3000: beyond that the oldest go. Any thread.
//
// The app's storage lives in the process. A group container's storage is the file
// Library/Cookies/Cookies.json of the group's container, shared by every process of the
// group: each read reads the file, each change is made under the file's lock and written
// atomically (as user defaults are), readable by the user alone. setCookies stores its
// list in one change.
class NSHTTPCookieStorage : public NSObject {
public:
    static std::shared_ptr<NSHTTPCookieStorage> sharedHTTPCookieStorage();
    // Nil when the group has no container.
    static std::shared_ptr<NSHTTPCookieStorage> sharedCookieStorageForGroupContainerIdentifier(
        const std::string& identifier);
    // A storage of its own: in memory, or in the given file.
    explicit NSHTTPCookieStorage(std::optional<std::string> filePath = std::nullopt)
        : filePath_(std::move(filePath)) {}

    std::vector<NSHTTPCookiePtr> cookies() const;
    std::vector<NSHTTPCookiePtr> cookiesForURL(const NSURLPtr& url) const;
    void setCookie(const NSHTTPCookiePtr& cookie);
    void deleteCookie(const NSHTTPCookiePtr& cookie);
    // Under the accept policy: Never takes none; OnlyFromMainDocumentDomain takes them when
    // the URL's host lies under the main document's host (or there is no main document).
    void setCookies(const std::vector<NSHTTPCookiePtr>& cookies, const NSURLPtr& url,
                    const NSURLPtr& mainDocumentURL);
    void removeCookiesSinceDate(double secondsSince1970);

    NSHTTPCookieAcceptPolicy cookieAcceptPolicy() const;
    void setCookieAcceptPolicy(NSHTTPCookieAcceptPolicy policy);
    const std::optional<std::string>& filePath() const { return filePath_; }

private:
    std::vector<NSHTTPCookiePtr> load() const;
    // Runs `change` on the stored cookies and stores the result.
    template <class Change>
    void modify(Change&& change);

    std::optional<std::string> filePath_;
    mutable std::mutex mutex_;
    std::vector<NSHTTPCookiePtr> cookies_;  // in memory only
    NSHTTPCookieAcceptPolicy acceptPolicy_ = NSHTTPCookieAcceptPolicy::Always;
};

using NSHTTPCookieStoragePtr = std::shared_ptr<NSHTTPCookieStorage>;
