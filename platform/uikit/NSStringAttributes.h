#pragma once

#include <initializer_list>
#include <map>
#include <memory>
#include <string>

#include "platform/foundation/NSObject.h"

class UIColor;
class UIFont;
class NSParagraphStyle;

using NSAttributedStringKey = std::string;
inline const NSAttributedStringKey NSFontAttributeName = "NSFont";
inline const NSAttributedStringKey NSForegroundColorAttributeName = "NSColor";
inline const NSAttributedStringKey NSBackgroundColorAttributeName = "NSBackgroundColor";
inline const NSAttributedStringKey NSParagraphStyleAttributeName = "NSParagraphStyle";

// The attributes of a run of text (a dictionary from attribute name to object).
class NSStringAttributes {
public:
    using Map = std::map<NSAttributedStringKey, id>;

    NSStringAttributes() = default;
    NSStringAttributes(std::initializer_list<Map::value_type> entries);

    id objectForKey(const NSAttributedStringKey& key) const;
    template <class T>
    std::shared_ptr<T> objectForKey(const NSAttributedStringKey& key) const {
        return std::dynamic_pointer_cast<T>(objectForKey(key));
    }
    // A null value removes the key.
    void setObject(id value, const NSAttributedStringKey& key);
    void removeObjectForKey(const NSAttributedStringKey& key) { entries_.erase(key); }
    // Copies every entry of `other` in, replacing entries of the same key.
    void addEntriesFromDictionary(const NSStringAttributes& other);

    std::shared_ptr<UIFont> font() const;
    std::shared_ptr<UIColor> foregroundColor() const;
    std::shared_ptr<UIColor> backgroundColor() const;
    std::shared_ptr<NSParagraphStyle> paragraphStyle() const;

    size_t count() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const Map& entries() const { return entries_; }

    // Colours, fonts and paragraph styles compare by value, other objects by identity.
    bool isEqual(const NSStringAttributes& other) const;
    bool operator==(const NSStringAttributes& other) const { return isEqual(other); }

private:
    Map entries_;
};
