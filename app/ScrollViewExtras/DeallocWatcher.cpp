/*
 * Locks both weak references on destruction and removes the observer only if the view is a scroll
 * view.
 */
#include "app/ScrollViewExtras/DeallocWatcher.h"

#include "platform/uikit/UIScrollView.h"

DeallocWatcher::~DeallocWatcher() {
    auto observer = observerRef_.lock();
    auto scrollView = std::dynamic_pointer_cast<UIScrollView>(refObj_.lock());
    if (observer && scrollView)
        scrollView->removeGeometryObserver(observer.get());
}
