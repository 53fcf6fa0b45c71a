#pragma once

#include <cstdarg>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The system log: one line per call. Lines go to stderr unless a sink is installed.
void NSLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void NSLogLine(const std::string& line);
// The text a printf-style format makes of its arguments (for the logs' own variadic calls).
std::string NSStringFromFormatArguments(const char* format, va_list arguments);

using NSLogSink = std::function<void(const std::string& line)>;
// Replaces where log lines go; an empty sink restores stderr. Answers the previous sink.
NSLogSink NSLogSetSink(NSLogSink sink);

// Captures every line logged while it lives (tests). Thread-safe.
class NSLogCapture {
public:
    NSLogCapture();
    ~NSLogCapture();
    NSLogCapture(const NSLogCapture&) = delete;
    NSLogCapture& operator=(const NSLogCapture&) = delete;

    std::vector<std::string> lines() const;
    bool contains(const std::string& fragment) const;
    void clear();

private:
    struct State;
    std::shared_ptr<State> state_;
    NSLogSink previous_;
};
