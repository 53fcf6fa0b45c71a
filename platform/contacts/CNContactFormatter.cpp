/*
 * Joins a contact's name parts into one line and lists the keys a fetch needs for them.
 */
#include "platform/contacts/CNContactFormatter.h"

std::string CNContactFormatter::stringFromContact(const CNContact& contact) const {
    const auto& p = contact.properties();
    std::string name;
    for (const auto* part : {&p.namePrefix, &p.givenName, &p.middleName, &p.familyName, &p.nameSuffix}) {
        if (part->empty())
            continue;
        // The space goes before each part but the first one written, so "Ann" and "Lee" without a
        // prefix give "Ann Lee".
        if (!name.empty())
            name += ' ';
        name += *part;
    }
    return name;
}

std::vector<CNKeyDescriptor> CNContactFormatter::descriptorForRequiredKeysForStyle(
    CNContactFormatterStyle style) {
    return {CNContactNamePrefixKey, CNContactGivenNameKey, CNContactMiddleNameKey, CNContactFamilyNameKey,
            CNContactNameSuffixKey};
}
