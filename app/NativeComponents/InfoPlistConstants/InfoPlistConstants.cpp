/*
 * Hands two build switches to the scripts as constants, both read from the shared Info.plist
 * reader when constantsToExport runs, so scripts need no asynchronous call.
 */
#include "app/NativeComponents/InfoPlistConstants/InfoPlistConstants.h"

#include "app/InfoPlistReader.h"

void InfoPlistConstants::registerModule() {
    RCTRegisterModule<InfoPlistConstants>(kName);
}

ScriptValue InfoPlistConstants::constantsToExport() {
    const auto& reader = InfoPlistReader::sharedInstance();
    return {{"hasHomeWidgets", reader.hasHomeWidgets()},
            {"hasHealthPermissionStrings", reader.hasHealthPermissionStrings()}};
}
