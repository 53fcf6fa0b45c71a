/*
 * Reads the system's cellular restriction through an object made for the one call and compares it
 * with Restricted alone; the call has no rejecting path.
 */
#include "app/NativeComponents/CellularData/CellularData.h"

#include "platform/coretelephony/CTCellularData.h"

void CellularData::registerModule() {
    RCTRegisterModule<CellularData>(kName);
}

void CellularData::exportMethods(RCTMethodExporter& exporter) {
    exporter.method("isCellularDataEnabled", &CellularData::isCellularDataEnabled);
}

void CellularData::isCellularDataEnabled(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject) {
    CTCellularData cellularData;
    resolve(cellularData.restrictedState() != CTCellularDataRestrictedState::Restricted);
}
