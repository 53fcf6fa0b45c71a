#pragma once

#include <string>

#include "platform/runtime/RCTLog.h"

// Where a headless run's system log goes, so that the report on standard output stays one
// piece: every log line (the engine's traces, the runtime's messages, the scripts'
// console) goes to a file, and the warnings and errors of the runtime's log are also
// written to standard error, where the person running the app sees them.
namespace RunLog {

// The file of a run when none is named: Library/Logs/corvex-app.log in the app's home.
std::string defaultPath();

// Sends the system log to the file (made, or emptied, with owner-only rights; never
// written through a link); "-" keeps it on standard error. Answers an empty text, or why
// the file could not be opened.
std::string open(const std::string& path);

// Whether the warnings and errors of the runtime's log are also written to standard
// error (while the log goes to a file); off until set.
void setEchoesProblems(bool echoes);
// Called by the app's log function with every message of the runtime's log.
void echoIfProblem(RCTLogLevel level, RCTLogSource source, const std::string& fileName, int lineNumber,
                   const std::string& message);

// Stops writing to the file; the log goes to standard error again.
void close();

}  // namespace RunLog
