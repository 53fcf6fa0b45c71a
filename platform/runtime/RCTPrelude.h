#pragma once

// The script side of the runtime, evaluated into every fresh context before any bundle:
// console, timers, NativeModules, NativeEventEmitter, AppRegistry, ErrorHandler.
extern const char* const RCTPreludeSource;
extern const char* const RCTPreludeSourceURL;
