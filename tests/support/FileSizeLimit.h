#pragma once

#include <signal.h>
#include <sys/resource.h>

#include <cstddef>

// For its lifetime, no file this process writes may grow beyond `bytes`: a write past it
// fails as on a full disk (SIGXFSZ is ignored, so it does not end the process).
class FileSizeLimit {
public:
    explicit FileSizeLimit(size_t bytes) {
        signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        struct rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &previous_); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit previous_ = {};
};
