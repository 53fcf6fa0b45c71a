// Counts up one integer in a user-defaults suite, each step a read and a write in one
// batch, to show that batches of processes sharing a suite do not interleave.
//
//   defaults_counter <container root> <suite> <key> <steps>
//
// Exit status 0 when every step was stored.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/PlatformSettings.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <container root> <suite> <key> <steps>\n", argv[0]);
        return 2;
    }
    PlatformSettings::update([&](PlatformSettings& settings) {
        settings.containerRoot = argv[1];
        settings.mainBundlePath.clear();
    });
    auto defaults = NSUserDefaults::initWithSuiteName(argv[2]);
    if (!defaults)
        return 3;
    std::string key = argv[3];
    long steps = std::strtol(argv[4], nullptr, 10);
    bool stored = true;
    for (long i = 0; i < steps; ++i) {
        defaults->performBatchUpdates([&] { defaults->setInteger(defaults->integerForKey(key) + 1, key); });
        stored = stored && defaults->synchronize();
    }
    return stored ? 0 : 1;
}
