#pragma once

#include <string>
#include <vector>

// The kit's entry points in the order an app called them ("setToolbarItemHook",
// "Photo", "Configuration", "EditorViewController", "setDelegate"), process-wide: what an
// app must call in order is part of the kit's contract, so tests read it here.
std::vector<std::string> EDKCallLog();
void EDKRecordCall(const std::string& call);
