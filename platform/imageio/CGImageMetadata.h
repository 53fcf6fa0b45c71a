#pragma once

#include <optional>
#include <string>

// The EXIF facts the engine reads and writes: orientation, the dates, the position.
struct CGImageMetadata {
    std::optional<int> orientation;               // 1 (up) to 8, as EXIF numbers them
    std::optional<std::string> dateTimeOriginal;  // "YYYY:MM:DD HH:MM:SS", local time of the camera
    std::optional<std::string> dateTimeDigitized;
    std::optional<double> latitude;   // degrees, north positive
    std::optional<double> longitude;  // degrees, east positive

    bool empty() const {
        return !orientation && !dateTimeOriginal && !dateTimeDigitized && !latitude && !longitude;
    }
    bool operator==(const CGImageMetadata&) const = default;
};
