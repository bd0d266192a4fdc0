#include "core/Signature.h"

#include <openssl/err.h>
#include <openssl/evp.h>

bool VerifyDetachedSignature(const std::vector<unsigned char>& publicKey, const void* bytes, size_t size,
                             const std::vector<unsigned char>& signature) {
    if (publicKey.size() != 32 || signature.size() != 64 || (!bytes && size)) return false;
    EVP_PKEY* key = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, publicKey.data(), publicKey.size());
    if (!key) {
        ERR_clear_error();
        return false;
    }
    bool ok = false;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    static const unsigned char kNothing = 0;
    if (ctx && EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, key) == 1)
        ok = EVP_DigestVerify(ctx, signature.data(), signature.size(),
                              size ? (const unsigned char*)bytes : &kNothing, size) == 1;
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(key);
    ERR_clear_error();
    return ok;
}
