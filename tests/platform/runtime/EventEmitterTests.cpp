/*
 * Events travel from native code to script listeners here, and the tests follow them to the end: a
 * native send, a NativeEventEmitter listener, then a console line read back from the captured log.
 * Subscriptions travel the other way and reach the native emitter with a delay, so a test must
 * wait for the expected listener count before it sends. Events sent with no listener are dropped,
 * not queued.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "RuntimeFixture.h"
#include "platform/runtime/RCTEventEmitter.h"

namespace {

// Counts how often observation starts and stops. The counters are atomic because the test thread
// reads them while the callbacks may run on another thread.
class RCTSampleEmitter : public RCTEventEmitter {
public:
    std::vector<std::string> supportedEvents() override { return {"tick", "tock"}; }
    void startObserving() override { ++starts; }
    void stopObserving() override { ++stops; }
    std::atomic<int> starts{0};
    std::atomic<int> stops{0};
};

class EventEmitterTest : public RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        makeHost(R"JS(
            const emitter = new NativeEventEmitter(NativeModules.SampleEmitter);
            globalThis.subscribe = (name) => emitter.addListener(name, (body) => console.log(name + ' ' + JSON.stringify(body)));
        )JS",
                 {RCTModuleClassOf<RCTSampleEmitter>("RCTSampleEmitter")});
        ASSERT_TRUE(startAndWaitForLoad());
        // This is the instance the host made for the scripts, so events sent through it reach
        // their listeners. The cast gives access to the counters.
        emitter = std::dynamic_pointer_cast<RCTSampleEmitter>(host->moduleForName("SampleEmitter"));
        ASSERT_TRUE(emitter);
    }
    bool waitForListeners(long long count) {
        return waitFor([&] { return emitter->listenerCount() == count; });
    }
    std::shared_ptr<RCTSampleEmitter> emitter;
};

TEST_F(EventEmitterTest, AnEventReachesAListenerOnlyAfterItSubscribed) {
    emitter->sendEventWithName("tick", {{"n", 1}});
    EXPECT_TRUE(waitForLog("Sending `tick` with no listeners registered"));

    eval("globalThis.subscription = subscribe('tick')");
    ASSERT_TRUE(waitForListeners(1));
    EXPECT_EQ(emitter->starts.load(), 1);
    emitter->sendEventWithName("tick", {{"n", 2}});
    EXPECT_TRUE(waitForLog("tick {\"n\":2}"));
    EXPECT_FALSE(hasLog("tick {\"n\":1}"));

    // A null body reaches the listener as null.
    emitter->sendEventWithName("tick");
    EXPECT_TRUE(waitForLog("tick null"));

    // The second remove must not lower the count again: it goes from 1 to 0 and stopObserving runs
    // once.
    eval("subscription.remove(); subscription.remove();");
    ASSERT_TRUE(waitForListeners(0));
    EXPECT_EQ(emitter->stops.load(), 1);
    emitter->sendEventWithName("tick", {{"n", 3}});
    // The first event already logged this same text, so a plain search would succeed at once.
    // Counting to two proves that the third event was dropped as well.
    EXPECT_TRUE(waitFor([&] {
        int dropped = 0;
        for (auto& line : logs())
            dropped += line.message.find("with no listeners registered") != std::string::npos;
        return dropped == 2;
    }));
    EXPECT_FALSE(hasLog("tick {\"n\":3}"));
}

TEST_F(EventEmitterTest, UnsupportedEventsAndBadBodiesAreLoggedAndDropped) {
    eval("subscribe('boom'); subscribe('tick')");
    // The listener for the unsupported name counts too, which makes two.
    ASSERT_TRUE(waitForListeners(2));
    emitter->sendEventWithName("boom", {{"x", 1}});
    // The refusals are looked up without waiting, so they must be logged before sendEventWithName
    // returns.
    EXPECT_TRUE(hasLog(
        "`boom` is not a supported event type for SampleEmitter. Supported events are: `tick`, `tock`"));
    emitter->sendEventWithName("tick", ScriptValue::array({1, 2}));
    EXPECT_TRUE(hasLog("body must be a map or null"));
    // This valid event goes last as a marker: once it has arrived, the refused ones would have
    // shown up too, which gives the two negative checks their force.
    emitter->sendEventWithName("tick", {{"ok", true}});
    EXPECT_TRUE(waitForLog("tick {\"ok\":true}"));
    EXPECT_FALSE(hasLog("boom {"));
    EXPECT_FALSE(hasLog("tick [1,2]"));
}

TEST_F(EventEmitterTest, EventsFromManyThreadsAllArriveAndAThrowingListenerSpoilsNothing) {
    eval(R"JS(
        const emitter2 = new NativeEventEmitter(NativeModules.SampleEmitter);
        emitter2.addListener('tock', () => { throw new Error('listener failed'); });
        globalThis.count = 0;
        emitter2.addListener('tock', () => { globalThis.count++; });
    )JS");
    ASSERT_TRUE(waitForListeners(2));
    std::vector<std::thread> senders;
    // Four threads with 25 events each make the 100 expected below.
    for (int t = 0; t < 4; ++t) {
        senders.emplace_back([&] {
            for (int i = 0; i < 25; ++i) emitter->sendEventWithName("tock", {{"i", i}});
        });
    }
    for (auto& sender : senders) sender.join();
    // The throwing listener was added first, so a full count shows that the second one still ran
    // after every throw.
    EXPECT_TRUE(waitFor([&] { return eval("count") == 100; }));
    EXPECT_TRUE(hasLog("Uncaught Error: listener failed"));
}

}  // namespace
