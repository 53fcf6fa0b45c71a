#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/foundation/NSObject.h"

class UIView;
struct RCTViewNode;

// Told, on the main thread, before and after a surface's content is mounted.
class RCTSurfacePresenterObserver {
public:
    virtual ~RCTSurfacePresenterObserver() = default;
    virtual void willMountComponentsWithRootTag(long rootTag) {}
    virtual void didMountComponentsWithRootTag(long rootTag) {}
};

// Mounts the view trees of a host's surfaces into platform views, hands out runtime tags
// and finds mounted views by tag.
class RCTSurfacePresenter : public NSObject {
public:
    static std::shared_ptr<RCTSurfacePresenter> create();

    // Observers are held weakly; adding one twice adds it once. Any thread.
    void addObserver(const std::shared_ptr<RCTSurfacePresenterObserver>& observer);
    void removeObserver(const RCTSurfacePresenterObserver* observer);

    // Main thread: the mounted view with this tag (a surface's root view answers to its
    // root tag); nil when none is mounted with it.
    std::shared_ptr<UIView> findComponentViewWithTag(long tag) const;

    // Runtime internals, main thread. Replaces the content of a surface's root view with
    // views for the tree (nothing when tree is null), telling the observers.
    // Mounts the tree under the root view. `mounted` runs once the views exist and before the
    // did-mount observers hear of it, so an observer finds the new tree stored and laid out.
    void mountTree(long rootTag, const std::shared_ptr<UIView>& rootView, RCTViewNode* tree,
                   const std::function<void()>& mounted = {});
    void unmountTree(const std::shared_ptr<UIView>& rootView);
    void registerView(long tag, const std::shared_ptr<UIView>& view);
    // Sets the frames (and scroll content sizes) of mounted views from a laid-out tree.
    static void applyLayout(const RCTViewNode& tree);

    // Root tags are 1, 11, 21, ...; the views of a tree get even tags 2, 4, 6, ...
    static long nextRootTag();
    static long nextViewTag();

private:
    std::shared_ptr<UIView> makeView(RCTViewNode& node);
    void unregisterSubtree(const std::shared_ptr<UIView>& view);
    std::vector<std::shared_ptr<RCTSurfacePresenterObserver>> liveObservers();

    mutable std::mutex mutex_;
    std::vector<std::weak_ptr<RCTSurfacePresenterObserver>> observers_;
    std::map<long, std::weak_ptr<UIView>> views_;
    static constexpr size_t kMinimumViewSweep = 64;
    size_t sweepViewsAt_ = kMinimumViewSweep;
};
