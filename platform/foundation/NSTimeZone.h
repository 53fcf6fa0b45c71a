#pragma once

#include <memory>
#include <string>

#include "platform/foundation/NSObject.h"

// A time zone by its IANA name.
class NSTimeZone : public NSObject {
public:
    explicit NSTimeZone(std::string name) : name_(std::move(name)) {}
    // The device's zone (PlatformSettings::timeZone, else the host's), read at each call.
    static std::shared_ptr<NSTimeZone> localTimeZone();
    const std::string& name() const { return name_; }

private:
    std::string name_;
};
