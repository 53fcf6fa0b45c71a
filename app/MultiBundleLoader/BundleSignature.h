#pragma once

#include <optional>
#include <string>
#include <string_view>

// Detached Ed25519 signatures of downloaded script bundles (OpenSSL). The public key and
// the signature travel as standard base64 of their raw bytes (32 and 64). What is signed
// is the bundle's file name, a line break and its bytes: the name carries the module and
// the version, so a signed bundle renamed to another module or version no longer
// verifies. scripts/sign-bundle makes the signatures.
namespace BundleSignature {

// None when the signature verifies for the name and the bytes; otherwise why it does not.
std::optional<std::string> verify(const std::string& fileName, std::string_view bytes,
                                  const std::string& signatureBase64, const std::string& publicKeyBase64);

}  // namespace BundleSignature
