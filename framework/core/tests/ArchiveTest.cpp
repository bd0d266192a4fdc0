// The archive's byte forms (texts, moments, integers, doubles, counts) and its bounds on what it reads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/Archive.h"
#include "core/CodePage.h"
#include "core/File.h"

namespace {

// Pins down the exact bytes an archive writes for each kind of value, checks that the same bytes
// load back, and checks which error comes out when the data is short or absurd. Most cases run in
// memory: one helper captures what a writer callback stores, another feeds given bytes to a reader
// callback and demands that nothing is left over, and a third turns a thrown archive exception
// into its cause code for comparison. A fixture repeats the work on a real temporary file, where
// buffering, closing and aborting show in the file's length. The closing tests derive from the
// memory file to count length queries or to hand out data in small pieces.
typedef std::vector<BYTE> Bytes;

Bytes Store(const std::function<void(CArchive&)>& write) {
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        write(ar);
        // The archive buffers, so it is closed and destroyed before the file's bytes are taken
        // below.
        ar.Close();
    }
    return f.Data();
}

// Takes the first part by value, so a shared prefix such as the long time marker stays intact for
// the next case.
Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Repeat(BYTE b, size_t n) { return Bytes(n, b); }

// Runs read over an archive loading `data`; the archive must be consumed to the end.
void Load(const Bytes& data, const std::function<void(CArchive&)>& read) {
    CMemFile f(data.data(), data.size());
    CArchive ar(&f, CArchive::load);
    read(ar);
    // A reader that gets the right value but consumes too few bytes fails here.
    EXPECT_EQ(ar.BytesLeft(), 0u);
}

// Gives none when the reader finishes without throwing, so a test that expects a refusal fails on
// the comparison. Other exception types pass through, and leftover bytes are not checked.
int ArchiveCause(const Bytes& data, const std::function<void(CArchive&)>& read) {
    CMemFile f(data.data(), data.size());
    CArchive ar(&f, CArchive::load);
    try {
        read(ar);
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return CArchiveException::none;
}

// Up to 254 the length is one byte; then 0xFF and two bytes, low byte first, so 300 = 0x012C gives
// FF 2C 01. The two-byte form stops at 65533: 65534 would read FF FE FF, the wide-text marker, and
// 65535 would read FF FF FF, the step to four bytes. Both therefore take the four-byte form.
TEST(ArchiveText, LengthPrefixForms) {
    const struct {
        size_t length;
        Bytes prefix;
    } cases[] = {
        {0, {0x00}},
        {1, {0x01}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {300, {0xFF, 0x2C, 0x01}},
        {65533, {0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {65535, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const CString text(std::string(c.length, 'a'));
        const Bytes data = Store([&](CArchive& ar) { ar << text; });
        EXPECT_EQ(data, Cat(c.prefix, Repeat('a', c.length)));
        // Starts non-empty so that the zero-length case proves loading replaces the old text.
        CString back("old");
        Load(data, [&](CArchive& ar) { ar >> back; });
        EXPECT_EQ(back, text);
    }
}

// The three characters take 2 + 1 + 2 bytes in code page 932, hence the prefix 5. The trail bytes
// 0x5C and 0x7B look like ASCII and must pass through unchanged.
TEST(ArchiveText, CountsBytesNotCharacters) {
    const CString text = CodePage::FromUtf8(u8"表\\府");
    const Bytes data = Store([&](CArchive& ar) { ar << text << CString() << "x"; });
    EXPECT_EQ(data, (Bytes{0x05, 0x95, 0x5C, 0x5C, 0x95, 0x7B, 0x00, 0x01, 'x'}));
    CString a, b, c;
    Load(data, [&](CArchive& ar) { ar >> a >> b >> c; });
    EXPECT_EQ(a, text);
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_EQ(c, "x");
}

// A filtered text still writes its length, here a single 0x00, so the record layout holds. The
// DWORD is not touched, while the plain literal "name" is filtered just like a CString.
TEST(ArchiveText, StringFilterChangesOnlyTheTextsWritten) {
    const Bytes data = Store([&](CArchive& ar) {
        ar.stringFilter = [](const CString& s) { return s == "keep" ? s : CString(); };
        ar << CString("keep") << CString("secret") << (DWORD)7 << "name";
    });
    EXPECT_EQ(data, (Bytes{0x04, 'k', 'e', 'e', 'p', 0x00, 0x07, 0x00, 0x00, 0x00, 0x00}));
}

TEST(ArchiveText, WideFormReadsBackAsCp932) {
    // FF FE FF, then the length in units in the same scheme, then UTF-16LE.
    const Bytes shortForm = {0xFF, 0xFE, 0xFF, 0x03, 0x68, 0x88, 'a', 0x00, 0x71, 0xFF};  // 表 a ｱ
    CString s;
    Load(shortForm, [&](CArchive& ar) { ar >> s; });
    EXPECT_EQ(s, CodePage::FromUtf8(u8"表aｱ"));

    // The length 0x012C counts 300 UTF-16 units, not the bytes of the converted text; each unit
    // here becomes two bytes, which gives the 600 checked below.
    Bytes longForm = {0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01};
    for (int i = 0; i < 300; ++i) longForm.insert(longForm.end(), {0x68, 0x88});
    Load(longForm, [&](CArchive& ar) { ar >> s; });
    EXPECT_EQ(s.GetLength(), 600);
    EXPECT_EQ(s.Left(2), CodePage::FromUtf8(u8"表"));

    // The empty wide text, followed by a narrow one.
    Load({0xFF, 0xFE, 0xFF, 0x00, 0x01, 'z'}, [&](CArchive& ar) {
        // The text still holds 600 bytes from the previous load, so an empty wide text has to
        // clear it. The next text is read as narrow again: the marker applies to one text only.
        ar >> s;
        EXPECT_TRUE(s.IsEmpty());
        ar >> s;
        EXPECT_EQ(s, "z");
    });
}

TEST(ArchiveText, LengthsBeyondTheStreamAreRefused) {
    auto readText = [](CArchive& ar) {
        CString s;
        ar >> s;
    };
    // The stream ends inside the text.
    EXPECT_EQ(ArchiveCause(Cat({0x0A}, Repeat('a', 9)), readText), CArchiveException::endOfFile);
    // Here the two-byte length itself is cut off after its first byte.
    EXPECT_EQ(ArchiveCause({0xFF, 0x2C}, readText), CArchiveException::endOfFile);
    // Two units need four bytes and only three follow.
    EXPECT_EQ(ArchiveCause({0xFF, 0xFE, 0xFF, 0x02, 0x68, 0x88, 0x61}, readText), CArchiveException::endOfFile);
    // A 64-bit length no file can hold is not even tried.
    EXPECT_EQ(ArchiveCause({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0x40, 'a'}, readText),
              CArchiveException::genericException);
    // The wide form's length runs through the same escapes, so an enormous unit count is refused
    // with the generic cause, not reported as end of file.
    EXPECT_EQ(ArchiveCause({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                            0xFF, 0xFF, 0xFF, 0xFF, 0x7F},
                           readText),
              CArchiveException::genericException);
    // Two wide markers in a row.
    EXPECT_EQ(ArchiveCause({0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF, 0x00}, readText), CArchiveException::genericException);
}

TEST(ArchiveTime, FourByteAndLongForms) {
    // Read as a 4-byte value, low byte first, this is 0x8000000A, that is INT32_MIN + 10. That one
    // moment fits 32 bits but must still use the long form, or a reader would take it for the
    // marker and expect eight more bytes.
    const Bytes longMark = {0x0A, 0x00, 0x00, 0x80};
    const struct {
        __time64_t t;
        Bytes bytes;
    } cases[] = {
        {0, {0x00, 0x00, 0x00, 0x00}},
        {-1, {0xFF, 0xFF, 0xFF, 0xFF}},
        {1556636400, {0xF0, 0x62, 0xC8, 0x5C}},  // 2019-05-01 00:00 Japan time
        {INT32_MAX, {0xFF, 0xFF, 0xFF, 0x7F}},
        {INT32_MIN, {0x00, 0x00, 0x00, 0x80}},
        // Outside 32 bits the long form keeps the moment instead of cutting it.
        {(__time64_t)INT32_MAX + 1, Cat(longMark, {0x00, 0x00, 0x00, 0x80, 0, 0, 0, 0})},
        {4102444800, Cat(longMark, {0x00, 0x57, 0x86, 0xF4, 0, 0, 0, 0})},  // 2100-01-01 UTC
        {(__time64_t)INT32_MIN - 1, Cat(longMark, {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF})},
        // The moment whose 4-byte form is the long-form marker itself.
        {(__time64_t)(int32_t)0x8000000A, Cat(longMark, {0x0A, 0x00, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0xFF})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        // WriteTime and the CTime operator must give identical bytes, and ReadTime and its
        // operator must agree in the same way, since either side may be used on the same data.
        EXPECT_EQ(Store([&](CArchive& ar) { ar.WriteTime(c.t); }), c.bytes);
        EXPECT_EQ(Store([&](CArchive& ar) { ar << CTime(c.t); }), c.bytes);
        Load(c.bytes, [&](CArchive& ar) { EXPECT_EQ(ar.ReadTime(), c.t); });
        CTime back;
        Load(c.bytes, [&](CArchive& ar) { ar >> back; });
        EXPECT_EQ(back.GetTime(), c.t);
    }
    // A long form holding a moment that fits 32 bits reads back as well.
    Load(Cat(longMark, {0xD2, 0x02, 0x96, 0x49, 0, 0, 0, 0}),
         [&](CArchive& ar) { EXPECT_EQ(ar.ReadTime(), 1234567890); });
    // The marker promises eight bytes and only three follow.
    EXPECT_EQ(ArchiveCause(Cat(longMark, {1, 2, 3}), [](CArchive& ar) { ar.ReadTime(); }),
              CArchiveException::endOfFile);
}

// Values are packed with no type tags or padding: the sizes 1, 1, 2, 2, 4, 4, 8, 8, 8 and 4 add up
// to 42 bytes. A reader therefore has to ask for the same types in the same order.
TEST(ArchiveScalars, LittleEndianForms) {
    const Bytes data = Store([](CArchive& ar) {
        ar << (BYTE)0xAB << true << (WORD)0x1234 << (short)-2 << (int)-2 << (DWORD)0xDEADBEEF << (LONGLONG)-1
           << (LONGLONG)4294967296LL << 1.5 << 0.1f;
    });
    const Bytes expected = {0xAB, 0x01, 0x34, 0x12, 0xFE, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xEF, 0xBE, 0xAD,
                            0xDE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00,
                            0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F, 0xCD,
                            0xCC, 0xCC, 0x3D};
    EXPECT_EQ(data, expected);
    Load(data, [](CArchive& ar) {
        BYTE b;
        bool f;
        WORD w;
        short s;
        int i;
        DWORD d;
        LONGLONG m1, big;
        double x;
        float y;
        ar >> b >> f >> w >> s >> i >> d >> m1 >> big >> x >> y;
        EXPECT_EQ(b, 0xAB);
        EXPECT_TRUE(f);
        EXPECT_EQ(w, 0x1234);
        EXPECT_EQ(s, -2);
        EXPECT_EQ(i, -2);
        EXPECT_EQ(d, 0xDEADBEEFu);
        EXPECT_EQ(m1, -1);
        EXPECT_EQ(big, 4294967296LL);
        EXPECT_EQ(x, 1.5);
        // Exact comparison is right here because the float's four bytes are stored and loaded
        // unchanged.
        EXPECT_EQ(y, 0.1f);
    });
    EXPECT_EQ(ArchiveCause({1, 2, 3}, [](CArchive& ar) {
                  DWORD d;
                  ar >> d;
              }),
              CArchiveException::endOfFile);
    EXPECT_EQ(ArchiveCause({}, [](CArchive& ar) {
                  BYTE b;
                  ar >> b;
              }),
              CArchiveException::endOfFile);
}

TEST(ArchiveCount, BoundedByLimitAndBytesLeft) {
    EXPECT_EQ(Store([](CArchive& ar) { ar << (int)0; }), (Bytes{0, 0, 0, 0}));
    Load({0, 0, 0, 0}, [](CArchive& ar) { EXPECT_EQ(ar.ReadCount(), 0); });
    Load(Cat({3, 0, 0, 0}, Repeat(0, 12)), [](CArchive& ar) {
        EXPECT_EQ(ar.BytesLeft(), 16u);
        // Three records of at least 4 bytes need 12, exactly what remains after the count itself,
        // so the boundary is accepted.
        EXPECT_EQ(ar.ReadCount(100, 4), 3);
        EXPECT_EQ(ar.BytesLeft(), 12u);
        Bytes rest(12);
        // Consumes the 12 bytes, as Load fails on leftovers.
        ar.ReadExact(rest.data(), rest.size());
    });
    // In the last row the low 32 bits of the product are 1 and one byte remains, so a 32-bit
    // multiplication would let the count through; the check has to be done in a wider type.
    const struct {
        Bytes data;
        int maxCount, minSize;
    } refused[] = {
        {Cat({3, 0, 0, 0}, Repeat(0, 11)), 100, 4},          // three records of 4 bytes need 12
        {{0xFF, 0xFF, 0xFF, 0xFF}, 100, 1},                  // negative
        {Cat({101, 0, 0, 0}, Repeat(0, 200)), 100, 1},       // above the limit
        {{0xFF, 0xFF, 0xFF, 0x7F, 0}, 0x7FFFFFFF, 0x7FFFFFFF},  // the product overflows 32 bits
    };
    for (const auto& r : refused) {
        EXPECT_EQ(ArchiveCause(r.data, [&](CArchive& ar) { ar.ReadCount(r.maxCount, r.minSize); }),
                  CArchiveException::genericException);
    }
    CMemFile f;
    CArchive ar(&f, CArchive::load);
    // Both ends of the range are inclusive.
    EXPECT_NO_THROW(ar.CheckRange(5, 1, 5));
    try {
        ar.CheckRange(6, 1, 5);
        ADD_FAILURE() << "no exception";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::genericException);
        // A memory file has no name to report, unlike the real file in TruncatedFileNamesTheFile.
        EXPECT_TRUE(e.m_strFileName.IsEmpty());
    }
}

TEST(ArchiveDirection, WrongDirectionAndWriteAfterClose) {
    CMemFile f;
    CArchive st(&f, CArchive::store);
    BYTE b = 0;
    EXPECT_THROW(st >> b, CArchiveException);
    st << b;
    st.Close();
    EXPECT_THROW(st << b, CArchiveException);
    // One byte in total: neither the refused read nor the write after Close added anything.
    EXPECT_EQ(f.Data().size(), 1u);

    CArchive ld(&f, CArchive::load);
    EXPECT_THROW(ld << b, CArchiveException);
}

// The 10000-byte text is larger than the buffer and arrives while "ab" is still pending there. If
// it went to the file ahead of the buffered bytes, the order would break. 10000 is 0x2710, hence
// FF 10 27.
TEST(ArchiveBuffer, LargeBlocksKeepTheirOrder) {
    const CString big(std::string(10000, 'b'));
    const Bytes data = Store([&](CArchive& ar) { ar << "ab" << big << "cd"; });
    const Bytes expected = Cat(Cat({2, 'a', 'b', 0xFF, 0x10, 0x27}, Repeat('b', 10000)), {2, 'c', 'd'});
    EXPECT_EQ(data, expected);
}

class ArchiveFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // directory.
        m_dir = std::filesystem::temp_directory_path() / ("velto-archive-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_dir);
        m_path = (m_dir / "records.bin").string();
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::filesystem::path m_dir;
    std::string m_path;
};

// A file several times the 4096-byte buffer, with texts and counts that straddle buffer ends.
TEST_F(ArchiveFileTest, StoreAndLoadThroughTheBuffer) {
    const int kRecords = 700;
    {
        CFile f(m_path.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&f, CArchive::store);
        ar << kRecords;
        // Text lengths cycle through 0 to 299, so records vary in size, land at shifting buffer
        // offsets and use both the one-byte and the two-byte length.
        for (int i = 0; i < kRecords; ++i) ar << (BYTE)1 << CString(std::string((size_t)(i % 300), 'x')) << i;
        ar.Close();
        // Close has put everything into the file before the file itself is closed.
        EXPECT_GT(f.GetLength(), 4u * 4096u);
    }
    const ULONGLONG size = std::filesystem::file_size(m_path);
    CFile f(m_path.c_str(), CFile::modeRead);
    CArchive ar(&f, CArchive::load);
    // Counts everything unread in the file, not just what the buffer holds.
    EXPECT_EQ(ar.BytesLeft(), size);
    // The smallest record is 6 bytes: one for the version, one for an empty text's length and four
    // for the number.
    const int n = ar.ReadCount(1000, 6);
    ASSERT_EQ(n, kRecords);
    EXPECT_EQ(ar.BytesLeft(), size - 4);
    for (int i = 0; i < n; ++i) {
        BYTE version;
        CString s;
        int value;
        ar >> version >> s >> value;
        ASSERT_EQ(version, 1);
        ASSERT_EQ(s.GetLength(), i % 300);
        ASSERT_EQ(value, i);
    }
    EXPECT_EQ(ar.BytesLeft(), 0u);
    BYTE extra;
    EXPECT_THROW(ar >> extra, CArchiveException);
}

TEST_F(ArchiveFileTest, DestructorFlushesWhatCloseWouldHave) {
    {
        CFile f(m_path.c_str(), CFile::modeCreate | CFile::modeWrite);
        {
            // The inner scope destroys the archive while the file is still open, so the flushed
            // length can be checked: one length byte plus five letters.
            CArchive ar(&f, CArchive::store);
            ar << CString("hello");
        }
        EXPECT_EQ(f.GetLength(), 6u);
    }
    // An aborted archive writes nothing.
    {
        // modeCreate empties the file left by the first half, so the final size of 0 also proves
        // that the destructor after Abort did not flush.
        CFile f(m_path.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&f, CArchive::store);
        ar << CString("lost");
        ar.Abort();
    }
    EXPECT_EQ(std::filesystem::file_size(m_path), 0u);
}

// Reading a text cut off by the end of a real file gives the end-of-file error with the file name.
TEST_F(ArchiveFileTest, TruncatedFileNamesTheFile) {
    {
        CFile f(m_path.c_str(), CFile::modeCreate | CFile::modeWrite);
        // The length byte promises 16 bytes and only two follow.
        const BYTE data[] = {0x10, 'a', 'b'};
        f.Write(data, sizeof data);
    }
    CFile f(m_path.c_str(), CFile::modeRead);
    CArchive ar(&f, CArchive::load);
    CString s;
    try {
        ar >> s;
        ADD_FAILURE() << "no exception";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
        EXPECT_FALSE(e.m_strFileName.IsEmpty());
    }
}

}  // namespace

// Reading asks the file for its length once, not at every bounded count or string.
TEST(ArchiveFileLength, AskedOnceWhileReading) {
    // Counts length queries; the counter is mutable because GetLength is const.
    class CountingFile : public CMemFile {
    public:
        using CMemFile::CMemFile;
        ULONGLONG GetLength() const override {
            ++asked;
            return CMemFile::GetLength();
        }
        mutable int asked = 0;
    };
    CMemFile out;
    {
        CArchive ar(&out, CArchive::store);
        for (int i = 0; i < 3000; ++i) ar << (int)1 << CString("abc");
        ar.Close();
    }
    CountingFile in(out.Data().data(), out.Data().size());
    CArchive ar(&in, CArchive::load);
    for (int i = 0; i < 3000; ++i) {
        // The stored 1 serves as the count. At the last record exactly 4 bytes remain, the length
        // byte and "abc", which just meets the minimum size of 4.
        EXPECT_EQ(1, ar.ReadCount(10, 4));
        CString s;
        ar >> s;
        ASSERT_EQ(CString("abc"), s);
    }
    EXPECT_EQ(0u, ar.BytesLeft());
    EXPECT_THROW(ar.ReadCount(10, 1), CArchiveException);
    // The 24000 bytes take several buffer refills, and none of them may ask for the length again.
    EXPECT_LE(in.asked, 1);
}

// A file that hands over a few bytes at a time (as a network share may) is read whole all the same:
// the archive tops its buffer up until it has what it needs.
TEST(ArchiveReads, AFileGivingFewBytesAtATimeReadsWhole) {
    class ShortReads : public CMemFile {
    public:
        using CMemFile::CMemFile;
        // At most 7 bytes per call, so numbers, length prefixes and texts are split at uneven
        // places.
        UINT ReadSome(void* buf, UINT count) override {
            ++calls;
            return Read(buf, count < 7 ? count : 7);
        }
        int calls = 0;
    };
    CMemFile out;
    {
        CArchive ar(&out, CArchive::store);
        for (int i = 0; i < 50; ++i) ar << (int)i << CString(std::string((size_t)i * 37, 'x').c_str());
        ar.Close();
    }
    ShortReads in(out.Data().data(), out.Data().size());
    CArchive ar(&in, CArchive::load);
    for (int i = 0; i < 50; ++i) {
        int n = -1;
        CString s;
        ar >> n >> s;
        ASSERT_EQ(i, n);
        ASSERT_EQ((int)i * 37, s.GetLength());
    }
    EXPECT_EQ(0u, ar.BytesLeft());
    // With 7 bytes per call, reading the whole file needs at least a seventh of its size in calls;
    // fewer would mean the archive had bypassed this override.
    EXPECT_GE(in.calls, (int)(out.Data().size() / 7));
    int more = 0;
    // Topping up must also stop at the end of the file: a read that yields nothing has to raise
    // the error, not be retried forever.
    EXPECT_THROW(ar >> more, CArchiveException);
}
