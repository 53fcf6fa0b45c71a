/*
 * Picks the device's time zone: the configured name when there is one, else the ID of ICU's
 * default zone, converted to UTF-8.
 */
#include "platform/foundation/NSTimeZone.h"

#include <unicode/timezone.h>

#include "platform/foundation/PlatformSettings.h"

std::shared_ptr<NSTimeZone> NSTimeZone::localTimeZone() {
    std::string name = PlatformSettings::current().timeZone;
    if (name.empty()) {
        std::unique_ptr<icu::TimeZone> host(icu::TimeZone::createDefault());
        icu::UnicodeString id;
        host->getID(id);
        id.toUTF8String(name);
    }
    return std::make_shared<NSTimeZone>(name);
}
