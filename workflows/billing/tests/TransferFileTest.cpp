#include "workflows/billing/tests/BillingTestUtil.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/Paths.h"
#include "core/SafeFile.h"

#include "model/AppServices.h"
#include "model/Cust.h"
#include "workflows/billing/RemittanceBooking.h"

using namespace billingtest;

namespace {

class TransferFileTest : public BillingFixture {
protected:
    static void Fill(CAccount& a, const char* bank, const char* branch, const char* kind, const char* number,
                     const char* yomi, const char* extra = "") {
        a.BankCode = bank;
        a.SubCode = branch;
        a.Kind = kind;
        a.Number = number;
        a.Yomi = yomi;
        a.ExtraNumber = extra;
    }
    static CString Master(int bank, int branch) {
        if (bank == 5 && branch < 0) return "ﾄｳｻﾞｲ";
        if (bank == 5 && branch == 1) return "ﾎﾝﾃﾝ";
        if (bank == 9 && branch < 0) return "ﾅﾝﾎﾞｸｷﾞﾝｺｳ";
        return "";
    }
    CAccount office;
};

TEST_F(TransferFileTest, FieldWriters) {
    CFbDataRecord r;
    r.AppendText(5, "AB");
    r.AppendText(3, "ABCDEF");
    r.AppendDigits(4, "5");
    r.AppendDigits(3, "12345");
    r.AppendNumber(4, 0);
    r.AppendNumber(6, 1234);
    EXPECT_EQ(r.GetPosition(), 25);
    EXPECT_EQ(r.Output().Left(25), "AB   ABC00051230000001234");
    EXPECT_EQ(r.Output().GetLength(), 122);
    EXPECT_EQ(r.Output().Right(2), "\r\n");

    // A digit field that is cut, signed or not digits does not fit; the record names it.
    const struct {
        int width;
        LONGLONG number;
        const char* text;
        bool fits;
    } cases[] = {
        {12, 999999999999LL, nullptr, true}, {12, 1000000000000LL, nullptr, false}, {6, 0, nullptr, true},
        {10, -5, nullptr, false},           {4, 0, "12A", false},                   {4, 0, "1234", true},
        {3, 0, "1234", false},
    };
    for (const auto& c : cases) {
        r.Blank();
        if (c.text)
            r.AppendDigits(c.width, c.text, "欄");
        else
            r.AppendNumber(c.width, c.number, "欄");
        EXPECT_EQ(r.Fits(), c.fits) << c.width << " " << c.number;
        EXPECT_EQ(r.Unfit(), c.fits ? "" : "欄");
    }
    r.Blank();
    r.AppendNumber(2, 123, "振込日");
    r.AppendNumber(2, -1, "振込日");
    r.AppendNumber(4, 12345, "銀行コード");
    EXPECT_EQ(r.Unfit(), "振込日、銀行コード");
}

TEST_F(TransferFileTest, NamesAreFilteredBeforeTheyAreCut) {
    const std::pair<const char*, const char*> cases[] = {
        {"ｶ)ﾄｳｻﾞｲﾌｧｲﾅﾝｽ", "ｶ)ﾄｳｻﾞｲﾌｱｲﾅﾝｽ"},
        {"ｷｬｯｼｭ･ｻｰﾋﾞｽ", "ｷﾔﾂｼﾕ ｻ-ﾋﾞｽ"},
        {"abc 123.", "ABC 123."},
        {"ＡＢＣ　東西", "ABC   "},
        {"ヤマダ　タロウ", "ﾔﾏﾀﾞ ﾀﾛｳ"},
        {"A/B\\C&D", "A B C D"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(ZenginText(in), out) << in;
}

TEST_F(TransferFileTest, FileOfPayees) {
    Fill(office, "0009", "12", "当座", "765432", "ｼﾞﾑｼｮ", "1234567890");
    office.SubYomi = "ｴｷﾏｴ";
    CAccount a, b, c;
    Fill(a, "5", "1", "普通", "12345678", "ﾄｳｻﾞｲﾌｧｲﾅﾝｽ ﾄﾘﾃﾞｼｮｳｲｰｼﾞｰﾎﾞﾝﾊﾞﾝｺﾞｳﾒ", "42");
    Fill(b, "0005", "001", "普通", "1", "ﾆｼｷﾀ");
    Fill(c, "0005", "001", "普通", "2", "ｾﾞﾛ");
    std::vector<CTransferPayee> payees = {{&a, 30000}, {&c, 0}, {&b, 12345}};
    a.Number = "1234567";
    CString bytes, problems;
    ASSERT_TRUE(BuildTransferFile(office, 4, 1, payees, Master, bytes, problems)) << problems;
    ASSERT_EQ(bytes.GetLength(), 5 * 122) << "header, two payees (the row of 0 yen is left out), trailer, end";
    EXPECT_EQ(bytes.Mid(0, 4), "1210");
    EXPECT_EQ(bytes.Mid(54, 4), "0401");
    EXPECT_EQ(bytes.Mid(58, 4), "0009");
    EXPECT_EQ(bytes.Mid(62, 15).TrimRight(), "ﾅﾝﾎﾞｸｷﾞﾝｺｳ") << "an empty reading comes from the bank master";
    EXPECT_EQ(bytes.Mid(80, 15).TrimRight(), "ｴｷﾏｴ");
    EXPECT_EQ(bytes.Mid(95, 8), "20765432");
    EXPECT_EQ(bytes.Mid(122 + 1, 4), "0005");
    EXPECT_EQ(bytes.Mid(3 * 122, 20), "8000002000000042345 ");
    ExpectGolden("transfer_payees.txt", bytes.str());
}

TEST_F(TransferFileTest, EmptyFile) {
    Fill(office, "9", "12", "普通", "765432", "ｼﾞﾑｼｮ", "1");
    CString bytes, problems;
    ASSERT_TRUE(BuildTransferFile(office, 12, 25, {}, Master, bytes, problems));
    EXPECT_EQ(bytes.GetLength(), 366);
    ExpectGolden("transfer_empty.txt", bytes.str());

    TempFolder folder;
    CFbHeaderRecord header;
    CRecList<CFbDataRecord> data;
    CFbTrailerRecord trailer;
    CFbEndRecord end;
    ASSERT_TRUE(WriteTransferFile(folder.Path("transfer.txt"), header, data, trailer, end));
    EXPECT_EQ(ReadBytes(folder / "transfer.txt").size(), 366u);
    EXPECT_FALSE(WriteTransferFile(folder.Path("none/transfer.txt"), header, data, trailer, end));
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), "ファイルが作成できません");
}

TEST_F(TransferFileTest, RowsThatCannotBeWrittenRefuseTheFile) {
    Fill(office, "9", "12", "普通", "765432", "ｼﾞﾑｼｮ", "");
    CAccount a, b, ok;
    Fill(a, "12345", "1", "普通", "12345678", "ﾄｳｻﾞｲ");
    Fill(b, "5", "A1", "普通", "123", "ﾆｼｷﾀ", "9-9");
    Fill(ok, "5", "1", "普通", "123", "ﾖｼ");
    std::vector<CTransferPayee> payees = {{&a, 1000}, {&ok, 1000}, {&b, 1000}, {&ok, -5}, {nullptr, 10}};
    CString bytes, problems;
    EXPECT_FALSE(BuildTransferFile(office, 4, 1, payees, Master, bytes, problems));
    EXPECT_TRUE(bytes.IsEmpty());
    ExpectGolden("transfer_refused.txt", problems.str());
    EXPECT_EQ(problems,
              "依頼人: 顧客コード（事務所の口座は、補助メニューの利用者情報の「報酬手数料等振込先口座情報」で入力してください）\r\n"
              "1行目(ﾄｳｻﾞｲ): 銀行コード、口座番号\r\n"
              "3行目(ﾆｼｷﾀ): 支店コード、顧客コード\r\n"
              "4行目(ﾖｼ): 金額\r\n"
              "5行目: 口座\r\n");
}

// The trailer holds a total of 12 digits: one yen more refuses the whole file, and nothing is written.
TEST_F(TransferFileTest, TotalBeyondItsFieldRefusesTheFile) {
    Fill(office, "9", "12", "普通", "765432", "ｼﾞﾑｼｮ", "1");
    CAccount a;
    Fill(a, "5", "1", "普通", "123", "ﾖｼ");
    std::vector<CTransferPayee> payees(465, CTransferPayee{&a, INT_MAX});
    payees.push_back({&a, (int)(999999999999LL - 465LL * INT_MAX)});
    CString bytes, problems;
    ASSERT_TRUE(BuildTransferFile(office, 4, 1, payees, Master, bytes, problems)) << problems;
    EXPECT_EQ(bytes.Mid(467 * 122, 19), "8000466999999999999");
    payees.push_back({&a, 1});
    EXPECT_FALSE(BuildTransferFile(office, 4, 1, payees, Master, bytes, problems));
    EXPECT_TRUE(bytes.IsEmpty());
    EXPECT_EQ(problems, "合計: 合計金額\r\n");

    TempFolder folder;
    WriteBytes(folder / "transfer.txt", "before");
    CFbHeaderRecord header;
    CRecList<CFbDataRecord> data;
    for (int amount : {1000, -5}) {
        auto* r = new CFbDataRecord;
        r->amount = amount;
        data.Add(r);
    }
    CFbTrailerRecord trailer;
    CFbEndRecord end;
    EXPECT_FALSE(WriteTransferFile(folder.Path("transfer.txt"), header, data, trailer, end));
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(),
              "次の内容は振込データの桁数に収まりません。\r\n2行目: 金額\r\n");
    EXPECT_EQ(ReadBytes(folder / "transfer.txt"), "before");
}

TEST_F(TransferFileTest, ProposedDate) {
    struct Case {
        CDate today;
        const char* filter;
        CDate proposed;
    };
    const Case cases[] = {
        {CDate(2019, 3, 10), "月末", CDate(2019, 4, 1)},      // the 31st is a Sunday
        {CDate(2024, 1, 1), "1日", CDate(2024, 1, 4)},        // 1 to 3 January are holidays
        {CDate(2024, 5, 2), "25日", CDate(2024, 5, 27)},      // the 25th is a Saturday
        {CDate(2024, 3, 15), "すべて", CDate(2024, 3, 18)},   // the first business day after today
        {CDate(2024, 12, 2), "31日", CDate(2025, 1, 6)},      // never 31 December
        {CDate(2024, 2, 1), "30日", CDate(2024, 2, 29)},      // past the month's end: its last day
        {CDate(2024, 4, 1), "１０日", CDate(2024, 4, 10)},
        {CDate(2024, 4, 1), "末", CDate(2024, 4, 30)},
        {CDate(2024, 3, 15), "35日", CDate(2024, 3, 18)},     // names no day: as for every pay day
    };
    for (const Case& c : cases) {
        CDate d = ProposeTransferDate(c.today, c.filter);
        EXPECT_TRUE(d.IsEqual(c.proposed)) << c.filter << " " << d.year << "/" << d.month << "/" << d.day;
    }
}

}  // namespace

// The record of what the transfer files paid: a file over some cases changes only theirs; what an
// earlier file paid a case stays while it is unsent (a file of another pay day between); a case left
// out keeps what earlier files paid it. Booking by it lets through what the file paid and the office's
// own fees while some of what it paid is unsent, and everything once it is all booked.
TEST_F(TransferFileTest, TheRecordOfWhatTheFilesPaidKeepsEachCasesOwn) {
    struct DataFolderHere {
        CString saved = AppFolders().dataFolder;
        ~DataFolderHere() { AppFolders().dataFolder = saved; }
    } here;
    AppFolders().dataFolder = folder.Path();
    CCust a, b;
    a.filePath = folder.Path() + "/A.CUS";
    b.filePath = folder.Path() + "/B.CUS";
    auto entry = [](CCust& c, int claimId, int month, int val) {
        auto* e = new CSendPlan;
        e->claimId = claimId;
        e->planMonth = CDate(2024, month, 1);
        e->Val = val;
        c.Demand.remittances.Add(e);
        return CRemittanceKey{claimId, 2024, month, val, 0, nullptr};
    };
    const CRemittanceKey march = entry(a, 1, 3, 10000), april = entry(a, 2, 4, 5000), fee = entry(a, 0, 3, 3000);
    const CRemittanceKey ofB = entry(b, 1, 3, 7000);
    auto paidOf = [](const CCust& c) {
        CTransferRecord record;
        EXPECT_TRUE(ReadTransferRecord(record));
        return record.PaidOf(c).size();
    };
    // The 27th's file pays a's March and b's; the month's end file, over a alone, a's April.
    ASSERT_TRUE(KeepTransferRecord({&a, &b}, {}, {{&a, {march}}, {&b, {ofB}}}));
    ASSERT_TRUE(KeepTransferRecord({&a}, {}, {{&a, {april}}}));
    EXPECT_EQ(paidOf(a), 2u);
    EXPECT_EQ(paidOf(b), 1u);
    // Booking a's row of both months and its fee: the file paid them all.
    std::vector<CRemittanceKey> notPaid;
    EXPECT_EQ(KeysTheFilePaid(a, {march, april, fee}, {march, april}, notPaid).size(), 3u);
    EXPECT_TRUE(notPaid.empty());
    // March booked; a file over a again keeps April, still unsent, and drops March.
    a.Demand.remittances[0]->Status |= 1;
    ASSERT_TRUE(KeepTransferRecord({&a}, {}, {}));
    EXPECT_EQ(paidOf(a), 1u);
    // A remittance made since waits while April is unsent, and goes as any once it is booked.
    const CRemittanceKey may = entry(a, 1, 5, 10000);
    EXPECT_EQ(KeysTheFilePaid(a, {april, may, fee}, {april}, notPaid).size(), 2u);
    ASSERT_EQ(notPaid.size(), 1u);
    EXPECT_EQ(notPaid[0].month, 5);
    a.Demand.remittances[1]->Status |= 1;
    notPaid.clear();
    EXPECT_EQ(KeysTheFilePaid(a, {may}, {april}, notPaid).size(), 1u);
    EXPECT_TRUE(notPaid.empty());
    // b left out by a later file keeps what the first paid it, and is left out.
    ASSERT_TRUE(KeepTransferRecord({&a, &b}, {&b}, {}));
    CTransferRecord record;
    ASSERT_TRUE(ReadTransferRecord(record));
    EXPECT_TRUE(record.LeftOut(b));
    EXPECT_FALSE(record.LeftOut(a));
    EXPECT_EQ(record.PaidOf(b).size(), 1u);
    // Read again, b is no longer left out once a file over it pays it.
    ASSERT_TRUE(KeepTransferRecord({&b}, {}, {{&b, {ofB}}}));
    ASSERT_TRUE(ReadTransferRecord(record));
    EXPECT_FALSE(record.LeftOut(b));
    EXPECT_EQ(record.PaidOf(b).size(), 1u);
}

// A write of the record that fails (the disk full partway, or at once) leaves it as it was: a record cut
// short would lose the cases left out at its end and let their entries be booked unpaid.
TEST_F(TransferFileTest, TheRecordOfWhatTheFilesPaidStaysWholeWhenItsWriteFails) {
    struct DataFolderHere {
        CString saved = AppFolders().dataFolder;
        ~DataFolderHere() { AppFolders().dataFolder = saved; }
    } here;
    AppFolders().dataFolder = folder.Path();
    auto bytesOfRecord = [] {
        std::ifstream in(ToNativePath(TransferRecordPath()), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    struct Fault {
        const char* what;
        std::function<void(const std::function<bool()>& write)> around;
    };
    const Fault faults[] = {
        {"the disk full partway",
         [&bytesOfRecord](const std::function<bool()>& write) {
             // The file may grow by a few bytes only: a write past them stops there.
             rlimit was{};
             ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
             rlimit small = was;
             small.rlim_cur = bytesOfRecord().size() + 8;
             auto* const signalWas = std::signal(SIGXFSZ, SIG_IGN);
             ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
             const bool wrote = write();
             setrlimit(RLIMIT_FSIZE, &was);
             std::signal(SIGXFSZ, signalWas);
             EXPECT_FALSE(wrote);
         }},
        {"the write refused at once",
         [](const std::function<bool()>& write) {
             SetFileFaultForTest([](size_t) { return EIO; });
             const bool wrote = write();
             SetFileFaultForTest({});
             EXPECT_FALSE(wrote);
         }},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.what);
        std::remove(ToNativePath(TransferRecordPath()).c_str());
        CCust a, b, c;
        a.filePath = folder.Path() + "/A.CUS";
        b.filePath = folder.Path() + "/B.CUS";
        c.filePath = folder.Path() + "/C.CUS";
        const CRemittanceKey march{1, 2024, 3, 10000, 0, nullptr};
        // The last file paid a and left b out.
        ASSERT_TRUE(KeepTransferRecord({&a, &b}, {&b}, {{&a, {march}}}));
        const std::string was = bytesOfRecord();
        // The next, paying a, b and c much more, is not made: its record fails.
        std::vector<CRemittanceKey> many;
        for (int month = 1; month <= 12; ++month) many.push_back(CRemittanceKey{2, 2025, month, 123456, 440, nullptr});
        fault.around([&] { return KeepTransferRecord({&a, &b, &c}, {}, {{&a, many}, {&b, many}, {&c, many}}); });
        EXPECT_EQ(bytesOfRecord(), was);
        CTransferRecord record;
        ASSERT_TRUE(ReadTransferRecord(record));
        EXPECT_TRUE(record.LeftOut(b));
        // Putting a record back fails alike without touching it.
        fault.around([&] { return PutBackTransferRecord(std::string(4096, 'x')); });
        EXPECT_EQ(bytesOfRecord(), was);
    }
}

// Two entries of one case alike in claim, month, amount and fee are two remittances: the record keeps
// as many as the file paid (no more than are unsent), and booking by it lets through as many as it paid,
// not a twin made since the file as well.
TEST_F(TransferFileTest, TwinRemittancesAreBookedAsOftenAsTheFilePaidThem) {
    struct DataFolderHere {
        CString saved = AppFolders().dataFolder;
        ~DataFolderHere() { AppFolders().dataFolder = saved; }
    } here;
    AppFolders().dataFolder = folder.Path();
    std::remove(ToNativePath(TransferRecordPath()).c_str());
    CCust a;
    a.filePath = folder.Path() + "/A.CUS";
    auto entry = [&a] {
        auto* e = new CSendPlan;
        e->claimId = 1;
        e->planMonth = CDate(2024, 3, 1);
        e->Val = 10000;
        e->Fee = 440;
        a.Demand.remittances.Add(e);
    };
    const CRemittanceKey march{1, 2024, 3, 10000, 440, nullptr};
    const CRemittanceKey fee{0, 2024, 3, 3000, 0, nullptr};
    auto paidOf = [&a] {
        CTransferRecord record;
        EXPECT_TRUE(ReadTransferRecord(record));
        return record.PaidOf(a);
    };
    struct Booking {
        const char* what;
        int filePaid;   // copies the file paid
        int rowHolds;   // copies listed on the row now
        size_t let;     // copies let through
    };
    const Booking bookings[] = {
        {"the file paid one, a twin made since", 1, 2, 1},
        {"the file paid both", 2, 2, 2},
        {"the file paid both, the row lists one", 2, 1, 1},
    };
    for (const Booking& b : bookings) {
        SCOPED_TRACE(b.what);
        std::vector<CRemittanceKey> paid(b.filePaid, march), row(b.rowHolds, march), notPaid;
        row.push_back(fee);
        entry();
        entry();
        const std::vector<CRemittanceKey> let = KeysTheFilePaid(a, row, paid, notPaid);
        EXPECT_EQ(let.size(), b.let + 1);
        EXPECT_EQ(notPaid.size(), row.size() - let.size());
        a.Demand.remittances.DeleteAll();
    }
    // A file paying both twins records both; once one is booked, only the other stays recorded.
    entry();
    entry();
    ASSERT_TRUE(KeepTransferRecord({&a}, {}, {{&a, {march, march}}}));
    EXPECT_EQ(paidOf().size(), 2u);
    a.Demand.remittances[0]->Status |= 1;
    ASSERT_TRUE(KeepTransferRecord({&a}, {}, {}));
    EXPECT_EQ(paidOf().size(), 1u);
    // A file paying the one left again and a twin made since records two, not three.
    entry();
    ASSERT_TRUE(KeepTransferRecord({&a}, {}, {{&a, {march, march}}}));
    EXPECT_EQ(paidOf().size(), 2u);
}

// Two PCs recording their files at once over one data folder: each record is written whole under the
// file's lock, and neither loses what the other recorded.
TEST_F(TransferFileTest, TwoPcsRecordingTheirFilesAtOnceLoseNeithersRecord) {
    struct DataFolderHere {
        CString saved = AppFolders().dataFolder;
        ~DataFolderHere() { AppFolders().dataFolder = saved; }
    } here;
    AppFolders().dataFolder = folder.Path();
    std::remove(ToNativePath(TransferRecordPath()).c_str());
    constexpr int kFiles = 100;
    auto caseOf = [this](const char* name, CCust& c) {
        c.filePath = folder.Path() + "/" + name;
        for (int i = 0; i < kFiles; ++i) {
            auto* e = new CSendPlan;
            e->claimId = 1;
            e->planMonth = CDate(2024, 3, 1);
            e->Val = 1000 + i;
            c.Demand.remittances.Add(e);
        }
    };
    auto record = [](CCust& c) {
        bool all = true;
        for (int i = 0; i < kFiles; ++i)
            all = KeepTransferRecord({&c}, {}, {{&c, {CRemittanceKey{1, 2024, 3, 1000 + i, 0, nullptr}}}}) && all;
        return all;
    };
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        CCust b;
        caseOf("B.CUS", b);
        std::_Exit(record(b) ? 0 : 1);
    }
    CCust a, b;
    caseOf("A.CUS", a);
    caseOf("B.CUS", b);
    EXPECT_TRUE(record(a));
    int status = 0;
    ASSERT_EQ(waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    CTransferRecord kept;
    ASSERT_TRUE(ReadTransferRecord(kept));
    EXPECT_EQ(kept.PaidOf(a).size(), (size_t)kFiles);
    EXPECT_EQ(kept.PaidOf(b).size(), (size_t)kFiles);
}

// A case a file left out stays left out until a file pays all it owes: a file of another pay day
// (its list filtered), paying the case some of it, records what it paid and leaves the rest unbooked.
TEST_F(TransferFileTest, ACaseLeftOutStaysSoUntilAFilePaysAllItOwes) {
    struct DataFolderHere {
        CString saved = AppFolders().dataFolder;
        ~DataFolderHere() { AppFolders().dataFolder = saved; }
    } here;
    AppFolders().dataFolder = folder.Path();
    std::remove(ToNativePath(TransferRecordPath()).c_str());
    CCust x;
    x.filePath = folder.Path() + "/X.CUS";
    auto owe = [&x](int claimId, int val) {
        auto* claim = new CSaikens;
        claim->claimId = claimId;
        x.CreditList.Add(claim);
        auto* e = new CSendPlan;
        e->claimId = claimId;
        e->planMonth = CDate(2024, 3, 1);
        e->Val = val;
        x.Demand.remittances.Add(e);
        return CRemittanceKey{claimId, 2024, 3, val, 0, nullptr};
    };
    const CRemittanceKey monthEnd = owe(1, 10000), the27th = owe(2, 5000);
    // Office fees go by no file.
    auto* fee = new CSendPlan;
    fee->planMonth = CDate(2024, 3, 1);
    fee->Val = 3000;
    x.Demand.remittances.Add(fee);
    auto leftOut = [&x] {
        CTransferRecord record;
        EXPECT_TRUE(ReadTransferRecord(record));
        return record.LeftOut(x);
    };
    // The month's end file left the case out (its file damaged then).
    ASSERT_TRUE(KeepTransferRecord({&x}, {&x}, {}));
    ASSERT_TRUE(leftOut());
    // The 27th's file, the case read again, pays its 27th's creditor alone.
    ASSERT_TRUE(KeepTransferRecord({&x}, {}, {{&x, {the27th}}}));
    EXPECT_TRUE(leftOut());
    CTransferRecord record;
    ASSERT_TRUE(ReadTransferRecord(record));
    ASSERT_EQ(record.PaidOf(x).size(), 1u);
    EXPECT_EQ(record.PaidOf(x)[0].claimId, 2);
    // A file over every pay day pays it all.
    ASSERT_TRUE(KeepTransferRecord({&x}, {}, {{&x, {monthEnd, the27th}}}));
    EXPECT_FALSE(leftOut());
}

// A case file moved (into another folder, or to its id's name) keeps what the files left out and paid
// of it; a case taking the old path has none of it.
TEST_F(TransferFileTest, TheRecordFollowsACaseFileMoved) {
    struct DataFolderHere {
        CString saved = AppFolders().dataFolder;
        ~DataFolderHere() { AppFolders().dataFolder = saved; }
    } here;
    AppFolders().dataFolder = folder.Path();
    std::remove(ToNativePath(TransferRecordPath()).c_str());
    CCust x, y, other;
    x.filePath = folder.Path() + "/sub/X.CUS";
    y.filePath = folder.Path() + "/Y.CUS";
    const CRemittanceKey march{1, 2024, 3, 10000, 0, nullptr};
    ASSERT_TRUE(KeepTransferRecord({&x, &y}, {&x}, {{&y, {march}}}));
    const CString xWas = x.filePath, yWas = y.filePath;
    x.filePath = folder.Path() + "/X.CUS";
    y.filePath = folder.Path() + "/sub/1F.CUS";
    ASSERT_TRUE(MoveInTransferRecord(xWas, x.filePath));
    ASSERT_TRUE(MoveInTransferRecord(yWas, y.filePath));
    other.filePath = xWas;
    CTransferRecord record;
    ASSERT_TRUE(ReadTransferRecord(record));
    EXPECT_TRUE(record.LeftOut(x));
    EXPECT_FALSE(record.LeftOut(other));
    EXPECT_EQ(record.PaidOf(y).size(), 1u);
    // Without a record, a move makes none.
    std::remove(ToNativePath(TransferRecordPath()).c_str());
    EXPECT_TRUE(MoveInTransferRecord(x.filePath, xWas));
    EXPECT_FALSE(PathExists(TransferRecordPath()));
}

// A move the record cannot take now (another PC holds it) is not lost: every later read names the
// case by its new path, and the next write of the record writes it so.
TEST_F(TransferFileTest, AMoveTheRecordCouldNotTakeIsWrittenLater) {
    struct DataFolderHere {
        CString saved = AppFolders().dataFolder;
        ~DataFolderHere() { AppFolders().dataFolder = saved; }
    } here;
    AppFolders().dataFolder = folder.Path();
    std::remove(ToNativePath(TransferRecordPath()).c_str());
    CCust x, y;
    x.filePath = folder.Path() + "/sub/X.CUS";
    y.filePath = folder.Path() + "/Y.CUS";
    const CRemittanceKey march{1, 2024, 3, 10000, 0, nullptr};
    ASSERT_TRUE(KeepTransferRecord({&x, &y}, {&x}, {{&y, {march}}}));
    const CString xWas = x.filePath, yWas = y.filePath;
    x.filePath = folder.Path() + "/X.CUS";
    y.filePath = folder.Path() + "/1F.CUS";
    // The record out of reach while the files move: a folder stands in its place.
    const std::string path = ToNativePath(TransferRecordPath()), aside = path + ".aside";
    ASSERT_EQ(std::rename(path.c_str(), aside.c_str()), 0);
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    EXPECT_FALSE(MoveInTransferRecord(xWas, x.filePath));
    EXPECT_FALSE(MoveInTransferRecord(yWas, y.filePath));
    ASSERT_EQ(rmdir(path.c_str()), 0);
    ASSERT_EQ(std::rename(aside.c_str(), path.c_str()), 0);
    CTransferRecord record;
    ASSERT_TRUE(ReadTransferRecord(record));
    EXPECT_TRUE(record.LeftOut(x));
    EXPECT_EQ(record.PaidOf(y).size(), 1u);
    // The next write (a file over a list holding neither) writes the new paths.
    ASSERT_TRUE(KeepTransferRecord({}, {}, {}));
    std::ifstream in(ToNativePath(TransferRecordPath()), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes, "X.CUS\r\n1F.CUS\t1\t2024\t3\t10000\t0\r\n");
}

// An older build reads a copy held sent ("<paid line>\tsent") as a paid line of no case and writes it
// back with the mark as a number ("...\t0"). Read again, it is still that copy held sent: what the
// file paid can be booked, and the record turns between the builds without growing.
TEST_F(TransferFileTest, ACopyHeldSentOutlivesAnOlderBuildsWrite) {
    struct DataFolderHere {
        CString saved = AppFolders().dataFolder;
        ~DataFolderHere() { AppFolders().dataFolder = saved; }
    } here;
    AppFolders().dataFolder = folder.Path();
    std::remove(ToNativePath(TransferRecordPath()).c_str());
    CCust c;
    c.filePath = folder.Path() + "/C.CUS";
    // November sent long ago; its twin, unsent, paid by this file.
    for (BYTE status : {1, 0}) {
        auto* r = new CSendPlan;
        r->claimId = 5;
        r->planMonth = CDate(2019, 11, 0);
        r->Val = 30000;
        r->Fee = 440;
        r->Status = status;
        c.Demand.remittances.Add(r);
    }
    const CRemittanceKey november{5, 2019, 11, 30000, 440, nullptr};
    ASSERT_TRUE(KeepTransferRecord({&c}, {}, {{&c, {november}}}));
    const std::string path = ToNativePath(TransferRecordPath());
    auto bytes = [&path] {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    const std::string written = bytes();
    ASSERT_NE(written.find("\tsent\r\n"), std::string::npos);
    for (int turn = 0; turn < 3; ++turn) {
        SCOPED_TRACE(turn);
        std::string older = written;
        for (size_t at; (at = older.find("\tsent\r\n")) != std::string::npos;) older.replace(at, 7, "\t0\r\n");
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << older;
        }
        CTransferRecord record;
        ASSERT_TRUE(ReadTransferRecord(record));
        EXPECT_EQ(record.UnbookedOf(c).size(), 1u) << "the remittance the file paid";
        // A file over a list without the case writes the record again.
        ASSERT_TRUE(KeepTransferRecord({}, {}, {}));
        EXPECT_EQ(bytes(), written);
    }
}
