#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/contacts/CNContactStore.h"

// One list of contacts for the scripts: the identifiers of the contacts it holds (those
// whose name matches, when a match is set), sorted by given name and kept until the match
// changes, and the pages cut from them. Used from one serial queue.
class ZTZentoContactsManager : public NSObject {
public:
    static CNAuthorizationStatus authorizationStatus();
    // Granted at once when access already is; the answer may arrive on any queue.
    void requestAccessWithCompletionHandler(
        std::function<void(bool granted, const NSErrorPtr& error)> completion);

    void setNameMatch(std::optional<std::string> nameMatch);
    // Forgets the identifiers, so that the next use reads the address book again.
    void dropCachedIdentifiers() { chachedIdentifiers_.reset(); }

    const std::vector<std::string>& _chachedIdentifiers();
    size_t contactsCount() { return _chachedIdentifiers().size(); }

    // The contacts of the list from `offset`, at most `count` of them, in the list's order.
    std::vector<CNContactPtr> contactsWithRange(size_t offset, size_t count,
                                                const std::vector<CNKeyDescriptor>& keys);
    // The contacts with these identifiers, in the order given.
    std::vector<CNContactPtr> contactsWithIdentifiers(const std::vector<std::string>& identifiers,
                                                      const std::vector<CNKeyDescriptor>& keys);
    CNContactPtr contactWithIdentifier(const std::string& identifier,
                                       const std::vector<CNKeyDescriptor>& keys);

    bool saveContact(const std::shared_ptr<CNMutableContact>& contact, NSErrorPtr* error);

private:
    std::vector<CNContactPtr> fetchContacts(const std::vector<std::string>& identifiers,
                                            const std::vector<CNKeyDescriptor>& keys, const char* failureLog);

    std::shared_ptr<CNContactStore> store_ = std::make_shared<CNContactStore>();
    std::optional<std::vector<std::string>> chachedIdentifiers_;
    std::optional<std::string> nameMatch_;
};
