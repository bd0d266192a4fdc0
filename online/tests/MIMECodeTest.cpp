/*
 * Checks Base64 both ways and the text buffer that grows in steps. The encoder is held against
 * published vectors and against bytes from 0x80 up; the decoder must return the byte count, or 0
 * for input it refuses. The appender is used in the order Begin, appends, End, and its text is
 * read after End.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/MIMECode.h"
#include "online/StringAppender.h"

namespace {

TEST(Base64, EncodesWithPadding) {
    // Test vectors of RFC 4648, section 10.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) {
        CBase64 codec;
        EXPECT_EQ(codec.Encode(c.in, (int)std::string(c.in).size()), c.out) << c.in;
    }
    CBase64 codec;
    // A null pointer gives an empty text even with a length of 3.
    EXPECT_EQ(codec.Encode((const BYTE*)nullptr, 3), "");
    const BYTE high[] = {0xFF, 0xFE, 0xFD, 0x00};
    // FF FE FD splits into the six-bit values 63, 63, 59, 61, which are "//79"; the single 00 left
    // over gives "AA==".
    EXPECT_EQ(codec.Encode(high, 4), "//79AA==");
}

TEST(Base64, DecodesAndRejectsBlanks) {
    CBase64 codec;
    std::vector<BYTE> buf(64);
    ASSERT_EQ(codec.Decode("Zm9v", buf.data()), 3);
    EXPECT_EQ(std::string((char*)buf.data(), 3), "foo");
    ASSERT_EQ(codec.Decode("//79AA==", buf.data()), 4);
    EXPECT_EQ(buf[0], 0xFF);
    EXPECT_EQ(buf[2], 0xFD);
    EXPECT_EQ(buf[3], 0x00);
    // Blanks and line ends are not skipped: one of them makes the whole text invalid, and the
    // result is 0 as for empty or null input.
    EXPECT_EQ(codec.Decode("Zm 9v", buf.data()), 0);
    EXPECT_EQ(codec.Decode("Zm9v\r\n", buf.data()), 0);
    EXPECT_EQ(codec.Decode("", buf.data()), 0);
    EXPECT_EQ(codec.Decode(nullptr, buf.data()), 0);
}

TEST(StringAppender, SteppedModeKeepsEveryByte) {
    CStringAppender a;
    a.Append("head");
    // One million bytes pass the step of 300000 several times, and the four bytes appended before
    // Begin must survive each growth.
    a.Begin(300000);
    for (int i = 0; i < 1000000; ++i) a.AppendChar((char)('a' + i % 26));
    a.End();
    ASSERT_EQ(a.GetText().GetLength(), 1000004);
    EXPECT_EQ(a.GetText().Left(6), "headab");
    EXPECT_EQ(a.GetText().Right(1), CString((char)('a' + 999999 % 26)));

    // A piece longer than the step grows the buffer in one go.
    CStringAppender b;
    b.Begin(10);
    std::string big(95, 'x');
    b.Append("12");
    b.Append(big.c_str());
    b.AppendChar('!');
    // The check runs inside stepped mode, so it has to look at the end of the text and not of the
    // larger buffer.
    EXPECT_TRUE(!b.EndsWithCrLf());
    b.Append("\r\n");
    EXPECT_TRUE(b.EndsWithCrLf());
    b.End();
    EXPECT_EQ(b.GetText(), CString(("12" + big + "!\r\n").c_str()));
}

}  // namespace
