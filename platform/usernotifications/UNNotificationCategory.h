#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

// UNNotificationActionOptions
using UNNotificationActionOptions = unsigned;
inline constexpr UNNotificationActionOptions UNNotificationActionOptionAuthenticationRequired = 1;
inline constexpr UNNotificationActionOptions UNNotificationActionOptionDestructive = 2;
inline constexpr UNNotificationActionOptions UNNotificationActionOptionForeground = 4;

// A text field the user fills in before the action runs.
struct UNTextInput {
    std::string textInputButtonTitle;
    std::string textInputPlaceholder;
    friend bool operator==(const UNTextInput&, const UNTextInput&) = default;
};

// A button of a notification. One with a text input is the platform's
// UNTextInputNotificationAction.
struct UNNotificationAction {
    std::string identifier;
    std::string title;
    UNNotificationActionOptions options = 0;
    std::optional<UNTextInput> textInput;
    friend bool operator==(const UNNotificationAction&, const UNNotificationAction&) = default;
};

using UNNotificationCategoryOptions = unsigned;

// The actions that notifications of one category offer.
struct UNNotificationCategory {
    std::string identifier;
    std::vector<UNNotificationAction> actions;
    std::vector<std::string> intentIdentifiers;
    UNNotificationCategoryOptions options = 0;
    friend bool operator==(const UNNotificationCategory&, const UNNotificationCategory&) = default;
};
