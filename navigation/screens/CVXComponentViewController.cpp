/*
 * Drives a screen whose content is a view made by the component view creator. Rendering creates
 * the container view and the hosted view once; the content callback then passes through the
 * presenter before the screen reports itself ready. Appearance and layout callbacks from the
 * platform resolve the options again, hand them to the presenter and reframe the hosted view from
 * the current safe area and bar state. The hosted view, presenter and emitter may each be absent,
 * and the methods check for that before using them. Callbacks handed out to other objects hold the
 * screen weakly.
 */
#include "navigation/screens/CVXComponentViewController.h"

#include "navigation/Utils/UIView+Utils.h"
#include "navigation/animations/AnimationObserver.h"
#include "navigation/core/CVXBasePresenter.h"
#include "navigation/core/CVXComponentViewCreator.h"
#include "navigation/core/CVXEventEmitter.h"
#include "navigation/core/CVXLayoutInfo.h"
#include "navigation/core/CVXReactView.h"
#include "navigation/core/UIViewController+LayoutProtocol.h"
#include "navigation/options/CVXNavigationOptions.h"
#include "platform/uikit/UIBarAppearance.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UINavigationItem.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UITabBar.h"
#include "platform/uikit/UITabBarController.h"

namespace {

// The match is exact and case-sensitive: "destructive" gives Destructive, while "Destructive", an
// unknown word or a missing style all give Default.
CVXPreviewActionStyle previewActionStyle(const ScriptValue& action) {
    const auto style = script::stringForKey(action, "style");
    if (style == "selected")
        return CVXPreviewActionStyle::Selected;
    if (style == "destructive")
        return CVXPreviewActionStyle::Destructive;
    return CVXPreviewActionStyle::Default;
}

}  // namespace

std::shared_ptr<CVXComponentViewController> CVXComponentViewController::create(
    std::shared_ptr<CVXLayoutInfo> layoutInfo, std::shared_ptr<CVXComponentViewCreator> creator,
    std::shared_ptr<CVXEventEmitter> eventEmitter, std::shared_ptr<CVXBasePresenter> presenter,
    CVXNavigationOptionsPtr options, CVXNavigationOptionsPtr defaultOptions) {
    auto screen = createShared<CVXComponentViewController>();
    // Initialisation is a second step, after construction, because it makes virtual calls:
    // navigationItem() must reach a subclass's override, which it could not do from this class's
    // constructor.
    screen->initWithLayoutInfo(std::move(layoutInfo), std::move(creator), std::move(eventEmitter),
                               std::move(presenter), std::move(options), std::move(defaultOptions));
    return screen;
}

void CVXComponentViewController::initWithLayoutInfo(std::shared_ptr<CVXLayoutInfo> layoutInfo,
                                                    std::shared_ptr<CVXComponentViewCreator> creator,
                                                    std::shared_ptr<CVXEventEmitter> eventEmitter,
                                                    std::shared_ptr<CVXBasePresenter> presenter,
                                                    CVXNavigationOptionsPtr options,
                                                    CVXNavigationOptionsPtr defaultOptions) {
    CVXLayoutProtocol::initWithLayoutInfo(std::move(layoutInfo), std::move(creator), std::move(options),
                                          std::move(defaultOptions), std::move(presenter),
                                          std::move(eventEmitter), {});
    auto item = navigationItem();
    // Gives the item new appearance objects for both bar states, replacing any it already had. The
    // item comes from the virtual navigationItem(), so it may belong to another controller when a
    // subclass redirects it.
    item->setStandardAppearance(std::make_shared<UINavigationBarAppearance>());
    item->setScrollEdgeAppearance(std::make_shared<UINavigationBarAppearance>());
}

std::string CVXComponentViewController::dumpIdentifier() const {
    return componentId();
}

// ---- Layout protocol -----------------------------------------------------------------------

void CVXComponentViewController::render() {
    // Readiness can be reported more than once for one screen: here, and again when the hosted
    // view's content appears. Whatever readyForPresentation() triggers has to tolerate that.
    if (!waitForRender())
        readyForPresentation();
    renderReactViewIfNeeded();
}

CVXNavigationOptionsPtr CVXComponentViewController::resolveOptionsAfresh() {
    // Works on a copy so that completing the options does not start from the screen's own object.
    // Ancestors are visited from the parent outwards, so a value set by both the parent and the
    // grandparent comes from the parent, and the screen's own value beats both.
    auto resolved = options() ? options()->copy() : CVXNavigationOptions::create();
    for (auto ancestor = parentViewController(); ancestor; ancestor = ancestor->parentViewController())
        resolved = resolved->withDefault(LayoutProtocol::options(ancestor));
    return resolved;
}

// Detaches the view before dropping the reference, since the superview keeps its subviews alive.
// With the reference cleared, the next renderReactViewIfNeeded() builds a new container and a new
// hosted view instead of reporting ready at once.
void CVXComponentViewController::destroyReactView() {
    if (auto view = reactView())
        view->removeFromSuperview();
    setReactView(nullptr);
}

void CVXComponentViewController::screenPopped() {
    if (eventEmitter())
        eventEmitter()->sendScreenPoppedEvent(componentId());
}

// ---- Hosted view ---------------------------------------------------------------------------

void CVXComponentViewController::loadView() {
    renderReactViewIfNeeded();
}

void CVXComponentViewController::renderReactViewIfNeeded() {
    if (reactView()) {
        readyForPresentation();
        return;
    }
    // The container must be set before anything asks for the view: this also runs from loadView(),
    // where reading view() while none is set would start loading again. Without a creator or
    // layout info the screen keeps this empty container.
    setView(UIView::create(UIScreen::mainScreen()->bounds()));
    if (!creator() || !layoutInfo())
        return;

    // Held weakly: whoever presents the screen keeps it, and a screen dropped before its
    // content appeared is not kept alive by its own hosted view.
    std::weak_ptr<CVXComponentViewController> weak = self<CVXComponentViewController>();
    auto hosted = creator()->createRootView(
        layoutInfo()->name, layoutInfo()->componentId, CVXComponentTypeComponent, [weak] {
            auto screen = weak.lock();
            if (!screen)
                return;
            // The bar components may finish rendering much later than the content, so the
            // continuation takes its own weak reference instead of extending the life of the one
            // locked above.
            auto perform = [weak] {
                if (auto strong = weak.lock())
                    strong->readyForPresentation();
            };
            // Options are resolved when the content appears, not when the view was requested, so
            // changes made in between are included. Without a presenter there are no bar
            // components to wait for.
            if (screen->presenter())
                screen->presenter()->renderComponents(screen->resolveOptions(), perform);
            else
                perform();
        });
    setReactView(hosted);
    if (!hosted)
        return;
    auto view = viewIfLoaded();
    hosted->setBackgroundColor(UIColor::clearColor());
    // Only the width follows the container automatically. The height depends on the bars and
    // insets, so updateReactViewFrame() has to set it again whenever those change; the full-size
    // frame below is just a starting value.
    hosted->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    hosted->setClipsToBounds(true);
    hosted->setFrame(view->frame());
    view->addSubview(hosted);
    updateReactViewFrame();
}

// Does nothing until both views exist, so it can be called at any time. For example, in a 390 by
// 844 container with safe-area insets of 91 at the top and 83 at the bottom, drawing behind
// neither bar gives y = 91 and height 844 - 91 - 83 = 670. Drawing behind the top bar alone gives
// y = 0 and height 761.
void CVXComponentViewController::updateReactViewFrame() {
    auto view = viewIfLoaded();
    auto hosted = reactView();
    if (!view || !hosted)
        return;
    const UIEdgeInsets safeArea = view->safeAreaInsets();
    const CGFloat bottom = shouldDrawBehindBottomTabs() ? 0 : safeArea.bottom;
    const CGFloat top = shouldDrawBehindTopBar() ? 0 : safeArea.top;
    const CGRect bounds = view->frame();
    hosted->setFrame(CGRectMake(0, top, bounds.size.width, bounds.size.height - top - bottom));
}

void CVXComponentViewController::setDrawBehindTopBar(bool drawBehind) {
    // The flag is kept even when no hosted view exists yet; renderReactViewIfNeeded() ends by
    // framing the view, which picks it up then.
    drawBehindTopBar_ = drawBehind;
    updateReactViewFrame();
}

void CVXComponentViewController::setDrawBehindBottomTabs(bool drawBehind) {
    drawBehindBottomTabs_ = drawBehind;
    updateReactViewFrame();
}

// Worked out on every call instead of cached, because the screen can change container and the bar
// can be hidden at any time. The requested flag counts only when a visible bar exists, and hiding
// is checked both on the bar and on its controller.
bool CVXComponentViewController::shouldDrawBehindTopBar() const {
    auto nav = navigationController();
    if (!nav)
        return true;
    auto bar = nav->navigationBar();
    if (!bar || bar->isHidden() || nav->isNavigationBarHidden())
        return true;
    return drawBehindTopBar_;
}

bool CVXComponentViewController::shouldDrawBehindBottomTabs() const {
    auto tabs = tabBarController();
    if (!tabs)
        return true;
    auto tabBar = tabs->tabBar();
    if (!tabBar || tabBar->isHidden())
        return true;
    return drawBehindBottomTabs_;
}

// Acts only on a hosted view that already exists; the value is not stored for one created later.
void CVXComponentViewController::setInterceptTouchOutside(bool intercept) {
    if (auto hosted = reactView())
        hosted->setPassThroughTouches(!intercept);
}

// ---- Search bar ----------------------------------------------------------------------------

void CVXComponentViewController::updateSearchResultsForSearchController(
    const std::shared_ptr<UISearchController>& searchController) {
    if (!eventEmitter() || !searchController)
        return;
    auto bar = searchController->searchBar();
    eventEmitter()->sendOnSearchBarUpdated(componentId(), bar->text(), bar->isFirstResponder());
}

void CVXComponentViewController::searchBarCancelButtonClicked(const std::shared_ptr<UISearchBar>&) {
    if (eventEmitter())
        eventEmitter()->sendOnSearchBarCancelPressed(componentId());
}

// ---- Peek preview --------------------------------------------------------------------------

UIViewControllerPtr CVXComponentViewController::previewingContextViewControllerForLocation(
    UIViewControllerPreviewing&, CGPoint) {
    return previewController_;
}

void CVXComponentViewController::previewingContextCommitViewController(UIViewControllerPreviewing&,
                                                                       const UIViewControllerPtr&) {
    if (previewCallback_)
        previewCallback_(self<UIViewController>());
}

std::shared_ptr<CVXPreviewAction> CVXComponentViewController::convertAction(const ScriptValue& action) {
    const std::string actionId = script::stringForKey(action, "id").value_or("");
    // The platform may hold the action longer than the screen lives, so the handler keeps a weak
    // reference and its own copy of the id. Choosing the action after the screen has gone does
    // nothing. A missing id or title becomes an empty string.
    std::weak_ptr<CVXComponentViewController> weak = self<CVXComponentViewController>();
    return std::make_shared<CVXPreviewAction>(
        script::stringForKey(action, "title").value_or(""), previewActionStyle(action),
        [weak, actionId](const CVXPreviewAction&, const UIViewControllerPtr&) {
            if (auto screen = weak.lock())
                screen->onActionPress(actionId);
        });
}

// Entries that are not objects are skipped at both levels, and the order is kept. For example, A
// with sub-actions [B, C], then the number 5, then D with an empty list, gives a group titled A
// holding B and C, followed by the plain action D.
std::vector<std::shared_ptr<CVXPreviewActionItem>> CVXComponentViewController::previewActionItems() {
    std::vector<std::shared_ptr<CVXPreviewActionItem>> items;
    const auto resolved = resolveOptions();
    const auto& actions = resolved->preview->actions;
    if (!actions || !actions->is_array())
        return items;
    for (const ScriptValue& action : *actions) {
        if (!action.is_object())
            continue;
        auto converted = convertAction(action);
        const auto subActions = action.find("actions");
        if (subActions != action.end() && subActions->is_array() && !subActions->empty()) {
            std::vector<std::shared_ptr<CVXPreviewAction>> group;
            for (const ScriptValue& subAction : *subActions) {
                if (subAction.is_object())
                    group.push_back(convertAction(subAction));
            }
            // Only the title of the converted parent is used. Its id and style are dropped, so the
            // events come from the group's members.
            items.push_back(std::make_shared<CVXPreviewActionGroup>(
                converted->title(), CVXPreviewActionStyle::Default, std::move(group)));
        } else {
            items.push_back(converted);
        }
    }
    return items;
}

void CVXComponentViewController::onActionPress(const std::string& actionId) {
    if (eventEmitter())
        eventEmitter()->sendOnNavigationButtonPressed(componentId(), actionId);
}

// ---- Platform questions --------------------------------------------------------------------

UIStatusBarStyle CVXComponentViewController::preferredStatusBarStyle() const {
    return presenter() ? presenter()->getStatusBarStyle() : UIStatusBarStyle::Default;
}

bool CVXComponentViewController::prefersStatusBarHidden() const {
    return presenter() && presenter()->getStatusBarVisibility();
}

UIInterfaceOrientationMask CVXComponentViewController::supportedInterfaceOrientations() const {
    // The base call is qualified by class name; an unqualified one would call this override again
    // without end.
    return presenter() ? presenter()->getOrientation() : UIViewController::supportedInterfaceOrientations();
}

bool CVXComponentViewController::hidesBottomBarWhenPushed() const {
    return presenter() && presenter()->hidesBottomBarWhenPushed();
}

bool CVXComponentViewController::prefersHomeIndicatorAutoHidden() const {
    return presenter() && presenter()->prefersHomeIndicatorAutoHidden();
}

// ---- Life cycle ----------------------------------------------------------------------------

void CVXComponentViewController::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    if (auto hosted = reactView())
        hosted->componentWillAppear();
    componentWillAppear();
    if (presenter())
        presenter()->applyOptions(resolveOptions());
    LayoutProtocol::onChildWillAppear(parentViewController());
}

void CVXComponentViewController::viewDidAppear(bool animated) {
    UIViewController::viewDidAppear(animated);
    // The shared observer is told first, so the did-appear handlers below run after it has been
    // notified that the animation ended.
    AnimationObserver::sharedObserver().endAnimation();
    if (auto hosted = reactView())
        hosted->componentDidAppear();
    componentDidAppear();
}

void CVXComponentViewController::viewWillDisappear(bool animated) {
    UIViewController::viewWillDisappear(animated);
    // Uses viewIfLoaded() so that a screen on its way out does not load its view just to stop
    // scrolling.
    UIViewUtils::stopMomentumScrollViews(viewIfLoaded());
}

void CVXComponentViewController::viewDidDisappear(bool animated) {
    UIViewController::viewDidDisappear(animated);
    if (auto hosted = reactView())
        hosted->componentDidDisappear();
    componentDidDisappear();
}

void CVXComponentViewController::viewDidLayoutSubviews() {
    UIViewController::viewDidLayoutSubviews();
    // The presenter goes first because applying options may change the bars or the draw-behind
    // flags, and the frame computed afterwards must reflect them.
    if (presenter())
        presenter()->applyOptionsOnViewDidLayoutSubviews(resolveOptions());
    updateReactViewFrame();
}

// Insets can change when a bar or the device orientation changes, and the hosted frame is derived
// from them.
void CVXComponentViewController::viewSafeAreaInsetsDidChange() {
    UIViewController::viewSafeAreaInsetsDidChange();
    updateReactViewFrame();
}
