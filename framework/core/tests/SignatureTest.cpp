// Ed25519 signatures made by the openssl command-line tool, as the server's signing script makes them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/Signature.h"
#include "testing/TempFolder.h"

namespace {

typedef std::vector<unsigned char> Bytes;

Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

bool RunCommand(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

class SignatureTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!RunCommand("openssl version")) GTEST_SKIP() << "openssl command not installed";
        ASSERT_TRUE(RunCommand("openssl genpkey -algorithm ed25519 -out " + m_dir / "key.pem"));
        ASSERT_TRUE(RunCommand("openssl pkey -in " + m_dir / "key.pem" + " -pubout -outform DER -out " + m_dir / "pub.der"));
        std::string der = ReadBytes(m_dir / "pub.der");
        ASSERT_EQ(der.size(), 44u);  // 12 bytes of key type, then the raw key
        m_publicKey = ToBytes(der.substr(12));
    }
    Bytes Sign(const std::string& content) {
        WriteBytes(m_dir / "data", content);
        EXPECT_TRUE(RunCommand("openssl pkeyutl -sign -rawin -inkey " + m_dir / "key.pem" + " -in " + m_dir / "data" +
                        " -out " + m_dir / "data.sig"));
        return ToBytes(ReadBytes(m_dir / "data.sig"));
    }
    TempFolder m_dir;
    Bytes m_publicKey;
};

TEST_F(SignatureTest, AcceptsOnlyTheSignedBytesUnderTheRightKey) {
    const std::string content = "velto.exe,1,2026/12/01\r\n";
    Bytes sig = Sign(content);
    ASSERT_EQ(sig.size(), 64u);
    EXPECT_TRUE(VerifyDetachedSignature(m_publicKey, content, sig));

    std::string tampered = content;
    tampered[0] = 'V';
    EXPECT_FALSE(VerifyDetachedSignature(m_publicKey, tampered, sig));
    EXPECT_FALSE(VerifyDetachedSignature(m_publicKey, content + "x", sig));

    Bytes badSig = sig;
    badSig[10] ^= 1;
    EXPECT_FALSE(VerifyDetachedSignature(m_publicKey, content, badSig));

    Bytes otherKey = m_publicKey;
    otherKey[0] ^= 1;
    EXPECT_FALSE(VerifyDetachedSignature(otherKey, content, sig));
}

TEST_F(SignatureTest, MalformedKeysAndSignaturesNeverVerify) {
    const std::string content = "x";
    Bytes sig = Sign(content);
    ASSERT_EQ(sig.size(), 64u);
    EXPECT_TRUE(VerifyDetachedSignature(m_publicKey, content, sig));
    EXPECT_FALSE(VerifyDetachedSignature(Bytes(), content, sig));
    EXPECT_FALSE(VerifyDetachedSignature(Bytes(m_publicKey.begin(), m_publicKey.end() - 1), content, sig));
    EXPECT_FALSE(VerifyDetachedSignature(m_publicKey, content, Bytes(sig.begin(), sig.end() - 1)));
    EXPECT_FALSE(VerifyDetachedSignature(m_publicKey, content, Bytes(64, 0)));
    EXPECT_FALSE(VerifyDetachedSignature(m_publicKey, std::string(), sig));
}

}  // namespace
