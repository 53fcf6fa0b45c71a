#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/CreateShared.h"
#include "platform/foundation/NSObject.h"
#include "platform/foundation/ScriptValue.h"
#include "platform/quartz/CGGeometry.h"

class RCTHost;
class RCTInstance;
class RCTSurface;
struct RCTViewNode;
class UIView;

// Stages of a surface, a bit set: a stage stays set once reached until stop() (or a reload,
// for the script stage) clears it.
using RCTSurfaceStage = unsigned;
inline constexpr RCTSurfaceStage RCTSurfaceStageSurfaceDidInitialize = 1u << 0;
// The host's main bundle has been evaluated.
inline constexpr RCTSurfaceStage RCTSurfaceStageJavaScriptDidLoad = 1u << 1;
// start() was called (the component runs as soon as the bundle has loaded).
inline constexpr RCTSurfaceStage RCTSurfaceStageSurfaceDidStart = 1u << 2;
// The component answered its view tree (or failed to, and an empty view stands in).
inline constexpr RCTSurfaceStage RCTSurfaceStageSurfaceDidRender = 1u << 3;
// The tree has been mounted into views.
inline constexpr RCTSurfaceStage RCTSurfaceStageSurfaceDidMount = 1u << 4;
inline constexpr RCTSurfaceStage RCTSurfaceStageRunning =
    RCTSurfaceStageSurfaceDidInitialize | RCTSurfaceStageJavaScriptDidLoad | RCTSurfaceStageSurfaceDidStart |
    RCTSurfaceStageSurfaceDidRender | RCTSurfaceStageSurfaceDidMount;

// Told of every change; called on the thread where the change happened (any thread).
class RCTSurfaceDelegate {
public:
    virtual ~RCTSurfaceDelegate() = default;
    virtual void surfaceDidChangeStage(const std::shared_ptr<RCTSurface>& surface, RCTSurfaceStage stage) {}
    virtual void surfaceDidChangeIntrinsicSize(const std::shared_ptr<RCTSurface>& surface) {}
};

// One registered component running with its properties, mounted into views under a root
// view that carries the surface's root tag. Made by RCTHost::createSurface.
class RCTSurface : public NSObject {
public:
    static std::shared_ptr<RCTSurface> create(const std::shared_ptr<RCTHost>& host, std::string moduleName,
                                              ScriptValue properties);

    const std::string& moduleName() const { return moduleName_; }
    long rootTag() const { return rootTag_; }
    std::shared_ptr<RCTHost> host() const { return host_.lock(); }

    // Any thread. Replacing the properties renders a running surface again.
    ScriptValue properties() const;
    void setProperties(const ScriptValue& properties);

    RCTSurfaceStage stage() const;
    std::shared_ptr<RCTSurfaceDelegate> delegate() const;
    void setDelegate(std::weak_ptr<RCTSurfaceDelegate> delegate);

    // Any thread. start() renders as soon as the host's bundle has loaded; stop() unmounts.
    void start();
    void stop();
    bool isStarted() const;

    // Main thread: the root view (tag: rootTag()) holding the mounted content.
    std::shared_ptr<UIView> view();
    // The size of the mounted content under the current constraints.
    CGSize intrinsicSize() const;
    // Main thread: exact width and/or height to lay the content out in (a missing one
    // follows the content); lays the mounted views out again.
    void setLayoutConstraints(std::optional<CGFloat> width, std::optional<CGFloat> height);
    // Main thread: the content's size for these constraints, without laying it out.
    CGSize sizeThatFits(std::optional<CGFloat> width, std::optional<CGFloat> height) const;

    // Runtime internals.
    void instanceDidLoad(const std::shared_ptr<RCTInstance>& instance);
    void instanceWillUnload();
    // The scripts' scope of a rendered tree's callbacks (RCTViewManager.h); id 0: none.
    struct CallbackScope {
        std::weak_ptr<RCTInstance> instance;
        long id = 0;
    };
    // Main thread: mounts a rendered tree (an empty view when nil); its callback scope is
    // let go with the tree.
    void mount(std::shared_ptr<RCTViewNode> tree, uint64_t renderSerial, CallbackScope callbacks);

private:
    friend struct CreateAccess;
    RCTSurface() = default;
    void render();
    void addStage(RCTSurfaceStage stage);
    void removeStage(RCTSurfaceStage stage);
    void notifyStage(RCTSurfaceStage stage);
    void relayout();
    static void releaseCallbackScope(const CallbackScope& scope);

    std::weak_ptr<RCTHost> host_;
    std::string moduleName_;
    long rootTag_ = 0;

    mutable std::mutex mutex_;
    ScriptValue properties_;
    RCTSurfaceStage stage_ = 0;
    std::weak_ptr<RCTSurfaceDelegate> delegate_;
    bool started_ = false;
    uint64_t renderSerial_ = 0;
    CGSize intrinsicSize_ = CGSizeZero;

    // Main thread.
    std::shared_ptr<UIView> rootView_;
    std::shared_ptr<RCTViewNode> mountedTree_;
    CallbackScope mountedCallbacks_;
    std::optional<CGFloat> widthConstraint_;
    std::optional<CGFloat> heightConstraint_;
};
