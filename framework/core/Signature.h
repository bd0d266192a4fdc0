// Detached Ed25519 signatures: files from the web server are used only when their signature
// verifies with the publisher's public key.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// True when signature (64 bytes) is the Ed25519 signature of bytes under publicKey (32 raw bytes).
bool VerifyDetachedSignature(const std::vector<unsigned char>& publicKey, const void* bytes, size_t size,
                             const std::vector<unsigned char>& signature);
inline bool VerifyDetachedSignature(const std::vector<unsigned char>& publicKey, const std::string& bytes,
                                    const std::vector<unsigned char>& signature) {
    return VerifyDetachedSignature(publicKey, bytes.data(), bytes.size(), signature);
}

// Base64 of a 32-byte public key (44 characters) into key; false for anything else.
bool DecodePublicKeyBase64(const char* text, std::vector<unsigned char>& key);

// What a publisher's signature file says of the file it signs, all of it under the signature.
struct CSignedFacts {
    std::string name;              // the path below the server's base, "/" separated
    unsigned long long length = 0;
    long long build = 0;           // the build of the release the publication belongs to
};

// Checks a published file against its signature file ("<file>.sig", written by scripts/sign-update):
//   velto-signature 1 / name <name> / length <n> / build <n> / signature <base64 of 64 bytes>
// one a line; the signature covers the first four lines followed by the file's bytes. True only
// when it verifies under publicKey, the name is expectedName (ASCII letters in either case: the
// server's files answer to any case) and the length is the length of bytes; facts receives what it
// says. A file signed for another name, length or build is refused under this one.
bool VerifySignedFile(const std::vector<unsigned char>& publicKey, const std::string& expectedName,
                      const std::string& bytes, const std::string& signatureFile, CSignedFacts* facts = nullptr);

// An address that updates may come from: https, or plain http to 127.0.0.1 (the tests' local
// servers). Anything else is never requested.
bool IsTrustedUpdateUrl(const char* url);
