/*
 * Small helpers of the runtime: running work on the main thread, turning locations into file paths
 * and back, and finding the window and controller that are in front. They keep no state of their
 * own and ask the thread, the file system or the shared application on each call.
 */
#include "platform/runtime/RCTUtils.h"

#include <cctype>
#include <filesystem>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSString+NSStringExtensionMethods.h"
#include "platform/foundation/NSString+NSURLUtilities.h"
#include "platform/foundation/NSThread.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIViewController.h"
#include "platform/uikit/UIWindow.h"

bool RCTIsMainQueue() {
    return NSThread::isMainThread();
}

void RCTExecuteOnMainQueue(std::function<void()> block) {
    if (!block)
        return;
    if (RCTIsMainQueue()) {
        block();
    } else {
        // Off the main thread the call returns without waiting for the block, so what the block
        // captures must outlive the caller.
        dispatch_async(dispatch_get_main_queue(), std::move(block));
    }
}

std::optional<std::string> RCTFilePathFromURLString(const std::string& url) {
    if (url.empty())
        return std::nullopt;
    auto colon = url.find(':');
    auto slash = url.find('/');
    // A slash before the colon makes it part of a path, as in "a/b:c". At least two characters
    // must precede the colon, so "C:/x" is a path too.
    bool hasScheme = colon != std::string::npos && (slash == std::string::npos || colon < slash) && colon > 1;
    if (!hasScheme)
        return url;
    std::string scheme = NSStringExtensionMethods::lowercaseString(url.substr(0, colon));
    if (scheme != "file")
        return std::nullopt;
    std::string rest = url.substr(colon + 1);
    // file:///path or file://localhost/path; a query or fragment is not part of the path.
    if (rest.rfind("//", 0) == 0) {
        rest = rest.substr(2);
        auto pathStart = rest.find('/');
        std::string hostPart = pathStart == std::string::npos ? rest : rest.substr(0, pathStart);
        if (!hostPart.empty() && hostPart != "localhost")
            return std::nullopt;
        rest = pathStart == std::string::npos ? "/" : rest.substr(pathStart);
    }
    auto cut = rest.find_first_of("?#");
    if (cut != std::string::npos)
        rest = rest.substr(0, cut);
    return NSURLUtilities::stringByDecodingWellFormedPercentEscapes(rest);
}

std::string RCTFileURLStringFromPath(const std::string& path) {
    std::error_code ec;
    auto absolute = std::filesystem::absolute(path, ec);
    return "file://" + (ec ? path : absolute.lexically_normal().string());
}

std::shared_ptr<UIWindow> RCTKeyWindow() {
    auto application = UIApplication::sharedApplication();
    if (auto key = application->keyWindow())
        return key;
    auto windows = application->windows();
    return windows.empty() ? nullptr : windows.front();
}

std::shared_ptr<UIViewController> RCTPresentedViewController() {
    auto window = RCTKeyWindow();
    if (!window)
        return nullptr;
    auto controller = window->rootViewController();
    // Each presented controller may present another, so the walk goes on to the end of the chain.
    while (controller && controller->presentedViewController()) {
        controller = controller->presentedViewController();
    }
    return controller;
}
