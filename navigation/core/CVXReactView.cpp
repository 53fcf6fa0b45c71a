#include "navigation/core/CVXReactView.h"

#include "navigation/core/CVXEventEmitter.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/runtime/RCTHost.h"
#include "platform/runtime/RCTNotifications.h"
#include "platform/runtime/RCTUtils.h"

void CVXReactView::initWithHost(const std::shared_ptr<RCTHost>& host, const std::string& moduleName,
                                const ScriptValue& initialProperties,
                                std::shared_ptr<CVXEventEmitter> eventEmitter,
                                RCTSurfaceSizeMeasureMode sizeMeasureMode, std::function<void()> readyBlock) {
    auto surface = host->createSurface(moduleName, initialProperties);
    presenter_ = host->surfacePresenter();
    // Hears its own surface's mounts only: with one surface per screen in the stacks, each
    // mount would otherwise go to every hosted view.
    host->surfacePresenter()->addObserver(self<CVXReactView>(), surface->rootTag());
    initWithSurface(surface, sizeMeasureMode);
    readyBlock_ = std::move(readyBlock);
    eventEmitter_ = std::move(eventEmitter);
    // The host started the surface before this view became its delegate, and its render
    // may already have been reported on the script thread: wait for its content from now
    // on, as a stage change would. Mounting happens on this (the main) thread, later.
    listenForContent();
}

CVXReactView::~CVXReactView() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

std::string CVXReactView::componentId() const {
    return script::stringForKey(appProperties(), "componentId").value_or("");
}

std::string CVXReactView::componentType() const {
    NSException::raise("componentType not implemented", "Should always subclass CVXReactView");
}

std::string CVXReactView::moduleName() const {
    return surface() ? surface()->moduleName() : std::string();
}

ScriptValue CVXReactView::appProperties() const {
    return surface() ? surface()->properties() : ScriptValue();
}

void CVXReactView::setAppProperties(const ScriptValue& properties) {
    if (surface())
        surface()->setProperties(properties);
}

std::shared_ptr<UIView> CVXReactView::view() const {
    return surface() ? surface()->view() : nullptr;
}

int CVXReactView::sizeFlexibility() const {
    switch (sizeMeasureMode()) {
        case 0:
            return 3;
        case RCTSurfaceSizeMeasureModeWidthExact:
            return 2;
        case RCTSurfaceSizeMeasureModeHeightExact:
            return 1;
        default:
            return 0;
    }
}

void CVXReactView::setSizeFlexibility(int flexibility) {
    switch (flexibility) {
        case 0:
            setSizeMeasureMode(RCTSurfaceSizeMeasureModeWidthExact | RCTSurfaceSizeMeasureModeHeightExact);
            break;
        case 1:
            setSizeMeasureMode(RCTSurfaceSizeMeasureModeHeightExact);
            break;
        case 2:
            setSizeMeasureMode(RCTSurfaceSizeMeasureModeWidthExact);
            break;
        default:
            setSizeMeasureMode(0);
            break;
    }
}

// ---- Readiness ---------------------------------------------------------------------------

void CVXReactView::surfaceDidChangeStage(const std::shared_ptr<RCTSurface>& surface, RCTSurfaceStage stage) {
    std::weak_ptr<CVXReactView> weak = self<CVXReactView>();
    RCTExecuteOnMainQueue([weak, surface, stage] {
        auto view = weak.lock();
        if (!view)
            return;
        view->RCTSurfaceHostingView::surfaceDidChangeStage(surface, stage);
        view->listenForContent();
    });
}

void CVXReactView::listenForContent() {
    // Every stage change registers once more; the first content-did-appear removes them all.
    // Registered for this view's own surface (the view keeps it for life), so that the
    // content of every other surface (one per screen in the stacks) is not handed to each
    // waiting view only to be turned away.
    std::weak_ptr<CVXReactView> weak = self<CVXReactView>();
    const NSObject* sender = surface().get();
    NSNotificationCenter::defaultCenter().addObserver(this, RCTContentDidAppearNotification, sender,
                                                      [weak](const NSNotification& notification) {
                                                          if (auto view = weak.lock())
                                                              view->contentDidAppear(notification);
                                                      });
}

void CVXReactView::contentDidAppear(const NSNotification& notification) {
    // Only this view's own surface: another surface's content says nothing about ours.
    if (notification.object != surface())
        return;
    reactViewReady();
}

void CVXReactView::reactViewReady() {
    auto keepAlive = self<CVXReactView>();
    ready_ = true;
    auto block = std::move(readyBlock_);
    readyBlock_ = nullptr;
    if (block)
        block();
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

void CVXReactView::performWhenReady(std::function<void()> block) {
    if (!block)
        return;
    if (ready_) {
        block();
        return;
    }
    if (!readyBlock_) {
        readyBlock_ = std::move(block);
        return;
    }
    readyBlock_ = [first = std::move(readyBlock_), then = std::move(block)] {
        first();
        then();
    };
}

// ---- Appearance --------------------------------------------------------------------------

bool CVXReactView::isOwnRootTag(long rootTag) const {
    return surface() && surface()->rootTag() == rootTag;
}

void CVXReactView::willMountComponentsWithRootTag(long rootTag) {
    if (!isOwnRootTag(rootTag))
        return;
    mounted_ = true;
    if (pendingWillAppear_)
        componentWillAppear();
}

void CVXReactView::didMountComponentsWithRootTag(long rootTag) {
    if (!isOwnRootTag(rootTag))
        return;
    mounted_ = true;
    if (pendingDidAppear_)
        componentDidAppear();
    // Mounted for good: later mounts of this surface find nothing held back, so there is
    // no reason to keep hearing of them.
    if (!observesEveryMount()) {
        if (auto presenter = presenter_.lock())
            presenter->removeObserver(this);
    }
}

void CVXReactView::componentWillAppear() {
    if (!mounted_) {
        pendingWillAppear_ = true;
        return;
    }
    pendingWillAppear_ = false;
    if (willAppear_)
        return;
    if (eventEmitter_)
        eventEmitter_->sendComponentWillAppear(componentId(), moduleName(), componentType());
    willAppear_ = true;
}

void CVXReactView::componentDidAppear() {
    if (!mounted_) {
        pendingDidAppear_ = true;
        return;
    }
    pendingDidAppear_ = false;
    if (didAppear_)
        return;
    if (eventEmitter_)
        eventEmitter_->sendComponentDidAppear(componentId(), moduleName(), componentType());
    didAppear_ = true;
}

void CVXReactView::componentDidDisappear() {
    if (eventEmitter_)
        eventEmitter_->sendComponentDidDisappear(componentId(), moduleName(), componentType());
    willAppear_ = false;
    didAppear_ = false;
    // An appearance that ended before the surface mounted is over: mounting later must
    // not announce it.
    pendingWillAppear_ = false;
    pendingDidAppear_ = false;
}
