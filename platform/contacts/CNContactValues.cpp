/*
 * Turns contact values into script dictionaries keyed by field name.
 */
#include "platform/contacts/CNContactValues.h"

// Empty fields are written too, so a reader finds the same eight keys for each address.
ScriptValue CNPostalAddress::dictionaryRepresentation() const {
    return {{"street", street},   {"subLocality", subLocality},
            {"city", city},       {"subAdministrativeArea", subAdministrativeArea},
            {"state", state},     {"postalCode", postalCode},
            {"country", country}, {"ISOCountryCode", ISOCountryCode}};
}

// The four keys repeat the member names exactly.
ScriptValue CNSocialProfile::dictionaryRepresentation() const {
    return {{"urlString", urlString},
            {"username", username},
            {"userIdentifier", userIdentifier},
            {"service", service}};
}

ScriptValue CNInstantMessageAddress::dictionaryRepresentation() const {
    return {{"username", username}, {"service", service}};
}
