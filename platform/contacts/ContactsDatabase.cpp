/*
 * Keeps the address book, the permission status and the planned prompt answer in one process-wide
 * object. One mutex guards them and isn't recursive, so a method holding the lock must read the
 * fields directly instead of calling another locking method. Reads hand out copies.
 */
#include "platform/contacts/ContactsDatabase.h"

#include <algorithm>

ContactsDatabase& ContactsDatabase::shared() {
    static auto* database = new ContactsDatabase;
    return *database;
}

void ContactsDatabase::reset() {
    std::lock_guard lock(mutex_);
    records_.clear();
    status_ = CNAuthorizationStatus::NotDetermined;
    // A default answer grants access without an error. nextIdentifier_ is not touched here, so
    // identifiers generated after a reset differ from those generated before it.
    answer_ = {};
    prompts_ = 0;
    sortOrder_ = CNContactSortOrder::FamilyName;
}

std::string ContactsDatabase::addRecord(CNContactProperties record) {
    std::lock_guard lock(mutex_);
    // The first generated identifier is "contact-1:ABPerson"; a record that brings its own uses up
    // no number.
    if (record.identifier.empty())
        record.identifier = "contact-" + std::to_string(nextIdentifier_++) + ":ABPerson";
    records_.push_back(std::move(record));
    // The parameter has been moved from by now, so the identifier is read from the stored record.
    return records_.back().identifier;
}

std::vector<CNContactProperties> ContactsDatabase::records() const {
    std::lock_guard lock(mutex_);
    return records_;
}

std::optional<CNContactProperties> ContactsDatabase::recordWithIdentifier(
    const std::string& identifier) const {
    std::lock_guard lock(mutex_);
    auto found = std::find_if(records_.begin(), records_.end(), [&](const CNContactProperties& record) {
        return record.identifier == identifier;
    });
    if (found == records_.end())
        return std::nullopt;
    return *found;
}

CNAuthorizationStatus ContactsDatabase::authorizationStatus() const {
    std::lock_guard lock(mutex_);
    return status_;
}

void ContactsDatabase::setAuthorizationStatus(CNAuthorizationStatus status) {
    std::lock_guard lock(mutex_);
    status_ = status;
}

void ContactsDatabase::setPromptAnswer(PromptAnswer answer) {
    std::lock_guard lock(mutex_);
    answer_ = std::move(answer);
}

ContactsDatabase::PromptAnswer ContactsDatabase::prompt() {
    std::lock_guard lock(mutex_);
    if (status_ != CNAuthorizationStatus::NotDetermined)
        return {status_ == CNAuthorizationStatus::Authorized, nullptr};
    ++prompts_;
    // After an error the status stays NotDetermined, so the next call prompts and counts again.
    if (!answer_.error)
        status_ = answer_.granted ? CNAuthorizationStatus::Authorized : CNAuthorizationStatus::Denied;
    return answer_;
}

int ContactsDatabase::promptCount() const {
    std::lock_guard lock(mutex_);
    return prompts_;
}

CNContactSortOrder ContactsDatabase::userSortOrder() const {
    std::lock_guard lock(mutex_);
    return sortOrder_;
}

void ContactsDatabase::setUserSortOrder(CNContactSortOrder order) {
    std::lock_guard lock(mutex_);
    sortOrder_ = order;
}
