#pragma once

#include "platform/foundation/NSObject.h"

enum class CTCellularDataRestrictedState { RestrictedStateUnknown = 0, Restricted = 1, NotRestricted = 2 };

// Whether the user lets the app use cellular data. The answer is the device's setting for
// the app, which starts unknown (the system has not decided yet) and which tests set.
// Any thread.
class CTCellularData : public NSObject {
public:
    CTCellularDataRestrictedState restrictedState() const;

    // The device side: the user's choice for the app.
    static void setDeviceRestrictedState(CTCellularDataRestrictedState state);
};
