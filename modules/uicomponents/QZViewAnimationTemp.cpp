/*
 * Animates one property of a view, named by a key, from its value at creation to a target. The
 * factory reads the starting value; each progress then goes through the interpolation and back
 * into the view by the same key. The getter and the setter below must support the same keys, since
 * a key known to one alone would raise in the other.
 */
#include "modules/uicomponents/QZViewAnimationTemp.h"

#include "modules/uicomponents/NSObject+QZInterpolation.h"
#include "platform/foundation/NSException.h"
#include "platform/uikit/NSValue.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIView.h"

namespace {

// Marked noreturn because the getter ends with this call and has no value to return after it.
[[noreturn]] void qzUnknownKey(const UIView& view, const std::string& key) {
    NSException::raise("NSUnknownKeyException", "[<" + view.className() +
                                                    "> valueForUndefinedKey:]: this class is not key value "
                                                    "coding-compliant for the key " +
                                                    key + ".");
}

// Rectangles come back boxed and are never nil, but a colour may be nil, which animationWithView
// handles.
id qzViewValueForKeyPath(const UIView& view, const std::string& key) {
    if (key == "frame")
        return NSValue::valueWithCGRect(view.frame());
    if (key == "bounds")
        return NSValue::valueWithCGRect(view.bounds());
    if (key == "backgroundColor")
        return view.backgroundColor();
    if (key == "tintColor")
        return view.tintColor();
    qzUnknownKey(view, key);
}

// A nil blend is treated differently by kind: geometry is left alone, while a colour is set to
// nil.
void qzViewSetValueForKeyPath(UIView& view, const std::string& key, const id& value) {
    auto rect = std::dynamic_pointer_cast<NSValue>(value);
    if (key == "frame" || key == "bounds") {
        // A nil blend (a target of another kind) leaves the geometry as it is.
        if (!rect)
            return;
        key == "frame" ? view.setFrame(rect->CGRectValue()) : view.setBounds(rect->CGRectValue());
        return;
    }
    if (key == "backgroundColor")
        return view.setBackgroundColor(std::dynamic_pointer_cast<UIColor>(value));
    if (key == "tintColor")
        return view.setTintColor(std::dynamic_pointer_cast<UIColor>(value));
    qzUnknownKey(view, key);
}

}  // namespace

QZViewAnimationTemp::QZViewAnimationTemp(std::shared_ptr<UIView> view, std::string keyPath, id toValue)
    : view_(std::move(view)), keyPath_(std::move(keyPath)), toValue_(std::move(toValue)) {}

// The starting value is read here, not at the first frame, so later changes to the view do not
// move the start. An unsupported key therefore raises at creation, before any frame runs.
std::shared_ptr<QZViewAnimationTemp> QZViewAnimationTemp::animationWithView(std::shared_ptr<UIView> view,
                                                                            std::string keyPath, id toValue) {
    if (!view)
        NSException::raise(NSInvalidArgumentException, "QZViewAnimationTemp needs a view");
    auto animation =
        createShared<QZViewAnimationTemp>(std::move(view), std::move(keyPath), std::move(toValue));
    animation->fromValue_ = qzViewValueForKeyPath(*animation->view_, animation->keyPath_);
    // A view without a colour fades the target in: a blend from nothing would end at nothing.
    auto toColor = std::dynamic_pointer_cast<UIColor>(animation->toValue_);
    // With a nil start and a target that is not a colour, the start stays nil and every blend is
    // nil too.
    if (!animation->fromValue_ && toColor)
        animation->fromValue_ = toColor->colorWithAlphaComponent(0);
    return animation;
}

// Each frame blends from the stored start rather than the view's current value, so rounding does
// not add up and a progress may be set in any order.
void QZViewAnimationTemp::setProgress(double progress) {
    progress_ = progress;
    id value = QZInterpolation::interpolateToValue(fromValue_, toValue_, progress);
    qzViewSetValueForKeyPath(*view_, keyPath_, value);
    // Lays the view out at once, so its subviews follow the new geometry in the same frame.
    view_->layoutIfNeeded();
}
