#pragma once

#include <string>
#include <string_view>

#include "platform/foundation/NSError.h"

// Detached Ed25519 signatures of downloaded script bundles (OpenSSL). The public key and
// the signature travel as standard base64 of their raw bytes (32 and 64). What is signed
// is the bundle's file name, a line break and its bytes: the name carries the module and
// the version, so a signed bundle renamed to another module or version no longer
// verifies. scripts/sign-bundle makes the signatures.
namespace BundleSignature {

inline const char* const ErrorDomain = "BundleSignatureErrorDomain";

// Whether the signature verifies for the name and the bytes; when it does not, *error (if
// error is not null) says why.
bool verify(const std::string& fileName, std::string_view bytes, const std::string& signatureBase64,
            const std::string& publicKeyBase64, NSErrorPtr* error);

}  // namespace BundleSignature
