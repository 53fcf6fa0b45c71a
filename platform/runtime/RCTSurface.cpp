/*
 * Shows one registered component: it asks the host's instance to render it, turns the answer into
 * a view tree and mounts that under a root view it creates on demand. Results travel from the
 * render callback to the main queue and then to mount(), which drops those that a stop or a newer
 * render has overtaken. mutex_ guards the properties, stage, delegate, started flag, render serial
 * and intrinsic size. The root view, mounted tree and constraints are used without it, so code
 * that touches them must not run concurrently with the main-queue work.
 */
#include "platform/runtime/RCTSurface.h"

#include <utility>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/runtime/RCTComponentViews.h"
#include "platform/runtime/RCTHost.h"
#include "platform/runtime/RCTLog.h"
#include "platform/runtime/RCTNotifications.h"
#include "platform/runtime/RCTSurfacePresenter.h"
#include "platform/runtime/RCTUtils.h"
#include "platform/runtime/RCTViewManager.h"
#include "platform/runtime/RCTViewTree.h"

std::shared_ptr<RCTSurface> RCTSurface::create(const std::shared_ptr<RCTHost>& host, std::string moduleName,
                                               ScriptValue properties) {
    auto surface = createShared<RCTSurface>();
    surface->host_ = host;
    surface->moduleName_ = std::move(moduleName);
    // Properties that are not an object, null included, become an empty object, so a component
    // receives an object here and in setProperties.
    surface->properties_ = properties.is_object() ? std::move(properties) : ScriptValue::object();
    surface->rootTag_ = RCTSurfacePresenter::nextRootTag();
    surface->stage_ = RCTSurfaceStageSurfaceDidInitialize;
    if (host) {
        // A surface created after the bundle has loaded takes that stage at once. It is written
        // directly, without a notification, since no delegate can be set yet.
        auto instance = host->instance();
        if (instance && instance->isValid() && instance->isLoaded())
            surface->stage_ |= RCTSurfaceStageJavaScriptDidLoad;
        host->registerSurface(surface);
    }
    return surface;
}

ScriptValue RCTSurface::properties() const {
    std::lock_guard lock(mutex_);
    return properties_;
}

void RCTSurface::setProperties(const ScriptValue& properties) {
    {
        std::lock_guard lock(mutex_);
        properties_ = properties.is_object() ? properties : ScriptValue::object();
    }
    render();
}

RCTSurfaceStage RCTSurface::stage() const {
    std::lock_guard lock(mutex_);
    return stage_;
}

std::shared_ptr<RCTSurfaceDelegate> RCTSurface::delegate() const {
    std::lock_guard lock(mutex_);
    return delegate_.lock();
}

void RCTSurface::setDelegate(std::weak_ptr<RCTSurfaceDelegate> delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

bool RCTSurface::isStarted() const {
    std::lock_guard lock(mutex_);
    return started_;
}

CGSize RCTSurface::intrinsicSize() const {
    std::lock_guard lock(mutex_);
    return intrinsicSize_;
}

void RCTSurface::notifyStage(RCTSurfaceStage stage) {
    if (auto target = delegate())
        target->surfaceDidChangeStage(self<RCTSurface>(), stage);
}

void RCTSurface::addStage(RCTSurfaceStage stage) {
    RCTSurfaceStage now;
    {
        std::lock_guard lock(mutex_);
        // Returns when the requested bits are already set, so the delegate hears of real changes.
        // removeStage tests the other way round: one set bit among those given is enough to go on,
        // and several bits cleared together give one notification.
        if ((stage_ & stage) == stage)
            return;
        stage_ |= stage;
        now = stage_;
    }
    // Sent after the lock is released, because notifyStage takes the same mutex through
    // delegate(), and the delegate may query the surface in turn.
    notifyStage(now);
}

void RCTSurface::removeStage(RCTSurfaceStage stage) {
    RCTSurfaceStage now;
    {
        std::lock_guard lock(mutex_);
        if ((stage_ & stage) == 0)
            return;
        stage_ &= ~stage;
        now = stage_;
    }
    notifyStage(now);
}

void RCTSurface::start() {
    {
        std::lock_guard lock(mutex_);
        if (started_)
            return;
        started_ = true;
    }
    addStage(RCTSurfaceStageSurfaceDidStart);
    render();
}

void RCTSurface::stop() {
    {
        std::lock_guard lock(mutex_);
        if (!started_)
            return;
        started_ = false;
        // Outdates a render still under way. If it was started with serial 4, the serial is now 5
        // and mount() refuses it, even when the surface has been started again in the meantime.
        ++renderSerial_;
    }
    removeStage(RCTSurfaceStageSurfaceDidStart | RCTSurfaceStageSurfaceDidRender |
                RCTSurfaceStageSurfaceDidMount);
    std::weak_ptr<RCTSurface> weak = self<RCTSurface>();
    RCTExecuteOnMainQueue([weak] {
        auto surface = weak.lock();
        // A start() that came before this block ran makes it leave the old tree alone, to be
        // replaced by the next mount. Without a root view nothing has been mounted.
        if (!surface || surface->isStarted() || !surface->rootView_)
            return;
        if (auto host = surface->host())
            host->surfacePresenter()->unmountTree(surface->rootView_);
        surface->mountedTree_.reset();
        releaseCallbackScope(std::exchange(surface->mountedCallbacks_, {}));
        surface->relayout();
    });
}

void RCTSurface::instanceDidLoad(const std::shared_ptr<RCTInstance>& instance) {
    addStage(RCTSurfaceStageJavaScriptDidLoad);
    render();
}

void RCTSurface::instanceWillUnload() {
    removeStage(RCTSurfaceStageJavaScriptDidLoad);
}

void RCTSurface::render() {
    auto host = this->host();
    auto instance = host ? host->instance() : nullptr;
    // Quietly does nothing until the bundle is loaded. instanceDidLoad calls render() again, so a
    // surface started early gets its content then.
    if (!instance || !instance->isValid() || !instance->isLoaded())
        return;
    uint64_t serial;
    ScriptValue properties;
    {
        std::lock_guard lock(mutex_);
        if (!started_)
            return;
        // Claims the newest serial together with the properties it belongs to. With renders 3 and
        // 4 both under way, the result of 3 is dropped in mount() whichever arrives first.
        serial = ++renderSerial_;
        properties = properties_;
    }
    std::weak_ptr<RCTSurface> weak = self<RCTSurface>();
    std::string moduleName = moduleName_;
    std::weak_ptr<RCTInstance> renderer = instance;
    instance->renderComponent(
        moduleName_, properties, [weak, serial, moduleName, renderer](ScriptValue tree, NSErrorPtr error) {
            // The scope number is paired with the instance that rendered, because numbering starts
            // over in each context: scope 1 of a reloaded instance is not scope 1 of the old one.
            // A tree without function props has no number and reads as 0.
            CallbackScope callbacks{
                renderer,
                static_cast<long>(script::integerForKey(tree, RCTViewCallbackScopeKey).value_or(0))};
            auto surface = weak.lock();
            if (!surface) {
                releaseCallbackScope(callbacks);
                return;
            }
            auto root = std::make_shared<RCTViewNode>();
            std::string failure;
            NSErrorPtr malformed;
            // A failed render or a malformed tree still goes on to mount(), with a null tree, so
            // the empty view takes the place of the earlier content.
            if (error) {
                failure = "The component '" + moduleName +
                          "' failed to render and shows an empty view: " + error->localizedDescription();
            } else if (!RCTViewTreeFromScriptValue(tree, *root, &malformed)) {
                failure = "The component '" + moduleName +
                          "' answered a malformed view tree and shows an empty view: " +
                          malformed->localizedDescription();
            }
            if (!failure.empty()) {
                root.reset();
                // A script mistake: it goes where the scripts' uncaught errors go.
                if (auto instance = renderer.lock())
                    instance->reportErrorToScripts(failure);
                else
                    RCTLogError("%s", failure.c_str());
            }
            surface->addStage(RCTSurfaceStageSurfaceDidRender);
            dispatch_async(dispatch_get_main_queue(), [weak, root, serial, callbacks] {
                if (auto surface = weak.lock())
                    surface->mount(root, serial, callbacks);
                else
                    releaseCallbackScope(callbacks);
            });
        });
}

std::shared_ptr<UIView> RCTSurface::view() {
    if (!rootView_) {
        auto root = RCTViewComponentView::create();
        // Code that tells a surface's root from the content in it looks it up by this name.
        root->setRuntimeClassName("RCTRootComponentView");
        root->setTag(rootTag_);
        std::weak_ptr<RCTSurface> weakSurface = self<RCTSurface>();
        // The handler holds the surface weakly because the surface owns this view, and a strong
        // reference would keep both alive for good.
        root->setLayoutInvalidationHandler([weakSurface] {
            if (auto surface = weakSurface.lock())
                surface->relayout();
        });
        rootView_ = root;
    }
    return rootView_;
}

void RCTSurface::mount(std::shared_ptr<RCTViewNode> tree, uint64_t renderSerial, CallbackScope callbacks) {
    bool current;
    {
        std::lock_guard lock(mutex_);
        current = started_ && renderSerial == renderSerial_;
    }
    if (!current) {
        releaseCallbackScope(callbacks);
        return;  // stopped, or a newer render is on its way
    }
    auto host = this->host();
    if (!host)
        return;
    auto root = view();
    // The raw pointer stays valid when the lambda moves the shared pointer into mountedTree_,
    // since only ownership moves and the node stays where it is.
    RCTViewNode* node = tree.get();
    host->surfacePresenter()->mountTree(rootTag_, root, node, [&] {
        mountedTree_ = std::move(tree);
        relayout();
    });
    // The previous tree's callbacks are released after the new tree has been mounted, so the old
    // views keep working handles until they are replaced.
    releaseCallbackScope(std::exchange(mountedCallbacks_, std::move(callbacks)));
    NSNotificationCenter::defaultCenter().postNotificationName(RCTContentDidAppearNotification,
                                                               self<RCTSurface>());
    addStage(RCTSurfaceStageSurfaceDidMount);
}

void RCTSurface::releaseCallbackScope(const CallbackScope& scope) {
    auto instance = scope.instance.lock();
    // Id 0 stands for a tree without callbacks. When the instance is gone or invalid there is no
    // context left to notify.
    if (scope.id != 0 && instance && instance->isValid())
        instance->emitEvent(RCTViewEventsModuleName, "release", {{"scope", scope.id}});
}

void RCTSurface::setLayoutConstraints(std::optional<CGFloat> width, std::optional<CGFloat> height) {
    if (widthConstraint_ == width && heightConstraint_ == height)
        return;
    widthConstraint_ = width;
    heightConstraint_ = height;
    relayout();
}

CGSize RCTSurface::sizeThatFits(std::optional<CGFloat> width, std::optional<CGFloat> height) const {
    if (!mountedTree_)
        return CGSizeMake(width.value_or(0), height.value_or(0));
    // Measures on a copy, since layout writes its results into the node it is given and the
    // mounted one has to keep those for its actual constraints.
    RCTViewNode copy = *mountedTree_;
    return RCTLayoutViewTree(copy, width, height);
}

void RCTSurface::relayout() {
    // The size while no tree is mounted, with an unconstrained axis counting as 0: a width of 320
    // and no height gives 320 by 0. A mounted tree replaces it with its laid-out size.
    CGSize size = CGSizeMake(widthConstraint_.value_or(0), heightConstraint_.value_or(0));
    if (mountedTree_) {
        size = RCTLayoutViewTree(*mountedTree_, widthConstraint_, heightConstraint_);
        RCTSurfacePresenter::applyLayout(*mountedTree_);
    }
    if (rootView_)
        rootView_->setFrame(
            CGRectMake(rootView_->frame().origin.x, rootView_->frame().origin.y, size.width, size.height));
    bool changed;
    {
        std::lock_guard lock(mutex_);
        changed = !(intrinsicSize_ == size);
        intrinsicSize_ = size;
    }
    // The delegate is called outside the lock, and just when the size differs, so a layout pass
    // that ends at the same size stays silent.
    if (changed) {
        if (auto target = delegate())
            target->surfaceDidChangeIntrinsicSize(self<RCTSurface>());
    }
}
