// Writes the fictitious sample debtors of data/DATA through the case model's own writer, and the
// invoice counter BILL.TXT of the sample OTHER folder (beside DATA unless given):
//   make_sample_data <DATA folder> [<OTHER folder>]
#include <cstdio>
#include <filesystem>
#include <vector>

#include "common/CommonServices.h"
#include "common/EraDate.h"
#include "core/Paths.h"
#include "model/Cust.h"
#include "model/Resche.h"
#include "model/Saikens.h"
#include "workflows/bankruptcy/AssetKinds.h"
#include "workflows/bankruptcy/BankruptcyItems.h"
#include "workflows/bankruptcy/BankruptcyLists.h"
#include "workflows/billing/BillingEngine.h"
#include "workflows/rehabilitation/FiledClaims.h"
#include "workflows/rehabilitation/HousingLoan.h"
#include "workflows/rehabilitation/IncomeGrid.h"
#include "workflows/rehabilitation/Liquidation.h"
#include "workflows/rehabilitation/RehabPlan.h"
#include "workflows/settlement/SettlementCalc.h"
#include "workflows/settlement/SettlementState.h"
#include "workflows/settlement/SuitTotals.h"

namespace {

struct Sample {
    const char* folder;  // below DATA, "" for DATA itself
    int id;
    const char* name;
    const char* yomi;
    const char* sex;
    int stage;
    const char* number;
    const char* staff;
    const char* log;
};

const Sample kSamples[] = {
    {"", 0x1001, "見本一郎", "みほんいちろう", "男", 1, "2026-001", "田中", "受任通知を発送した"},
    {"", 0x1002, "見本花子", "みほんはなこ", "女", 4, "2026-002", "鈴木", "債権調査票が揃った"},
    {"", 0x1003, "試験次郎", "しけんじろう", "男", 6, "2026-003", "田中", "再生申立書を作成中"},
    {"支店", 0x1004, "例題三郎", "れいだいさぶろう", "男", 0, "2026-004", "佐藤", "初回面談を行った"},
    {"処理済", 0x1005, "完了桜子", "かんりょうさくらこ", "女", 7, "2025-099", "鈴木", "和解により終了"},
    {"", 0x1006, "管財五郎", "かんざいごろう", "男", 4, "2026-006", "佐藤", "破産管財事件として受任した"},
    {"", 0x1007, "請求七子", "せいきゅうななこ", "女", 1, "2026-007", "田中", "和解が成立し返済を代行中"},
    {"", 0x1008, "計画八郎", "けいかくはちろう", "男", 1, "2026-008", "鈴木", "和解が成立し分割弁済中"},
};

CSaikens* NewClaim(int id, const char* shortName, const char* officialName, int heard, int recalculated) {
    auto* c = new CSaikens;
    c->claimId = id;
    c->credit.shortName = shortName;
    c->credit.officialName = officialName;
    c->heardAmount = heard;
    c->claimedPrincipal = heard;
    c->recalculatedPrincipal = recalculated;
    return c;
}

// A rehabilitation case: three creditors with their filed claims (one a housing loan kept under the
// special clause), the debtor and a spouse with the income of two years, a bank account, a car and the
// mortgaged house among the assets.
void AddRehabSample(CCust& c) {
    c.Birthday = "1978/9/12";
    c.Address1 = "東京都千代田区霞が関１－１－１";
    c.CreditList.Add(NewClaim(21, "丁銀行", "株式会社丁銀行", 18000000, 17500000));
    c.CreditList.Add(NewClaim(22, "戊カード", "戊カード株式会社", 1200000, 1080000));
    c.CreditList.Add(NewClaim(23, "己クレジット", "己クレジット株式会社", 800000, 640000));
    ReinitFiledClaims(c);
    CResche& r = c.Reschedule;
    CSaiItem& home = *r.claims[0];
    home.Kubun = 1;
    home.JutakuBetsujo = 1;
    home.Comment = "別紙記載のとおり";
    home.Ganpon = 17800000;
    home.Songai = 60000;
    for (INT_PTR i = 1; i < r.claims.GetSize(); ++i) {
        CSaiItem& s = *r.claims[i];
        s.Ninpi = 1;
        s.Iginashi = s.Val;
    }
    NumberRemainingFiledClaims(r);
    StoreClaimBase(r, ClaimBaseAmount(r), 0);
    EnsureDebtorEntry(c);
    auto* spouse = new CPerson;
    spouse->Name = "試験花子";
    spouse->Relation = "妻";
    spouse->Birthday = CDate(1980, 3, 3);
    r.persons.Add(spouse);
    r.IncomeTwoYear = 9000000;
    r.IncomeTax = 350000;
    r.CityTax = 500000;
    r.InsureTax = 1350000;
    r.RealIncome = (r.IncomeTwoYear - r.InsureTax - r.CityTax - r.IncomeTax) / 2;
    CreateDefaultItems(r, "東京地方裁判所");
    for (INT_PTR i = 0; i < r.liquidationItems.GetSize(); ++i) {
        CSeisanItem& item = *r.liquidationItems[i];
        if (item.kindCode == 1 && item.Name.IsEmpty()) {
            item.Name = "庚銀行";
            item.detail1 = "普通";
            item.Price = item.CleanupPrice = 420000;
            RecalcCategory(r, (int)i);
            break;
        }
    }
    for (INT_PTR i = 0; i < r.liquidationItems.GetSize(); ++i) {
        CSeisanItem& item = *r.liquidationItems[i];
        if (item.kindCode == 8 && item.Name.IsEmpty()) {
            item.Name = "軽自動車";
            item.detail1 = "2019年式";
            item.Price = item.CleanupPrice = 300000;
            RecalcCategory(r, (int)i);
            break;
        }
    }
    for (INT_PTR i = 0; i < r.liquidationItems.GetSize(); ++i) {
        CSeisanItem& item = *r.liquidationItems[i];
        if (item.kindCode == 10 && item.Name.IsEmpty()) {
            item.Name = "一戸建て";
            item.detail1 = "千代田区霞が関一丁目１番地１";
            item.detail2 = "１番１";
            item.detail3 = "居宅";
            item.Kouzo = "木造スレート葺２階建";
            item.Yukamenseki = "1階 52.00　2階 48.00";
            item.HouseOwner = "試験次郎【再生債務者】";
            item.LandPlace = "千代田区霞が関一丁目";
            item.Tiban = "１番１";
            item.Timoku = "宅　地";
            item.Tiseki = "120.00";
            item.LandOwner = "試験次郎【再生債務者】";
            // Worth less than the housing loan secured on it: nothing would be left for the creditors.
            item.Price = 16000000;
            item.CleanupPrice = 0;
            auto* mortgage = new CMortgage;
            mortgage->Name = "株式会社丁銀行";
            mortgage->Keiyakubi = "平成30年4月1日";
            mortgage->Saikengaku = "25,000,000";
            mortgage->Risoku = "1.2";
            mortgage->RisokuDesc = "年365日の日割計算による。";
            mortgage->Songaikin = "14";
            mortgage->SongaiDesc = "年365日の日割計算による。";
            mortgage->securedDebtor = "試験次郎";
            mortgage->Touki = "東京法務局平成30年4月1日受付第1234号";
            item.mortgages.Add(mortgage);
            RecalcCategory(r, (int)i);
            break;
        }
    }
    // The housing loan under the special clause: its contract and the normal method's payments.
    ReinitHomeEntries(r);
    CSaiHome& loan = *r.homeLoans[0];
    loan.BukkenNumber = 1;
    loan.TeitouNumber = 1;
    loan.RepayOnMonthBefore = 85000;
    loan.RepayOnBonusBefore = 150000;
    loan.PayDay = 27;
    loan.Rate = 1.2;
    loan.SaiseiKettei = CDate(2027, 3, 1);
    loan.Times = 36;
    loan.BonusWariai = DefaultBonusShare(loan);
    loan.remarks = "住宅ローン";
    TrialCalculation(loan, {}, {});
    CountRemainingPayments(loan, {});
    CRehabEnv env;
    env.today = CDate(2026, 12, 1);
    env.ask = [](const CString& text, UINT) {
        std::fprintf(stderr, "make_sample_data: %s\n", (const char*)text);
        return IDOK;
    };
    // The settings page: the minimum repayment and the ratio that yields it.
    UpdateMinimumRepayment(r, 0);
    r.HensaiRate = ComputeRepaymentRatio(r, env.ask);
    // The plan the plan page would propose first: a schedule for every claim it repays.
    CRehabPlanCalc(c, env).BuildInitialPlan();
}

// The office's fee through the quick fee set-up, as the billing page takes it: a total paid in equal
// monthly instalments from the first payment day.
void SetFeeInInstalments(CCust& c, int total, int count, const char* start) {
    CPayTerms fee;
    fee.total = total;
    fee.count = count;
    PayTermsAfterCount(fee);
    ApplyPayTerms(c.Demand, fee, "", start, ParseDateQuietToCDate(start));
}

// The voluntary-settlement sample: three claims, the third overpaid and sued on, and an instalment
// proposal for the two that are owed.
void AddSettlementSample(CCust& c) {
    c.CreditList.Add(NewClaim(1, "甲信販", "甲信販株式会社", 900000, 812000));
    c.CreditList.Add(NewClaim(2, "乙カード", "株式会社乙カード", 500000, 451000));
    CSaikens* overpaid = NewClaim(3, "丙ファイナンス", "丙ファイナンス株式会社", 300000, -320000);
    overpaid->flags = (DWORD)6 << CSaikens::procedureShift;
    overpaid->caseName = "不当利得返還請求事件";
    overpaid->caseNumber = "令和8年(ワ)第123号";
    overpaid->filedAt = CTime(1770000000);
    // The next oral hearing: the calendar and the court-date overview show it.
    overpaid->hearingAt = CTime(JapanMakeTime(2027, 1, 15, 13, 30, 0));
    auto* rec = new CKabaraiSosho;
    rec->principal = 300000;
    rec->interest = 20000;
    rec->total = 320000;
    rec->contractNumber = "K-001";
    overpaid->lawsuits.Add(rec);
    RecomputeSuitTotals(*overpaid);
    c.CreditList.Add(overpaid);
    CSettlementEnv env;
    env.today = CDate(2026, 1, 10);
    env.ask = [](const CString&, UINT) { return 1; };
    CSettlementCalc(c, env).MakeProposal(false, true, {});
    c.flags |= CCust::flagPlanProposalMade;
    // The office's fee, agreed when the case was taken on.
    SetFeeInInstalments(c, 220000, 10, "令和8年2月27日");
}

// A settlement as the proposal page reaches it on today: an instalment proposal for every claim, the
// count of repayments the creditor agreed to fixed for each (by claim order), the office remitting,
// and every plan marked settled through the state dialog's road.
void SettleInInstalments(CCust& c, const CDate& today, int transferFee, const std::vector<int>& counts) {
    CSettlementEnv env;
    env.extFlags = CSettlementCalc::extAgencyDefault;
    env.defPay = transferFee;
    env.today = today;
    env.ask = [](const CString& text, UINT) {
        std::fprintf(stderr, "make_sample_data: %s\n", (const char*)text);
        return IDOK;
    };
    CSettlementCalc calc(c, env);
    calc.MakeProposal(false, true, {});
    for (size_t i = 0; i < counts.size() && (INT_PTR)i < c.PlanList.GetSize(); ++i) calc.SetRepaymentCount((int)i, counts[i]);
    for (INT_PTR i = 0; i < c.PlanList.GetSize(); ++i) {
        CHensaiPlan& plan = *c.PlanList[i];
        if (CSaikens* claim = c.FindSaikensById(plan.claimId))
            ApplyPlanState(c, plan, *claim, CHensaiPlan::stateSettled, "", false, false, today);
    }
    c.flags |= CCust::flagPlanProposalMade;
}

// 請求七子: the office bills her every month from September 2026 (甲信販 25,000, the office's fee
// 10,000) and remits for her. September to November are invoiced; a receipt paid September and
// October; September's remittance went out; November's invoice is overdue; stamps were advanced.
void AddExtendedBillingSample(CCust& c, CInvoiceCounter& counter) {
    CSaikens* claim = NewClaim(1, "甲信販", "甲信販株式会社", 650000, 600000);
    claim->payDay = "27日";
    claim->transferFee = 440;
    claim->account.BankName = "東西銀行";
    claim->account.BankCode = "0999";
    claim->account.SubName = "本店営業部";
    claim->account.SubCode = "001";
    claim->account.Kind = "普通";
    claim->account.Number = "1234567";
    claim->account.Meigi = "甲信販株式会社";
    claim->account.Yomi = "ｺｳｼﾝﾊﾟﾝ(ｶ";
    c.CreditList.Add(claim);
    // Settled in August: 24 instalments of 25,000 from September.
    SettleInInstalments(c, CDate(2026, 8, 20), 440, {24});
    c.StartHensaiFlag = 1;
    CDemand& d = c.Demand;
    d.extendedBilling = 1;
    d.PayDay = "27";
    // The fee: 60,000 in six monthly payments from September.
    SetFeeInInstalments(c, 60000, 6, "令和8年9月27日");
    // The billing page's pattern: the remitted plan and the fee plan.
    BuildBillingPattern(c);
    AddLedgerWithdrawal(c, CDate(2026, 9, 3), 1200, "切手代", CDaifuku::kPostage, 1, "", "郵便局");
    // The sample's own voucher numbers, drawn from the sample office's counter: its BILL.TXT goes on
    // after them.
    for (int month : {9, 10, 11}) CreateMonthlyBill(c, CDate(2026, month, 1), CDate(2026, month, 1), counter);
    PostReceipt(c, CDate(2026, 10, 20), 72080, 1, "", "");
    BuildRemittances(c);
    for (INT_PTR i = 0; i < d.remittances.GetSize(); ++i)
        if (d.remittances[i]->planMonth.month == 9) MarkRemittanceSent(c, *d.remittances[i], CDate(2026, 9, 28));
}

// 計画八郎: his settlement is paid by plan billing (the office sends the transfer notices).
void AddPlanBillingSample(CCust& c) {
    c.CreditList.Add(NewClaim(1, "乙カード", "株式会社乙カード", 480000, 480000));
    // Settled in September: 24 instalments of 20,000 from October.
    SettleInInstalments(c, CDate(2026, 9, 10), 440, {24});
    c.StartHensaiFlag = 1;
    SetFeeInInstalments(c, 110000, 10, "令和8年10月27日");
}

// 見本花子's bankruptcy: three creditors with histories, their debt items and the court chosen.
void AddBankruptcySample(CCust& c) {
    const char* names[][2] = {{"丁クレジット", "丁クレジット株式会社"}, {"戊銀行", "株式会社戊銀行"}, {"己商事", "己商事株式会社"}};
    for (int i = 0; i < 3; ++i) {
        CSaikens* claim = NewClaim(11 + i, names[i][0], names[i][1], 400000 + 150000 * i, 350000 + 120000 * i);
        claim->credit.postalCode = "100-000" + CString::Printf("%d", i + 1);
        claim->credit.address1 = "東京都千代田区丸の内";
        claim->credit.address2 = CString::Printf("%d-1", i + 1);
        claim->credit.phone = "03-1111-000" + CString::Printf("%d", i);
        auto* loan = new CTrade;
        loan->remainingPrincipal = claim->recalculatedPrincipal;
        auto* borrow = new CTorihiki;
        borrow->kind = CTorihiki::kindBorrowing;
        borrow->date = CTime(2015 + i, 4, 1, 0, 0, 0);
        borrow->amount = 300000 + 100000 * i;
        loan->lines.Add(borrow);
        auto* pay = new CTorihiki;
        pay->kind = CTorihiki::kindRepayment;
        pay->date = CTime(2025, 12, 27, 0, 0, 0);
        pay->amount = 15000;
        loan->lines.Add(pay);
        claim->loans.Add(loan);
        c.CreditList.Add(claim);
    }
    RebuildItemsFromClaims(c);
    c.Bankruptcy.debtItems[1]->purpose = "生活費";
    c.Bankruptcy.debtItems[2]->hasGuarantor = 1;
    c.Bankruptcy.debtItems[2]->guarantorName = "見本太郎";
    c.Bankruptcy.courtId = 1;
    c.flags |= 0x200;
}

CItem* TrusteeItem(CCust& c, int claimId, int cls, int kind, int amount, const char* kindText) {
    auto* item = new CItem;
    item->claimId = claimId;
    item->claimClass = cls;
    item->subject = kind;
    item->currentAmount = item->initialAmount = item->totalBorrowed = amount;
    item->kindText = kindText;
    c.Bankruptcy.debtItems.Add(item);
    return item;
}

// The trustee case: claims of every class and kind (a labour claim with unpaid wages, a split
// item), an asset in every category, and the trustee.
void AddTrusteeSample(CCust& c) {
    c.FlagCorva = 1;
    const char* names[] = {"庚ローン", "辛手形", "壬物産", "癸リース", "甲野一郎", "従業員乙", "千代田区役所", "丙保険"};
    for (int i = 0; i < 8; ++i) c.CreditList.Add(NewClaim(21 + i, names[i], names[i], 100000 * (i + 1), 0));
    TrusteeItem(c, 21, 0, 0, 800000, "借入金")->investigationForm = 1;
    TrusteeItem(c, 22, 0, 1, 300000, "手形")->detailText1 = "AB12345";
    TrusteeItem(c, 23, 0, 2, 450000, "買掛金");
    TrusteeItem(c, 24, 0, 3, 120000, "リース")->detailText1 = "複合機";
    TrusteeItem(c, 25, 0, 4, 200000, "貸金")->creditorRelation = "知人";
    CItem* work = TrusteeItem(c, 26, 1, 0, 0, "労働債権");
    work->basicWage = 250000;
    work->retirementAllowance = 900000;
    work->referenceDate = "2026/6/15";
    for (int m = 2; m <= 5; ++m) {
        auto* w = new CMibarai;
        w->periodStart = CDate(2026, m, 16);
        w->amount = 250000;
        InsertUnpaidWage(*work, w);
    }
    CDate reference(2026, 6, 15);
    work->ComputeLabourSplit(reference);
    CItem* tax = TrusteeItem(c, 27, 1, 1, 180000, "住民税（市区町村税）");
    tax->estatePart = 60000;
    tax->priorityPart = 120000;
    CItem* split = TrusteeItem(c, 28, 0, 0, 500000, "借入金");
    split->hasSubItems = 1;
    split->hasGuarantor = 1;
    auto* nested = new CItem;
    nested->claimId = 28;
    nested->claimClass = 1;
    nested->subject = 2;
    nested->kindText = "保険料";
    nested->currentAmount = 70000;
    split->subItems.Add(nested);
    for (INT_PTR i = 0; i < c.Bankruptcy.debtItems.GetSize(); ++i) c.Bankruptcy.debtItems[i]->version = 9;

    BuildDefaultInventory(c);
    CRecList<CStockItem2>& list = c.stockItems;
    list[0]->bookValue.amount = list[0]->appraisedValue.amount = list[0]->realisationValue.amount = 35000;
    for (INT_PTR i = 1; i < list.GetSize(); ++i) {
        CStockItem2& row = *list[i];
        if (!row.IsAddingRow()) continue;
        row.name = PresetAssetName(row.kind).IsEmpty() ? CStockItem2::GetKindText(row.kind) + "の見本"
                                                       : PresetAssetName(row.kind);
        row.bookValue.amount = 10000 * row.kind;
        row.appraisedValue.amount = 5000 * row.kind;
        if (row.kind == 30) {
            row.companyName = row.name = "庚ローン";
            row.appraisedValue.amount = 0;
            row.realisationValue.amount = 180000;
        }
        AddNextAddingRow(c, (int)i);
        ++i;
    }
    list[1]->headingToggle = 1;
    CExtra& x = c.Bankruptcy;
    x.trusteeName = "管財人弁護士";
    x.trusteeOfficeName = "丸の内法律事務所";
    x.trusteePostCode = "100-0005";
    x.trusteeAddress1 = "東京都千代田区丸の内1-1";
    x.trusteePhone = "03-2222-0000";
    x.courtId = 1;
    x.caseNumber = "令和8年（フ）第１０１号";
    x.petitionDate = CTime(2026, 2, 2, 12, 0, 0);
    x.stepFlags = 0x1 | 0x2;
    c.flags |= 0x200;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: make_sample_data <DATA folder> [<OTHER folder>]\n");
        return 2;
    }
    CString data = FromNativePath(argv[1]);
    std::filesystem::path dataPath(argv[1]);
    if (!dataPath.has_filename()) dataPath = dataPath.parent_path();  // "…/DATA/"
    const std::filesystem::path other = argc == 3 ? std::filesystem::path(argv[2]) : dataPath.parent_path() / "OTHER";
    // The office's counter starts with the samples: a rerun issues them the same numbers.
    std::filesystem::create_directories(other);
    std::filesystem::remove(other / "BILL.TXT");
    CInvoiceCounter counter(FromNativePath(other.string()), 1);
    // Log lines as the program writes them (its date formatter), at one fixed moment, so that a rerun
    // gives the same files.
    CCommonAppServices services;
    SetAppServices(&services);
    SystemClock::SetNowForTest([] { return JapanMakeTime(2026, 12, 16, 8, 50, 0); });
    for (const Sample& s : kSamples) {
        CString folder = *s.folder ? data + "/" + s.folder : data;
        std::filesystem::create_directories(ToNativePath(folder));
        CCust c;
        c.ID = s.id;
        c.Name = s.name;
        c.Yomi = s.yomi;
        c.Sex = s.sex;
        c.NumberID = s.number;
        c.staffInCharge = s.staff;
        c.SetStage(s.stage);
        // One claim, so that every workflow of the workflow menu can be opened.
        if (s.id == 0x1001)
            AddSettlementSample(c);
        else if (s.id == 0x1002)
            AddBankruptcySample(c);
        else if (s.id == 0x1006)
            AddTrusteeSample(c);
        else if (s.id == 0x1003)
            AddRehabSample(c);
        else if (s.id == 0x1007)
            AddExtendedBillingSample(c, counter);
        else if (s.id == 0x1008)
            AddPlanBillingSample(c);
        else
            c.CreditList.Add(NewClaim(1, "甲信販", "甲信販株式会社", 300000, 280000));
        // Court dates for the calendar and the court-date overview.
        if (s.id == 0x1002) {
            c.Bankruptcy.petitionDate = CTime(JapanMakeTime(2026, 11, 30, 10, 0, 0));
            c.Bankruptcy.hearingDate = CTime(JapanMakeTime(2027, 1, 20, 10, 0, 0));
        }
        if (s.id == 0x1003) {
            c.Reschedule.Moushitate = CDate(2026, 12, 1);
            c.Reschedule.Kaitousho = CDate(2027, 2, 10);
        }
        // The sample's own line is the newest: the debtor list shows it.
        c.AddLogLine(s.log);
        c.Created = CTime(1767225600);  // 2026-01-01
        c.filePath.Format("%s/%X.CUS", (const char*)folder, s.id);
        c.SetModified();
        if (!c.SaveToFile()) {
            std::fprintf(stderr, "cannot write %s\n", ToNativePath(c.filePath).c_str());
            return 1;
        }
    }
    return 0;
}
