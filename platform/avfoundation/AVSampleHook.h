#pragma once

#include <functional>
#include <string>

// Called on the reading thread before each sample the media layer reads (decoded by a
// reader output, or copied by a pass-through export) with its media type and time in
// seconds. Tests hold the work at a known point with it; empty by default.
using AVSampleHook = std::function<void(const std::string& mediaType, double seconds)>;
void AVSetSampleHook(AVSampleHook hook);
void AVRunSampleHook(const std::string& mediaType, double seconds);
