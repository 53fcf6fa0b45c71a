#pragma once

#include <string>

#include "platform/foundation/ScriptValue.h"

// The navigation constants the scripts read synchronously, from the UI as it is now.
// Main thread.
class Constants {
public:
    // Down to the bottom edge of the navigation bar above the presented screen of the
    // top-most controller presented from the key window's root; 0 without one.
    static double topBarHeight();
    static double statusBarHeight();
    // The tab bar height of the bottom tabs holding the presented screen of the
    // application delegate window's root; 0 without one.
    static double bottomTabsHeight();
    static std::string backButtonId() { return ""; }

    // "topBarHeight", "statusBarHeight", "bottomTabsHeight" and "backButtonId", in order.
    static ScriptValue getTurboConstants();
    // The three heights only.
    static ScriptValue getConstants();
};
