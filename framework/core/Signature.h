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
