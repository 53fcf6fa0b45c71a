#pragma once

#include <string>
#include <vector>

#include "platform/contacts/CNContact.h"

enum class CNContactFormatterStyle { FullName };

// A contact's name as the system writes it.
class CNContactFormatter {
public:
    explicit CNContactFormatter(CNContactFormatterStyle style = CNContactFormatterStyle::FullName)
        : style_(style) {}

    // The name parts that the style writes, joined by spaces; empty text when the contact
    // has none of them.
    std::string stringFromContact(const CNContact& contact) const;
    // The keys a contact must have been fetched with for the style.
    static std::vector<CNKeyDescriptor> descriptorForRequiredKeysForStyle(CNContactFormatterStyle style);

private:
    CNContactFormatterStyle style_;
};
