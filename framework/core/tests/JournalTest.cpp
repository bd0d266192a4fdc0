// Rewrites in place through a journal, killed inside the overwrite: a file the journal was written
// over is put back at every cut, with or without reserved room; a file that is not provably that
// one (another version copied in after the kill) is left alone.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "core/Exception.h"
#include "core/File.h"
#include "core/SafeFile.h"
#include "testing/TempFolder.h"
#include "testing/TestSupport.h"
#include "testing/TornWrite.h"

using tornwrite::CutPoints;
using tornwrite::TornOverwrite;

namespace {

// The owner's tag in the second to fifth bytes, as a case's id binds its saves.
uint64_t JournalTestTag(const BYTE* p, size_t n) {
    if (n < 5) return 0;
    return (1ull << 32) | ((uint64_t)p[1] | (uint64_t)p[2] << 8 | (uint64_t)p[3] << 16 | (uint64_t)p[4] << 24);
}

RewriteBinding Bound() {
    RewriteBinding b;
    b.tagOf = JournalTestTag;
    return b;
}

// A version of one file: the same leading byte and tag, then text that differs between versions.
std::vector<BYTE> FileVersion(size_t size, int version) {
    std::vector<BYTE> v(size);
    const BYTE head[5] = {0x1A, 0x3C, 0x2B, 0x1A, 0x5E};
    for (size_t i = 0; i < size; ++i) v[i] = i < 5 ? head[i] : (BYTE)('a' + (i * 7 + (size_t)version * 13) % 26);
    return v;
}

std::vector<BYTE> JournalFileBytes(const std::string& native) {
    std::string s = ReadBytes(native);
    return std::vector<BYTE>(s.begin(), s.end());
}

void JournalFilePut(const std::string& native, const std::vector<BYTE>& bytes) {
    ASSERT_TRUE(tornwrite::WriteInPlace(native, bytes));
}

// Answers the file layer's writes and reservations in order from errs, then lets everything through.
void FaultsInOrder(std::vector<int> errs) {
    auto left = std::make_shared<std::vector<int>>(std::move(errs));
    auto next = std::make_shared<size_t>(0);
    SetFileFaultForTest([left, next](size_t) {
        size_t k = (*next)++;
        return k < left->size() ? (*left)[k] : 0;
    });
}

class JournalTest : public ::testing::Test {
protected:
    void TearDown() override { SetFileFaultForTest({}); }
    // A rewrite of old by image that stops before its overwrite, the reservation refused (as a
    // file system without it answers) or made; the journal it leaves.
    std::vector<BYTE> LeaveJournal(const std::vector<BYTE>& old, const std::vector<BYTE>& image, bool refused) {
        JournalFilePut(file, old);
        CFile f(FromNativePath(file), CFile::modeReadWrite | CFile::shareDenyWrite);
        FaultsInOrder({refused ? EOPNOTSUPP : 0, 0, 0, EIO});  // reservation, journal twice, overwrite
        EXPECT_THROW(RewriteInPlace(f, image.data(), image.size(), Bound()), CFileException);
        SetFileFaultForTest({});
        f.Close();
        return JournalFileBytes(journal);
    }
    JournalCheck Check(std::vector<BYTE>& image) {
        CFile f(FromNativePath(file), CFile::modeRead | CFile::shareDenyNone);
        return CheckJournal(f.GetNativeHandle(), file, Bound(), image);
    }
    JournalCheck Replay() {
        CFile f(FromNativePath(file), CFile::modeReadWrite | CFile::shareDenyWrite);
        std::vector<BYTE> image;
        return ReplayJournal(f, image, Bound());
    }
    TempFolder dir;
    const std::string file = dir / "case.bin";
    const std::string journal = JournalPathOf(file);
};

}  // namespace

// Killed at any byte of its overwrite, grown or shrunk, with room reserved or on a file system that
// refuses the reservation (the file then grows with the write): the file is the one the journal
// was written over, and the journal puts the image back.
TEST_F(JournalTest, AnOverwriteKilledAtAnyByteIsPutBack) {
    const struct {
        const char* what;
        size_t oldSize, newSize;
        bool refused;
    } kCases[] = {
        {"grown, room reserved", 3000, 3777, false},
        {"grown, reservation refused", 3000, 3777, true},
        {"grown within its last sector, reservation refused", 3000, 3070, true},
        {"shrunk, room reserved", 3777, 3000, false},
        {"shrunk, reservation refused", 3777, 3000, true},
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.what);
        const std::vector<BYTE> old = FileVersion(k.oldSize, 1), image = FileVersion(k.newSize, 2);
        const std::vector<BYTE> kept = LeaveJournal(old, image, k.refused);
        ASSERT_FALSE(kept.empty());
        ASSERT_EQ(JournalFileBytes(file), TornOverwrite(old, image, 0, !k.refused));
        size_t fits = 0, cuts = 0;
        for (size_t cut = 0; cut <= image.size(); ++cut, ++cuts) {
            JournalFilePut(file, TornOverwrite(old, image, cut, !k.refused));
            std::vector<BYTE> got;
            if (Check(got) == JournalCheck::fits && got == image) ++fits;
            else if (cuts - fits < 5) ADD_FAILURE() << "not put back when cut at " << cut;
        }
        EXPECT_EQ(fits, cuts);
        // The put-back itself, at a sample of the cuts.
        for (size_t cut : CutPoints(old.size(), image.size(), 211)) {
            JournalFilePut(file, TornOverwrite(old, image, cut, !k.refused));
            JournalFilePut(journal, kept);
            EXPECT_EQ(Replay(), JournalCheck::fits) << cut;
            EXPECT_EQ(JournalFileBytes(file), image) << cut;
            EXPECT_FALSE(PathExists(journal.c_str())) << cut;
        }
        std::remove(journal.c_str());
    }
}

// The sector the write stopped in holds new bytes up to the cut; a file whose bytes after that are
// not the old file's is some other version (copied in after the kill): it is left alone.
TEST_F(JournalTest, ASectorCutShortIsPutBackOnlyWhenItsBytesAfterTheCutAreOld) {
    const std::vector<BYTE> old = FileVersion(3000, 1), image = FileVersion(3000, 2);
    const std::vector<BYTE> kept = LeaveJournal(old, image, false);
    auto changed = [](std::vector<BYTE> v, size_t at) {
        v[at] = (BYTE)(v[at] ^ 0x55);
        return v;
    };
    const struct {
        const char* what;
        std::vector<BYTE> file;
        bool putBack;
    } kCases[] = {
        {"cut 100 bytes into the first sector", TornOverwrite(old, image, 100, true), true},
        {"cut 100 bytes into the third sector", TornOverwrite(old, image, 1124, true), true},
        {"another version that differs from the old file in the first sector only", changed(old, 300), false},
        {"another version: new sectors, then a sector new at its start and changed later",
         changed(TornOverwrite(old, image, 1124, true), 1300), false},
        {"another version: a sector new at its start and changed in its last byte",
         changed(TornOverwrite(old, image, 1124, true), 1535), false},
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.what);
        JournalFilePut(file, k.file);
        JournalFilePut(journal, kept);
        JournalCheck got = Replay();
        if (k.putBack) {
            EXPECT_EQ(got, JournalCheck::fits);
            EXPECT_EQ(JournalFileBytes(file), image);
        } else {
            EXPECT_EQ(got, JournalCheck::foreign);
            EXPECT_EQ(JournalFileBytes(file), k.file) << "left alone";
            EXPECT_TRUE(PathExists(journal.c_str()));
        }
    }
}

// A journal of the previous form (block checksums only, no record of the reservation) on users'
// disks: put back where the file is provably the one it was written over.
TEST_F(JournalTest, AJournalOfThePreviousFormIsStillPutBack) {
    const std::vector<BYTE> old = FileVersion(2000, 1), image = FileVersion(2600, 2);
    const std::vector<BYTE> kept = JournalFileBytes(testsupport::TestDataPath("journal-v4.jnl"));
    ASSERT_FALSE(kept.empty()) << testsupport::TestDataPath("journal-v4.jnl");
    const struct {
        const char* what;
        std::vector<BYTE> file;
        bool putBack;
    } kCases[] = {
        {"killed before the overwrite", TornOverwrite(old, image, 0, true), true},
        {"killed at a sector edge", TornOverwrite(old, image, 1024, true), true},
        {"killed past the old end, no room reserved", TornOverwrite(old, image, 2301, false), true},
        {"everything written", image, true},
        // Only the block checksums: the bytes after the cut cannot be proven old.
        {"killed inside a sector", TornOverwrite(old, image, 1100, true), false},
    };
    for (const auto& k : kCases) {
        SCOPED_TRACE(k.what);
        JournalFilePut(file, k.file);
        JournalFilePut(journal, kept);
        EXPECT_EQ(Replay(), k.putBack ? JournalCheck::fits : JournalCheck::foreign);
        EXPECT_EQ(JournalFileBytes(file), k.putBack ? image : k.file);
    }
}
