#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/foundation/CreateShared.h"
#include "platform/foundation/NSObject.h"

class RCTBridgeModule;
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

    // Finds the current instance's modules (view managers) by name; set by the host.
    using ModuleProvider = std::function<std::shared_ptr<RCTBridgeModule>(const std::string& name)>;
    void setModuleProvider(ModuleProvider provider);

    // Observers are held weakly; adding one twice adds it once. Any thread. Observers
    // hear of every surface's mounts, in the order they were added.
    void addObserver(const std::shared_ptr<RCTSurfacePresenterObserver>& observer);
    // The same for the mounts of one surface only: a mount reaches the observers of its
    // own surface and those of every surface, not all the observers of all surfaces.
    void addObserver(const std::shared_ptr<RCTSurfacePresenterObserver>& observer, long rootTag);
    // Removes every registration of the observer.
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

protected:
    friend struct CreateAccess;
    RCTSurfacePresenter() = default;

private:
    // Views of view managers by their place in a tree ("0/2/1:Type"), for one mount.
    using ManagedViews = std::map<std::string, std::shared_ptr<UIView>>;
    std::shared_ptr<UIView> makeView(RCTViewNode& node, const std::string& place, ManagedViews& previous,
                                     ManagedViews& mounted);
    std::shared_ptr<UIView> makeManagedView(RCTViewNode& node, const std::string& place,
                                            ManagedViews& previous, ManagedViews& mounted);
    void unregisterSubtree(const std::shared_ptr<UIView>& view);
    // The observers of the surface's mounts, in the order they were added.
    std::vector<std::shared_ptr<RCTSurfacePresenterObserver>> observersOf(long rootTag);
    void registerObserver(const std::shared_ptr<RCTSurfacePresenterObserver>& observer, long key);
    void sweepObservers();

    struct ObserverEntry {
        std::weak_ptr<RCTSurfacePresenterObserver> observer;
        const RCTSurfacePresenterObserver* address;
        uint64_t order;
    };
    // The key of the observers of every surface (root tags are positive).
    static constexpr long kEverySurface = 0;

    mutable std::mutex mutex_;
    // Observers by the root tag they hear (kEverySurface: all), and the keys each observer
    // is registered under, so that neither a mount nor a removal walks every observer.
    std::unordered_map<long, std::vector<ObserverEntry>> observers_;
    std::unordered_map<const RCTSurfacePresenterObserver*, std::vector<long>> observerKeys_;
    uint64_t nextObserverOrder_ = 0;
    size_t observerEntries_ = 0;
    size_t sweepObserversAt_ = kMinimumViewSweep;
    std::map<long, std::weak_ptr<UIView>> views_;
    ModuleProvider moduleProvider_;
    // Main thread: per root tag, the managed views of the mounted tree by place (held by
    // the tree itself).
    std::map<long, std::map<std::string, std::weak_ptr<UIView>>> managedViews_;
    static constexpr size_t kMinimumViewSweep = 64;
    size_t sweepViewsAt_ = kMinimumViewSweep;
};
