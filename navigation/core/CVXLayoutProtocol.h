#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/uikit/UISplitViewController.h"
#include "platform/uikit/UIViewController.h"

class CVXBasePresenter;
class CVXComponentViewCreator;
class CVXEventEmitter;
class CVXLayoutInfo;
class CVXNavigationOptions;
class CVXReactView;

using CVXNavigationOptionsPtr = std::shared_ptr<CVXNavigationOptions>;
// A block run once when a controller becomes ready for presentation.
using CVXReadyCallback = std::function<void()>;

// What every navigation controller of the engine is: its layout state (options, default
// options, layout info, presenter, event emitter, view creator, hosted view, ready
// callback, wait-for-render flag) and the operations that resolve and merge options,
// render and report readiness, look up controllers and tear them down.
//
// A controller kind adopts it by deriving from its platform controller and from this:
//
//     class CVXStackController : public UINavigationController, public CVXLayoutProtocol {
//     public:
//         static std::shared_ptr<CVXStackController> create(...) {
//             auto stack = createShared<CVXStackController>();
//             stack->initWithLayoutInfo(layoutInfo, creator, options, defaultOptions,
//                                       presenter, eventEmitter, children);
//             return stack;
//         }
//         UIViewControllerPtr getCurrentChild() override { ... }   // where it differs
//     };
//
// and overrides only what differs (getCurrentChild, render, resolveOptions,
// mergeChildOptions, destroyReactView, screenPopped, getBottomTabsHeight), calling the
// version here first where it extends it. The operations that talk to a parent or a
// child go through the free functions of UIViewController+LayoutProtocol.h, which give a
// controller that does not adopt the protocol the same behaviour without state.
//
// Every such controller can be a split view's delegate, as the first column of one is;
// it hears the split view's changes through the delegate's hooks, which do nothing here.
//
// Main thread only.
class CVXLayoutProtocol : public UISplitViewControllerDelegate {
public:
    virtual ~CVXLayoutProtocol();

    // The controller this protocol is mixed into.
    UIViewController& viewController();
    const UIViewController& viewController() const;
    UIViewControllerPtr viewControllerPtr();

    // The common initialiser, run by each kind's create() once the object exists: stores
    // the state, hands the children to the controller (loadChildren), binds the
    // presenter, lets the layout extend under opaque bars and applies the resolved
    // options once through the presenter. The default options are stored without being
    // handed to the presenter, which has them from its own construction.
    void initWithLayoutInfo(std::shared_ptr<CVXLayoutInfo> layoutInfo,
                            std::shared_ptr<CVXComponentViewCreator> creator, CVXNavigationOptionsPtr options,
                            CVXNavigationOptionsPtr defaultOptions,
                            std::shared_ptr<CVXBasePresenter> presenter,
                            std::shared_ptr<CVXEventEmitter> eventEmitter,
                            const std::vector<UIViewControllerPtr>& childViewControllers);

    // ---- Layout state ---------------------------------------------------------------
    const CVXNavigationOptionsPtr& options() const { return options_; }
    void setOptions(CVXNavigationOptionsPtr options);
    const CVXNavigationOptionsPtr& defaultOptions() const { return defaultOptions_; }
    // Stores the defaults and hands them to the presenter.
    virtual void setDefaultOptions(CVXNavigationOptionsPtr defaultOptions);
    // Null for a controller that no layout node made.
    const std::shared_ptr<CVXLayoutInfo>& layoutInfo() const { return layoutInfo_; }
    // The layout info's component id; empty without a layout info.
    std::string componentId() const;
    void setLayoutInfo(std::shared_ptr<CVXLayoutInfo> layoutInfo);
    const std::shared_ptr<CVXBasePresenter>& presenter() const { return presenter_; }
    void setPresenter(std::shared_ptr<CVXBasePresenter> presenter) { presenter_ = std::move(presenter); }
    const std::shared_ptr<CVXEventEmitter>& eventEmitter() const { return eventEmitter_; }
    void setEventEmitter(std::shared_ptr<CVXEventEmitter> emitter) { eventEmitter_ = std::move(emitter); }
    const std::shared_ptr<CVXComponentViewCreator>& creator() const { return creator_; }
    void setCreator(std::shared_ptr<CVXComponentViewCreator> creator) { creator_ = std::move(creator); }
    // The hosted script view of a screen; null for containers.
    const std::shared_ptr<CVXReactView>& reactView() const { return reactView_; }
    void setReactView(std::shared_ptr<CVXReactView> view) { reactView_ = std::move(view); }

    const CVXReadyCallback& reactViewReadyCallback() const { return readyCallback_; }
    // Replaces any earlier callback; an empty one clears it.
    void setReactViewReadyCallback(CVXReadyCallback callback) { readyCallback_ = std::move(callback); }

    // The flag stored on the parent when there is a parent, else the controller's own
    // (NO when none was stored), so that the whole current-child chain answers alike.
    bool waitForRender() const;
    // Stores the flag and passes it down to the current child.
    void setWaitForRender(bool waitForRender);
    // The flag as stored on this controller.
    bool storedWaitForRender() const { return waitForRender_; }

    bool isChildViewControllersLoaded() const { return childViewControllersLoaded_; }

    // ---- Options --------------------------------------------------------------------
    // A new tree: the own options merged with the current child's resolved options (the
    // child's values win). Answered from a copy of the last resolved tree while nothing it
    // was resolved from changed (see resolvedOptions()).
    CVXNavigationOptionsPtr resolveOptions();
    // The own options merged with the current child's resolved options, completed with
    // the default options. Does not go through this controller's resolveOptions.
    CVXNavigationOptionsPtr resolveOptionsWithDefault();
    // Merges into the own options, tells the presenter, then the containers above.
    virtual void mergeOptions(const CVXNavigationOptionsPtr& options);
    // A merge that began at `child` (somewhere below): tells the presenter and passes it
    // on up with the same child.
    virtual void mergeChildOptions(const CVXNavigationOptionsPtr& options, const UIViewControllerPtr& child);

    // ---- Render and readiness -------------------------------------------------------
    // Unless waiting, ready at once; then the current child gets a ready callback that
    // lets the presenter render its components and then makes this controller ready,
    // and is rendered.
    virtual void render();
    // Runs and clears the ready callback (at most once per callback), then tells the
    // parent. While the presenter is still rendering the components that the current
    // child's readiness started, the report waits for them: the presenter's perform
    // block reports again.
    virtual void readyForPresentation();

    // ---- Tree ----------------------------------------------------------------------
    // The child through which options resolve and readiness is awaited: by default the
    // last child that has a layout info.
    virtual UIViewControllerPtr getCurrentChild();
    UIViewControllerPtr topMostViewController();
    UIViewControllerPtr presentedComponentViewController();
    // This controller when it is `vc`, else the direct child whose subtree holds `vc`.
    UIViewControllerPtr findViewController(const UIViewControllerPtr& vc);
    std::shared_ptr<UINavigationController> stack();
    virtual double getTopBarHeight();
    virtual double getBottomTabsHeight();

    // ---- Life ----------------------------------------------------------------------
    // destroyReactView, then destroy of the presented controller and of every child.
    virtual void destroy();
    virtual void destroyReactView() {}
    virtual void screenPopped() {}
    // Tells the presenter, then the containers above.
    virtual void componentWillAppear();
    virtual void componentDidAppear();
    virtual void componentDidDisappear();
    // The presenter applies the resolved options; then the containers above do.
    virtual void onChildWillAppear();
    // Lays the view out at once and marks the navigation bar for layout.
    void prepareForTransition();

protected:
    CVXLayoutProtocol() = default;

    // The resolution itself, without the cache; a kind that resolves differently
    // overrides this.
    virtual CVXNavigationOptionsPtr resolveOptionsAfresh();
    // Controllers off the current-child path whose resolved options resolveOptionsAfresh
    // reads too; their current-child chains count among the inputs of the cached tree.
    virtual std::vector<UIViewControllerPtr> resolvedOptionsAlsoReadFrom() { return {}; }

    // The ready callback that render() gives the current child: the presenter renders
    // the components, then this controller is ready.
    CVXReadyCallback currentChildReadyCallback();

    // Hands the children to the controller once (setViewControllers of the platform's
    // containers, acceptChildViewControllers of the others).
    void loadChildren(const std::vector<UIViewControllerPtr>& children);
    // A container that is not one of the platform's navigation, tab bar and split-view
    // controllers but takes its children as a list answers YES and takes them.
    virtual bool acceptChildViewControllers(const std::vector<UIViewControllerPtr>& children) {
        return false;
    }

private:
    // Keeps the controller's entry in the index of component ids with its layout info.
    void replaceLayoutInfo(std::shared_ptr<CVXLayoutInfo> layoutInfo);

    // The last resolved tree, kept while every input of it is as it was: no controller's
    // options were set or merged, no layout info set, no controller made (the generation),
    // no value consumed, the same ancestors that set options above this controller, and
    // nothing changed below it (its descendants' version: a push, a pop, a tab selection
    // or a moved subtree changes that). A walk over the tree resolves every level once
    // this way instead of once per level above it, and a check costs the depth above, not
    // the depth below. Never handed out: callers get copies, which they may change.
    const CVXNavigationOptionsPtr& resolvedOptions();
    static void optionsChanged() { ++optionsGeneration_; }
    // Main thread only, like the trees.
    static inline unsigned long optionsGeneration_ = 1;
    CVXNavigationOptionsPtr resolved_;
    std::vector<const UIViewController*> resolvedAbove_;
    unsigned long resolvedBelow_ = 0;
    unsigned long resolvedGeneration_ = 0;
    unsigned long resolvedConsumptions_ = 0;

    CVXNavigationOptionsPtr options_;
    CVXNavigationOptionsPtr defaultOptions_;
    std::shared_ptr<CVXLayoutInfo> layoutInfo_;
    // The id the index has this controller under.
    std::optional<std::string> indexedComponentId_;
    std::shared_ptr<CVXBasePresenter> presenter_;
    std::shared_ptr<CVXEventEmitter> eventEmitter_;
    std::shared_ptr<CVXComponentViewCreator> creator_;
    std::shared_ptr<CVXReactView> reactView_;
    CVXReadyCallback readyCallback_;
    // Between the current child's readiness and the presenter's perform block.
    bool renderingComponents_ = false;
    bool waitForRender_ = false;
    bool childViewControllersLoaded_ = false;
};
