/*
 * Checks how one notification is passed to several native delegates and how their answers become
 * the single one the system gets. The notification centre calls the multicast, which asks its
 * delegates off the main thread, joins their options and waits at most thirty seconds for those
 * still silent. Scripted delegates answer once, twice or never, and count a call only after
 * answering. Tests therefore wait for these counts in real time and move the test clock afterwards
 * to reach the limit. Settings links take another path: they are passed on synchronously on the
 * caller's thread.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <optional>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSThread.h"
#include "platform/usernotifications/UNUserNotificationCenter.h"
#include "services/Push/PushDock.h"

namespace {

// A native delegate that answers as told: with options at once, twice, or never (it keeps
// the completion). It records on which thread it was called, once its answers are given.
class ScriptedNativeDelegate : public NSObject, public UNUserNotificationCenterDelegate {
public:
    // Applies to presentations and responses alike. Settings calls have no completion and are only
    // recorded.
    enum class Answer { Once, Twice, Never };
    ScriptedNativeDelegate(Answer answer, UNNotificationPresentationOptions options, bool presents = true)
        : answer_(answer), options_(options), presents_(presents) {}

    // With presents false only willPresentNotification is denied; the other methods are still
    // offered.
    bool respondsTo(UNUserNotificationCenterDelegateMethod method) const override {
        return method != UNUserNotificationCenterDelegateMethod::willPresentNotification || presents_;
    }
    void userNotificationCenterWillPresentNotification(
        const std::shared_ptr<UNUserNotificationCenter>&, const UNNotificationPtr&,
        std::function<void(UNNotificationPresentationOptions)> completion) override {
        if (answer_ == Answer::Never) {
            // The fan-out's thread stores the completion while the test's thread may take or drop
            // it, hence the lock.
            std::lock_guard lock(mutex_);
            keptPresentation_ = std::move(completion);
        } else {
            // Called without holding the mutex, since the completion runs the multicast's code.
            completion(options_);
            if (answer_ == Answer::Twice)
                completion(options_);
        }
        // Comes last on purpose: once calls() has gone up, a test knows that the completion was
        // already called or stored.
        record();
    }
    void userNotificationCenterDidReceiveNotificationResponse(
        const std::shared_ptr<UNUserNotificationCenter>&, const UNNotificationResponsePtr&,
        std::function<void()> completion) override {
        if (answer_ == Answer::Never) {
            std::lock_guard lock(mutex_);
            keptResponse_ = std::move(completion);
        } else {
            completion();
            if (answer_ == Answer::Twice)
                completion();
        }
        record();
    }
    void userNotificationCenterOpenSettingsForNotification(const std::shared_ptr<UNUserNotificationCenter>&,
                                                           const UNNotificationPtr&) override {
        record();
    }
    int calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    bool calledOnMainThread() const {
        std::lock_guard lock(mutex_);
        return onMain_;
    }
    // Answers late with the presentation completion it kept.
    void answerKeptPresentation() {
        // Moved out under the lock and called after it is released. Call this only once
        // waitForCalls has seen the delegate, because calling an empty std::function throws.
        std::function<void(UNNotificationPresentationOptions)> completion;
        {
            std::lock_guard lock(mutex_);
            completion = std::move(keptPresentation_);
        }
        completion(options_);
    }
    // Lets go of a completion it never called.
    void dropKeptCompletions() {
        // Destroys the stored completions uncalled, which is how the multicast can learn that no
        // answer will come.
        std::lock_guard lock(mutex_);
        keptPresentation_ = nullptr;
        keptResponse_ = nullptr;
    }

private:
    void record() {
        std::lock_guard lock(mutex_);
        ++calls_;
        // Stays true once set, so a single call on the main thread is enough to fail a check that
        // there was none.
        onMain_ = onMain_ || NSThread::isMainThread();
    }
    Answer answer_;
    UNNotificationPresentationOptions options_;
    bool presents_;
    // Guards the count, the thread flag and both kept completions. Mutable so that the const
    // getters can lock it.
    mutable std::mutex mutex_;
    int calls_ = 0;
    bool onMain_ = false;
    std::function<void(UNNotificationPresentationOptions)> keptPresentation_;
    std::function<void()> keptResponse_;
};

using Answer = ScriptedNativeDelegate::Answer;

// The identifier is the key under which the centre later reports its answers.
UNNotificationPtr fanOutNotification(const std::string& identifier) {
    UNNotificationContent content;
    content.title = "Hello";
    return std::make_shared<UNNotification>(UNNotification{
        UNNotificationRequest::requestWithIdentifier(identifier, content, nullptr), NSDate(0)});
}

class PushFanOutTest : public testing::Test {
protected:
    // The multicast alone as the centre's delegate (no listener), with these native delegates.
    void useMulticast(const std::vector<std::shared_ptr<ScriptedNativeDelegate>>& delegates) {
        // A new multicast for each use, so delegates of an earlier table case are not asked again.
        // It does not keep its delegates alive, so the caller must hold them until the answer is
        // in.
        multicast = std::make_shared<PshCenterMulticast>();
        center->setDelegate(std::static_pointer_cast<UNUserNotificationCenterDelegate>(multicast));
        for (const auto& delegate : delegates) multicast->addDelegate(delegate);
    }
    // Waits (in real time, for the fan-out's thread) until the system has its answer.
    std::optional<UNNotificationPresentationOptions> systemAnswer(const std::string& identifier) {
        // Gives up after 10 seconds and returns nullopt. More than one answer for an identifier is
        // reported as a failure.
        NSRunLoop::mainRunLoop().runUntil([&] { return !center->presentationAnswers(identifier).empty(); },
                                          10);
        auto answers = center->presentationAnswers(identifier);
        EXPECT_LE(answers.size(), 1u);
        if (answers.empty())
            return std::nullopt;
        return answers[0];
    }
    void waitForCalls(const std::shared_ptr<ScriptedNativeDelegate>& delegate, int calls) {
        // At least this many calls, counted from the delegate's creation and not from the last
        // wait.
        EXPECT_TRUE(NSRunLoop::mainRunLoop().runUntil([&] { return delegate->calls() >= calls; }, 10));
    }

    // The centre is shared, and answers are looked up by identifier, so each test uses identifiers
    // of its own.
    std::shared_ptr<UNUserNotificationCenter> center = UNUserNotificationCenter::currentNotificationCenter();
    std::shared_ptr<PshCenterMulticast> multicast;
};

TEST_F(PushFanOutTest, PresentationOptionsOfEveryDelegateAreCombinedForTheSystem) {
    struct Case {
        const char* name;
        std::vector<std::pair<UNNotificationPresentationOptions, bool>> delegates;  // options, presents
        UNNotificationPresentationOptions expected;
    };
    // Options are bits: badge 1, sound 2, alert 4. Alert and badge give 4 | 1 = 5. In the last
    // case the second delegate does not present, so its 2 is left out and 4 remains.
    const Case cases[] = {
        {"none", {}, 0},
        {"one", {{UNNotificationPresentationOptionSound, true}}, 2},
        {"alert and badge", {{4, true}, {1, true}}, 5},
        {"one only responds", {{4, true}, {2, false}}, 4},
    };
    for (const auto& c : cases) {
        std::vector<std::shared_ptr<ScriptedNativeDelegate>> delegates;
        for (auto [options, presents] : c.delegates)
            delegates.push_back(std::make_shared<ScriptedNativeDelegate>(Answer::Once, options, presents));
        useMulticast(delegates);
        center->deliverNotification(fanOutNotification(c.name));
        // An empty optional equals no number, so a missing answer fails even in the first case,
        // where 0 is expected.
        EXPECT_EQ(systemAnswer(c.name), c.expected) << c.name;
        for (const auto& delegate : delegates) EXPECT_FALSE(delegate->calledOnMainThread()) << c.name;
    }
    // Over all cases, each completion the centre handed out was called, and none more than once.
    EXPECT_TRUE(center->completionLedger().repeated().empty());
    EXPECT_TRUE(center->completionLedger().unanswered().empty());
}

TEST_F(PushFanOutTest, ADelegateThatNeverAnswersHoldsTheSystemForThirtySecondsAndNoLonger) {
    auto alert =
        std::make_shared<ScriptedNativeDelegate>(Answer::Once, UNNotificationPresentationOptionAlert);
    auto silent =
        std::make_shared<ScriptedNativeDelegate>(Answer::Never, UNNotificationPresentationOptionSound);
    auto badge =
        std::make_shared<ScriptedNativeDelegate>(Answer::Once, UNNotificationPresentationOptionBadge);
    // The silent delegate stands in the middle, so the badge's call shows that the one after it is
    // still asked.
    useMulticast({alert, silent, badge});
    center->deliverNotification(fanOutNotification("slow"));
    waitForCalls(silent, 1);
    // The badge's answer must be in before the clock moves, or the deadline could pass without its
    // bit.
    waitForCalls(badge, 1);
    // 29.9 seconds is just inside the limit, and the further 0.1 reaches exactly 30.
    PlatformClock::advance(29.9);
    EXPECT_TRUE(center->presentationAnswers("slow").empty());
    PlatformClock::advance(0.1);
    EXPECT_EQ(systemAnswer("slow"), 5u);  // what the others answered; the silent one adds nothing

    // Responses are bounded the same way.
    center->respondToNotification(std::make_shared<UNNotificationResponse>(UNNotificationResponse{
        fanOutNotification("slow"), UNNotificationDefaultActionIdentifier, std::nullopt}));
    // Two, because the presentation above already counted one call.
    waitForCalls(silent, 2);
    EXPECT_EQ(center->responseAnswers("slow"), 0);
    PlatformClock::advance(30);
    EXPECT_TRUE(NSRunLoop::mainRunLoop().runUntil([&] { return center->responseAnswers("slow") == 1; }, 10));
    EXPECT_TRUE(center->completionLedger().unanswered().empty());
}

TEST_F(PushFanOutTest, ADelegateAnsweringTwiceCountsOnceAndCannotCutTheWaitForOthersShort) {
    auto late =
        std::make_shared<ScriptedNativeDelegate>(Answer::Never, UNNotificationPresentationOptionAlert);
    auto twice =
        std::make_shared<ScriptedNativeDelegate>(Answer::Twice, UNNotificationPresentationOptionBadge);
    useMulticast({late, twice});
    center->deliverNotification(fanOutNotification("double"));
    waitForCalls(late, 1);
    // One recorded call means that both completions have run, since the count goes up after them.
    waitForCalls(twice, 1);
    // Both of the double answer have been given: had the second counted, the wait would
    // have ended without the late one's alert, and its answer would now leave a group
    // already empty.
    late->answerKeptPresentation();
    // Badge 1 and alert 4 make 5. The late alert is included although the other delegate has
    // answered twice.
    EXPECT_EQ(systemAnswer("double"),
              UNNotificationPresentationOptionBadge | UNNotificationPresentationOptionAlert);
    EXPECT_TRUE(center->completionLedger().repeated().empty());
}

TEST_F(PushFanOutTest, ReleasedDelegatesAreSkippedOrCountAsAnsweringNothing) {
    auto kept = std::make_shared<ScriptedNativeDelegate>(Answer::Once, UNNotificationPresentationOptionSound);
    auto released =
        std::make_shared<ScriptedNativeDelegate>(Answer::Once, UNNotificationPresentationOptionAlert);
    useMulticast({kept, released});
    std::weak_ptr<ScriptedNativeDelegate> watch = released;
    released.reset();  // its owner lets go; nobody removed it
    // Expires at once, which shows that the multicast holds its delegates weakly.
    EXPECT_TRUE(watch.expired());
    center->deliverNotification(fanOutNotification("gone"));
    EXPECT_EQ(systemAnswer("gone"), 2u);
    // The released delegate is no longer listed, although removeDelegate was not called for it.
    EXPECT_EQ(multicast->delegates().size(), 1u);

    // Released half-way: it took the completion and was let go before answering.
    auto holder =
        std::make_shared<ScriptedNativeDelegate>(Answer::Never, UNNotificationPresentationOptionAlert);
    multicast->addDelegate(holder);
    center->deliverNotification(fanOutNotification("midway"));
    waitForCalls(holder, 1);
    // Both steps are needed: the delegate first lets go of the completion and is then destroyed
    // itself. The clock is not moved, so the answer below cannot come from the time limit.
    holder->dropKeptCompletions();
    holder.reset();
    // Only the sound (2) of the delegate still held; the released one adds nothing.
    EXPECT_EQ(systemAnswer("midway"), 2u);  // without waiting for the 30 seconds
}

TEST_F(PushFanOutTest, SettingsLinksReachTheDelegatesInTurnAndDelegatesJoinOnlyAfterMonitoringStarts) {
    auto early = std::make_shared<ScriptedNativeDelegate>(Answer::Once, 0);
    // Dropped and not queued for later: the delegate is missing from the count below and gets no
    // call.
    PushDock::addNativeDelegate(early);  // before monitoring: ignored
    PushDock::startMonitorNotifications();
    auto late = std::make_shared<ScriptedNativeDelegate>(Answer::Once, 0);
    PushDock::addNativeDelegate(late);
    PushDock::addNativeDelegate(late);                                          // held once
    EXPECT_EQ(PushDock::sharedInstance().multicast()->delegates().size(), 2u);  // the listener and `late`

    center->openSettingsForNotification(nullptr);
    // Read straight after the call with no waiting, unlike the presentation tests, because nothing
    // goes to another thread.
    EXPECT_EQ(late->calls(), 1);  // synchronously, on the caller's thread
    EXPECT_TRUE(late->calledOnMainThread());
    EXPECT_EQ(early->calls(), 0);

    PushDock::removeNativeDelegate(late);
    center->openSettingsForNotification(nullptr);
    // Still one, so the removal holds from the very next call.
    EXPECT_EQ(late->calls(), 1);
}

}  // namespace
