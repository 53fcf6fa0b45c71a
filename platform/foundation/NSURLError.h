#pragma once

// Codes of NSURLErrorDomain that the URL-loading system reports.
enum : long {
    NSURLErrorUnknown = -1,
    NSURLErrorCancelled = -999,
    NSURLErrorBadURL = -1000,
    NSURLErrorTimedOut = -1001,
    NSURLErrorUnsupportedURL = -1002,
    NSURLErrorCannotFindHost = -1003,
    NSURLErrorCannotConnectToHost = -1004,
    NSURLErrorNetworkConnectionLost = -1005,
    NSURLErrorHTTPTooManyRedirects = -1007,
    NSURLErrorResourceUnavailable = -1008,
    NSURLErrorBadServerResponse = -1011,
    NSURLErrorCannotDecodeContentData = -1016,
    NSURLErrorResourceDoesNotExist = -1100,
    NSURLErrorSecureConnectionFailed = -1200,
    NSURLErrorServerCertificateUntrusted = -1202,
};

inline const char* const NSURLErrorFailingURLStringErrorKey = "NSErrorFailingURLStringKey";

#include <string>

#include "platform/foundation/NSError.h"

// An error of NSURLErrorDomain with a description and the failing URL's text.
NSErrorPtr NSURLErrorWithCode(long code, const std::string& description, const std::string& failingURL = {});
// YES for a cancelled load's error (NSURLErrorDomain, NSURLErrorCancelled).
bool NSURLErrorIsCancelled(const NSErrorPtr& error);
