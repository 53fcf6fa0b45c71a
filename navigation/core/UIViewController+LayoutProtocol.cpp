#include "navigation/core/UIViewController+LayoutProtocol.h"

#include "navigation/core/CVXBasePresenter.h"
#include "navigation/core/CVXLayoutInfo.h"
#include "navigation/options/CVXNavigationOptions.h"
#include "platform/foundation/NSException.h"
#include "platform/uikit/UINavigationBar.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UISplitViewController.h"
#include "platform/uikit/UITabBar.h"
#include "platform/uikit/UITabBarController.h"
#include "platform/uikit/UIView.h"

namespace {

// Behaviour shared by adopters and other controllers; `vc` is never null here.

UIViewControllerPtr baseCurrentChild(const UIViewController& vc) {
    const auto& children = vc.childViewControllers();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (LayoutProtocol::layoutInfo(*it))
            return *it;
    }
    return nullptr;
}

UIViewControllerPtr baseTopMost(const UIViewControllerPtr& vc) {
    auto parent = vc->parentViewController();
    return parent ? LayoutProtocol::topMostViewController(parent) : vc;
}

UIViewControllerPtr basePresentedComponent(const UIViewControllerPtr& vc, const UIViewControllerPtr& child) {
    return child ? LayoutProtocol::presentedComponentViewController(child) : vc;
}

UIViewControllerPtr baseFind(const UIViewControllerPtr& vc, const UIViewControllerPtr& target) {
    if (vc == target)
        return vc;
    for (const auto& child : vc->childViewControllers()) {
        if (LayoutProtocol::findViewController(child, target))
            return child;
    }
    return nullptr;
}

std::shared_ptr<UINavigationController> baseStack(const UIViewControllerPtr& vc) {
    if (auto nav = std::dynamic_pointer_cast<UINavigationController>(vc))
        return nav;
    return vc->navigationController();
}

double baseTopBarHeight(const UIViewControllerPtr& vc, const UIViewControllerPtr& presentedComponent) {
    // Every navigation controller answers the bottom edge of its own bar.
    if (auto nav = std::dynamic_pointer_cast<UINavigationController>(vc)) {
        CGRect frame = nav->navigationBar()->frame();
        return frame.origin.y + frame.size.height;
    }
    auto nav = presentedComponent->navigationController();
    return nav ? LayoutProtocol::getTopBarHeight(nav) : 0;
}

double baseBottomTabsHeight(const UIViewControllerPtr& vc, const UIViewControllerPtr& presentedComponent) {
    // A tab bar controller answers its own bar, so that asking one never comes back to
    // itself through its current screen.
    if (auto tabs = std::dynamic_pointer_cast<UITabBarController>(vc))
        return tabs->tabBar()->frame().size.height;
    auto tabs = presentedComponent->tabBarController();
    return tabs ? LayoutProtocol::getBottomTabsHeight(tabs) : 0;
}

void baseDestroyChildren(const UIViewControllerPtr& vc) {
    LayoutProtocol::destroy(vc->presentedViewController());
    // A copy: tearing a child down may change the list.
    const auto children = vc->childViewControllers();
    for (const auto& child : children) LayoutProtocol::destroy(child);
}

void basePrepareForTransition(const UIViewControllerPtr& vc) {
    auto view = vc->view();
    view->setNeedsLayout();
    view->layoutIfNeeded();
    if (auto nav = vc->navigationController())
        nav->navigationBar()->setNeedsLayout();
    else if (auto self = std::dynamic_pointer_cast<UINavigationController>(vc))
        self->navigationBar()->setNeedsLayout();
}

bool storedWaitForRenderOf(const UIViewControllerPtr& vc) {
    auto adopter = LayoutProtocol::adopter(vc);
    return adopter && adopter->storedWaitForRender();
}

// The ready callback a controller without layout state gives its current child: it has
// no presenter, so it is ready as soon as the child is. Held weakly, as below.
CVXReadyCallback plainReadyCallback(const UIViewControllerPtr& container) {
    std::weak_ptr<UIViewController> weak = container;
    return [weak] {
        if (auto vc = weak.lock())
            LayoutProtocol::readyForPresentation(vc);
    };
}

}  // namespace

// ---- CVXLayoutProtocol ------------------------------------------------------------------

CVXLayoutProtocol::~CVXLayoutProtocol() = default;

UIViewController& CVXLayoutProtocol::viewController() {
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
    options_ = std::move(options);
    defaultOptions_ = std::move(defaultOptions);
    layoutInfo_ = std::move(layoutInfo);
    creator_ = std::move(creator);
    eventEmitter_ = std::move(eventEmitter);
    presenter_ = std::move(presenter);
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
    auto parent = viewController().parentViewController();
    return parent ? storedWaitForRenderOf(parent) : waitForRender_;
}

void CVXLayoutProtocol::setWaitForRender(bool waitForRender) {
    waitForRender_ = waitForRender;
    LayoutProtocol::setWaitForRender(getCurrentChild(), waitForRender);
}

CVXNavigationOptionsPtr CVXLayoutProtocol::resolveOptions() {
    auto resolved = options_ ? options_->copy() : CVXNavigationOptions::create();
    resolved->mergeOptions(LayoutProtocol::resolveOptions(getCurrentChild()));
    return resolved;
}

CVXNavigationOptionsPtr CVXLayoutProtocol::resolveOptionsWithDefault() {
    auto resolved = options_ ? options_->copy() : CVXNavigationOptions::create();
    resolved->mergeOptions(LayoutProtocol::resolveOptions(getCurrentChild()));
    return resolved->withDefault(defaultOptions_);
}

void CVXLayoutProtocol::mergeOptions(const CVXNavigationOptionsPtr& options) {
    auto self = viewControllerPtr();
    if (!options_)
        options_ = CVXNavigationOptions::create();
    options_->mergeOptions(options);
    if (presenter_)
        presenter_->mergeOptions(options, resolveOptions());
    LayoutProtocol::mergeChildOptions(self->parentViewController(), options, self);
}

void CVXLayoutProtocol::mergeChildOptions(const CVXNavigationOptionsPtr& options,
                                          const UIViewControllerPtr& child) {
    if (presenter_)
        presenter_->mergeOptions(options, resolveOptions());
    LayoutProtocol::mergeChildOptions(viewController().parentViewController(), options, child);
}

void CVXLayoutProtocol::render() {
    auto self = viewControllerPtr();
    if (!waitForRender())
        readyForPresentation();
    auto child = getCurrentChild();
    if (!child)
        return;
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
        adopter->presenter()->renderComponents(adopter->resolveOptionsWithDefault(), perform);
    };
}

void CVXLayoutProtocol::readyForPresentation() {
    if (renderingComponents_)
        return;
    auto self = viewControllerPtr();
    CVXReadyCallback callback = std::move(readyCallback_);
    readyCallback_ = nullptr;
    if (callback)
        callback();
    LayoutProtocol::readyForPresentation(self->parentViewController());
}

UIViewControllerPtr CVXLayoutProtocol::getCurrentChild() {
    return baseCurrentChild(viewController());
}

UIViewControllerPtr CVXLayoutProtocol::topMostViewController() {
    return baseTopMost(viewControllerPtr());
}

UIViewControllerPtr CVXLayoutProtocol::presentedComponentViewController() {
    return basePresentedComponent(viewControllerPtr(), getCurrentChild());
}

UIViewControllerPtr CVXLayoutProtocol::findViewController(const UIViewControllerPtr& vc) {
    return baseFind(viewControllerPtr(), vc);
}

std::shared_ptr<UINavigationController> CVXLayoutProtocol::stack() {
    return baseStack(viewControllerPtr());
}

double CVXLayoutProtocol::getTopBarHeight() {
    return baseTopBarHeight(viewControllerPtr(), presentedComponentViewController());
}

double CVXLayoutProtocol::getBottomTabsHeight() {
    return baseBottomTabsHeight(viewControllerPtr(), presentedComponentViewController());
}

void CVXLayoutProtocol::destroy() {
    auto self = viewControllerPtr();
    destroyReactView();
    baseDestroyChildren(self);
}

void CVXLayoutProtocol::componentWillAppear() {
    if (presenter_)
        presenter_->componentWillAppear();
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
    if (presenter_)
        presenter_->applyOptions(resolveOptions());
    LayoutProtocol::onChildWillAppear(viewController().parentViewController());
}

void CVXLayoutProtocol::prepareForTransition() {
    basePrepareForTransition(viewControllerPtr());
}

// ---- Free functions ----------------------------------------------------------------------

namespace LayoutProtocol {

std::shared_ptr<CVXLayoutProtocol> adopter(const UIViewControllerPtr& vc) {
    return std::dynamic_pointer_cast<CVXLayoutProtocol>(vc);
}

std::shared_ptr<CVXLayoutInfo> layoutInfo(const UIViewControllerPtr& vc) {
    auto p = adopter(vc);
    return p ? p->layoutInfo() : nullptr;
}

CVXNavigationOptionsPtr options(const UIViewControllerPtr& vc) {
    auto p = adopter(vc);
    return p ? p->options() : nullptr;
}

std::shared_ptr<CVXBasePresenter> presenter(const UIViewControllerPtr& vc) {
    auto p = adopter(vc);
    return p ? p->presenter() : nullptr;
}

CVXNavigationOptionsPtr resolveOptions(const UIViewControllerPtr& vc) {
    auto p = adopter(vc);
    return p ? p->resolveOptions() : nullptr;
}

CVXNavigationOptionsPtr resolveOptionsWithDefault(const UIViewControllerPtr& vc) {
    auto p = adopter(vc);
    return p ? p->resolveOptionsWithDefault() : nullptr;
}

void mergeOptions(const UIViewControllerPtr& vc, const CVXNavigationOptionsPtr& options) {
    if (!vc)
        return;
    if (auto p = adopter(vc))
        p->mergeOptions(options);
    else
        mergeChildOptions(vc->parentViewController(), options, vc);
}

void mergeChildOptions(const UIViewControllerPtr& vc, const CVXNavigationOptionsPtr& options,
                       const UIViewControllerPtr& child) {
    if (!vc)
        return;
    if (auto p = adopter(vc))
        p->mergeChildOptions(options, child);
    else
        mergeChildOptions(vc->parentViewController(), options, child);
}

void setDefaultOptions(const UIViewControllerPtr& vc, const CVXNavigationOptionsPtr& defaultOptions) {
    if (auto p = adopter(vc))
        p->setDefaultOptions(defaultOptions);
}

void render(const UIViewControllerPtr& vc) {
    if (!vc)
        return;
    if (auto p = adopter(vc)) {
        p->render();
        return;
    }
    if (!waitForRender(vc))
        readyForPresentation(vc);
    if (auto child = getCurrentChild(vc)) {
        setReactViewReadyCallback(child, plainReadyCallback(vc));
        render(child);
    }
}

void readyForPresentation(const UIViewControllerPtr& vc) {
    if (!vc)
        return;
    if (auto p = adopter(vc))
        p->readyForPresentation();
    else
        readyForPresentation(vc->parentViewController());
}

void setReactViewReadyCallback(const UIViewControllerPtr& vc, CVXReadyCallback callback) {
    if (auto p = adopter(vc))
        p->setReactViewReadyCallback(std::move(callback));
}

bool waitForRender(const UIViewControllerPtr& vc) {
    if (!vc)
        return false;
    if (auto p = adopter(vc))
        return p->waitForRender();
    auto parent = vc->parentViewController();
    return parent && storedWaitForRenderOf(parent);
}

void setWaitForRender(const UIViewControllerPtr& vc, bool waitForRender) {
    if (!vc)
        return;
    if (auto p = adopter(vc))
        p->setWaitForRender(waitForRender);
    else
        setWaitForRender(getCurrentChild(vc), waitForRender);
}

UIViewControllerPtr getCurrentChild(const UIViewControllerPtr& vc) {
    if (!vc)
        return nullptr;
    auto p = adopter(vc);
    return p ? p->getCurrentChild() : baseCurrentChild(*vc);
}

UIViewControllerPtr topMostViewController(const UIViewControllerPtr& vc) {
    if (!vc)
        return nullptr;
    auto p = adopter(vc);
    return p ? p->topMostViewController() : baseTopMost(vc);
}

UIViewControllerPtr presentedComponentViewController(const UIViewControllerPtr& vc) {
    if (!vc)
        return nullptr;
    auto p = adopter(vc);
    return p ? p->presentedComponentViewController() : basePresentedComponent(vc, getCurrentChild(vc));
}

UIViewControllerPtr findViewController(const UIViewControllerPtr& vc, const UIViewControllerPtr& target) {
    if (!vc)
        return nullptr;
    auto p = adopter(vc);
    return p ? p->findViewController(target) : baseFind(vc, target);
}

std::shared_ptr<UINavigationController> stack(const UIViewControllerPtr& vc) {
    if (!vc)
        return nullptr;
    auto p = adopter(vc);
    return p ? p->stack() : baseStack(vc);
}

double getTopBarHeight(const UIViewControllerPtr& vc) {
    if (!vc)
        return 0;
    auto p = adopter(vc);
    return p ? p->getTopBarHeight() : baseTopBarHeight(vc, presentedComponentViewController(vc));
}

double getBottomTabsHeight(const UIViewControllerPtr& vc) {
    if (!vc)
        return 0;
    auto p = adopter(vc);
    return p ? p->getBottomTabsHeight() : baseBottomTabsHeight(vc, presentedComponentViewController(vc));
}

void destroy(const UIViewControllerPtr& vc) {
    if (!vc)
        return;
    if (auto p = adopter(vc))
        p->destroy();
    else
        baseDestroyChildren(vc);
}

void destroyReactView(const UIViewControllerPtr& vc) {
    if (auto p = adopter(vc))
        p->destroyReactView();
}

void screenPopped(const UIViewControllerPtr& vc) {
    if (auto p = adopter(vc))
        p->screenPopped();
}

void componentWillAppear(const UIViewControllerPtr& vc) {
    if (!vc)
        return;
    if (auto p = adopter(vc))
        p->componentWillAppear();
    else
        componentWillAppear(vc->parentViewController());
}

void componentDidAppear(const UIViewControllerPtr& vc) {
    if (!vc)
        return;
    if (auto p = adopter(vc))
        p->componentDidAppear();
    else
        componentDidAppear(vc->parentViewController());
}

void componentDidDisappear(const UIViewControllerPtr& vc) {
    if (!vc)
        return;
    if (auto p = adopter(vc))
        p->componentDidDisappear();
    else
        componentDidDisappear(vc->parentViewController());
}

void onChildWillAppear(const UIViewControllerPtr& vc) {
    if (!vc)
        return;
    if (auto p = adopter(vc))
        p->onChildWillAppear();
    else
        onChildWillAppear(vc->parentViewController());
}

void prepareForTransition(const UIViewControllerPtr& vc) {
    if (!vc)
        return;
    if (auto p = adopter(vc))
        p->prepareForTransition();
    else
        basePrepareForTransition(vc);
}

}  // namespace LayoutProtocol
