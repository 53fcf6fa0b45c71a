#include "services/SharedStorage/StorageUtils.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/uikit/NSDataAsset.h"

namespace {
// 2026-12-17T14:05:09.042, local time, no zone.
std::string storageLogTimestamp() {
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<int>(millis));
    return text;
}
}  // namespace

namespace StorageUtils {

std::optional<NSData> getAssetsConfiguration() {
    auto asset = NSDataAsset::initWithName(kConfigDataAssetName);
    if (!asset) {
        log(std::string("Missing data asset: ") + kConfigDataAssetName);
        return std::nullopt;
    }
    return asset->data();
}

void log(const std::string& message) {
    // One write per line, so that lines of threads and processes sharing the output do not mix.
    std::string line = storageLogTimestamp() + " [SharedStorage]: " + message + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

std::string loggedValue(const std::optional<std::string>& value) {
    constexpr size_t kShown = 256;
    if (!value)
        return "undefined";
    if (value->size() <= kShown)
        return *value;
    // Cut before a UTF-8 continuation byte, never inside a character.
    size_t end = kShown;
    while (end > 0 && (static_cast<unsigned char>((*value)[end]) & 0xC0) == 0x80) --end;
    return value->substr(0, end) + "... (" + std::to_string(value->size()) + " bytes)";
}

}  // namespace StorageUtils
