/*
 * Searches a view tree recursively for a native id.
 */
#include "navigation/animations/CVXElementFinder.h"

#include "platform/runtime/RCTComponentViews.h"

std::shared_ptr<UIView> CVXElementFinder::findElementForId(const std::string& elementId,
                                                           const std::shared_ptr<UIView>& view) {
    if (!view || elementId.empty())
        return nullptr;
    // A view without a component view can't match, but the search still goes on into its subviews.
    if (auto component = RCTComponentViewOf(view); component && component->nativeID() == elementId)
        return view;
    for (const auto& subview : view->subviews()) {
        if (auto found = findElementForId(elementId, subview))
            return found;
    }
    return nullptr;
}
