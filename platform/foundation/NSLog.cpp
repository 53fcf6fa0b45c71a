/*
 * Formats log lines and hands each to the installed sink, or to stderr when there is none. The
 * sink is one setting for the whole process, guarded by its own mutex. A capture installs a sink
 * that appends to a state it shares with that sink, and puts the previous sink back when
 * destroyed.
 */
#include "platform/foundation/NSLog.h"

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>

namespace {
std::mutex& sinkMutex() {
    // Allocated and never freed, so logging still works from destructors that run at exit.
    static auto* mutex = new std::mutex;
    return *mutex;
}
NSLogSink& currentSink() {
    static auto* sink = new NSLogSink;
    return *sink;
}
}  // namespace

void NSLogLine(const std::string& line) {
    NSLogSink sink;
    {
        std::lock_guard lock(sinkMutex());
        // The sink is called on a copy, outside the lock, so it may log or change the sink itself
        // without deadlock.
        sink = currentSink();
    }
    if (sink) {
        sink(line);
        return;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
}

std::string NSStringFromFormatArguments(const char* format, va_list arguments) {
    // Measuring the length uses up a va_list, so the first pass works on a copy and the second on
    // the original.
    va_list copy;
    va_copy(copy, arguments);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    return text;
}

void NSLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = NSStringFromFormatArguments(format, args);
    va_end(args);
    NSLogLine(line);
}

NSLogSink NSLogSetSink(NSLogSink sink) {
    std::lock_guard lock(sinkMutex());
    NSLogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

struct NSLogCapture::State {
    mutable std::mutex mutex;
    std::vector<std::string> lines;
};

NSLogCapture::NSLogCapture() : state_(std::make_shared<State>()) {
    // The sink holds the state and not the capture, so a call still under way when the capture is
    // destroyed writes to live memory.
    auto state = state_;
    previous_ = NSLogSetSink([state](const std::string& line) {
        std::lock_guard lock(state->mutex);
        state->lines.push_back(line);
    });
}

NSLogCapture::~NSLogCapture() {
    // Nested captures have to end in reverse order, or an older sink replaces a newer one.
    NSLogSetSink(std::move(previous_));
}

std::vector<std::string> NSLogCapture::lines() const {
    std::lock_guard lock(state_->mutex);
    return state_->lines;
}

bool NSLogCapture::contains(const std::string& fragment) const {
    std::lock_guard lock(state_->mutex);
    for (const auto& line : state_->lines) {
        if (line.find(fragment) != std::string::npos)
            return true;
    }
    return false;
}

void NSLogCapture::clear() {
    std::lock_guard lock(state_->mutex);
    state_->lines.clear();
}
