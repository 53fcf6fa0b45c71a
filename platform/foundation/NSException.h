/*
 * Defines the exception thrown for programming errors, together with the names it is commonly
 * raised under; it derives from std::exception, so general handlers catch it too.
 */
#pragma once

#include <exception>
#include <string>

// A programming error or impossible state, raised with a name and a reason.
class NSException : public std::exception {
public:
    NSException(std::string name, std::string reason) : name_(std::move(name)), reason_(std::move(reason)) {
        // Built from the members because the parameters have been moved from. Keeping the text in
        // a member lets what() return a pointer that lives as long as the exception.
        what_ = name_ + ": " + reason_;
    }

    [[noreturn]] static void raise(const std::string& name, const std::string& reason) {
        throw NSException(name, reason);
    }

    const std::string& name() const { return name_; }
    const std::string& reason() const { return reason_; }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    std::string name_;
    std::string reason_;
    std::string what_;
};

inline const char* const NSInternalInconsistencyException = "NSInternalInconsistencyException";
inline const char* const NSInvalidArgumentException = "NSInvalidArgumentException";
inline const char* const NSRangeException = "NSRangeException";
inline const char* const NSUndefinedKeyException = "NSUndefinedKeyException";
