#pragma once

#include <optional>
#include <string>
#include <string_view>

// Detached Ed25519 signatures of downloaded script bundles (OpenSSL). The public key and
// the signature travel as standard base64 of their raw bytes (32 and 64).
namespace BundleSignature {

// None when the signature verifies for the bytes; otherwise why it does not.
std::optional<std::string> verify(std::string_view bytes, const std::string& signatureBase64,
                                  const std::string& publicKeyBase64);

}  // namespace BundleSignature
