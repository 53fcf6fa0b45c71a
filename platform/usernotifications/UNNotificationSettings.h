/*
 * Defines the vocabulary of notification permission: option bits an app requests, option bits it
 * answers a presentation with, the authorization states, and a plain record of the resulting
 * settings. A default record stands for the time before any decision.
 * UNNotificationSettings::decided() turns a status and the requested bits into a filled record,
 * which callers then copy around by value.
 */
#pragma once

// UNAuthorizationOptions
using UNAuthorizationOptions = unsigned;
// Each option is its own bit, so a request joins them with | and a reader tests them with &: badge
// plus alert is 1 | 4 = 5.
inline constexpr UNAuthorizationOptions UNAuthorizationOptionBadge = 1;
inline constexpr UNAuthorizationOptions UNAuthorizationOptionSound = 2;
inline constexpr UNAuthorizationOptions UNAuthorizationOptionAlert = 4;
inline constexpr UNAuthorizationOptions UNAuthorizationOptionCarPlay = 8;
inline constexpr UNAuthorizationOptions UNAuthorizationOptionCriticalAlert = 16;
inline constexpr UNAuthorizationOptions UNAuthorizationOptionProvidesAppNotificationSettings = 32;
inline constexpr UNAuthorizationOptions UNAuthorizationOptionProvisional = 64;
inline constexpr UNAuthorizationOptions UNAuthorizationOptionAnnouncement = 128;

// UNNotificationPresentationOptions
using UNNotificationPresentationOptions = unsigned;
// None has no bit set, so it must be compared with ==, as a & test on it is always false. Sound
// plus banner is 2 | 16 = 18.
inline constexpr UNNotificationPresentationOptions UNNotificationPresentationOptionNone = 0;
inline constexpr UNNotificationPresentationOptions UNNotificationPresentationOptionBadge = 1;
inline constexpr UNNotificationPresentationOptions UNNotificationPresentationOptionSound = 2;
inline constexpr UNNotificationPresentationOptions UNNotificationPresentationOptionAlert = 4;
inline constexpr UNNotificationPresentationOptions UNNotificationPresentationOptionList = 8;
inline constexpr UNNotificationPresentationOptions UNNotificationPresentationOptionBanner = 16;

enum class UNAuthorizationStatus : long {
    NotDetermined = 0,
    Denied = 1,
    Authorized = 2,
    Provisional = 3,
    Ephemeral = 4
};
// decided() gives every setting either Enabled or Disabled, so NotSupported in a record marks one
// that did not come from a decision.
enum class UNNotificationSetting : long { NotSupported = 0, Disabled = 1, Enabled = 2 };

// What the user allowed the app, as the settings app shows it.
struct UNNotificationSettings {
    UNAuthorizationStatus authorizationStatus = UNAuthorizationStatus::NotDetermined;
    UNNotificationSetting badgeSetting = UNNotificationSetting::NotSupported;
    UNNotificationSetting soundSetting = UNNotificationSetting::NotSupported;
    UNNotificationSetting alertSetting = UNNotificationSetting::NotSupported;
    UNNotificationSetting carPlaySetting = UNNotificationSetting::NotSupported;
    UNNotificationSetting notificationCenterSetting = UNNotificationSetting::NotSupported;
    UNNotificationSetting lockScreenSetting = UNNotificationSetting::NotSupported;
    UNNotificationSetting criticalAlertSetting = UNNotificationSetting::NotSupported;
    UNNotificationSetting announcementSetting = UNNotificationSetting::NotSupported;
    bool providesAppNotificationSettings = false;

    // The settings a decision on a request with these options leaves.
    static UNNotificationSettings decided(UNAuthorizationStatus status, UNAuthorizationOptions options);
};
