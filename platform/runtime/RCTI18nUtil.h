#pragma once

#include <atomic>
#include <string>

// Right-to-left layout state. isRTL() is YES when right-to-left is forced, or allowed and
// the app's language reads right to left.
class RCTI18nUtil {
public:
    static RCTI18nUtil& sharedInstance();

    bool isRTL() const;
    bool isRTLAllowed() const { return allowed_.load(); }
    void allowRTL(bool allow) { allowed_ = allow; }
    bool isRTLForced() const { return forced_.load(); }
    void forceRTL(bool force) { forced_ = force; }

    // From the user's first preferred language (NSLocale::preferredLanguages).
    bool isApplicationPreferredLanguageRTL() const;
    // Whether a language code ("ar", "he-IL", "fa_IR.UTF-8") reads right to left.
    static bool isRTLLanguage(const std::string& language);

private:
    std::atomic<bool> allowed_{true};
    std::atomic<bool> forced_{false};
};
