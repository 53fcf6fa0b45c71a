// Feeds arbitrary bytes to the Opus-to-WAV decoder as its source file. Any crash or
// sanitizer report is a fault; a refused or corrupt stream is an expected answer.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "modules/opusdecode/decodeOpus.h"

namespace {

// The source lives in memory, under a path the decoder can open (and seek).
struct MemorySource {
    int fd = memfd_create("opus-decode-fuzz", 0);
    std::string path = "/proc/self/fd/" + std::to_string(fd);
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static MemorySource source;
    static FILE* diagnostics = std::fopen("/dev/null", "w");
    if (ftruncate(source.fd, 0) != 0 || pwrite(source.fd, data, size, 0) != static_cast<ssize_t>(size))
        return 0;
    decodeOpus(source.path.c_str(), "/dev/null", diagnostics);
    return 0;
}
