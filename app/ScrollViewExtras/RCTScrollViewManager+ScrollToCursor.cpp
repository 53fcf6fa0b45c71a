/*
 * Exports one method that ties a scroll view's content size to the position of the text cursor.
 * Activation looks up the view by tag, registers a geometry observer on it and hangs a
 * DeallocWatcher on the same view. From then on each "contentSize" change calls scrollToCursor,
 * which finds the focused text view anew and moves the offset only if the caret is out of sight.
 */
#include "app/ScrollViewExtras/RCTScrollViewManager+ScrollToCursor.h"

#include <atomic>

#include "app/ScrollViewExtras/DeallocWatcher.h"
#include "modules/keyboardinput/UIResponder+FirstResponder.h"
#include "platform/runtime/RCTComponentViews.h"
#include "platform/uikit/UIScrollView.h"
#include "platform/uikit/UITextView.h"

namespace {

std::atomic<bool> scrollToCursorActivated{false};
// The key the watcher rides on the scroll view under.
const char kDeallocWatcherKey = 0;
// Room left between the caret and the scroll view's edge.
constexpr CGFloat kCaretMargin = 2;

}  // namespace

void RCTScrollViewManagerScrollToCursor::registerModule() {
    RCTRegisterModule<RCTScrollViewManagerScrollToCursor>(kClassName);
}

void RCTScrollViewManagerScrollToCursor::exportMethods(RCTMethodExporter& exporter) {
    exporter.method("activateScrollToCursorOnSizeChange",
                    &RCTScrollViewManagerScrollToCursor::activateScrollToCursorOnSizeChange);
}

dispatch_queue_t RCTScrollViewManagerScrollToCursor::methodQueue() {
    return dispatch_get_main_queue();
}

void RCTScrollViewManagerScrollToCursor::activateScrollToCursorOnSizeChange(long reactTag) {
    auto scrollView = std::dynamic_pointer_cast<RCTScrollViewComponentView>(viewForReactTag(reactTag));
    // The view is tested first, so a tag without a scroll view doesn't use up the single
    // activation. exchange() reads and sets the flag in one step.
    if (!scrollView || scrollToCursorActivated.exchange(true))
        return;
    // The runtime's scroll view scrolls by itself: it is its own inner scroll view.
    std::shared_ptr<UIScrollView> inner = scrollView;
    // Weak because the scroll view keeps this callback: a strong pointer would make the view own
    // itself.
    std::weak_ptr<UIScrollView> weakInner = inner;
    auto observer = self<RCTScrollViewManagerScrollToCursor>();
    inner->addGeometryObserver(observer.get(), [weakInner](const std::string& keyPath) {
        auto inner = weakInner.lock();
        if (inner && keyPath == "contentSize")
            scrollToCursor(*inner);
    });
    scrollView->setAssociatedObject(&kDeallocWatcherKey,
                                    std::make_shared<DeallocWatcher>(inner, std::weak_ptr<void>(observer)));
}

void RCTScrollViewManagerScrollToCursor::scrollToCursor(UIScrollView& scrollView) {
    auto scrollViewPtr = scrollView.self<UIScrollView>();
    auto textView = std::dynamic_pointer_cast<UITextView>(currentFirstResponder());
    if (!textView || !textView->isDescendantOfView(scrollViewPtr))
        return;
    // The caret is converted to the scroll view's coordinates, the ones contentOffset is measured
    // in.
    CGRect caret = textView->convertRectToView(
        textView->caretRectForPosition(textView->selectedRange().location), scrollViewPtr);
    CGPoint offset = scrollView.contentOffset();
    // With height 600, offset 100 and no top inset, the visible bottom is 700. A caret at 710 of
    // height 20 ends at 730, so the new offset is 730 - 600 + 2 = 132.
    CGFloat visibleBottom = scrollView.frame().size.height + offset.y - scrollView.contentInset().top;
    if (caret.origin.y + caret.size.height > visibleBottom) {
        scrollView.setContentOffset(
            {offset.x, caret.origin.y + caret.size.height - scrollView.frame().size.height + kCaretMargin},
            true);
    } else if (caret.origin.y < offset.y) {
        // Scrolling up puts the caret's top just under the upper edge: a caret at 50 with offset
        // 100 gives offset 48.
        scrollView.setContentOffset({offset.x, caret.origin.y - kCaretMargin}, true);
    }
}
