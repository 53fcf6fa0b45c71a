#pragma once

#include <functional>
#include <memory>

#include "platform/uikit/UIView.h"

class UIImage;

// View helpers of the navigation library. "Of the class" means a dynamic cast to T
// succeeds (the class or a subclass).

namespace UIViewUtils {

// The first direct subview, in order, of the class; nil when none.
template <class T>
std::shared_ptr<T> findChildByClass(const UIView& view) {
    for (const auto& subview : view.subviews()) {
        if (auto match = std::dynamic_pointer_cast<T>(subview))
            return match;
    }
    return nullptr;
}

// Depth first, subviews in order: a subview of the class that passes the test (no test
// passes all) answers; any other subview is searched inside. The first hit wins.
template <class T>
std::shared_ptr<T> findDescendantByClass(const UIView& view,
                                         const std::function<bool(const std::shared_ptr<T>&)>& test = {}) {
    for (const auto& subview : view.subviews()) {
        auto match = std::dynamic_pointer_cast<T>(subview);
        if (match && (!test || test(match)))
            return match;
        if (auto inner = findDescendantByClass<T>(*subview, test))
            return inner;
    }
    return nullptr;
}

// The kind of a view for element transitions, tested in this order: 0 the runtime's
// image component view, 2 its paragraph (text) component view, 1 any other image view,
// 3 anything else.
int viewType(const std::shared_ptr<UIView>& view);

// Stops every running scroll deceleration in the view and its descendants.
void stopMomentumScrollViews(const std::shared_ptr<UIView>& view);

// Shows the image filling the view, aspect-filled and clipped, in an image view at the
// back of the view: the back-most subview when it already is an image view, else a new one.
void setBackgroundImageView(UIView& view, const std::shared_ptr<UIImage>& image);

}  // namespace UIViewUtils
