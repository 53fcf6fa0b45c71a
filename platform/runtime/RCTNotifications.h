#pragma once

// Notifications of the runtime, posted on the default notification centre, on the main
// thread.

// Before a host starts loading its main bundle (first load and every reload). Sender: the host.
inline const char* const RCTJavaScriptWillStartLoadingNotification =
    "RCTJavaScriptWillStartLoadingNotification";
// After the main bundle of a host's instance has been evaluated without an exception (not
// posted for a failed main bundle). Sender: the instance (RCTInstance), whose host() is the host.
inline const char* const RCTInstanceDidLoadBundleNotification = "RCTInstanceDidLoadBundleNotification";
// After the main bundle of a host's instance failed to load: it could not be read, or it
// threw while it was evaluated (a syntax error, a throw at its top level). Sender: the
// host; user info: {"error": the reason, with the file and line where the script threw}.
inline const char* const RCTJavaScriptDidFailToLoadNotification = "RCTJavaScriptDidFailToLoadNotification";
// After the main bundle of a bridge has been evaluated without an exception (the bridge's
// counterpart of the bundle-loaded notification above, which its host posts too). Sender:
// the bridge (RCTBridge).
inline const char* const RCTJavaScriptDidLoadNotification = "RCTJavaScriptDidLoadNotification";
// Before a bridge throws its instance away to load again. Sender: the bridge.
inline const char* const RCTBridgeWillReloadNotification = "RCTBridgeWillReloadNotification";
// After a script error reached the scripts' default global handler (an uncaught exception in
// a timer, an event listener or a native callback; a promise rejection nothing handled), which
// logged it. Sender: the host; user info: {"message", "sourceURL", "line"} (the script's file
// and line where known, else "" and 0).
inline const char* const RCTJavaScriptDidReportUncaughtErrorNotification =
    "RCTJavaScriptDidReportUncaughtErrorNotification";
// After a surface's content has been mounted into views. Sender: the surface.
inline const char* const RCTContentDidAppearNotification = "RCTContentDidAppearNotification";
