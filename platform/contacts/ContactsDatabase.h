#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/contacts/CNContact.h"
#include "platform/contacts/CNContactStore.h"
#include "platform/foundation/NSError.h"

// The device's address book and the user's answers about it: what every CNContactStore
// reads and writes. Tests seed it with records and say how the user answers the
// permission prompt. Any thread.
class ContactsDatabase {
public:
    static ContactsDatabase& shared();
    // Empty, not determined, answering "allow", sorted by family name.
    void reset();

    // Adds a record; an empty identifier gets a new one. Answers the identifier.
    std::string addRecord(CNContactProperties record);
    std::vector<CNContactProperties> records() const;
    std::optional<CNContactProperties> recordWithIdentifier(const std::string& identifier) const;

    CNAuthorizationStatus authorizationStatus() const;
    void setAuthorizationStatus(CNAuthorizationStatus status);

    // How the user answers the permission prompt (by default: allow). An error answer
    // leaves the status as it was.
    struct PromptAnswer {
        bool granted = true;
        NSErrorPtr error;
    };
    void setPromptAnswer(PromptAnswer answer);
    // Shows the prompt when the status is not determined and records the answer; answers
    // what the user said, or the status as it is when there is no prompt to show.
    PromptAnswer prompt();
    int promptCount() const;

    // The order the user chose for their contacts (by default by family name).
    CNContactSortOrder userSortOrder() const;
    void setUserSortOrder(CNContactSortOrder order);

private:
    mutable std::mutex mutex_;
    std::vector<CNContactProperties> records_;
    long nextIdentifier_ = 1;
    CNAuthorizationStatus status_ = CNAuthorizationStatus::NotDetermined;
    PromptAnswer answer_;
    int prompts_ = 0;
    CNContactSortOrder sortOrder_ = CNContactSortOrder::FamilyName;
};
