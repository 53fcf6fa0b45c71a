/*
 * Declares a container whose ordered column list, display mode, primary edge and width bounds
 * together determine its layout. Changes to these go through setters that lay the columns out
 * again at once, and the container's layout and appearance hooks lead to the same private method.
 * The container answers for its children's appearance itself, so the list of shown columns must
 * agree with what layout puts on screen.
 */
#pragma once

#include <memory>
#include <vector>

#include "platform/foundation/CreateShared.h"
#include "platform/uikit/UIViewController.h"

class UISplitViewController;

enum class UISplitViewControllerDisplayMode : int {
    Automatic = 0,
    SecondaryOnly = 1,
    OneBesideSecondary = 2,
    OneOverSecondary = 3,
    TwoBesideSecondary = 4,
    TwoOverSecondary = 5,
    TwoDisplaceSecondary = 6,
};
// The older names of the first display modes.
inline constexpr UISplitViewControllerDisplayMode UISplitViewControllerDisplayModePrimaryHidden =
    UISplitViewControllerDisplayMode::SecondaryOnly;
// An alias has the same value as the newer name, so the two compare equal and cannot both be cases
// of one switch.
inline constexpr UISplitViewControllerDisplayMode UISplitViewControllerDisplayModeAllVisible =
    UISplitViewControllerDisplayMode::OneBesideSecondary;
inline constexpr UISplitViewControllerDisplayMode UISplitViewControllerDisplayModePrimaryOverlay =
    UISplitViewControllerDisplayMode::OneOverSecondary;

enum class UISplitViewControllerPrimaryEdge : int { Leading = 0, Trailing = 1 };
enum class UISplitViewControllerBackgroundStyle : int { None = 0, Sidebar = 1 };
enum class UISplitViewControllerStyle : int { Unspecified = 0, DoubleColumn = 1, TripleColumn = 2 };

// Hears the split view's display-mode changes.
class UISplitViewControllerDelegate {
public:
    virtual ~UISplitViewControllerDelegate() = default;
    // Called before the columns are laid out for the new mode. The empty body lets a delegate skip
    // it.
    virtual void splitViewControllerWillChangeToDisplayMode(const std::shared_ptr<UISplitViewController>& svc,
                                                            UISplitViewControllerDisplayMode mode) {}
};

// A primary column beside (or over) a secondary one. On a phone the split view is
// collapsed: it shows its last child filling the view; on a pad it shows both, the
// primary at the leading or trailing edge with its column width.
class UISplitViewController : public UIViewController {
public:
    static std::shared_ptr<UISplitViewController> create(
        UISplitViewControllerStyle style = UISplitViewControllerStyle::Unspecified) {
        return createShared<UISplitViewController>(style);
    }

    // Returns a copy, so changing the result does not alter the columns; a new list has to go
    // through setViewControllers().
    std::vector<UIViewControllerPtr> viewControllers() const { return columns_; }
    virtual void setViewControllers(const std::vector<UIViewControllerPtr>& viewControllers);

    UISplitViewControllerStyle style() const { return style_; }
    UISplitViewControllerDisplayMode preferredDisplayMode() const { return preferredDisplayMode_; }
    void setPreferredDisplayMode(UISplitViewControllerDisplayMode mode);
    // The mode in force: the preferred one, the automatic mode resolved for the device.
    UISplitViewControllerDisplayMode displayMode() const;
    UISplitViewControllerPrimaryEdge primaryEdge() const { return primaryEdge_; }
    // Lays out at once, which does nothing while the view is not loaded; the stored edge is then
    // used by the next layout.
    void setPrimaryEdge(UISplitViewControllerPrimaryEdge edge) {
        primaryEdge_ = edge;
        layoutColumns();
    }
    UISplitViewControllerBackgroundStyle primaryBackgroundStyle() const { return primaryBackgroundStyle_; }
    void setPrimaryBackgroundStyle(UISplitViewControllerBackgroundStyle style) {
        primaryBackgroundStyle_ = style;
    }
    CGFloat minimumPrimaryColumnWidth() const { return minimumPrimaryColumnWidth_; }
    // Layout reads the width afresh on each pass, so both bounds may be set in either order: the
    // second call lays out with the two combined.
    void setMinimumPrimaryColumnWidth(CGFloat width) {
        minimumPrimaryColumnWidth_ = width;
        layoutColumns();
    }
    CGFloat maximumPrimaryColumnWidth() const { return maximumPrimaryColumnWidth_; }
    void setMaximumPrimaryColumnWidth(CGFloat width) {
        maximumPrimaryColumnWidth_ = width;
        layoutColumns();
    }
    // The primary column's width: 320 points kept between the minimum and maximum.
    CGFloat primaryColumnWidth() const;
    bool isCollapsed() const;

    // Nil once the delegate has been destroyed, since the weak reference does not keep it alive;
    // its owner has to.
    std::shared_ptr<UISplitViewControllerDelegate> delegate() const { return delegate_.lock(); }
    // Held weakly.
    void setDelegate(const std::shared_ptr<UISplitViewControllerDelegate>& delegate) { delegate_ = delegate; }

    // False because setViewControllers() begins and ends the appearance transitions of added and
    // removed columns itself.
    bool shouldAutomaticallyForwardAppearanceMethods() const override { return false; }
    // The columns on screen: only the last one when collapsed or in SecondaryOnly, otherwise the
    // whole list. Layout uses it too, so an override changes what is displayed.
    std::vector<UIViewControllerPtr> childViewControllersForAppearanceForwarding() const override;
    // Refers to the live list, so its contents change with the next setViewControllers(); copy it
    // to keep the old children.
    const std::vector<UIViewControllerPtr>& childViewControllers() const override { return columns_; }

protected:
    friend struct CreateAccess;
    explicit UISplitViewController(UISplitViewControllerStyle style = UISplitViewControllerStyle::Unspecified)
        : style_(style) {}
    void layoutContainer() override { layoutColumns(); }
    void appearanceTransitionWillForward(bool begin) override {
        // Lays out as a transition begins, so that the frames are current before the children are
        // told; the end of it needs no second pass.
        if (begin)
            layoutColumns();
    }

private:
    void layoutColumns();

    UISplitViewControllerStyle style_;
    // Order carries meaning: the front is the primary column and the back is the one shown when
    // there is room for one.
    std::vector<UIViewControllerPtr> columns_;
    UISplitViewControllerDisplayMode preferredDisplayMode_ = UISplitViewControllerDisplayMode::Automatic;
    UISplitViewControllerPrimaryEdge primaryEdge_ = UISplitViewControllerPrimaryEdge::Leading;
    UISplitViewControllerBackgroundStyle primaryBackgroundStyle_ = UISplitViewControllerBackgroundStyle::None;
    // Zero leaves that side unbounded, so with both at zero the primary column has its default
    // width.
    CGFloat minimumPrimaryColumnWidth_ = 0;
    CGFloat maximumPrimaryColumnWidth_ = 0;
    std::weak_ptr<UISplitViewControllerDelegate> delegate_;
};
