#pragma once

#include <string>

#include "platform/foundation/ScriptValue.h"

// The kinds of values a contact holds besides texts, dates and images. Plain values.

struct CNPhoneNumber {
    std::string stringValue;
    friend bool operator==(const CNPhoneNumber&, const CNPhoneNumber&) = default;
};

struct CNPostalAddress {
    std::string street;
    std::string subLocality;
    std::string city;
    std::string subAdministrativeArea;
    std::string state;
    std::string postalCode;
    std::string country;
    std::string ISOCountryCode;
    // The fields by name ("street", "postalCode", ...), empty ones included.
    ScriptValue dictionaryRepresentation() const;
    friend bool operator==(const CNPostalAddress&, const CNPostalAddress&) = default;
};

struct CNSocialProfile {
    std::string urlString;
    std::string username;
    std::string userIdentifier;
    std::string service;
    ScriptValue dictionaryRepresentation() const;
    friend bool operator==(const CNSocialProfile&, const CNSocialProfile&) = default;
};

struct CNInstantMessageAddress {
    std::string username;
    std::string service;
    ScriptValue dictionaryRepresentation() const;
    friend bool operator==(const CNInstantMessageAddress&, const CNInstantMessageAddress&) = default;
};

// A related person ("mother", "assistant"), by name.
struct CNContactRelation {
    std::string name;
    friend bool operator==(const CNContactRelation&, const CNContactRelation&) = default;
};
