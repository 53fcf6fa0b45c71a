#pragma once

#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/NSData.h"
#include "platform/foundation/NSHTTPURLResponse.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/NSURLRequest.h"

enum class NSURLCacheStoragePolicy { Allowed = 0, AllowedInMemoryOnly = 1, NotAllowed = 2 };

// A response and its body as a cache keeps them, with when it was stored (seconds since
// 1970).
class NSCachedURLResponse {
public:
    NSCachedURLResponse(NSHTTPURLResponsePtr response, NSData data,
                        NSURLCacheStoragePolicy storagePolicy = NSURLCacheStoragePolicy::Allowed);
    const NSHTTPURLResponsePtr& response() const { return response_; }
    const NSData& data() const { return data_; }
    NSURLCacheStoragePolicy storagePolicy() const { return storagePolicy_; }
    double storedAt() const { return storedAt_; }
    // The response's Cache-Control max-age has not run out.
    bool isFresh() const;

private:
    NSHTTPURLResponsePtr response_;
    NSData data_;
    NSURLCacheStoragePolicy storagePolicy_;
    double storedAt_;
};

using NSCachedURLResponsePtr = std::shared_ptr<const NSCachedURLResponse>;

// Responses to GET requests by URL, in memory, the least recently used going first when
// the memory capacity is exceeded; a response bigger than the capacity is not kept. The
// disk capacity is recorded but nothing is written to disk. Any thread.
class NSURLCache : public NSObject {
public:
    NSURLCache(size_t memoryCapacity, size_t diskCapacity)
        : memoryCapacity_(memoryCapacity), diskCapacity_(diskCapacity) {}

    // A small cache until the app sets its own.
    static std::shared_ptr<NSURLCache> sharedURLCache();
    static void setSharedURLCache(std::shared_ptr<NSURLCache> cache);

    NSCachedURLResponsePtr cachedResponseForRequest(const NSURLRequest& request);
    void storeCachedResponse(NSCachedURLResponsePtr response, const NSURLRequest& request);
    void removeCachedResponseForRequest(const NSURLRequest& request);
    void removeAllCachedResponses();

    size_t memoryCapacity() const { return memoryCapacity_; }
    size_t diskCapacity() const { return diskCapacity_; }
    size_t currentMemoryUsage() const;

private:
    struct Entry {
        std::string key;
        NSCachedURLResponsePtr response;
        size_t cost;
    };
    void evictOverCapacity();

    mutable std::mutex mutex_;
    size_t memoryCapacity_;
    size_t diskCapacity_;
    size_t usage_ = 0;
    std::list<Entry> entries_;  // most recently used first
    std::map<std::string, std::list<Entry>::iterator> byKey_;
};

using NSURLCachePtr = std::shared_ptr<NSURLCache>;
