// Ed25519 signatures made by the openssl command-line tool, as the server's signing script makes them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/Signature.h"
#include "testing/SignedFiles.h"
#include "testing/TempFolder.h"

namespace {

typedef std::vector<unsigned char> Bytes;

Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The redirections go after the whole command, so the tool's output stays out of the test log and
// its exit status is the only result: zero gives true, anything else false.
bool RunCommand(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// GoogleTest builds a new fixture for each test, so each one signs with its own key pair, made in
// its own folder. SetUp must finish before Sign or m_publicKey is used.
class SignatureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip returns from SetUp, and the test body is then not run at all.
        if (!RunCommand("openssl version")) GTEST_SKIP() << "openssl command not installed";
        // The / binds tighter than the +, so the path is joined first and then appended to the
        // command.
        ASSERT_TRUE(RunCommand("openssl genpkey -algorithm ed25519 -out " + m_dir / "key.pem"));
        ASSERT_TRUE(RunCommand("openssl pkey -in " + m_dir / "key.pem" + " -pubout -outform DER -out " + m_dir / "pub.der"));
        std::string der = ReadBytes(m_dir / "pub.der");
        ASSERT_EQ(der.size(), 44u);  // 12 bytes of key type, then the raw key
        // 44 - 12 leaves the 32 bytes of an Ed25519 public key.
        m_publicKey = ToBytes(der.substr(12));
    }
    // Returns the raw signature of the content. Each call overwrites data and data.sig, so a
    // caller keeps the returned bytes, not the file. A failed command is reported with EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    Bytes Sign(const std::string& content) {
        WriteBytes(m_dir / "data", content);
        // With -rawin the tool takes the message itself as input, not a digest made beforehand.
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
    // The size is settled first, since badSig[10] below indexes into these bytes.
    ASSERT_EQ(sig.size(), 64u);
    EXPECT_TRUE(VerifyDetachedSignature(m_publicKey, content, sig));

    std::string tampered = content;
    // The length stays the same, so only the changed byte can give the text away; the next check
    // covers a changed length.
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
    // The unspoiled call must pass first, or the refusals below would prove nothing about the one
    // argument each of them spoils.
    EXPECT_TRUE(VerifyDetachedSignature(m_publicKey, content, sig));
    EXPECT_FALSE(VerifyDetachedSignature(Bytes(), content, sig));
    EXPECT_FALSE(VerifyDetachedSignature(Bytes(m_publicKey.begin(), m_publicKey.end() - 1), content, sig));
    EXPECT_FALSE(VerifyDetachedSignature(m_publicKey, content, Bytes(sig.begin(), sig.end() - 1)));
    // The right length with the wrong content, so a check of the size alone would let it through.
    EXPECT_FALSE(VerifyDetachedSignature(m_publicKey, content, Bytes(64, 0)));
    EXPECT_FALSE(VerifyDetachedSignature(m_publicKey, std::string(), sig));
}

}  // namespace

// The signature file of scripts/sign-update binds the name, the length and the build: a file the
// publisher signed is refused under any other name, cut or lengthened, or with its statement edited.
TEST_F(SignatureTest, SignedFileIsBoundToItsNameLengthAndBuild) {
    const std::string banks = "0001,みずほ\r\n";
    const std::string sig = SignedByTool(m_dir / "key.pem", "velto4/GINKOU.CSV", banks, 4123);
    ASSERT_FALSE(sig.empty()) << "scripts/sign-update failed";
    CSignedFacts facts;
    EXPECT_TRUE(VerifySignedFile(m_publicKey, "velto4/GINKOU.CSV", banks, sig, &facts));
    EXPECT_EQ(facts.name, "velto4/GINKOU.CSV");
    EXPECT_EQ(facts.length, banks.size());
    EXPECT_EQ(facts.build, 4123);
    EXPECT_TRUE(VerifySignedFile(m_publicKey, "velto4/ginkou.csv", banks, sig));  // the server ignores case

    // The signed bank list served as CREDIT.LST, or from another folder.
    EXPECT_FALSE(VerifySignedFile(m_publicKey, "velto4/CREDIT.LST", banks, sig));
    EXPECT_FALSE(VerifySignedFile(m_publicKey, "velto/GINKOU.CSV", banks, sig));
    EXPECT_FALSE(VerifySignedFile(m_publicKey, "velto4/GINKOU.CSV", banks + "x", sig));
    EXPECT_FALSE(VerifySignedFile(m_publicKey, "velto4/GINKOU.CSV", banks.substr(1), sig));

    // Each edit replaces one piece of the signature file's text and leaves the rest as signed. The
    // "length " edit puts a 1 before the number, so 16 would become 116.
    struct Edit {
        const char* from;
        const char* to;
    } edits[] = {{"name velto4/GINKOU.CSV", "name velto4/CREDIT.LST"}, {"build 4123", "build 9999"},
                 {"length ", "length 1"}, {"velto-signature 1", "velto-signature 2"}, {"signature ", "signature  "}};
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.from);
        std::string edited = sig;
        // If the piece is not found, replace throws std::out_of_range, so an edit that no longer
        // matches the file's wording fails the test and cannot pass unedited.
        edited.replace(edited.find(e.from), std::string(e.from).size(), e.to);
        EXPECT_FALSE(VerifySignedFile(m_publicKey, "velto4/GINKOU.CSV", banks, edited));
        // After the name edit the statement agrees with this name, so the refusal has to come from
        // the signature over the statement.
        EXPECT_FALSE(VerifySignedFile(m_publicKey, "velto4/CREDIT.LST", banks, edited));
    }
    // A bare signature of the bytes, as files were signed before, proves nothing of the name.
    const Bytes bare = Sign(banks);
    EXPECT_FALSE(VerifySignedFile(m_publicKey, "velto4/GINKOU.CSV", banks, std::string(bare.begin(), bare.end())));
    EXPECT_FALSE(VerifySignedFile(m_publicKey, "velto4/GINKOU.CSV", banks, ""));

    // An empty file signs and verifies too.
    const std::string empty = SignedByTool(m_dir / "key.pem", "velto4/EMPTY.LST", "", 1);
    EXPECT_TRUE(VerifySignedFile(m_publicKey, "velto4/EMPTY.LST", "", empty));
}

TEST(UpdateAddresses, HttpsOnlyAndPlainHttpOnlyToTheLoopback) {
    // The refused addresses include ones that merely begin like the loopback: in
    // "127.0.0.1.example.jp" it is part of a longer host name, and before an "@" it is user
    // information, with example.jp as the host.
    struct Case {
        const char* url;
        bool trusted;
    } cases[] = {
        {"https://updates.example.jp/velto", true}, {"HTTPS://updates.example.jp", true},
        {"http://127.0.0.1:8080/x", true},          {"http://127.0.0.1/velto4/files.csv", true},
        {"http://updates.example.jp/velto", false}, {"http://127.0.0.1.example.jp/", false},
        {"http://127.0.0.1@example.jp/", false},    {"https://", false},
        {"ftp://127.0.0.1/", false},                {"", false},
        {"https://user@example.jp/", false},        {"http://localhost:8080/", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsTrustedUpdateUrl(c.url), c.trusted) << c.url;
}
