// The debtor XML: a case with every list filled, in both forms, against an XML parser and the schema
// of the format (tests/data/DebtorXml.rng); the elements whose presence depends on the case; the
// export file of all debtors.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/time.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "core/CodePage.h"
#include "core/Time.h"
#include "exchange/DebtorXml.h"
#include "model/Cust.h"
#include "model/Item.h"
#include "model/Person.h"
#include "model/SaiHome.h"
#include "model/SeisanItem.h"
#include "model/tests/CustTestUtil.h"
#include "testing/FullDisk.h"
#include "testing/MessageBoxDriver.h"
#include "testing/TempFolder.h"

namespace {

using custtest::Add;

std::string DebtorXmlU8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

std::string DebtorXmlReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The case fixture of the model with the records that bring out every optional element.
void FillDebtorXmlCase(CCust& c) {
    custtest::FillCase(c);
    c.Comment = "<株>①ソ表 & \"'\r\n\t";
    c.Bankruptcy.courtId = 7;
    // Claim 0: a conciliation before court 7, a guarantor, a loan with advance interest and its lawsuit.
    CSaikens* s = c.CreditList[0];
    s->flags = (2u << CSaikens::procedureShift);
    s->courtId = 7;
    s->caseName = "債務弁済協定調停事件";
    s->hearingAt = CTime(2021, 4, 1, 10, 30, 0);
    s->account.ExtraKind = 1;
    s->account.ExtraNumber = "123";
    s->guarantors[0]->name = "保証　一郎";
    CTrade* t = s->loans[0];
    t->loanFlags = CTrade::flagAdvanceInterest | CTrade::flagFirstDayCounts;
    t->loanId = 5;
    t->overpaymentRateCode = 501;
    t->lines[0]->dueDate = CTime(2008, 2, 1, 12, 0, 0);
    CTorihiki* pay = Add(t->lines);
    pay->kind = CTorihiki::kindRepayment;
    pay->date = CTime(2008, 2, 1, 12, 0, 0);
    pay->rate = 29.2;
    s->lawsuits[0]->loanId = 5;
    s->lawsuits[0]->principal = 50000;
    // Claim 1: a proceeding named by its case, before a court the list does not hold.
    c.CreditList[1]->flags = (4u << CSaikens::procedureShift);
    c.CreditList[1]->caseName = "不当利得返還請求事件";
    c.CreditList[1]->courtId = 99;
    c.Housekeeping1[0]->isIncome = 1;

    // Debt items of a trustee case: labour with nested items, a bill with a lawsuit, a lease, a tax,
    // one excluded.
    c.Bankruptcy.debtItems.DeleteAll();
    CItem* labour = Add(c.Bankruptcy.debtItems);
    labour->claimId = 1001;
    labour->claimClass = 1;
    labour->subject = 0;
    labour->guarantorName = "連帯　保証人";
    Add(labour->guarantors)->name = "第二保証人";
    Add(labour->guarantors);  // no name: left out
    CMibarai* wage = Add(labour->unpaidWages);
    wage->periodStart = CDate(2020, 4, 1);
    wage->amount = 250000;
    labour->hasSubItems = 1;
    CItem* sub = Add(labour->subItems);
    sub->claimClass = 2;
    sub->subject = 0;
    Add(sub->unpaidWages)->periodStart = CDate(2020, 5, 1);
    CItem* bill = Add(c.Bankruptcy.debtItems);
    bill->claimId = 1002;
    bill->claimClass = 0;
    bill->subject = 1;
    bill->detailText1 = "AB123";
    bill->hasLawsuit = 1;
    bill->lawsuit.caseName = "手形金請求事件";
    bill->lawsuit.court.name = "東京地方裁判所";
    CItem* lease = Add(c.Bankruptcy.debtItems);
    lease->claimId = 424242;  // no such claim
    lease->subject = 3;
    lease->leaseReturned = 1;
    CItem* tax = Add(c.Bankruptcy.debtItems);
    tax->cause = "公租公課";
    tax->claimClass = 1;
    tax->subject = 1;
    tax->fiscalYear = "令和2年度";
    Add(c.Bankruptcy.debtItems)->excluded = 1;

    // Inventory: headings and add rows are left out; kinds 30 and 31 keep their names.
    c.stockItems.DeleteAll();
    CStockItem2::BuildNewInventory(c.stockItems);
    struct { int kind; const char* name; LONGLONG value; } assets[] = {
        {1, "現金", 30000}, {3, "トヨタ株式", 1}, {30, "プロミス過払金", 5000000000LL}, {31, "非上場株", -2}};
    for (const auto& a : assets) {
        CStockItem2* r = Add(c.stockItems);
        r->kind = (WORD)a.kind;
        r->name = a.name;
        r->bookValue.amount = a.value;
    }

    // Rehabilitation: claims of each kind, liquidation lines of each kind, housing loans, plans.
    CResche& r = c.Reschedule;
    r.claims[0]->Kubun = 2;
    Add(r.claims)->Kubun = 1;
    Add(r.claims)->deleted = 1;
    r.liquidationItems.DeleteAll();
    Add(r.liquidationItems)->kindCode = CSeisanItem::kCategoryBase + 1;  // category line: left out
    for (int kind = 0; kind <= 14; ++kind) Add(r.liquidationItems)->kindCode = (BYTE)kind;
    for (const char* name : {"土地", "一戸建て", "マンション"}) {
        CSeisanItem* estate = Add(r.liquidationItems);
        estate->kindCode = 10;
        estate->Name = name;
        Add(estate->mortgages)->Name = "抵当銀行";
    }
    r.homeLoans[0]->Method = 1;
    Add(r.homeLoans)->Method = 2;
    r.plans[0]->amounts.Add(10000);
    r.plans[0]->bonusAmounts.Add(0);
    r.commissionerName = "再生委員";

    // Billing on: the fee plan, an invoice with a line, a receipt, a remittance, a ledger line.
    c.Demand.extendedBilling = 1;
    CHensaiPlan* fee = c.Demand.plans[0];
    fee->claimId = 0;
    fee->monthAmounts.Add(30000);
    fee->monthFlags.Add(3);
    Add(c.Demand.bills[0]->lines)->DummyFlag = 1;
    c.Demand.remittances[0]->claimId = 1002;
    c.FeeCalc.successFees[0]->status = 8 | 1;
}

const CCourt* DebtorXmlTestCourt(int id) {
    static CCourt court;
    court.id = 7;
    court.name = "東京地方裁判所";
    court.postalCode = "100-8920";
    return id == 7 ? &court : nullptr;
}

std::string DebtorXmlOf(const CCust& c, bool upload) {
    XmlWriter w(upload);
    w.text = XmlWriter::Declaration(upload);
    w.OpenElement("velto");
    CDebtorXml(w, DebtorXmlTestCourt).WriteCustXml(c, nullptr);
    w.CloseElement("velto");
    return w.text;
}

bool HaveXmllint() { return std::system("command -v xmllint >/dev/null 2>&1") == 0; }

// xmllint's verdict on a document against the schema; its messages in *errors.
int ValidateDebtorXml(const std::string& xml, std::string* errors) {
    const char* data = std::getenv("VELTO_TEST_DATA");
    const std::string schema = std::string(data ? data : "data") + "/DebtorXml.rng";
    TempFolder dir;
    std::ofstream(dir / "x.xml", std::ios::binary) << xml;
    const std::string cmd = "xmllint --noout --relaxng '" + schema + "' '" + (dir / "x.xml") + "' > '" +
                            (dir / "err.txt") + "' 2>&1";
    const int rc = std::system(cmd.c_str());
    *errors = DebtorXmlReadFile(dir / "err.txt");
    return rc;
}

}  // namespace

TEST(DebtorXml, AFullCaseInBothFormsPassesTheSchema) {
    if (!HaveXmllint()) GTEST_SKIP() << "xmllint is not installed";
    for (int corva : {1, 0}) {
        CCust c;
        FillDebtorXmlCase(c);
        c.FlagCorva = corva;
        for (bool upload : {false, true}) {
            std::string errors;
            EXPECT_EQ(ValidateDebtorXml(DebtorXmlOf(c, upload), &errors), 0)
                << (upload ? "upload form" : "Shift_JIS form") << (corva ? ", trustee case\n" : "\n") << errors;
        }
        // The one-document entry of the upload, courts from the application's list (none here).
        for (bool upload : {false, true}) {
            const CString doc = BuildDebtorXml(c, upload);
            std::string errors;
            EXPECT_EQ(ValidateDebtorXml(doc.str(), &errors), 0) << errors;
        }
    }
}

TEST(DebtorXml, WritesTheElementsTheCaseCalls) {
    CCust c;
    FillDebtorXmlCase(c);
    const std::string xml = DebtorXmlOf(c, false);
    const std::string u8 = CodePage::ToUtf8(CString(xml.c_str()));
    auto has = [&u8](const std::string& s) { return u8.find(s) != std::string::npos; };
    struct Case { const char* what; std::string text; bool present; } cases[] = {
        {"case id in lower-case hex", "<Cust ID='5e1a2b3c'>", true},
        {"claims by position", "<Credit ID='0'>", true},
        {"court of the conciliation", DebtorXmlU8(u8"<Name>東京地方裁判所</Name>"), true},
        {"stage 4 shows its case name", DebtorXmlU8(u8"<CurrentStatus>不当利得返還請求事件</CurrentStatus>"), true},
        {"advance-interest lines carry their due date", "<Limit>2008-02-01 12:00:00</Limit>", true},
        {"overpayment lawsuit of the loan", "<Gankin>50000</Gankin>", true},
        {"corporation's representative", DebtorXmlU8(u8"<PresidentName>代表者</PresidentName>"), true},
        {"kind 30", DebtorXmlU8(u8"<Kind>過払金</Kind>"), true},
        {"kind 31", DebtorXmlU8(u8"<Kind>非上場株式</Kind>"), true},
        {"kind 3", DebtorXmlU8(u8"<Kind>株券</Kind>"), true},
        {"64-bit asset amount", "<BookValue>5000000000</BookValue>", true},
        {"add rows and headings left out", DebtorXmlU8(u8"<Name>有価証券</Name>"), false},
        {"labour detail of the item", DebtorXmlU8(u8"<Date>令和2年4月1日</Date>"), true},
        {"labour detail of a nested item", "<Date>2020-05-01</Date>", true},
        {"nested item keeps its own class", DebtorXmlU8(u8"<Kubun>財団債権</Kubun>"), true},
        {"bill", "<DraftNumber>AB123</DraftNumber>", true},
        {"lease", "<FlagReturn>true</FlagReturn>", true},
        {"tax year", DebtorXmlU8(u8"<FiscalYear>令和2年度</FiscalYear>"), true},
        {"item of a claim the case lacks", DebtorXmlU8(u8"<CreditName>不明</CreditName>"), true},
        {"billed and received", DebtorXmlU8(u8"<Status>請求済 入金済</Status>"), true},
        {"fee plan", DebtorXmlU8(u8"<CreditName>報酬</CreditName>"), true},
        {"success fee working mark ignored", DebtorXmlU8(u8"<Status>支払済</Status>"), true},
        {"extended housing loan", "<ExtendedMonth>60</ExtendedMonth>", true},
        {"markup escaped", "&lt;", true},
        {"character outside JIS X 0208", "&#x2460;", true},
    };
    for (const auto& k : cases) EXPECT_EQ(has(k.text), k.present) << k.what;

    // A person, not a trustee case; claims at stage 7; no billing.
    c.FlagCorp = 0;
    c.FlagCorva = 0;
    c.CreditList[1]->flags = (7u << CSaikens::procedureShift);
    c.Demand.extendedBilling = 0;
    const std::string plain = CodePage::ToUtf8(CString(DebtorXmlOf(c, false).c_str()));
    EXPECT_EQ(plain.find("PresidentName"), std::string::npos);
    EXPECT_EQ(plain.find("<Corvanin>"), std::string::npos);
    EXPECT_EQ(plain.find("<Demand>"), std::string::npos);
    EXPECT_EQ(plain.find(DebtorXmlU8(u8"不当利得返還請求事件</CurrentStatus>")), std::string::npos);
    EXPECT_NE(plain.find("<RepayOnMoney>"), std::string::npos);
}

// An entry an older 初期化 made twice for a claim is written once, as the housing-loan list shows it:
// the one worked on where the other is still as made.
TEST(DebtorXml, AHousingLoanEntryMadeTwiceIsWrittenOnce) {
    CCust c;
    FillDebtorXmlCase(c);
    CResche& r = c.Reschedule;
    const CSaiItem& filed = *r.claims[r.claims.GetSize() - 3];  // claim 1001
    ASSERT_EQ(filed.claimId, 1001);
    // The first as 初期化 made it from the claim's filing, the second worked on.
    CSaiHome* made = r.homeLoans[0];
    made->CopyFrom(CSaiHome());
    made->claimId = filed.claimId;
    made->Zandaka = filed.Ganpon;
    made->HensaiInSaisei = filed.Val - filed.Ganpon;
    made->SongaiInSaisei = filed.Songai;
    auto* worked = new CSaiHome;
    worked->CopyFrom(*made);
    worked->BukkenNumber = 77;
    r.homeLoans.Add(worked);
    const std::string xml = DebtorXmlOf(c, false);
    size_t loans = 0;
    for (size_t at = xml.find("<Loan>"); at != std::string::npos; at = xml.find("<Loan>", at + 1)) ++loans;
    EXPECT_EQ(loans, (size_t)r.homeLoans.GetSize() - 1);
    EXPECT_NE(xml.find("<BukkenNumber>77</BukkenNumber>"), std::string::npos);
}

TEST(DebtorXml, ACaseWithoutClaimsHasAnEmptyCreditListAndNoLimitOnValues) {
    CCust c;
    c.ID = 0xAB;
    c.Comment = CString(std::string(6000, 'a').c_str());
    c.Comment += CString(std::string(2000, '\x82').c_str());  // 1,000 full-width letters ｂ
    XmlWriter w(true);
    CDebtorXml(w).WriteCustXml(c, nullptr);
    EXPECT_NE(w.text.find("<Cust ID='ab'>"), std::string::npos);
    EXPECT_NE(w.text.find("  <CreditList>\r\n  </CreditList>\r\n"), std::string::npos);
    EXPECT_NE(w.text.find("<Comment>" + std::string(6000, 'a')), std::string::npos);
    // The upload form writes empty texts and unset dates too.
    EXPECT_NE(w.text.find("<Name />"), std::string::npos);
    EXPECT_NE(w.text.find("<Moushitate>0000-00-00</Moushitate>"), std::string::npos);
}

TEST(DebtorXml, ReportsEachPartOfTheDebtor) {
    struct Recorder : IDebtorXmlProgress {
        std::vector<std::pair<std::string, int>> parts;
        void Section(const CString& text, int position) override {
            parts.emplace_back(CodePage::ToUtf8(text), position);
        }
    } rec;
    CCust c;
    FillDebtorXmlCase(c);
    XmlWriter w;
    CDebtorXml(w, DebtorXmlTestCourt).WriteCustXml(c, &rec);
    const std::vector<std::pair<std::string, int>> expected = {
        {DebtorXmlU8(u8"共通処理・債務者情報を出力中です"), 0},
        {DebtorXmlU8(u8"共通処理の債権者一覧を出力中です"), 100},
        {DebtorXmlU8(u8"共通処理の債権者（プロミス)の情報を出力中です"), 100},
        {DebtorXmlU8(u8"共通処理の債権者（アコム)の情報を出力中です"), 300},
        {DebtorXmlU8(u8"共通処理の家計の状況を出力中です"), 550},
        {DebtorXmlU8(u8"報酬計算のデータを出力中です"), 600},
        {DebtorXmlU8(u8"返済案のデータを出力中です"), 650},
        {DebtorXmlU8(u8"破産関係のデータを出力中です"), 700},
        {DebtorXmlU8(u8"個人再生関係のデータを出力中です"), 800},
        {DebtorXmlU8(u8"請求・入金関係のデータを出力中です"), 900},
        {"", 1000},
    };
    EXPECT_EQ(rec.parts, expected);
}

TEST(DebtorXml, TheExportFileIsReplacedWholeAndAStopLeavesTheEarlierOne) {
    TempFolder dir;
    const std::string path = dir / "out.xml";
    std::ofstream(path, std::ios::binary) << std::string(100000, 'z');
    CCustPtrArray none;
    XmlWriter w;
    ASSERT_TRUE(WriteXmlExportFile(path.c_str(), none, w, nullptr, DebtorXmlTestCourt));
    const std::string empty = "<?xml version=\"1.0\" encoding=\"shift_jis\"?>\r\n<velto>\r\n</velto>\r\n";
    EXPECT_EQ(DebtorXmlReadFile(path), empty);

    // Stopped after the first of two: the earlier file stays, no part of the new one is left beside
    // it, and the result says how far the export got.
    struct CancelAtFirst : IXmlExportProgress {
        std::vector<std::string> debtors;
        void Section(const CString&, int) override {}
        void Debtor(const CString& text, int index, int count) override {
            debtors.push_back(CodePage::ToUtf8(text) + " " + std::to_string(index) + "/" + std::to_string(count));
        }
        bool CancelRequested() override { return true; }
    } cancel;
    CCust a, b;
    a.Name = "甲";
    b.Name = "乙";
    CCustPtrArray two;
    two.Add(&a);
    two.Add(&b);
    XmlWriter upload(true);
    const XmlExportResult stopped = WriteXmlExportFile(path.c_str(), two, upload, &cancel, DebtorXmlTestCourt);
    EXPECT_EQ(stopped.outcome, XmlExportResult::stopped);
    EXPECT_EQ(stopped.done, 1);
    EXPECT_EQ(stopped.count, 2);
    EXPECT_EQ(cancel.debtors, std::vector<std::string>{DebtorXmlU8(u8"'甲'のデータを出力します 0/2")});
    EXPECT_EQ(DebtorXmlReadFile(path), empty);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Native()), std::filesystem::directory_iterator()), 1);
    EXPECT_TRUE(upload.text.empty());
    EXPECT_TRUE(upload.openNames.empty());

    // Run to its end the same export replaces the file whole.
    XmlWriter whole(true);
    const XmlExportResult written = WriteXmlExportFile(path.c_str(), two, whole, nullptr, DebtorXmlTestCourt);
    EXPECT_EQ(written.outcome, XmlExportResult::written);
    EXPECT_EQ(written.done, 2);
    const std::string text = DebtorXmlReadFile(path);
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<velto>\r\n  <Cust ID='0'>", 0), 0u);
    EXPECT_NE(text.find(DebtorXmlU8(u8"<Name>甲</Name>")), std::string::npos);
    EXPECT_NE(text.find(DebtorXmlU8(u8"<Name>乙</Name>")), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 10), "</velto>\r\n");
    if (HaveXmllint()) {
        std::string errors;
        EXPECT_EQ(ValidateDebtorXml(text, &errors), 0) << errors;
    }

    // A folder that does not exist: reported, nothing written.
    const XmlExportResult missing = WriteXmlExportFile((dir / "missing/out.xml").c_str(), two, w, nullptr, DebtorXmlTestCourt);
    EXPECT_EQ(missing.outcome, XmlExportResult::failed);
    EXPECT_FALSE(missing.begun);
}

// The export goes to its file in large pieces: one that ends part-way (the disk full before anything
// is written or once megabytes are, or stopped after some debtors) leaves the earlier file as it was
// and nothing beside it.
TEST(DebtorXml, AnExportEndedPartWayLeavesTheEarlierFile) {
    TempFolder dir;
    const std::string path = dir / "out.xml";
    const std::string earlier = "the earlier export\r\n";
    // Three debtors of 600 KB each: more than one piece.
    std::vector<std::unique_ptr<CCust>> owned;
    CCustPtrArray three;
    for (int i = 0; i < 3; ++i) {
        owned.push_back(std::make_unique<CCust>());
        owned.back()->ID = i + 1;
        owned.back()->Name = CString('n', 600000);
        three.Add(owned.back().get());
    }
    struct StopAtDebtor : IXmlExportProgress {
        int stopAfter = 0, asked = 0;
        void Section(const CString&, int) override {}
        void Debtor(const CString&, int, int) override {}
        bool CancelRequested() override { return ++asked == stopAfter; }
    };
    const struct {
        const char* what;
        rlim_t limit;  // 0: none
        int stopAfter;  // debtors written before 中止; 0: none
        XmlExportResult::Outcome outcome;
    } cases[] = {
        {"disk full before anything is written", 10, 0, XmlExportResult::failed},
        {"disk full after 1.5 MB", 1500000, 0, XmlExportResult::failed},
        {"stopped after two of three debtors", 0, 2, XmlExportResult::stopped},
    };
    for (const auto& c : cases) {
        for (bool upload : {false, true}) {
            std::ofstream(path, std::ios::binary | std::ios::trunc) << earlier;
            StopAtDebtor stop;
            stop.stopAfter = c.stopAfter;
            XmlWriter w(upload);
            XmlExportResult result;
            {
                std::unique_ptr<testing_support::FullDisk> full;
                if (c.limit) full = std::make_unique<testing_support::FullDisk>(c.limit);
                result = WriteXmlExportFile(path.c_str(), three, w, &stop, DebtorXmlTestCourt);
            }
            EXPECT_EQ(result.outcome, c.outcome) << c.what << (upload ? " (upload form)" : "");
            // A disk full is a failure to write, not a bad name.
            EXPECT_TRUE(result.begun) << c.what;
            if (c.outcome == XmlExportResult::stopped) {
                EXPECT_EQ(result.done, c.stopAfter) << c.what;
            }
            EXPECT_EQ(DebtorXmlReadFile(path), earlier) << c.what;
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Native()), std::filesystem::directory_iterator()),
                      1)
                << c.what;
            EXPECT_TRUE(w.text.empty()) << c.what;
            EXPECT_TRUE(w.openNames.empty()) << c.what;
        }
    }
}

// A case the list holds by its head is read from its file for the export and let go after it: the
// list keeps it by its head. A case held whole goes out as held, and stays as it is.
TEST(DebtorXml, TheExportReadsACaseListedByItsHeadWithoutKeepingIt) {
    TempFolder dir;
    const std::string file = dir / "1.CUS";
    CCust saved;
    FillDebtorXmlCase(saved);
    custtest::WriteAll(file.c_str(), custtest::Store(saved));
    std::unique_ptr<CCust> whole = CCust::ReadWhole(file.c_str());
    ASSERT_TRUE(whole);
    ASSERT_GT(whole->CreditList.GetSize(), 0);
    for (bool upload : {false, true}) {
        const auto exportOf = [&](CCust& c, const char* name) {
            CCustPtrArray one;
            one.Add(&c);
            XmlWriter w(upload);
            EXPECT_TRUE(WriteXmlExportFile((dir / name).c_str(), one, w, nullptr, DebtorXmlTestCourt)) << name;
            return DebtorXmlReadFile(dir / name);
        };
        CCust head;
        ASSERT_TRUE(head.LoadHeader(file.c_str()));
        EXPECT_EQ(exportOf(head, "head.xml"), exportOf(*whole, "whole.xml")) << upload;
        EXPECT_TRUE(head.IsHeaderOnly()) << upload;
        EXPECT_EQ(head.CreditList.GetSize(), 0) << upload;

        // Held whole with a change not written: what is held goes out, not the file.
        CCust held;
        ASSERT_TRUE(held.LoadHeader(file.c_str()));
        ASSERT_EQ(held.ReloadIfNewer(true), 1);
        held.Name = "未保存";
        const INT_PTR claims = held.CreditList.GetSize();
        const std::string text = exportOf(held, "held.xml");
        EXPECT_NE(text.find(upload ? DebtorXmlU8(u8"<Name>未保存</Name>") : "<Name>" + std::string(held.Name.GetString()) + "</Name>"),
                  std::string::npos)
            << upload;
        EXPECT_FALSE(held.IsHeaderOnly()) << upload;
        EXPECT_EQ(held.Name, "未保存") << upload;
        EXPECT_EQ(held.CreditList.GetSize(), claims) << upload;
    }
}

// What the export of a list read by its heads writes, whatever became of a case's file after the
// list was read: the file as it is then, read whole, as the whole-list export writes it; a case
// whose file is gone or cannot be read is left out (its head holds no claims) and named, once for
// each export, as the commands over every debtor name it. Each entry stays as the list had it, and
// a second export of the same list (after one stopped) writes the same bytes.
TEST(DebtorXml, TheExportOfAListReadByItsHeadsWritesEachFileAsItIsThen) {
    enum Then { unchanged, rewritten, olderVersion, removed, damaged, emptied };
    const struct {
        const char* what;
        Then then;
        bool read;  // the file is read whole for the export
    } cases[] = {
        {"unchanged", unchanged, true},
        {"written again by another PC", rewritten, true},
        {"written again by an older version", olderVersion, true},
        {"removed", removed, false},
        {"damaged", damaged, false},
        {"emptied", emptied, false},
    };
    for (const auto& c : cases) {
        for (bool upload : {false, true}) {
            const std::string label = std::string(c.what) + (upload ? " (upload form)" : "");
            TempFolder dir;
            // Two cases of one name, the second without claims, around the one that changes.
            CCust first, other;
            FillDebtorXmlCase(first);
            other.ID = 77;
            other.Name = first.Name;
            const std::string files[] = {dir / "1.CUS", dir / "2.CUS", dir / "3.CUS"};
            custtest::WriteAll(files[0].c_str(), custtest::Store(first));
            custtest::WriteAll(files[1].c_str(), custtest::Store(first));
            custtest::WriteAll(files[2].c_str(), custtest::Store(other));
            std::vector<std::unique_ptr<CCust>> heads;
            CCustPtrArray list;
            for (const std::string& f : files) {
                heads.push_back(std::make_unique<CCust>());
                ASSERT_TRUE(heads.back()->LoadHeader(f.c_str())) << label;
                list.Add(heads.back().get());
            }
            const std::string changed = files[1];
            if (c.then == rewritten || c.then == olderVersion) {
                CCust again;
                if (c.then == rewritten) {
                    FillDebtorXmlCase(again);
                    again.Name = "別のPCで保存";
                    again.CreditList.DeleteAt(1);
                } else {
                    again.version = 4;
                    again.ID = first.ID;
                    again.Name = "旧版";
                    Add(again.CreditList);
                }
                custtest::WriteAll(changed.c_str(), custtest::Store(again));
            } else if (c.then == removed) {
                ASSERT_EQ(std::remove(changed.c_str()), 0) << label;
            } else if (c.then == damaged) {
                std::vector<BYTE> bytes = custtest::ReadAll(files[0].c_str());
                bytes.resize(bytes.size() / 2);
                custtest::WriteAll(changed.c_str(), bytes);
            } else if (c.then == emptied) {
                custtest::WriteAll(changed.c_str(), {});
            }

            // What the whole-list export writes: each case as its file reads now; the changed one
            // not at all when its file cannot be read.
            std::string expected = std::string(XmlWriter::Declaration(upload)) + "<velto>\r\n";
            for (int i = 0; i < 3; ++i) {
                if (i == 1 && !c.read) continue;
                std::unique_ptr<CCust> whole = CCust::ReadWhole(files[i].c_str());
                ASSERT_TRUE(whole) << label;
                const std::string one = DebtorXmlOf(*whole, upload);
                const size_t from = one.find("<velto>\r\n") + 9;
                expected += one.substr(from, one.rfind("</velto>") - from);
            }
            expected += "</velto>\r\n";
            if (c.then == olderVersion) {
                EXPECT_NE(expected.find(upload ? DebtorXmlU8(u8"<Name>旧版</Name>") : std::string(CString("<Name>旧版</Name>").GetString())),
                          std::string::npos)
                    << label;
            }

            CMessageBoxDriver::Instance().Reset();
            const std::string out = dir / "out.xml";
            struct StopAtSecond : IXmlExportProgress {
                int asked = 0;
                void Section(const CString&, int) override {}
                void Debtor(const CString&, int, int) override {}
                bool CancelRequested() override { return ++asked == 2; }
            } stop;
            XmlWriter w(upload);
            EXPECT_EQ(WriteXmlExportFile(out.c_str(), list, w, &stop, DebtorXmlTestCourt).outcome, XmlExportResult::stopped)
                << label;
            EXPECT_FALSE(std::filesystem::exists(out)) << label;
            for (int run = 0; run < 2; ++run) {
                EXPECT_TRUE(WriteXmlExportFile(out.c_str(), list, w, nullptr, DebtorXmlTestCourt)) << label << run;
                EXPECT_EQ(DebtorXmlReadFile(out), expected) << label << run;
            }
            // Each export (the stopped one too) names the file it could not read, in one message.
            const auto& boxes = CMessageBoxDriver::Instance().MessageBoxes();
            EXPECT_EQ(boxes.size(), c.read ? 0u : 3u) << label;
            for (const auto& box : boxes) {
                EXPECT_EQ(box.text.Find("次の債務者ファイルが読み込めないため、処理の対象から外しました。\n"), 0)
                    << label << " " << CodePage::ToUtf8(box.text);
                EXPECT_GE(box.text.Find("2.CUS"), 0) << label << " " << CodePage::ToUtf8(box.text);
            }
            CMessageBoxDriver::Instance().Reset();
            for (int i = 0; i < 3; ++i) {
                EXPECT_TRUE(heads[i]->IsHeaderOnly()) << label << i;
                EXPECT_EQ(heads[i]->CreditList.GetSize(), 0) << label << i;
                EXPECT_EQ(heads[i]->Name, first.Name) << label << i;
            }
        }
    }
}

TEST(DebtorXml, ATypedExportNameResolvesInTheCsvFolder) {
    struct Case { const char* typed; const char* csv; const char* path; } cases[] = {
        {"all.xml", "C:\\csv", "C:\\csv\\all.xml"},
        {"all.xml", "C:\\csv\\", "C:\\csv\\all.xml"},
        {"sub\\all.xml", "/home/u/csv", "/home/u/csv/sub\\all.xml"},
        {"all.xml", "", "all.xml"},
        {"D:\\out\\all.xml", "C:\\csv", "D:\\out\\all.xml"},
        {"/tmp/all.xml", "C:\\csv", "/tmp/all.xml"},
        {"\\\\server\\share\\all.xml", "C:\\csv", "\\\\server\\share\\all.xml"},
    };
    for (const auto& c : cases) EXPECT_EQ(ResolveXmlExportPath(c.typed, c.csv), c.path) << c.typed << " in " << c.csv;
}

// The export file of a case of every kind, in both forms, is the file kept beside the tests byte for
// byte: a trustee corporation with every list filled, a person at stage 7 without billing, a case
// without claims, a case whose values need every escape, and the full case listed by its head and
// read from its file. On a difference the file made is left in the test's temporary folder.
TEST(DebtorXml, TheExportOfEveryKindOfCaseIsTheKeptFile) {
    const char* data = std::getenv("VELTO_TEST_DATA");
    TempFolder dir;
    std::vector<std::unique_ptr<CCust>> owned;
    auto add = [&owned]() -> CCust& {
        owned.push_back(std::make_unique<CCust>());
        return *owned.back();
    };
    CCust& trustee = add();
    FillDebtorXmlCase(trustee);
    trustee.FlagCorva = 1;
    CCust& person = add();
    FillDebtorXmlCase(person);
    person.ID = 0x1234;
    person.FlagCorp = 0;
    person.FlagCorva = 0;
    person.CreditList[1]->flags = (7u << CSaikens::procedureShift);
    person.Demand.extendedBilling = 0;
    CCust& bare = add();
    bare.ID = 0xABCDEF;
    bare.Name = "空";
    CCust& escapes = add();
    escapes.ID = 0x7FFFFFFF;
    escapes.Name = "a <b> & \"c\" 'd'\te\r\nf\x01g\x7Fh";
    escapes.Yomi = "ソ表能\\x ①Ⅰ\xED\x40\xFA\x40";  // trail bytes 0x5C; NEC, NEC-selected and IBM characters
    escapes.Address1 = "末尾\x82";                    // a lead byte at the value's end
    escapes.Address2 = "   ";
    escapes.Comment = "&amp; &#x41; ]]> <!-- -->";
    escapes.flags |= CCust::flagCheckMark;
    escapes.CheckMark = "\\\\server\\share";
    const std::string file = dir / "5E1A2B3C.CUS";
    custtest::WriteAll(file.c_str(), custtest::Store(trustee));
    // The case read takes its time from the file's.
    const struct timeval fileTime[2] = {{1700000000, 0}, {1700000000, 0}};
    ASSERT_EQ(utimes(file.c_str(), fileTime), 0);
    CCust& head = add();
    ASSERT_TRUE(head.LoadHeader(file.c_str()));
    CCustPtrArray list;
    for (const auto& c : owned) list.Add(c.get());
    for (bool upload : {false, true}) {
        const std::string name = upload ? "DebtorXmlExport.utf8.xml" : "DebtorXmlExport.sjis.xml";
        const std::string made = dir / name;
        XmlWriter w(upload);
        ASSERT_TRUE(WriteXmlExportFile(made.c_str(), list, w, nullptr, DebtorXmlTestCourt)) << name;
        const std::string kept = DebtorXmlReadFile(std::string(data ? data : "data") + "/" + name);
        const std::string text = DebtorXmlReadFile(made);
        EXPECT_FALSE(kept.empty()) << name;
        if (text != kept) {
            const char* tmp = std::getenv("TEST_TMPDIR");
            const std::string left = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name;
            std::ofstream(left, std::ios::binary) << text;
            ADD_FAILURE() << name << " differs from the kept file; the file made is " << left;
        }
        EXPECT_TRUE(head.IsHeaderOnly()) << name;
    }
}
