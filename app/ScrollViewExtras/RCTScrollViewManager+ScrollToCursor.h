#pragma once

#include <memory>

#include "platform/runtime/RCTBridgeModule.h"

class UIScrollView;

// The scripts' scroll-view manager module ("ScrollViewManager"; main queue). The runtime's
// scroll views have no manager module of their own here, so the shell's one method is the
// module:
//   activateScrollToCursorOnSizeChange(tag)
// Once in the life of the process, the scroll view with that tag starts keeping the text
// cursor visible: whenever its content size changes while a text view inside it has the
// focus, it scrolls, animated, just far enough to show the caret (2 points to spare).
// Later calls, for any scroll view, do nothing.
class RCTScrollViewManagerScrollToCursor : public RCTBridgeModule {
public:
    // The module class name the runtime's scroll-view manager has.
    static constexpr const char* kClassName = "RCTScrollViewManager";
    static void registerModule();

    void exportMethods(RCTMethodExporter& exporter) override;
    dispatch_queue_t methodQueue() override;

    void activateScrollToCursorOnSizeChange(long reactTag);

    // Scrolls the caret of the focused text view inside the scroll view into sight.
    static void scrollToCursor(UIScrollView& scrollView);
};
