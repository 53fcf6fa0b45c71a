#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

inline const char* const NSLocalizedDescriptionKey = "NSLocalizedDescription";
inline const char* const NSLocalizedFailureReasonErrorKey = "NSLocalizedFailureReason";
inline const char* const NSUnderlyingErrorKey = "NSUnderlyingError";
inline const char* const NSCocoaErrorDomain = "NSCocoaErrorDomain";
inline const char* const NSPOSIXErrorDomain = "NSPOSIXErrorDomain";
inline const char* const NSURLErrorDomain = "NSURLErrorDomain";

// An expected failure: a domain, a code and a user-info map of plain values.
class NSError {
public:
    NSError(std::string domain, long code, nlohmann::json userInfo = nlohmann::json::object())
        : domain_(std::move(domain)), code_(code), userInfo_(std::move(userInfo)) {}

    static std::shared_ptr<NSError> errorWithDomain(std::string domain, long code,
                                                    nlohmann::json userInfo = nlohmann::json::object()) {
        return std::make_shared<NSError>(std::move(domain), code, std::move(userInfo));
    }

    const std::string& domain() const { return domain_; }
    long code() const { return code_; }
    const nlohmann::json& userInfo() const { return userInfo_; }

    // The user info's description, else its failure reason, else a generic sentence
    // naming the domain and the code.
    std::string localizedDescription() const;
    std::string localizedFailureReason() const;

private:
    std::string domain_;
    long code_;
    nlohmann::json userInfo_;
};

using NSErrorPtr = std::shared_ptr<NSError>;
