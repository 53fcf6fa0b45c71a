/*
 * Reads the address book in two steps: one pass gathers just the sorted identifiers and caches
 * them, and later calls fetch contacts for a slice of that cache or for identifiers the caller
 * supplies. Both of those paths end in fetchContacts, which puts the store's answer back into the
 * order of the identifiers passed in. Changing the name match or dropping the cache forces a new
 * first pass; saving a contact does not. Failures in these reads are logged, not returned.
 */
#include "modules/contacts/ZTZentoContactsManager.h"

#include <algorithm>
#include <unordered_map>

#include "platform/foundation/NSLog.h"

CNAuthorizationStatus ZTZentoContactsManager::authorizationStatus() {
    return CNContactStore::authorizationStatusForEntityType(CNEntityType::Contacts);
}

void ZTZentoContactsManager::requestAccessWithCompletionHandler(
    std::function<void(bool granted, const NSErrorPtr& error)> completion) {
    if (authorizationStatus() == CNAuthorizationStatus::Authorized) {
        completion(true, nullptr);
        return;
    }
    // The callback captures the completion alone, not the manager, so it touches no member when
    // the user's answer arrives late.
    store_->requestAccessForEntityType(
        CNEntityType::Contacts, [completion = std::move(completion)](bool granted, const NSErrorPtr& error) {
            if (error) {
                NSLog("Contact manager got error when attempting to request access: %s",
                      error->localizedDescription().c_str());
            }
            completion(granted, error);
        });
}

void ZTZentoContactsManager::setNameMatch(std::optional<std::string> nameMatch) {
    nameMatch_ = std::move(nameMatch);
    chachedIdentifiers_.reset();
}

// The reference points into the cache, so it holds only until setNameMatch or
// dropCachedIdentifiers runs. Whatever a failed read gathered, even nothing, is cached too and
// stays until one of those calls.
const std::vector<std::string>& ZTZentoContactsManager::_chachedIdentifiers() {
    if (chachedIdentifiers_)
        return *chachedIdentifiers_;
    CNContactFetchRequest request({CNContactIdentifierKey});
    // Linked cards of one person count as a single contact. fetchContacts sets the same flag, so
    // both reads deal in the same unified entries.
    request.unifyResults = true;
    request.sortOrder = CNContactSortOrder::GivenName;
    if (nameMatch_)
        request.predicate = CNContact::predicateForContactsMatchingName(*nameMatch_);
    std::vector<std::string> identifiers;
    NSErrorPtr error;
    bool read = store_->enumerateContactsWithFetchRequest(
        request, &error,
        [&](const CNContactPtr& contact, bool*) { identifiers.push_back(contact->identifier()); });
    if (!read) {
        NSLog("Contact manager failed to obtain contact identifiers with error: %s",
              error ? error->localizedDescription().c_str() : "(none)");
    }
    chachedIdentifiers_ = std::move(identifiers);
    return *chachedIdentifiers_;
}

std::vector<CNContactPtr> ZTZentoContactsManager::contactsWithRange(
    size_t offset, size_t count, const std::vector<CNKeyDescriptor>& keys) {
    const auto& all = _chachedIdentifiers();
    if (count == 0 || offset >= all.size())
        return {};
    // Comparing count with what remains, before adding offset, keeps a huge count from
    // overflowing. With 25 identifiers, offset 20 and count 10, min(10, 5) gives end 25, a page of
    // five.
    size_t end = offset + std::min(count, all.size() - offset);
    std::vector<std::string> page(all.begin() + static_cast<long>(offset),
                                  all.begin() + static_cast<long>(end));
    return fetchContacts(page, keys, "Contact manager failed to obtain contact from range with error: %s");
}

std::vector<CNContactPtr> ZTZentoContactsManager::contactsWithIdentifiers(
    const std::vector<std::string>& identifiers, const std::vector<CNKeyDescriptor>& keys) {
    if (identifiers.empty())
        return {};
    return fetchContacts(identifiers, keys,
                         "Contact manager failed to obtain contact from identifiers with error: %s");
}

// Both callers return early on an empty request, so identifiers is not empty here. failureLog must
// hold exactly one %s, for the error's description.
std::vector<CNContactPtr> ZTZentoContactsManager::fetchContacts(const std::vector<std::string>& identifiers,
                                                                const std::vector<CNKeyDescriptor>& keys,
                                                                const char* failureLog) {
    CNContactFetchRequest request(keys);
    request.unifyResults = true;
    request.sortOrder = CNContactSortOrder::UserDefault;
    request.predicate = CNContact::predicateForContactsWithIdentifiers(identifiers);
    std::vector<CNContactPtr> contacts;
    NSErrorPtr error;
    bool read = store_->enumerateContactsWithFetchRequest(
        request, &error, [&](const CNContactPtr& contact, bool*) { contacts.push_back(contact); });
    if (!read)
        NSLog(failureLog, error ? error->localizedDescription().c_str() : "(none)");
    // The store answers in the user's order, which need not be the list's: a page that came
    // back in it would shuffle the contacts at every page boundary.
    std::unordered_map<std::string, size_t> position;
    // emplace keeps the first index of a repeated identifier: A, B, A gives A 0 and B 1. Asked for
    // C, A, B and answered A, B, C, the sort restores C, A, B.
    for (size_t i = 0; i < identifiers.size(); ++i) position.emplace(identifiers[i], i);
    std::stable_sort(contacts.begin(), contacts.end(), [&](const CNContactPtr& a, const CNContactPtr& b) {
        return position[a->identifier()] < position[b->identifier()];
    });
    return contacts;
}

CNContactPtr ZTZentoContactsManager::contactWithIdentifier(const std::string& identifier,
                                                           const std::vector<CNKeyDescriptor>& keys) {
    return store_->unifiedContactWithIdentifier(identifier, keys, nullptr);
}

bool ZTZentoContactsManager::saveContact(const std::shared_ptr<CNMutableContact>& contact,
                                         NSErrorPtr* error) {
    CNSaveRequest request;
    // Naming no container means the default one. The cached identifiers stay as they are, so the
    // new contact can enter the list only after the cache is dropped and read again.
    request.addContact(contact, std::nullopt);
    return store_->executeSaveRequest(request, error);
}
