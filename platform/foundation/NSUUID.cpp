#include "platform/foundation/NSUUID.h"

#include <sys/random.h>
#include <uuid/uuid.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

NSUUID::NSUUID() {
    // Identifiers double as secrets (session ids, anti-forgery tokens): the bytes come from
    // the kernel's cryptographic source, and a process that cannot read it stops rather
    // than hand out a guessable one.
    uuid_t bytes;
    size_t filled = 0;
    while (filled < sizeof bytes) {
        ssize_t got = ::getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            std::fprintf(stderr, "NSUUID: no cryptographic random bytes\n");
            std::abort();
        }
        filled += static_cast<size_t>(got);
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
    char text[37];
    uuid_unparse_upper(bytes, text);
    text_ = text;
}
