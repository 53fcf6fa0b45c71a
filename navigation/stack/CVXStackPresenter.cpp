/*
 * Applies stack-level options to a navigation controller and manages a script-rendered view behind
 * its bar. Binding comes first: it creates the top-bar presenter and records the platform's
 * swipe-back delegate, which a later full apply replaces. A full apply fills gaps from the default
 * options and writes everything, while a merge writes only the values it was given. The background
 * view is obtained in one step, by an apply, a merge or a render, and placed in the bar in
 * another, on layout passes. Rendering is asynchronous and reports through a completion block.
 */
#include "navigation/stack/CVXStackPresenter.h"

#include "navigation/core/CVXLayoutInfo.h"
#include "navigation/core/CVXReactComponentRegistry.h"
#include "navigation/core/CVXReactView.h"
#include "navigation/core/UIViewController+LayoutProtocol.h"
#include "navigation/options/CVXConvert.h"
#include "navigation/options/CVXNavigationOptions.h"
#include "navigation/options/CVXUtils.h"
#include "navigation/stack/CVXStackController.h"
#include "navigation/stack/InteractivePopGestureDelegate.h"
#include "navigation/topbar/CVXBarDesign.h"
#include "navigation/topbar/CVXCustomTitleView.h"
#include "navigation/topbar/TopBarAppearancePresenter.h"
#include "navigation/topbar/UINavigationController+CVXOptions.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSLog.h"
#include "platform/uikit/UIGestureRecognizer.h"
#include "platform/uikit/UINavigationBar.h"

namespace {

// An unset style reads as "default", so the converter gets a name either way.
long barStyleOf(const std::shared_ptr<Text>& barStyle) {
    return CVXConvert::UIBarStyle(barStyle->objectWithDefault("default"));
}

}  // namespace

CVXStackPresenter::CVXStackPresenter(std::shared_ptr<CVXReactComponentRegistry> componentRegistry,
                                     std::shared_ptr<CVXNavigationOptions> defaultOptions)
    : CVXBasePresenter(std::move(defaultOptions)),
      componentRegistry_(std::move(componentRegistry)),
      interactivePopGestureDelegate_(std::make_shared<InteractivePopGestureDelegate>()) {}

CVXStackPresenter::~CVXStackPresenter() {
    // Gives up the components the registry holds under this stack's component id, which is where
    // the presenter's life ends. The registry is optional, here and when a component is created.
    if (componentRegistry_)
        componentRegistry_->removeComponent(boundComponentId());
}

std::shared_ptr<CVXStackController> CVXStackPresenter::stackController() const {
    return std::dynamic_pointer_cast<CVXStackController>(boundViewController());
}

void CVXStackPresenter::bindViewController(const UIViewControllerPtr& viewController) {
    CVXBasePresenter::bindViewController(viewController);
    auto nc = std::dynamic_pointer_cast<UINavigationController>(viewController);
    // A controller that is not a navigation controller leaves topBarPresenter_ null, which is why
    // its uses elsewhere are guarded.
    if (!nc)
        return;
    topBarPresenter_ = TopBarPresenterCreator::createWithBoundedNavigationController(nc);
    interactivePopGestureDelegate_->setNavigationController(nc);
    // The recognizer still has its previous delegate here. applyOptions later installs
    // interactivePopGestureDelegate_ in its place, so the original has to be saved before the
    // first apply.
    interactivePopGestureDelegate_->setOriginalDelegate(nc->interactivePopGestureRecognizer()->delegate());
}

void CVXStackPresenter::applyOptions(const std::shared_ptr<CVXNavigationOptions>& options) {
    CVXBasePresenter::applyOptions(options);
    auto stack = stackController();
    if (!stack)
        return;
    // Everything down to the background component reads this filled-in copy, so an option missing
    // from both the screen and the defaults falls to the literal given at its call. With neither
    // set, for instance, the bar is visible and does not hide on scroll.
    auto withDefaults = withDefault(options);
    const auto& topBar = withDefaults->topBar;

    // The enabled flag is set before the delegate is installed, so the recognizer never consults
    // it with an outdated setting.
    interactivePopGestureDelegate_->setEnabled(withDefaults->popGesture->withDefault(true));
    stack->interactivePopGestureRecognizer()->setDelegate(interactivePopGestureDelegate_);
    UINavigationControllerCVXOptions::setBarStyle(*stack, barStyleOf(topBar->barStyle));
    UINavigationControllerCVXOptions::setRootBackgroundImage(*stack,
                                                             withDefaults->rootBackgroundImage->get());
    UINavigationControllerCVXOptions::setNavigationBarTestId(*stack, topBar->testID->withDefault(""));
    UINavigationControllerCVXOptions::setNavigationBarVisible(*stack, topBar->visible->withDefault(true),
                                                              topBar->animate->withDefault(true));
    UINavigationControllerCVXOptions::hideBarsOnScroll(*stack, topBar->hideOnScroll->withDefault(false));
    if (topBarPresenter_)
        topBarPresenter_->applyOptions(topBar);
    UINavigationControllerCVXOptions::setNavigationBarBlur(*stack,
                                                           topBar->background->blur->withDefault(false));
    UINavigationControllerCVXOptions::setNavigationBarClipsToBounds(
        *stack, topBar->background->clipToBounds->withDefault(false));
    // With no colour set anywhere this passes null, which clears a colour left by earlier options.
    stack->view()->setBackgroundColor(withDefaults->layout->backgroundColor->withDefault(nullptr));
    // Only the stack's own options install a background component here: one named in the
    // default options waits for a render.
    if (options && options->topBar->background->component->name->hasValue())
        setCustomNavigationComponentBackground(options, nullptr);
}

void CVXStackPresenter::mergeOptions(const std::shared_ptr<CVXNavigationOptions>& options,
                                     const std::shared_ptr<CVXNavigationOptions>& resolvedOptions) {
    CVXBasePresenter::mergeOptions(options, resolvedOptions);
    auto stack = stackController();
    if (!options || !stack)
        return;
    // These are the raw merge options without defaults. Filling in defaults here would make every
    // hasValue test below answer for the defaults too, and a small merge would overwrite settings
    // it never named.
    const auto& topBar = options->topBar;

    if (options->popGesture->hasValue())
        interactivePopGestureDelegate_->setEnabled(options->popGesture->get());
    if (options->rootBackgroundImage->hasValue())
        UINavigationControllerCVXOptions::setRootBackgroundImage(*stack, options->rootBackgroundImage->get());
    if (topBar->testID->hasValue())
        UINavigationControllerCVXOptions::setNavigationBarTestId(*stack, topBar->testID->withDefault(""));
    // Only visible triggers the change, and animate just qualifies it. A merge of visible false
    // with no animate hides the bar with animation, and a merge of animate alone does nothing
    // here.
    if (topBar->visible->hasValue())
        UINavigationControllerCVXOptions::setNavigationBarVisible(*stack, topBar->visible->get(),
                                                                  topBar->animate->withDefault(true));
    if (topBar->hideOnScroll->hasValue())
        UINavigationControllerCVXOptions::hideBarsOnScroll(*stack, topBar->hideOnScroll->get());
    if (topBar->barStyle->hasValue())
        UINavigationControllerCVXOptions::setBarStyle(*stack, barStyleOf(topBar->barStyle));
    if (topBar->background->clipToBounds->hasValue())
        UINavigationControllerCVXOptions::setNavigationBarClipsToBounds(
            *stack, topBar->background->clipToBounds->get());
    if (topBar->background->blur->hasValue())
        UINavigationControllerCVXOptions::setNavigationBarBlur(*stack, topBar->background->blur->get());
    if (topBar->background->component->name->hasValue())
        setCustomNavigationComponentBackground(options, nullptr);
    if (options->layout->backgroundColor->hasValue())
        stack->view()->setBackgroundColor(options->layout->backgroundColor->get());

    auto base = resolvedOptions ? resolvedOptions : CVXNavigationOptions::create();
    // Layers three sources: the merge wins over the resolved options, and the defaults fill what
    // both leave unset. Merging into a copy keeps the caller's resolved options unchanged.
    auto merged = withDefault(base->copy()->mergeOptions(options));
    // The top-bar presenter gets both sets: the raw one shows what this merge names, the merged
    // one gives the full picture around it.
    if (topBarPresenter_)
        topBarPresenter_->mergeOptions(topBar, merged->topBar);

    // The trigger and the value come from different sets. A merge that names the back button's
    // visibility applies a test id even when that id was set earlier or by default; a merge naming
    // only the test id does not get in.
    if (topBar->backButton->visible->hasValue() && merged->topBar->backButton->testID->hasValue())
        UINavigationControllerCVXOptions::setBackButtonTestID(stack,
                                                              merged->topBar->backButton->testID->get());
}

void CVXStackPresenter::applyOptionsOnViewDidLayoutSubviews(
    const std::shared_ptr<CVXNavigationOptions>& options) {
    CVXBasePresenter::applyOptionsOnViewDidLayoutSubviews(options);
    // Defaults count here, unlike in applyOptions, so a component named only in the default
    // options is placed once a render has produced its view.
    if (withDefault(options)->topBar->background->component->name->hasValue())
        presentBackgroundComponent();
}

void CVXStackPresenter::applyOptionsBeforePopping(const std::shared_ptr<CVXNavigationOptions>& options) {
    if (topBarPresenter_ && options)
        topBarPresenter_->applyOptionsBeforePopping(options->topBar);
}

void CVXStackPresenter::applyTopBarBackgroundBeforeShowingViewController(const UIViewControllerPtr& vc) {
    // The version test repeats the one in the stack's push, so a direct call on an older platform
    // does nothing either.
    if (!CVXIsPlatformVersion26OrLater() || !topBarPresenter_)
        return;
    // The options are those of the incoming controller with defaults included, because it is not
    // yet the stack's top when this runs.
    auto resolved = LayoutProtocol::resolveOptionsWithDefault(vc);
    if (resolved)
        topBarPresenter_->applyBackgroundForTransitionToViewController(vc, resolved->topBar);
}

bool CVXStackPresenter::shouldPopItem(const std::shared_ptr<UINavigationItem>& item,
                                      const std::shared_ptr<CVXNavigationOptions>& options) {
    // The item plays no part in the decision. A screen that leaves popStackOnPress unset takes the
    // default options' value, and true when those are silent too.
    return withDefault(options)->topBar->backButton->popStackOnPress->withDefault(true);
}

// ---- Appearance --------------------------------------------------------------------------

void CVXStackPresenter::componentWillAppear() {
    // The background view belongs to the bar and not to a screen, so its appearance events are
    // passed on from here.
    if (topBarBackgroundReactView_)
        topBarBackgroundReactView_->componentWillAppear();
    if (topBarPresenter_)
        topBarPresenter_->componentWillAppear();
}

void CVXStackPresenter::componentDidAppear() {
    if (topBarBackgroundReactView_)
        topBarBackgroundReactView_->componentDidAppear();
    if (topBarPresenter_)
        topBarPresenter_->componentDidAppear();
}

void CVXStackPresenter::componentDidDisappear() {
    if (topBarBackgroundReactView_)
        topBarBackgroundReactView_->componentDidDisappear();
}

// ---- Bar background component ------------------------------------------------------------

void CVXStackPresenter::presentBackgroundComponent() {
    auto stack = stackController();
    if (!stack)
        return;
    // The old holder goes on every call, even when there is no view to replace it with. Without
    // this, each layout pass would stack another holder in the bar.
    if (customTopBarBackground_)
        customTopBarBackground_->removeFromSuperview();
    customTopBarBackground_ = nullptr;
    if (!topBarBackgroundReactView_)
        return;
    auto bar = stack->navigationBar();
    // The holder takes the bar's bounds as they are now, so a bar that grew from 44 to 96 points
    // gets a 96-point background on the next layout pass.
    customTopBarBackground_ = CVXCustomTitleView::create(bar->bounds(), topBarBackgroundReactView_, "fill");
    // Index 1 places it above the bar's bottommost subview and beneath the others.
    bar->insertSubview(customTopBarBackground_, 1);
    topBarBackgroundReactView_->componentDidAppear();
}

void CVXStackPresenter::setCustomNavigationComponentBackground(
    const std::shared_ptr<CVXNavigationOptions>& options, std::function<void()> perform) {
    auto withDefaults = withDefault(options);
    const auto& component = withDefaults->topBar->background->component;
    // The component's own setting wins over the global default.
    bool wait = component->waitForRender->withDefault(CVXUtils::getDefaultWaitForRender());
    if (perform && !wait) {
        // A component that is not waited for lets the caller continue before it is created. The
        // block is moved out and perform set to null because a moved-from std::function has no
        // guaranteed state; the explicit null keeps the code further down from running or handing
        // on the block a second time.
        auto now = std::move(perform);
        perform = nullptr;
        now();
    }
    // This case is logged and then falls through to the removal below, where a block still pending
    // is run, so a render is not held up by it.
    if (component->name->hasValue() && !component->componentId->hasValue())
        NSLog("Top bar background component %s has no component id; it is not shown",
              component->name->withDefault("").c_str());
    if (component->name->hasValue() && component->componentId->hasValue() && componentRegistry_) {
        // The component is created under the stack's current child, whose component id identifies
        // the parent; the id is empty when the child has no layout info.
        auto child = LayoutProtocol::getCurrentChild(boundViewController());
        auto info = LayoutProtocol::layoutInfo(child);
        // Only the view is stored here. The holder in the bar is left alone until
        // presentBackgroundComponent runs on a layout pass. A block that is still set goes to the
        // registry as the ready callback, and the return keeps it from being run below.
        topBarBackgroundReactView_ = componentRegistry_->createComponentIfNotExists(
            *component, info ? info->componentId : std::string(), CVXComponentTypeBackground,
            std::move(perform));
        return;
    }
    // Reached when no component can be shown: no name, no id or no registry. The view hears that
    // it disappeared before its holder is taken out of the bar.
    if (topBarBackgroundReactView_)
        topBarBackgroundReactView_->componentDidDisappear();
    if (customTopBarBackground_)
        customTopBarBackground_->removeFromSuperview();
    customTopBarBackground_ = nullptr;
    if (perform)
        perform();
}

void CVXStackPresenter::renderComponents(const std::shared_ptr<CVXNavigationOptions>& options,
                                         std::function<void()> perform) {
    // The block waits for the background component through a dispatch group whose
    // notification runs on the main queue: no thread is held while the component
    // renders, and one that never does leaves behind only the group and this block.
    auto group = dispatch_group_create();
    // Entered before the notification is registered, because a group with a count of zero would
    // notify straight away. The count goes to 1 here and back to 0 when the component's block
    // leaves the group.
    dispatch_group_enter(group);
    // The captured shared pointer keeps the presenter alive until the queued block has run.
    auto self = this->self<CVXStackPresenter>();
    dispatch_async(dispatch_get_main_queue(), [self, options, group] {
        // The leave must happen exactly once for the enter above. With no component, or one that
        // does not wait, it happens within this call; otherwise it happens when the registry runs
        // the block.
        self->setCustomNavigationComponentBackground(options, [group] { dispatch_group_leave(group); });
    });
    // Registering does not run anything by itself. For a stack without a background component the
    // order is: this method returns, the queued block leaves the group, then perform runs in a
    // later main-queue turn. A null perform is accepted.
    dispatch_group_notify(group, dispatch_get_main_queue(), [perform = std::move(perform)] {
        if (perform)
            perform();
    });
}
