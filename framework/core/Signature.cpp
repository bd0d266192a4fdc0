/*
 * Checks Ed25519 signatures on files and decides which update URLs are accepted. VerifySignedFile
 * reads a short statement of fixed lines, compares its name and length with the file at hand, and
 * passes statement plus file content to VerifyDetachedSignature. Callers get the facts only after
 * all of that has succeeded.
 */
#include "core/Signature.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <charconv>
#include <cstring>

#include "core/String.h"

bool VerifyDetachedSignature(const std::vector<unsigned char>& publicKey, const void* bytes, size_t size,
                             const std::vector<unsigned char>& signature) {
    if (publicKey.size() != 32 || signature.size() != 64 || (!bytes && size)) return false;
    EVP_PKEY* key = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, publicKey.data(), publicKey.size());
    if (!key) {
        // OpenSSL queues errors per thread; clearing them keeps this failure from surfacing in a
        // later, unrelated call.
        ERR_clear_error();
        return false;
    }
    bool ok = false;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // Gives the verify call a valid address when the message is empty and bytes may be null.
    static const unsigned char kNothing = 0;
    // The digest argument is null because Ed25519 does its own hashing and takes the message in
    // one call.
    if (ctx && EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, key) == 1)
        ok = EVP_DigestVerify(ctx, signature.data(), signature.size(),
                              size ? (const unsigned char*)bytes : &kNothing, size) == 1;
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(key);
    ERR_clear_error();
    return ok;
}

bool DecodePublicKeyBase64(const char* text, std::vector<unsigned char>& key) {
    key.clear();
    if (!text || std::strlen(text) != 44 || text[43] != '=' || text[42] == '=') return false;
    unsigned char out[33];
    // 44 characters decode to 33 bytes, as EVP_DecodeBlock counts the "=" as a zero byte; only the
    // first 32 are the key.
    if (EVP_DecodeBlock(out, (const unsigned char*)text, 44) != 33) return false;
    key.assign(out, out + 32);
    return true;
}

namespace {

// The value of line `key value\n` at pos; pos moves past the line. False when the line is another.
bool ReadLine(const std::string& text, size_t& pos, const char* key, std::string& value) {
    size_t n = std::strlen(key);
    size_t end = text.find('\n', pos);
    if (end == std::string::npos || text.compare(pos, n, key) != 0 || pos + n >= end || text[pos + n] != ' ')
        return false;
    value = text.substr(pos + n + 1, end - pos - n - 1);
    pos = end + 1;
    return true;
}

template <class T>
bool ParseDecimal(const std::string& text, T& value) {
    // 18 digits always fit a signed 64-bit integer; for a narrower T, from_chars reports the
    // overflow.
    if (text.empty() || text.size() > 18) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

}  // namespace

bool VerifySignedFile(const std::vector<unsigned char>& publicKey, const std::string& expectedName,
                      const std::string& bytes, const std::string& signatureFile, CSignedFacts* facts) {
    static const char kFirst[] = "velto-signature 1\n";
    if (signatureFile.size() > 4096 || signatureFile.compare(0, sizeof kFirst - 1, kFirst) != 0) return false;
    size_t pos = sizeof kFirst - 1;
    CSignedFacts f;
    std::string length, build, signature;
    if (!ReadLine(signatureFile, pos, "name", f.name) || !ReadLine(signatureFile, pos, "length", length) ||
        !ReadLine(signatureFile, pos, "build", build))
        return false;
    // The signed statement runs from the first line through the build line, leaving out the
    // signature line.
    const size_t statementEnd = pos;
    // Nothing may follow the signature line.
    if (!ReadLine(signatureFile, pos, "signature", signature) || pos != signatureFile.size()) return false;
    if (!ParseDecimal(length, f.length) || !ParseDecimal(build, f.build)) return false;
    if (CString(f.name).CompareNoCase(expectedName.c_str()) != 0 || f.length != bytes.size()) return false;
    if (signature.size() != 88) return false;
    unsigned char raw[66];
    // 64 bytes take 88 characters ending in "==", which decode to 66 with two padding zeros.
    if (EVP_DecodeBlock(raw, (const unsigned char*)signature.data(), 88) != 66 || signature[87] != '=' ||
        signature[86] != '=')
        return false;
    // Name, length and build are signed along with the content, so changing one invalidates the
    // signature.
    std::string message = signatureFile.substr(0, statementEnd);
    message += bytes;
    if (!VerifyDetachedSignature(publicKey, message, std::vector<unsigned char>(raw, raw + 64))) return false;
    if (facts) *facts = f;
    return true;
}

bool IsTrustedUpdateUrl(const char* url) {
    std::string u = url ? url : "";
    for (char& c : u)
        if (c >= 'A' && c <= 'Z') c = (char)(c + 32);
    auto hostAfter = [&](size_t scheme) {
        size_t end = u.find_first_of("/?#", scheme);
        return u.substr(scheme, end == std::string::npos ? std::string::npos : end - scheme);
    };
    // An "@" would make the text before it user information and the real host what follows.
    if (u.compare(0, 8, "https://") == 0) return !hostAfter(8).empty() && hostAfter(8).find('@') == std::string::npos;
    if (u.compare(0, 7, "http://") == 0) {
        std::string host = hostAfter(7);
        // Plain http is accepted for loopback only. The colon in the prefix stops longer host
        // names that merely begin with these digits.
        return host == "127.0.0.1" || host.compare(0, 10, "127.0.0.1:") == 0;
    }
    return false;
}
