/*
 * Builds a web view from a scroll view that fills it and a content view placed inside that scroll
 * view.
 */
#include "platform/webkit/WKWebView.h"

std::shared_ptr<WKWebView> WKWebView::create(CGRect frame) {
    auto view = createShared<WKWebView>();
    view->setFrame(frame);
    view->scrollView_ = UIScrollView::create(view->bounds());
    // Makes the scroll view follow later resizes of the web view; its frame is otherwise only
    // taken once, at creation.
    view->scrollView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth |
                                           UIViewAutoresizingFlexibleHeight);
    view->addSubview(view->scrollView_);
    view->contentView_ = WKContentView::create();
    view->contentView_->setFrame(view->bounds());
    view->scrollView_->addSubview(view->contentView_);
    return view;
}

std::shared_ptr<WKContentView> WKContentView::create() {
    auto view = createShared<WKContentView>();
    view->setRuntimeClassName("UIWebBrowserView");
    return view;
}
