/*
 * Checks the stored byte form of claim records and of the records nested in them, the version
 * number each one writes, and a few operations on their values. The Fill helpers give fields
 * recognisable values; Store turns a record into bytes, LoadWhole reads them back, and the tests
 * compare bytes or single fields. For older versions and damaged input, the claimbytes structs
 * build the expected layout separately from the record classes, so reading and writing are
 * measured against a second description of the format. LoadError returns the cause of the archive
 * exception, or -1 when the load succeeds. Sizes and offsets in the tests follow from the default
 * forms pinned near the top, so a layout change has to be carried through to them as well.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/Account.h"
#include "model/Comaker.h"
#include "model/Credit.h"
#include "model/HensaiPlan.h"
#include "model/Saikens.h"
#include "model/Trade.h"
#include "model/tests/ClaimBytes.h"
#include "model/tests/RecordIo.h"

using namespace claimbytes;
using recio::LoadError;
using recio::LoadWhole;
using recio::Store;
using recio::StoreDefault;

namespace {

using ByteVec = std::vector<BYTE>;

// Turns hex text into bytes, two digits per byte. Spaces are skipped only between pairs, so "05
// 00" gives two bytes, while a space inside a pair would upset the parsing.
ByteVec Hex(const std::string& s) {
    ByteVec out;
    for (size_t i = 0; i < s.size();) {
        if (s[i] == ' ') {
            ++i;
            continue;
        }
        out.push_back((BYTE)std::stoi(s.substr(i, 2), nullptr, 16));
        i += 2;
    }
    return out;
}

// Hex text for n zero bytes, to be joined into the layouts given to Hex. Z(4) is "00000000": a
// zero 32-bit field, an empty list's count or four empty texts.
std::string Z(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "00";
    return s;
}

// Noon of a Japan-time day, computed without the framework's calendar.
int64_t JapanTime(int y, int m, int d, int hh = 12, int mm = 0, int ss = 0) {
    // Zero-initialised so that the fields not set below have defined values when timegm reads the
    // struct.
    struct tm t = {};
    t.tm_year = y - 1900;
    t.tm_mon = m - 1;
    t.tm_mday = d;
    t.tm_hour = hh;
    t.tm_min = mm;
    t.tm_sec = ss;
    // timegm reads the fields as UTC, so the result does not depend on the time zone of the
    // machine. Taking off nine hours makes them Japan time: noon becomes 03:00 UTC, and an hour
    // before 09:00 falls on the previous UTC day.
    return (int64_t)timegm(&t) - 9 * 3600;
}

void FillAccount(CAccount& a) {
    a.BankName = "みずほ銀行";
    a.BankYomi = "ミズホ";
    a.BankCode = "0001";
    a.SubName = "東京営業部";
    a.SubYomi = "トウキヨウ";
    a.SubCode = "110";
    a.Kind = "普通預金";
    a.Number = "1234567";
    a.Meigi = "山田太郎";
    a.Yomi = "ヤマダタロウ";
    a.ExtraKind = 2;
    a.ExtraNumber = "C-77";
}

void FillCredit(CCredit& c) {
    c.code = 0x00123456;
    c.flags = 0x800003;
    c.shortName = "サンプル信販";
    c.branchName = "本店";
    c.officialName = "サンプル信販株式会社";
    c.postalCode = "100-0001";
    c.address1 = "東京都千代田区千代田1-1";
    c.address2 = "サンプルビル5F";
    c.phone = "03-0000-0000";
    c.fax = "03-0000-0001";
    c.headOfficeId = 42;
}

void FillLine(CTorihiki& l, int i) {
    l.kind = (BYTE)(i % 3);
    l.date = CTime(JapanTime(2005, 1 + i, 10));
    l.rate = 29.2;
    l.amount = 100000 + i;
    l.dueDate = CTime(JapanTime(2005, 2 + i, 1));
    l.repaymentPart = 3000;
    l.advanceInterest = 120;
    l.remainingPrincipal = -5000 * i;
    l.remainingInterest = 77;
    l.remark = "一括返済";
    // Differs from the rate of 29.2 above, so a reader that filled one rate from the other would
    // be noticed.
    l.contractRate = 27.375;
}

void FillLoan(CTrade& t, int nLines) {
    t.loanFlags = 0x7;
    t.recalcFlag = 3;
    t.remainingPrincipal = -123456;
    t.remainingInterest = -789;
    t.description = "カードローン";
    for (int i = 0; i < nLines; ++i) {
        CTorihiki* l = new CTorihiki;
        FillLine(*l, i);
        // The line is allocated here and handed over to the loan's list; nothing in this helper
        // deletes it.
        t.lines.Add(l);
    }
    t.interestSum = 55555;
    t.overpaymentRateCode = 501;
    t.loanId = 9;
}

// Fills all eleven texts. Those from birthday onwards do not fit version 2, so a guarantor filled
// here is written as version 3.
void FillComaker(CComaker& g, const char* name) {
    g.name = name;
    g.postalCode = "150-0001";
    g.address = "東京都渋谷区";
    g.relation = "父";
    g.remarks = "連帯保証";
    g.phone = "03-1111-2222";
    g.fax = "03-1111-2223";
    g.birthday = "昭和30年1月1日";
    g.reading = "ヤマダイチロウ";
    g.claimNumber = "No.5";
    g.spareText = "予備";
}

void FillLawsuit(CKabaraiSosho& k) {
    k.firstBorrowingAt = CTime(JapanTime(2001, 4, 1));
    k.lastBorrowingAt = CTime(JapanTime(2006, 4, 1));
    k.lastRepaymentAt = CTime(JapanTime(2010, 4, 1));
    k.overpaidSince = CTime(JapanTime(2008, 4, 1));
    k.principal = 456789;
    k.interest = 12345;
    k.total = 469134;
    k.loanId = 9;
    k.contractNumber = "K-001";
    k.spareText1 = "a";
    k.spareText2 = "b";
    k.spareText3 = "c";
}

// Fills fields of every claim version up to 10, so the claim is written as version 10. Negative
// amounts and a negative id are included to show that signs survive storage.
void FillClaim(CSaikens& s) {
    s.claimId = -3;
    s.contactPerson = "佐藤";
    s.memo = "午前中に連絡";
    s.flags = 0x70002016;
    s.noticeSentAt = CTime(JapanTime(2012, 5, 1));
    // Zero is a real stored value here, distinct from the -1 that a new claim writes for this
    // time.
    s.limitAt = CTime(0);
    s.heardAmount = 500000;
    s.claimedPrincipal = 480000;
    s.recalculatedPrincipal = -120000;
    s.unpaidInterest = -3000;
    s.courtId = 17;
    s.caseNumber = "平成24年(ハ)第123号";
    s.filedAt = CTime(JapanTime(2012, 7, 2));
    for (int i = 0; i < 2; ++i) {
        CTrade* t = new CTrade;
        // Loan 0 gets one line and loan 1 gets two, so exchanged loans or a misplaced line count
        // cannot go unnoticed.
        FillLoan(*t, i + 1);
        s.loans.Add(t);
    }
    s.previousClaimId = 0x00123456;
    FillCredit(s.credit);
    FillAccount(s.account);
    s.transferFee = 840;
    s.hearingAt = CTime(JapanTime(2012, 9, 14, 10, 30));
    s.courtSection = "民事第1部";
    s.memberNumber = "M1";
    s.cardNumber = "4980-0000";
    s.payDay = "27";
    s.rating = "○";
    s.remarks = "備考";
    s.caseName = "不当利得返還請求事件";
    s.courtClerk = "書記官";
    for (const char* n : {"山田一郎", "山田花子"}) {
        CComaker* g = new CComaker;
        FillComaker(*g, n);
        s.guarantors.Add(g);
    }
    // Texts and field pointers are parallel arrays: entry i of one belongs to entry i of the
    // other. The ten values all differ, so two fields swapped between writing and reading would be
    // seen.
    const char* v7[] = {"03-9", "平成10年1月1日", "03-8", "10万円", "5万円", "代理人", "状況", "次回", "発送", "受領"};
    CString* f7[] = {&s.contactFax,   &s.contractDateText,    &s.courtClerkFax,      &s.consolationClaim,
                     &s.damagesClaim, &s.plaintiffAgent,      &s.statusNote,         &s.nextNegotiationDate,
                     &s.settlementSentDate, &s.settlementReceivedDate};
    for (int i = 0; i < 10; ++i) *f7[i] = v7[i];
    CKabaraiSosho* k = new CKabaraiSosho;
    FillLawsuit(*k);
    s.lawsuits.Add(k);
    s.stampFee = 13000;
    s.historySum = 99;
    CAbtHis* h = new CAbtHis;
    h->hearingAt = CTime(JapanTime(2012, 8, 1, 13, 15));
    h->content = "続行";
    h->briefDeadline = "8月20日";
    h->spareText1 = "x";
    h->spareText2 = "y";
    s.courtLog.Add(h);
    s.suitPrincipal = 456789;
    s.suitInterest = 12345;
    s.suitTotal = 469134;
    s.instance = 1;
    s.answerByDebtor = 1;
    s.spare9 = -7;
    s.overpaymentReceipt = "平成25年1月10日";
    s.answerDeadline = "9月1日";
    s.briefDeadline = "9月5日";
    s.courtMemo = "メモ";
    s.spare10a = "p";
    s.spare10b = "q";
}

void FillPlan(CHensaiPlan& p) {
    p.claimId = -3;
    p.state = 4;
    p.startYear = 2013;
    p.startMonth = 11;
    p.amount = -20000;
    p.monthlyPayment = 10000;
    p.summerBonusPayment = 1;
    p.winterBonusPayment = 2;
    p.times = 36;
    p.downPayment = 5000;
    p.remittedByOffice = 1;
    p.spareValue = 8;
    // Both arrays get the same length, as one stored count covers them. The flags 1, 2 and 3 are
    // non-zero and differ, so a shifted or missing flag byte shows.
    for (int i = 0; i < 3; ++i) {
        p.monthAmounts.Add(10000 + i);
        p.monthFlags.Add((BYTE)(i + 1));
    }
    p.stateText = "分割協議中";
    p.planText = "計画";
    p.rate = 5.5;
    p.spare3a = 1;
    p.spare3b = -2;
    p.spare3c = 3;
}

// ---------------------------------------------------------------------------------------------
// Default forms

struct DefaultCase {
    const char* name;
    // Produces the bytes of a freshly constructed record when called, so each case is stored only
    // when the loop reaches it.
    std::function<ByteVec()> store;
    std::string hex;
};

// Pins what a newly constructed record writes, byte by byte. Defaults are not uniform: unset times
// in a claim are written as -1, while the times of a lawsuit line or court log entry are written
// as 0. A history line has both, 0 for its date and -1 for its due date.
TEST(ClaimRecords, DefaultFormsArePinned) {
    // The four bytes of a 32-bit -1, the stored form of a time that is not set.
    const std::string noTime = "FFFFFFFF";
    const std::string account = "01" + Z(10) + "00" + "00";
    const std::string credit = "01" + Z(4) + Z(4) + Z(8) + Z(4);
    // The hex follows the stored field order and starts with the version byte. In the claim,
    // 0D020000 is little-endian 0x20D, or 525, the default transfer fee that also appears when an
    // old claim without a fee is read.
    const DefaultCase cases[] = {
        {"CAccount", StoreDefault<CAccount>(), account},
        {"CCredit", StoreDefault<CCredit>(), credit},
        {"CTorihiki", StoreDefault<CTorihiki>(), "05 00" + Z(4) + Z(8) + Z(4) + noTime + Z(16) + "00" + Z(8)},
        {"CTrade", StoreDefault<CTrade>(), "02 00" + Z(12) + "00" + Z(4) + Z(12)},
        {"CComaker", StoreDefault<CComaker>(), "02" + Z(7)},
        {"CKabaraiSosho", StoreDefault<CKabaraiSosho>(), "03" + Z(16) + Z(12) + Z(4) + Z(4)},
        {"CAbtHis", StoreDefault<CAbtHis>(), "01" + Z(4) + Z(4)},
        {"CHensaiPlan", StoreDefault<CHensaiPlan>(), "03" + Z(4) + "00" + Z(40) + Z(4) + "0000" + Z(8) + Z(12)},
        {"CRecPay", StoreDefault<CRecPay>(), "01" + Z(4) + "00" + Z(12)},
        {"CBunsho", StoreDefault<CBunsho>(), "01 01 0000 0000 0000 00 00"},
        {"CSaikens", StoreDefault<CSaikens>(),
         "07" + Z(4) + "00 00" + Z(4) + noTime + noTime + Z(16) + Z(4) + "00" + noTime + Z(4) + Z(4) + credit +
             account + "0D020000" + noTime + "00" + Z(7) + Z(4) + Z(10)},
    };
    for (const DefaultCase& c : cases) EXPECT_EQ(Hex(c.hex), c.store()) << c.name;
    // One version byte plus 20 zero bytes. The creditor is embedded in the claim, so a change of
    // its size moves everything stored after it.
    EXPECT_EQ(21u, Hex(credit).size());
}

// ---------------------------------------------------------------------------------------------
// Filled records round-trip byte for byte, and CopyFrom makes the same bytes

template <class T>
void ExpectRoundTrip(const char* name, const std::function<void(T&)>& fill) {
    // Three separate objects are used, so neither the loaded nor the copied record can owe a value
    // to the one that was filled.
    T a;
    fill(a);
    ByteVec first = Store(a);
    T b;
    LoadWhole(b, first);
    // Equal bytes would also result if a field were left out of writing altogether.
    // FilledClaimReadsEveryField complements this by comparing loaded values with the literals
    // that were set.
    EXPECT_EQ(first, Store(b)) << name << " read back";
    T c;
    c.CopyFrom(a);
    EXPECT_EQ(first, Store(c)) << name << " copy";
}

TEST(ClaimRecords, FilledRecordsRoundTripByteIdentical) {
    ExpectRoundTrip<CAccount>("CAccount", FillAccount);
    ExpectRoundTrip<CCredit>("CCredit", FillCredit);
    // Index 2 gives a non-zero kind and a negative remaining principal; index 0 would leave both
    // at zero.
    ExpectRoundTrip<CTorihiki>("CTorihiki", [](CTorihiki& l) { FillLine(l, 2); });
    ExpectRoundTrip<CTrade>("CTrade", [](CTrade& t) { FillLoan(t, 3); });
    ExpectRoundTrip<CComaker>("CComaker", [](CComaker& g) { FillComaker(g, "山田一郎"); });
    ExpectRoundTrip<CKabaraiSosho>("CKabaraiSosho", FillLawsuit);
    ExpectRoundTrip<CSaikens>("CSaikens", FillClaim);
    ExpectRoundTrip<CHensaiPlan>("CHensaiPlan", FillPlan);
    ExpectRoundTrip<CRecPay>("CRecPay", [](CRecPay& r) {
        r.isIncome = 7;
        r.name = "給与";
        r.monthly = 250000;
        r.summerBonus = 300000;
        r.winterBonus = 350000;
    });
    ExpectRoundTrip<CBunsho>("CBunsho", [](CBunsho& d) {
        d.madeOn = CDate(2019, 5, 1);
        d.fileName = "受任通知.docx";
        d.title = "受任通知";
        d.note = "定義";
    });
}

TEST(ClaimRecords, FilledClaimReadsEveryField) {
    CSaikens src;
    FillClaim(src);
    CSaikens s;
    LoadWhole(s, Store(src));
    // A claim starts at version 7. The loaded one holds 10 because the filled texts of version 10
    // decided the form that Store wrote.
    EXPECT_EQ(10, s.version);
    EXPECT_EQ(-3, s.claimId);
    EXPECT_EQ(0x70002016u, s.flags);
    EXPECT_EQ(JapanTime(2012, 9, 14, 10, 30), s.hearingAt.GetTime());
    // ASSERT rather than EXPECT, since the lines below index into the list and must not run if it
    // is shorter.
    ASSERT_EQ(2, s.loans.GetSize());
    ASSERT_EQ(2, s.loans[1]->lines.GetSize());
    EXPECT_EQ(27.375, s.loans[1]->lines[1]->contractRate);
    EXPECT_EQ(CString("サンプル信販"), s.credit.shortName);
    EXPECT_EQ(CString("C-77"), s.account.ExtraNumber);
    ASSERT_EQ(2, s.guarantors.GetSize());
    EXPECT_EQ(CString("山田花子"), s.guarantors[1]->name);
    ASSERT_EQ(1, s.lawsuits.GetSize());
    EXPECT_EQ(CString("K-001"), s.lawsuits[0]->contractNumber);
    ASSERT_EQ(1, s.courtLog.GetSize());
    EXPECT_EQ(CString("8月20日"), s.courtLog[0]->briefDeadline);
    EXPECT_EQ(-7, s.spare9);
    EXPECT_EQ(CString("q"), s.spare10b);
}

// ---------------------------------------------------------------------------------------------
// The version written follows the content

struct ClaimVersionCase {
    const char* name;
    // Version the claim holds before it is written, as if it had been read from a stream of that
    // version.
    BYTE held;
    std::function<void(CSaikens&)> set;
    int expected;
};

// The version written is the higher of two: the held one, limited to 6 to 10, and the lowest one
// that can carry the filled content. Held 5 without newer content gives 6, held 6 with a lawsuit
// line gives 9, and held 12 gives 10. A list entry counts even if its own fields are empty.
TEST(ClaimRecords, ClaimVersionChosenByContent) {
    const ClaimVersionCase cases[] = {
        {"new claim", 7, [](CSaikens&) {}, 7},
        {"read as 5, nothing newer", 5, [](CSaikens&) {}, 6},
        {"contract date", 5, [](CSaikens& s) { s.contractDateText = "平成10年"; }, 7},
        {"contact fax", 6, [](CSaikens& s) { s.contactFax = "03"; }, 7},
        {"plaintiff agent", 6, [](CSaikens& s) { s.plaintiffAgent = "甲"; }, 7},
        {"status note alone still kept", 6, [](CSaikens& s) { s.statusNote = "状況"; }, 7},
        {"one lawsuit line", 6, [](CSaikens& s) { s.lawsuits.Add(new CKabaraiSosho); }, 9},
        {"overpayment receipt", 6, [](CSaikens& s) { s.overpaymentReceipt = "入金"; }, 10},
        {"receipt beats a lower held version", 8, [](CSaikens& s) { s.overpaymentReceipt = "入金"; }, 10},
        {"held 8 stays 8", 8, [](CSaikens&) {}, 8},
        {"held 9 stays 9", 9, [](CSaikens&) {}, 9},
        {"stamp fee needs 8", 6, [](CSaikens& s) { s.stampFee = 13000; }, 8},
        {"court log needs 8", 7, [](CSaikens& s) { s.courtLog.Add(new CAbtHis); }, 8},
        {"suit figure needs 9", 8, [](CSaikens& s) { s.suitTotal = 1; }, 9},
        {"answer by debtor needs 9", 7, [](CSaikens& s) { s.answerByDebtor = 1; }, 9},
        {"brief deadline needs 10", 9, [](CSaikens& s) { s.briefDeadline = "9月5日"; }, 10},
        {"spare text needs 10", 6, [](CSaikens& s) { s.spare10b = "z"; }, 10},
        {"future version written as 10", 12, [](CSaikens&) {}, 10},
    };
    for (const ClaimVersionCase& c : cases) {
        CSaikens s;
        s.version = c.held;
        c.set(s);
        ByteVec bytes = Store(s);
        EXPECT_EQ(c.expected, bytes[0]) << c.name;
        // Storing also updates the version held in the object, so a second write starts from the
        // raised or lowered number.
        EXPECT_EQ(c.expected, s.version) << c.name;
        CSaikens back;
        LoadWhole(back, bytes);
        EXPECT_EQ(bytes, Store(back)) << c.name;  // nothing filled was dropped
    }
}

// Each small record has its own rule. A guarantor goes by content alone, so held 3 without newer
// texts falls back to 2. Lawsuit lines and plans keep the held version unless content needs a
// higher one. A document with a note is written as 2 even when 3 was held; without a note it keeps
// its version.
TEST(ClaimRecords, SmallRecordVersionsChosenByContent) {
    struct Case {
        const char* name;
        // Returns a new record that the caller must delete.
        std::function<CObject*()> make;
        int expected;
        size_t size;
    };
    // Sizes follow from the layout, where a short text takes one length byte plus its characters.
    // Version 2 guarantors have seven texts, so a two-byte name gives 1 + 3 + 6 = 10. Version 3
    // has eleven, so a three-byte birthday gives 1 + 4 + 10 = 15. Lawsuit lines take 29 bytes in
    // version 1, 33 with the loan id, and four texts more in version 3.
    const Case cases[] = {
        {"guarantor with a name", [] { auto* g = new CComaker; g->name = "甲"; return g; }, 2, 1 + 3 + 6},
        {"guarantor with a birthday", [] { auto* g = new CComaker; g->birthday = "S30"; return g; }, 3, 1 + 14},
        {"guarantor held 3, now empty", [] { auto* g = new CComaker; g->version = 3; return g; }, 2, 8},
        {"guarantor with a reading only", [] { auto* g = new CComaker; g->reading = "ア"; return g; }, 3, 1 + 13},
        {"lawsuit line held 1", [] { auto* k = new CKabaraiSosho; k->version = 1; return k; }, 1, 29},
        {"lawsuit line with contract number",
         [] { auto* k = new CKabaraiSosho; k->version = 1; k->contractNumber = "K"; return k; }, 3, 29 + 4 + 5},
        {"lawsuit line held 1 with a loan id",
         [] { auto* k = new CKabaraiSosho; k->version = 1; k->loanId = 4; return k; }, 2, 33},
        {"lawsuit line held 2 with a spare text",
         [] { auto* k = new CKabaraiSosho; k->version = 2; k->spareText2 = "s"; return k; }, 3, 33 + 5},
        {"plan held 2", [] { auto* p = new CHensaiPlan; p->version = 2; return p; }, 2, 52},
        {"plan held 2 with a rate", [] { auto* p = new CHensaiPlan; p->version = 2; p->rate = 1.5; return p; }, 3, 72},
        {"plan held 2 with a version-3 integer",
         [] { auto* p = new CHensaiPlan; p->version = 2; p->spare3b = 1; return p; }, 3, 72},
        {"plan held 1 with a state text",
         [] { auto* p = new CHensaiPlan; p->version = 1; p->stateText = "他"; return p; }, 2, 54},
        {"document held 1", [] { return new CBunsho; }, 1, 10},
        {"document with a note", [] { auto* d = new CBunsho; d->note = "n"; return d; }, 2, 12},
        {"document held 3 with a note", [] { auto* d = new CBunsho; d->version = 3; d->note = "n"; return d; }, 2, 12},
        {"document held 3 without a note", [] { auto* d = new CBunsho; d->version = 3; return d; }, 3, 11},
    };
    for (const Case& c : cases) {
        // Takes ownership of the record, which is then deleted through its CObject base at the end
        // of each round.
        std::unique_ptr<CObject> rec(c.make());
        ByteVec bytes = Store(*rec);
        EXPECT_EQ(c.expected, bytes[0]) << c.name;
        EXPECT_EQ(c.size, bytes.size()) << c.name;
        // Creates an empty object of the same run-time class, so one loop can read back records of
        // different types.
        std::unique_ptr<CObject> back(rec->GetRuntimeClass()->CreateObject());
        recio::Load(*back, bytes);
        EXPECT_EQ(bytes, Store(*back)) << c.name;
    }
}

// ---------------------------------------------------------------------------------------------
// Older versions

TEST(ClaimRecords, OldHistoryLinesUpgradeToVersion5) {
    Line l;
    l.kind = 1;
    l.date = JapanTime(2004, 6, 30);
    l.rate = 25.55;
    l.amount = 20000;
    l.dueDate = JapanTime(2004, 6, 27);
    l.repaymentPart = 19000;
    l.advanceInterest = 1000;
    l.remainingPrincipal = 80000;
    l.remainingInterest = 12;
    l.remark = "遅れ";
    l.contractRate = 18.0;
    // Each older layout lacks the fields added later. Whatever version is read, the line is held
    // as 5 and written as 5, with the missing fields filled as the expectations below describe.
    for (int v = 1; v <= 5; ++v) {
        CTorihiki t;
        LoadWhole(t, LineBytes(v, l).b);
        EXPECT_EQ(5, t.version) << v;
        Line expect = l;
        if (v < 2) {
            // A missing due date becomes -1, not 0, which is the same value a new line has.
            expect.dueDate = -1;
            expect.repaymentPart = expect.advanceInterest = 0;
        }
        if (v < 3) expect.remainingPrincipal = expect.remainingInterest = 0;
        if (v < 4) expect.remark.clear();
        // Before version 5 there was a single rate, so the contract rate is taken from it: 25.55
        // here, not the 18.0 set in the sample.
        if (v < 5) expect.contractRate = expect.rate;
        EXPECT_EQ(LineBytes(5, expect).b, Store(t)) << v;
    }
}

TEST(ClaimRecords, HistoryLineVersionOutOfRangeFails) {
    for (int v : {0, 6, 255}) {
        // Starts from a valid version 5 line and changes only the version byte, so the failure can
        // come from nothing else. The values lie just below and just above the range 1 to 5, and
        // at the top of a byte.
        ByteVec b = LineBytes(5, Line()).b;
        b[0] = (BYTE)v;
        EXPECT_EQ(CArchiveException::genericException, LoadError<CTorihiki>(b)) << v;
    }
}

TEST(ClaimRecords, HistoryLineDateMovesToNoonOfItsDay) {
    struct Case {
        int64_t stored;
        int64_t expected;
    };
    // The day is counted in Japan time. Midnight on 10 March is 15:00 UTC on 9 March, so rounding
    // by UTC days would give the wrong date. The unset value -1 must pass through unchanged.
    const Case cases[] = {
        {JapanTime(2015, 3, 10, 23, 59, 59), JapanTime(2015, 3, 10)},
        {JapanTime(2015, 3, 10, 0, 0, 0), JapanTime(2015, 3, 10)},
        {JapanTime(2015, 3, 10), JapanTime(2015, 3, 10)},
        {-1, -1},
    };
    for (const Case& c : cases) {
        Line l;
        l.date = c.stored;
        CTorihiki t;
        LoadWhole(t, LineBytes(5, l).b);
        EXPECT_EQ(c.expected, t.date.GetTime()) << c.stored;
    }
}

// Reading a loan leaves out lines dated -1 and keeps the order of the rest. Of the three stored
// lines two remain, and the loan is written as version 2 with its three added integers at zero.
TEST(ClaimRecords, LoanDropsUndatedLinesAndUpgradesVersion1) {
    Loan loan;
    loan.loanFlags = 5;
    loan.recalcFlag = 2;
    loan.description = "旧取引";
    Line dated;
    dated.date = JapanTime(2003, 1, 5);
    Line undated;
    undated.date = -1;
    loan.lines = {dated, undated, dated};
    loan.interestSum = 1;  // not in version 1
    CTrade t;
    LoadWhole(t, LoanBytes(1, loan).b);
    EXPECT_EQ(2, t.version);
    EXPECT_EQ(2, t.lines.GetSize());
    EXPECT_EQ(0, t.interestSum);
    EXPECT_EQ(0, t.overpaymentRateCode);
    EXPECT_EQ(0, t.loanId);
    Loan expect = loan;
    expect.lines = {dated, dated};
    expect.interestSum = 0;
    EXPECT_EQ(LoanBytes(2, expect).b, Store(t));
}

// Describes a claim with something to carry in each step of the format: texts of version 6, a text
// of version 7, a stamp fee and log entry for 8, a figure for 9 and a text for 10. Tests clear the
// parts they do not want before building bytes.
Claim SampleClaim() {
    Claim c;
    c.claimId = 1234;
    c.contactPerson = "担当";
    c.flags = 0x10006;
    c.noticeSentAt = JapanTime(2011, 2, 3);
    c.heardAmount = 300000;
    c.claimedPrincipal = 250000;
    c.courtId = 5;
    c.caseNumber = "第1号";
    c.filedAt = JapanTime(2011, 3, 1);
    Loan a;
    a.loanFlags = 5;
    Line l1;
    l1.date = JapanTime(2000, 1, 1);
    l1.amount = 100000;
    l1.rate = 29.2;
    l1.contractRate = 29.2;
    Line l2 = l1;
    l2.kind = 1;
    l2.date = JapanTime(2000, 2, 1);
    a.lines = {l1, l2};
    Loan b;
    b.loanFlags = 2;
    b.lines = {l1};
    c.loans = {a, b};
    c.previousClaimId = 77;
    c.transferFee = 630;
    c.hearingAt = JapanTime(2011, 6, 1, 10);
    c.courtSection = "民事部";
    c.v6Texts[0] = "会員";
    c.v6Texts[6] = "書記官";
    // The eighth text lies beyond the seven that a version 2 guarantor holds, so this guarantor
    // needs version 3.
    c.guarantors = {{"保証人", "", "", "", "", "", "", "S40.1.1"}};
    c.v7Texts[3] = "慰謝料";
    c.stampFee = 1000;
    c.logHearingAt = JapanTime(2011, 5, 1, 13);
    c.logContent = "弁論";
    c.v9[4] = 1;
    c.v10Texts[2] = "準備";
    return c;
}

TEST(ClaimRecords, ClaimsOfVersion6To10RoundTripAgainstTheLayout) {
    Claim c = SampleClaim();
    for (int v = 6; v <= 10; ++v) {
        // Only the fields of the version are filled, so the claim writes back at that version.
        Claim cv = c;
        // The conditions add up as v falls: at 9 only the version 10 text is cleared, at 6 all the
        // newer content is gone. What remains must not call for a version above v, or the bytes
        // written would differ from those read.
        if (v < 10) cv.v10Texts[2].clear();
        if (v < 9) cv.v9[4] = 0;
        if (v < 8) cv.stampFee = 0, cv.logHearingAt = 0;
        if (v < 7) cv.v7Texts[3].clear();
        ByteVec bytes = ClaimBytes(v, cv).b;
        CSaikens s;
        LoadWhole(s, bytes);
        EXPECT_EQ(v, s.version);
        EXPECT_EQ(bytes, Store(s)) << v;
    }
}

// Reading leaves the held version at 5, and the rise to 6 happens on writing. Guarantors and the
// version 6 texts are not part of a version 5 stream, so they are cleared in the expected bytes,
// while the fee and the hearing time stay.
TEST(ClaimRecords, Version5ClaimWritesAs6UntilAVersion7TextIsSet) {
    Claim c = SampleClaim();
    CSaikens s;
    LoadWhole(s, ClaimBytes(5, c).b);
    EXPECT_EQ(5, s.version);
    EXPECT_EQ(0, s.guarantors.GetSize());
    Claim as6 = c;
    for (auto& t : as6.v6Texts) t.clear();
    as6.guarantors.clear();
    EXPECT_EQ(ClaimBytes(6, as6).b, Store(s));
    s.contractDateText = "平成10年";
    ByteVec bytes = Store(s);
    EXPECT_EQ(7, bytes[0]);
}

// Streams before version 4 hold plain history lines without loans around them, and reading puts
// them all into one new loan. Version 4 has groups, each with a flags byte. In both cases the
// result is written back in the current loan form.
TEST(ClaimRecords, OldClaimsBuildTheirLoansFromBareLines) {
    Claim c = SampleClaim();
    {
        SCOPED_TRACE("version 1: one loan of all lines, nothing after the case number");
        CSaikens s;
        Claim c1 = c;
        c1.loans[0].lines[1].date = -1;  // kept: old forms append every line
        LoadWhole(s, ClaimBytes(1, c1).b);
        EXPECT_EQ(1, s.version);
        ASSERT_EQ(1, s.loans.GetSize());
        EXPECT_EQ(0, s.loans[0]->loanFlags);
        // Both are lines of the sample's first loan, including the undated one. A loan record read
        // by itself would have dropped that line, as LoanDropsUndatedLinesAndUpgradesVersion1
        // shows.
        EXPECT_EQ(2, s.loans[0]->lines.GetSize());
        EXPECT_EQ(-1, s.loans[0]->lines[1]->date.GetTime());
        EXPECT_EQ(s.loans[0]->lines[0]->rate, s.loans[0]->lines[0]->contractRate);
        EXPECT_EQ(-1, s.filedAt.GetTime());
        EXPECT_EQ(0, s.previousClaimId);
        // The default fee, as this version stores none; the sample's 630 is not in the bytes.
        EXPECT_EQ(525, s.transferFee);
        EXPECT_EQ(6, Store(s)[0]);
    }
    {
        SCOPED_TRACE("version 3 without lines: still one loan");
        Claim c3 = c;
        c3.loans.clear();
        CSaikens s;
        LoadWhole(s, ClaimBytes(3, c3).b);
        // The loan is created even when the stored line count is zero, so a claim read from this
        // form has a loan to index.
        ASSERT_EQ(1, s.loans.GetSize());
        EXPECT_EQ(0, s.loans[0]->lines.GetSize());
        EXPECT_EQ(77, s.previousClaimId);
        EXPECT_EQ(JapanTime(2011, 3, 1), s.filedAt.GetTime());
    }
    {
        SCOPED_TRACE("version 4: loan groups with their flags byte");
        CSaikens s;
        LoadWhole(s, ClaimBytes(4, c).b);
        ASSERT_EQ(2, s.loans.GetSize());
        EXPECT_EQ(5, s.loans[0]->loanFlags);
        EXPECT_EQ(2, s.loans[0]->lines.GetSize());
        EXPECT_EQ(2, s.loans[1]->loanFlags);
        EXPECT_EQ(1, s.loans[1]->lines.GetSize());
        EXPECT_EQ(1, s.loans[0]->lines[1]->kind);
        EXPECT_EQ(77, s.previousClaimId);
        // The hearing time is not stored in version 4, so it reads as unset although the sample
        // has one.
        EXPECT_EQ(-1, s.hearingAt.GetTime());
        EXPECT_EQ(2, s.loans[0]->version);
    }
}

// Loads into a claim that is already filled. Entries left over from before would give four loans,
// two guarantors, a lawsuit and a log entry.
TEST(ClaimRecords, ReadingAClaimReplacesItsLists) {
    CSaikens s;
    FillClaim(s);
    Claim c = SampleClaim();
    c.guarantors.clear();
    // With no hearing time the helper writes an empty court log, so the entry already in the claim
    // has to disappear.
    c.logHearingAt = 0;
    LoadWhole(s, ClaimBytes(8, c).b);
    EXPECT_EQ(2, s.loans.GetSize());
    EXPECT_EQ(0, s.guarantors.GetSize());
    EXPECT_EQ(0, s.lawsuits.GetSize());
    EXPECT_EQ(0, s.courtLog.GetSize());
    // The filled claim had two lines in its second loan and the sample has one, which shows that
    // the loans were replaced and not merely equal in number.
    EXPECT_EQ(1, s.loans[1]->lines.GetSize());
}

TEST(ClaimRecords, CreditOtherThanVersion1Fails) {
    // The single byte is enough: the version is rejected before any further field is read,
    // otherwise the cause would be end of file.
    EXPECT_EQ(CArchiveException::genericException, LoadError<CCredit>(Hex("02")));
    // Inside a claim without loans the creditor starts after the empty loan list and the previous id.
    ByteVec bytes = ClaimBytes(7, Claim()).b;
    // Confirms that the bytes load as they are, so the failure below is due to the changed byte
    // alone.
    ASSERT_EQ(-1, LoadError<CSaikens>(bytes));
    // 44 bytes precede the loan count when the texts are empty. The count and the previous claim
    // id take four bytes each, which puts the creditor's version byte at offset 52.
    bytes[44 + 4 + 4] = 2;
    EXPECT_EQ(CArchiveException::genericException, LoadError<CSaikens>(bytes));
}

// Unlike the creditor, an account accepts another version byte, reads the same layout after it and
// holds and writes version 1.
TEST(ClaimRecords, AccountVersionIsAlways1) {
    auto bytes = DefaultAccount().b;
    bytes[0] = 3;
    CAccount a;
    LoadWhole(a, bytes);
    EXPECT_EQ(1, a.version);
    EXPECT_EQ(DefaultAccount().b, Store(a));
}

TEST(ClaimRecords, PlanReadAsVersion1HeldAs2) {
    CHensaiPlan src;
    FillPlan(src);
    // Content that needs version 2 or 3 has to go first, as Store would otherwise raise the
    // version and no version 1 bytes would result.
    src.rate = 0;
    src.spare3a = src.spare3b = src.spare3c = 0;
    src.stateText.Empty();
    src.planText.Empty();
    src.version = 1;
    ByteVec v1 = Store(src);
    ASSERT_EQ(1, v1[0]);
    CHensaiPlan p;
    LoadWhole(p, v1);
    EXPECT_EQ(2, p.version);
    ByteVec out = Store(p);
    EXPECT_EQ(2, out[0]);
    EXPECT_EQ(v1.size() + 2, out.size());  // two empty texts, no rate
    p.rate = 2.0;
    EXPECT_EQ(3, Store(p)[0]);
}

// The stored form is one count, then all amounts at four bytes each, then all flags at one byte
// each. Three months therefore add 12 + 3 bytes.
TEST(ClaimRecords, PlanMonthArrays) {
    CHensaiPlan p;
    p.version = 2;
    size_t empty = Store(p).size();
    for (int i = 0; i < 3; ++i) {
        p.monthAmounts.Add(i);
        p.monthFlags.Add(1);
    }
    EXPECT_EQ(empty + 12 + 3, Store(p).size());

    // A negative stored count is an empty plan.
    ByteVec bytes = Store(p);
    // Version byte, claim id, state byte and ten 32-bit integers come before the month count, at
    // offset 46.
    const size_t countAt = 1 + 4 + 1 + 40;
    ByteVec neg(bytes.begin(), bytes.begin() + countAt);
    // Little-endian -5 in place of the count.
    for (BYTE b : Hex("FBFFFFFF")) neg.push_back(b);
    // Skips the old count and the 15 bytes of month data, since a plan with a negative count reads
    // no array bytes and goes straight on to the texts.
    neg.insert(neg.end(), bytes.begin() + countAt + 4 + 15, bytes.end());
    CHensaiPlan q;
    LoadWhole(q, neg);
    EXPECT_EQ(0, q.monthAmounts.GetSize());
    EXPECT_EQ(0, q.monthFlags.GetSize());

    // Missing flag bytes are written as 0, not taken from beyond the array.
    p.monthFlags.SetSize(1);
    ByteVec written = Store(p);
    EXPECT_EQ(Hex("01 00 00"), ByteVec(written.begin() + countAt + 16, written.begin() + countAt + 19));
}

TEST(ClaimRecords, PlanVersionOutOfRangeFails) {
    // The nearest values on either side of the accepted versions 1 to 3.
    for (int v : {0, 4}) {
        CHensaiPlan p;
        ByteVec b = Store(p);
        b[0] = (BYTE)v;
        EXPECT_EQ(CArchiveException::genericException, LoadError<CHensaiPlan>(b)) << v;
    }
}

TEST(ClaimRecords, DocumentKeepsVersion1WithoutNote) {
    Bytes v1;
    v1.u8(1).date(2020, 2, 24).text("a.docx").text("不明");
    CBunsho d;
    LoadWhole(d, v1.b);
    EXPECT_EQ(v1.b, Store(d));
    d.note = "注";
    // Version 2 is the version 1 form with the note added at the end, so only the first byte
    // changes and one text is appended.
    Bytes v2 = v1;
    v2.b[0] = 2;
    v2.text("注");
    EXPECT_EQ(v2.b, Store(d));
}

// ---------------------------------------------------------------------------------------------
// Damaged streams

struct CountCase {
    const char* name;
    // Takes its bytes by value and returns the exception cause, or -1 when they load without
    // error.
    std::function<int(ByteVec)> load;
    ByteVec bytes;
    // Offset of the 32-bit count that is overwritten in the bytes.
    size_t countAt;
};

void PatchCount(ByteVec& b, size_t at, int32_t n) {
    // Writes the count little-endian, lowest byte first. The cast to unsigned makes the shift well
    // defined for negative counts too: -1 gives four FF bytes.
    for (int i = 0; i < 4; ++i) b[at + i] = (BYTE)((uint32_t)n >> (8 * i));
}

// A count larger than the remaining bytes can hold must be refused by the count check itself,
// before entries are read or memory is set aside. That is why the cause has to be genericException
// and not endOfFile.
TEST(ClaimRecords, CountsBeyondTheBytesLeftFail) {
    Claim c;
    std::vector<CountCase> cases;
    {
        auto b = ClaimBytes(7, c).b;
        cases.push_back({"claim loans", LoadError<CSaikens>, b, 44});
    }
    {
        auto b = ClaimBytes(4, c).b;
        cases.push_back({"claim v4 loan groups", LoadError<CSaikens>, b, 44});
    }
    {
        auto b = ClaimBytes(1, c).b;
        // Version 1 has no filing time, so its line count comes four bytes earlier than the loan
        // count of later versions, at 40 instead of 44.
        cases.push_back({"claim v1 lines", LoadError<CSaikens>, b, 40});
    }
    {
        auto b = ClaimBytes(6, c).b;
        // With no guarantors, the version 6 form ends in their count.
        cases.push_back({"claim guarantors", LoadError<CSaikens>, b, b.size() - 4});
    }
    {
        auto b = ClaimBytes(8, c).b;
        // Version 8 ends with the lawsuit count, eight more bytes of other values, and the court
        // log count. Both lists are empty here, so the counts lie 16 and 4 bytes from the end.
        cases.push_back({"claim lawsuits", LoadError<CSaikens>, b, b.size() - 16});
        cases.push_back({"claim court log", LoadError<CSaikens>, b, b.size() - 4});
    }
    {
        auto b = LoanBytes(2, Loan()).b;
        // Version, flags byte, three integers and an empty description take 1 + 1 + 12 + 1 = 15
        // bytes before the line count.
        cases.push_back({"loan lines", LoadError<CTrade>, b, 15});
    }
    {
        CHensaiPlan p;
        cases.push_back({"plan months", LoadError<CHensaiPlan>, Store(p), 46});
    }
    for (const CountCase& k : cases) {
        // 1000 is merely too many for these short streams. 0x7FFFFFFF also covers the size
        // calculation: multiplied by an entry size in 32 bits it would wrap and could look small
        // enough.
        for (int32_t n : {1000, 0x7FFFFFFF}) {
            ByteVec b = k.bytes;
            PatchCount(b, k.countAt, n);
            EXPECT_EQ(CArchiveException::genericException, k.load(b)) << k.name << " " << n;
        }
        ByteVec b = k.bytes;
        // The untouched bytes must load, which proves that the patched count caused the failures
        // above.
        EXPECT_EQ(-1, k.load(b)) << k.name << " unpatched";
    }
    // A negative list count is damage too (plans alone read it as empty).
    ByteVec b = ClaimBytes(7, c).b;
    PatchCount(b, 44, -1);
    EXPECT_EQ(CArchiveException::genericException, LoadError<CSaikens>(b));
}

// Cuts each record at every possible length, including zero, and expects an archive error each
// time, so no shortened stream is taken for a complete record.
TEST(ClaimRecords, TruncatedRecordsFail) {
    struct Case {
        const char* name;
        std::function<int(ByteVec)> load;
        ByteVec bytes;
    };
    CSaikens s;
    FillClaim(s);
    CHensaiPlan p;
    FillPlan(p);
    CTrade t;
    FillLoan(t, 2);
    const Case cases[] = {
        {"claim", LoadError<CSaikens>, Store(s)},
        {"plan", LoadError<CHensaiPlan>, Store(p)},
        {"loan", LoadError<CTrade>, Store(t)},
    };
    for (const Case& c : cases) {
        for (size_t len = 0; len < c.bytes.size(); ++len) {
            int cause = c.load(ByteVec(c.bytes.begin(), c.bytes.begin() + len));
            // A cut just after a count may be found by the count's bound first.
            EXPECT_TRUE(cause == CArchiveException::endOfFile || cause == CArchiveException::genericException)
                << c.name << " cut at " << len << " cause " << cause;
        }
        // With only the last byte gone all counts have been read and fit, so the cause can only be
        // the end of the data.
        EXPECT_EQ(CArchiveException::endOfFile, c.load(ByteVec(c.bytes.begin(), c.bytes.end() - 1))) << c.name;
    }
}

// ---------------------------------------------------------------------------------------------
// Copies

TEST(ClaimRecords, CopyIsIndependentOfItsSource) {
    auto src = std::make_unique<CSaikens>();
    FillClaim(*src);
    // Not part of the stored form: CopyFrom carries it over, while a claim loaded from the bytes
    // has -1.
    src->selectedLoanIndex = 1;
    ByteVec expected = Store(*src);
    CSaikens copy;
    copy.loans.Add(new CTrade);  // replaced, not appended to
    copy.CopyFrom(*src);
    // Changing and then destroying the source shows that the copy shares neither texts nor list
    // entries with it. A copied pointer would now refer to a deleted loan or guarantor.
    src->credit.shortName = "変更";
    src.reset();
    EXPECT_EQ(expected, Store(copy));
    EXPECT_EQ(1, copy.selectedLoanIndex);
    CSaikens back;
    LoadWhole(back, expected);
    EXPECT_EQ(-1, back.selectedLoanIndex);
}

// ---------------------------------------------------------------------------------------------
// Operations

TEST(ClaimRecords, DueDateTest) {
    struct Case {
        int64_t due;
        int64_t date;
        bool after;
    };
    // A due date of -1 or one in 1970 counts as none, so the result is false even though the
    // payment came later. Midnight on 1 January 1971 Japan time is already a real due date.
    const Case cases[] = {
        {-1, JapanTime(2015, 1, 1), false},
        {JapanTime(1970, 6, 1), JapanTime(1970, 7, 1), false},
        {JapanTime(2015, 3, 10), JapanTime(2015, 3, 10), false},
        {JapanTime(2015, 3, 10), JapanTime(2015, 3, 11), true},
        {JapanTime(2015, 3, 10), JapanTime(2015, 3, 9), false},
        {JapanTime(1971, 1, 1, 0, 0, 0), JapanTime(1971, 1, 2), true},
    };
    for (const Case& c : cases) {
        CTorihiki t;
        t.dueDate = CTime(c.due);
        t.date = CTime(c.date);
        EXPECT_EQ(c.after, t.IsAfterDueDate()) << c.due << " " << c.date;
    }
}

TEST(ClaimRecords, AccountCompletenessAndDisplayText) {
    CAccount a;
    FillAccount(a);
    EXPECT_EQ(0, a.IsIncomplete());
    // Bank code, branch code and the extra number are optional, so emptying all three leaves the
    // account complete.
    a.BankCode.Empty();
    a.SubCode.Empty();
    a.ExtraNumber.Empty();
    EXPECT_EQ(0, a.IsIncomplete());
    CString CAccount::*required[] = {&CAccount::BankName, &CAccount::SubName, &CAccount::Kind,
                                      &CAccount::Number,   &CAccount::Meigi,   &CAccount::Yomi};
    for (auto field : required) {
        // A freshly filled account each round, so exactly one required field is empty when it is
        // checked.
        CAccount b;
        FillAccount(b);
        (b.*field).Empty();
        EXPECT_EQ(1, b.IsIncomplete());
    }
    EXPECT_EQ(CString("みずほ銀行 東京営業部 普通預金 1234567 山田太郎(ヤマダタロウ)"), a.GetDisplayText());
    // Without a reading the brackets disappear together with it.
    a.Yomi.Empty();
    EXPECT_EQ(CString("みずほ銀行 東京営業部 普通預金 1234567 山田太郎"), a.GetDisplayText());
}

// The first non-zero amount counts, in the order recalculated, claimed, heard. A negative
// recalculated principal gives 0 and does not fall back to the claimed 300000, while a negative
// claimed principal is returned as it is: -4000.
TEST(ClaimRecords, CurrentBalance) {
    struct Case {
        int recalculated, claimed, heard, expected;
    };
    const Case cases[] = {
        {-50000, 300000, 1, 0},
        {0, 0, 120000, 120000},
        {0, -4000, 120000, -4000},
        {70000, 300000, 1, 70000},
        {0, 300000, 1, 300000},
    };
    for (const Case& c : cases) {
        CSaikens s;
        s.recalculatedPrincipal = c.recalculated;
        s.claimedPrincipal = c.claimed;
        s.heardAmount = c.heard;
        EXPECT_EQ(c.expected, s.GetCurrentBalance()) << c.recalculated << " " << c.claimed;
    }
}

TEST(ClaimRecords, ExpandCreditorName) {
    // Two brackets of one byte and four characters of two bytes make 10, so lengths and searches
    // work on the double-byte text.
    EXPECT_EQ(10, CString("[債権者名]").GetLength());
    struct Case {
        const char* text;
        const char* expected;
    };
    // Only the first marker is replaced; a second one stays in the text. Text without a marker, or
    // empty text, comes back unchanged.
    const Case cases[] = {
        {"[債権者名]へ取引履歴を請求", "サンプル信販へ取引履歴を請求"},
        {"前[債権者名]後[債権者名]", "前サンプル信販後[債権者名]"},
        {"末尾[債権者名]", "末尾サンプル信販"},
        {"目印なし", "目印なし"},
        {"", ""},
        // "ー" ends in the byte of "[": no marker starts inside a character.
        {"ー債権者名]", "ー債権者名]"},
    };
    CSaikens s;
    s.credit.shortName = "サンプル信販";
    for (const Case& c : cases) {
        CString text(c.text);
        s.ExpandCreditorName(text);
        EXPECT_EQ(CString(c.expected), text) << c.text;
    }
}

// No guarantor gives an empty text, one gives the name alone, and more give the first name
// followed by 他, whatever their number.
TEST(ClaimRecords, GuarantorSummary) {
    CSaikens s;
    EXPECT_EQ(CString(), s.GetGuarantorSummary());
    const char* names[] = {"山田一郎", "山田花子", "山田次郎"};
    auto add = [&](const char* n) {
        CComaker* g = new CComaker;
        g->name = n;
        s.guarantors.Add(g);
    };
    add(names[0]);
    CString one = s.GetGuarantorSummary();
    add(names[1]);
    add(names[2]);
    CString three = s.GetGuarantorSummary();
    EXPECT_EQ(CString("山田一郎"), one);  // an earlier result is not overwritten by a later call
    EXPECT_EQ(CString("山田一郎他"), three);
}

}  // namespace
