/*
 * Answers the app's contact calls from the shared ContactsDatabase. Reads and saves first pass the
 * permission check in readable, so an app calls requestAccessForEntityType beforehand. A fetch
 * then copies the records, filters them, sorts them and cuts each one down to the requested keys
 * before handing it out. The store keeps no contacts itself, so two stores see the same address
 * book.
 */
#include "platform/contacts/CNContactStore.h"

#include <algorithm>

#include "platform/contacts/ContactsDatabase.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSString+NSLocalizedComparison.h"

namespace {

NSErrorPtr contactsError(CNErrorCode code, const std::string& description) {
    return NSError::errorWithDomain(CNErrorDomain, code, {{NSLocalizedDescriptionKey, description}});
}

// Any status but Authorized fails, NotDetermined included: no prompt is shown from here. The error
// is filled in only on failure and only when the caller passed a place for it.
bool readable(NSErrorPtr* error) {
    if (ContactsDatabase::shared().authorizationStatus() == CNAuthorizationStatus::Authorized)
        return true;
    if (error)
        *error = contactsError(CNErrorCodeAuthorizationDenied, "Access Denied");
    return false;
}

// Sorts by the names the order puts first, compared as the user's language sorts them;
// contacts with equal names keep the order they were added in.
void sortRecords(std::vector<CNContactProperties>& records, CNContactSortOrder order) {
    // The user's choice is looked up before the None check, so a user order of None also leaves
    // the records in stored order.
    if (order == CNContactSortOrder::UserDefault)
        order = ContactsDatabase::shared().userSortOrder();
    if (order == CNContactSortOrder::None)
        return;
    NSLocalizedComparison::Collation collation;
    auto compare = [&](const std::string& a, const std::string& b) { return collation.compare(a, b); };
    bool givenFirst = order == CNContactSortOrder::GivenName;
    std::stable_sort(records.begin(), records.end(),
                     [&](const CNContactProperties& a, const CNContactProperties& b) {
                         const auto& a1 = givenFirst ? a.givenName : a.familyName;
                         const auto& b1 = givenFirst ? b.givenName : b.familyName;
                         // The second name decides only on a tie: by family name, "Lee, Ann" goes
                         // before "Lee, Bob", and both before "Moss, Al".
                         if (int first = compare(a1, b1))
                             return first < 0;
                         const auto& a2 = givenFirst ? a.familyName : a.givenName;
                         const auto& b2 = givenFirst ? b.familyName : b.givenName;
                         return compare(a2, b2) < 0;
                     });
}

std::set<CNKeyDescriptor> keySet(const std::vector<CNKeyDescriptor>& keys) {
    std::set<CNKeyDescriptor> set(keys.begin(), keys.end());
    // Added even when not asked for, so the identifier counts as fetched in every contact handed
    // out.
    set.insert(CNContactIdentifierKey);
    return set;
}

}  // namespace

CNAuthorizationStatus CNContactStore::authorizationStatusForEntityType(CNEntityType entityType) {
    return ContactsDatabase::shared().authorizationStatus();
}

void CNContactStore::requestAccessForEntityType(
    CNEntityType entityType, std::function<void(bool granted, const NSErrorPtr& error)> completion) {
    // The prompt is answered here, on the caller's thread, so the status may already have changed
    // before the completion runs.
    auto answer = ContactsDatabase::shared().prompt();
    dispatch_async(dispatch_get_global_queue(), [answer, completion = std::move(completion)] {
        completion(answer.granted, answer.error);
    });
}

bool CNContactStore::enumerateContactsWithFetchRequest(
    const CNContactFetchRequest& request, NSErrorPtr* error,
    const std::function<void(const CNContactPtr& contact, bool* stop)>& block) {
    if (!readable(error))
        return false;
    // This is a copy, so the block may add contacts through the store without disturbing the loop;
    // they show up in the next fetch.
    auto records = ContactsDatabase::shared().records();
    if (request.predicate) {
        std::erase_if(
            records, [&](const CNContactProperties& record) { return !request.predicate->evaluate(record); });
    }
    sortRecords(records, request.sortOrder);
    auto keys = keySet(request.keysToFetch);
    for (const auto& record : records) {
        bool stop = false;
        block(std::make_shared<CNContact>(record.onlyKeys(keys), keys), &stop);
        // Stopping early still counts as success.
        if (stop)
            break;
    }
    return true;
}

CNContactPtr CNContactStore::unifiedContactWithIdentifier(const std::string& identifier,
                                                          const std::vector<CNKeyDescriptor>& keys,
                                                          NSErrorPtr* error) {
    if (!readable(error))
        return nullptr;
    auto record = ContactsDatabase::shared().recordWithIdentifier(identifier);
    if (!record) {
        if (error)
            *error = contactsError(CNErrorCodeRecordDoesNotExist, "Record does not exist");
        return nullptr;
    }
    auto fetched = keySet(keys);
    return std::make_shared<CNContact>(record->onlyKeys(fetched), fetched);
}

bool CNContactStore::executeSaveRequest(const CNSaveRequest& request, NSErrorPtr* error) {
    if (!readable(error))
        return false;
    for (const auto& addition : request.additions) {
        CNContactProperties record = addition.contact->properties();
        // The identifier is cleared in the copy so that addRecord makes a new one, which is then
        // written back to the caller's contact. Saving the same contact twice therefore adds two
        // records.
        record.identifier.clear();
        addition.contact->properties().identifier = ContactsDatabase::shared().addRecord(std::move(record));
    }
    return true;
}
