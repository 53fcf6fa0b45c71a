#include "platform/contacts/CNContact.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <map>

namespace {

using PropertyCopy = void (*)(CNContactProperties& to, const CNContactProperties& from);

template <auto Member>
void copyProperty(CNContactProperties& to, const CNContactProperties& from) {
    to.*Member = from.*Member;
}

const std::map<CNKeyDescriptor, PropertyCopy>& propertyCopies() {
    using P = CNContactProperties;
    static const auto* copies = new std::map<CNKeyDescriptor, PropertyCopy>{
        {CNContactNamePrefixKey, copyProperty<&P::namePrefix>},
        {CNContactGivenNameKey, copyProperty<&P::givenName>},
        {CNContactMiddleNameKey, copyProperty<&P::middleName>},
        {CNContactFamilyNameKey, copyProperty<&P::familyName>},
        {CNContactPreviousFamilyNameKey, copyProperty<&P::previousFamilyName>},
        {CNContactNameSuffixKey, copyProperty<&P::nameSuffix>},
        {CNContactNicknameKey, copyProperty<&P::nickname>},
        {CNContactOrganizationNameKey, copyProperty<&P::organizationName>},
        {CNContactDepartmentNameKey, copyProperty<&P::departmentName>},
        {CNContactJobTitleKey, copyProperty<&P::jobTitle>},
        {CNContactPhoneticGivenNameKey, copyProperty<&P::phoneticGivenName>},
        {CNContactPhoneticMiddleNameKey, copyProperty<&P::phoneticMiddleName>},
        {CNContactPhoneticFamilyNameKey, copyProperty<&P::phoneticFamilyName>},
        {CNContactPhoneticOrganizationNameKey, copyProperty<&P::phoneticOrganizationName>},
        {CNContactBirthdayKey, copyProperty<&P::birthday>},
        {CNContactNonGregorianBirthdayKey, copyProperty<&P::nonGregorianBirthday>},
        {CNContactNoteKey, copyProperty<&P::note>},
        {CNContactImageDataKey, copyProperty<&P::imageData>},
        {CNContactThumbnailImageDataKey, copyProperty<&P::thumbnailImageData>},
        {CNContactPhoneNumbersKey, copyProperty<&P::phoneNumbers>},
        {CNContactEmailAddressesKey, copyProperty<&P::emailAddresses>},
        {CNContactPostalAddressesKey, copyProperty<&P::postalAddresses>},
        {CNContactDatesKey, copyProperty<&P::dates>},
        {CNContactUrlAddressesKey, copyProperty<&P::urlAddresses>},
        {CNContactSocialProfilesKey, copyProperty<&P::socialProfiles>},
        {CNContactInstantMessageAddressesKey, copyProperty<&P::instantMessageAddresses>},
        {CNContactRelationsKey, copyProperty<&P::relations>},
    };
    return *copies;
}

// The words of a text with case and diacritics folded away: "José-Luis" gives "jose", "luis".
std::vector<icu::UnicodeString> foldedWords(const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* decompose = icu::Normalizer2::getNFDInstance(status);
    icu::UnicodeString decomposed = decompose->normalize(icu::UnicodeString::fromUTF8(text), status);
    if (U_FAILURE(status))
        return {};
    std::vector<icu::UnicodeString> words;
    icu::UnicodeString word;
    for (int32_t i = 0; i < decomposed.length();) {
        UChar32 c = decomposed.char32At(i);
        i += U16_LENGTH(c);
        if (u_charType(c) == U_NON_SPACING_MARK)
            continue;
        if (u_isalnum(c)) {
            word.append(c);
        } else if (!word.isEmpty()) {
            words.push_back(word.foldCase());
            word.remove();
        }
    }
    if (!word.isEmpty())
        words.push_back(word.foldCase());
    return words;
}

bool nameMatches(const std::string& query, const CNContactProperties& contact) {
    std::vector<icu::UnicodeString> nameWords;
    for (const auto* part : {&contact.givenName, &contact.middleName, &contact.familyName, &contact.nickname,
                             &contact.organizationName}) {
        auto words = foldedWords(*part);
        nameWords.insert(nameWords.end(), words.begin(), words.end());
    }
    auto queryWords = foldedWords(query);
    return std::all_of(queryWords.begin(), queryWords.end(), [&](const icu::UnicodeString& wanted) {
        return std::any_of(nameWords.begin(), nameWords.end(),
                           [&](const icu::UnicodeString& word) { return word.startsWith(wanted); });
    });
}

}  // namespace

CNContactProperties CNContactProperties::onlyKeys(const std::set<CNKeyDescriptor>& keys) const {
    CNContactProperties copy;
    copy.identifier = identifier;
    for (const auto& key : keys) {
        auto found = propertyCopies().find(key);
        if (found != propertyCopies().end())
            found->second(copy, *this);
    }
    return copy;
}

bool CNContact::isKeyAvailable(const CNKeyDescriptor& key) const {
    return key == CNContactIdentifierKey || fetchedKeys_.count(key) > 0;
}

CNContactPredicate CNContact::predicateForContactsMatchingName(const std::string& name) {
    return {CNContactPredicate::Kind::MatchingName, name, {}};
}

CNContactPredicate CNContact::predicateForContactsWithIdentifiers(std::vector<std::string> identifiers) {
    return {CNContactPredicate::Kind::WithIdentifiers, {}, std::move(identifiers)};
}

bool CNContactPredicate::evaluate(const CNContactProperties& contact) const {
    if (kind == Kind::WithIdentifiers)
        return std::find(identifiers.begin(), identifiers.end(), contact.identifier) != identifiers.end();
    return nameMatches(name, contact);
}
