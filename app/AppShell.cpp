/*
 * Prints the results of script commands as text and holds the exit code of the run. Text goes
 * through one writer, which picks the installed sink or standard output. A command is normally
 * printed in two steps: its header first, then its result with the state of the windows, and the
 * remembered command name links the two. One mutex guards the sink, the exit code and that name,
 * and it is released before a sink is called.
 */
#include "app/AppShell.h"

#include <cmath>
#include <cstdio>
#include <mutex>

#include "navigation/sidemenu/KXDrawerController.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/ScriptNumber.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIControllerTreeDump.h"
#include "platform/uikit/UIWindow.h"

RCT_EXPORT_MODULE(AppShell);

namespace {

// Guards the three variables below. It is not recursive, so no function may call write while
// holding it.
std::mutex mutex;
AppShell::Output output;
std::optional<int> finishedWith;
// The command whose header begin printed last, until its report.
std::optional<std::string> begunCommand;

void write(const std::string& text) {
    // The sink is copied under the lock and called after it is released, so a sink may itself call
    // setOutput or exitCode without a deadlock.
    AppShell::Output sink;
    {
        std::lock_guard lock(mutex);
        sink = output;
    }
    if (sink) {
        sink(text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    // Flushed at once, so the text is out even if the process ends abruptly afterwards.
    std::fflush(stdout);
}

}  // namespace

void AppShell::registerModule() {
    RCTRegisterModule<AppShell>(kName);
}

AppShell::Output AppShell::setOutput(Output sink) {
    std::lock_guard lock(mutex);
    // After the swap the parameter holds the previous sink, which the caller can keep and put back
    // later. An empty function restores standard output.
    std::swap(output, sink);
    return sink;
}

std::optional<int> AppShell::exitCode() {
    std::lock_guard lock(mutex);
    return finishedWith;
}

void AppShell::resetExitCode() {
    std::lock_guard lock(mutex);
    finishedWith.reset();
}

void AppShell::exportMethods(RCTMethodExporter& exporter) {
    exporter.method("begin", &AppShell::begin);
    exporter.method("report", &AppShell::report);
    exporter.method("print", &AppShell::print);
    exporter.method("finish", &AppShell::finish);
}

dispatch_queue_t AppShell::methodQueue() {
    return dispatch_get_main_queue();
}

namespace {

// The platform's dump knows no drawers: each drawer in the tree adds the side it has open.
void appendDrawerStates(std::string& text, const UIViewControllerPtr& vc) {
    if (!vc)
        return;
    if (auto drawer = std::dynamic_pointer_cast<KXDrawerController>(vc))
        text += "side menu " + drawer->dumpIdentifier() + ": open side " + drawer->openSideName() + "\n";
    // Depth first, parents before children, so nested drawers are listed as well.
    for (const auto& child : vc->childViewControllers()) appendDrawerStates(text, child);
}

}  // namespace

void AppShell::begin(std::string command) {
    // Written before the lock is taken, because write locks the same mutex.
    write("\n== " + command + "\n");
    std::lock_guard lock(mutex);
    begunCommand = std::move(command);
}

void AppShell::report(std::string command, ScriptValue result) {
    bool begun;
    {
        std::lock_guard lock(mutex);
        // The header is left out only if the last begin named this same command. After begin("a"),
        // report("a") prints "-> ..." while report("b") prints its own "== b -> ..." header.
        begun = begunCommand == command;
        // Cleared whether or not it matched, so one begin serves at most one report.
        begunCommand.reset();
    }
    // A discarded value is no JSON value, so it is given a word of its own here.
    std::string outcome = result.is_discarded() ? "undefined" : result.dump();
    std::string text = begun ? "-> " + outcome + "\n" : "\n== " + command + " -> " + outcome + "\n";
    // Every window shown, back to front (overlays have windows of their own); the
    // delegate's window when none is.
    auto windows = UIApplication::sharedApplication()->windows();
    if (windows.empty()) {
        auto delegate = UIApplication::sharedApplication()->delegate();
        if (auto window = delegate ? delegate->window() : nullptr)
            windows.push_back(window);
    }
    for (const auto& window : windows) {
        text += UIControllerTreeDump(window);
        appendDrawerStates(text, window->rootViewController());
    }
    // Still empty only if neither the application nor its delegate had a window to offer.
    if (windows.empty())
        text += "(no window)\n";
    if (!text.empty() && text.back() != '\n')
        text += '\n';
    write(text);
}

void AppShell::print(std::string text) {
    write(text + "\n");
}

// The code is stored before the loop is stopped, so whoever runs the loop finds it there when the
// loop returns.
void AppShell::endRun(int code) {
    {
        std::lock_guard lock(mutex);
        finishedWith = code;
    }
    NSRunLoop::mainRunLoop().stop();
}

void AppShell::finish(double code) {
    // Scripts pass numbers as doubles; one that yields no int ends the run with 1, so it is not
    // taken for success.
    endRun(script::integerFromNumber<int>(code).value_or(1));
}
