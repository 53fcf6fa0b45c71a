/*
 * Redirects the system log to a file by installing a sink, and copies the runtime's warnings and
 * errors to standard error on request. The open file belongs to the sink, not to a variable of
 * this module, so replacing the sink is what lets it go. The echo switch is separate and atomic,
 * as messages may come from any thread.
 */
#include "app/RunLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>

#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSPathUtilities.h"

namespace {

// One open log file; lines from any thread are written whole, one at a time.
struct LogFile {
    explicit LogFile(int fd) : fd(fd) {}
    ~LogFile() { ::close(fd); }
    void write(const std::string& line) {
        std::string text = line + "\n";
        std::lock_guard lock(mutex);
        const char* data = text.data();
        size_t left = text.size();
        // write() may take only part of the text, so the loop goes on from where it stopped. An
        // interrupted call is repeated; any other failure drops the rest of the line.
        while (left > 0) {
            ssize_t written = ::write(fd, data, left);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return;
            data += written;
            left -= static_cast<size_t>(written);
        }
    }
    int fd;
    std::mutex mutex;
};

std::atomic<bool> echoesProblems{false};

}  // namespace

namespace RunLog {

std::string defaultPath() {
    return NSHomeDirectory() + "/Library/Logs/corvex-app.log";
}

std::string open(const std::string& path) {
    if (path == "-") {
        NSLogSetSink({});
        return {};
    }
    // A folder that can't be made is not reported here: opening the file then fails and gives the
    // reason.
    std::error_code ignored;
    auto folder = std::filesystem::path(path).parent_path();
    if (!folder.empty())
        std::filesystem::create_directories(folder, ignored);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return std::strerror(errno);
    auto file = std::make_shared<LogFile>(fd);
    // The sink shares ownership of the file, so the descriptor closes once the last copy of the
    // sink is gone.
    NSLogSetSink([file](const std::string& line) { file->write(line); });
    return {};
}

void setEchoesProblems(bool echoes) {
    echoesProblems = echoes;
}

void echoIfProblem(RCTLogLevel level, RCTLogSource source, const std::string& fileName, int lineNumber,
                   const std::string& message) {
    if (!echoesProblems || level < RCTLogLevel::Warning)
        return;
    std::string line = RCTFormatLog(level, source, fileName, lineNumber, message) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void close() {
    echoesProblems = false;
    NSLogSetSink({});
}

}  // namespace RunLog
