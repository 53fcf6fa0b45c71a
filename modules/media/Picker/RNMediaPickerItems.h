#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/NSItemProvider.h"
#include "platform/foundation/ScriptValue.h"

// Turns picked items into the maps "RNMediaPicker" answers, writing their files to the
// temporary folder: photos as "picker_image_<UUID>.jpg", videos copied to
// "picker_video_<UUID>.mov" with a frame-0 thumbnail "picker_thumb_<UUID>.jpg" of at most
// 300 × 300. Calls back once on the main queue with the items in the order their loads
// finished; items that are neither photo nor movie, or fail to load, are left out.
void RNMediaPickerLoadItems(const std::vector<NSItemProviderPtr>& providers,
                            std::function<void(ScriptValue items)> completion);
