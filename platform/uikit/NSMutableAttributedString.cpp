/*
 * Edits attributed text while keeping the characters and the attribute runs in step. Changes of
 * characters all end in the NSAttributedString overload of replaceCharactersInRange, and changes
 * of attributes all end in modifyAttributes. Both check the range, split the runs at its two ends,
 * alter the runs between, merge what can be merged with coalesce and finally call edited, the hook
 * for subclasses.
 */
#include "platform/uikit/NSMutableAttributedString.h"

void NSMutableAttributedString::replaceCharactersInRange(NSRange range, const std::string& text) {
    // Checked first because the attribute lookup below relies on a valid location.
    checkRange(range);
    // Stays empty when the whole text is empty, as there is no character to inherit from.
    NSStringAttributes attributes;
    if (range.location > 0) {
        attributes = attributesAtIndex(range.location - 1);
    } else if (range.location < length()) {
        attributes = attributesAtIndex(range.location);
    }
    replaceCharactersInRange(range, NSAttributedString(text, attributes));
}

void NSMutableAttributedString::replaceCharactersInRange(NSRange range, const NSAttributedString& text) {
    // Inserting a text into itself would read the runs and characters while they are being
    // changed, so it works from a copy.
    if (&text == this) {
        auto copy = text.copy();
        replaceCharactersInRange(range, *copy);
        return;
    }
    checkRange(range);
    // The start is split before the end: splitting the start later could add a run and leave
    // `last` one too small. For one run of 10 and range {3, 4}, the runs become 3, 4 and 3, with
    // first 1 and last 2.
    size_t first = splitAt(range.location);
    size_t last = splitAt(NSMaxRange(range));
    runs_.erase(runs_.begin() + static_cast<long>(first), runs_.begin() + static_cast<long>(last));
    runs_.insert(runs_.begin() + static_cast<long>(first), text.runs().begin(), text.runs().end());
    text_.replace(range.location, range.length, text.utf16String());
    coalesce();
    // The range is given in the new text. Putting 6 units in place of 4 at location 3 reports {3,
    // 6} and a change of +2; the casts come before the subtraction so that a shrinking text gives
    // a negative number.
    edited({range.location, text.length()},
           static_cast<long>(text.length()) - static_cast<long>(range.length));
}

void NSMutableAttributedString::insertAttributedString(const NSAttributedString& text, size_t index) {
    replaceCharactersInRange({index, 0}, text);
}

void NSMutableAttributedString::appendAttributedString(const NSAttributedString& text) {
    replaceCharactersInRange({length(), 0}, text);
}

void NSMutableAttributedString::deleteCharactersInRange(NSRange range) {
    replaceCharactersInRange(range, NSAttributedString());
}

void NSMutableAttributedString::setAttributedString(const NSAttributedString& text) {
    replaceCharactersInRange({0, length()}, text);
}

void NSMutableAttributedString::modifyAttributes(NSRange range,
                                                 const std::function<void(NSStringAttributes&)>& change) {
    checkRange(range);
    // An empty range changes no run, so edited isn't called either.
    if (range.length == 0) {
        return;
    }
    size_t first = splitAt(range.location);
    size_t last = splitAt(NSMaxRange(range));
    for (size_t i = first; i < last; ++i) {
        change(runs_[i].attributes);
    }
    coalesce();
    edited(range, 0);
}

void NSMutableAttributedString::setAttributes(const NSStringAttributes& attributes, NSRange range) {
    modifyAttributes(range, [&](NSStringAttributes& run) { run = attributes; });
}

void NSMutableAttributedString::addAttribute(const NSAttributedStringKey& key, id value, NSRange range) {
    // A null value takes the attribute off the range, since setObject erases the key in that case.
    modifyAttributes(range, [&](NSStringAttributes& run) { run.setObject(value, key); });
}

void NSMutableAttributedString::addAttributes(const NSStringAttributes& attributes, NSRange range) {
    modifyAttributes(range, [&](NSStringAttributes& run) { run.addEntriesFromDictionary(attributes); });
}

void NSMutableAttributedString::removeAttribute(const NSAttributedStringKey& key, NSRange range) {
    modifyAttributes(range, [&](NSStringAttributes& run) { run.removeObjectForKey(key); });
}
