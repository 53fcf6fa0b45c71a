/*
 * Keeps cookies in memory or, when there is a file path, in a JSON file that several processes can
 * share. Every change of the cookies goes through modify, which hands a vector to a callback under
 * the locks and, for a file, reads it afresh before and writes it whole after. Reads go through
 * load, which leaves out expired cookies. Storing a cookie fills, replaces or empties its slot,
 * and the size limits are applied afterwards. The accept policy belongs to the object, is not
 * written to the file, and is consulted only by setCookies.
 */
#include "platform/foundation/NSHTTPCookieStorage.h"

#include <algorithm>
#include <map>

#include "platform/foundation/FileIO.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSString+NSStringExtensionMethods.h"
#include "platform/foundation/ScriptValue.h"

namespace {

// As browsers keep them, above RFC 6265's minimum of 50 per domain and 3000 in all.
constexpr size_t kMaximumCookiesPerDomain = 180;
constexpr size_t kMaximumCookies = 3000;

double cookieStorageNow() {
    return NSDate::date().timeIntervalSince1970();
}

// The keys must stay in step with cookieFromRecord. The domain is written with its leading dot, if
// any, so that a cookie is still host-only or not after reading; a session cookie is written
// without "expires".
nlohmann::json cookieRecord(const NSHTTPCookie& cookie) {
    auto& fields = cookie.fields();
    nlohmann::json record = {{"name", fields.name},           {"value", fields.value},
                             {"domain", fields.domain},       {"path", fields.path},
                             {"secure", fields.secure},       {"httpOnly", fields.HTTPOnly},
                             {"created", fields.creationDate}};
    if (fields.expiresDate)
        record["expires"] = *fields.expiresDate;
    return record;
}

NSHTTPCookiePtr cookieFromRecord(const nlohmann::json& record) {
    if (!record.is_object())
        return nullptr;
    // Anything that can write the file can write these records: a field of the wrong type
    // drops the record.
    auto text = [&](const char* key) { return script::stringForKey(record, key); };
    // Three outcomes: no value reads as false, a boolean as itself, and any other type as nullopt,
    // which drops the record below.
    auto flag = [&](const char* key) -> std::optional<bool> {
        const auto* value = script::valueForKey(record, key);
        if (!value)
            return false;
        return value->is_boolean() ? std::optional<bool>(value->get<bool>()) : std::nullopt;
    };
    auto name = text("name"), value = text("value"), domain = text("domain"), path = text("path");
    auto secure = flag("secure"), HTTPOnly = flag("httpOnly");
    const auto* created = script::valueForKey(record, "created");
    const auto* expires = script::valueForKey(record, "expires");
    if (!name || !value || !domain || !path || !secure || !HTTPOnly || (created && !created->is_number()) ||
        (expires && !expires->is_number()))
        return nullptr;
    NSHTTPCookie::Fields fields;
    fields.name = std::move(*name);
    fields.value = std::move(*value);
    fields.domain = std::move(*domain);
    fields.path = std::move(*path);
    fields.secure = *secure;
    fields.HTTPOnly = *HTTPOnly;
    // A record without a creation date counts as made in 1970, so it is among the first to be
    // evicted.
    fields.creationDate = created ? created->get<double>() : 0.0;
    if (expires)
        fields.expiresDate = expires->get<double>();
    return std::make_shared<NSHTTPCookie>(std::move(fields));
}

std::vector<NSHTTPCookiePtr> readCookieFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!fileio::readFile(path, bytes, nullptr))
        return {};
    // With exceptions turned off, malformed text yields a discarded value; that is not an array,
    // so the branch below handles it too.
    auto records = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    std::vector<NSHTTPCookiePtr> cookies;
    if (!records.is_array()) {
        NSLog("[NSHTTPCookieStorage] The cookie file %s is unreadable; it reads as empty", path.c_str());
        return cookies;
    }
    // A bad record is left out on its own and the others are kept; the next change then writes the
    // file without it.
    for (auto& record : records) {
        if (auto cookie = cookieFromRecord(record))
            cookies.push_back(std::move(cookie));
    }
    return cookies;
}

bool writeCookieFile(const std::string& path, const std::vector<NSHTTPCookiePtr>& cookies) {
    nlohmann::json records = nlohmann::json::array();
    // Session cookies too: the group's other processes (widgets) make the app's requests.
    for (auto& cookie : cookies) records.push_back(cookieRecord(*cookie));
    std::string text = records.dump();
    NSErrorPtr error;
    // Session ids and tokens: for this user's processes only.
    if (!fileio::writeFileAtomically(path, text.data(), text.size(), &error, 0600)) {
        NSLog("[NSHTTPCookieStorage] Cannot write the cookie file %s: %s", path.c_str(),
              error ? error->localizedDescription().c_str() : "unknown error");
        return false;
    }
    return true;
}

// Puts the cookie in its slot (keeping the slot's creation date), or empties the slot for
// an expired one.
void storeCookie(std::vector<NSHTTPCookiePtr>& cookies, const NSHTTPCookiePtr& cookie, double now) {
    // At most one stored cookie should hold a slot; replacing in place, rather than appending,
    // keeps it so.
    auto slot = std::find_if(cookies.begin(), cookies.end(),
                             [&](const NSHTTPCookiePtr& stored) { return stored->isSameSlot(*cookie); });
    // This is how a server deletes a cookie: a Set-Cookie line with Max-Age=0 arrives here already
    // expired.
    if (cookie->isExpired(now)) {
        if (slot != cookies.end())
            cookies.erase(slot);
        return;
    }
    if (slot == cookies.end()) {
        cookies.push_back(cookie);
        return;
    }
    // Stored cookies are const and may be shared with callers, so the slot gets a new object and a
    // cookie handed out earlier does not change.
    auto fields = cookie->fields();
    // A cookie made at 100 and set again at 500 still counts as made at 100, both for the order in
    // requests and for eviction.
    fields.creationDate = (*slot)->creationDate();
    *slot = std::make_shared<NSHTTPCookie>(std::move(fields));
}

// Drops the oldest cookies (by creation date, the storage keeps no access dates) of a
// domain over its limit, then the oldest over the total limit (RFC 6265 5.3 step 12).
void evictOverLimits(std::vector<NSHTTPCookiePtr>& cookies) {
    auto byAge = [](const NSHTTPCookiePtr& a, const NSHTTPCookiePtr& b) {
        return a->creationDate() < b->creationDate();
    };
    // Both limits below drop from the front, so they need the oldest first; the stable sort leaves
    // cookies of equal age in their order.
    std::stable_sort(cookies.begin(), cookies.end(), byAge);
    std::map<std::string, size_t> perDomain;
    // Counts by the domain as written, in lower case, so "example.com" and ".example.com" have
    // separate limits.
    for (auto& cookie : cookies) ++perDomain[NSStringExtensionMethods::lowercaseString(cookie->domain())];
    std::vector<NSHTTPCookiePtr> kept;
    kept.reserve(cookies.size());
    for (auto& cookie : cookies) {
        auto& count = perDomain[NSStringExtensionMethods::lowercaseString(cookie->domain())];
        // The count is what remains of the domain. With 182 cookies the two oldest see 182 and 181
        // and are dropped; the third sees 180, and it and the rest stay.
        if (count > kMaximumCookiesPerDomain) {
            --count;
            continue;
        }
        kept.push_back(cookie);
    }
    // The kept cookies are still sorted by age, so with 3005 of them the first five, the oldest,
    // go.
    if (kept.size() > kMaximumCookies)
        kept.erase(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(kept.size() - kMaximumCookies));
    cookies = std::move(kept);
}

}  // namespace

std::shared_ptr<NSHTTPCookieStorage> NSHTTPCookieStorage::sharedHTTPCookieStorage() {
    // The pointer is never deleted, so the storage remains usable while other static objects are
    // destroyed at exit.
    static auto* storage = new std::shared_ptr<NSHTTPCookieStorage>(std::make_shared<NSHTTPCookieStorage>());
    return *storage;
}

std::shared_ptr<NSHTTPCookieStorage> NSHTTPCookieStorage::sharedCookieStorageForGroupContainerIdentifier(
    const std::string& identifier) {
    auto container =
        NSFileManager::defaultManager()->containerURLForSecurityApplicationGroupIdentifier(identifier);
    if (!container)
        return nullptr;
    // Each call makes a new object with its own mutex and accept policy; objects for the same
    // group meet only in the file and its lock.
    return std::make_shared<NSHTTPCookieStorage>(container->path() + "/Library/Cookies/Cookies.json");
}

// Takes no lock itself: its callers, cookies and modify, hold mutex_ already.
std::vector<NSHTTPCookiePtr> NSHTTPCookieStorage::load() const {
    // Works on a copy in memory mode too, so expired cookies are hidden from the reader but stay
    // in cookies_. In file mode modify writes this filtered list back, which clears them from the
    // file.
    auto cookies = filePath_ ? readCookieFile(*filePath_) : cookies_;
    double now = cookieStorageNow();
    cookies.erase(std::remove_if(cookies.begin(), cookies.end(),
                                 [&](const NSHTTPCookiePtr& cookie) { return cookie->isExpired(now); }),
                  cookies.end());
    return cookies;
}

// The callback runs with mutex_ held, so it should touch only the vector it is given. If the file
// cannot be locked, the callback is not run and the file stays as it was; callers learn of it only
// from the log.
template <class Change>
void NSHTTPCookieStorage::modify(Change&& change) {
    std::lock_guard guard(mutex_);
    if (!filePath_) {
        change(cookies_);
        return;
    }
    // Held from before the read until after the write: mutex_ covers only this object, and a
    // change by another process between the two steps would be lost.
    fileio::ExclusiveFileLock lock(*filePath_);
    if (!lock.locked()) {
        NSLog("[NSHTTPCookieStorage] Cannot change the cookie file: %s", lock.error()->localizedDescription().c_str());
        return;
    }
    auto cookies = load();
    change(cookies);
    writeCookieFile(*filePath_, cookies);
}

std::vector<NSHTTPCookiePtr> NSHTTPCookieStorage::cookies() const {
    std::lock_guard guard(mutex_);
    return load();
}

std::vector<NSHTTPCookiePtr> NSHTTPCookieStorage::cookiesForURL(const NSURLPtr& url) const {
    if (!url)
        return {};
    std::vector<NSHTTPCookiePtr> matching;
    // Iterates over a snapshot, so matching and sorting run without the lock.
    for (auto& cookie : cookies()) {
        if (cookie->matchesURL(*url))
            matching.push_back(cookie);
    }
    std::stable_sort(matching.begin(), matching.end(),
                     [](const NSHTTPCookiePtr& a, const NSHTTPCookiePtr& b) {
                         // Longer paths first, then older cookies, as RFC 6265 5.4 orders them: a
                         // cookie for "/docs" goes before one for "/", so a server that takes the
                         // first of a name gets the more specific one.
                         if (a->path().size() != b->path().size())
                             return a->path().size() > b->path().size();
                         return a->creationDate() < b->creationDate();
                     });
    return matching;
}

// Stores without regard to the accept policy; only setCookies applies it.
void NSHTTPCookieStorage::setCookie(const NSHTTPCookiePtr& cookie) {
    if (!cookie)
        return;
    double now = cookieStorageNow();
    modify([&](std::vector<NSHTTPCookiePtr>& cookies) {
        storeCookie(cookies, cookie, now);
        evictOverLimits(cookies);
    });
}

void NSHTTPCookieStorage::deleteCookie(const NSHTTPCookiePtr& cookie) {
    if (!cookie)
        return;
    // Goes by slot, not by value or identity, so any cookie with the same name, domain and path
    // serves to delete the stored one.
    modify([&](std::vector<NSHTTPCookiePtr>& cookies) {
        cookies.erase(
            std::remove_if(cookies.begin(), cookies.end(),
                           [&](const NSHTTPCookiePtr& stored) { return stored->isSameSlot(*cookie); }),
            cookies.end());
    });
}

void NSHTTPCookieStorage::setCookies(const std::vector<NSHTTPCookiePtr>& cookies, const NSURLPtr& url,
                                     const NSURLPtr& mainDocumentURL) {
    auto policy = cookieAcceptPolicy();
    if (policy == NSHTTPCookieAcceptPolicy::Never || cookies.empty())
        return;
    if (policy == NSHTTPCookieAcceptPolicy::OnlyFromMainDocumentDomain && mainDocumentURL && url) {
        auto host = url->host(), mainHost = mainDocumentURL->host();
        if (!host || !mainHost || !NSHTTPCookieDomainMatches(*host, *mainHost))
            return;
    }
    double now = cookieStorageNow();
    // One change for the whole list means one lock, one read and one write of the file. Later
    // cookies replace earlier ones of the same slot, and the limits are applied once, after the
    // last.
    modify([&](std::vector<NSHTTPCookiePtr>& stored) {
        for (auto& cookie : cookies) {
            if (cookie)
                storeCookie(stored, cookie, now);
        }
        evictOverLimits(stored);
    });
}

void NSHTTPCookieStorage::removeCookiesSinceDate(double secondsSince1970) {
    modify([&](std::vector<NSHTTPCookiePtr>& cookies) {
        cookies.erase(std::remove_if(cookies.begin(), cookies.end(),
                                     [&](const NSHTTPCookiePtr& cookie) {
                                         // The date itself is included. storeCookie keeps a slot's
                                         // first creation date, so a cookie made before the date
                                         // and updated after it stays.
                                         return cookie->creationDate() >= secondsSince1970;
                                     }),
                      cookies.end());
    });
}

NSHTTPCookieAcceptPolicy NSHTTPCookieStorage::cookieAcceptPolicy() const {
    std::lock_guard guard(mutex_);
    return acceptPolicy_;
}

// Affects later setCookies calls only; cookies already stored are kept, even under Never.
void NSHTTPCookieStorage::setCookieAcceptPolicy(NSHTTPCookieAcceptPolicy policy) {
    std::lock_guard guard(mutex_);
    acceptPolicy_ = policy;
}
