#include <gtest/gtest.h>

#include "platform/foundation/NSCache.h"

namespace {

struct CachedThing {
    int value;
};
using ThingCache = NSCache<std::string, CachedThing>;

std::shared_ptr<CachedThing> thing(int value) {
    return std::make_shared<CachedThing>(CachedThing{value});
}

TEST(NSCache, EvictsTheLeastRecentlyUsedOnceTheTotalPassesTheLimit) {
    ThingCache cache;
    cache.setTotalCostLimit(100);
    cache.setObject(thing(1), "a", 40);
    cache.setObject(thing(2), "b", 40);
    cache.setObject(thing(3), "c", 20);  // exactly at the limit: all stay
    EXPECT_EQ(cache.count(), 3u);
    EXPECT_EQ(cache.totalCost(), 100u);

    ASSERT_TRUE(cache.objectForKey("a"));  // "b" is now the least recently used
    cache.setObject(thing(4), "d", 1);
    EXPECT_FALSE(cache.objectForKey("b"));
    EXPECT_TRUE(cache.objectForKey("a"));
    EXPECT_TRUE(cache.objectForKey("c"));
    EXPECT_EQ(cache.objectForKey("d")->value, 4);
    EXPECT_EQ(cache.totalCost(), 61u);
}

TEST(NSCache, ReplacingAKeyTakesItsNewCostAndLoweringTheLimitEvicts) {
    ThingCache cache;
    cache.setObject(thing(1), "a", 70);
    cache.setObject(thing(2), "b", 70);
    EXPECT_EQ(cache.totalCost(), 140u);  // no limit
    cache.setObject(thing(3), "a", 10);
    EXPECT_EQ(cache.totalCost(), 80u);
    EXPECT_EQ(cache.objectForKey("a")->value, 3);

    cache.setTotalCostLimit(50);  // "b" is the least recently used
    EXPECT_FALSE(cache.objectForKey("b"));
    EXPECT_EQ(cache.totalCost(), 10u);

    cache.setObject(thing(4), "huge", 51);  // over the limit on its own: not kept
    EXPECT_FALSE(cache.objectForKey("huge"));
    EXPECT_EQ(cache.totalCost(), 0u);
    cache.setObject(thing(5), "c", 5);
    cache.setObject(nullptr, "c");  // nil removes
    EXPECT_EQ(cache.count(), 0u);
}

}  // namespace
