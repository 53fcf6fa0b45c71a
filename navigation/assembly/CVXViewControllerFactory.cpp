#include "navigation/assembly/CVXViewControllerFactory.h"

#include "navigation/core/CVXExternalComponentStore.h"
#include "navigation/core/CVXLayoutInfo.h"
#include "navigation/core/CVXLayoutNode.h"
#include "navigation/options/CVXNavigationOptions.h"
#include "navigation/options/CVXRequiredOptions.h"
#include "navigation/screens/CVXComponentPresenter.h"
#include "navigation/screens/CVXComponentViewController.h"
#include "navigation/screens/CVXExternalViewController.h"
#include "navigation/sidemenu/CVXSideMenuChildViewController.h"
#include "navigation/sidemenu/CVXSideMenuPresenter.h"
#include "navigation/sidemenu/CVXSideMenuViewController.h"
#include "navigation/splitview/CVXSplitViewController.h"
#include "navigation/splitview/CVXSplitViewControllerPresenter.h"
#include "navigation/stack/CVXStackController.h"
#include "navigation/stack/CVXStackPresenter.h"
#include "navigation/tabs/BottomTabPresenter.h"
#include "navigation/tabs/BottomTabsAppearancePresenter.h"
#include "navigation/tabs/BottomTabsAttachModeFactory.h"
#include "navigation/tabs/CVXBottomTabsController.h"
#include "navigation/tabs/CVXDotIndicatorPresenter.h"
#include "navigation/tabs/CVXTopTabsViewController.h"
#include "navigation/tabs/TabBarItemIOS15Creator.h"
#include "navigation/topbar/CVXButtonsPresenter.h"
#include "platform/foundation/NSException.h"

namespace {

[[noreturn]] void raiseInvalid(const CVXLayoutNode& node, const std::string& fault) {
    NSException::raise(CVXInvalidLayoutException, node.type() + " '" + node.nodeId() + "': " + fault);
}

// A container without a child would have nothing to show and never become ready.
void requireChildren(const CVXLayoutNode& node, const std::string& whatIsMissing) {
    const ScriptValue* childMaps = script::valueForKey(node.map(), "children");
    if (childMaps && !childMaps->is_array())
        raiseInvalid(node, std::string("children must be a list, got ") + script::describeType(*childMaps));
    if (!childMaps || childMaps->empty())
        raiseInvalid(node, whatIsMissing);
}

}  // namespace

CVXViewControllerFactory::CVXViewControllerFactory(
    std::shared_ptr<CVXComponentViewCreator> creator, std::shared_ptr<CVXEventEmitter> eventEmitter,
    std::shared_ptr<CVXExternalComponentStore> store,
    std::shared_ptr<CVXReactComponentRegistry> componentRegistry, std::shared_ptr<RCTHost> host)
    : creator_(std::move(creator)),
      store_(std::move(store)),
      host_(std::move(host)),
      componentRegistry_(std::move(componentRegistry)),
      eventEmitter_(std::move(eventEmitter)) {}

std::vector<UIViewControllerPtr> CVXViewControllerFactory::createChildrenLayout(const ScriptValue& children) {
    std::vector<UIViewControllerPtr> controllers;
    if (!children.is_array())
        return controllers;
    for (const auto& child : children) controllers.push_back(fromTree(child));
    return controllers;
}

UIViewControllerPtr CVXViewControllerFactory::fromTree(const ScriptValue& json) {
    return fromNode(*CVXLayoutNode::create(json));
}

UIViewControllerPtr CVXViewControllerFactory::fromNode(const CVXLayoutNode& node) {
    if (node.depth() > CVXMaxLayoutDepth)
        raiseInvalid(node,
                     "the layout is nested deeper than " + std::to_string(CVXMaxLayoutDepth) + " levels");
    UIViewControllerPtr result;
    if (node.isComponent())
        result = createComponent(node);
    else if (node.isStack())
        result = createStack(node);
    else if (node.isExternalComponent())
        result = createExternalComponent(node);
    else if (node.isTabs())
        result = createBottomTabs(node);
    else if (node.isTopTabs())
        result = createTopTabs(node);
    else if (node.isSideMenuRoot())
        result = createSideMenu(node);
    else if (node.isSideMenuCenter())
        result = createSideMenuChild(node, CVXSideMenuChildTypeCenter);
    else if (node.isSideMenuLeft())
        result = createSideMenuChild(node, CVXSideMenuChildTypeLeft);
    else if (node.isSideMenuRight())
        result = createSideMenuChild(node, CVXSideMenuChildTypeRight);
    else if (node.isSplitView())
        result = createSplitView(node);
    if (!result)
        NSException::raise(CVXUnknownControllerTypeException, "Unknown controller type " + node.type());
    return result;
}

std::vector<UIViewControllerPtr> CVXViewControllerFactory::extractChildrenViewControllersFromNode(
    const CVXLayoutNode& node) {
    std::vector<UIViewControllerPtr> controllers;
    for (const auto& child : node.childNodes()) controllers.push_back(fromNode(*child));
    return controllers;
}

// The node's "data" → "options" map; none gives a tree whose values are all absent.
CVXNavigationOptionsPtr CVXViewControllerFactory::optionsOfNode(const CVXLayoutNode& node) const {
    const ScriptValue* map = script::valueForKey(node.data(), "options");
    auto options = map ? CVXNavigationOptions::create(map) : CVXNavigationOptions::create();
    if (auto missing = missingRequiredOption(*options->withDefault(defaultOptions_)))
        raiseInvalid(node, *missing + " is missing");
    return options;
}

UIViewControllerPtr CVXViewControllerFactory::createComponent(const CVXLayoutNode& node) {
    auto layoutInfo = CVXLayoutInfo::create(node);
    auto options = optionsOfNode(node);
    auto buttonsPresenter = std::make_shared<CVXButtonsPresenter>(componentRegistry_, eventEmitter_);
    auto presenter =
        std::make_shared<CVXComponentPresenter>(componentRegistry_, defaultOptions_, buttonsPresenter);
    return CVXComponentViewController::create(layoutInfo, creator_, eventEmitter_, presenter, options,
                                              defaultOptions_);
}

UIViewControllerPtr CVXViewControllerFactory::createExternalComponent(const CVXLayoutNode& node) {
    auto layoutInfo = CVXLayoutInfo::create(node);
    auto options = optionsOfNode(node);
    auto buttonsPresenter = std::make_shared<CVXButtonsPresenter>(componentRegistry_, eventEmitter_);
    auto presenter =
        std::make_shared<CVXComponentPresenter>(componentRegistry_, defaultOptions_, buttonsPresenter);
    // A name nobody registered would show an empty screen that the scripts cannot tell
    // from a real one: the command fails instead.
    auto wrapped = store_ ? store_->getExternalHostComponent(*layoutInfo, host_) : nullptr;
    if (!wrapped) {
        NSException::raise(CVXUnknownExternalComponentException,
                           "No external component is registered under the name '" + layoutInfo->name + "'");
    }
    return CVXExternalViewController::create(layoutInfo, eventEmitter_, presenter, options, defaultOptions_,
                                             wrapped);
}

UIViewControllerPtr CVXViewControllerFactory::createStack(const CVXLayoutNode& node) {
    requireChildren(node, "no children to show");
    auto presenter = std::make_shared<CVXStackPresenter>(componentRegistry_, defaultOptions_);
    auto layoutInfo = CVXLayoutInfo::create(node);
    auto options = optionsOfNode(node);
    auto children = extractChildrenViewControllersFromNode(node);
    return CVXStackController::create(layoutInfo, creator_, options, defaultOptions_, presenter,
                                      eventEmitter_, children);
}

UIViewControllerPtr CVXViewControllerFactory::createBottomTabs(const CVXLayoutNode& node) {
    requireChildren(node, "no tabs to show");
    auto presenter = std::make_shared<BottomTabsAppearancePresenter>(defaultOptions_);
    auto layoutInfo = CVXLayoutInfo::create(node);
    auto options = optionsOfNode(node);
    auto children = extractChildrenViewControllersFromNode(node);
    auto tabPresenter =
        std::make_shared<BottomTabPresenter>(defaultOptions_, std::make_shared<TabBarItemIOS15Creator>());
    auto dotPresenter = std::make_shared<CVXDotIndicatorPresenter>(defaultOptions_);
    auto attacher = BottomTabsAttachModeFactory(defaultOptions_).fromOptions(options);
    return CVXBottomTabsController::create(layoutInfo, creator_, options, defaultOptions_, presenter,
                                           tabPresenter, dotPresenter, eventEmitter_, children, attacher);
}

UIViewControllerPtr CVXViewControllerFactory::createTopTabs(const CVXLayoutNode& node) {
    requireChildren(node, "no tabs to show");
    auto presenter = std::make_shared<CVXBasePresenter>(defaultOptions_);
    auto layoutInfo = CVXLayoutInfo::create(node);
    auto options = optionsOfNode(node);
    auto children = extractChildrenViewControllersFromNode(node);
    return CVXTopTabsViewController::create(layoutInfo, creator_, options, defaultOptions_, presenter,
                                            eventEmitter_, children);
}

UIViewControllerPtr CVXViewControllerFactory::createSideMenu(const CVXLayoutNode& node) {
    requireChildren(node, "no centre to show");
    // Only wrappers may sit under a side menu; anything else would be dropped by the drawer.
    for (const auto& child : node.childNodes())
        if (!child->isSideMenuCenter() && !child->isSideMenuLeft() && !child->isSideMenuRight())
            raiseInvalid(
                node, "a side menu takes only SideMenuCenter, SideMenuLeft and SideMenuRight children, got " +
                          child->type());
    auto presenter = std::make_shared<CVXSideMenuPresenter>(defaultOptions_);
    auto layoutInfo = CVXLayoutInfo::create(node);
    auto options = optionsOfNode(node);
    auto children = extractChildrenViewControllersFromNode(node);
    auto sideMenu = CVXSideMenuViewController::create(layoutInfo, creator_, children, options,
                                                      defaultOptions_, presenter, eventEmitter_);
    if (!sideMenu->center())
        raiseInvalid(node, "no SideMenuCenter child");
    return sideMenu;
}

UIViewControllerPtr CVXViewControllerFactory::createSideMenuChild(const CVXLayoutNode& node, long type) {
    requireChildren(node, "no child to wrap");
    auto presenter = std::make_shared<CVXBasePresenter>(defaultOptions_);
    auto layoutInfo = CVXLayoutInfo::create(node);
    auto options = optionsOfNode(node);
    auto child = fromNode(*node.childNodes().front());
    return CVXSideMenuChildViewController::create(layoutInfo, creator_, options, defaultOptions_, presenter,
                                                  eventEmitter_, child,
                                                  static_cast<CVXSideMenuChildType>(type));
}

UIViewControllerPtr CVXViewControllerFactory::createSplitView(const CVXLayoutNode& node) {
    requireChildren(node, "no columns to show");
    auto presenter = std::make_shared<CVXSplitViewControllerPresenter>(defaultOptions_);
    auto layoutInfo = CVXLayoutInfo::create(node);
    auto options = optionsOfNode(node);
    auto children = extractChildrenViewControllersFromNode(node);
    return CVXSplitViewController::create(layoutInfo, creator_, options, defaultOptions_, presenter,
                                          eventEmitter_, children);
}
