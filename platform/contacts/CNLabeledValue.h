#pragma once

#include <optional>
#include <string>

// Labels the system knows and shows in the user's words; any other text is a custom label,
// shown as it is.
inline const std::string CNLabelHome = "_$!<Home>!$_";
inline const std::string CNLabelWork = "_$!<Work>!$_";
inline const std::string CNLabelOther = "_$!<Other>!$_";
inline const std::string CNLabelPhoneNumberMain = "_$!<Main>!$_";
inline const std::string CNLabelPhoneNumberMobile = "_$!<Mobile>!$_";
inline const std::string CNLabelPhoneNumberiPhone = "iPhone";

// The words shown for a label: the system's for its own labels, a custom label unchanged.
std::string CNLabeledValueLocalizedStringForLabel(const std::string& label);

// A value of a contact with the label the user gave it (none when unlabelled).
template <class ValueType>
struct CNLabeledValue {
    std::optional<std::string> label;
    ValueType value;

    static std::string localizedStringForLabel(const std::string& label) {
        return CNLabeledValueLocalizedStringForLabel(label);
    }
    friend bool operator==(const CNLabeledValue&, const CNLabeledValue&) = default;
};
