#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

// The stand-ins' record of the completions they hand to the app: how often each was called.
// The phone expects every such completion to be called exactly once; a test acting as the
// system reads the ledger to see that the app kept to it. Any thread.
class CompletionLedger {
public:
    struct Entry {
        std::string what;
        int calls = 0;
    };

    // Records a new completion under a description (for the test's messages); `record`
    // wraps the body the system runs when the app calls it.
    template <class... Args>
    std::function<void(Args...)> record(std::string what,
                                        std::type_identity_t<std::function<void(Args...)>> body) {
        auto index = add(std::move(what));
        return [state = state_, index, body = std::move(body)](Args... args) {
            if (called(*state, index) == 1 && body)
                body(args...);
        };
    }

    // Completions not called yet / called more than once.
    std::vector<Entry> unanswered() const;
    std::vector<Entry> repeated() const;
    std::vector<Entry> entries() const;

private:
    // Shared with the completions, which may outlive the ledger.
    struct State {
        std::mutex mutex;
        std::vector<Entry> entries;
    };
    size_t add(std::string what);
    // Counts a call; answers the count.
    static int called(State& state, size_t index);

    std::shared_ptr<State> state_ = std::make_shared<State>();
};
