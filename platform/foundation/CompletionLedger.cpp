/*
 * Counts calls to completions by index in a list guarded by the state's mutex. The queries filter
 * the copy that entries() takes under the lock, so they hold no lock while filtering.
 */
#include "platform/foundation/CompletionLedger.h"

size_t CompletionLedger::add(std::string what) {
    std::lock_guard lock(state_->mutex);
    state_->entries.push_back(Entry{std::move(what), 0});
    // Entries are only appended, so this index stays valid: the first add answers 0, the second 1.
    return state_->entries.size() - 1;
}

int CompletionLedger::called(State& state, size_t index) {
    std::lock_guard lock(state.mutex);
    if (index >= state.entries.size())
        return 0;
    return ++state.entries[index].calls;
}

std::vector<CompletionLedger::Entry> CompletionLedger::unanswered() const {
    std::vector<Entry> found;
    for (const auto& entry : entries())
        if (entry.calls == 0)
            found.push_back(entry);
    return found;
}

std::vector<CompletionLedger::Entry> CompletionLedger::repeated() const {
    std::vector<Entry> found;
    for (const auto& entry : entries())
        if (entry.calls > 1)
            found.push_back(entry);
    return found;
}

std::vector<CompletionLedger::Entry> CompletionLedger::entries() const {
    std::lock_guard lock(state_->mutex);
    return state_->entries;
}
