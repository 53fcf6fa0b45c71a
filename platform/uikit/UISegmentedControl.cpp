/*
 * Keeps a row of titles and one selected index, and draws, measures and hit-tests them as
 * equal-width segments. Insertions and removals adjust the selection so that it stays on the same
 * segment, or clear it when that segment goes. A touch that ends over a segment flows through the
 * hit test into the selection and then out as a ValueChanged action. Drawing and measuring read
 * the same titles and per-state text attributes, with a 13-point system font when none is set.
 */
#include "platform/uikit/UISegmentedControl.h"

#include <algorithm>
#include <cmath>

#include "platform/uikit/NSAttributedString.h"
#include "platform/uikit/TextLayout.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UIGraphics.h"
#include "platform/uikit/UITouch.h"
#include "platform/uikit/UIViewDump.h"

std::shared_ptr<UISegmentedControl> UISegmentedControl::create(const std::vector<std::string>& items,
                                                               CGRect frame) {
    auto control = createShared<UISegmentedControl>();
    control->titles_ = items;
    control->setFrame(frame);
    return control;
}

std::string UISegmentedControl::titleForSegmentAtIndex(size_t index) const {
    return index < titles_.size() ? titles_[index] : std::string();
}

void UISegmentedControl::setTitle(const std::string& title, size_t index) {
    if (index < titles_.size())
        titles_[index] = title;
}

void UISegmentedControl::insertSegmentWithTitle(const std::string& title, size_t index, bool) {
    // Clamped first, so the iterator below is valid for an insertion at the end: with 3 titles,
    // index 9 becomes 3.
    index = std::min(index, titles_.size());
    titles_.insert(titles_.begin() + static_cast<long>(index), title);
    // The selected title has moved one place right if the new one went in at or before it:
    // selection 1 with an insertion at 1 becomes 2. No selection is -1, below every index, so it
    // stays as it is.
    if (selectedSegmentIndex_ >= static_cast<long>(index))
        ++selectedSegmentIndex_;
}

void UISegmentedControl::removeSegmentAtIndex(size_t index, bool) {
    if (index >= titles_.size())
        return;
    titles_.erase(titles_.begin() + static_cast<long>(index));
    // Removing the selected segment clears the selection instead of passing it to a neighbour.
    // Removing an earlier one shifts it: selection 2 becomes 1 when segment 0 goes.
    if (selectedSegmentIndex_ == static_cast<long>(index)) {
        selectedSegmentIndex_ = UISegmentedControlNoSegment;
    } else if (selectedSegmentIndex_ > static_cast<long>(index)) {
        --selectedSegmentIndex_;
    }
}

void UISegmentedControl::removeAllSegments() {
    titles_.clear();
    selectedSegmentIndex_ = UISegmentedControlNoSegment;
}

void UISegmentedControl::setSelectedSegmentIndex(long index) {
    // With 3 titles the accepted values run from -1 to 2; -1 passes on purpose, as it clears the
    // selection.
    if (index < UISegmentedControlNoSegment || index >= static_cast<long>(titles_.size()))
        return;
    selectedSegmentIndex_ = index;
}

void UISegmentedControl::setTitleTextAttributes(const NSStringAttributes& attributes, UIControlState state) {
    titleAttributes_[state] = attributes;
}

NSStringAttributes UISegmentedControl::titleTextAttributesForState(UIControlState state) const {
    auto it = titleAttributes_.find(state);
    // A state that was not set gives an empty set, so callers can read or merge the result without
    // a check.
    return it != titleAttributes_.end() ? it->second : NSStringAttributes();
}

long UISegmentedControl::segmentIndexAtPoint(CGPoint point) const {
    CGRect b = bounds();
    // These tests come before the division below, which needs at least one title and a positive
    // width.
    if (titles_.empty() || !CGRectContainsPoint(b, point) || b.size.width <= 0)
        return UISegmentedControlNoSegment;
    // Divides the distance from the left edge by the segment width: 3 titles over 300 points make
    // 100 each, so x = 250 gives 2.5, cut to segment 2. The clamp keeps a quotient rounded up at
    // the right edge within the last segment.
    long index = static_cast<long>((point.x - b.origin.x) / (b.size.width / titles_.size()));
    return std::clamp<long>(index, 0, static_cast<long>(titles_.size()) - 1);
}

void UISegmentedControl::touchesEnded(const Touches& touches, const UIEventPtr& event) {
    long index = UISegmentedControlNoSegment;
    if (isTracking() && !touches.empty()) {
        // Worked out before the base class handles the touch, so the tracking state is read as it
        // stood on entry.
        index = segmentIndexAtPoint(touches.front()->locationInView(self<UISegmentedControl>()));
    }
    UIControl::touchesEnded(touches, event);
    // Touching the segment already selected sends nothing. The index is stored before the actions
    // go out, so a handler reads the new selection.
    if (index != UISegmentedControlNoSegment && index != selectedSegmentIndex_) {
        selectedSegmentIndex_ = index;
        sendActionsForControlEvents(UIControlEventValueChanged);
    }
}

CGSize UISegmentedControl::sizeThatFits(CGSize) const {
    auto font = titleTextAttributesForState(UIControlStateNormal).font();
    if (!font)
        font = UIFont::systemFontOfSize(13);
    CGFloat widest = 0;
    for (const auto& title : titles_) {
        widest = std::max(widest, TextLayout::measureText(title, font).width);
    }
    // Every segment gets the width of the widest title plus 16 points: three titles, the widest
    // 40, need 56 * 3 = 168. The proposed size is ignored and the height is fixed at 32.
    return {std::ceil((widest + 16) * titles_.size()), 32};
}

void UISegmentedControl::drawRect(CGRect) {
    auto context = UIGraphicsGetCurrentContext();
    if (!context || titles_.empty())
        return;
    CGRect b = bounds();
    CGFloat width = b.size.width / titles_.size();
    auto traits = traitCollection();
    for (size_t i = 0; i < titles_.size(); ++i) {
        CGRect segment{{b.origin.x + width * i, b.origin.y}, {width, b.size.height}};
        bool selected = static_cast<long>(i) == selectedSegmentIndex_;
        // The fill goes down before the title, which would otherwise be covered by it.
        if (selected) {
            auto fill = selectedSegmentTintColor_ ? selectedSegmentTintColor_ : UIColor::whiteColor();
            context->setFillColor(fill->resolvedColorWithTraitCollection(traits)->CGColor());
            context->beginPath();
            context->addRoundedRect(CGRectInset(segment, 2, 2), 6);
            context->fillPath();
        }
        NSStringAttributes attributes = titleTextAttributesForState(UIControlStateNormal);
        // Selected attributes are laid over the normal ones, so the selected state need only hold
        // what differs.
        if (selected)
            attributes.addEntriesFromDictionary(titleTextAttributesForState(UIControlStateSelected));
        TextLayout::Options options;
        options.width = width;
        options.numberOfLines = 1;
        options.alignment = NSTextAlignment::Center;
        options.defaultFont = UIFont::systemFontOfSize(13);
        options.defaultColor = UIColor::labelColor();
        NSAttributedString text(titles_[i], attributes);
        // Dynamic colours such as the default label colour resolve against the current traits, so
        // the text is drawn with the control's own. The measured height centres it: 16 points of
        // text in a 32-point segment start 8 down.
        traits.performAsCurrentTraitCollection([&] {
            CGSize size = TextLayout::measure(text, options);
            TextLayout::draw(context->cairo(), text,
                             {{segment.origin.x, segment.origin.y + (segment.size.height - size.height) / 2},
                              {width, size.height}},
                             options);
        });
    }
}

std::string UISegmentedControl::dumpDetails() const {
    std::string details = "segments=[";
    for (size_t i = 0; i < titles_.size(); ++i) {
        if (i)
            details += ",";
        details += UIViewDump::quote(titles_[i]);
    }
    return details + "] selected=" + std::to_string(selectedSegmentIndex_);
}
