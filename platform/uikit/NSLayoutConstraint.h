/*
 * Declares the constraint record, the enums and priorities it is described with, and the anchors
 * that make such records. A constraint relates an attribute of a first view to a constant or to an
 * attribute of a second view, scaled by a multiplier. Code usually takes an anchor from a view,
 * asks it for a constraint and then activates that. Both types refer to views weakly, so neither
 * keeps a view alive, and their view getters return null once it is gone.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/NSObject.h"
#include "platform/quartz/CGGeometry.h"

// A forward declaration is enough here, as views are only held through smart pointers.
class UIView;

enum class NSLayoutAttribute {
    // Stands in the second attribute when the constraint has no second item.
    NotAnAttribute = 0,
    Left = 1,
    Right = 2,
    Top = 3,
    Bottom = 4,
    Leading = 5,
    Trailing = 6,
    Width = 7,
    Height = 8,
    CenterX = 9,
    CenterY = 10,
};

// Read as first attribute, relation, then the second side: LessThanOrEqual means the first is at
// most the second.
enum class NSLayoutRelation { LessThanOrEqual = -1, Equal = 0, GreaterThanOrEqual = 1 };

using UILayoutPriority = float;
// Priorities are plain numbers in which a larger one matters more; a constraint starts at this
// value unless setPriority changes it.
inline constexpr UILayoutPriority UILayoutPriorityRequired = 1000;
inline constexpr UILayoutPriority UILayoutPriorityDefaultHigh = 750;
inline constexpr UILayoutPriority UILayoutPriorityDefaultLow = 250;
inline constexpr UILayoutPriority UILayoutPriorityFittingSizeLevel = 50;

// A layout constraint kept as a record: nothing solves it. Active constraints are listed
// by their first item's view (constraints()); changing the constant asks that view's
// superview for a layout pass, so code that sizes views from the records runs again.
class NSLayoutConstraint : public NSObject {
public:
    // The usual way to make a constraint. The result is inactive and of required priority, and
    // view2 may be null when the constraint is against a constant.
    static std::shared_ptr<NSLayoutConstraint> constraintWithItem(const std::shared_ptr<UIView>& view1,
                                                                  NSLayoutAttribute attribute1,
                                                                  NSLayoutRelation relation,
                                                                  const std::shared_ptr<UIView>& view2,
                                                                  NSLayoutAttribute attribute2,
                                                                  CGFloat multiplier, CGFloat constant);
    static void activateConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints);
    static void deactivateConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints);

    // Locks the weak reference, so the caller holds the view alive while it uses the result and
    // must check for null.
    std::shared_ptr<UIView> firstItem() const { return firstItem_.lock(); }
    std::shared_ptr<UIView> secondItem() const { return secondItem_.lock(); }
    NSLayoutAttribute firstAttribute() const { return firstAttribute_; }
    NSLayoutAttribute secondAttribute() const { return secondAttribute_; }
    NSLayoutRelation relation() const { return relation_; }
    CGFloat multiplier() const { return multiplier_; }

    CGFloat constant() const { return constant_; }
    // Marks the first item and its superview for layout, but only if the value differs from the
    // current one.
    void setConstant(CGFloat constant);
    UILayoutPriority priority() const { return priority_; }
    // Stores the number alone: unlike setConstant and setActive, it asks no view for layout.
    void setPriority(UILayoutPriority priority) { priority_ = priority; }
    bool isActive() const { return active_; }
    // Adds the constraint to the first item's view or removes it, and marks that view for layout.
    // The object must be owned by a shared_ptr when this is called.
    void setActive(bool active);
    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }
    // The second attribute is that of the second item's safe-area layout guide.
    bool secondItemIsSafeAreaLayoutGuide() const { return secondItemIsSafeAreaLayoutGuide_; }
    void setSecondItemIsSafeAreaLayoutGuide(bool value) { secondItemIsSafeAreaLayoutGuide_ = value; }

    std::string description() const override;

    // Public because std::make_shared has to reach it; constraintWithItem is the way in that also
    // gives the shared ownership setActive needs.
    NSLayoutConstraint(const std::shared_ptr<UIView>& view1, NSLayoutAttribute attribute1,
                       NSLayoutRelation relation, const std::shared_ptr<UIView>& view2,
                       NSLayoutAttribute attribute2, CGFloat multiplier, CGFloat constant);

private:
    // Weak because a view lists its active constraints: strong references in both directions would
    // keep view and constraint alive for good.
    std::weak_ptr<UIView> firstItem_;
    std::weak_ptr<UIView> secondItem_;
    NSLayoutAttribute firstAttribute_;
    NSLayoutAttribute secondAttribute_;
    NSLayoutRelation relation_;
    CGFloat multiplier_;
    CGFloat constant_;
    UILayoutPriority priority_ = UILayoutPriorityRequired;
    // Changed only by setActive, which keeps it in step with the view's list while the first item
    // exists.
    bool active_ = false;
    bool secondItemIsSafeAreaLayoutGuide_ = false;
    std::string identifier_;
};

using NSLayoutConstraintPtr = std::shared_ptr<NSLayoutConstraint>;

// One attribute of a view, from which constraints are made (view->widthAnchor()).
class NSLayoutAnchor {
public:
    // ofSafeAreaLayoutGuide: the attribute of the view's safe-area layout guide, not of its
    // bounds.
    NSLayoutAnchor(std::weak_ptr<UIView> view, NSLayoutAttribute attribute,
                   bool ofSafeAreaLayoutGuide = false)
        : view_(std::move(view)), attribute_(attribute), ofSafeAreaLayoutGuide_(ofSafeAreaLayoutGuide) {}
    // Copied by constraintEqualToAnchor into the constraint it makes, when this anchor is the
    // second side.
    bool isOfSafeAreaLayoutGuide() const { return ofSafeAreaLayoutGuide_; }

    std::shared_ptr<UIView> view() const { return view_.lock(); }
    NSLayoutAttribute attribute() const { return attribute_; }

    // Not yet active, as on the platform.
    NSLayoutConstraintPtr constraintEqualToConstant(CGFloat constant) const;
    NSLayoutConstraintPtr constraintGreaterThanOrEqualToConstant(CGFloat constant) const;
    NSLayoutConstraintPtr constraintLessThanOrEqualToConstant(CGFloat constant) const;
    // Uses a multiplier of 1, so the relation is: this attribute equals the other anchor's
    // attribute plus the constant.
    NSLayoutConstraintPtr constraintEqualToAnchor(const NSLayoutAnchor& anchor, CGFloat constant = 0) const;

private:
    // Weak, so an anchor may outlive its view; constraints made from it after that have a null
    // first item.
    std::weak_ptr<UIView> view_;
    NSLayoutAttribute attribute_;
    bool ofSafeAreaLayoutGuide_ = false;
};
