// One app of the maker's on the device, for tests of storage shared between processes: it
// runs a script with the "SharedStorage" module and the "Peer" module below.
//
//   shared_storage_peer <container root> <app package> <script file>
//
// Peer.report(value) prints "RESULT <value as JSON>" on the standard output;
// Peer.waitForInput() resolves with the next line of the standard input (the test's fence);
// Peer.becomeActive() makes the application active (from the background);
// Peer.finish(code) ends the run with that exit status (1 when the script never finishes).

#include <cstdio>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/NSRunLoop.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/PlatformSettings.h"
#include "platform/runtime/RCTBridgeModule.h"
#include "platform/runtime/RCTHost.h"
#include "platform/uikit/UIApplication.h"
#include "services/SharedStorage/SharedStorage.h"

namespace {

std::mutex peerMutex;
std::optional<int> peerExitCode;

class Peer : public RCTBridgeModule {
public:
    void exportMethods(RCTMethodExporter& exporter) override {
        exporter.method("report", &Peer::report);
        exporter.method("waitForInput", &Peer::waitForInput);
        exporter.method("becomeActive", &Peer::becomeActive);
        exporter.method("finish", &Peer::finish);
    }

    void report(ScriptValue value) {
        std::string line = "RESULT " + (value.is_discarded() ? std::string("null") : value.dump()) + "\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
    }
    // On the module's own queue, which the read blocks.
    void waitForInput(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject) {
        std::string line;
        if (!std::getline(std::cin, line))
            return reject("no_input", "the standard input ended", nullptr);
        resolve(line);
    }
    void becomeActive(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject) {
        dispatch_async(dispatch_get_main_queue(), [resolve] {
            auto application = UIApplication::sharedApplication();
            application->setApplicationState(UIApplicationState::Background);
            application->setApplicationState(UIApplicationState::Active);
            resolve(true);
        });
    }
    void finish(double code) {
        std::lock_guard lock(peerMutex);
        peerExitCode = static_cast<int>(code);
    }
};

bool peerFinished() {
    std::lock_guard lock(peerMutex);
    return peerExitCode.has_value();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <container root> <app package> <script file>\n", argv[0]);
        return 2;
    }
    PlatformSettings::update([&](PlatformSettings& settings) {
        settings.containerRoot = argv[1];
        settings.mainBundlePath = argv[2];
    });
    SharedStorage::registerModule();
    std::string script = argv[3];
    auto host = RCTHost::create([script] { return NSURL::fileURLWithPath(script); });
    host->addModuleClass(RCTModuleClassOf<Peer>("Peer"));
    host->start();
    bool finished = NSRunLoop::mainRunLoop().runUntil(peerFinished, 60);
    host->invalidate();
    NSRunLoop::mainRunLoop().runPending();
    if (!finished) {
        std::fprintf(stderr, "shared_storage_peer: the script did not finish\n");
        return 1;
    }
    std::lock_guard lock(peerMutex);
    return *peerExitCode;
}
