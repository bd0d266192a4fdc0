/*
 * Writes debtors as XML, from personal data and claims through fees and repayment plans to
 * bankruptcy, rehabilitation and billing. BuildDebtorXml, WriteUploadDocument and
 * WriteXmlExportFile put the declaration and the root element around WriteCustXml, which calls the
 * other Write methods part by part. They all append to the text of one XmlWriter, so the order of
 * the calls is the order of the elements, and an opened element has to be closed under the same
 * name before its parent. Courts come through FindCourt, and claims are named through
 * WriteClaimReference.
 */
#include "exchange/DebtorXml.h"

#include <fcntl.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <memory>
#include <string_view>

#include "common/EraDate.h"
#include "core/Paths.h"
#include "core/SafeFile.h"
#include "masters/Masters.h"
#include "model/Cust.h"
#include "model/Item.h"
#include "model/Person.h"
#include "model/Resche.h"
#include "model/SaiHome.h"
#include "model/SeisanItem.h"

namespace {

// Calls f for every record of a list of owned records, skipping empty slots.
template <class List, class F>
void XmlEachRecord(const List& list, F f) {
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        if (const auto* r = list.GetAt(i)) f(*r);
}

// 2024 and 4 give 2024-04. The buffer leaves room for values wider than the padding: two ints of
// at most 11 characters and the hyphen take 23 of its 40 bytes.
CString XmlYearMonth(int year, int month) {
    char buf[40];
    char* p = XmlPutZeroPadded(buf, year, 4);
    *p++ = '-';
    p = XmlPutZeroPadded(p, month, 2);
    return CString(buf, (int)(p - buf));
}

const char* XmlDebtClassText(int claimClass) {
    switch (claimClass) {
    case 0: return "一般債権";
    case 1: return "優先債権";
    case 2: return "財団債権";
    default: return "";
    }
}

// The same subject number means different things by class: 1 is a bill or cheque for class 0 but
// taxes for classes 1 and 2. An unknown subject gives an empty text in class 0 and その他 in the
// other two.
const char* XmlDebtSubjectText(int claimClass, int subject) {
    if (claimClass == 0) {
        static const char* const general[] = {"借入金", "手形・小切手", "買掛金", "リース", "その他"};
        return subject >= 0 && subject <= 4 ? general[subject] : "";
    }
    if (claimClass == 1 || claimClass == 2) {
        if (subject == 0) return "労働債権";
        if (subject == 1) return "公租公課";
        return "その他";
    }
    return "";
}

// The position in the list is the code's value, so texts must stay in the order of the codes: 1
// out of 持参, 振込, その他 gives 振込. A code outside the list gives an empty text. The returned pointer
// outlives the list because the callers pass string literals.
const char* XmlPick(int value, std::initializer_list<const char*> texts) {
    if (value < 0 || value >= (int)texts.size()) return "";
    return texts.begin()[value];
}

struct XmlAssetKindName {
    int kind;
    const char* text;
};
// Searched in both directions, by number for writing and by text for reading. The numbers have
// gaps, so a kind is never used as an index, and each text must stay unique or a kind would be
// read back as another one.
const XmlAssetKindName kXmlAssetKinds[] = {
    {1, "現金"},          {2, "預金"},       {3, "株券"},       {4, "保険"},       {5, "ゴルフ会員権"},
    {10, "その他の会員権"}, {11, "土地"},      {12, "建物"},      {13, "製品・仕掛品"}, {14, "原材料"},
    {15, "機械装置"},      {16, "車両運搬具"}, {17, "備品"},      {18, "家財道具類"}, {20, "電話加入権"},
    {21, "受取手形"},      {22, "小切手"},    {23, "売掛金"},    {24, "貸付金"},    {25, "出資金"},
    {26, "配当金"},        {27, "保証金"},    {28, "敷金"},      {29, "退職金"},    {30, "過払金"},
    {31, "非上場株式"},     {255, "その他"},
};

// The lines of the parts of a debtor its progress is told.
struct CXmlPartLines {
    const CString debtor{"共通処理・債務者情報を出力中です"};
    const CString claims{"共通処理の債権者一覧を出力中です"};
    const CString household{"共通処理の家計の状況を出力中です"};
    const CString fees{"報酬計算のデータを出力中です"};
    const CString plans{"返済案のデータを出力中です"};
    const CString bankruptcy{"破産関係のデータを出力中です"};
    const CString rehabilitation{"個人再生関係のデータを出力中です"};
    const CString billing{"請求・入金関係のデータを出力中です"};
    const CString done{""};
};

}  // namespace

// A number that is not in the table gets the text of kind 255. Such a kind therefore does not
// survive a round trip: 9 is written as その他 and read back as 255.
CString XmlAssetKindText(int kind) {
    for (const XmlAssetKindName& k : kXmlAssetKinds)
        if (k.kind == kind) return k.text;
    return "その他";
}

// Heading rows are left out except for kind 1, where the heading itself may carry the asset. A row
// without a name is left out whatever its kind.
bool IsXmlInventoryAsset(const CStockItem2& row) { return (row.kind == 1 || !row.isHeading) && !row.name.IsEmpty(); }

// The text must match a table entry exactly. The result -1 is no kind, so a caller has to check
// for it before storing the number.
int XmlAssetKindFromText(const CString& text) {
    for (const XmlAssetKindName& k : kXmlAssetKinds)
        if (text == k.text) return k.kind;
    return -1;
}

CString XmlClaimSectionText(const CString& creditorName) {
    CString text;
    text.Format("共通処理の債権者（%s)の情報を出力中です", creditorName.GetString());
    return text;
}

// Words the line and passes it on to Section, so a receiver that handles Section also hears of the
// single claims.
void IDebtorXmlProgress::ClaimSection(const CString& creditorName, int position) {
    Section(XmlClaimSectionText(creditorName), position);
}

CString XmlDebtorLineText(const CString& debtorName) {
    CString text;
    text.Format("'%s'のデータを出力します", debtorName.GetString());
    return text;
}

void IXmlExportProgress::DebtorNamed(const CString& debtorName, int index, int count) {
    Debtor(XmlDebtorLineText(debtorName), index, count);
}

// The writer is held by reference and must outlive this object. An empty finder is allowed and
// means the courts of the master list.
CDebtorXml::CDebtorXml(XmlWriter& writer, XmlCourtFinder finder) : w(writer), findCourt(std::move(finder)) {}

// A given finder replaces the master list altogether: when it returns null, the master list is not
// asked as well.
const CCourt* CDebtorXml::FindCourt(int courtId) const {
    if (findCourt) return findCourt(courtId);
    return Masters().courts.FindCourt(courtId);
}

// Takes the result of a lookup as it is; a court that was not found simply leaves no Court
// element.
void CDebtorXml::WriteCourtElement(const CCourt* court) {
    if (court) WriteCourtXml(*court);
}

// Claims are referred to by the number FindSaikensIndexById gives, not by their internal id.
// WriteCreditXml puts the same number on the Credit element, so a reader can join the two; both
// must keep using that function. A claim that is no longer in the case gets -1 and the name 不明.
void CDebtorXml::WriteClaimReference(int claimId, const CCust& cust) {
    const CSaikens* claim = cust.FindSaikensById(claimId);
    w.WriteInt("CreditID", claim ? cust.FindSaikensIndexById(claimId) : -1);
    w.WriteText("CreditName", claim ? claim->credit.shortName : CString("不明"));
}

// Writes one debtor in a fixed order of parts and tells its progress in thousandths: 0 for the
// personal data, 100 to 500 for the claims, then fixed marks up to 1000 at the end. Fees,
// bankruptcy and rehabilitation are written for every debtor; household, successor, plans and
// billing only when the case has them.
void CDebtorXml::WriteCustXml(const CCust& c, IDebtorXmlProgress* progress) {
    // The parts' lines are made once, not for each of 10,000 debtors.
    static const CXmlPartLines parts;
    // Progress is optional: with a null pointer the parts are written without a word.
    auto report = [progress](const CString& text, int position) {
        if (progress) progress->Section(text, position);
    };
    // The id is written as unsigned hexadecimal: 255 becomes ff and -1 becomes ffffffff, so 8
    // digits are the longest. The conversion adds no terminating zero, hence the explicit length.
    char id[16];
    const auto idEnd = std::to_chars(id, id + sizeof id, (unsigned)c.ID, 16).ptr;  // as "%x"
    report(parts.debtor, 0);
    w.OpenElementWithId("Cust", std::string_view(id, (size_t)(idEnd - id)));
    w.WriteComment("共通処理・債務者情報");
    w.WriteText("NumberID", c.NumberID);
    w.WriteText("Name", c.Name);
    w.WriteText("Yomi", c.Yomi);
    w.WriteText("Sex", c.Sex);
    w.WriteText("Postcode", c.Postcode);
    w.WriteText("Address1", c.Address1);
    w.WriteText("Address2", c.Address2);
    w.WriteText("Birthday", c.Birthday);
    w.WriteText("Tel", c.Tel);
    w.WriteText("MobilePhone", c.MobilePhone);
    w.WriteText("EMail", c.EMail);
    w.WriteText("OldName", c.OldName);
    w.WriteText("OldAddress", c.OldAddress);
    w.WriteText("Born", c.Born);
    w.WriteBool("FlagCorp", c.FlagCorp);
    if (c.FlagCorp) w.WriteText("PresidentName", c.PresidentName);
    w.WriteBool("FlagCorva", c.FlagCorva);
    w.WriteTimestamp("Created", c.Created.GetTime());
    w.WriteTimestamp("Modified", c.Modified.GetTime());
    w.WriteText("Juninbi", c.Juninbi);
    w.WriteText("Jininbi", c.Jininbi);
    w.WriteText("Introduce", c.Introduce);
    w.WriteText("Houshin", c.Houshin);
    w.WriteText("OfficeName", c.OfficeName);
    w.WriteText("OfficeTel", c.OfficeTel);
    w.WriteText("EmergencyAddress", c.EmergencyAddress);
    w.WriteText("EmergencyTel", c.EmergencyTel);
    w.WriteText("Attention", c.Attention);
    w.WriteText("Agreement", c.Agreement);
    w.WriteText("Counter", c.Counter);
    w.WriteText("ChoushuTantou", c.ChoushuTantou);
    // The flag decides, not the text: a mark left over in the field is not written once the flag
    // is off.
    if (c.flags & CCust::flagCheckMark) w.WriteText("CheckMark", c.CheckMark);
    w.WriteText("KeiyakuMethod", c.KeiyakuMethod);
    w.WriteText("Comment", c.Comment);

    report(parts.claims, 100);
    w.WriteComment("共通処理の債権者一覧");
    w.OpenElement("CreditList");
    const INT_PTR claims = c.CreditList.GetSize();
    for (INT_PTR i = 0; i < claims; ++i) {
        const CSaikens* s = c.CreditList.GetAt(i);
        if (!s) continue;
        // The claims share the stretch from 100 up to 500 evenly: with 3 claims the positions are
        // 100, 233 and 366. The division is never by zero, because the loop body runs only when
        // there are claims, and the product is taken in 64 bits.
        if (progress) progress->ClaimSection(s->credit.shortName, 100 + (int)((400 * (LONGLONG)i) / claims));
        WriteCreditXml(*s, c);
    }
    w.CloseElement("CreditList");

    // One filled month is enough to write both, so the other one may appear as an empty element.
    if (c.Housekeeping1.GetSize() > 0 || c.Housekeeping2.GetSize() > 0) {
        report(parts.household, 550);
        w.WriteComment("共通処理の家計の状況");
        w.WriteText("Chousabi1", c.Chousabi1);
        w.OpenElement("Housekeeping1");
        XmlEachRecord(c.Housekeeping1, [&](const CRecPay& r) { WriteHouseholdItemXml(r); });
        w.CloseElement("Housekeeping1");
        w.WriteText("Chousabi2", c.Chousabi2);
        w.OpenElement("Housekeeping2");
        XmlEachRecord(c.Housekeeping2, [&](const CRecPay& r) { WriteHouseholdItemXml(r); });
        w.CloseElement("Housekeeping2");
    }

    // The name decides whether there is a successor; the other fields without a name are not
    // written.
    if (!c.Successor.name.IsEmpty()) {
        const CSuccessor& h = c.Successor;
        w.OpenElement("Successor");
        w.WriteText("Name", h.name);
        w.WriteText("Yomi", h.reading);
        w.WriteText("PostCode", h.postCode);
        w.WriteText("Address", h.address);
        w.WriteText("Tel", h.phone);
        w.WriteText("MobilePhone", h.mobile);
        w.WriteText("Birthday", h.birthDate);
        w.WriteText("Inheritance", h.inheritanceDate);
        w.WriteText("Comment", h.remarks);
        w.CloseElement("Successor");
    }

    // This element is written even when both lists are empty, because the two rates stand in it
    // too.
    report(parts.fees, 600);
    w.WriteComment("報酬計算");
    w.OpenElement("FeeCalc");
    w.WriteInt("ReduceFeeRate", c.FeeCalc.reductionFeeRate);
    w.WriteInt("GetFeeRate", c.FeeCalc.recoveryFeeRate);
    w.OpenElement("SuccessFeeList");
    XmlEachRecord(c.FeeCalc.successFees, [&](const CSuccessFee& f) { WriteSuccessFeeXml(f); });
    w.CloseElement("SuccessFeeList");
    w.OpenElement("DetailList");
    XmlEachRecord(c.FeeCalc.costItems, [&](const CCostItem& item) {
        w.OpenElement("CostItem");
        w.WriteText("Name", item.name);
        w.WriteInt("Val", item.amount);
        w.WriteText("Comment", item.remarks);
        // Two independent bits: flags of 3 set both Hoshu and IncludeTax, 2 sets IncludeTax alone.
        w.WriteBool("Hoshu", item.flags & 1);
        w.WriteBool("IncludeTax", item.flags & 2);
        w.CloseElement("CostItem");
    });
    w.CloseElement("DetailList");
    w.CloseElement("FeeCalc");

    // The whole element hangs on the plan list, so the payable amounts and bonus months beside it
    // are written only together with at least one plan.
    if (c.PlanList.GetSize() > 0) {
        report(parts.plans, 650);
        w.WriteComment("返済（和解）案");
        w.OpenElement("Private");
        w.WriteBool("StartHensaiFlag", c.StartHensaiFlag);
        w.WriteBool("HensaiWakaiOnlyFlag", c.HensaiWakaiOnlyFlag);
        w.WriteInt("PayableOnMonth", c.PayableOnMonth);
        w.WriteInt("PayableOnSummerBonus", c.PayableOnSummerBonus);
        w.WriteInt("PayableOnWinterBonus", c.PayableOnWinterBonus);
        w.WriteInt("MonthOfSummerBonus", c.MonthOfSummerBonus);
        w.WriteInt("MonthOfWinterBonus", c.MonthOfWinterBonus);
        w.OpenElement("PlanList");
        XmlEachRecord(c.PlanList, [&](const CHensaiPlan& p) { WriteSettlementPlanXml(p, c); });
        w.CloseElement("PlanList");
        w.CloseElement("Private");
    }

    report(parts.bankruptcy, 700);
    w.WriteComment("破産関係");
    WriteBankruptcyXml(c.Bankruptcy, c);

    report(parts.rehabilitation, 800);
    w.WriteComment("個人再生関係");
    WriteRescheduleXml(c.Reschedule, c);

    // The billing part is one block behind this switch: without it neither plans nor bills,
    // receipts, remittances, ledger or alert appear, even if the lists hold records.
    if (c.Demand.extendedBilling) {
        report(parts.billing, 900);
        w.WriteComment("請求・入金関係");
        const CDemand& d = c.Demand;
        w.OpenElement("Demand");
        w.WriteText("PayDay", d.PayDay);
        w.OpenElement("PlanList");
        XmlEachRecord(d.plans, [&](const CHensaiPlan& p) { WriteBillingPlanXml(p, c); });
        w.CloseElement("PlanList");
        w.OpenElement("BillHistory");
        XmlEachRecord(d.bills, [&](const CBillMonth& b) { WriteBillXml(b); });
        w.CloseElement("BillHistory");
        w.OpenElement("ObventionHistory");
        XmlEachRecord(d.receipts, [&](const CObvention& r) {
            w.OpenElement("Item");
            w.WriteText("Number", r.Number);
            w.WriteText("Name", r.Name);
            // The code is the position in the list; an unknown one gives an empty text.
            w.WriteText("Method", XmlPick(r.Method, {"持参", "振込", "その他"}));
            w.WriteDate("Date", r.Date);
            w.WriteTimestamp("ProcessTime", r.ProcessTime.GetTime());
            w.WriteInt("Val", r.Val);
            w.WriteInt("Delay", r.Delay);
            w.WriteText("Comment", r.Comment);
            w.CloseElement("Item");
        });
        w.CloseElement("ObventionHistory");
        w.OpenElement("SendHistory");
        XmlEachRecord(d.remittances, [&](const CSendPlan& s) {
            w.OpenElement("Item");
            // A remittance names its claim by the same number as the CreditList above, so the two
            // can be joined.
            WriteClaimReference(s.claimId, c);
            w.WriteText("Status", s.IsSent() ? "送信済" : "未送信");
            w.WriteText("YYMM", XmlYearMonth(s.planMonth.year, s.planMonth.month));
            w.WriteInt("Val", s.Val);
            w.WriteInt("Fee", s.Fee);
            w.WriteText("Comment", s.Comment);
            w.CloseElement("Item");
        });
        w.CloseElement("SendHistory");
        w.OpenElement("Daifuku");
        XmlEachRecord(d.ledger, [&](const CDaifuku& line) { WriteLedgerLineXml(line); });
        w.CloseElement("Daifuku");
        w.WriteInt("Azukarikin", d.Azukarikin);
        w.OpenElement("Alart");
        w.WriteBool("Setting", d.alertSet);
        w.WriteDate("Date", d.alertDate);
        w.WriteText("Kind", XmlPick(d.alertKind, {"滞納", "通知", "催告", "辞任予告"}));
        w.WriteText("Message", d.alertMessage);
        w.CloseElement("Alart");
        w.CloseElement("Demand");
    }
    w.CloseElement("Cust");
    report(parts.done, 1000);
}

// Writes one claim from its own fields down to its loans, court procedure and payee account. The
// number on the element comes from the claim id, not from the caller's loop, which keeps it equal
// to what WriteClaimReference writes elsewhere.
void CDebtorXml::WriteCreditXml(const CSaikens& s, const CCust& c) {
    char id[16];
    const auto idEnd = std::to_chars(id, id + sizeof id, c.FindSaikensIndexById(s.claimId)).ptr;
    w.OpenElementWithId("Credit", std::string_view(id, (size_t)(idEnd - id)));
    w.WriteText("Name", s.credit.shortName);
    w.WriteText("RegName", s.credit.officialName);
    w.WriteText("SubName", s.credit.branchName);
    w.WriteText("PostCode", s.credit.postalCode);
    w.WriteText("Address1", s.credit.address1);
    w.WriteText("Address2", s.credit.address2);
    w.WriteText("Tel", s.credit.phone);
    w.WriteText("Fax", s.contactFax);
    w.WriteText("Tantou", s.contactPerson);
    w.WriteText("Memo", s.memo);
    w.WriteTimestamp("Junin", s.noticeSentAt.GetTime());
    w.WriteTimestamp("Limit", s.limitAt.GetTime());
    w.WriteInt("Money1", s.heardAmount);
    w.WriteInt("Money2", s.claimedPrincipal);
    w.WriteInt("Money3", s.recalculatedPrincipal);
    w.WriteInt("Money4", s.unpaidInterest);
    w.WriteText("Keiyakubi", s.contractDateText);
    w.WriteText("MemberID", s.memberNumber);
    w.WriteText("CardNum", s.cardNumber);
    w.WriteText("Hantei", s.rating);
    w.WriteText("Comment", s.remarks);
    if (s.guarantors.GetSize() > 0) {
        w.OpenElement("ComakerList");
        XmlEachRecord(s.guarantors, [&](const CComaker& g) { WriteComakerXml(g); });
        w.CloseElement("ComakerList");
    }
    if (s.loans.GetSize() > 0) {
        w.WriteComment("取引一覧");
        w.OpenElement("TradeList");
        XmlEachRecord(s.loans, [&](const CTrade& t) {
            // Lawsuits hang on the claim but belong to single loans, so the one for this loan is
            // searched by loan id. The first match ends the search; with no match the pointer
            // stays null and WriteTradeXml leaves the lawsuit out.
            const CKabaraiSosho* lawsuit = nullptr;
            for (INT_PTR k = 0; k < s.lawsuits.GetSize() && !lawsuit; ++k) {
                const CKabaraiSosho* l = s.lawsuits.GetAt(k);
                if (l && l->loanId == t.loanId) lawsuit = l;
            }
            WriteTradeXml(t, lawsuit);
        });
        w.CloseElement("TradeList");
    }
    w.WriteComment("取引全体の概要");
    // These totals belong to the claim, not to the trade list, and are written even when the claim
    // has no loans.
    w.WriteInt("SumHistory", s.historySum);
    w.WriteInt("SumGankin", s.suitPrincipal);
    w.WriteInt("SumRisoku", s.suitInterest);
    w.WriteInt("SumSum", s.suitTotal);
    w.WriteComment("債権者毎の調停・訴訟の状態");
    // The procedure is a small number packed into the claim's flags: the mask cuts its bits out
    // and the shift brings them down to a count from 0, which then serves as the index of the
    // texts below.
    const int stage = (int)((s.flags & CSaikens::procedureMask) >> CSaikens::procedureShift);
    // The fourth entry after the first is null on purpose as a place holder: stage 4 has no fixed
    // text and must not be looked up here. Removing the entry would shift the texts of stages 5
    // and 6.
    static const char* const kStageTexts[] = {"共通処理", "任意整理", "調停（債務弁済協定）", "調停（債務不存在）",
                                              nullptr,    "辞任",     "不当利得返還請求"};
    // Stage 4 shows the case name in place of a fixed text. Stages 1 to 3, 5, 6 and 0 take theirs
    // from the table, and a number of 7 or more, past its end, writes no CurrentStatus at all.
    if (stage == 4) w.WriteText("CurrentStatus", s.caseName);
    else if (stage < 7) w.WriteText("CurrentStatus", kStageTexts[stage]);
    // Court details are written only for the two conciliation stages and the restitution claim,
    // and only once a court is chosen. If that court is not found, JusticeInfo still appears with
    // its other fields but without a Court element.
    if ((stage == 2 || stage == 3 || stage == 6) && s.courtId != 0) {
        w.OpenElement("JusticeInfo");
        WriteCourtElement(FindCourt(s.courtId));
        w.WriteText("Section", s.courtSection);
        w.WriteText("Fax", s.courtClerkFax);
        w.WriteText("Tantou", s.courtClerk);
        w.WriteTimestamp("Moushitate", s.filedAt.GetTime());
        w.WriteText("Jikenmei", s.caseName);
        w.WriteText("Number", s.caseNumber);
        w.WriteTimestamp("Schedule", s.hearingAt.GetTime());
        w.WriteText("Dairinin", s.plaintiffAgent);
        w.WriteText("Isharyo", s.consolationClaim);
        w.WriteText("Songaikin", s.damagesClaim);
        w.WriteInt("CourtFee", s.stampFee);
        w.CloseElement("JusticeInfo");
    }
    w.WriteComment("債権者毎の支払（返済）先の情報");
    const CAccount& a = s.account;
    w.OpenElement("Account");
    w.WriteText("BankName", a.BankName);
    w.WriteText("BankYomi", a.BankYomi);
    w.WriteText("BankCode", a.BankCode);
    w.WriteText("SubName", a.SubName);
    w.WriteText("SubYomi", a.SubYomi);
    w.WriteText("SubCode", a.SubCode);
    w.WriteText("Kind", a.Kind);
    w.WriteText("Number", a.Number);
    w.WriteText("Meigi", a.Meigi);
    w.WriteText("Yomi", a.Yomi);
    // 0 means the account has no extra number. 1 is labelled 受託番号 and any other value 契約者番号.
    if (a.ExtraKind != 0) {
        w.WriteText("ExtraKind", a.ExtraKind == 1 ? "受託番号" : "契約者番号");
        w.WriteText("ExtraNumber", a.ExtraNumber);
    }
    w.CloseElement("Account");
    w.WriteInt("FeeForPay", s.transferFee);
    w.WriteText("PayDay", s.payDay);
    w.CloseElement("Credit");
}

// Serves both the guarantors of a claim and those listed with a bankruptcy debt item, so a change
// of elements here changes both parts of the file.
void CDebtorXml::WriteComakerXml(const CComaker& g) {
    w.OpenElement("Comaker");
    w.WriteText("Name", g.name);
    w.WriteText("Yomi", g.reading);
    w.WriteText("PostCode", g.postalCode);
    w.WriteText("Address", g.address);
    w.WriteText("Birthday", g.birthday);
    w.WriteText("Tel", g.phone);
    w.WriteText("Fax", g.fax);
    w.WriteText("Relation", g.relation);
    w.WriteText("Comment", g.remarks);
    w.CloseElement("Comaker");
}

// Writes one loan with its history. The loan's flags go along to each history entry, because they
// decide which fields an entry has. A null lawsuit means there is none for this loan.
void CDebtorXml::WriteTradeXml(const CTrade& t, const CKabaraiSosho* lawsuit) {
    w.OpenElement("Trade");
    w.WriteText("TradeType", (t.loanFlags & CTrade::flagAdvanceInterest) ? "利息天引" : "利息後引");
    w.WriteText("ShonitiSannyu", (t.loanFlags & CTrade::flagFirstDayCounts) ? "あり" : "なし");
    w.WriteBool("RecalcFlag", t.recalcFlag);
    w.WriteInt("Money3", t.remainingPrincipal);
    w.WriteInt("Money4", t.remainingInterest);
    w.WriteInt("InterestSum", t.interestSum);
    // Integer division drops the remainder after one is taken off: a code of 501 gives 5, 600
    // still gives 5 and 601 gives 6.
    w.WriteInt("KabaraiRate", (t.overpaymentRateCode - 1) / 100);
    w.WriteText("Comment", t.description);
    w.OpenElement("History");
    XmlEachRecord(t.lines, [&](const CTorihiki& line) { WriteHistoryEntryXml(line, t.loanFlags); });
    w.CloseElement("History");
    if (lawsuit) {
        w.OpenElement("KabaraiSosho");
        w.WriteText("KeiyakuNum", lawsuit->contractNumber);
        w.WriteTimestamp("First", lawsuit->firstBorrowingAt.GetTime());
        w.WriteTimestamp("LastBorrow", lawsuit->lastBorrowingAt.GetTime());
        w.WriteTimestamp("LastPay", lawsuit->lastRepaymentAt.GetTime());
        w.WriteTimestamp("KabaraiDate", lawsuit->overpaidSince.GetTime());
        w.WriteInt("Gankin", lawsuit->principal);
        w.WriteInt("Risoku", lawsuit->interest);
        w.WriteInt("Sum", lawsuit->total);
        w.CloseElement("KabaraiSosho");
    }
    w.CloseElement("Trade");
}

void CDebtorXml::WriteHistoryEntryXml(const CTorihiki& line, BYTE loanFlags) {
    w.OpenElement("Entry");
    w.WriteTimestamp("Date", line.date.GetTime());
    w.WriteText("Kind", XmlPick(line.kind, {"貸出", "返済", "終了"}));
    w.WriteDouble("Rate", line.rate);
    w.WriteDouble("OrgRate", line.contractRate);
    w.WriteInt("Val", line.amount);
    // Due date, repayment part and advance interest exist only for loans whose interest is
    // deducted in advance; entries of other loans go straight on to the remaining amounts.
    if (loanFlags & CTrade::flagAdvanceInterest) {
        w.WriteTimestamp("Limit", line.dueDate.GetTime());
        w.WriteInt("Repayment", line.repaymentPart);
        w.WriteInt("Advance", line.advanceInterest);
    }
    w.WriteInt("Remain", line.remainingPrincipal);
    w.WriteInt("Unpaid", line.remainingInterest);
    w.WriteText("Comment", line.remark);
    w.CloseElement("Entry");
}

// Takes a reference, so the court must exist. Looked-up courts come through WriteCourtElement,
// which checks for null; a lawsuit's own court is passed directly.
void CDebtorXml::WriteCourtXml(const CCourt& court) {
    w.OpenElement("Court");
    w.WriteText("Name", court.name);
    w.WriteText("PostCode", court.postalCode);
    w.WriteText("Address1", court.address);
    w.WriteText("Address2", court.building);
    w.WriteText("Tel", court.phone);
    w.CloseElement("Court");
}

void CDebtorXml::WriteHouseholdItemXml(const CRecPay& r) {
    w.OpenElement("Item");
    w.WriteText("ItemType", r.IsIncome() ? "収入" : "支出");
    w.WriteText("Name", r.name);
    w.WriteInt("ValOnMonth", r.monthly);
    w.WriteInt("ValOnSummerBonus", r.summerBonus);
    w.WriteInt("ValOnWinterBonus", r.winterBonus);
    w.CloseElement("Item");
}

void CDebtorXml::WriteSettlementPlanXml(const CHensaiPlan& p, const CCust& c) {
    w.OpenElement("Plan");
    WriteClaimReference(p.claimId, c);
    // Only this state carries a free text, with その他 standing in when the text is empty. The
    // remaining states are picked by number, so the list must follow the order of the state
    // values.
    if (p.state == CHensaiPlan::stateOther)
        w.WriteText("Status", p.stateText.IsEmpty() ? CString("その他") : p.stateText);
    else
        w.WriteText("Status", XmlPick(p.state, {"和解未成立", "和解成立", "和解不要", "和解申込中"}));
    w.WriteText("StartYYMM", XmlYearMonth(p.startYear, p.startMonth));
    w.WriteInt("Value", p.amount);
    w.WriteInt("DownPayment", p.downPayment);
    w.WriteInt("RepayOnMonth", p.monthlyPayment);
    w.WriteInt("RepayOnSummerBonus", p.summerBonusPayment);
    w.WriteInt("RepayOnWinterBonus", p.winterBonusPayment);
    w.WriteInt("Times", p.times);
    w.WriteDouble("Rate", p.rate);
    w.WriteBool("DairiFlag", p.remittedByOffice);
    // One Pattern for each month amount in the order of the plan; the month itself is not written
    // and follows from StartYYMM and the position.
    for (INT_PTR i = 0; i < p.monthAmounts.GetSize(); ++i) {
        w.OpenElement("Pattern");
        w.WriteInt("Val", p.monthAmounts[i]);
        w.CloseElement("Pattern");
    }
    w.CloseElement("Plan");
}

void CDebtorXml::WriteSuccessFeeXml(const CSuccessFee& f) {
    w.OpenElement("SuccessFeeItem");
    w.WriteText("Name", f.creditorName);
    w.WriteInt("Before", f.initialDebt);
    w.WriteInt("After", f.settledAmount);
    w.WriteInt("ReduceFee", f.reductionFee);
    w.WriteInt("GetFee", f.recoveryFee);
    w.WriteDate("Date", f.paymentDate);
    // Bit 3 is the page's working mark, not a state.
    w.WriteText("Status", XmlPick(f.status & 0x07, {"未払", "支払済", "入金済", "分割支払中", "時効援用"}));
    w.WriteText("Comment", f.remarks);
    w.WriteInt("ReduceFeeRate", f.ownReductionFeeRate);
    w.WriteInt("GetFeeRate", f.ownRecoveryFeeRate);
    w.CloseElement("SuccessFeeItem");
}

// Writes the bankruptcy procedure. FlagCorva, the trustee switch of the case, governs several
// places at once: the Corvanin element, the asset inventory and, in WriteDebtItemXml, which of the
// two forms a debt item takes.
void CDebtorXml::WriteBankruptcyXml(const CExtra& b, const CCust& c) {
    w.OpenElement("Bankruptcy");
    // 0 means that no court is chosen yet, so nothing is looked up.
    if (b.courtId != 0) WriteCourtElement(FindCourt(b.courtId));
    w.WriteText("Busho", b.courtSection);
    w.WriteText("Number", b.caseNumber);
    w.WriteInt("Step", b.stepFlags);
    w.WriteTimestamp("Petition", b.petitionDate.GetTime());
    w.WriteTimestamp("Determination", b.commencementDate.GetTime());
    w.WriteTimestamp("Hearing", b.hearingDate.GetTime());
    w.WriteText("MensekiIken", b.dischargeOpinionPeriod);
    w.WriteText("MensekiKakutei", b.dischargeFinalDate);
    if (c.FlagCorva) {
        w.OpenElement("Corvanin");
        w.WriteText("Name", b.trusteeName);
        w.WriteText("PostCode", b.trusteePostCode);
        w.WriteText("Address1", b.trusteeAddress1);
        w.WriteText("Address2", b.trusteeAddress2);
        w.WriteText("Office", b.trusteeOfficeName);
        w.WriteText("Tel", b.trusteePhone);
        w.WriteText("Fax", b.trusteeFax);
        w.WriteText("MobilePhone", b.trusteeMobile);
        w.WriteText("EMail", b.trusteeMail);
        w.WriteText("Comment", b.trusteeRemarks);
        w.CloseElement("Corvanin");
    }
    if (b.debtItems.GetSize() > 0) {
        w.WriteComment("破産の債権者一覧表");
        w.OpenElement("CreditList");
        XmlEachRecord(b.debtItems, [&](const CItem& item) {
            // Items the user took off the list stay in the case but not in the file. If all of
            // them are excluded, CreditList is written empty.
            if (!item.excluded) WriteDebtItemXml(item, c);
        });
        w.CloseElement("CreditList");
        if (c.FlagCorva) {
            w.WriteComment("破産の財産目録");
            w.OpenElement("Inventory");
            XmlEachRecord(c.stockItems, [&](const CStockItem2& a) {
                // Applies the same test for an asset as other users of IsXmlInventoryAsset, so
                // headings and unnamed rows do not appear as assets.
                if (IsXmlInventoryAsset(a)) WriteInventoryItemXml(a);
            });
            w.CloseElement("Inventory");
        }
    }
    w.CloseElement("Bankruptcy");
}

// With a trustee, one Item holds a full Credit for the debt itself and one more for each of its
// sub-items, all under a single claim reference. Without a trustee there is just one Credit in the
// short form.
void CDebtorXml::WriteDebtItemXml(const CItem& item, const CCust& c) {
    w.OpenElement("Item");
    WriteClaimReference(item.claimId, c);
    if (c.FlagCorva) {
        WriteDebtCreditXml(item, false);
        // The flag decides whether sub-items count; records still in the list while it is off are
        // passed over. The second argument marks the sub-item form, which differs in how unpaid
        // wages are written.
        if (item.hasSubItems) XmlEachRecord(item.subItems, [&](const CItem& sub) { WriteDebtCreditXml(sub, true); });
    } else {
        WriteSimpleDebtCreditXml(item);
    }
    w.CloseElement("Item");
}

// Writes the lawsuit kept inside the debt item. Its opponent and court are stored with it, so
// neither is looked up in the claims or the court list. Both callers check hasLawsuit before
// calling.
void CDebtorXml::WriteDebtLawsuitXml(const CItem& item) {
    const CSosho& l = item.lawsuit;
    w.OpenElement("Lawsuit");
    w.WriteText("Name", l.caseName);
    w.WriteText("Number", l.caseNumber);
    w.WriteText("Content", l.content);
    w.WriteText("Process", l.progress);
    w.WriteText("Comment", l.remarks);
    w.OpenElement("Opponent");
    // The official name is preferred, and the short name steps in when it is empty.
    w.WriteText("Name", l.opponent.officialName.IsEmpty() ? l.opponent.shortName : l.opponent.officialName);
    w.WriteText("SubName", l.opponent.branchName);
    w.WriteText("Postcode", l.opponent.postalCode);
    w.WriteText("Address1", l.opponent.address1);
    w.WriteText("Address2", l.opponent.address2);
    w.WriteText("Tel", l.opponent.phone);
    w.WriteText("Fax", l.opponent.fax);
    w.CloseElement("Opponent");
    WriteCourtXml(l.court);
    w.CloseElement("Lawsuit");
}

// The full form of a debt for a case with a trustee. The common fields come first; after them the
// class and subject of the debt decide which further elements appear, so a loan, a bill, a lease
// and unpaid wages each have a different set.
void CDebtorXml::WriteDebtCreditXml(const CItem& item, bool nested) {
    w.OpenElement("Credit");
    w.WriteText("FirstBorrowing", item.borrowDate);
    w.WriteText("Reason", item.cause);
    w.WriteText("Spend", item.purpose);
    w.WriteInt("Borrowing", item.initialAmount);
    w.WriteInt("Balance", item.currentAmount);
    w.WriteText("Security", item.security);
    w.WriteBool("FlagSeize", item.seized);
    w.WriteText("Cause", item.borrowReason);
    w.WriteInt("TotalBorrowing", item.totalBorrowed);
    w.WriteText("LastPayVal", item.lastRepaymentAmount);
    w.WriteText("LastPayDate", item.lastRepaymentDate);
    w.WriteText("LastBorrowingVal", item.lastBorrowAmount);
    w.WriteText("LastBorrowingDate", item.lastBorrowDate);
    w.WriteText("Kubun", XmlDebtClassText(item.claimClass));
    w.WriteText("SubKubun", XmlDebtSubjectText(item.claimClass, item.subject));
    w.WriteText("Kind", item.kindText);
    // Tax is recognised by the text of the cause, not by class and subject, and the text must
    // match exactly. A bill is recognised by its numbers, class 0 with subject 1.
    const bool tax = item.cause == "公租公課";
    const bool bill = item.claimClass == 0 && item.subject == 1;
    if (tax) w.WriteText("FiscalYear", item.fiscalYear);
    // The due date serves both taxes and bills, while the fiscal year above belongs to taxes
    // alone. A plain loan gets neither.
    if (tax || bill) w.WriteText("LimitDate", item.dueDate);
    w.WriteBool("FlagMortgage", item.separateSatisfaction);
    w.WriteBool("FlagExamination", item.investigationForm);
    w.WriteBool("FlagGuarantor", item.hasGuarantor);
    w.WriteBool("FlagContract", item.contractDocuments);
    w.WriteBool("FlagClaim", item.futureIndemnity);
    w.WriteBool("FlagRemainder", item.balanceCertificate);
    w.WriteBool("FlagLawsuit", item.hasLawsuit);
    if (item.hasLawsuit) WriteDebtLawsuitXml(item);
    if (bill) {
        w.WriteText("DraftNumber", item.detailText1);
        w.WriteText("Endorse", item.detailText2);
    }
    // Subject 3 of class 0 is a lease and subject 0 a loan, as in XmlDebtSubjectText. The class
    // must be tested too, since subject 0 in the other classes means wages.
    if (item.claimClass == 0 && item.subject == 3) w.WriteBool("FlagReturn", item.leaseReturned);
    if (item.claimClass == 0 && item.subject == 0) w.WriteText("Relation", item.creditorRelation);
    w.WriteInt("FoundationDebt", item.estatePart);
    w.WriteInt("PreferredDebt", item.priorityPart);
    // Wage claims: subject 0 of a class other than the general one. Dismissal dates, wages and
    // allowances are written for them alone.
    if (item.claimClass != 0 && item.subject == 0) {
        w.WriteText("Dismissal", item.dismissalDate);
        w.WriteText("Criterion", item.referenceDate);
        w.WriteText("Closing", item.closingDay);
        w.WriteInt("BasicWages", item.basicWage);
        w.WriteInt("RetiringAllowance", item.retirementAllowance);
        w.WriteInt("DismissalAllowance", item.dismissalNoticeAllowance);
        if (item.unpaidWages.GetSize() > 0) {
            w.OpenElement("Detail");
            XmlEachRecord(item.unpaidWages, [&](const CMibarai& m) {
                // The two forms differ. For a sub-item each period is wrapped in an Item and its
                // date goes through WriteDate; for the debt itself date, amount and remark follow
                // one another directly under Detail, with the date as a text from FormatDate.
                if (nested) {
                    w.OpenElement("Item");
                    w.WriteDate("Date", m.periodStart);
                } else {
                    w.WriteText("Date", FormatDate(m.periodStart));
                }
                w.WriteInt("Val", m.amount);
                w.WriteText("Comment", m.remarks);
                if (nested) w.CloseElement("Item");
            });
            w.CloseElement("Detail");
        }
    }
    // The first guarantor sits in the item's own fields and further ones in a list, so either is
    // enough to open the element. Entries of the list without a name are skipped.
    if (!item.guarantorName.IsEmpty() || item.guarantors.GetSize() > 0) {
        w.OpenElement("ComakerList");
        if (!item.guarantorName.IsEmpty()) {
            w.OpenElement("Comaker");
            w.WriteText("Name", item.guarantorName);
            // XML names are case-sensitive: Postcode here and PostCode in WriteComakerXml are two
            // different elements to whoever reads the file.
            w.WriteText("Postcode", item.guarantorPostCode);
            w.WriteText("Address", item.guarantorAddress);
            w.WriteText("Relation", item.guarantorRelation);
            w.WriteText("Comment", item.guarantorRemarks);
            w.CloseElement("Comaker");
        }
        XmlEachRecord(item.guarantors, [&](const CComaker& g) {
            if (!g.name.IsEmpty()) WriteComakerXml(g);
        });
        w.CloseElement("ComakerList");
    }
    w.CloseElement("Credit");
}

// The short form for a case without a trustee. It adds the monthly repayment and leaves out class
// and subject; fiscal year and due date are written without the conditions of the full form, and
// only the guarantor in the item's own fields is named.
void CDebtorXml::WriteSimpleDebtCreditXml(const CItem& item) {
    w.OpenElement("Credit");
    w.WriteText("FirstBorrowing", item.borrowDate);
    w.WriteText("Reason", item.cause);
    w.WriteText("Spend", item.purpose);
    w.WriteInt("Borrowing", item.initialAmount);
    w.WriteInt("Balance", item.currentAmount);
    w.WriteInt("RepayOnMoney", item.monthlyRepayment);
    w.WriteText("Security", item.security);
    w.WriteBool("FlagSeize", item.seized);
    w.WriteText("Cause", item.borrowReason);
    w.WriteInt("TotalBorrowing", item.totalBorrowed);
    w.WriteText("LastPayVal", item.lastRepaymentAmount);
    w.WriteText("LastPayDate", item.lastRepaymentDate);
    w.WriteText("LastBorrowingVal", item.lastBorrowAmount);
    w.WriteText("LastBorrowingDate", item.lastBorrowDate);
    w.WriteText("Kind", item.kindText);
    w.WriteText("FiscalYear", item.fiscalYear);
    w.WriteText("LimitDate", item.dueDate);
    if (!item.guarantorName.IsEmpty()) {
        w.OpenElement("ComakerList");
        w.OpenElement("Comaker");
        w.WriteText("Name", item.guarantorName);
        w.WriteText("Postcode", item.guarantorPostCode);
        w.WriteText("Address", item.guarantorAddress);
        w.WriteText("Relation", item.guarantorRelation);
        w.WriteText("Comment", item.guarantorRemarks);
        w.CloseElement("Comaker");
        w.CloseElement("ComakerList");
    }
    w.WriteBool("FlagLawsuit", item.hasLawsuit);
    if (item.hasLawsuit) WriteDebtLawsuitXml(item);
    w.CloseElement("Credit");
}

// Writes one asset row. The kind goes out as its text, not its number, and XmlAssetKindFromText is
// the way back. The amounts go through WriteInt64, unlike the int amounts of the debts.
void CDebtorXml::WriteInventoryItemXml(const CStockItem2& a) {
    w.OpenElement("Item");
    w.WriteText("Kind", XmlAssetKindText(a.kind));
    w.WriteText("Name", a.name);
    w.WriteInt64("BookValue", a.bookValue.amount);
    w.WriteInt64("CurrentValue", a.appraisedValue.amount);
    w.WriteText("Comment", a.remarks);
    w.WriteInt64("RealValue", a.realisationValue.amount);
    w.WriteText("Postcode", a.postCode);
    w.WriteText("Address1", a.address1);
    w.WriteText("Address2", a.address2);
    w.WriteText("CorpName", a.companyName);
    w.WriteText("SubName", a.branchName);
    w.WriteText("Tel", a.phone);
    w.WriteText("Fax", a.fax);
    w.WriteInt64("Free", a.freePropertyAmount.amount);
    w.WriteBool("FlagEvidence", a.hasEvidence);
    w.WriteBool("FlagExpand", a.expansionRequest);
    w.WriteText("ExtraInfo1", a.extraInfo1);
    w.WriteText("ExtraInfo2", a.extraInfo2);
    w.WriteText("ExtraInfo3", a.extraInfo3);
    w.WriteInt64("ExtraValue1", a.extraValue1.amount);
    w.WriteInt64("ExtraValue2", a.extraValue2.amount);
    w.WriteInt64("ExtraValue3", a.extraValue3.amount);
    w.WriteBool("FlagExtra1", a.extraFlag1);
    w.WriteBool("FlagExtra2", a.extraFlag2);
    w.CloseElement("Item");
}

// Writes the individual rehabilitation for every debtor. Its lists appear only when they hold
// records, while the income figures and the dates of the procedure are always handed to the
// writer.
void CDebtorXml::WriteRescheduleXml(const CResche& r, const CCust& c) {
    w.OpenElement("Reschedule");
    // The court is taken from the bankruptcy part: the case keeps one court id that serves both
    // procedures.
    if (c.Bankruptcy.courtId != 0) WriteCourtElement(FindCourt(c.Bankruptcy.courtId));
    w.WriteText("Number", r.Number);
    w.WriteText("RescheType", r.RescheType == 0 ? "給与所得者" : "小規模個人");
    w.WriteInt("CreditSum", r.CreditSum);
    w.WriteInt("IncomeTwoYear", r.IncomeTwoYear);
    w.WriteInt("IncomeTax", r.IncomeTax);
    w.WriteInt("CityTax", r.CityTax);
    w.WriteInt("InsureTax", r.InsureTax);
    w.WriteInt("RealIncome", r.RealIncome);
    w.WriteInt("TotalCost", r.TotalCost);
    w.WriteInt("Payable", r.Payable);
    w.WriteInt("PayLimit", r.PayLimit);
    w.WriteDouble("HensaiRate", r.HensaiRate);
    w.WriteInt("TotalPay", r.TotalPay);
    w.WriteInt("RealPay", r.RealPay);
    if (r.claims.GetSize() > 0) {
        w.WriteComment("再生の債権者一覧表");
        w.OpenElement("CreditList");
        XmlEachRecord(r.claims, [&](const CSaiItem& s) {
            // Deleted claims stay in the list with a mark and must not reach the file.
            if (!s.deleted) WriteRescheduleClaimXml(s, c);
        });
        w.CloseElement("CreditList");
    }
    if (r.persons.GetSize() > 0) {
        w.WriteComment("再生の扶養家族一覧");
        w.OpenElement("Family");
        XmlEachRecord(r.persons, [&](const CPerson& p) {
            w.OpenElement("Person");
            w.WriteText("Name", p.Name);
            w.WriteDate("Birthday", p.Birthday);
            w.WriteText("Relation", p.Relation);
            w.WriteBool("Bekkyo", p.Bekkyo);
            w.WriteText("Address", p.Address);
            w.WriteText("Pref", p.Pref);
            w.WriteText("City", p.City);
            w.WriteInt("Kubun", p.Kubun);
            w.WriteInt("CostPerson", p.CostPerson);
            w.WriteInt("CostFamily", p.CostFamily);
            w.WriteInt("CostHeater", p.CostHeater);
            w.WriteInt("CostJob", p.CostJob);
            w.WriteBool("HaveHouse", p.HaveHouse);
            w.WriteBool("LostHouse", p.LostHouse);
            w.WriteInt("YachinInLaw", p.YachinInLaw);
            w.WriteInt("YachinAsLoan", p.YachinAsLoan);
            w.WriteInt("YachinAsRent", p.YachinAsRent);
            w.WriteInt("CostSum", p.CostSum);
            w.CloseElement("Person");
        });
        w.CloseElement("Family");
    }
    if (r.liquidationItems.GetSize() > 0) {
        w.WriteComment("財産目録・清算価値");
        w.OpenElement("Inventory");
        XmlEachRecord(r.liquidationItems, [&](const CSeisanItem& item) {
            // Of the liquidation list only the detail lines are written, because the other lines
            // are not single assets.
            if (item.IsDetailLine()) WriteLiquidationItemXml(item);
        });
        w.CloseElement("Inventory");
    }
    if (r.homeLoans.GetSize() > 0) {
        w.WriteComment("住宅資金貸付債権");
        w.OpenElement("LoanList");
        // One entry a claim, as the housing-loan list shows them.
        for (const CSaiHome* loan : HomeLoansOnce(r)) WriteHousingLoanXml(*loan, c);
        w.CloseElement("LoanList");
    }
    if (r.plans.GetSize() > 0) {
        w.WriteComment("返済計画");
        w.OpenElement("HensaiPlan");
        XmlEachRecord(r.plans, [&](const CHensaiPlan2& p) {
            w.OpenElement("Plan");
            WriteClaimReference(p.claimId, c);
            w.WriteInt("Credit", p.Credit);
            w.WriteInt("RepayOnMonth", p.RepayOnMonth);
            w.WriteInt("RepayOnBonus", p.RepayOnBonus);
            w.WriteInt("RepayTimes", p.RepayTimes);
            for (INT_PTR i = 0; i < p.amounts.GetSize(); ++i) {
                w.OpenElement("Pattern");
                w.WriteInt("Val", p.amounts[i]);
                // The bonus amounts may be fewer than the monthly ones, and the missing ones count
                // as 0: with 3 monthly amounts and 1 bonus amount, the second and third Pattern
                // have a BonusVal of 0.
                w.WriteInt("BonusVal", i < p.bonusAmounts.GetSize() ? p.bonusAmounts[i] : 0);
                w.CloseElement("Pattern");
            }
            w.WriteBool("Shougaku", p.Shougaku);
            w.WriteInt("StartOffset", p.StartOffset);
            w.CloseElement("Plan");
        });
        w.CloseElement("HensaiPlan");
        // Start month, bonus months and rounding settings describe the plans, so they are written
        // inside this condition and not for a case without plans.
        w.WriteText("StartYYMM", XmlYearMonth(r.startYear, r.startMonth));
        w.WriteInt("BonusOfSummer", r.BonusOfSummer);
        w.WriteInt("BonusOfWinter", r.BonusOfWinter);
        w.WriteBool("Shougaku", r.Shougaku);
        w.WriteInt("Interval", r.Interval);
        w.WriteInt("Hasu", r.Hasu);
        w.WriteBool("HasuFirst", r.HasuFirst);
    }
    w.WriteDate("Moushitate", r.Moushitate);
    w.WriteDate("KaishiKettei", r.KaishiKettei);
    w.WriteDate("NinkaKettei", r.NinkaKettei);
    w.WriteDate("Mendan", r.Mendan);
    w.WriteDate("Houkokusho", r.Houkokusho);
    w.WriteDate("TodokedeLimit", r.TodokedeLimit);
    w.WriteDate("NinpiIchiran", r.NinpiIchiran);
    w.WriteDate("IgiMoushinobe", r.IgiMoushinobe);
    w.WriteDate("HyoukaMoushitate", r.HyoukaMoushitate);
    w.WriteDate("SaiseiKeikakuAn", r.SaiseiKeikakuAn);
    w.WriteDate("Kaitousho", r.Kaitousho);
    w.WriteDate("HensaiKaishi", r.HensaiKaishi);
    w.WriteDate("PlanLimit", r.PlanLimit);
    // As with the successor, the name decides: without it none of the commissioner's fields are
    // written.
    if (!r.commissionerName.IsEmpty()) {
        w.OpenElement("SaiseiIin");
        w.WriteText("Name", r.commissionerName);
        w.WriteText("PostCode", r.commissionerPostCode);
        w.WriteText("Address1", r.commissionerAddress1);
        w.WriteText("Address2", r.commissionerAddress2);
        w.WriteText("Office", r.commissionerOffice);
        w.WriteText("Tel", r.commissionerTel);
        w.WriteText("Fax", r.commissionerFax);
        w.WriteText("MobilePhone", r.commissionerMobilePhone);
        w.WriteText("EMail", r.commissionerEMail);
        w.WriteText("Comment", r.commissionerComment);
        w.CloseElement("SaiseiIin");
    }
    w.CloseElement("Reschedule");
}

// Writes a claim as the rehabilitation sees it: the reference to the claim first, then its own
// figures in a Credit element.
void CDebtorXml::WriteRescheduleClaimXml(const CSaiItem& s, const CCust& c) {
    w.OpenElement("Item");
    WriteClaimReference(s.claimId, c);
    w.OpenElement("Credit");
    w.WriteText("CreditNumber", s.CreditNumber);
    w.WriteText("SaikenNumber", s.SaikenNumber);
    w.WriteText("Todokedebi", s.Todokedebi);
    w.WriteText("Kind", s.Kind);
    w.WriteInt("Val", s.Val);
    w.WriteText("OtherVal", s.OtherVal);
    w.WriteText("Kubun", s.Kubun == 1 ? "住宅資金貸付債権" : s.Kubun == 2 ? "別除権付債権" : "通常の債権");
    // Kubun steers the text above and the extra fields: 2 adds the expected amount and the purpose
    // of the security, 1 adds the JutakuBetsujo flag, and any other value is an ordinary claim
    // with neither.
    if (s.Kubun == 2) {
        w.WriteInt("Mikomarerugaku", s.Mikomarerugaku);
        w.WriteText("MortgageAim", s.MortgageAim);
    }
    if (s.Kubun == 1) w.WriteBool("JutakuBetsujo", s.JutakuBetsujo);
    w.WriteText("Cause", s.Cause);
    w.WriteText("Keiyakubi", s.Keiyakubi);
    w.WriteInt("Ganpon", s.Ganpon);
    w.WriteInt("Songai", s.Songai);
    w.WriteText("Ninpi", s.Ninpi == 0 ? "留保" : "完了");
    w.WriteInt("Igiari", s.Igiari);
    w.WriteInt("Iginashi", s.Iginashi);
    w.WriteText("Igiriyu", s.Igiriyu);
    w.WriteText("Igimoushitatebi", s.Igimoushitatebi);
    w.WriteBool("Veltomeigi", s.enforceableTitle);
    w.WriteText("Comment", s.Comment);
    w.CloseElement("Credit");
    w.CloseElement("Item");
}

// Writes one asset of the liquidation list. The fields detail1 to detail3 have no fixed meaning;
// the kind decides under which element they go out. For example, detail1 is AccountKind for kind
// 1, Date for kind 2 and From for kind 3, so a field must be read together with its kind.
void CDebtorXml::WriteLiquidationItemXml(const CSeisanItem& item) {
    static const char* const kKinds[] = {"現金",   "預貯金",         "貸付金",   "積立金等", "退職金見込額",
                                         "保険解約返戻金", "有価証券", "電話加入権", "自動車・二輪車", "高価品等",
                                         "不動産", "敷金（返戻金）", "その他"};
    const int kind = item.SeisanKind();
    w.OpenElement("Item");
    // The table ends at 12; a higher kind gets no Kind element and just its two prices.
    if (kind <= 12) w.WriteText("Kind", kKinds[kind]);
    w.WriteInt("Price", item.Price);
    w.WriteInt("CleanupPrice", item.CleanupPrice);
    // Writes pairs of element name and field in the order given. The fields are passed as
    // pointers, so the texts are not copied into the list.
    auto texts = [&](std::initializer_list<std::pair<const char*, const CString*>> fields) {
        for (const auto& f : fields) w.WriteText(f.first, *f.second);
    };
    // Kinds 0, 4, 7 and 11 have no case of their own: their Kind and the two prices are all that
    // is written, without a Name.
    switch (kind) {
    case 1: texts({{"Name", &item.Name}, {"AccountKind", &item.detail1}, {"AcountNumber", &item.detail2}}); break;
    case 2:
        texts({{"Name", &item.Name}, {"Date", &item.detail1}, {"Mikomi", &item.detail2}, {"Reason", &item.detail3}});
        break;
    case 3: texts({{"Name", &item.Name}, {"From", &item.detail1}}); break;
    case 5: texts({{"Name", &item.Name}, {"HokenKind", &item.detail1}, {"Number", &item.detail2}}); break;
    case 6: texts({{"Name", &item.Name}, {"Date", &item.detail1}, {"Tanpo", &item.detail2}}); break;
    case 8:
        texts({{"Name", &item.Name},
               {"Nenshiki", &item.detail1},
               {"Date", &item.detail2},
               {"Shoyukenryuho", &item.detail3}});
        break;
    case 9: texts({{"Name", &item.Name}, {"Date", &item.detail1}}); break;
    case 12: texts({{"Name", &item.Name}}); break;
    case 10:
        texts({{"Name", &item.Name}});
        // For real estate the name itself says which set of fields applies: land, house or flat.
        // With any other name just the name and the mortgages are written.
        if (item.Name == "土地") {
            texts({{"Banchi", &item.Tiban},
                   {"Owner", &item.LandOwner},
                   {"Place", &item.LandPlace},
                   {"Timoku", &item.Timoku},
                   {"Tiseki", &item.Tiseki}});
        } else if (item.Name == "一戸建て") {
            // The same field changes its element with the type of property: detail1 is HousePlace
            // for a house and Place for a flat, and Tiban is Banchi for land but Tiban here.
            texts({{"HousePlace", &item.detail1},
                   {"Kaokubango", &item.detail2},
                   {"HouseKind", &item.detail3},
                   {"Kouzo", &item.Kouzo},
                   {"Yukamenseki", &item.Yukamenseki},
                   {"HouseOwner", &item.HouseOwner},
                   {"LandPlace", &item.LandPlace},
                   {"Tiban", &item.Tiban},
                   {"Timoku", &item.Timoku},
                   {"Tiseki", &item.Tiseki},
                   {"LandOwner", &item.LandOwner}});
        } else if (item.Name == "マンション") {
            texts({{"Place", &item.detail1},
                   {"MansionName", &item.MansionName},
                   {"Kaokubango", &item.detail2},
                   {"HouseKind", &item.detail3},
                   {"PartName", &item.PartName},
                   {"Kouzo", &item.Kouzo},
                   {"Yukamenseki", &item.Yukamenseki},
                   {"HouseOwner", &item.HouseOwner},
                   {"LandMark", &item.LandMark},
                   {"LandPlace", &item.LandPlace},
                   {"Timoku", &item.Timoku},
                   {"Tiseki", &item.Tiseki},
                   {"LandRight", &item.LandRight},
                   {"LandRate", &item.LandRate},
                   {"LandOwner", &item.LandOwner}});
        }
        // Mortgages follow for any type of property, outside the branches on the name.
        if (item.mortgages.GetSize() > 0) {
            w.OpenElement("MortgageList");
            XmlEachRecord(item.mortgages, [&](const CMortgage& m) {
                w.OpenElement("Mortgage");
                w.WriteText("Name", m.Name);
                w.WriteBool("Daiben", m.Daiben);
                texts({{"Original", &m.formerCreditor},
                       {"Saikengaku", &m.Saikengaku},
                       {"Keiyakubi", &m.Keiyakubi},
                       {"Risoku", &m.Risoku},
                       {"RisokuDesc", &m.RisokuDesc},
                       {"Songaikin", &m.Songaikin},
                       {"SongaiDesc", &m.SongaiDesc},
                       {"Veltosha", &m.securedDebtor},
                       {"Touki", &m.Touki}});
                w.CloseElement("Mortgage");
            });
            w.CloseElement("MortgageList");
        }
        break;
    default: break;
    }
    w.CloseElement("Item");
}

// Writes one housing loan: its present terms first, then the repayment simulation in an element of
// its own, and the former creditor with the remaining payments last.
void CDebtorXml::WriteHousingLoanXml(const CSaiHome& l, const CCust& c) {
    w.OpenElement("Loan");
    WriteClaimReference(l.claimId, c);
    w.WriteInt("BukkenNumber", l.BukkenNumber);
    w.WriteInt("TeitouNumber", l.TeitouNumber);
    w.WriteInt("Zandaka", l.Zandaka);
    w.WriteDouble("Rate", l.Rate);
    w.WriteDouble("SongaiRate", l.SongaiRate);
    w.WriteInt("HensaiInSaisei", l.HensaiInSaisei);
    w.WriteInt("SongaiInSaisei", l.SongaiInSaisei);
    w.WriteInt("Times", l.Times);
    w.WriteDouble("BonusWariai", l.BonusWariai);
    w.WriteInt("PayDay", l.PayDay);
    w.WriteInt("MonthOfSummerBonus", l.MonthOfSummerBonus);
    w.WriteInt("MonthOfWinterBonus", l.MonthOfWinterBonus);
    w.OpenElement("Simulation");
    w.WriteInt("ZandakaAtEntaiStart", l.ZandakaAtEntaiStart);
    w.WriteDate("EntaiDate", l.EntaiDate);
    w.WriteDate("SaiseiKettei", l.SaiseiKettei);
    w.WriteText("Method", XmlPick(l.Method, {"通常型", "延長型", "弁済期間中減額"}));
    // Each method brings its own figure: 1 the months of extension, 2 the reduction. Method 0 has
    // neither.
    if (l.Method == 1) w.WriteInt("ExtendedMonth", l.ExtendedMonth);
    if (l.Method == 2) w.WriteInt("Gengaku", l.Gengaku);
    w.WriteInt("RepayOnMonthBefore", l.RepayOnMonthBefore);
    w.WriteInt("RepayOnBonusBefore", l.RepayOnBonusBefore);
    w.WriteInt("AddToMonthInSaisei", l.AddToMonthInSaisei);
    w.WriteInt("AddToBonusInSaisei", l.AddToBonusInSaisei);
    w.WriteInt("NewMonthInSaisei", l.NewMonthInSaisei);
    w.WriteInt("NewBonusInSaisei", l.NewBonusInSaisei);
    w.WriteInt("RepayOnMonthAfter", l.RepayOnMonthAfter);
    w.WriteInt("RepayOnBonusAfter", l.RepayOnBonusAfter);
    w.CloseElement("Simulation");
    w.WriteText("OriginalSaikensha", l.formerCreditor);
    w.WriteInt("OriginalTimesOfMonth", l.remainingMonthlyPayments);
    w.WriteInt("OriginalTimesOfBonus", l.remainingBonusPayments);
    w.CloseElement("Loan");
}

void CDebtorXml::WriteBillingPlanXml(const CHensaiPlan& p, const CCust& c) {
    w.OpenElement("Plan");
    // Claim id 0 marks the plan for the office's own fee, which belongs to no creditor. Its
    // CreditID of -1 is the same as that of an unknown claim, so the name, 報酬 or 不明, tells them
    // apart.
    if (p.claimId == 0) {
        w.WriteInt("CreditID", -1);
        w.WriteText("CreditName", "報酬");
    } else {
        WriteClaimReference(p.claimId, c);
    }
    w.WriteText("StartYYMM", XmlYearMonth(p.startYear, p.startMonth));
    w.WriteInt("Value", p.amount);
    w.WriteInt("DownPayment", p.downPayment);
    w.WriteInt("RepayOnMonth", p.monthlyPayment);
    w.WriteInt("RepayOnSummerBonus", p.summerBonusPayment);
    w.WriteInt("RepayOnWinterBonus", p.winterBonusPayment);
    w.WriteInt("Times", p.times);
    for (INT_PTR i = 0; i < p.monthAmounts.GetSize(); ++i) {
        // The flags may be fewer than the amounts; a month without flags counts as 0 and gets an
        // empty status.
        const BYTE flags = i < p.monthFlags.GetSize() ? p.monthFlags[i] : 0;
        CString status;
        static const char* const kWords[] = {"請求済", "入金済", "送金済"};
        // Each bit adds its word, separated by one blank: flags of 5 (bits 0 and 2) give 請求済 送金済.
        for (int bit = 0; bit < 3; ++bit) {
            if (!(flags & (1 << bit))) continue;
            if (!status.IsEmpty()) status += " ";
            status += kWords[bit];
        }
        w.OpenElement("Pattern");
        w.WriteInt("Val", p.monthAmounts[i]);
        w.WriteText("Status", status);
        w.CloseElement("Pattern");
    }
    w.CloseElement("Plan");
}

// Writes one month's bill to the debtor: the head with its total and state, then the single lines
// under Detail.
void CDebtorXml::WriteBillXml(const CBillMonth& b) {
    w.OpenElement("Bill");
    w.WriteDate("TimeStamp", b.TimeStamp);
    w.WriteText("YYMM", XmlYearMonth(b.billMonth.year, b.billMonth.month));
    w.WriteDate("PayLimit", b.PayLimit);
    w.WriteText("Status", b.IsPaid() ? "処理済" : "請求中");
    w.WriteText("Number", b.Number);
    w.WriteText("Name", b.Name);
    w.WriteInt("Val", b.Val);
    w.WriteText("Comment", b.Comment);
    w.OpenElement("Detail");
    XmlEachRecord(b.lines, [&](const CBill& line) {
        w.OpenElement("Item");
        w.WriteText("Name", line.Name);
        w.WriteBool("DummyFlag", line.DummyFlag == 1);
        w.WriteInt("Val", line.Val);
        w.WriteInt("Fee", line.Fee);
        w.WriteText("Comment", line.Comment);
        w.CloseElement("Item");
    });
    w.CloseElement("Detail");
    w.CloseElement("Bill");
}

// Kind and account are stored as numbers and written as words. A number without a word gives an
// empty text, so a new kind needs its word at the end of the list.
void CDebtorXml::WriteLedgerLineXml(const CDaifuku& line) {
    w.OpenElement("Item");
    w.WriteText("Kind", XmlPick(line.Kind, {"入金", "出金", "振替引出", "振替預金"}));
    w.WriteInt("Val", line.Val);
    w.WriteDate("Date", line.Date);
    w.WriteInt("MyOrder", line.MyOrder);
    w.WriteBool("TatekaeFlag", line.TatekaeFlag);
    w.WriteBool("TenkiFlag", line.TenkiFlag);
    w.WriteBool("Liquidation", line.Liquidation);
    w.WriteText("Account", XmlPick(line.Account, {"現金", "口座", "立替切手", "立替印紙"}));
    w.WriteText("Aite", line.Aite);
    w.WriteText("Comment", line.Comment);
    w.CloseElement("Item");
}

// Builds the document of one debtor in memory, without progress and with the courts of the master
// list. The declaration must be in the text before the root element is opened, since it is
// assigned and not appended.
CString BuildDebtorXml(const CCust& cust, bool uploadForm) {
    XmlWriter w(uploadForm);
    w.text = XmlWriter::Declaration(uploadForm);
    w.OpenElement("velto");
    CDebtorXml(w).WriteCustXml(cust, nullptr);
    w.CloseElement("velto");
    return CString(w.text.data(), (int)w.text.size());
}

// Returns the case that was written: the listed one, or the one read from its file when the list
// holds just the head. In the second case read owns it, so the caller must keep read as long as it
// uses the pointer. Null means the file could not be read; the writer then keeps its earlier text.
const CCust* WriteUploadDocument(const CCust& listed, XmlWriter& w, std::unique_ptr<CCust>& read,
                                 XmlCourtFinder findCourt) {
    read.reset();
    if (listed.IsHeaderOnly() && !(read = CCust::ReadWhole(listed.filePath))) {
        CCaseReadErrors::Take(listed.filePath, "", true);
        return nullptr;
    }
    const CCust& whole = read ? *read : listed;
    // The writer is used again for document after document, so what the last one left is cleared
    // first.
    w.Reset();
    w.text = XmlWriter::Declaration(w.uploadForm);
    w.OpenElement("velto");
    CDebtorXml(w, std::move(findCourt)).WriteCustXml(whole, nullptr);
    w.CloseElement("velto");
    return &whole;
}

CString ResolveXmlExportPath(const CString& typed, const CString& csvFolder) {
    const std::string& t = typed.str();
    // A path counts as full when it starts with a slash or backslash or has a colon as its second
    // byte: C:\out.xml stays as typed, out.xml goes into the folder. Comparing single bytes is
    // enough here, because a colon is never the second byte of a code page 932 character.
    const bool full = (!t.empty() && (t[0] == '\\' || t[0] == '/')) || (t.size() >= 2 && t[1] == ':');
    if (full || csvFolder.IsEmpty()) return typed;
    return FileInFolder(csvFolder, typed);
}

// Writes the cases into one file that takes the place of an earlier one only when everything
// succeeded. The text collects in the writer and goes to disk in pieces. The block given to
// ReplaceNativeFile returns 0 for success or an error number, and that number alone decides the
// outcome.
XmlExportResult WriteXmlExportFile(const CString& path, const CCustPtrArray& cases, XmlWriter& w,
                                   IXmlExportProgress* progress, XmlCourtFinder findCourt) {
    CDebtorXml xml(w, std::move(findCourt));
    XmlExportResult result;
    result.count = (int)cases.GetSize();
    off_t written = 0;
    auto flush = [&w, &written](int fd) {
        // A failed write must not return 0, which would pass for success, so EIO stands in when
        // errno is not set.
        if (!WriteAllBytes(fd, w.text.data(), w.text.size())) return errno ? errno : EIO;
        // The disk takes each piece while the next is made, so that the flush of the whole file
        // before it replaces the old one has little left to wait for.
        sync_file_range(fd, written, (off_t)w.text.size(), SYNC_FILE_RANGE_WRITE);
        // The offset has to grow before the text is cleared, as it is the start of the next piece:
        // after pieces of 1,100,000 and 1,200,000 bytes it stands at 2,300,000.
        written += (off_t)w.text.size();
        w.text.clear();
        return 0;
    };
    // Cases that cannot be read are named once, after the file is in place (or kept).
    CCaseReadErrors unread;
    // The text goes to the file in large writes, not one for each debtor.
    constexpr size_t kXmlWriteChunk = 1 << 20;
    // A stop fails the replacement: its temporary file goes and the earlier file stays.
    const int error = ReplaceNativeFile(ToNativePath(path), [&](int fd) {
        // Set only when the block runs, which tells a failure during writing from one before the
        // first byte.
        result.begun = true;
        w.Reset();
        w.text = XmlWriter::Declaration(w.uploadForm);
        w.OpenElement("velto");
        result.done = 0;
        for (int i = 0; i < result.count; ++i) {
            CCust* c = cases.GetAt(i);
            if (c) {
                // A case the list holds by its head is read whole for its turn and let go after it:
                // the list keeps it as it was, and 10,000 cases are never held at once. One that
                // cannot be read is left out and named: its head alone would pass for a case
                // without claims.
                std::unique_ptr<CCust> read;
                // Reading happens just for cases held by their head; a case already whole is
                // written from memory.
                if (c->IsHeaderOnly() && !(read = CCust::ReadWhole(c->filePath))) {
                    CCaseReadErrors::Take(c->filePath, "", true);
                } else {
                    const CCust& cust = read ? *read : *c;
                    if (progress) progress->DebtorNamed(cust.Name, i, result.count);
                    xml.WriteCustXml(cust, progress);
                    // Tested after a whole debtor, so a piece is at least 1,048,576 bytes and may
                    // be larger by the rest of that debtor.
                    if (w.text.size() >= kXmlWriteChunk) {
                        if (int e = flush(fd)) return e;
                    }
                }
            }
            // Counts positions in the list, so empty slots and unreadable cases count as done too.
            result.done = i + 1;
            // After the last case no stop is accepted any more: the work is complete and would be
            // thrown away for nothing.
            if (progress && result.done < result.count && progress->CancelRequested()) return ECANCELED;
        }
        w.CloseElement("velto");
        // The rest below the piece size and the closing root element go out here; without this
        // write the file would end in the middle.
        return flush(fd);
    });
    // After a failed write the text is still in the writer; clearing it keeps it out of the
    // caller's next document.
    w.Reset();
    // A stop by the user is told apart from a real error by its number, so the caller need not
    // report it as a failure.
    result.outcome = error == 0 ? XmlExportResult::written
                     : error == ECANCELED ? XmlExportResult::stopped
                                          : XmlExportResult::failed;
    return result;
}
