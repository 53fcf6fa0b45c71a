/*
 * Keeps one cellular data setting for the whole process in an atomic, so each CTCellularData
 * object reads the same value.
 */
#include "platform/coretelephony/CTCellularData.h"

#include <atomic>

namespace {
std::atomic<CTCellularDataRestrictedState> deviceState{CTCellularDataRestrictedState::RestrictedStateUnknown};
}  // namespace

CTCellularDataRestrictedState CTCellularData::restrictedState() const {
    return deviceState.load();
}

void CTCellularData::setDeviceRestrictedState(CTCellularDataRestrictedState state) {
    deviceState = state;
}
