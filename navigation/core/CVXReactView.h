#pragma once

#include <functional>
#include <memory>
#include <string>

#include "navigation/core/CVXComponentProtocol.h"
#include "platform/foundation/CreateShared.h"
#include "platform/foundation/ScriptValue.h"
#include "platform/runtime/RCTSurfaceHostingView.h"
#include "platform/runtime/RCTSurfacePresenter.h"

class CVXEventEmitter;
class RCTHost;
struct NSNotification;

// A hosted script view: shows one script surface of the runtime host and
//  - runs its ready block once, at the first content-did-appear of its surface after a
//    stage change (the surface's content has been mounted);
//  - turns its owner's appearance notices into "CVX.ComponentWillAppear",
//    "CVX.ComponentDidAppear" and "CVX.ComponentDidDisappear", each once per appearance,
//    holding will-appear and did-appear back until the runtime has mounted the
//    surface's root (a disappearance goes out at once and re-arms both).
//
// The base class does not name a kind: the subclasses below do (componentType).
// Main thread, except that the surface may report stage changes from any thread.
class CVXReactView : public RCTSurfaceHostingView,
                     public RCTSurfacePresenterObserver,
                     public CVXComponentProtocol {
public:
    // Makes a hosted view of class T (a CVXReactView subclass) on a new surface of the
    // host for the registered component.
    template <class T>
    static std::shared_ptr<T> create(const std::shared_ptr<RCTHost>& host, const std::string& moduleName,
                                     const ScriptValue& initialProperties,
                                     std::shared_ptr<CVXEventEmitter> eventEmitter,
                                     RCTSurfaceSizeMeasureMode sizeMeasureMode,
                                     std::function<void()> readyBlock) {
        auto view = createShared<T>();
        view->initWithHost(host, moduleName, initialProperties, std::move(eventEmitter), sizeMeasureMode,
                           std::move(readyBlock));
        return view;
    }
    ~CVXReactView() override;

    // ---- CVXComponentProtocol ---------------------------------------------------------
    // The "componentId" of the surface's properties.
    std::string componentId() const override;
    // Raises "componentType not implemented": only the subclasses name a kind.
    std::string componentType() const override;
    void componentWillAppear() override;
    void componentDidAppear() override;
    void componentDidDisappear() override;

    std::string moduleName() const;
    ScriptValue appProperties() const;
    void setAppProperties(const ScriptValue& properties);
    // The surface's view; the hosted view itself is the content view.
    std::shared_ptr<UIView> view() const;
    bool isMounted() const { return mounted_; }

    // How the view may size itself: 3 width and height flexible, 2 height only, 1 width
    // only, 0 neither. Kept as the surface's size-measure mode.
    int sizeFlexibility() const;
    void setSizeFlexibility(int flexibility);

    // Kept for the owner (a screen's intercept-touch-outside option).
    bool passThroughTouches() const { return passThroughTouches_; }
    void setPassThroughTouches(bool pass) { passThroughTouches_ = pass; }

    const std::function<void()>& reactViewReadyBlock() const { return readyBlock_; }
    void setReactViewReadyBlock(std::function<void()> block) { readyBlock_ = std::move(block); }
    // Runs the block once this view's content has appeared: at once if it already has,
    // otherwise after the block the view was made with.
    void performWhenReady(std::function<void()> block);
    bool isReady() const { return ready_; }
    const std::shared_ptr<CVXEventEmitter>& eventEmitter() const { return eventEmitter_; }
    void setEventEmitter(std::shared_ptr<CVXEventEmitter> emitter) { eventEmitter_ = std::move(emitter); }

    // ---- Runtime side ----------------------------------------------------------------
    void surfaceDidChangeStage(const std::shared_ptr<RCTSurface>& surface, RCTSurfaceStage stage) override;
    void willMountComponentsWithRootTag(long rootTag) override;
    void didMountComponentsWithRootTag(long rootTag) override;

protected:
    friend struct CreateAccess;
    CVXReactView() = default;
    void initWithHost(const std::shared_ptr<RCTHost>& host, const std::string& moduleName,
                      const ScriptValue& initialProperties, std::shared_ptr<CVXEventEmitter> eventEmitter,
                      RCTSurfaceSizeMeasureMode sizeMeasureMode, std::function<void()> readyBlock);
    // A view that acts on every mount of its surface answers YES and stays a mount
    // observer; any other stops observing once its surface has mounted.
    virtual bool observesEveryMount() const { return false; }

private:
    void listenForContent();
    void contentDidAppear(const NSNotification& notification);
    void reactViewReady();
    bool isOwnRootTag(long rootTag) const;

    std::function<void()> readyBlock_;
    std::shared_ptr<CVXEventEmitter> eventEmitter_;
    std::weak_ptr<RCTSurfacePresenter> presenter_;
    bool mounted_ = false;
    bool ready_ = false;
    bool pendingWillAppear_ = false;
    bool willAppear_ = false;
    bool pendingDidAppear_ = false;
    bool didAppear_ = false;
    bool passThroughTouches_ = false;
};

// The content of a component screen.
class CVXComponentRootView : public CVXReactView {
public:
    std::string componentType() const override { return "Component"; }

protected:
    friend struct CreateAccess;
    CVXComponentRootView() = default;
};

// Base of the views of script components placed in bars.
class CVXComponentView : public CVXReactView {
protected:
    friend struct CreateAccess;
    CVXComponentView() = default;
};

// A stack's top-bar background component.
class CVXReactBackgroundView : public CVXComponentView {
public:
    std::string componentType() const override { return "TopBarBackground"; }

protected:
    friend struct CreateAccess;
    CVXReactBackgroundView() = default;
};
