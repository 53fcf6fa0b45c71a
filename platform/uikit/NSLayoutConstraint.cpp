/*
 * Creates layout constraints, switches them on and off, and prints them. Anchors build constraints
 * through constraintWithItem, and these start inactive; setActive then registers the constraint
 * with its first item's view or takes it off again. Changes to the constant or the active state
 * mark views as needing layout. The views are held weakly, so code here locks the first item and
 * copes with its being gone.
 */
#include "platform/uikit/NSLayoutConstraint.h"

#include <cstdio>

#include "platform/uikit/UIView.h"

NSLayoutConstraint::NSLayoutConstraint(const std::shared_ptr<UIView>& view1, NSLayoutAttribute attribute1,
                                       NSLayoutRelation relation, const std::shared_ptr<UIView>& view2,
                                       NSLayoutAttribute attribute2, CGFloat multiplier, CGFloat constant)
    : firstItem_(view1),
      secondItem_(view2),
      firstAttribute_(attribute1),
      secondAttribute_(attribute2),
      relation_(relation),
      multiplier_(multiplier),
      constant_(constant) {}

std::shared_ptr<NSLayoutConstraint> NSLayoutConstraint::constraintWithItem(
    const std::shared_ptr<UIView>& view1, NSLayoutAttribute attribute1, NSLayoutRelation relation,
    const std::shared_ptr<UIView>& view2, NSLayoutAttribute attribute2, CGFloat multiplier,
    CGFloat constant) {
    return std::make_shared<NSLayoutConstraint>(view1, attribute1, relation, view2, attribute2, multiplier,
                                                constant);
}

// Works through the list in order; null entries are skipped, and constraints that are already
// active return early from setActive.
void NSLayoutConstraint::activateConstraints(
    const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints) {
    for (const auto& c : constraints) {
        if (c)
            c->setActive(true);
    }
}

void NSLayoutConstraint::deactivateConstraints(
    const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints) {
    for (const auto& c : constraints) {
        if (c)
            c->setActive(false);
    }
}

void NSLayoutConstraint::setConstant(CGFloat constant) {
    // An unchanged constant asks for no layout pass, so code that sets it during layout doesn't
    // keep requesting new ones.
    if (constant == constant_)
        return;
    constant_ = constant;
    // The new value is stored even when the view is gone. Otherwise both the view and its
    // superview are marked, since the constant may affect the view's own contents or its place in
    // the parent.
    if (auto view = firstItem()) {
        view->setNeedsLayout();
        if (auto superview = view->superview())
            superview->setNeedsLayout();
    }
}

void NSLayoutConstraint::setActive(bool active) {
    // Repeated calls with the same value stop here, so the view is asked to add or remove the
    // constraint once per change of state.
    if (active == active_)
        return;
    // The flag is set before the view is called, so isActive() already gives the new state inside
    // addConstraint and removeConstraint. With no view left, the flag is all that changes.
    active_ = active;
    auto view = firstItem();
    if (!view)
        return;
    // The view is handed a shared pointer to this object, so the constraint must itself be owned
    // by a shared_ptr, as constraintWithItem arranges.
    auto self = this->self<NSLayoutConstraint>();
    if (active) {
        view->addConstraint(self);
    } else {
        view->removeConstraint(self);
    }
    view->setNeedsLayout();
}

namespace {
const char* attributeName(NSLayoutAttribute attribute) {
    switch (attribute) {
        case NSLayoutAttribute::Left:
            return "left";
        case NSLayoutAttribute::Right:
            return "right";
        case NSLayoutAttribute::Top:
            return "top";
        case NSLayoutAttribute::Bottom:
            return "bottom";
        case NSLayoutAttribute::Leading:
            return "leading";
        case NSLayoutAttribute::Trailing:
            return "trailing";
        case NSLayoutAttribute::Width:
            return "width";
        case NSLayoutAttribute::Height:
            return "height";
        case NSLayoutAttribute::CenterX:
            return "centerX";
        case NSLayoutAttribute::CenterY:
            return "centerY";
        default:
            return "none";
    }
}
}  // namespace

// A new width constraint of 44 ends in "44 @1000 inactive>"; one tying leading to another view's
// leading with constant 8 reads "leading == leading + 8 @1000" once active. The second attribute
// and the plus sign appear only while the second view is alive.
std::string NSLayoutConstraint::description() const {
    char text[160];
    const char* relation = relation_ == NSLayoutRelation::Equal             ? "=="
                           : relation_ == NSLayoutRelation::LessThanOrEqual ? "<="
                                                                            : ">=";
    // snprintf stops at the buffer's size and still ends the string, so a longer text would be
    // cut, not overrun.
    std::snprintf(text, sizeof text, "<NSLayoutConstraint %s %s %s%s %g @%g%s>",
                  attributeName(firstAttribute_), relation,
                  secondItem_.lock() ? attributeName(secondAttribute_) : "", secondItem_.lock() ? " +" : "",
                  constant_, priority_, active_ ? "" : " inactive");
    return text;
}

NSLayoutConstraintPtr NSLayoutAnchor::constraintEqualToConstant(CGFloat constant) const {
    // A constraint to a constant has no second view, which is marked by a null item together with
    // NotAnAttribute.
    return NSLayoutConstraint::constraintWithItem(view(), attribute_, NSLayoutRelation::Equal, nullptr,
                                                  NSLayoutAttribute::NotAnAttribute, 1, constant);
}

NSLayoutConstraintPtr NSLayoutAnchor::constraintGreaterThanOrEqualToConstant(CGFloat constant) const {
    return NSLayoutConstraint::constraintWithItem(view(), attribute_, NSLayoutRelation::GreaterThanOrEqual,
                                                  nullptr, NSLayoutAttribute::NotAnAttribute, 1, constant);
}

NSLayoutConstraintPtr NSLayoutAnchor::constraintLessThanOrEqualToConstant(CGFloat constant) const {
    return NSLayoutConstraint::constraintWithItem(view(), attribute_, NSLayoutRelation::LessThanOrEqual,
                                                  nullptr, NSLayoutAttribute::NotAnAttribute, 1, constant);
}

NSLayoutConstraintPtr NSLayoutAnchor::constraintEqualToAnchor(const NSLayoutAnchor& anchor,
                                                              CGFloat constant) const {
    auto constraint = NSLayoutConstraint::constraintWithItem(view(), attribute_, NSLayoutRelation::Equal,
                                                             anchor.view(), anchor.attribute(), 1, constant);
    // The constraint keeps a view and an attribute but not the anchor, so whether the anchor meant
    // the safe-area guide has to be carried over separately.
    constraint->setSecondItemIsSafeAreaLayoutGuide(anchor.isOfSafeAreaLayoutGuide());
    return constraint;
}
