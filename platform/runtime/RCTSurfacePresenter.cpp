/*
 * Builds platform views for a surface's node tree and keeps lookup tables, guarded by mutex_, of
 * views by tag and observers by root tag. A mount runs on the main thread: mountTree tells the
 * observers, sets the old managed views aside, clears the root view, lets makeView recurse through
 * the nodes, runs the caller's callback and tells the observers again. Managed views, those made
 * by view managers, are carried over from the last mount when a node of the same type stands at
 * the same place. The tables hold weak references, so being listed keeps neither a view nor an
 * observer alive.
 */
#include "platform/runtime/RCTSurfacePresenter.h"

#include <algorithm>
#include <atomic>

#include "platform/foundation/NSThread.h"
#include "platform/runtime/RCTComponentViewFactory.h"
#include "platform/runtime/RCTComponentViews.h"
#include "platform/runtime/RCTLog.h"
#include "platform/runtime/RCTViewManager.h"
#include "platform/runtime/RCTViewTree.h"

std::shared_ptr<RCTSurfacePresenter> RCTSurfacePresenter::create() {
    return createShared<RCTSurfacePresenter>();
}

void RCTSurfacePresenter::setModuleProvider(ModuleProvider provider) {
    std::lock_guard lock(mutex_);
    moduleProvider_ = std::move(provider);
}

long RCTSurfacePresenter::nextRootTag() {
    // Root tags step by 10 from 1 and so stay odd, while view tags are even. The two kinds share
    // views_ as keys, so this parity keeps a root view and a content view from claiming the same
    // entry. The counters are static, hence shared by all presenters.
    static std::atomic<long> next{1};
    return next.fetch_add(10);
}

long RCTSurfacePresenter::nextViewTag() {
    static std::atomic<long> next{2};
    return next.fetch_add(2);
}

void RCTSurfacePresenter::addObserver(const std::shared_ptr<RCTSurfacePresenterObserver>& observer) {
    registerObserver(observer, kEverySurface);
}

void RCTSurfacePresenter::addObserver(const std::shared_ptr<RCTSurfacePresenterObserver>& observer,
                                      long rootTag) {
    registerObserver(observer, rootTag);
}

void RCTSurfacePresenter::registerObserver(const std::shared_ptr<RCTSurfacePresenterObserver>& observer,
                                           long key) {
    if (!observer)
        return;
    std::lock_guard lock(mutex_);
    auto& keys = observerKeys_[observer.get()];
    auto& entries = observers_[key];
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) {
        // Registered under this key already, unless by an observer that went away and
        // left its address to this one.
        auto same = std::find_if(entries.begin(), entries.end(),
                                 [&](const ObserverEntry& entry) { return entry.address == observer.get(); });
        if (same != entries.end() && same->observer.lock() == observer)
            return;
        // The key may be listed with no entry left, because removeObserver also drops expired
        // entries of other observers without touching their key lists. Then there is nothing to
        // erase, and the new entry is simply appended.
        if (same != entries.end()) {
            entries.erase(same);
            --observerEntries_;
        }
    } else {
        keys.push_back(key);
    }
    entries.push_back({observer, observer.get(), nextObserverOrder_++});
    // Held weakly, as in a weak hash table: observers that went away without removing
    // themselves are swept once the entries have doubled since the last sweep, so the
    // table stays in proportion to the observers alive.
    if (++observerEntries_ >= sweepObserversAt_)
        sweepObservers();
}

// Called with mutex_ held. The key lists and the count are rebuilt from the surviving entries
// rather than adjusted. With 50 survivors the next sweep comes at 100 entries; with 10 it comes at
// the minimum of 64.
void RCTSurfacePresenter::sweepObservers() {
    observerEntries_ = 0;
    observerKeys_.clear();
    for (auto it = observers_.begin(); it != observers_.end();) {
        std::erase_if(it->second, [](const ObserverEntry& entry) { return entry.observer.expired(); });
        for (auto& entry : it->second) observerKeys_[entry.address].push_back(it->first);
        observerEntries_ += it->second.size();
        it = it->second.empty() ? observers_.erase(it) : std::next(it);
    }
    sweepObserversAt_ = std::max<size_t>(kMinimumViewSweep, observerEntries_ * 2);
}

// The pointer serves only as an address to compare and is never dereferenced. Removing an observer
// that isn't registered does nothing.
void RCTSurfacePresenter::removeObserver(const RCTSurfacePresenterObserver* observer) {
    std::lock_guard lock(mutex_);
    auto keys = observerKeys_.find(observer);
    if (keys == observerKeys_.end())
        return;
    for (long key : keys->second) {
        auto entries = observers_.find(key);
        if (entries == observers_.end())
            continue;
        observerEntries_ -= std::erase_if(entries->second, [&](const ObserverEntry& entry) {
            return entry.address == observer || entry.observer.expired();
        });
        if (entries->second.empty())
            observers_.erase(entries);
    }
    observerKeys_.erase(keys);
}

// Merges the observers of every surface with those of this one by their order numbers, so entries
// 0 and 3 from one list and 1 from the other are called as 0, 1, 3. The result holds strong
// references, which keeps the observers alive while the caller notifies them after the lock is
// released; a callback can therefore add or remove observers without deadlocking on mutex_.
std::vector<std::shared_ptr<RCTSurfacePresenterObserver>> RCTSurfacePresenter::observersOf(long rootTag) {
    std::lock_guard lock(mutex_);
    std::vector<const ObserverEntry*> entries;
    auto add = [&](long key) {
        auto found = observers_.find(key);
        if (found == observers_.end())
            return;
        for (auto& entry : found->second) entries.push_back(&entry);
    };
    add(kEverySurface);
    if (rootTag != kEverySurface)
        add(rootTag);
    std::sort(entries.begin(), entries.end(),
              [](const ObserverEntry* a, const ObserverEntry* b) { return a->order < b->order; });
    std::vector<std::shared_ptr<RCTSurfacePresenterObserver>> list;
    for (auto* entry : entries) {
        if (auto observer = entry->observer.lock())
            list.push_back(std::move(observer));
    }
    return list;
}

std::shared_ptr<UIView> RCTSurfacePresenter::findComponentViewWithTag(long tag) const {
    NSAssertMainThread();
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
    // The recursion comes before the lock because mutex_ is not recursive: taking it first would
    // deadlock on the first subview.
    for (auto& subview : view->subviews()) unregisterSubtree(subview);
    std::lock_guard lock(mutex_);
    auto found = views_.find(view->tag());
    // The entry goes only if it still refers to this very view. A subview that was never
    // registered but happens to carry another view's tag must not remove that view's entry.
    if (found != views_.end() && found->second.lock() == view)
        views_.erase(found);
}

std::shared_ptr<UIView> RCTSurfacePresenter::makeManagedView(RCTViewNode& node, const std::string& place,
                                                             ManagedViews& previous, ManagedViews& mounted) {
    auto moduleName = RCTViewManagerModuleNameForComponent(node.typeName);
    ModuleProvider provider;
    {
        // The provider is copied under the lock and called outside it, so code it runs can come
        // back to this presenter.
        std::lock_guard lock(mutex_);
        provider = moduleProvider_;
    }
    auto manager =
        std::dynamic_pointer_cast<RCTViewManager>(moduleName && provider ? provider(*moduleName) : nullptr);
    if (!manager)
        return nullptr;
    // The type is part of the key, so a node of another type at the same place gets a new view
    // instead of the old one. Taking the entry out of previous means one old view can't serve two
    // nodes.
    std::string key = place + ":" + node.typeName;
    auto found = previous.find(key);
    std::shared_ptr<UIView> view;
    if (found != previous.end()) {
        view = std::move(found->second);
        previous.erase(found);
    } else {
        view = manager->view();
        if (!view) {
            RCTLogError("The view manager %s made no view for '%s'", moduleName->c_str(),
                        node.typeName.c_str());
            return nullptr;
        }
        view->setTag(nextViewTag());
    }
    mounted[key] = view;
    node.mountedView = view;
    // A reused view keeps its tag, but unmounting took it out of the tag table, so it has to be
    // registered again just like a new one. didMountView then runs for both, which is how a reused
    // view receives the node's current properties.
    registerView(view->tag(), view);
    manager->didMountView(view, node.props);
    return view;
}

std::shared_ptr<UIView> RCTSurfacePresenter::makeView(RCTViewNode& node, const std::string& place,
                                                      ManagedViews& previous, ManagedViews& mounted) {
    std::shared_ptr<UIView> view;
    bool managed = false;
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
        case RCTViewType::TextInput:
            view = RCTTextInputComponentView::create();
            break;
        case RCTViewType::Custom:
            // The component factory is asked first and a view manager only if it has no view. When
            // neither makes one, the error is logged and the node gets a plain container below, so
            // its children still appear.
            view = RCTComponentViewFactory::currentComponentViewFactory().createView(node.typeName);
            if (!view) {
                view = makeManagedView(node, place, previous, mounted);
                managed = view != nullptr;
            }
            if (!view)
                RCTLogError("The component view factory made no view for '%s'", node.typeName.c_str());
            break;
        case RCTViewType::View:
            break;
    }
    // Returning here matters: makeManagedView has already set the tag, the node's mountedView and
    // the registration, and the steps below would give a reused view a new tag.
    if (managed) {
        // A managed view keeps its own subviews across mounts; it takes no script children.
        if (!node.children.empty())
            RCTLogWarn("The children of '%s' are not shown: its view manager draws the view",
                       node.typeName.c_str());
        return view;
    }
    if (!view)
        view = RCTViewComponentView::create();
    node.mountedView = view;
    view->setTag(nextViewTag());
    if (auto* component = RCTComponentViewOf(view))
        component->updateProps(node);
    registerView(view->tag(), view);

    // Children in z-index order, ties in tree order, as the platform stacks subviews.
    std::vector<std::pair<RCTViewNode*, std::string>> ordered;
    // The path uses the child's own place value, not its position after sorting, so a z-index
    // change alone doesn't alter a managed view's key. Place 2 under the root gives "0/2", and
    // place 1 under that gives "0/2/1".
    for (auto& child : node.children) ordered.emplace_back(&child, place + "/" + std::to_string(child.place));
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first->zIndex() < b.first->zIndex(); });
    for (auto& [child, childPlace] : ordered)
        view->addSubview(makeView(*child, childPlace, previous, mounted));
    return view;
}

// rootTag must equal rootView's tag: managed views are saved under the first and erased by
// unmountTree under the second.
void RCTSurfacePresenter::mountTree(long rootTag, const std::shared_ptr<UIView>& rootView, RCTViewNode* tree,
                                    const std::function<void()>& mounted) {
    NSAssertMainThread();
    for (auto& observer : observersOf(rootTag)) observer->willMountComponentsWithRootTag(rootTag);
    // The managed views of the last mount, held while the tree is rebuilt: those whose node
    // is still in place are mounted again; the others go with this map.
    ManagedViews previous;
    // These strong references must be taken before unmountTree, which erases the weak map and
    // detaches the views, possibly dropping their last owner. Views that aren't reused live until
    // this method returns, past the callback and the did-mount observers.
    for (auto& [place, weak] : managedViews_[rootTag]) {
        if (auto view = weak.lock())
            previous.emplace(place, std::move(view));
    }
    unmountTree(rootView);
    registerView(rootTag, rootView);
    ManagedViews mountedViews;
    if (tree)
        rootView->addSubview(makeView(*tree, "0", previous, mountedViews));
    auto& managed = managedViews_[rootTag];
    for (auto& [place, view] : mountedViews) managed.emplace(place, view);
    if (mounted)
        mounted();
    // The observers are gathered afresh, so one added during the mount hears this call without
    // having heard the first.
    for (auto& observer : observersOf(rootTag)) observer->didMountComponentsWithRootTag(rootTag);
}

void RCTSurfacePresenter::unmountTree(const std::shared_ptr<UIView>& rootView) {
    NSAssertMainThread();
    managedViews_.erase(rootView->tag());
    // Iterates over a copy, since removeFromSuperview changes the root view's list. The root
    // view's own tag entry is left in place, so it can still be found after its content is gone.
    auto subviews = rootView->subviews();
    for (auto& subview : subviews) {
        unregisterSubtree(subview);
        subview->removeFromSuperview();
    }
}

void RCTSurfacePresenter::applyLayout(const RCTViewNode& tree) {
    // A node without a living view is skipped, but its children are still visited. That covers the
    // script children of a managed view, which makeView never gave views.
    if (auto view = tree.mountedView.lock()) {
        view->setFrame(tree.frame);
        if (auto* component = RCTComponentViewOf(view))
            component->updateLayout(tree);
    }
    for (auto& child : tree.children) applyLayout(child);
}
