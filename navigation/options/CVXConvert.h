#pragma once

#include "platform/foundation/ScriptValue.h"

// Option strings to platform and drawer enumeration values, by the runtime's rule for
// enumerations: null answers the default; a number answers itself when it is one of
// the table's values (else the default, with a logged error); a string answers its
// table entry, or the default when there is none.
class CVXConvert {
public:
    static long UIModalPresentationStyle(const ScriptValue& value);
    static long UIModalTransitionStyle(const ScriptValue& value);
    static long UIBarStyle(const ScriptValue& value);
    // The platform's automatic presentation style.
    static long defaultModalPresentationStyle() { return -2; }

    // Converters that extend the runtime's value conversions, called by name.
    static long UIBarButtonSystemItem(const ScriptValue& value);
    static double UIFontWeight(const ScriptValue& value);
    // A mask of the drawer's open-gesture bits: "bezel" 8, "entireScreen" 30 (the default).
    static long KXOpenDrawerGestureMode(const ScriptValue& value);

    // The enumerations of BottomTabsAttachMode and CVXSearchBarPlacement.
    static long AttachMode(const ScriptValue& value);
    static long SearchBarPlacement(const ScriptValue& value);
};
