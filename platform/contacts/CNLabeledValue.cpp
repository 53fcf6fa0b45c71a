/*
 * Translates system labels into display words through a fixed table.
 */
#include "platform/contacts/CNLabeledValue.h"

#include <map>

std::string CNLabeledValueLocalizedStringForLabel(const std::string& label) {
    // Built on the first call and never freed, so it outlives static destruction.
    static const auto* words = new std::map<std::string, std::string>{
        {CNLabelHome, "home"},
        {CNLabelWork, "work"},
        {CNLabelOther, "other"},
        {CNLabelPhoneNumberMain, "main"},
        {CNLabelPhoneNumberMobile, "mobile"},
        {CNLabelPhoneNumberiPhone, "iPhone"},
    };
    auto found = words->find(label);
    return found != words->end() ? found->second : label;
}
