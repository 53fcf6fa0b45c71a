#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/runtime/RCTBridgeModule.h"

// What a headless run of the app lets its scripts do besides navigating, known to them
// as "AppShell":
//   begin(command)           prints the command's header, before the events it causes;
//   report(command, result)  prints the command (unless begin just printed it), its
//                            result and the controller tree of each window shown;
//   print(text)              prints a line;
//   finish(code)             ends the run: the main run loop stops and the process exits
//                            with the code.
// Main thread.
class AppShell : public RCTBridgeModule {
public:
    static constexpr const char* kName = "AppShell";
    static void registerModule();

    // Where the lines go (standard output unless set); answers the previous sink.
    using Output = std::function<void(const std::string& text)>;
    static Output setOutput(Output output);
    // The code the scripts finished with; none while they have not.
    static std::optional<int> exitCode();
    static void resetExitCode();
    // Ends the run with the exit code, as finish does for the scripts.
    static void endRun(int code);

    void exportMethods(RCTMethodExporter& exporter) override;
    dispatch_queue_t methodQueue() override;

    void begin(std::string command);
    void report(std::string command, ScriptValue result);
    void print(std::string text);
    void finish(double code);
};
