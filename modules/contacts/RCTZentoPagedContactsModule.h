#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "modules/contacts/ZTZentoContactsManager.h"
#include "platform/contacts/CNContactFormatter.h"
#include "platform/runtime/RCTBridgeModule.h"

// Pages through the address book for the scripts, known to them as
// "ReactNativeZentoPagedContacts". A script names any number of lists; each keeps the sorted
// identifiers of its contacts once and hands out pages of contact maps holding only the keys
// asked for:
//   getAuthorizationStatus() → 0 not determined, 1 restricted, 2 denied, 3 authorized
//   requestAccess(list) → granted (a failed prompt rejects with the error's code as text)
//   dispose(list), setNameMatch(list, text or null)
//   contactsCount(list), getContactsWithRange(list, offset, count, keys),
//   getContactsWithIdentifiers(list, identifiers, keys)
//   addContact(data, list) → null, or rejects "add_contact_failed"
// The constants name the keys ("givenName", "displayName", ...) and the four statuses. Dates
// come as UTC texts ("1990-05-16T15:00:00.000Z"), images as Base64.
class RCTZentoPagedContactsModule : public RCTBridgeModule {
public:
    static constexpr const char* kName = "ReactNativeZentoPagedContacts";
    static void registerModule();

    void exportMethods(RCTMethodExporter& exporter) override;
    ScriptValue constantsToExport() override;
    // "RCTZentoPagedContactsModule", made when first asked for.
    dispatch_queue_t methodQueue() override;

    void getAuthorizationStatus(RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    void requestAccess(std::string list, RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    void dispose(std::string list);
    void setNameMatch(std::string list, std::optional<std::string> nameMatch);
    void contactsCount(std::string list, RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    void getContactsWithRange(std::string list, size_t offset, size_t batchSize, ScriptArray keys,
                              RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    void getContactsWithIdentifiers(std::string list, ScriptArray identifiers, ScriptArray keys,
                                    RCTPromiseResolveBlock resolve, RCTPromiseRejectBlock reject);
    void addContact(ScriptMap contactData, std::string list, RCTPromiseResolveBlock resolve,
                    RCTPromiseRejectBlock reject);

private:
    std::shared_ptr<ZTZentoContactsManager> _managerForIdentifier(const std::string& list);
    static std::vector<CNKeyDescriptor> _keysToFetchIncludingManadatoryKeys(
        const std::vector<std::string>& keys);
    ScriptValue _transformCNContactsToContactDatas(const std::vector<CNContactPtr>& contacts,
                                                   const std::vector<std::string>& keys,
                                                   ZTZentoContactsManager& managerForObscureContacts) const;
    static void _updateCNContactWithContactData(CNMutableContact& contact, const ScriptValue& data);
    // The content of an http or https URL, read with a time-out; never a local file.
    static std::optional<NSData> imageDataFromUrl(const std::string& url);

    dispatch_queue_t methodQueue_;
    dispatch_queue_t managerDispatchQueue_ = dispatch_queue_create("_managerDispatchQueue");
    std::map<std::string, std::shared_ptr<ZTZentoContactsManager>> managers_;
    CNContactFormatter displayNameFormatter_{CNContactFormatterStyle::FullName};
};
