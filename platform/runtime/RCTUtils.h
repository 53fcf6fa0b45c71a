#pragma once

#include <functional>
#include <optional>
#include <string>

// Runs the block at once when called on the main thread, else queues it on the main queue.
void RCTExecuteOnMainQueue(std::function<void()> block);
bool RCTIsMainQueue();

// The file path a bundle or image location names: a "file://" URL (percent escapes
// decoded) or a plain absolute or relative path. Empty for other schemes.
std::optional<std::string> RCTFilePathFromURLString(const std::string& url);
// "file://" + the absolute form of a path.
std::string RCTFileURLStringFromPath(const std::string& path);
