/*
 * Makes the stored form of the admin password and checks an entered password against it. A stored
 * hash reads marker, iteration count, "$", salt in hex, "$", hash in hex. The check derives again
 * with the count, salt and length found in that text, so changing the constants below affects new
 * hashes only and old ones still verify.
 */
#include "model/AdminPassword.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <charconv>
#include <string>
#include <vector>

#include "core/Settings.h"

namespace {
const char kMarker[] = "$pbkdf2-sha256$";
const int kIterations = 120000;
const int kSaltBytes = 16;
const int kHashBytes = 32;

std::string ToHex(const unsigned char* p, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    // High half first: byte 0x3F becomes "3f".
    for (size_t i = 0; i < n; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

bool FromHex(const std::string& s, std::vector<unsigned char>& out) {
    if (s.size() % 2) return false;
    out.clear();
    for (size_t i = 0; i < s.size(); i += 2) {
        unsigned v = 0;
        auto r = std::from_chars(s.data() + i, s.data() + i + 2, v, 16);
        // The parse must use up both digits; "1g" stops after one and is refused. An empty text
        // passes and gives no bytes.
        if (r.ec != std::errc() || r.ptr != s.data() + i + 2) return false;
        out.push_back((unsigned char)v);
    }
    return true;
}

bool Derive(const CString& password, const std::vector<unsigned char>& salt, int iterations,
            std::vector<unsigned char>& out, size_t length) {
    // The buffer gets its full length first, because OpenSSL writes straight into it.
    out.assign(length, 0);
    return PKCS5_PBKDF2_HMAC(password, password.GetLength(), salt.data(), (int)salt.size(), iterations,
                             EVP_sha256(), (int)length, out.data()) == 1;
}
}  // namespace

CString DefaultAdminPassword() {
    return CSettingsStore::Instance().GetProfileString("env", "DefaultAdminPassword", "velto-admin-pass");
}

// sizeof counts the closing zero, so 1 is taken off here and wherever the marker is skipped.
bool IsAdminPasswordHash(const CString& stored) { return stored.Left((int)sizeof(kMarker) - 1) == kMarker; }

CString HashAdminPassword(const CString& password) {
    std::vector<unsigned char> salt(kSaltBytes), hash;
    // An empty result means that no salt or hash could be made.
    if (RAND_bytes(salt.data(), kSaltBytes) != 1 || !Derive(password, salt, kIterations, hash, kHashBytes))
        return CString();
    std::string text = std::string(kMarker) + std::to_string(kIterations) + "$" + ToHex(salt.data(), salt.size()) +
                       "$" + ToHex(hash.data(), hash.size());
    return CString(text.c_str());
}

bool CheckAdminPassword(const CString& stored, const CString& entered) {
    if (!IsAdminPasswordHash(stored)) {
        // Clear text of an older file: compared over the same length, in constant time.
        if (stored.GetLength() != entered.GetLength()) return false;
        return CRYPTO_memcmp((const char*)stored, (const char*)entered, stored.GetLength()) == 0;
    }
    std::string rest((const char*)stored + sizeof(kMarker) - 1);
    size_t d1 = rest.find('$');
    if (d1 == std::string::npos) return false;
    size_t d2 = rest.find('$', d1 + 1);
    if (d2 == std::string::npos) return false;
    int iterations = 0;
    auto r = std::from_chars(rest.data(), rest.data() + d1, iterations);
    // The number must reach right up to the "$", so "120x$" fails. The upper limit keeps a damaged
    // count from stalling the check.
    if (r.ec != std::errc() || r.ptr != rest.data() + d1 || iterations < 1 || iterations > 10000000) return false;
    std::vector<unsigned char> salt, want, got;
    // An empty hash must be refused: comparing zero bytes would match every password.
    if (!FromHex(rest.substr(d1 + 1, d2 - d1 - 1), salt) || !FromHex(rest.substr(d2 + 1), want) || want.empty() ||
        want.size() > 64)
        return false;
    if (!Derive(entered, salt, iterations, got, want.size())) return false;
    return CRYPTO_memcmp(got.data(), want.data(), want.size()) == 0;
}
