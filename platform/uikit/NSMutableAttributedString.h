#pragma once

#include "platform/uikit/NSAttributedString.h"

class NSMutableAttributedString : public NSAttributedString {
public:
    using NSAttributedString::NSAttributedString;

    // The new characters take the attributes of the character before the range (of the
    // first replaced one when the range starts the text).
    void replaceCharactersInRange(NSRange range, const std::string& text);
    void replaceCharactersInRange(NSRange range, const NSAttributedString& text);
    void insertAttributedString(const NSAttributedString& text, size_t index);
    void appendAttributedString(const NSAttributedString& text);
    void deleteCharactersInRange(NSRange range);
    void setAttributedString(const NSAttributedString& text);

    void setAttributes(const NSStringAttributes& attributes, NSRange range);
    void addAttribute(const NSAttributedStringKey& key, id value, NSRange range);
    void addAttributes(const NSStringAttributes& attributes, NSRange range);
    void removeAttribute(const NSAttributedStringKey& key, NSRange range);

protected:
    // Called after every change of characters or attributes.
    virtual void edited(NSRange range, long changeInLength) {}

private:
    void modifyAttributes(NSRange range, const std::function<void(NSStringAttributes&)>& change);
};
