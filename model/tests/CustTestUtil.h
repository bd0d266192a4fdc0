// Shared helpers of the case-record tests: storing and loading through memory, a case with every
// field and list filled, and temporary folders.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/File.h"
#include "core/SafeFile.h"
#include "testing/MessageBoxDriver.h"
#include "testing/TempFolder.h"
#include "model/Cust.h"
#include "model/Item.h"
#include "model/Person.h"
#include "model/SaiHome.h"
#include "model/SeisanItem.h"
#include "model/tests/CustBytes.h"
#include "model/tests/RecordIo.h"

namespace custtest {

using recio::Load;
using recio::Store;

// Gives the stream of a freshly constructed T, which serves as the expected bytes of an embedded
// record that has not been filled in.
template <class T>
std::vector<BYTE> DefaultBytes() {
    T rec;
    return Store(rec);
}

// Puts a new record in the list and hands back the same pointer, so a caller can fill it in place,
// as in Add(list)->name. The list keeps the pointer, so callers do not delete it.
template <class T>
T* Add(CRecList<T>& list) {
    T* r = new T;
    list.Add(r);
    return r;
}

// A case with every stored field away from its default and one or more records in every list.
inline void FillCase(CCust& c) {
    c.ID = 0x5E1A2B3C;
    // 0x10000015 keeps clear of bits 31, 8 and 7, which are not stored; with one of them set, a
    // reloaded case would not match these flags.
    c.flags = 0x10000015 | CCust::flagCheckMark;
    c.flags2 = CCust::flag2NoNoticeYet;
    c.Name = "山田　太郎";
    c.Yomi = "やまだ　たろう";
    c.Postcode = "100-0001";
    c.Address1 = "東京都千代田区千代田１－１";
    c.Address2 = "表示ソ５号室";  // 0x5C as a trail byte
    c.Birthday = "昭和50年1月2日";
    c.Tel = "03-1234-5678";
    c.Born = "大阪府";
    // A length of 300 does not fit in one byte, so this string tests storage beyond that size.
    c.Comment = CString(std::string(300, 'x').c_str());
    c.FlagCorp = 1;
    c.PresidentName = "代表者";
    c.Created = CTime(1500000000);
    c.Modified = CTime(1600000000);
    c.caseLog = "(令和2年1月1日)に受任\r\n";
    // The header-only test looks for this value in the first byte after the header.
    c.StartHensaiFlag = 1;
    c.HensaiWakaiOnlyFlag = 2;
    c.PayableOnMonth = 30000;
    c.PayableOnSummerBonus = 50000;
    c.PayableOnWinterBonus = 60000;
    // 6 and 11 differ from the defaults 7 and 12; equal values would hide a month that was not
    // loaded.
    c.MonthOfSummerBonus = 6;
    c.MonthOfWinterBonus = 11;
    c.Bankruptcy.caseNumber = "令和2年（フ）第12号";
    c.Bankruptcy.petitionDate = CTime(1580000000);
    c.Bankruptcy.stepFlags = 0x5;
    Add(c.Bankruptcy.debtItems)->claimId = 77;
    Add(c.Bankruptcy.simpleAssets);
    c.extraByte1 = 3;
    c.extraByte2 = 4;
    // The two passes give claim 1001 as プロミス and claim 1002 as アコム, with trade lines on 11 and 12
    // January 2008. Tests find them by position, so the order counts.
    for (int i = 0; i < 2; ++i) {
        CSaikens* s = Add(c.CreditList);
        s->claimId = 1001 + i;
        s->credit.code = 1001 + i;
        s->credit.shortName = i ? "アコム" : "プロミス";
        s->credit.branchName = "本店";
        s->memo = "メモ";
        CTrade* t = Add(s->loans);
        CTorihiki* l = Add(t->lines);
        l->date = CTime(2008, 1, 11 + i, 12, 0, 0);  // lines are held at noon
        l->amount = 100000;
        Add(s->guarantors);
        Add(s->lawsuits);
        Add(s->courtLog);
    }
    Add(c.Housekeeping1)->name = "給与";
    Add(c.Housekeeping2)->name = "家賃";
    c.Chousabi1 = "令和2年1月";
    c.Chousabi2 = "令和2年2月";
    CHensaiPlan* p = Add(c.PlanList);
    // Claim 1001 is the first creditor added above; the Reschedule claim and plan below refer to
    // the same number.
    p->claimId = 1001;
    p->monthAmounts.Add(10000);
    p->monthFlags.Add(0);
    c.staffInCharge = "担当者";
    c.secondAccount.BankName = "みずほ銀行";
    c.investigationDeadline = CTime(1590000000);
    CBunsho* b = Add(c.documentsMade);
    b->madeOn = CDate(2020, 5, 1);
    b->fileName = "受任通知.docx";
    b->title = "受任通知";
    Add(c.Reschedule.persons)->Name = "山田　花子";
    Add(c.Reschedule.claims)->claimId = 1001;
    Add(c.Reschedule.plans)->claimId = 1001;
    Add(c.Reschedule.liquidationItems)->Name = "自動車";
    Add(c.Reschedule.homeLoans);
    c.Reschedule.Number = "令和2年（再イ）第1号";
    c.OldAddress = "旧住所";
    c.OldName = "旧姓";
    c.Jininbi = "令和3年1月1日";
    c.Introduce = "紹介者";
    c.overpaymentRateCode = 601;
    c.FlagCorva = 1;
    Add(c.Demand.bills)->Name = "着手金";
    Add(c.Demand.receipts);
    Add(c.Demand.plans);
    Add(c.Demand.remittances);
    Add(c.Demand.creditAccounts);
    Add(c.Demand.ledger);
    c.Demand.PayDay = "末";
    Add(c.stockItems)->name = "預金";
    c.Houshin = "任意整理";
    c.MobilePhone = "090-0000-0000";
    c.EMail = "a@example.jp";
    c.EmergencyAddress = "緊急連絡先";
    c.EmergencyTel = "03-0000-0000";
    c.OfficeName = "勤務先";
    c.depositBalance = 12345;
    c.Attention = "注意";
    c.Agreement = "20%";
    c.Counter = "窓口";
    c.Juninbi = "令和2年1月1日";
    c.OfficeTel = "03-1111-1111";
    c.photoFile = "photo.jpg";
    c.transferAccount.BankName = "ゆうちょ銀行";
    c.Successor.name = "相続人";
    Add(c.FeeCalc.successFees)->creditorName = "プロミス";
    Add(c.FeeCalc.costItems)->name = "印紙";
    c.NumberID = "A-001";
    c.Sex = "男";
    c.ChoushuTantou = "聴取";
    c.caseEndDate = "令和4年1月1日";
    c.CheckMark = "◎";
    c.KeiyakuMethod = "面談";
    c.oldNameYomi = "きゅうせい";
    c.checker = "確認者";
    c.docFolderName = "山田太郎";
    c.staffStartDate = "令和2年1月1日";
    c.sendToPostcode = "200-0002";
    // This field needs version 12, so a filled case covers the newest layout in the tests.
    c.sendToAddress = "送付先";
}

// Index of the first byte where two streams differ (the shorter length when one is a prefix), -1 equal.
inline long FirstDiff(const std::vector<BYTE>& a, const std::vector<BYTE>& b) {
    // Comparing only the common length keeps the index inside both streams. For 1 2 3 against 1 9
    // 3 the result is 1.
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return (long)i;
    // With no difference in the common part, the lengths decide: 1 2 against 1 2 3 gives 2, and
    // two empty streams give -1.
    return a.size() == b.size() ? -1 : (long)n;
}

// LoadError gives -1 when the load raises no archive error, otherwise the cause. The caller's
// cause is left untouched on a clean load, so it should be set beforehand.
inline bool ThrowsArchive(const std::vector<BYTE>& bytes, int* cause = nullptr) {
    int c = recio::LoadError<CCust>(bytes);
    if (c != -1 && cause) *cause = c;
    return c != -1;
}

// Runs a step of the test when a message box shows (another PC letting go of a file, say) and then
// lets the message-box driver answer it.
class StepOnMessageBox {
public:
    // The step is held by the one shared driver and can run until this object is destroyed, so
    // whatever it captures by reference must live at least as long.
    explicit StepOnMessageBox(std::function<void(const CString&)> step) {
        CMessageBoxDriver::Instance().OnEachMessageBox(std::move(step));
    }
    // Passing null clears the step and does not bring back one set earlier, so nesting these
    // objects would lose the outer step.
    ~StepOnMessageBox() { CMessageBoxDriver::Instance().OnEachMessageBox(nullptr); }
    // A copy would clear the step in its own destructor while the first object was still in use.
    StepOnMessageBox(const StepOnMessageBox&) = delete;
    StepOnMessageBox& operator=(const StepOnMessageBox&) = delete;
};

inline CMessageBoxDriver& Ui() { return CMessageBoxDriver::Instance(); }

inline std::vector<CString> BoxTexts() {
    std::vector<CString> out;
    for (const auto& b : Ui().MessageBoxes()) out.push_back(b.text);
    return out;
}

// A file that cannot be opened gives the same empty result as an empty file, so a test that cares
// must check for its existence separately.
inline std::vector<BYTE> ReadAll(const char* path) {
    std::vector<BYTE> out;
    FILE* f = fopen(path, "rb");
    if (!f) return out;
    // An int is needed to tell EOF from a byte of 0xFF.
    int ch;
    while ((ch = fgetc(f)) != EOF) out.push_back((BYTE)ch);
    fclose(f);
    return out;
}

inline void WriteAll(const char* path, const std::vector<BYTE>& bytes) {
    FILE* f = fopen(path, "wb");
    // ASSERT_NE returns from this function only, which also forces it to be void; the calling test
    // runs on with the failure recorded.
    ASSERT_NE(f, nullptr);
    // An empty vector may have a null data pointer, so the write is skipped; opening with wb has
    // already emptied the file.
    if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// Sets a file's last-write time (seconds since 1970).
inline void SetFileTime(const char* path, long long t) {
    // The first entry is the access time and the second the last-write time; both are set to the
    // same whole second.
    struct timespec ts[2] = {{(time_t)t, 0}, {(time_t)t, 0}};
    utimensat(AT_FDCWD, path, ts, 0);
}

// Returns seconds since 1970 as SetFileTime takes them, or -1 when the file's status cannot be
// read.
inline long long FileTime(const char* path) {
    CFileStatus st;
    return CFile::GetStatus(path, st) ? st.m_mtime.GetTime() : -1;
}

}  // namespace custtest
