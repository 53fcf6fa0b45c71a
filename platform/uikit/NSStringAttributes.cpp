/*
 * Stores the attributes of a text run by name and compares two such sets. Values enter through
 * setObject or are copied from another set, and as setObject refuses null, a stored value is never
 * null. The typed getters look up a fixed key and cast the object to the class expected there.
 */
#include "platform/uikit/NSStringAttributes.h"

#include "platform/uikit/NSParagraphStyle.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"

NSStringAttributes::NSStringAttributes(std::initializer_list<Map::value_type> entries) {
    // Going through setObject drops null values, and a later entry replaces an earlier one of the
    // same key.
    for (const auto& [key, value] : entries) {
        setObject(value, key);
    }
}

id NSStringAttributes::objectForKey(const NSAttributedStringKey& key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : it->second;
}

void NSStringAttributes::setObject(id value, const NSAttributedStringKey& key) {
    if (!value) {
        entries_.erase(key);
        return;
    }
    entries_[key] = std::move(value);
}

void NSStringAttributes::addEntriesFromDictionary(const NSStringAttributes& other) {
    for (const auto& [key, value] : other.entries_) {
        entries_[key] = value;
    }
}

std::shared_ptr<UIFont> NSStringAttributes::font() const {
    // Null both when the key is absent and when the object stored under it is of another class.
    return objectForKey<UIFont>(NSFontAttributeName);
}

std::shared_ptr<UIColor> NSStringAttributes::foregroundColor() const {
    return objectForKey<UIColor>(NSForegroundColorAttributeName);
}

std::shared_ptr<UIColor> NSStringAttributes::backgroundColor() const {
    return objectForKey<UIColor>(NSBackgroundColorAttributeName);
}

std::shared_ptr<NSParagraphStyle> NSStringAttributes::paragraphStyle() const {
    return objectForKey<NSParagraphStyle>(NSParagraphStyleAttributeName);
}

namespace {
bool sameValue(const id& a, const id& b) {
    // The same object is equal to itself whatever its class, so the casts below are needed only
    // for distinct objects.
    if (a == b) {
        return true;
    }
    if (!a || !b) {
        return false;
    }
    if (auto colour = std::dynamic_pointer_cast<UIColor>(a)) {
        return colour->isEqual(std::dynamic_pointer_cast<UIColor>(b));
    }
    if (auto font = std::dynamic_pointer_cast<UIFont>(a)) {
        return font->isEqual(std::dynamic_pointer_cast<UIFont>(b));
    }
    if (auto style = std::dynamic_pointer_cast<NSParagraphStyle>(a)) {
        auto other = std::dynamic_pointer_cast<NSParagraphStyle>(b);
        // A failed cast means that the other value isn't a paragraph style, so the two differ.
        return other && style->isEqual(*other);
    }
    return false;
}
}  // namespace

bool NSStringAttributes::isEqual(const NSStringAttributes& other) const {
    // With equal counts, finding each key of one set in the other proves that the key sets are the
    // same.
    if (entries_.size() != other.entries_.size()) {
        return false;
    }
    for (const auto& [key, value] : entries_) {
        auto it = other.entries_.find(key);
        if (it == other.entries_.end() || !sameValue(value, it->second)) {
            return false;
        }
    }
    return true;
}
