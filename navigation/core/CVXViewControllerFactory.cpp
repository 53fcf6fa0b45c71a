/*
 * Builds controller trees from script maps. fromTree wraps a map in a node, chooses a builder by
 * the node's kind and raises when nothing comes out; a stack's builder sends its child maps back
 * through fromTree, so the recursion is as deep as the layout. The builders read the default
 * options and the event emitter at the moment they run, so both have to be set before the call
 * that builds the tree.
 */
#include "navigation/core/CVXViewControllerFactory.h"

#include "navigation/topbar/CVXButtonsPresenter.h"
#include "navigation/screens/CVXComponentPresenter.h"
#include "navigation/screens/CVXComponentViewController.h"
#include "navigation/core/CVXExternalComponentStore.h"
#include "navigation/screens/CVXExternalViewController.h"
#include "navigation/core/CVXLayoutInfo.h"
#include "navigation/core/CVXLayoutNode.h"
#include "navigation/stack/CVXStackController.h"
#include "navigation/stack/CVXStackPresenter.h"
#include "navigation/options/CVXNavigationOptions.h"
#include "platform/foundation/NSException.h"

namespace {

// The node's "data" → "options" map; none gives a tree whose values are all absent.
CVXNavigationOptionsPtr optionsOfNode(const CVXLayoutNode& node) {
    const ScriptValue& data = node.data();
    // Data that is not an object counts as a node without options, not as an error.
    if (data.is_object()) {
        auto entry = data.find("options");
        if (entry != data.end())
            return CVXNavigationOptions::create(&*entry);
    }
    return CVXNavigationOptions::create();
}

}  // namespace

// The default options are not a parameter: they stay unset until setDefaultOptions, and
// controllers built before that call are handed the unset value.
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
    // A child that raises ends the loop, and the vector drops the controllers built so far, so the
    // caller never receives part of a list.
    for (const auto& child : children) controllers.push_back(fromTree(child));
    return controllers;
}

// The first kind that matches builds the controller. A null from a builder ends in the same
// exception as an unknown type, so callers need not test the result for null.
UIViewControllerPtr CVXViewControllerFactory::fromTree(const ScriptValue& json) {
    auto node = CVXLayoutNode::create(json);
    UIViewControllerPtr result;
    if (node->isComponent())
        result = createComponent(*node);
    else if (node->isStack())
        result = createStack(*node);
    else if (node->isExternalComponent())
        result = createExternalComponent(*node);
    // Tabs, side menus and split views register their kinds here as they arrive.
    if (!result)
        NSException::raise(CVXUnknownControllerTypeException, "Unknown controller type " + node->type());
    return result;
}

std::vector<UIViewControllerPtr> CVXViewControllerFactory::extractChildrenViewControllersFromNode(
    const CVXLayoutNode& node) {
    return createChildrenLayout(node.children());
}

// A component is a leaf: the node's children are not read here. The presenter and its buttons
// presenter are made anew for each screen, while the registry, emitter and view creator are shared
// by all screens of this factory.
UIViewControllerPtr CVXViewControllerFactory::createComponent(const CVXLayoutNode& node) {
    auto layoutInfo = CVXLayoutInfo::create(node);
    auto options = optionsOfNode(node);
    auto buttonsPresenter = std::make_shared<CVXButtonsPresenter>(componentRegistry_, eventEmitter_);
    auto presenter =
        std::make_shared<CVXComponentPresenter>(componentRegistry_, defaultOptions_, buttonsPresenter);
    // The same default options object goes to the presenter and to the controller, so both start
    // from one set of defaults.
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
    // The controller is made only after this check, so it never wraps null. A factory without a
    // store takes this path for every name.
    if (!wrapped) {
        NSException::raise(CVXUnknownExternalComponentException,
                           "No external component is registered under the name '" + layoutInfo->name + "'");
    }
    return CVXExternalViewController::create(layoutInfo, eventEmitter_, presenter, options, defaultOptions_,
                                             wrapped);
}

// Children that are not an array give a stack with an empty child list, as createChildrenLayout
// answers none for them.
UIViewControllerPtr CVXViewControllerFactory::createStack(const CVXLayoutNode& node) {
    auto presenter = std::make_shared<CVXStackPresenter>(componentRegistry_, defaultOptions_);
    auto layoutInfo = CVXLayoutInfo::create(node);
    auto options = optionsOfNode(node);
    // Built before the stack itself, so an unknown type at any depth raises before
    // CVXStackController::create runs. A stack of two components A and B passes on {A, B}, with A
    // at the front.
    auto children = extractChildrenViewControllersFromNode(node);
    return CVXStackController::create(layoutInfo, creator_, options, defaultOptions_, presenter,
                                      eventEmitter_, children);
}
