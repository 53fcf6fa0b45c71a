#pragma once

#include <optional>
#include <string>

#include "platform/foundation/ScriptValue.h"

// A sound a notification plays: the default one or a named one from the app's bundle.
struct UNNotificationSound {
    static UNNotificationSound defaultSound() { return UNNotificationSound{}; }
    static UNNotificationSound soundNamed(std::string name) { return UNNotificationSound{std::move(name)}; }

    // Empty for the default sound.
    std::string name;

    friend bool operator==(const UNNotificationSound&, const UNNotificationSound&) = default;
};

// What a notification shows. Plain data: the mutable and the immutable content are one type
// here. A text that was never set is none (the platform's nil).
struct UNNotificationContent {
    std::optional<std::string> title;
    std::optional<std::string> subtitle;
    std::optional<std::string> body;
    std::optional<std::string> categoryIdentifier;
    std::optional<std::string> threadIdentifier;
    std::optional<long> badge;
    // None: silent.
    std::optional<UNNotificationSound> sound;
    // A map, or null when there is none.
    ScriptValue userInfo;
};
using UNMutableNotificationContent = UNNotificationContent;
