#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/contacts/CNContact.h"
#include "platform/foundation/NSError.h"
#include "platform/foundation/NSObject.h"

enum class CNEntityType { Contacts = 0 };

enum class CNAuthorizationStatus : long { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

enum class CNContactSortOrder { None, UserDefault, GivenName, FamilyName };

inline const char* const CNErrorDomain = "CNErrorDomain";
enum CNErrorCode : long {
    CNErrorCodeAuthorizationDenied = 100,
    CNErrorCodeRecordDoesNotExist = 200,
};

struct CNContactFetchRequest {
    explicit CNContactFetchRequest(std::vector<CNKeyDescriptor> keys) : keysToFetch(std::move(keys)) {}
    std::vector<CNKeyDescriptor> keysToFetch;
    std::optional<CNContactPredicate> predicate;
    bool unifyResults = true;
    CNContactSortOrder sortOrder = CNContactSortOrder::None;
};

struct CNSaveRequest {
    struct Addition {
        std::shared_ptr<CNMutableContact> contact;
        std::optional<std::string> containerIdentifier;  // none: the default container
    };
    void addContact(std::shared_ptr<CNMutableContact> contact,
                    std::optional<std::string> containerIdentifier) {
        additions.push_back({std::move(contact), std::move(containerIdentifier)});
    }
    std::vector<Addition> additions;
};

// The app's access to the device's address book (ContactsDatabase). Every call reads or
// writes the address book as it is at that moment; without the user's permission reads and
// writes fail with CNErrorCodeAuthorizationDenied.
class CNContactStore : public NSObject {
public:
    static CNAuthorizationStatus authorizationStatusForEntityType(CNEntityType entityType);

    // Asks the user once (while the status is not determined); the answer arrives on a
    // global queue.
    void requestAccessForEntityType(CNEntityType entityType,
                                    std::function<void(bool granted, const NSErrorPtr& error)> completion);

    // Calls the block with each contact that the request's predicate takes, in its sort
    // order, holding the keys it asks for; NO and the error when the address book cannot be
    // read (the block may have seen some contacts by then).
    bool enumerateContactsWithFetchRequest(
        const CNContactFetchRequest& request, NSErrorPtr* error,
        const std::function<void(const CNContactPtr& contact, bool* stop)>& block);
    // Nil and the error when no contact has the identifier.
    CNContactPtr unifiedContactWithIdentifier(const std::string& identifier,
                                              const std::vector<CNKeyDescriptor>& keys, NSErrorPtr* error);

    bool executeSaveRequest(const CNSaveRequest& request, NSErrorPtr* error);
};
