#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/CreateShared.h"
#include "platform/uikit/NSStringAttributes.h"
#include "platform/uikit/UIControl.h"

inline constexpr long UISegmentedControlNoSegment = -1;

// Segments of equal width with titles. Touching a segment selects it and sends
// ValueChanged; setting the index in code sends nothing, as on the platform.
class UISegmentedControl : public UIControl {
public:
    static std::shared_ptr<UISegmentedControl> create(const std::vector<std::string>& items,
                                                      CGRect frame = CGRectZero);

    size_t numberOfSegments() const { return titles_.size(); }
    std::string titleForSegmentAtIndex(size_t index) const;
    void setTitle(const std::string& title, size_t index);
    // An index past the end appends.
    void insertSegmentWithTitle(const std::string& title, size_t index, bool animated = false);
    void removeSegmentAtIndex(size_t index, bool animated = false);
    void removeAllSegments();

    // UISegmentedControlNoSegment when none; out-of-range values are ignored.
    long selectedSegmentIndex() const { return selectedSegmentIndex_; }
    void setSelectedSegmentIndex(long index);

    std::shared_ptr<UIColor> selectedSegmentTintColor() const { return selectedSegmentTintColor_; }
    void setSelectedSegmentTintColor(std::shared_ptr<UIColor> color) {
        selectedSegmentTintColor_ = std::move(color);
    }
    void setTitleTextAttributes(const NSStringAttributes& attributes, UIControlState state);
    NSStringAttributes titleTextAttributesForState(UIControlState state) const;

    // The segment under a point of the bounds; NoSegment outside.
    long segmentIndexAtPoint(CGPoint point) const;

    void touchesEnded(const Touches& touches, const UIEventPtr& event) override;
    CGSize sizeThatFits(CGSize size) const override;
    void drawRect(CGRect rect) override;
    std::string dumpDetails() const override;

protected:
    friend struct CreateAccess;
    UISegmentedControl() = default;

private:
    std::vector<std::string> titles_;
    long selectedSegmentIndex_ = UISegmentedControlNoSegment;
    std::shared_ptr<UIColor> selectedSegmentTintColor_;
    std::map<UIControlState, NSStringAttributes> titleAttributes_;
};

using UISegmentedControlPtr = std::shared_ptr<UISegmentedControl>;
