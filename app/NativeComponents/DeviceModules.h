#pragma once

// Registers the device, settings and app-information modules with the runtime: cellular
// data, store review, restart, the build's constants, the interface style, accessibility,
// device data, the maker's other apps, the settings link and background time. Call before
// the runtime host is made.
void registerDeviceModules();
