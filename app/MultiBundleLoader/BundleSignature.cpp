/*
 * Checks an Ed25519 signature over a file name, a line break and the file's bytes. verify turns
 * away malformed input before OpenSSL sees it, and each failure leaves through refuse, which gives
 * the reason and returns false. The OpenSSL objects are held by unique_ptr, so early returns free
 * them too.
 */
#include "app/MultiBundleLoader/BundleSignature.h"

#include <openssl/evp.h>

#include <memory>

#include "platform/foundation/NSData.h"

namespace {
constexpr size_t kEd25519PublicKeyLength = 32;
constexpr size_t kEd25519SignatureLength = 64;

bool refuse(NSErrorPtr* error, const std::string& reason) {
    if (error)
        *error =
            NSError::errorWithDomain(BundleSignature::ErrorDomain, 1, {{NSLocalizedDescriptionKey, reason}});
    return false;
}
}  // namespace

bool BundleSignature::verify(const std::string& fileName, std::string_view bytes,
                             const std::string& signatureBase64, const std::string& publicKeyBase64,
                             NSErrorPtr* error) {
    // The name ends at the first line break: a name holding one could shift bytes between
    // the two parts.
    if (fileName.find('\n') != std::string::npos)
        return refuse(error, "the file name holds a line break");
    auto key = NSData::initWithBase64EncodedString(publicKeyBase64);
    // Covers both text that does not decode and a key of the wrong size.
    if (!key || key->length() != kEd25519PublicKeyLength)
        return refuse(error, "the public key is not 32 bytes of base64");
    auto signature = NSData::initWithBase64EncodedString(signatureBase64);
    if (!signature || signature->length() != kEd25519SignatureLength)
        return refuse(error, "the signature is not 64 bytes of base64");
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key->bytes().data(), key->length()),
        &EVP_PKEY_free);
    if (!pkey)
        return refuse(error, "the public key is not an Ed25519 key");
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // The digest argument stays null because Ed25519 does its own hashing, and OpenSSL accepts no
    // other digest for it.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
        return refuse(error, "the verifier could not be set up");
    // Ed25519 is verified in one call over the whole message, so the name and the bytes are joined
    // in a single buffer.
    std::string message = fileName + "\n";
    message.append(bytes);
    int verified = EVP_DigestVerify(context.get(), signature->bytes().data(), signature->length(),
                                    reinterpret_cast<const unsigned char*>(message.data()), message.size());
    // Only 1 means a match: 0 is a mismatch, and a negative value is another error.
    if (verified != 1)
        return refuse(error, "the signature does not match the bundle and its name");
    return true;
}
