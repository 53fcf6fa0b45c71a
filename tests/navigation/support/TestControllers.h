/*
 * Lets tests build controller trees by hand and see what the layout protocol does with them. Each
 * create function makes a controller and initialises it with layout info, options and an optional
 * presenter, and the overrides count or note a call, most of them before handing it on to the
 * protocol. RecordingPresenter does the same on the presenter side, with a journal that several
 * presenters can share, so a test can check the order of calls across a whole tree.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "navigation/core/CVXBasePresenter.h"
#include "navigation/core/CVXLayoutInfo.h"
#include "navigation/core/CVXLayoutProtocol.h"
#include "navigation/core/UIViewController+LayoutProtocol.h"
#include "navigation/options/CVXNavigationOptions.h"
#include "platform/uikit/UINavigationController.h"

// Small controller kinds built by hand on the layout protocol, standing in for the
// engine's screens and containers in tests.

// A presenter that writes what it is told into a shared journal and can hold back the
// perform block of renderComponents until the test releases it.
class RecordingPresenter : public CVXBasePresenter {
public:
    // The journal must not be null, as each logged call writes to it. Presenters given the same
    // journal are told apart by their name.
    RecordingPresenter(std::string name, std::shared_ptr<std::vector<std::string>> journal,
                       CVXNavigationOptionsPtr defaults = nullptr)
        : CVXBasePresenter(std::move(defaults)), name_(std::move(name)), journal_(std::move(journal)) {}

    // Logged before the base runs, so this entry comes ahead of anything the base call causes to
    // be logged.
    void applyOptionsOnInit(const CVXNavigationOptionsPtr& options) override {
        log("applyOptionsOnInit");
        CVXBasePresenter::applyOptionsOnInit(options);
    }
    void applyOptions(const CVXNavigationOptionsPtr& options) override {
        log("applyOptions");
        lastResolved = options;
        CVXBasePresenter::applyOptions(options);
    }
    // Keeps both sets: the options being merged and the resolved ones passed with them.
    // lastResolved is shared with applyOptions and holds whichever call came last.
    void mergeOptions(const CVXNavigationOptionsPtr& options,
                      const CVXNavigationOptionsPtr& resolved) override {
        log("mergeOptions");
        lastMerged = options;
        lastResolved = resolved;
        CVXBasePresenter::mergeOptions(options, resolved);
    }
    // Does not call the base: perform runs at once, before this returns, unless holdRender keeps
    // it back. A null perform is accepted in both cases.
    void renderComponents(const CVXNavigationOptionsPtr& options, std::function<void()> perform) override {
        log("renderComponents");
        lastRenderOptions = options;
        // Only one block is held, so a second render before the release replaces the first, whose
        // perform is then never run.
        if (holdRender)
            heldPerform = std::move(perform);
        else if (perform)
            perform();
    }
    // The three appearance calls are only logged and do not reach the base presenter.
    void componentWillAppear() override { log("componentWillAppear"); }
    void componentDidAppear() override { log("componentDidAppear"); }
    void componentDidDisappear() override { log("componentDidDisappear"); }
    void setDefaultOptions(CVXNavigationOptionsPtr defaults) override {
        log("setDefaultOptions");
        CVXBasePresenter::setDefaultOptions(std::move(defaults));
    }

    // Runs the held block once; a second call, or one with nothing held, does nothing.
    void releaseRender() {
        // Taken out of the field before it is called, so a render started by the block can store a
        // new one without it being lost.
        auto perform = std::move(heldPerform);
        // A moved-from std::function has an unspecified value, so the field is emptied explicitly.
        heldPerform = nullptr;
        if (perform)
            perform();
    }

    // Has to be set before the render it should hold; clearing it later does not run a block
    // already held.
    bool holdRender = false;
    std::function<void()> heldPerform;
    CVXNavigationOptionsPtr lastMerged;
    CVXNavigationOptionsPtr lastResolved;
    CVXNavigationOptionsPtr lastRenderOptions;

private:
    // A presenter named "stack" writes entries such as "stack.applyOptions".
    void log(const std::string& what) { journal_->push_back(name_ + "." + what); }
    std::string name_;
    std::shared_ptr<std::vector<std::string>> journal_;
};

inline CVXNavigationOptionsPtr makeOptions(const ScriptValue& map) {
    return CVXNavigationOptions::create(map);
}

// A screen: no children; readiness comes when the test says its content appeared.
class TestScreen : public UIViewController, public CVXLayoutProtocol {
public:
    // The component id fills both arguments of the layout info, where the containers below pass an
    // empty second one.
    static std::shared_ptr<TestScreen> create(const std::string& componentId, const ScriptValue& options = {},
                                              CVXBasePresenterPtr presenter = nullptr,
                                              CVXNavigationOptionsPtr defaults = nullptr) {
        auto screen = std::make_shared<TestScreen>();
        screen->initWithLayoutInfo(CVXLayoutInfo::create(componentId, componentId), nullptr,
                                   makeOptions(options), std::move(defaults), std::move(presenter), nullptr,
                                   {});
        return screen;
    }
    // A screen is a leaf of the tree, so there is no current child.
    UIViewControllerPtr getCurrentChild() override { return nullptr; }
    // Only counts, which lets a test see whether the call came and whether it came more than once.
    void destroyReactView() override { ++destroyed; }
    // Counts the call, then lets the protocol's own render do the work.
    void render() override {
        ++renders;
        CVXLayoutProtocol::render();
    }
    // What a component screen does once its hosted view has shown content.
    void contentDidAppear() { readyForPresentation(); }

    int destroyed = 0;
    int renders = 0;
};

// A stack on the platform's navigation controller.
class TestStack : public UINavigationController, public CVXLayoutProtocol {
public:
    // The children go in through initWithLayoutInfo, not through a push made here.
    static std::shared_ptr<TestStack> create(const std::string& componentId,
                                             std::vector<UIViewControllerPtr> children,
                                             const ScriptValue& options = {},
                                             CVXBasePresenterPtr presenter = nullptr,
                                             CVXNavigationOptionsPtr defaults = nullptr) {
        auto stack = std::make_shared<TestStack>();
        stack->initWithLayoutInfo(CVXLayoutInfo::create(componentId, ""), nullptr, makeOptions(options),
                                  std::move(defaults), std::move(presenter), nullptr, children);
        return stack;
    }
    void destroyReactView() override { ++destroyed; }
    // Notes which child the options came from, then carries on with the protocol's merge. A child
    // that merges twice is listed twice.
    void mergeChildOptions(const CVXNavigationOptionsPtr& options,
                           const UIViewControllerPtr& child) override {
        mergeOrigins.push_back(child);
        CVXLayoutProtocol::mergeChildOptions(options, child);
    }
    int destroyed = 0;
    std::vector<UIViewControllerPtr> mergeOrigins;
};

// A container on a plain controller that takes its children as a list (like top tabs)
// and shows the one at `selected`.
class TestContainer : public UIViewController, public CVXLayoutProtocol {
public:
    static std::shared_ptr<TestContainer> create(const std::string& componentId,
                                                 std::vector<UIViewControllerPtr> children,
                                                 const ScriptValue& options = {},
                                                 CVXBasePresenterPtr presenter = nullptr,
                                                 CVXNavigationOptionsPtr defaults = nullptr) {
        auto container = std::make_shared<TestContainer>();
        container->initWithLayoutInfo(CVXLayoutInfo::create(componentId, ""), nullptr, makeOptions(options),
                                      std::move(defaults), std::move(presenter), nullptr, children);
        return container;
    }
    // An index past the end gives null, which also covers an empty container: with selected 0 and
    // no children, 0 < 0 is false.
    UIViewControllerPtr getCurrentChild() override {
        auto children = childViewControllers();
        return selected < children.size() ? children[selected] : nullptr;
    }
    void destroyReactView() override { ++destroyed; }
    void mergeChildOptions(const CVXNavigationOptionsPtr& options,
                           const UIViewControllerPtr& child) override {
        mergeOrigins.push_back(child);
        CVXLayoutProtocol::mergeChildOptions(options, child);
    }

    // Shows another child.
    void select(size_t index) {
        // The index is not checked here; getCurrentChild answers null for one out of range.
        selected = index;
        // Comes after the change, so that whoever reacts and asks for the current child gets the
        // new one.
        noteDescendantsChanged();
    }

    size_t selected = 0;
    int destroyed = 0;
    // Counts calls of acceptChildViewControllers, not children: one call with three children adds
    // 1.
    int childLoads = 0;
    std::vector<UIViewControllerPtr> mergeOrigins;

protected:
    // Adopts the children as plain child controllers and adds no view for them. An empty list is
    // accepted as well.
    bool acceptChildViewControllers(const std::vector<UIViewControllerPtr>& children) override {
        ++childLoads;
        for (const auto& child : children) {
            addChildViewController(child);
            // Follows addChildViewController, the order UIKit expects: the child is told of its
            // parent once it has been added.
            child->didMoveToParentViewController(self<UIViewController>());
        }
        return true;
    }

public:
    // Lets a test repeat the loading after creation; childLoads then shows whether the children
    // were taken in again.
    void loadChildrenAgain(const std::vector<UIViewControllerPtr>& children) { loadChildren(children); }
};
