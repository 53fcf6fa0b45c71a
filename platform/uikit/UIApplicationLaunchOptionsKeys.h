#pragma once

// Keys of the launch options and of the open-URL options, by the platform's names.
inline const char* const UIApplicationLaunchOptionsURLKey = "UIApplicationLaunchOptionsURLKey";
inline const char* const UIApplicationLaunchOptionsSourceApplicationKey =
    "UIApplicationLaunchOptionsSourceApplicationKey";
inline const char* const UIApplicationLaunchOptionsUserActivityDictionaryKey =
    "UIApplicationLaunchOptionsUserActivityDictionaryKey";
// Inside the user-activity map: the activity's type and the activity itself (a map with
// "activityType" and "webpageURL").
inline const char* const UIApplicationLaunchOptionsUserActivityTypeKey =
    "UIApplicationLaunchOptionsUserActivityTypeKey";
inline const char* const UIApplicationLaunchOptionsUserActivityKey =
    "UIApplicationLaunchOptionsUserActivityKey";
inline const char* const NSUserActivityTypeBrowsingWeb = "NSUserActivityTypeBrowsingWeb";
inline const char* const UIApplicationOpenURLOptionsSourceApplicationKey =
    "UIApplicationOpenURLOptionsSourceApplicationKey";
inline const char* const UIApplicationOpenURLOptionsAnnotationKey =
    "UIApplicationOpenURLOptionsAnnotationKey";
