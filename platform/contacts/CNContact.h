#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/contacts/CNContactValues.h"
#include "platform/contacts/CNLabeledValue.h"
#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/NSData.h"
#include "platform/foundation/NSObject.h"

// The keys that name a contact's properties in fetch requests.
using CNKeyDescriptor = std::string;
inline const CNKeyDescriptor CNContactIdentifierKey = "identifier";
inline const CNKeyDescriptor CNContactNamePrefixKey = "namePrefix";
inline const CNKeyDescriptor CNContactGivenNameKey = "givenName";
inline const CNKeyDescriptor CNContactMiddleNameKey = "middleName";
inline const CNKeyDescriptor CNContactFamilyNameKey = "familyName";
inline const CNKeyDescriptor CNContactPreviousFamilyNameKey = "previousFamilyName";
inline const CNKeyDescriptor CNContactNameSuffixKey = "nameSuffix";
inline const CNKeyDescriptor CNContactNicknameKey = "nickname";
inline const CNKeyDescriptor CNContactOrganizationNameKey = "organizationName";
inline const CNKeyDescriptor CNContactDepartmentNameKey = "departmentName";
inline const CNKeyDescriptor CNContactJobTitleKey = "jobTitle";
inline const CNKeyDescriptor CNContactPhoneticGivenNameKey = "phoneticGivenName";
inline const CNKeyDescriptor CNContactPhoneticMiddleNameKey = "phoneticMiddleName";
inline const CNKeyDescriptor CNContactPhoneticFamilyNameKey = "phoneticFamilyName";
inline const CNKeyDescriptor CNContactPhoneticOrganizationNameKey = "phoneticOrganizationName";
inline const CNKeyDescriptor CNContactBirthdayKey = "birthday";
inline const CNKeyDescriptor CNContactNonGregorianBirthdayKey = "nonGregorianBirthday";
inline const CNKeyDescriptor CNContactNoteKey = "note";
inline const CNKeyDescriptor CNContactImageDataKey = "imageData";
inline const CNKeyDescriptor CNContactThumbnailImageDataKey = "thumbnailImageData";
inline const CNKeyDescriptor CNContactPhoneNumbersKey = "phoneNumbers";
inline const CNKeyDescriptor CNContactEmailAddressesKey = "emailAddresses";
inline const CNKeyDescriptor CNContactPostalAddressesKey = "postalAddresses";
inline const CNKeyDescriptor CNContactDatesKey = "dates";
inline const CNKeyDescriptor CNContactUrlAddressesKey = "urlAddresses";
inline const CNKeyDescriptor CNContactSocialProfilesKey = "socialProfiles";
inline const CNKeyDescriptor CNContactInstantMessageAddressesKey = "instantMessageAddresses";
inline const CNKeyDescriptor CNContactRelationsKey = "relations";

// Every property of a contact (a plain value). A property that was not fetched is empty.
struct CNContactProperties {
    std::string identifier;
    std::string namePrefix;
    std::string givenName;
    std::string middleName;
    std::string familyName;
    std::string previousFamilyName;
    std::string nameSuffix;
    std::string nickname;
    std::string organizationName;
    std::string departmentName;
    std::string jobTitle;
    std::string phoneticGivenName;
    std::string phoneticMiddleName;
    std::string phoneticFamilyName;
    std::string phoneticOrganizationName;
    std::optional<NSDateComponents> birthday;
    std::optional<NSDateComponents> nonGregorianBirthday;
    std::string note;
    std::optional<NSData> imageData;
    std::optional<NSData> thumbnailImageData;
    std::vector<CNLabeledValue<CNPhoneNumber>> phoneNumbers;
    std::vector<CNLabeledValue<std::string>> emailAddresses;
    std::vector<CNLabeledValue<CNPostalAddress>> postalAddresses;
    std::vector<CNLabeledValue<NSDateComponents>> dates;
    std::vector<CNLabeledValue<std::string>> urlAddresses;
    std::vector<CNLabeledValue<CNSocialProfile>> socialProfiles;
    std::vector<CNLabeledValue<CNInstantMessageAddress>> instantMessageAddresses;
    std::vector<CNLabeledValue<CNContactRelation>> relations;

    // A copy holding only the properties the keys name (and the identifier).
    CNContactProperties onlyKeys(const std::set<CNKeyDescriptor>& keys) const;
};

// Which contacts a fetch request asks for.
struct CNContactPredicate {
    enum class Kind { MatchingName, WithIdentifiers };
    Kind kind = Kind::MatchingName;
    std::string name;
    std::vector<std::string> identifiers;

    bool evaluate(const CNContactProperties& contact) const;
};

// A contact as the store answered it: the properties that were fetched.
class CNContact : public NSObject {
public:
    CNContact(CNContactProperties properties, std::set<CNKeyDescriptor> fetchedKeys)
        : properties_(std::move(properties)), fetchedKeys_(std::move(fetchedKeys)) {}

    const std::string& identifier() const { return properties_.identifier; }
    const CNContactProperties& properties() const { return properties_; }
    // YES when the property was fetched (the identifier always is).
    bool isKeyAvailable(const CNKeyDescriptor& key) const;

    // Contacts whose name has a word starting with each word of the text, ignoring case
    // and diacritics ("jo" finds "José Álvarez", "alv jo" too).
    static CNContactPredicate predicateForContactsMatchingName(const std::string& name);
    static CNContactPredicate predicateForContactsWithIdentifiers(std::vector<std::string> identifiers);

protected:
    CNContactProperties properties_;
    std::set<CNKeyDescriptor> fetchedKeys_;
};

// A new contact, filled in before it is saved.
class CNMutableContact : public CNContact {
public:
    CNMutableContact() : CNContact({}, {}) {}
    using CNContact::properties;
    CNContactProperties& properties() { return properties_; }
};

using CNContactPtr = std::shared_ptr<CNContact>;
