/*
 * Lets callers use the layout protocol on any controller without asking whether it adopts it. The
 * calls go through dispatch, which tries the controller's own member first and then a fallback: do
 * nothing, repeat the call on the parent, or run a structural function, often one from
 * LayoutProtocol::stateless. Those structural functions call back into this namespace for the next
 * controller, so a walk may pass through adopters and plain controllers in any mix.
 */
#include "navigation/core/UIViewController+LayoutProtocol.h"

#include <functional>
#include <type_traits>
#include <utility>

#include "navigation/core/LayoutProtocolStateless.h"

namespace LayoutProtocol {

namespace {

using Protocol = CVXLayoutProtocol;

// What a controller that does not adopt the protocol does instead of the member: nothing
// (answering null, NO or 0), or the same call on its parent.
struct Nothing {};
// Tags without state: dispatch picks the branch by their type at compile time, so only the chosen
// fallback has to compile for a given member.
struct ToParent {};
constexpr Nothing nothing;
constexpr ToParent toParent;

// Runs `member` when the controller adopts the protocol, else the fallback: `nothing`,
// `toParent`, or a function given the controller and the arguments. A null controller
// does nothing and answers the result's zero.
template <auto member, typename Fallback, typename... Args>
auto dispatch(const UIViewControllerPtr& vc, const Fallback& fallback, Args&&... args) {
    using Result = std::decay_t<std::invoke_result_t<decltype(member), Protocol&, Args&&...>>;
    // This also ends a walk to the parent: the root's parent is null, so a call that finds no
    // adopter stops here. Result may be void, for which Result() and Result(expression) are valid,
    // and so one body serves members with and without an answer.
    if (!vc)
        return Result();
    // An adopter's member replaces the fallback entirely. The decayed result is a value, so it
    // does not refer into a controller that only p may be keeping alive. The arguments are
    // forwarded on just one path, which makes moving them safe.
    if (auto p = adopter(vc))
        return Result(std::invoke(member, *p, std::forward<Args>(args)...));
    if constexpr (std::is_same_v<Fallback, Nothing>)
        return Result();
    else if constexpr (std::is_same_v<Fallback, ToParent>)
        return dispatch<member>(vc->parentViewController(), fallback, std::forward<Args>(args)...);
    else
        return Result(fallback(vc, std::forward<Args>(args)...));
}

}  // namespace

// The result shares ownership with the controller, so holding it keeps the controller alive. A
// null controller casts to null.
std::shared_ptr<CVXLayoutProtocol> adopter(const UIViewControllerPtr& vc) {
    return std::dynamic_pointer_cast<CVXLayoutProtocol>(vc);
}

// Null also tells stateless::currentChild to skip a child, so a controller that does not adopt the
// protocol is never picked there.
std::shared_ptr<CVXLayoutInfo> layoutInfo(const UIViewControllerPtr& vc) {
    return dispatch<&Protocol::layoutInfo>(vc, nothing);
}

std::string componentId(const UIViewControllerPtr& vc) {
    // The local has the same name as the function, so the call needs its namespace: unqualified,
    // it would mean the variable being initialised.
    auto adopter = LayoutProtocol::adopter(vc);
    return adopter ? adopter->componentId() : std::string();
}

CVXNavigationOptionsPtr options(const UIViewControllerPtr& vc) {
    return dispatch<&Protocol::options>(vc, nothing);
}

std::shared_ptr<CVXBasePresenter> presenter(const UIViewControllerPtr& vc) {
    return dispatch<&Protocol::presenter>(vc, nothing);
}

CVXNavigationOptionsPtr resolveOptions(const UIViewControllerPtr& vc) {
    return dispatch<&Protocol::resolveOptions>(vc, nothing);
}

CVXNavigationOptionsPtr resolveOptionsWithDefault(const UIViewControllerPtr& vc) {
    return dispatch<&Protocol::resolveOptionsWithDefault>(vc, nothing);
}

void mergeOptions(const UIViewControllerPtr& vc, const CVXNavigationOptionsPtr& options) {
    // A controller that cannot hold options passes them to its parent as options of a child.
    auto fromChild = [](const UIViewControllerPtr& child, const CVXNavigationOptionsPtr& options) {
        mergeChildOptions(child->parentViewController(), options, child);
    };
    dispatch<&Protocol::mergeOptions>(vc, fromChild, options);
}

void mergeChildOptions(const UIViewControllerPtr& vc, const CVXNavigationOptionsPtr& options,
                       const UIViewControllerPtr& child) {
    // The child argument stays the same on the way up. With adopter A > plain P > plain Q, merging
    // into Q makes A receive the options with Q as the child, not P. Without an adopter above, the
    // options are dropped.
    dispatch<&Protocol::mergeChildOptions>(vc, toParent, options, child);
}

void setDefaultOptions(const UIViewControllerPtr& vc, const CVXNavigationOptionsPtr& defaultOptions) {
    dispatch<&Protocol::setDefaultOptions>(vc, nothing, defaultOptions);
}

void render(const UIViewControllerPtr& vc) {
    dispatch<&Protocol::render>(vc, stateless::render);
}

void readyForPresentation(const UIViewControllerPtr& vc) {
    // The nearest adopter above receives the call, so a plain container between a screen and its
    // adopter does not break the chain.
    dispatch<&Protocol::readyForPresentation>(vc, toParent);
}

void setReactViewReadyCallback(const UIViewControllerPtr& vc, CVXReadyCallback callback) {
    // A plain controller drops the callback; its readiness travels up through readyForPresentation
    // instead.
    dispatch<&Protocol::setReactViewReadyCallback>(vc, nothing, std::move(callback));
}

bool waitForRender(const UIViewControllerPtr& vc) {
    // Looks one level up and reads the stored flag only: a plain parent answers false, whatever
    // the grandparent holds.
    auto onParent = [](const UIViewControllerPtr& vc) {
        auto parent = vc->parentViewController();
        return parent && stateless::storedWaitForRender(parent);
    };
    return dispatch<&Protocol::waitForRender>(vc, onParent);
}

void setWaitForRender(const UIViewControllerPtr& vc, bool waitForRender) {
    // Goes down along the current children until an adopter stores the flag or no child is left,
    // where the null call ends it.
    auto toCurrentChild = [](const UIViewControllerPtr& vc, bool wait) {
        setWaitForRender(getCurrentChild(vc), wait);
    };
    dispatch<&Protocol::setWaitForRender>(vc, toCurrentChild, waitForRender);
}

UIViewControllerPtr getCurrentChild(const UIViewControllerPtr& vc) {
    return dispatch<&Protocol::getCurrentChild>(
        vc, [](const UIViewControllerPtr& vc) { return stateless::currentChild(*vc); });
}

UIViewControllerPtr topMostViewController(const UIViewControllerPtr& vc) {
    return dispatch<&Protocol::topMostViewController>(vc, stateless::topMostViewController);
}

UIViewControllerPtr presentedComponentViewController(const UIViewControllerPtr& vc) {
    // Each level asks for its own current child, so the walk ends at the innermost screen, or at
    // vc itself when it has no current child.
    return dispatch<&Protocol::presentedComponentViewController>(vc, [](const UIViewControllerPtr& vc) {
        return stateless::presentedComponentViewController(vc, getCurrentChild(vc));
    });
}

UIViewControllerPtr findViewController(const UIViewControllerPtr& vc, const UIViewControllerPtr& target) {
    return dispatch<&Protocol::findViewController>(vc, stateless::findViewController, target);
}

std::shared_ptr<UINavigationController> stack(const UIViewControllerPtr& vc) {
    return dispatch<&Protocol::stack>(vc, stateless::stack);
}

double getTopBarHeight(const UIViewControllerPtr& vc) {
    // The component is looked up only when vc does not adopt the protocol. From there the question
    // goes to the navigation controller around the component, which answers from its own bar if it
    // does not adopt the protocol either.
    return dispatch<&Protocol::getTopBarHeight>(vc, [](const UIViewControllerPtr& vc) {
        return stateless::topBarHeight(vc, presentedComponentViewController(vc));
    });
}

double getBottomTabsHeight(const UIViewControllerPtr& vc) {
    return dispatch<&Protocol::getBottomTabsHeight>(vc, [](const UIViewControllerPtr& vc) {
        return stateless::bottomTabsHeight(vc, presentedComponentViewController(vc));
    });
}

void destroy(const UIViewControllerPtr& vc) {
    // An adopter's destroy runs in place of the walk over the children, not in addition to it, so
    // an adopter has to take care of its own children.
    dispatch<&Protocol::destroy>(vc, stateless::destroyChildren);
}

void destroyReactView(const UIViewControllerPtr& vc) {
    dispatch<&Protocol::destroyReactView>(vc, nothing);
}

void screenPopped(const UIViewControllerPtr& vc) {
    dispatch<&Protocol::screenPopped>(vc, nothing);
}

void componentWillAppear(const UIViewControllerPtr& vc) {
    // Appearance events of a plain controller are credited to the nearest adopter above it; with
    // none, they are lost.
    dispatch<&Protocol::componentWillAppear>(vc, toParent);
}

void componentDidAppear(const UIViewControllerPtr& vc) {
    dispatch<&Protocol::componentDidAppear>(vc, toParent);
}

void componentDidDisappear(const UIViewControllerPtr& vc) {
    dispatch<&Protocol::componentDidDisappear>(vc, toParent);
}

void onChildWillAppear(const UIViewControllerPtr& vc) {
    dispatch<&Protocol::onChildWillAppear>(vc, toParent);
}

void prepareForTransition(const UIViewControllerPtr& vc) {
    // A plain controller gets its view laid out at once and its navigation bar marked for layout.
    dispatch<&Protocol::prepareForTransition>(vc, stateless::prepareForTransition);
}

}  // namespace LayoutProtocol
