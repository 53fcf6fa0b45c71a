// Stores integers in a user-defaults suite, one write per key, to show that processes
// sharing a suite lose no write.
//
//   defaults_writer <container root> <suite> <key prefix> <count>
//
// Writes <prefix>0 = 0 ... <prefix><count-1> = <count-1>. Exit status 0 when every write
// was stored.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/PlatformSettings.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <container root> <suite> <key prefix> <count>\n", argv[0]);
        return 2;
    }
    PlatformSettings::update([&](PlatformSettings& settings) {
        settings.containerRoot = argv[1];
        settings.mainBundlePath.clear();
    });
    auto defaults = NSUserDefaults::initWithSuiteName(argv[2]);
    if (!defaults)
        return 3;
    std::string prefix = argv[3];
    long count = std::strtol(argv[4], nullptr, 10);
    bool stored = true;
    for (long i = 0; i < count; ++i) {
        defaults->setInteger(i, prefix + std::to_string(i));
        stored = stored && defaults->synchronize();
    }
    return stored ? 0 : 1;
}
