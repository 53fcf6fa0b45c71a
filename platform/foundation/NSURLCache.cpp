/*
 * Keeps GET responses in memory, found by URL text, within a byte budget. A list ordered by use
 * holds the entries and a map points from each key into that list, so the two change together with
 * the running total usage_, under mutex_. A lookup moves its entry to the front; a store puts the
 * new one there, then evicts from the back until the total fits. The process-wide cache sits in a
 * slot with a mutex of its own.
 */
#include "platform/foundation/NSURLCache.h"

#include <cstdlib>
#include <cstring>

#include "platform/foundation/NSDate.h"

namespace {

// The URL text alone is the key, so requests that differ only in their headers share an entry.
// Nullopt makes the callers treat the request as not cacheable.
std::optional<std::string> cacheKeyForRequest(const NSURLRequest& request) {
    if (!request.URL() || request.HTTPMethod() != "GET")
        return std::nullopt;
    return request.URL()->absoluteString();
}

std::mutex sharedURLCacheMutex;
std::shared_ptr<NSURLCache>& sharedURLCacheSlot() {
    // Never deleted, so static destruction at exit does not take it from threads still running.
    // The capacities are 4 MiB of memory and 20 MiB of disk. Callers hold sharedURLCacheMutex.
    static auto* cache = new std::shared_ptr<NSURLCache>(std::make_shared<NSURLCache>(4u << 20, 20u << 20));
    return *cache;
}

}  // namespace

NSCachedURLResponse::NSCachedURLResponse(NSHTTPURLResponsePtr response, NSData data,
                                         NSURLCacheStoragePolicy storagePolicy)
    : response_(std::move(response)),
      data_(std::move(data)),
      storagePolicy_(storagePolicy),
      storedAt_(NSDate::date().timeIntervalSince1970()) {}

bool NSCachedURLResponse::isFresh() const {
    auto control = response_ ? response_->valueForHTTPHeaderField("Cache-Control") : std::nullopt;
    if (!control)
        return false;
    const char* maxAge = std::strstr(control->c_str(), "max-age=");
    if (!maxAge)
        return false;
    // The 8 skips "max-age=" itself, and strtod stops at the first character that is no number:
    // "max-age=60, public" gives 60. Text without a number gives 0.
    double seconds = std::strtod(maxAge + 8, nullptr);
    return NSDate::date().timeIntervalSince1970() - storedAt_ < seconds;
}

std::shared_ptr<NSURLCache> NSURLCache::sharedURLCache() {
    std::lock_guard lock(sharedURLCacheMutex);
    return sharedURLCacheSlot();
}

void NSURLCache::setSharedURLCache(std::shared_ptr<NSURLCache> cache) {
    std::lock_guard lock(sharedURLCacheMutex);
    sharedURLCacheSlot() = std::move(cache);
}

// Age is not looked at here: an entry past its max-age is still answered, and the caller can ask
// its isFresh().
NSCachedURLResponsePtr NSURLCache::cachedResponseForRequest(const NSURLRequest& request) {
    auto key = cacheKeyForRequest(request);
    if (!key)
        return nullptr;
    std::lock_guard lock(mutex_);
    auto found = byKey_.find(*key);
    if (found == byKey_.end())
        return nullptr;
    // Splicing relinks the node without copying it, so the iterator held in byKey_ stays valid.
    entries_.splice(entries_.begin(), entries_, found->second);
    return found->second->response;
}

void NSURLCache::storeCachedResponse(NSCachedURLResponsePtr response, const NSURLRequest& request) {
    auto key = cacheKeyForRequest(request);
    if (!key || !response || response->storagePolicy() == NSURLCacheStoragePolicy::NotAllowed)
        return;
    size_t cost = response->data().length() + key->size();
    std::lock_guard lock(mutex_);
    // The old entry goes before the size check, so a replacement too big to keep leaves nothing
    // for the URL instead of an outdated response.
    if (auto found = byKey_.find(*key); found != byKey_.end()) {
        usage_ -= found->second->cost;
        entries_.erase(found->second);
        byKey_.erase(found);
    }
    if (cost > memoryCapacity_)
        return;
    entries_.push_front(Entry{*key, std::move(response), cost});
    byKey_[*key] = entries_.begin();
    usage_ += cost;
    evictOverCapacity();
}

void NSURLCache::evictOverCapacity() {
    // With a capacity of 100, 90 in use and 30 added, the total of 120 drops to 80 once a last
    // entry of 40 goes. The entry just stored fits by itself, so it survives.
    while (usage_ > memoryCapacity_ && !entries_.empty()) {
        usage_ -= entries_.back().cost;
        // The key lives in the list node, so the map entry must go before pop_back().
        byKey_.erase(entries_.back().key);
        entries_.pop_back();
    }
}

void NSURLCache::removeCachedResponseForRequest(const NSURLRequest& request) {
    auto key = cacheKeyForRequest(request);
    if (!key)
        return;
    std::lock_guard lock(mutex_);
    if (auto found = byKey_.find(*key); found != byKey_.end()) {
        usage_ -= found->second->cost;
        entries_.erase(found->second);
        byKey_.erase(found);
    }
}

void NSURLCache::removeAllCachedResponses() {
    std::lock_guard lock(mutex_);
    entries_.clear();
    byKey_.clear();
    usage_ = 0;
}

size_t NSURLCache::currentMemoryUsage() const {
    std::lock_guard lock(mutex_);
    return usage_;
}
