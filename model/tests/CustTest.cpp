/*
 * Pins the byte format of a stored case and the behaviour that hangs on it. Two paths are set
 * against each other: a CCust goes through Store and Load in memory, while cb::WriteCust builds
 * the stream from a plain cb::Cust image for a chosen version, so an error shared by saving and
 * loading still shows. The tests of older layouts, damaged input and the header-only read start
 * from these streams. The last tests leave the format and cover the folder name, the photo and how
 * records are created and deleted.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <vector>

#include "model/tests/CustTestUtil.h"

using namespace custtest;
namespace cb = custbytes;

namespace {

// The independent image of a default case, embedded records taken from their own serializers.
cb::Cust DefaultImage() {
    cb::Cust img;
    // A change inside an embedded record alters both sides of a comparison, because these bytes
    // come from its own serializer. The image therefore pins where such a record sits in the case,
    // not the record's own layout.
    img.extra = DefaultBytes<CExtra>();
    img.secondAccount = DefaultBytes<CAccount>();
    img.resche = DefaultBytes<CResche>();
    img.demand = DefaultBytes<CDemand>();
    img.transferAccount = DefaultBytes<CAccount>();
    img.successor = DefaultBytes<CSuccessor>();
    img.feeCalc = DefaultBytes<CExtendFee>();
    return img;
}

}  // namespace

TEST(CustTest, DefaultCaseIsPinned) {
    CCust c;
    EXPECT_EQ(c.version, 12);
    EXPECT_EQ(c.MonthOfSummerBonus, 7);
    EXPECT_EQ(c.MonthOfWinterBonus, 12);
    EXPECT_EQ(c.Created.GetTime(), 0);
    EXPECT_TRUE(c.receiptDate.IsEmpty());
    EXPECT_EQ(c.rememberedClaimRow, 0);
    // The byte comparison also catches a changed default in a field not named above, and a change
    // in field order.
    EXPECT_EQ(Store(c), cb::WriteCust(DefaultImage(), 12));
}

TEST(CustTest, WholeCaseRoundTripsByteForByte) {
    CCust full;
    FillCase(full);
    // This stream is the yardstick for the rest of the test: the reloaded case and the deep copy
    // must both store to it.
    std::vector<BYTE> first = Store(full);

    CCust read;
    Load(read, first);
    // Comparing streams covers the stored fields without listing them. A field left out by both
    // saving and loading would still pass, so some values are also compared directly.
    EXPECT_EQ(FirstDiff(Store(read), first), -1);
    EXPECT_EQ(read.Name, full.Name);
    EXPECT_EQ(read.Address2, full.Address2);
    EXPECT_EQ(read.CreditList.GetSize(), 2);
    EXPECT_EQ(read.CreditList[1]->credit.shortName, "アコム");
    EXPECT_EQ(read.CreditList[0]->loans[0]->lines.GetSize(), 1);
    EXPECT_EQ(read.Demand.bills.GetSize(), 1);
    EXPECT_EQ(read.FeeCalc.costItems.GetSize(), 1);
    EXPECT_EQ(read.sendToAddress, "送付先");

    // The fields of the file's own header, in the independent form.
    cb::Cust img;
    img.id = full.ID;
    img.flags = full.flags;
    img.flags2 = full.flags2;
    cb::Out head;
    img.Name = (const char*)full.Name;
    img.Yomi = (const char*)full.Yomi;
    img.Postcode = (const char*)full.Postcode;
    img.Address1 = (const char*)full.Address1;
    img.Address2 = (const char*)full.Address2;
    img.Birthday = (const char*)full.Birthday;
    img.Tel = (const char*)full.Tel;
    img.Born = (const char*)full.Born;
    img.Comment = (const char*)full.Comment;
    // This flag and the two times below repeat literals from FillCase, so they have to change
    // together.
    img.FlagCorp = 1;
    img.PresidentName = (const char*)full.PresidentName;
    img.Created = 1500000000;
    img.Modified = 1600000000;
    img.caseLog = (const char*)full.caseLog;
    cb::WriteHeader(head, img, 12);
    // The range below would run past the end of a shorter stream, so the test must stop here
    // rather than carry on.
    ASSERT_GE(first.size(), head.b.size());
    EXPECT_EQ(std::vector<BYTE>(first.begin(), first.begin() + head.b.size()), head.b);

    // A deep copy shares nothing with its source.
    auto* src = new CCust;
    FillCase(*src);
    CCust copy;
    copy.CopyFrom(*src);
    EXPECT_NE(copy.CreditList[0], src->CreditList[0]);
    // The source goes before the copy is stored, so a record still shared between them would
    // already be gone when Store reaches it.
    delete src;
    EXPECT_EQ(Store(copy), first);
}

TEST(CustTest, InMemoryBitsAreNeverStoredNorLoaded) {
    CCust c;
    // Bits 31, 8 and 7 are the ones kept out of the stream; 0x40 and 0x1 are stored, which leaves
    // 0x41.
    c.flags = 0x80000000u | 0x100 | 0x80 | 0x40 | 0x1;
    std::vector<BYTE> bytes = Store(c);
    // The flags word starts at offset 5, lowest byte first. The top byte is cast to DWORD before
    // the shift because 0x80 or more moved up 24 places does not fit a signed int.
    DWORD stored = bytes[5] | bytes[6] << 8 | bytes[7] << 16 | (DWORD)bytes[8] << 24;
    EXPECT_EQ(stored, 0x41u);
    EXPECT_TRUE(c.IsModified()) << "storing into memory leaves the modified mark to the file save";

    cb::Cust img = DefaultImage();
    // The image can carry bits that CCust would not write. Loading drops them too, so 0x80000182
    // comes back as 0x2.
    img.flags = 0x80000000u | 0x100 | 0x80 | 0x2;
    CCust r;
    Load(r, cb::WriteCust(img, 12));
    EXPECT_EQ(r.flags, 0x2u);
}

// Older files, built from the layouts: what loads, what upgrades and what is written back.
TEST(CustTest, OlderVersionsLoadAndUpgrade) {
    cb::Cust img;
    // One image serves all five versions: WriteCust is given the version, and fields newer than it
    // do not reach the loaded case.
    img.id = 0x1234;
    img.flags = 0x2000 | 0x80000 | 0x10000000;
    img.Name = "旧形式";
    img.caseLog = "ログ\r\n";
    img.payMonth = 20000;
    img.summerMonth = 8;
    img.extra = cb::ExtraV1("平成10年（フ）第1号", 900000000);
    img.credits = cb::List({});
    img.house1 = cb::List({cb::RecPay(true, "給与", 250000)});
    img.house2 = cb::List({cb::RecPay(false, "食費", 50000)});
    img.chousabi1 = "H10.1";
    img.staff = "担当";
    img.secondAccount = cb::Account("三井住友銀行", "ヤマダ");
    img.deadline = 910000000;
    img.documents = cb::List({cb::Bunsho(1999, 1, 2, "a.rtf", "受任通知")});
    img.resche = cb::Resche1("平成11年（再）第3号", 1999, 2, 3, 20.0);
    img.oldName = "旧姓";
    img.rateCode = 501;

    for (int v = 1; v <= 5; ++v) {
        SCOPED_TRACE(v);
        CCust c;
        Load(c, cb::WriteCust(img, v));
        // Versions 1 to 4 are raised to 4 on loading, while 5 stays as it is.
        EXPECT_EQ(c.version, v <= 4 ? 4 : 5);
        EXPECT_EQ(c.ID, 0x1234);
        EXPECT_EQ(c.Name, "旧形式");
        EXPECT_EQ(c.MonthOfSummerBonus, 8);
        EXPECT_EQ(c.MonthOfWinterBonus, 12);
        EXPECT_EQ(c.Bankruptcy.caseNumber, "平成10年（フ）第1号");
        // The embedded record has a version of its own, which is 5 after loading whichever case
        // version held it.
        EXPECT_EQ(c.Bankruptcy.version, 5);
        EXPECT_EQ(c.Bankruptcy.stepFlags, 0x1 | 0x10);
        EXPECT_EQ(c.Bankruptcy.courtSection, "民事部破産係");
        ASSERT_EQ(c.Housekeeping1.GetSize(), 1);
        EXPECT_EQ(c.Housekeeping1[0]->monthly, 250000);
        // From here the expectations follow the version that brought a field in: 2 for this list
        // and the staff, 3 for the second account, deadline and documents, 4 for Reschedule, 5 for
        // the old name and rate code. At v = 3 the document is there, but the Reschedule number is
        // still the default.
        EXPECT_EQ(c.Housekeeping2.GetSize(), v >= 2 ? 1 : 0);
        EXPECT_EQ(c.staffInCharge, v >= 2 ? "担当" : "");
        EXPECT_EQ(c.secondAccount.Meigi, v >= 3 ? "ヤマダ" : "");
        EXPECT_EQ(c.investigationDeadline.GetTime(), v >= 3 ? 910000000 : 0);
        EXPECT_EQ(c.documentsMade.GetSize(), v >= 3 ? 1 : 0);
        EXPECT_EQ(c.Reschedule.Number, v >= 4 ? CString("平成11年（再）第3号") : CResche().Number);
        EXPECT_EQ(c.OldName, v >= 5 ? "旧姓" : "");
        EXPECT_EQ(c.overpaymentRateCode, v >= 5 ? 501 : 0);
        EXPECT_EQ(c.NumberID, "");

        // Written back in the upgraded version, the later records at their defaults.
        cb::Cust out = img;
        // Loading has upgraded this record, so its new stored form replaces the older bytes in the
        // expected image.
        out.extra = Store(c.Bankruptcy);
        // The resets add up: v = 1 passes through all three, v = 3 only through the last. The old
        // name and rate code need none, as a version 4 stream does not hold them.
        if (v < 2) {
            out.house2 = cb::List({});
            out.chousabi1 = out.staff = "";
        }
        if (v < 3) {
            out.secondAccount = DefaultBytes<CAccount>();
            out.deadline = 0;
            out.documents = cb::List({});
        }
        if (v < 4) out.resche = DefaultBytes<CResche>();
        else out.resche = Store(c.Reschedule);
        int written = v <= 4 ? 4 : 5;
        // A second load and store shows that the upgrade is stable and changes nothing more.
        CCust again;
        Load(again, Store(c));
        EXPECT_EQ(Store(again), cb::WriteCust(out, written));
    }
}

TEST(CustTest, SaveRaisesTheVersionOnlyForFilledLaterFields) {
    cb::Cust img = DefaultImage();
    img.resche = DefaultBytes<CResche>();
    CCust c;
    Load(c, cb::WriteCust(img, 5));
    EXPECT_EQ(c.GetWriteVersion(), 5);
    EXPECT_EQ(Store(c)[0], 5);

    // Each entry fills one field and gives the version needed to hold it. The lambdas capture
    // nothing, so they convert to plain function pointers.
    struct {
        void (*set)(CCust&);
        int version;
    } cases[] = {
        {[](CCust& x) { x.Demand.PayDay = "25"; }, 6},
        {[](CCust& x) { Add(x.stockItems); }, 7},
        {[](CCust& x) { x.transferAccount.BankName = "銀行"; }, 8},
        {[](CCust& x) { x.depositBalance = 1; }, 8},
        {[](CCust& x) { x.Successor.name = "相続人"; }, 9},
        {[](CCust& x) { Add(x.FeeCalc.costItems); }, 10},
        {[](CCust& x) { x.NumberID = "1"; }, 11},
        {[](CCust& x) { x.sendToAddress = "先"; }, 12},
    };
    for (auto& k : cases) {
        // A fresh version 4 case per entry keeps the fields from adding up; with a shared one, a
        // later entry could pass because of an earlier field.
        CCust d;
        Load(d, cb::WriteCust(img, 4));
        EXPECT_EQ(d.GetWriteVersion(), 4);
        k.set(d);
        EXPECT_EQ(d.GetWriteVersion(), k.version);
        CCust back;
        Load(back, Store(d));
        EXPECT_EQ(back.version, k.version);
        EXPECT_EQ(Store(back), Store(d));
    }
}

TEST(CustTest, DamagedFilesRaiseArchiveErrors) {
    cb::Cust img = DefaultImage();
    // 0 and 13 lie just outside the accepted range of 1 to 12, and 255 is the largest value the
    // version byte can hold.
    for (int bad : {0, 13, 255}) {
        std::vector<BYTE> b = cb::WriteCust(img, 12);
        b[0] = (BYTE)bad;
        int cause = 0;
        EXPECT_TRUE(ThrowsArchive(b, &cause)) << bad;
        EXPECT_EQ(cause, CArchiveException::genericException);
    }
    // A claim count far beyond the bytes left is refused before anything is allocated.
    cb::Cust huge = img;
    // Only the count is replaced, with no records behind it, so the reader has just the remaining
    // fields of the case to draw on.
    huge.credits = cb::Out().i32(0x7FFFFFFF).b;
    int cause = 0;
    EXPECT_TRUE(ThrowsArchive(cb::WriteCust(huge, 12), &cause));
    EXPECT_EQ(cause, CArchiveException::genericException);
    // A negative count would pass a check that looks only for too many records, so it gets its own
    // try.
    huge.credits = cb::Out().i32(-1).b;
    EXPECT_TRUE(ThrowsArchive(cb::WriteCust(huge, 12)));

    // Every cut of a full file fails with an archive error, never a crash or a silent success.
    CCust full;
    FillCase(full);
    std::vector<BYTE> whole = Store(full);
    // The cuts run from the empty file to one byte short of the whole; the full length is left out
    // because it loads.
    for (size_t n = 0; n < whole.size(); ++n) {
        std::vector<BYTE> cut(whole.begin(), whole.begin() + n);
        ASSERT_TRUE(ThrowsArchive(cut)) << "cut at " << n;
    }
}

// A damaged byte anywhere in a full file either still reads or raises an archive error: never a
// crash, an out-of-bounds read (the sanitizer build watches) or any other exception.
TEST(CustTest, EveryDamagedByteIsReadSafely) {
    CCust full;
    FillCase(full);
    const std::vector<BYTE> whole = Store(full);
    // As the top byte of a four-byte count, 0x7F gives a huge positive number and 0xFF a negative
    // one.
    for (BYTE value : {(BYTE)0x00, (BYTE)0x7F, (BYTE)0xFF}) {
        for (size_t i = 0; i < whole.size(); ++i) {
            if (whole[i] == value) continue;
            std::vector<BYTE> damaged = whole;
            damaged[i] = value;
            CCust c;
            try {
                Load(c, damaged);
            } catch (const CArchiveException&) {
            } catch (const std::exception& e) {
                ADD_FAILURE() << "byte " << i << " = " << (int)value << ": " << e.what();
            }
        }
    }
}

TEST(CustTest, HeaderOnlyReadStopsAfterTheLog) {
    CCust full;
    FillCase(full);
    std::vector<BYTE> whole = Store(full);
    // Only the header is needed: cut the file right after the log.
    CCust probe;
    // Grows the prefix one byte at a time; the first length that reads without an archive error is
    // the header's size. The probe is reused, so the checks below rest on that last, successful
    // read.
    size_t headerSize = 0;
    for (size_t n = 1; n <= whole.size(); ++n) {
        CMemFile f(whole.data(), n);
        CArchive ar(&f, CArchive::load);
        try {
            probe.SerializeHeader(ar);
            headerSize = n;
            break;
        } catch (const CArchiveException&) {
        }
    }
    ASSERT_GT(headerSize, 0u);
    // The header must end right before StartHensaiFlag, which FillCase sets to 1.
    EXPECT_EQ(whole[headerSize], full.StartHensaiFlag);
    EXPECT_EQ(probe.Name, full.Name);
    EXPECT_EQ(probe.caseLog, full.caseLog);
    EXPECT_EQ(probe.Modified, full.Modified);
    // The mask clears bits 31, 8 and 7, then 0x180 sets 8 and 7 again: 0x10000015 alone would
    // become 0x10000195.
    EXPECT_EQ(probe.flags, (full.flags & 0x7FFFFE7Fu) | 0x180u);
    EXPECT_TRUE(probe.IsHeaderOnly());
    EXPECT_EQ(probe.CreditList.GetSize(), 0);

    std::vector<BYTE> bad = whole;
    // The header read checks the version itself, so a bad one is refused without a full load.
    bad[0] = 13;
    CMemFile f(bad.data(), bad.size());
    CArchive ar(&f, CArchive::load);
    CCust c;
    EXPECT_THROW(c.SerializeHeader(ar), CArchiveException);
}

TEST(CustTest, DocumentFolderNameIsOnePathComponent) {
    // A name is used whole or not at all: a refused one gives way to the case ID as eight hex
    // digits and is not cleaned up. Separators, a colon, a tab and double dots are refused, even
    // in ok..name, while a space is allowed.
    struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"", "0000ABCD"},          {"山田太郎", "山田太郎"},   {"表示", "表示"},  // trail byte 0x5C
        {"..", "0000ABCD"},        {"a\\b", "0000ABCD"},       {"a/b", "0000ABCD"},
        {"C:", "0000ABCD"},        {"x\ty", "0000ABCD"},       {".", "0000ABCD"},
        {"ok..name", "0000ABCD"},  {"case 1", "case 1"},
    };
    for (auto& k : cases) {
        CCust c;
        c.ID = 0xABCD;
        c.docFolderName = k.name;
        EXPECT_EQ(c.GetDocFolderName(), k.expected) << k.name;
    }
}

TEST(CustTest, PhotoIsReadOnlyFromARegularPictureFileUnderTheCap) {
    TempFolder dir;
    auto write = [&](const char* name, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are written out
        // before the path is used.
        std::ofstream(dir.Native() + "/" + name, std::ios::binary) << bytes;
        return dir.Path(name);
    };
    CString png = write("face.png", std::string("\x89PNG\r\n\x1A\n", 8) + "rest");
    CString jpg = write("face.jpg", "\xFF\xD8\xFF\xE0 jpeg");
    CString text = write("notes.txt", "not a picture");
    CString big = dir.Path("big.png");
    {
        std::ofstream(dir.Native() + "/big.png", std::ios::binary) << std::string("\x89PNG\r\n\x1A\n", 8);
        // The signature is right and the size is one byte over the cap, so size alone is left as
        // the reason to refuse it.
        std::filesystem::resize_file(dir.Native() + "/big.png", CCust::kMaxPhotoBytes + 1);
    }
    struct {
        CString path;
        bool ok;
    } cases[] = {{png, true},  {jpg, true},           {text, false}, {big, false},
                 {"", false},  {dir.Path("none.png"), false}, {dir.Path(), false},
                 {"/dev/zero", false}};
    for (auto& k : cases) {
        CCust c;
        c.photoFile = k.path;
        std::vector<BYTE> data;
        EXPECT_EQ(c.ReadPhoto(data), k.ok) << k.path;
        // A refusal must also leave the buffer empty, so that a caller cannot take part of a file
        // for a picture.
        EXPECT_EQ(data.empty(), !k.ok) << k.path;
    }
}

// Many records made and deleted in any order (through the record or its base, as the lists delete
// them) each keep their own fields, and a record made by its run-time class is one like any other.
TEST(CustTest, RecordsMadeAndDeletedInAnyOrderKeepTheirFields) {
    std::vector<CCust*> live;
    auto make = [&live](int id) {
        auto* c = new CCust;
        c->ID = id;
        c->Name.Format("債務者%05d", id);
        c->CreditList.Add(new CSaikens);
        live.push_back(c);
    };
    for (int i = 0; i < 1000; ++i) make(i);
    // Removing the even positions leaves 500 gaps that the 700 records made next may reuse.
    // Deleting through CObject depends on a virtual destructor.
    for (size_t i = 0; i < live.size(); i += 2) {
        delete static_cast<CObject*>(live[i]);
        live[i] = nullptr;
    }
    for (int i = 1000; i < 1700; ++i) make(i);
    CObject* made = RUNTIME_CLASS(CCust)->CreateObject();
    // CreateObject returns a CObject pointer, so the real type is checked before the static casts
    // rely on it.
    ASSERT_NE(dynamic_cast<CCust*>(made), nullptr);
    live.push_back(static_cast<CCust*>(made));
    static_cast<CCust*>(made)->ID = 5000;
    std::set<int> ids;
    for (CCust* c : live) {
        if (!c) continue;
        EXPECT_TRUE(ids.insert(c->ID).second) << c->ID;
        // The record made by its run-time class has ID 5000, no formatted name and nothing added
        // to its list, so it skips these checks.
        if (c->ID < 5000) {
            CString name;
            name.Format("債務者%05d", c->ID);
            EXPECT_EQ(c->Name, name);
            EXPECT_EQ(c->CreditList.GetSize(), 1);
        }
        EXPECT_EQ(c->MonthOfWinterBonus, 12);
    }
    // 500 left of the first 1000, 700 made later and one made by its run-time class: 1201.
    EXPECT_EQ(ids.size(), 500u + 700u + 1u);
    for (CCust* c : live) delete c;
}
