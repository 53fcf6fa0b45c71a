/*
 * Serves an address book to scripts in pages, by identifier, and lets them add contacts. Scripts
 * name a list with each call that reads or writes contacts; each name has its own manager, made on
 * first use and kept until it is disposed of, in a map that is touched only on one dispatch queue.
 * A read turns the script's keys into the keys to fetch, has the list's manager fetch the
 * contacts, and builds one map per contact through a table from key to reader function. Adding
 * goes the other way: the script's map fills a new contact, which the manager then saves.
 */
#include "modules/contacts/RCTZentoPagedContactsModule.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/foundation/NSData+NSURLLoading.h"

RCT_EXPORT_MODULE(RCTZentoPagedContactsModule, RCTZentoPagedContactsModule::kName);

namespace {

const char* const kDisplayNameKey = "displayName";

// The value conversion of the contact maps, one overload per kind of property value; null
// stands for "no value".
ScriptValue contactValue(const std::string& text) {
    return text;
}
ScriptValue contactValue(const CNPhoneNumber& number) {
    return number.stringValue;
}
ScriptValue contactValue(const CNPostalAddress& address) {
    return address.dictionaryRepresentation();
}
ScriptValue contactValue(const CNSocialProfile& profile) {
    return profile.dictionaryRepresentation();
}
ScriptValue contactValue(const CNInstantMessageAddress& address) {
    return address.dictionaryRepresentation();
}
ScriptValue contactValue(const CNContactRelation& relation) {
    return relation.name;
}
ScriptValue contactValue(const NSData& data) {
    // Image bytes reach the scripts as base64 text.
    return data.base64EncodedString();
}
// The instant the components give in their own calendar, written in UTC: a local midnight
// in Tokyo is "…T15:00:00.000Z" of the day before, never the local digits marked as UTC.
ScriptValue contactValue(const NSDateComponents& components) {
    auto date = components.date();
    // Components that make no date give null: a birthday is then left out of the contact's map,
    // and an entry of a labeled list keeps its label but has no "value".
    if (!date)
        return nullptr;
    return date->ISO8601String();
}
// This template and the two after it unwrap a value layer by layer, down to one of the overloads
// above: a list of labeled phone numbers goes through the vector, the labeled value and then the
// number. An overload for a new kind of value must stand above the templates, since they find only
// those declared before them.
template <class T>
ScriptValue contactValue(const std::optional<T>& value) {
    return value ? contactValue(*value) : ScriptValue();
}
template <class T>
ScriptValue contactValue(const CNLabeledValue<T>& labeled) {
    // "label" is always present, as an empty string when the entry has none, so scripts need not
    // test for it.
    ScriptValue map = {
        {"label", labeled.label ? CNLabeledValue<T>::localizedStringForLabel(*labeled.label) : ""}};
    ScriptValue value = contactValue(labeled.value);
    if (!value.is_null())
        map["value"] = std::move(value);
    return map;
}
template <class T>
ScriptValue contactValue(const std::vector<T>& list) {
    // Starts as an array, not as a default value, so that an empty list is still an array and not
    // null.
    ScriptValue array = ScriptValue::array();
    for (const auto& element : list) array.push_back(contactValue(element));
    return array;
}

using ContactPropertyReader = ScriptValue (*)(const CNContactProperties& contact);

// Makes one plain function per field, so that fields of different types fit the same function
// pointer; the field's type picks the contactValue overload at compile time.
template <auto Member>
ScriptValue readContactProperty(const CNContactProperties& contact) {
    return contactValue(contact.*Member);
}

// The table of readable properties. It decides both which keys the scripts get as constants and
// which keys a contact's map can hold, so a new property needs only a line here, and an overload
// if its type is new. The display name is missing because it is computed from several properties,
// not read from one.
const std::map<CNKeyDescriptor, ContactPropertyReader>& contactPropertyReaders() {
    using P = CNContactProperties;
    // Built once, on the first call, and never deleted, so the reference stays valid even while
    // other static objects are being destroyed at exit.
    static const auto* readers = new std::map<CNKeyDescriptor, ContactPropertyReader>{
        {CNContactIdentifierKey, readContactProperty<&P::identifier>},
        {CNContactNamePrefixKey, readContactProperty<&P::namePrefix>},
        {CNContactGivenNameKey, readContactProperty<&P::givenName>},
        {CNContactMiddleNameKey, readContactProperty<&P::middleName>},
        {CNContactFamilyNameKey, readContactProperty<&P::familyName>},
        {CNContactPreviousFamilyNameKey, readContactProperty<&P::previousFamilyName>},
        {CNContactNameSuffixKey, readContactProperty<&P::nameSuffix>},
        {CNContactNicknameKey, readContactProperty<&P::nickname>},
        {CNContactOrganizationNameKey, readContactProperty<&P::organizationName>},
        {CNContactDepartmentNameKey, readContactProperty<&P::departmentName>},
        {CNContactJobTitleKey, readContactProperty<&P::jobTitle>},
        {CNContactPhoneticGivenNameKey, readContactProperty<&P::phoneticGivenName>},
        {CNContactPhoneticMiddleNameKey, readContactProperty<&P::phoneticMiddleName>},
        {CNContactPhoneticFamilyNameKey, readContactProperty<&P::phoneticFamilyName>},
        {CNContactPhoneticOrganizationNameKey, readContactProperty<&P::phoneticOrganizationName>},
        {CNContactBirthdayKey, readContactProperty<&P::birthday>},
        {CNContactNonGregorianBirthdayKey, readContactProperty<&P::nonGregorianBirthday>},
        {CNContactNoteKey, readContactProperty<&P::note>},
        {CNContactImageDataKey, readContactProperty<&P::imageData>},
        {CNContactThumbnailImageDataKey, readContactProperty<&P::thumbnailImageData>},
        {CNContactPhoneNumbersKey, readContactProperty<&P::phoneNumbers>},
        {CNContactEmailAddressesKey, readContactProperty<&P::emailAddresses>},
        {CNContactPostalAddressesKey, readContactProperty<&P::postalAddresses>},
        {CNContactDatesKey, readContactProperty<&P::dates>},
        {CNContactUrlAddressesKey, readContactProperty<&P::urlAddresses>},
        {CNContactSocialProfilesKey, readContactProperty<&P::socialProfiles>},
        {CNContactInstantMessageAddressesKey, readContactProperty<&P::instantMessageAddresses>},
        {CNContactRelationsKey, readContactProperty<&P::relations>},
    };
    return *readers;
}

// Null, "" and [] count as empty; any other value, such as a map, does not.
bool isEmptyContactValue(const ScriptValue& value) {
    return value.is_null() || (value.is_string() && value.get_ref<const std::string&>().empty()) ||
           (value.is_array() && value.empty());
}

// The first e-mail address, else the first phone number, of those the contact was fetched with.
std::string firstAddressOf(const CNContact& contact) {
    const auto& p = contact.properties();
    // Availability is asked before the list is looked at, so a property that was not fetched is
    // passed over like an empty one.
    if (contact.isKeyAvailable(CNContactEmailAddressesKey) && !p.emailAddresses.empty())
        return p.emailAddresses.front().value;
    if (contact.isKeyAvailable(CNContactPhoneNumbersKey) && !p.phoneNumbers.empty())
        return p.phoneNumbers.front().value.stringValue;
    // An empty result tells the caller to look further, or to do without a name.
    return {};
}

// Elements that are not strings are dropped without an error; the order and any duplicates stay.
std::vector<std::string> stringsOf(const ScriptValue& list) {
    std::vector<std::string> strings;
    for (const auto& element : list) {
        if (element.is_string())
            strings.push_back(element.get<std::string>());
    }
    return strings;
}

// Used for web and e-mail addresses. An entry needs both a label and a value, or it is skipped,
// and anything but an array gives an empty list. Labels are kept as the script wrote them, unlike
// those of phone numbers.
std::vector<CNLabeledValue<std::string>> labeledTextsFrom(const ScriptValue& list) {
    std::vector<CNLabeledValue<std::string>> texts;
    if (!list.is_array())
        return texts;
    for (const auto& entry : list) {
        auto label = script::stringForKey(entry, "label");
        auto value = script::stringForKey(entry, "value");
        if (label && value)
            texts.push_back({label, *value});
    }
    return texts;
}

// Turns three words, matched with their exact case, into the address book's own labels. Any other
// text is kept as a label of its own: "mobile" is translated, "Mobile" stays "Mobile".
std::string phoneLabelFrom(const std::string& label) {
    if (label == "main")
        return CNLabelPhoneNumberMain;
    if (label == "mobile")
        return CNLabelPhoneNumberMobile;
    if (label == "iPhone")
        return CNLabelPhoneNumberiPhone;
    return label;
}

}  // namespace

void RCTZentoPagedContactsModule::registerModule() {
    RCTRegisterModule<RCTZentoPagedContactsModule>("RCTZentoPagedContactsModule", kName);
}

void RCTZentoPagedContactsModule::exportMethods(RCTMethodExporter& exporter) {
    using M = RCTZentoPagedContactsModule;
    exporter.method("getAuthorizationStatus", &M::getAuthorizationStatus);
    exporter.method("requestAccess", &M::requestAccess);
    exporter.method("dispose", &M::dispose);
    exporter.method("setNameMatch", &M::setNameMatch);
    exporter.method("contactsCount", &M::contactsCount);
    exporter.method("getContactsWithRange", &M::getContactsWithRange);
    exporter.method("getContactsWithIdentifiers", &M::getContactsWithIdentifiers);
    exporter.method("addContact", &M::addContact);
}

ScriptValue RCTZentoPagedContactsModule::constantsToExport() {
    ScriptValue constants = {{kDisplayNameKey, kDisplayNameKey}};
    // Each key stands for itself, so a script can pass the constant back in its list of keys.
    for (const auto& [key, reader] : contactPropertyReaders()) constants[key] = key;
    // These four are cast in the same way as the answer of getAuthorizationStatus, so a script can
    // compare the two directly.
    constants["notDetermined"] = static_cast<long>(CNAuthorizationStatus::NotDetermined);
    constants["restricted"] = static_cast<long>(CNAuthorizationStatus::Restricted);
    constants["denied"] = static_cast<long>(CNAuthorizationStatus::Denied);
    constants["authorized"] = static_cast<long>(CNAuthorizationStatus::Authorized);
    return constants;
}

dispatch_queue_t RCTZentoPagedContactsModule::methodQueue() {
    // Made on first use and kept, so that requestAccess can later return to the very queue given
    // out here.
    if (!methodQueue_)
        methodQueue_ = dispatch_queue_create("RCTZentoPagedContactsModule");
    return methodQueue_;
}

// Finds the list's manager or makes it, so a name that was disposed of simply starts again with a
// fresh manager. It waits for managerDispatchQueue_, so it must not be called from a block already
// running there: on a serial queue that would never return.
std::shared_ptr<ZTZentoContactsManager> RCTZentoPagedContactsModule::_managerForIdentifier(
    const std::string& list) {
    std::shared_ptr<ZTZentoContactsManager> manager;
    dispatch_sync(managerDispatchQueue_, [&] {
        // For a new name, operator[] inserts an empty pointer, which the next lines fill before
        // the block ends.
        auto& entry = managers_[list];
        if (!entry)
            entry = std::make_shared<ZTZentoContactsManager>();
        // The caller gets its own reference, so a dispose in the meantime cannot destroy a manager
        // that is still in use.
        manager = entry;
    });
    return manager;
}

void RCTZentoPagedContactsModule::getAuthorizationStatus(RCTPromiseResolveBlock resolve,
                                                         RCTPromiseRejectBlock reject) {
    resolve(static_cast<long>(ZTZentoContactsManager::authorizationStatus()));
}

void RCTZentoPagedContactsModule::requestAccess(std::string list, RCTPromiseResolveBlock resolve,
                                                RCTPromiseRejectBlock reject) {
    // A waiting permission question does not keep the module alive. The queue is captured on its
    // own because the module may be gone when the answer comes; the promise is settled even then.
    auto weakSelf = this->weakSelf<RCTZentoPagedContactsModule>();
    dispatch_queue_t queue = methodQueue();
    _managerForIdentifier(list)->requestAccessWithCompletionHandler(
        [weakSelf, queue, resolve, reject](bool granted, const NSErrorPtr& error) {
            // Every list read before access was given holds nothing: drop what they hold
            // before the scripts hear the answer, on the queue that reads them.
            dispatch_async(queue, [weakSelf, granted, error, resolve, reject] {
                if (auto self = weakSelf.lock()) {
                    dispatch_sync(self->managerDispatchQueue_, [&] {
                        // Covers all lists, not just the one that asked, and runs whatever the
                        // answer was.
                        for (auto& [name, manager] : self->managers_) manager->dropCachedIdentifiers();
                    });
                }
                // An error takes precedence over the answer. A refusal without an error is not a
                // rejection: the promise resolves with false.
                if (error) {
                    reject(std::to_string(error->code()), error->localizedDescription(), error);
                    return;
                }
                resolve(granted);
            });
        });
}

void RCTZentoPagedContactsModule::dispose(std::string list) {
    // An unknown name does nothing. A call that already holds the manager finishes with it.
    dispatch_sync(managerDispatchQueue_, [&] { managers_.erase(list); });
}

void RCTZentoPagedContactsModule::setNameMatch(std::string list, std::optional<std::string> nameMatch) {
    // As the manager is made on demand, the match can be set before anything has been read from
    // the list.
    _managerForIdentifier(list)->setNameMatch(std::move(nameMatch));
}

void RCTZentoPagedContactsModule::contactsCount(std::string list, RCTPromiseResolveBlock resolve,
                                                RCTPromiseRejectBlock reject) {
    resolve(_managerForIdentifier(list)->contactsCount());
}

void RCTZentoPagedContactsModule::getContactsWithRange(std::string list, size_t offset, size_t batchSize,
                                                       ScriptArray keys, RCTPromiseResolveBlock resolve,
                                                       RCTPromiseRejectBlock reject) {
    // Answered before a manager is looked up, so an empty page neither creates one nor reads the
    // address book.
    if (batchSize == 0) {
        resolve(ScriptValue::array());
        return;
    }
    auto requested = stringsOf(keys);
    auto manager = _managerForIdentifier(list);
    // The widened keys serve only the fetch. The transformation gets the script's own keys, since
    // it must still see "displayName" and must not return properties that were added just to work
    // out the name.
    auto contacts =
        manager->contactsWithRange(offset, batchSize, _keysToFetchIncludingManadatoryKeys(requested));
    resolve(_transformCNContactsToContactDatas(contacts, requested, *manager));
}

void RCTZentoPagedContactsModule::getContactsWithIdentifiers(std::string list, ScriptArray identifiers,
                                                             ScriptArray keys, RCTPromiseResolveBlock resolve,
                                                             RCTPromiseRejectBlock reject) {
    auto wanted = stringsOf(identifiers);
    // Also the case when none of the identifiers given was a string.
    if (wanted.empty()) {
        resolve(ScriptValue::array());
        return;
    }
    auto requested = stringsOf(keys);
    auto manager = _managerForIdentifier(list);
    auto contacts = manager->contactsWithIdentifiers(wanted, _keysToFetchIncludingManadatoryKeys(requested));
    resolve(_transformCNContactsToContactDatas(contacts, requested, *manager));
}

void RCTZentoPagedContactsModule::addContact(ScriptMap contactData, std::string list,
                                             RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject) {
    auto contact = std::make_shared<CNMutableContact>();
    // Fetches the picture as well if the map names one, so this step can last until that download
    // ends or times out.
    _updateCNContactWithContactData(*contact, contactData);
    NSErrorPtr error;
    if (_managerForIdentifier(list)->saveContact(contact, &error)) {
        resolve(nullptr);
        return;
    }
    // The save can fail without filling in an error; the rejection below reads the error's
    // description, so one is made here.
    if (!error) {
        error = NSError::errorWithDomain("RCTZentoPagedContactsModule", 1,
                                         {{NSLocalizedDescriptionKey, "Failed to save contact"}});
    }
    reject("add_contact_failed", error->localizedDescription(), error);
}

// The set removes duplicates. The identifier is always added because each contact's map starts
// with it, whether or not the script asked for it.
std::vector<CNKeyDescriptor> RCTZentoPagedContactsModule::_keysToFetchIncludingManadatoryKeys(
    const std::vector<std::string>& keys) {
    std::set<CNKeyDescriptor> fetch(keys.begin(), keys.end());
    fetch.insert(CNContactIdentifierKey);
    // "displayName" is no address book key, so it is replaced by the keys the formatter needs:
    // {"displayName", "note"} becomes the identifier, the note and the name parts. E-mail
    // addresses and phone numbers are not added, which is why a contact without a name may need a
    // second fetch later.
    if (fetch.erase(kDisplayNameKey)) {
        auto nameKeys =
            CNContactFormatter::descriptorForRequiredKeysForStyle(CNContactFormatterStyle::FullName);
        fetch.insert(nameKeys.begin(), nameKeys.end());
    }
    return {fetch.begin(), fetch.end()};
}

// Builds one map per contact, in the order given. The display name is the first of these that is
// not empty: the formatted name, an address among the properties already fetched, an address
// fetched for this contact alone.
ScriptValue RCTZentoPagedContactsModule::_transformCNContactsToContactDatas(
    const std::vector<CNContactPtr>& contacts, const std::vector<std::string>& keys,
    ZTZentoContactsManager& managerForObscureContacts) const {
    bool wantsDisplayName = std::find(keys.begin(), keys.end(), kDisplayNameKey) != keys.end();
    ScriptValue datas = ScriptValue::array();
    for (const auto& contact : contacts) {
        ScriptValue data = {{CNContactIdentifierKey, contact->identifier()}};
        if (wantsDisplayName) {
            std::string name = displayNameFormatter_.stringFromContact(*contact);
            if (name.empty())
                name = firstAddressOf(*contact);
            if (name.empty()) {
                // One more lookup for each contact that reaches this point, so only those without
                // a name or a fetched address pay for it. It may find nothing, hence the check
                // below.
                auto full = managerForObscureContacts.contactWithIdentifier(
                    contact->identifier(), {CNContactEmailAddressesKey, CNContactPhoneNumbersKey});
                if (full)
                    name = firstAddressOf(*full);
            }
            // A contact with neither a name nor an address gets no display name at all, rather
            // than an empty one.
            if (!name.empty())
                data[kDisplayNameKey] = name;
        }
        for (const auto& key : keys) {
            auto reader = contactPropertyReaders().find(key);
            // Passes over "displayName", handled above, and any key the table does not know.
            if (reader == contactPropertyReaders().end())
                continue;
            ScriptValue value = reader->second(contact->properties());
            // Empty properties are left out, so a script must expect a key it asked for to be
            // missing: a contact with no note and no phone numbers has neither key in its map.
            if (!isEmptyContactValue(value))
                data[key] = std::move(value);
        }
        datas.push_back(std::move(data));
    }
    return datas;
}

void RCTZentoPagedContactsModule::_updateCNContactWithContactData(CNMutableContact& contact,
                                                                  const ScriptValue& data) {
    auto& p = contact.properties();
    // Pairs each script key with the field it fills. The pointers lead straight into the contact,
    // so writing through them changes it.
    const std::pair<const char*, std::string*> texts[] = {
        {"givenName", &p.givenName},
        {"familyName", &p.familyName},
        {"middleName", &p.middleName},
        {"nickname", &p.nickname},
        {"namePrefix", &p.namePrefix},
        {"nameSuffix", &p.nameSuffix},
        {"organizationName", &p.organizationName},
        {"departmentName", &p.departmentName},
        {"jobTitle", &p.jobTitle},
        {"note", &p.note},
    };
    for (const auto& [key, field] : texts) {
        // A key without a text leaves the field as it was, while an empty text is written.
        if (auto text = script::stringForKey(data, key))
            *field = *text;
    }
    if (const auto* phones = script::arrayForKey(data, "phoneNumbers")) {
        for (const auto& entry : *phones) {
            auto value = script::stringForKey(entry, "value");
            // A number needs only its value; without a label it is stored unlabeled, where web and
            // e-mail entries would be skipped.
            if (!value)
                continue;
            auto label = script::stringForKey(entry, "label");
            p.phoneNumbers.push_back(
                {label ? std::optional(phoneLabelFrom(*label)) : std::nullopt, {*value}});
        }
    }
    // The value is passed on whatever its type, because labeledTextsFrom checks for an array
    // itself. The result replaces the list, while phone numbers and postal addresses are appended.
    if (const auto* urls = script::valueForKey(data, "urlAddresses"))
        p.urlAddresses = labeledTextsFrom(*urls);
    if (const auto* emails = script::valueForKey(data, "emailAddresses"))
        p.emailAddresses = labeledTextsFrom(*emails);
    if (const auto* addresses = script::arrayForKey(data, "postalAddresses")) {
        for (const auto& entry : *addresses) {
            auto label = script::stringForKey(entry, "label");
            const ScriptValue* value = script::dictionaryForKey(entry, "value");
            auto street = value ? script::stringForKey(*value, "street") : std::nullopt;
            // Label and street are both required. A street is found only if there is a value map,
            // so this check also guards the uses of *value below.
            if (!label || !street)
                continue;
            CNPostalAddress address;
            address.street = *street;
            // The script's key is "postCode", although the field is postalCode. From here on, a
            // missing part becomes an empty string and does not drop the address.
            address.postalCode = script::stringForKey(*value, "postCode").value_or("");
            address.city = script::stringForKey(*value, "city").value_or("");
            address.country = script::stringForKey(*value, "country").value_or("");
            address.state = script::stringForKey(*value, "state").value_or("");
            p.postalAddresses.push_back({label, address});
        }
    }
    // When the download yields nothing, the contact simply has no picture and can still be saved.
    if (auto url = script::stringForKey(data, "imageUrl"))
        p.imageData = imageDataFromUrl(*url);
}

std::optional<NSData> RCTZentoPagedContactsModule::imageDataFromUrl(const std::string& url) {
    // A script must not be able to copy a file of the app into the address book, nor hold
    // the queue for as long as a server cares to stall.
    NSURLLoadingOptions options;
    options.allowFileURLs = false;
    options.connectTimeoutSeconds = 10;
    options.transferTimeoutSeconds = 30;
    // 16 × 1,048,576 = 16,777,216 bytes, or 16 MiB, which bounds the memory one picture can take.
    options.maximumBytes = 16u << 20;
    return NSURLLoading::dataWithContentsOfURL(url, options);
}
