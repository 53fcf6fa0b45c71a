/*
 * Checks which blocks a post reaches, in what order, and when a removal takes effect. Each test
 * has its own center; blocks made by record append "label:name" to heard, so one vector comparison
 * covers both the choice of receivers and their order. Observers are told apart by address alone,
 * so plain local ints serve as observers.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/foundation/NSNotificationCenter.h"

namespace {

class NotificationCenterTest : public testing::Test {
protected:
    NSNotificationCenter center;
    std::vector<std::string> heard;

    // The block keeps a pointer to the fixture and appends without a lock, so it suits posts from
    // one thread; the test with several threads counts with an atomic instead.
    NSNotificationCenter::Block record(std::string label) {
        return [this, label](const NSNotification& n) { heard.push_back(label + ":" + n.name); };
    }
};

TEST_F(NotificationCenterTest, DeliversByNameAndSender) {
    auto senderA = std::make_shared<NSObject>();
    auto senderB = std::make_shared<NSObject>();
    int observer = 0;
    center.addObserver(&observer, "loaded", nullptr, record("any sender"));
    center.addObserver(&observer, "loaded", senderA.get(), record("from A"));
    // An empty name matches any name, just as a null sender matches any sender.
    center.addObserver(&observer, "", nullptr, record("every name"));

    center.postNotificationName("loaded", senderB);
    center.postNotificationName("loaded", senderA);
    center.postNotificationName("other");

    // The first post comes from B and passes over the "from A" block, the second reaches three
    // blocks, and "other" reaches only the one for every name: 2 + 3 + 1 = 6 entries. Within a
    // post the order is that of registration.
    EXPECT_EQ(heard, (std::vector<std::string>{"any sender:loaded", "every name:loaded", "any sender:loaded",
                                               "from A:loaded", "every name:loaded", "every name:other"}));
}

TEST_F(NotificationCenterTest, RemovesAllOrMatchingRegistrationsOfAnObserver) {
    int first = 0, second = 0;
    center.addObserver(&first, "a", nullptr, record("first"));
    center.addObserver(&first, "b", nullptr, record("first"));
    center.addObserver(&second, "a", nullptr, record("second"));

    // Only the registration for "a" goes; the one for "b" must still be heard.
    center.removeObserver(&first, "a", nullptr);
    center.postNotificationName("a");
    center.postNotificationName("b");
    EXPECT_EQ(heard, (std::vector<std::string>{"second:a", "first:b"}));

    heard.clear();
    center.removeObserver(&first);
    center.postNotificationName("b");
    EXPECT_TRUE(heard.empty());
    // What is left is second's registration for "a".
    EXPECT_EQ(center.observerCount(), 1u);
}

TEST_F(NotificationCenterTest, TokenRegistrationIsRemovedThroughItsToken) {
    auto token = center.addObserverForName("x", nullptr, nullptr, record("token"));
    center.postNotificationName("x");
    // The token is the observer here, so it must be kept for as long as the registration may need
    // removing.
    center.removeObserver(token.get());
    center.postNotificationName("x");
    EXPECT_EQ(heard, (std::vector<std::string>{"token:x"}));
}

TEST_F(NotificationCenterTest, AnObserverRemovedDuringDeliveryHearsNothingMore) {
    int first = 0, second = 0;
    center.addObserver(&first, "x", nullptr, [&](const NSNotification&) {
        heard.push_back("first");
        // This calls the center from within its own delivery, so posting must allow that without
        // blocking. The second block was due in the same post, hence a list of receivers fixed at
        // the start isn't enough.
        center.removeObserver(&second);
    });
    center.addObserver(&second, "x", nullptr, record("second"));
    center.postNotificationName("x");
    EXPECT_EQ(heard, (std::vector<std::string>{"first"}));
}

TEST_F(NotificationCenterTest, PostsFromManyThreadsReachEveryObserver) {
    std::atomic<int> count{0};
    int observer = 0;
    center.addObserver(&observer, "tick", nullptr, [&](const NSNotification&) { ++count; });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 250; ++i) center.postNotificationName("tick");
        });
    }
    for (auto& thread : threads) thread.join();
    // Four threads with 250 posts each make 1000. The count is read right after the joins, so each
    // block must have run before its post returned.
    EXPECT_EQ(count.load(), 1000);
}

TEST_F(NotificationCenterTest, CarriesUserInfo) {
    ScriptValue received;
    int observer = 0;
    center.addObserver(&observer, "x", nullptr, [&](const NSNotification& n) { received = n.userInfo; });
    center.postNotificationName("x", nullptr, {{"rootTag", 11}});
    EXPECT_EQ(received, (ScriptValue{{"rootTag", 11}}));
}

}  // namespace
