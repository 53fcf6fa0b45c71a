/*
 * Keeps a stack of drawing contexts for each thread, whose last entry is the current one. Begin
 * and push add an entry, and end and pop take away only entries of their own kind, so each begin
 * needs its end and each push its pop, on the same thread.
 */
#include "platform/uikit/UIGraphics.h"

#include <vector>

#include "platform/foundation/PlatformSettings.h"
#include "platform/uikit/UIImage.h"

namespace {

struct Entry {
    CGContextRef context;
    bool imageContext = false;
};

std::vector<Entry>& stack() {
    thread_local std::vector<Entry> entries;
    return entries;
}

}  // namespace

void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, CGFloat scale) {
    if (scale <= 0)
        scale = PlatformSettings::current().screenScale;
    if (scale <= 0)
        scale = 1;
    // A context that cannot be made still takes a place on the stack, so that the
    // matching end pops it; drawing into it does nothing.
    stack().push_back({CGBitmapContext::create(size, scale, opaque), true});
}

CGContextRef UIGraphicsGetCurrentContext() {
    return stack().empty() ? nullptr : stack().back().context;
}

std::shared_ptr<UIImage> UIGraphicsGetImageFromCurrentImageContext() {
    if (stack().empty() || !stack().back().imageContext)
        return nullptr;
    // The cast also gives null for an entry whose bitmap could not be made.
    auto bitmap = std::dynamic_pointer_cast<CGBitmapContext>(stack().back().context);
    if (!bitmap)
        return nullptr;
    return UIImage::imageWithCGImage(bitmap->makeImage(), bitmap->scale());
}

void UIGraphicsEndImageContext() {
    auto& entries = stack();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->imageContext) {
            // The base() of a reverse iterator lies one past its element, so stepping on once
            // first gives the forward iterator to this very entry.
            entries.erase(std::next(it).base());
            return;
        }
    }
}

void UIGraphicsPushContext(const CGContextRef& context) {
    stack().push_back({context, false});
}

void UIGraphicsPopContext() {
    if (!stack().empty() && !stack().back().imageContext)
        stack().pop_back();
}
