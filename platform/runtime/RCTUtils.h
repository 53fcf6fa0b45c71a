#pragma once

#include <functional>
#include <memory>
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

class UIViewController;
class UIWindow;
// The application's key window (else its first window), and the controller presented
// on top of that window's root: the root when nothing is presented.
std::shared_ptr<UIWindow> RCTKeyWindow();
std::shared_ptr<UIViewController> RCTPresentedViewController();
