/*
 * Decides whether layout runs right to left: forcing wins over everything, otherwise it must be
 * allowed and the first preferred language must be on a fixed list.
 */
#include "platform/runtime/RCTI18nUtil.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/foundation/NSLocale.h"

RCTI18nUtil& RCTI18nUtil::sharedInstance() {
    static auto* util = new RCTI18nUtil;
    return *util;
}

bool RCTI18nUtil::isRTL() const {
    if (isRTLForced())
        return true;
    return isRTLAllowed() && isApplicationPreferredLanguageRTL();
}

bool RCTI18nUtil::isRTLLanguage(const std::string& language) {
    std::string code;
    // Only the leading letters count: "HE-il" gives "he". The whole code must match, so "arc" is
    // not taken for "ar", and an empty code matches nothing.
    for (char c : language) {
        if (!std::isalpha(static_cast<unsigned char>(c)))
            break;
        code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    static const char* const rtl[] = {"ar", "he", "iw", "fa", "ur", "ps", "yi", "dv", "ckb", "sd", "ug"};
    return std::any_of(std::begin(rtl), std::end(rtl), [&](const char* entry) { return code == entry; });
}

bool RCTI18nUtil::isApplicationPreferredLanguageRTL() const {
    auto languages = NSLocale::preferredLanguages();
    return !languages.empty() && isRTLLanguage(languages.front());
}
