/*
 * Filters log messages from native code and scripts and hands them to one process-wide function.
 * Both entry points compare the level with an atomic threshold, then fetch the installed function,
 * or the default that writes a formatted line to the system log. That function is copied out under
 * a mutex and called after its release, so it may itself install another without deadlock.
 */
#include "platform/runtime/RCTLog.h"

#include <atomic>
#include <cstdarg>
#include <mutex>

#include "platform/foundation/NSLog.h"

namespace {

// Never destroyed, like the function below, so that code running during static destruction can
// still log.
std::mutex& logMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

// Atomic and separate from the mutex, so a message below the threshold is dropped without taking a
// lock.
std::atomic<RCTLogLevel> logThreshold{RCTLogLevel::Info};

// Touch this only with logMutex held. An empty function means that the default is in use.
RCTLogFunction& installedFunction() {
    static auto* function = new RCTLogFunction;
    return *function;
}

std::string baseName(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

const char* RCTLogLevelName(RCTLogLevel level) {
    switch (level) {
        case RCTLogLevel::Trace:
            return "trace";
        case RCTLogLevel::Info:
            return "info";
        case RCTLogLevel::Warning:
            return "warn";
        case RCTLogLevel::Error:
            return "error";
        case RCTLogLevel::Fatal:
            return "fatal";
    }
    // Reached only by a value cast from outside the enum.
    return "info";
}

std::string RCTFormatLog(RCTLogLevel level, RCTLogSource source, const std::string& fileName, int lineNumber,
                         const std::string& message) {
    std::string line = "[";
    line += RCTLogLevelName(level);
    line += source == RCTLogSource::JavaScript ? "][js]" : "][native]";
    if (!fileName.empty()) {
        line += " ";
        // Native files are named by their base name; script sources keep their URL.
        line += source == RCTLogSource::Native ? baseName(fileName) : fileName;
        if (lineNumber > 0)
            line += ":" + std::to_string(lineNumber);
    }
    line += " ";
    line += message;
    return line;
}

void RCTDefaultLogFunction(RCTLogLevel level, RCTLogSource source, const std::string& fileName,
                           int lineNumber, const std::string& message) {
    NSLogLine(RCTFormatLog(level, source, fileName, lineNumber, message));
}

void RCTSetLogFunction(RCTLogFunction function) {
    std::lock_guard lock(logMutex());
    installedFunction() = std::move(function);
}

RCTLogFunction RCTGetLogFunction() {
    std::lock_guard lock(logMutex());
    if (installedFunction())
        return installedFunction();
    return RCTDefaultLogFunction;
}

void RCTSetLogThreshold(RCTLogLevel threshold) {
    logThreshold = threshold;
}

RCTLogLevel RCTGetLogThreshold() {
    return logThreshold;
}

void RCTLogNative(RCTLogLevel level, const char* file, int line, const char* format, ...) {
    // A level equal to the threshold passes. Testing first spares dropped messages the cost of
    // formatting.
    if (level < logThreshold)
        return;
    va_list args;
    va_start(args, format);
    std::string message = NSStringFromFormatArguments(format, args);
    va_end(args);
    // A null file becomes an empty name, since a std::string cannot be built from a null pointer.
    RCTGetLogFunction()(level, RCTLogSource::Native, file ? file : "", line, message);
}

void RCTLogJavaScript(RCTLogLevel level, const std::string& message, const std::string& fileName,
                      int lineNumber) {
    if (level < logThreshold)
        return;
    // The script's text is passed on as it is, not as a format, so a percent sign in it has no
    // special meaning.
    RCTGetLogFunction()(level, RCTLogSource::JavaScript, fileName, lineNumber, message);
}
