#pragma once

#include <string>
#include <vector>

// The app executable run as a separate process, as a person runs it: to its end, with its
// files in a fresh container and its system log in a file of that container.
struct AppProcessRun {
    bool exited = false;
    int exitCode = -1;
    std::string out;  // standard output: the report
    std::string err;  // standard error: what the person running the app is told
    std::string log;  // the system log's file
    std::string all() const { return out + err; }
};

// The path of the built executable.
const std::string& appExecutablePath();

// Runs it with these arguments (after "--log <file>").
AppProcessRun runAppProcess(std::vector<std::string> arguments);

// The whole contents of a file; empty when it cannot be read.
std::string fileContents(const std::string& path);
