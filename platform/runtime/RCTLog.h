#pragma once

#include <functional>
#include <string>

// The runtime's logging hook. Native code logs through the RCTLog macros (which carry
// the caller's file and line); the scripts' console goes through the same function. The
// default function writes one line per message to the system log; an app can install
// its own.
enum class RCTLogLevel { Trace = 0, Info = 1, Warning = 2, Error = 3, Fatal = 4 };
enum class RCTLogSource { Native = 1, JavaScript = 2 };

using RCTLogFunction = std::function<void(RCTLogLevel level, RCTLogSource source, const std::string& fileName,
                                          int lineNumber, const std::string& message)>;

// Writes "[level][source] file:line message" to the system log.
void RCTDefaultLogFunction(RCTLogLevel level, RCTLogSource source, const std::string& fileName,
                           int lineNumber, const std::string& message);
// Installs the function every message goes to; an empty function restores the default.
void RCTSetLogFunction(RCTLogFunction function);
RCTLogFunction RCTGetLogFunction();
// Messages below the threshold reach no log function. Info until set, as the runtime
// ships: trace messages are dropped.
void RCTSetLogThreshold(RCTLogLevel threshold);
RCTLogLevel RCTGetLogThreshold();

// The line the default function writes for a message.
std::string RCTFormatLog(RCTLogLevel level, RCTLogSource source, const std::string& fileName, int lineNumber,
                         const std::string& message);
const char* RCTLogLevelName(RCTLogLevel level);

void RCTLogNative(RCTLogLevel level, const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
void RCTLogJavaScript(RCTLogLevel level, const std::string& message, const std::string& fileName = {},
                      int lineNumber = 0);

#define RCTLogInfo(...) RCTLogNative(RCTLogLevel::Info, __FILE__, __LINE__, __VA_ARGS__)
#define RCTLogWarn(...) RCTLogNative(RCTLogLevel::Warning, __FILE__, __LINE__, __VA_ARGS__)
#define RCTLogError(...) RCTLogNative(RCTLogLevel::Error, __FILE__, __LINE__, __VA_ARGS__)
