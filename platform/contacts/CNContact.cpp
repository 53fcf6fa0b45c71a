/*
 * Copies chosen contact properties by key and decides whether a contact matches a predicate. A
 * table maps each key to a function that copies one member, and onlyKeys runs the functions for
 * the keys it is given. A name predicate breaks the query and the contact's names into folded
 * words and compares them by prefix, while an identifier predicate needs an exact match. The ICU
 * objects behind the folding are made once per thread and reused.
 */
#include "platform/contacts/CNContact.h"

#include <unicode/brkiter.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <map>
#include <memory>

namespace {

using PropertyCopy = void (*)(CNContactProperties& to, const CNContactProperties& from);

// Each member pointer makes its own plain function, so members of different types fit one
// PropertyCopy signature.
template <auto Member>
void copyProperty(CNContactProperties& to, const CNContactProperties& from) {
    to.*Member = from.*Member;
}

// A property without an entry here is never copied by onlyKeys. The identifier has none because
// onlyKeys copies it whatever the keys are.
const std::map<CNKeyDescriptor, PropertyCopy>& propertyCopies() {
    using P = CNContactProperties;
    // Built on the first call and never deleted, so it stays usable while other static objects are
    // destroyed at exit.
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

// Folds diacritics away and writes Latin letters that have no decomposition ("Ł", "ø",
// "ß") as their plain letters. One per thread: a transliterator is costly to make and not
// to be shared between threads.
const icu::Transliterator* diacriticFolding() {
    thread_local std::unique_ptr<icu::Transliterator> folding = [] {
        UErrorCode status = U_ZERO_ERROR;
        // The order matters: NFD splits "é" into "e" and a combining mark, the removal drops the
        // mark, NFC recomposes what is left, and Latin-ASCII then handles letters such as "ø" that
        // NFD does not split.
        std::unique_ptr<icu::Transliterator> made(icu::Transliterator::createInstance(
            icu::UnicodeString::fromUTF8("NFD; [:Nonspacing Mark:] Remove; NFC; Latin-ASCII"), UTRANS_FORWARD,
            status));
        // A failure is remembered as null for the rest of the thread; foldedWords then folds case
        // only.
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return folding.get();
}

// The words of a text (as the locale library breaks words: marks stay with their letters)
// with case and diacritics folded away: "José-Luis" gives "jose", "luis"; "Łukasz" "lukasz".
std::vector<icu::UnicodeString> foldedWords(const std::string& text) {
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    thread_local std::unique_ptr<icu::BreakIterator> breaks = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    if (!breaks)
        return {};
    // The iterator is shared by all calls on this thread, so it must be given the new text before
    // first() is asked for.
    breaks->setText(unicode);
    std::vector<icu::UnicodeString> words;
    int32_t start = breaks->first();
    // Walks neighbouring boundaries: "José-Luis" breaks at 0, 4, 5 and 9, giving "José", a "-"
    // that is skipped, and "Luis".
    for (int32_t end = breaks->next(); end != icu::BreakIterator::DONE; start = end, end = breaks->next()) {
        if (breaks->getRuleStatus() < UBRK_WORD_NONE_LIMIT)
            continue;  // spaces and punctuation
        // A copy of the range, because folding works in place and can change the length ("ß"
        // becomes "ss"), which would shift the boundaries still to come in the text.
        icu::UnicodeString word(unicode, start, end - start);
        if (const auto* folding = diacriticFolding())
            folding->transliterate(word);
        words.push_back(word.foldCase());
    }
    return words;
}

// Each query word must begin some word of the name, in any order and across fields: "gar jo" finds
// José García, but "ose" does not, since only beginnings count. A query without words matches
// every contact, as all_of is true for an empty range.
bool nameMatches(const std::string& query, const CNContactProperties& contact) {
    std::vector<icu::UnicodeString> nameWords;
    // Only these five fields are searched; a phonetic or previous family name does not match.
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
        // A key without an entry is skipped silently, and properties not asked for keep their
        // default values.
        if (found != propertyCopies().end())
            found->second(copy, *this);
    }
    return copy;
}

bool CNContact::isKeyAvailable(const CNKeyDescriptor& key) const {
    // The identifier counts as available even when it was not among the fetched keys, in step with
    // onlyKeys, which always copies it.
    return key == CNContactIdentifierKey || fetchedKeys_.count(key) > 0;
}

CNContactPredicate CNContact::predicateForContactsMatchingName(const std::string& name) {
    // The braces fill the kind, the name and the identifiers in that order; the field that the
    // kind does not use stays empty.
    return {CNContactPredicate::Kind::MatchingName, name, {}};
}

CNContactPredicate CNContact::predicateForContactsWithIdentifiers(std::vector<std::string> identifiers) {
    return {CNContactPredicate::Kind::WithIdentifiers, {}, std::move(identifiers)};
}

bool CNContactPredicate::evaluate(const CNContactProperties& contact) const {
    // Identifiers are compared exactly, without folding, and an empty list matches no contact.
    if (kind == Kind::WithIdentifiers)
        return std::find(identifiers.begin(), identifiers.end(), contact.identifier) != identifiers.end();
    return nameMatches(name, contact);
}
