#pragma once

#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <mutex>

#include "platform/foundation/NSObject.h"

// Objects kept by key while they fit: each has a cost, and once the total passes the
// total cost limit (0: none) the least recently used are evicted until it fits again,
// the one just added included when it alone is over. Any thread.
template <class Key, class Object>
class NSCache : public NSObject {
public:
    size_t totalCostLimit() const {
        std::lock_guard lock(mutex_);
        return totalCostLimit_;
    }
    void setTotalCostLimit(size_t limit) {
        std::lock_guard lock(mutex_);
        totalCostLimit_ = limit;
        evictOverLimit();
    }
    size_t totalCost() const {
        std::lock_guard lock(mutex_);
        return totalCost_;
    }
    size_t count() const {
        std::lock_guard lock(mutex_);
        return entries_.size();
    }

    // A found object becomes the most recently used.
    std::shared_ptr<Object> objectForKey(const Key& key) {
        std::lock_guard lock(mutex_);
        auto found = entries_.find(key);
        if (found == entries_.end())
            return nullptr;
        recency_.splice(recency_.end(), recency_, found->second.place);
        return found->second.object;
    }
    void setObject(std::shared_ptr<Object> object, const Key& key, size_t cost = 0) {
        if (!object)
            return removeObjectForKey(key);
        std::lock_guard lock(mutex_);
        removeLocked(key);
        recency_.push_back(key);
        entries_.emplace(key, Entry{std::move(object), cost, std::prev(recency_.end())});
        totalCost_ += cost;
        evictOverLimit();
    }
    void removeObjectForKey(const Key& key) {
        std::lock_guard lock(mutex_);
        removeLocked(key);
    }
    void removeAllObjects() {
        std::lock_guard lock(mutex_);
        entries_.clear();
        recency_.clear();
        totalCost_ = 0;
    }

private:
    struct Entry {
        std::shared_ptr<Object> object;
        size_t cost;
        typename std::list<Key>::iterator place;
    };

    void removeLocked(const Key& key) {
        auto found = entries_.find(key);
        if (found == entries_.end())
            return;
        totalCost_ -= found->second.cost;
        recency_.erase(found->second.place);
        entries_.erase(found);
    }
    void evictOverLimit() {
        while (totalCostLimit_ > 0 && totalCost_ > totalCostLimit_ && !recency_.empty()) {
            Key oldest = recency_.front();
            removeLocked(oldest);
        }
    }

    mutable std::mutex mutex_;
    size_t totalCostLimit_ = 0;
    size_t totalCost_ = 0;
    std::map<Key, Entry> entries_;
    std::list<Key> recency_;  // least recently used first
};
