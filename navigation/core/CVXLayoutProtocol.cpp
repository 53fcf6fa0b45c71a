/*
 * Carries a controller's layout state and moves options and readiness through the controller tree.
 * Resolving goes downwards: the own options are merged with those of the current child, which
 * resolves the same way, and the result is cached until one of its inputs changes. Merges,
 * appearance events and readiness go upwards, a level handling them itself before it passes them
 * to its parent. Parents and children are reached through the LayoutProtocol free functions, so
 * controllers that do not adopt the protocol can stand in between. initWithLayoutInfo fills the
 * state that the other operations read.
 */
#include "navigation/core/CVXLayoutProtocol.h"

#include <algorithm>

#include "navigation/core/CVXBasePresenter.h"
#include "navigation/core/CVXComponentIndex.h"
#include "navigation/core/CVXLayoutInfo.h"
#include "navigation/core/LayoutProtocolStateless.h"
#include "navigation/core/UIViewController+LayoutProtocol.h"
#include "navigation/options/CVXNavigationOptions.h"
#include "navigation/options/Param.h"
#include "platform/foundation/NSException.h"
#include "platform/foundation/NSThread.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UISplitViewController.h"
#include "platform/uikit/UITabBarController.h"

// Another controller made later at this address must not match a path cached with this one.
CVXLayoutProtocol::~CVXLayoutProtocol() {
    optionsChanged();
    // The entry is looked up by the remembered id, because componentId in the layout info is a
    // public field and may have changed since the entry was added.
    if (indexedComponentId_)
        CVXComponentIndex::remove(*indexedComponentId_, *this);
}

UIViewController& CVXLayoutProtocol::viewController() {
    // A cross-cast from this mixin to the controller half of the same object; it gives null when
    // the concrete class does not also derive from UIViewController.
    auto* vc = dynamic_cast<UIViewController*>(this);
    if (!vc)
        NSException::raise(NSInternalInconsistencyException,
                           "CVXLayoutProtocol is adopted by a view controller only");
    return *vc;
}

const UIViewController& CVXLayoutProtocol::viewController() const {
    return const_cast<CVXLayoutProtocol*>(this)->viewController();
}

UIViewControllerPtr CVXLayoutProtocol::viewControllerPtr() {
    return viewController().self<UIViewController>();
}

void CVXLayoutProtocol::initWithLayoutInfo(std::shared_ptr<CVXLayoutInfo> layoutInfo,
                                           std::shared_ptr<CVXComponentViewCreator> creator,
                                           CVXNavigationOptionsPtr options,
                                           CVXNavigationOptionsPtr defaultOptions,
                                           std::shared_ptr<CVXBasePresenter> presenter,
                                           std::shared_ptr<CVXEventEmitter> eventEmitter,
                                           const std::vector<UIViewControllerPtr>& childViewControllers) {
    NSAssertMainThread();
    // A controller not yet in any tree is in no cached path: making one leaves the
    // caches of the trees around it, and so of the children it is about to take, valid.
    if (resolved_ || viewController().parentViewController() ||
        !viewController().childViewControllers().empty())
        optionsChanged();
    options_ = std::move(options);
    defaultOptions_ = std::move(defaultOptions);
    // Not setLayoutInfo(), which would raise the shared generation and so undo the care taken
    // above to leave other caches valid.
    replaceLayoutInfo(std::move(layoutInfo));
    creator_ = std::move(creator);
    eventEmitter_ = std::move(eventEmitter);
    presenter_ = std::move(presenter);
    // The children go in before the presenter is bound and the options are applied, so that
    // resolveOptions() below already sees the current child's options.
    loadChildren(childViewControllers);
    if (presenter_)
        presenter_->bindViewController(viewControllerPtr());
    viewController().setExtendedLayoutIncludesOpaqueBars(true);
    if (presenter_)
        presenter_->applyOptionsOnInit(resolveOptions());
}

void CVXLayoutProtocol::loadChildren(const std::vector<UIViewControllerPtr>& children) {
    if (childViewControllersLoaded_)
        return;
    // Set before the children are handed over, so a nested call returns at once. It is taken back
    // only when no container type matches and acceptChildViewControllers() refuses, which lets a
    // later call try again.
    childViewControllersLoaded_ = true;
    UIViewController& vc = viewController();
    if (auto* nav = dynamic_cast<UINavigationController*>(&vc))
        nav->setViewControllers(children, false);
    else if (auto* tabs = dynamic_cast<UITabBarController*>(&vc))
        tabs->setViewControllers(children, false);
    else if (auto* split = dynamic_cast<UISplitViewController*>(&vc))
        split->setViewControllers(children);
    else if (!acceptChildViewControllers(children))
        childViewControllersLoaded_ = false;
}

void CVXLayoutProtocol::setDefaultOptions(CVXNavigationOptionsPtr defaultOptions) {
    defaultOptions_ = std::move(defaultOptions);
    if (presenter_)
        presenter_->setDefaultOptions(defaultOptions_);
}

bool CVXLayoutProtocol::waitForRender() const {
    // Only the direct parent's stored flag is read, not the parent's own waitForRender(), so the
    // answer relies on setWaitForRender() having passed the flag down the chain.
    auto parent = viewController().parentViewController();
    return parent ? LayoutProtocol::stateless::storedWaitForRender(parent) : waitForRender_;
}

void CVXLayoutProtocol::setWaitForRender(bool waitForRender) {
    waitForRender_ = waitForRender;
    LayoutProtocol::setWaitForRender(getCurrentChild(), waitForRender);
}

void CVXLayoutProtocol::setOptions(CVXNavigationOptionsPtr options) {
    // The generation is shared by all controllers, so this makes every cached tree stale,
    // including those of ancestors that merged these options in.
    optionsChanged();
    options_ = std::move(options);
}

std::string CVXLayoutProtocol::componentId() const {
    return layoutInfo_ ? layoutInfo_->componentId : std::string();
}

void CVXLayoutProtocol::setLayoutInfo(std::shared_ptr<CVXLayoutInfo> layoutInfo) {
    optionsChanged();
    replaceLayoutInfo(std::move(layoutInfo));
}

void CVXLayoutProtocol::replaceLayoutInfo(std::shared_ptr<CVXLayoutInfo> layoutInfo) {
    // The old entry goes before the new info is stored, so the controller is never indexed under
    // two ids. An info with an empty id is still indexed, under the empty string; a null info
    // leaves no entry.
    if (indexedComponentId_)
        CVXComponentIndex::remove(*indexedComponentId_, *this);
    indexedComponentId_.reset();
    layoutInfo_ = std::move(layoutInfo);
    if (layoutInfo_) {
        indexedComponentId_ = layoutInfo_->componentId;
        CVXComponentIndex::add(*indexedComponentId_, *this);
    }
}

CVXNavigationOptionsPtr CVXLayoutProtocol::resolveOptions() {
    // A copy, because callers may change what they get and the cached tree must stay as it was
    // resolved.
    return resolvedOptions()->copy();
}

CVXNavigationOptionsPtr CVXLayoutProtocol::resolveOptionsAfresh() {
    auto resolved = options_ ? options_->copy() : CVXNavigationOptions::create();
    // Merged in this order the child's values win: if both set a title, the child's is kept, while
    // a value only this controller sets remains.
    resolved->mergeOptions(LayoutProtocol::resolveOptions(getCurrentChild()));
    return resolved;
}

const CVXNavigationOptionsPtr& CVXLayoutProtocol::resolvedOptions() {
    // Ancestors whose options set nothing give nothing to any resolution below them, so
    // a tree that grows above this controller with such containers keeps its cache.
    std::vector<const UIViewController*> above;
    // Collected from the nearest ancestor upwards and compared by address and order. With a parent
    // that sets nothing and a grandparent that sets something, only the grandparent is recorded,
    // so inserting or removing such a parent keeps the cache.
    for (auto vc = viewController().parentViewController(); vc; vc = vc->parentViewController()) {
        const auto& options = LayoutProtocol::options(vc);
        if (options && !options->setsNothing())
            above.push_back(vc.get());
    }
    // What is below (the current children, and the controllers that
    // resolvedOptionsAlsoReadFrom() names, all under this one) is the same while its
    // version is: no walk down, which would make every resolution cost the depth below.
    const unsigned long below = viewController().descendantsVersion();
    const unsigned long consumptions = Param::consumptions();
    // All five conditions must hold. The first also covers a controller that has not resolved yet,
    // whose stored counters are still zero.
    if (resolved_ && resolvedGeneration_ == optionsGeneration_ && resolvedConsumptions_ == consumptions &&
        resolvedBelow_ == below && resolvedAbove_ == above)
        return resolved_;
    auto resolved = resolveOptionsAfresh();
    // Resolving consumes nothing and changes no controller, so the inputs read above are
    // still the ones the tree came from.
    resolved_ = std::move(resolved);
    resolvedAbove_ = std::move(above);
    resolvedBelow_ = below;
    resolvedGeneration_ = optionsGeneration_;
    resolvedConsumptions_ = consumptions;
    return resolved_;
}

CVXNavigationOptionsPtr CVXLayoutProtocol::resolveOptionsWithDefault() {
    auto resolved = options_ ? options_->copy() : CVXNavigationOptions::create();
    // Defaults are applied once, after the merge at this level: the child is asked for its options
    // without this controller's defaults, so a default cannot override a value set further down.
    resolved->mergeOptions(LayoutProtocol::resolveOptions(getCurrentChild()));
    return resolved->withDefault(defaultOptions_);
}

void CVXLayoutProtocol::mergeOptions(const CVXNavigationOptionsPtr& options) {
    NSAssertMainThread();
    // Holds the controller for the whole merge, as the presenter is called before the parent is
    // looked up.
    auto self = viewControllerPtr();
    // Must come before resolveOptions() below. The options are changed in place, so without a new
    // generation the presenter could be given the tree cached before the merge.
    optionsChanged();
    if (!options_)
        options_ = CVXNavigationOptions::create();
    options_->mergeOptions(options);
    if (presenter_)
        presenter_->mergeOptions(options, resolveOptions());
    // The containers above receive the options that were merged, not the resolved tree, with this
    // controller named as the origin.
    LayoutProtocol::mergeChildOptions(self->parentViewController(), options, self);
}

void CVXLayoutProtocol::mergeChildOptions(const CVXNavigationOptionsPtr& options,
                                          const UIViewControllerPtr& child) {
    // The own options are left alone here; the child's merged values reach the presenter through
    // resolveOptions(), which reads the current child.
    if (presenter_)
        presenter_->mergeOptions(options, resolveOptions());
    LayoutProtocol::mergeChildOptions(viewController().parentViewController(), options, child);
}

void CVXLayoutProtocol::render() {
    NSAssertMainThread();
    auto self = viewControllerPtr();
    // Without waiting, the controller reports ready before its child has rendered. When the child
    // reports later, the ready callback has already been used up, so that second report only
    // travels on to the parent.
    if (!waitForRender())
        readyForPresentation();
    auto child = getCurrentChild();
    if (!child)
        return;
    // Installed before the child is rendered, because a child that does not wait reports ready
    // from within render() and would otherwise find no callback.
    LayoutProtocol::setReactViewReadyCallback(child, currentChildReadyCallback());
    LayoutProtocol::render(getCurrentChild());
}

// The controller is held weakly: its own parent (or whoever presents it) keeps it, and a
// tree dropped before it was ready must not be kept alive by its children.
CVXReadyCallback CVXLayoutProtocol::currentChildReadyCallback() {
    std::weak_ptr<UIViewController> weak = viewControllerPtr();
    return [weak] {
        auto vc = weak.lock();
        auto adopter = LayoutProtocol::adopter(vc);
        if (!adopter)
            return;
        // Locks the controller anew, since the presenter may run this block much later, when the
        // tree could be gone. The flag has to be cleared first, or readyForPresentation() would
        // return without reporting.
        auto perform = [weak] {
            auto strong = weak.lock();
            if (auto p = LayoutProtocol::adopter(strong)) {
                p->renderingComponents_ = false;
                p->readyForPresentation();
            }
        };
        if (!adopter->presenter()) {
            perform();
            return;
        }
        // The child reports to this controller again right after this callback; a
        // presenter that renders its components later must not be overtaken by it.
        adopter->renderingComponents_ = true;
        // The presenter may call the block at once or later. At once, the flag is already false
        // when the child's own report arrives; later, that report is ignored and the block makes
        // the one that counts.
        adopter->presenter()->renderComponents(adopter->resolveOptionsWithDefault(), perform);
    };
}

void CVXLayoutProtocol::readyForPresentation() {
    NSAssertMainThread();
    if (renderingComponents_)
        return;
    // Keeps the controller alive while the callback runs, as the callback may release the last
    // other reference and the parent is still needed afterwards.
    auto self = viewControllerPtr();
    // Taken out of the member before it runs, so a nested report cannot run it twice and a
    // callback installed meanwhile is not wiped. The explicit null is needed because a moved-from
    // std::function is not guaranteed to be empty.
    CVXReadyCallback callback = std::move(readyCallback_);
    readyCallback_ = nullptr;
    if (callback)
        callback();
    LayoutProtocol::readyForPresentation(self->parentViewController());
}

UIViewControllerPtr CVXLayoutProtocol::getCurrentChild() {
    return LayoutProtocol::stateless::currentChild(viewController());
}

UIViewControllerPtr CVXLayoutProtocol::topMostViewController() {
    return LayoutProtocol::stateless::topMostViewController(viewControllerPtr());
}

UIViewControllerPtr CVXLayoutProtocol::presentedComponentViewController() {
    return LayoutProtocol::stateless::presentedComponentViewController(viewControllerPtr(),
                                                                       getCurrentChild());
}

UIViewControllerPtr CVXLayoutProtocol::findViewController(const UIViewControllerPtr& vc) {
    return LayoutProtocol::stateless::findViewController(viewControllerPtr(), vc);
}

std::shared_ptr<UINavigationController> CVXLayoutProtocol::stack() {
    return LayoutProtocol::stateless::stack(viewControllerPtr());
}

double CVXLayoutProtocol::getTopBarHeight() {
    return LayoutProtocol::stateless::topBarHeight(viewControllerPtr(), presentedComponentViewController());
}

double CVXLayoutProtocol::getBottomTabsHeight() {
    return LayoutProtocol::stateless::bottomTabsHeight(viewControllerPtr(),
                                                       presentedComponentViewController());
}

void CVXLayoutProtocol::destroy() {
    // The strong reference keeps the controller valid until its children are destroyed, whatever
    // destroyReactView() releases.
    auto self = viewControllerPtr();
    destroyReactView();
    LayoutProtocol::stateless::destroyChildren(self);
}

void CVXLayoutProtocol::componentWillAppear() {
    if (presenter_)
        presenter_->componentWillAppear();
    // The event climbs from the screen to the root, so a container's presenter hears it after
    // those of the controllers below it.
    LayoutProtocol::componentWillAppear(viewController().parentViewController());
}

void CVXLayoutProtocol::componentDidAppear() {
    if (presenter_)
        presenter_->componentDidAppear();
    LayoutProtocol::componentDidAppear(viewController().parentViewController());
}

void CVXLayoutProtocol::componentDidDisappear() {
    if (presenter_)
        presenter_->componentDidDisappear();
    LayoutProtocol::componentDidDisappear(viewController().parentViewController());
}

void CVXLayoutProtocol::onChildWillAppear() {
    // Options are resolved again at each level on the way up, so a container applies its own
    // values together with those of the child that is about to appear.
    if (presenter_)
        presenter_->applyOptions(resolveOptions());
    LayoutProtocol::onChildWillAppear(viewController().parentViewController());
}

void CVXLayoutProtocol::prepareForTransition() {
    LayoutProtocol::stateless::prepareForTransition(viewControllerPtr());
}
