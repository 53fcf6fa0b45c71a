#include "platform/runtime/RCTSurfacePresenter.h"

#include <algorithm>
#include <atomic>

#include "platform/runtime/RCTComponentViewFactory.h"
#include "platform/runtime/RCTComponentViews.h"
#include "platform/runtime/RCTLog.h"
#include "platform/runtime/RCTViewTree.h"

std::shared_ptr<RCTSurfacePresenter> RCTSurfacePresenter::create() {
    return std::make_shared<RCTSurfacePresenter>();
}

long RCTSurfacePresenter::nextRootTag() {
    static std::atomic<long> next{1};
    return next.fetch_add(10);
}

long RCTSurfacePresenter::nextViewTag() {
    static std::atomic<long> next{2};
    return next.fetch_add(2);
}

void RCTSurfacePresenter::addObserver(const std::shared_ptr<RCTSurfacePresenterObserver>& observer) {
    if (!observer)
        return;
    std::lock_guard lock(mutex_);
    // Held weakly, as in a weak hash table: an observer that went away without removing
    // itself leaves no entry behind (each hosted view of a screen adds itself once, so
    // the list would otherwise grow with every screen ever shown).
    std::erase_if(observers_, [](const auto& weak) { return weak.expired(); });
    for (auto& existing : observers_) {
        if (existing.lock() == observer)
            return;
    }
    observers_.push_back(observer);
}

void RCTSurfacePresenter::removeObserver(const RCTSurfacePresenterObserver* observer) {
    std::lock_guard lock(mutex_);
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                    [&](auto& weak) {
                                        auto strong = weak.lock();
                                        return !strong || strong.get() == observer;
                                    }),
                     observers_.end());
}

std::vector<std::shared_ptr<RCTSurfacePresenterObserver>> RCTSurfacePresenter::liveObservers() {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<RCTSurfacePresenterObserver>> list;
    for (auto& weak : observers_) {
        if (auto observer = weak.lock())
            list.push_back(observer);
    }
    return list;
}

std::shared_ptr<UIView> RCTSurfacePresenter::findComponentViewWithTag(long tag) const {
    std::lock_guard lock(mutex_);
    auto found = views_.find(tag);
    return found == views_.end() ? nullptr : found->second.lock();
}

void RCTSurfacePresenter::registerView(long tag, const std::shared_ptr<UIView>& view) {
    std::lock_guard lock(mutex_);
    views_[tag] = view;
    // A surface that goes away without unmounting leaves its views behind as dead entries
    // (they answer no lookup). They are swept once the table has doubled since the last
    // sweep, so it stays in proportion to the views alive.
    if (views_.size() >= sweepViewsAt_) {
        std::erase_if(views_, [](const auto& entry) { return entry.second.expired(); });
        sweepViewsAt_ = std::max<size_t>(kMinimumViewSweep, views_.size() * 2);
    }
}

void RCTSurfacePresenter::unregisterSubtree(const std::shared_ptr<UIView>& view) {
    for (auto& subview : view->subviews()) unregisterSubtree(subview);
    std::lock_guard lock(mutex_);
    auto found = views_.find(view->tag());
    if (found != views_.end() && found->second.lock() == view)
        views_.erase(found);
}

std::shared_ptr<UIView> RCTSurfacePresenter::makeView(RCTViewNode& node) {
    std::shared_ptr<UIView> view;
    switch (node.type) {
        case RCTViewType::Text:
            view = RCTParagraphComponentView::create();
            break;
        case RCTViewType::Image:
            view = RCTImageComponentView::create();
            break;
        case RCTViewType::ScrollView:
            view = RCTScrollViewComponentView::create();
            break;
        case RCTViewType::Button:
            view = RCTButtonComponentView::create();
            break;
        case RCTViewType::Custom:
            view = RCTComponentViewFactory::currentComponentViewFactory().createView(node.typeName);
            if (!view)
                RCTLogError("The component view factory made no view for '%s'", node.typeName.c_str());
            break;
        case RCTViewType::View:
            break;
    }
    if (!view)
        view = RCTViewComponentView::create();
    node.mountedView = view;
    view->setTag(nextViewTag());
    if (auto* component = RCTComponentViewOf(view))
        component->updateProps(node);
    registerView(view->tag(), view);

    // Children in z-index order, ties in tree order, as the platform stacks subviews.
    std::vector<RCTViewNode*> ordered;
    for (auto& child : node.children) ordered.push_back(&child);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const RCTViewNode* a, const RCTViewNode* b) { return a->zIndex() < b->zIndex(); });
    for (auto* child : ordered) view->addSubview(makeView(*child));
    return view;
}

void RCTSurfacePresenter::mountTree(long rootTag, const std::shared_ptr<UIView>& rootView, RCTViewNode* tree,
                                    const std::function<void()>& mounted) {
    for (auto& observer : liveObservers()) observer->willMountComponentsWithRootTag(rootTag);
    unmountTree(rootView);
    registerView(rootTag, rootView);
    if (tree)
        rootView->addSubview(makeView(*tree));
    if (mounted)
        mounted();
    for (auto& observer : liveObservers()) observer->didMountComponentsWithRootTag(rootTag);
}

void RCTSurfacePresenter::unmountTree(const std::shared_ptr<UIView>& rootView) {
    auto subviews = rootView->subviews();
    for (auto& subview : subviews) {
        unregisterSubtree(subview);
        subview->removeFromSuperview();
    }
}

void RCTSurfacePresenter::applyLayout(const RCTViewNode& tree) {
    if (auto view = tree.mountedView.lock()) {
        view->setFrame(tree.frame);
        if (auto* component = RCTComponentViewOf(view))
            component->updateLayout(tree);
    }
    for (auto& child : tree.children) applyLayout(child);
}
