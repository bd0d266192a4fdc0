/*
 * Builds the tables that report on the whole office and gathers the payments one of them prints.
 * ReplaceReportKeyword picks a writer by keyword. The table writers settle their rows first,
 * because the row count is needed when the table is opened, then fill engine.m_table cell by cell
 * and close it into value. CollectMonthlyRemittances has to run before 振込予定 is written: the two
 * share the engine's payment list, and the writer empties it after printing. The document date
 * sets the month or the last day reported, and debtor records are reached through CReportsDebtors,
 * which must outlive the pointers taken from it.
 */
#include "documents/tables/DebtorReports.h"

#include <memory>
#include <vector>

#include "common/Amount.h"
#include "common/EraMonth.h"
#include "common/PayDay.h"
#include "core/MessageBox.h"
#include "documents/engine/ReplaceDoc.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/EveryDebtor.h"

namespace {

// Every debtor of the office, also in folders not opened yet, in the debtor list's order, each its whole
// case: the plans, bills and ledger lie beyond the head the list reads at the start, so a case listed
// header-only is read into a record kept here (the list stays as it is).
class CReportsDebtors {
public:
    CReportsDebtors() {
        std::vector<CListedDebtor> all;
        // A failed listing leaves the object empty, so the reports still come out, with headings
        // and any total rows but no debtors.
        if (!EveryDebtor(all)) return;
        // Stopped while the cases are read: no part of the office is reported.
        const bool read = EachWholeCase(all, [&](const CListedDebtor& d, const CCust& whole) {
            // The address tells the two cases apart: the listed record itself can be pointed to
            // directly, while any other record is copied, so that m_list does not depend on how
            // long the callback's argument lives.
            if (&whole == d.cust) {
                m_list.push_back(d.cust);
            } else {
                m_owned.push_back(std::make_unique<CCust>());
                m_owned.back()->CopyFrom(whole);
                m_list.push_back(m_owned.back().get());
            }
            return true;
        });
        // Clearing the pointers is enough to report nothing; copies already made stay in m_owned
        // unreachable until the object is destroyed.
        if (!read) m_list.clear();
    }
    std::vector<const CCust*>::const_iterator begin() const { return m_list.begin(); }
    std::vector<const CCust*>::const_iterator end() const { return m_list.end(); }
    std::vector<const CCust*>::const_reverse_iterator rbegin() const { return m_list.rbegin(); }
    std::vector<const CCust*>::const_reverse_iterator rend() const { return m_list.rend(); }

private:
    std::vector<const CCust*> m_list;
    // Owns the copies m_list points to. Each lies in its own allocation, so growing this vector
    // does not move the records; the pointers end with this object.
    std::vector<std::unique_ptr<CCust>> m_owned;
};

// The month's amount of a settlement plan the office remits, when it falls due; 0 when the plan
// does not qualify.
int ReportsPlanAmount(const CCust& cust, const CHensaiPlan& plan, int year, int month) {
    if (!plan.remittedByOffice) return 0;
    // With this flag set on the debtor, a plan counts only once it is settled; without it the
    // state is not looked at.
    if (cust.HensaiWakaiOnlyFlag && plan.state != CHensaiPlan::stateSettled) return 0;
    // Index of the asked month in monthAmounts, counted from the plan's first month. A plan
    // starting 2023/11 asked for 2024/2 gives 1 * 12 + 2 - 11 = 3, the fourth amount.
    const LONGLONG m = (LONGLONG)(year - plan.startYear) * 12 + month - plan.startMonth;
    // A negative index is a month before the plan starts, one past the end a month after its last
    // payment.
    if (m < 0 || m >= plan.monthAmounts.GetSize()) return 0;
    const int amount = plan.monthAmounts[(INT_PTR)m];
    // A negative amount is treated like none, so callers need only test for more than 0.
    return amount > 0 ? amount : 0;
}

// A plan's claim and creditor; when either is missing the user is told, and the payment goes on
// with an empty account and the creditor 不明.
struct CReportsCreditor {
    // Points into the debtor's record and is valid only as long as that record. Null means the
    // creditor was not found, which ReportsAccount and the pay-day filter both rely on.
    const CSaikens* claim = nullptr;
    CString shortName;
    CString payDay;
};

// Needs both the claim and its creditor. The message box opens at every failed call, so a broken
// plan is reported each time a list is built from it; position is the plan's place in its list
// counted from 1, for the user to find it.
CReportsCreditor ReportsFindCreditor(const CCust& cust, int claimId, int position) {
    CReportsCreditor r;
    r.claim = cust.FindSaikensById(claimId);
    const CCredit* credit = cust.FindCreditBySaikensId(claimId);
    if (!r.claim || !credit) {
        CString text;
        text.Format("債務者 %s の%d番目の債権者情報が正しくありません。任意整理・返済案の画面で，不明をダブルクリックして，"
                    "債権者を指定しなおしてください。",
                    cust.Name.GetString(), position);
        AfxMessageBox(text, MB_OK);
        // Reset even when only the creditor is missing, so that a half-found pair is not paid to
        // the claim's account.
        r.claim = nullptr;
        r.shortName = "不明";
        return r;
    }
    r.shortName = credit->shortName;
    r.payDay = r.claim->payDay;
    return r;
}

// Returns a reference, so the empty account has to be static to outlive the call; otherwise the
// result refers into the debtor's record.
const CAccount& ReportsAccount(const CReportsCreditor& c) {
    static const CAccount none;
    return c.claim ? c.claim->account : none;
}

// Leaves the written cell selected, and callers build on that to set bold, hide the cell or add
// borders. Size 0 sets no font size and keeps the table's own.
void ReportsText(CTableItem& t, int column, int row, const char* text, int align, int size = 0) {
    t.SelectRow(row);
    t.SelectColumn(column);
    t.SetText(text);
    t.SetAlign(align);
    if (size) t.SetFontSize(size);
}

void ReportsAmount(CTableItem& t, int column, int row, LONGLONG amount, int size = 0) {
    t.SelectRow(row);
    t.SelectColumn(column);
    t.SetAmount(amount);
    t.SetAlign(kAlignRight);
    if (size) t.SetFontSize(size);
}

// Running right edges of the eight columns, not widths: the second column is 3544 - 1843 = 1701
// wide. The payment schedule and the remittance list share them.
const DWORD kReportsPaymentEdges[] = {1843, 3544, 5103, 6237, 7655, 9923, 11482, 15026};

void ReportsHeads(CTableItem& t, const char* const* heads, int count, int size, bool bold) {
    for (int c = 0; c < count; ++c) {
        ReportsText(t, c, 0, heads[c], kAlignCentre, size);
        // Applies to the cell ReportsText has just selected, so it must follow that call directly.
        if (bold) t.SetBold();
    }
}

void ReportsDottedBelow(CTableItem& t, int row, int columns) {
    t.SelectRow(row);
    for (int c = 0; c < columns; ++c) {
        t.SelectColumn(c);
        t.SetBottomBorder(5);
    }
}

// One payment row: creditor or debtor name, the account, the amount, an empty note.
void ReportsPaymentRow(CTableItem& t, int row, const CString& name, const CAccount& a, int amount) {
    ReportsText(t, 0, row, name, kAlignLeft);
    ReportsText(t, 1, row, a.BankName, kAlignLeft);
    ReportsText(t, 2, row, a.SubName, kAlignLeft, 20);
    ReportsText(t, 3, row, a.Kind, kAlignCentre, 20);
    ReportsText(t, 4, row, a.Number, kAlignLeft, 20);
    ReportsText(t, 5, row, a.Meigi, kAlignLeft, 20);
    ReportsAmount(t, 6, row, amount);
    ReportsText(t, 7, row, "", kAlignLeft);
    // Comes last because it moves the selection across the row; the row ends with its last column
    // selected.
    ReportsDottedBelow(t, row, 8);
}

// The closing row of the payment tables: 合計 over columns 0 to 5, the sum, an empty note.
void ReportsTotalRow(CTableItem& t, int row, LONGLONG total) {
    for (int c = 0; c < 6; ++c) {
        ReportsText(t, c, row, c == 0 ? "　　合計" : "", kAlignLeft, 20);
        // Set on columns 0 to 4 but not on 5, which closes the joined stretch before the amount.
        if (c < 5) t.HideCell(1);
    }
    ReportsAmount(t, 6, row, total, 20);
    ReportsText(t, 7, row, "", kAlignLeft, 20);
    for (int c = 0; c < 8; ++c) {
        // Only the column changes here; the row is still the one selected by the calls above.
        t.SelectColumn(c);
        t.SetTopBorder(1);
        t.SetBottomBorder(1);
    }
}

// Works in two passes: the first collects a row for each debtor followed by that debtor's plans,
// the second looks up the creditors and prints. A debtor with two plans due gives three lines, and
// with heading and total the table has 3 + 2 = 5 rows.
void WritePaymentSchedule(CReplaceDoc& engine, CString& value) {
    const CDate date = engine.DocumentDate();
    struct Line {
        const CCust* debtor;
        const CHensaiPlan* plan;  // null: the debtor's row
        int amount, position;
    };
    std::vector<Line> lines;
    // Must stay alive until the table is finished, since the collected lines hold pointers to its
    // records and their plans.
    const CReportsDebtors all;
    for (const CCust* c : all) {
        if (!c->StartHensaiFlag) continue;
        std::vector<Line> own;
        for (INT_PTR i = 0; i < c->PlanList.GetSize(); ++i) {
            const CHensaiPlan* plan = c->PlanList[i];
            const int amount = plan ? ReportsPlanAmount(*c, *plan, date.year, date.month) : 0;
            // The position counts skipped and null plans too, so it matches the place in PlanList
            // and not the printed row.
            if (amount > 0) own.push_back({c, plan, amount, (int)i + 1});
        }
        // A debtor with nothing due this month gets no row, not even the one with the name.
        if (own.empty()) continue;
        lines.push_back({c, nullptr, 0, 0});
        lines.insert(lines.end(), own.begin(), own.end());
    }
    StartTablePage(engine, CTableGeometry{99, -99, kReportsPaymentEdges, 8}, (int)lines.size() + 2);
    CTableItem& t = engine.m_table;
    static const char* const kHeads[] = {"債権者名", "銀行名", "支店名", "口座種別", "口座番号", "口座名義", "振込金額（円）",
                                         "備考"};
    ReportsHeads(t, kHeads, 8, 20, true);
    int row = 1;
    LONGLONG total = 0;
    for (const Line& l : lines) {
        if (!l.plan) {
            for (int c = 0; c < 8; ++c) {
                ReportsText(t, c, row, c == 0 ? CString("債務者名：") + l.debtor->Name : CString(), kAlignLeft, 20);
                if (c < 7) t.HideCell(1);
                t.SetTopBorder(1);
                t.SetBottomBorder(1);
            }
        } else {
            const CReportsCreditor creditor = ReportsFindCreditor(*l.debtor, l.plan->claimId, l.position);
            ReportsPaymentRow(t, row, creditor.shortName, ReportsAccount(creditor), l.amount);
            // A plan whose creditor was not found is still printed and still counted in the sum.
            total += l.amount;
        }
        ++row;
    }
    ReportsTotalRow(t, row, total);
    FinishTablePage(engine, value);
}

void WriteBankruptcyProgress(CReplaceDoc& engine, CString& value) {
    std::vector<const CCust*> debtors;
    const CReportsDebtors all;
    // Walks the debtor list backwards, so the rows run in the reverse of its order.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->GetStage() == 4 || (*it)->GetStage() == 5) debtors.push_back(*it);
    static const DWORD edges[] = {2835, 3733, 5650, 7567, 9484};
    StartTablePage(engine, CTableGeometry{99, -99, edges, 5}, (int)debtors.size() + 1);
    CTableItem& t = engine.m_table;
    static const char* const kHeads[] = {"債務者名", "担当", "破産申立日", "破産審尋期日", "破産決定日"};
    ReportsHeads(t, kHeads, 5, 18, true);
    int row = 1;
    for (const CCust* c : debtors) {
        ReportsText(t, 0, row, c->Name, kAlignLeft, 18);
        ReportsText(t, 1, row, c->staffInCharge, kAlignCentre, 18);
        const CTime* dates[] = {&c->Bankruptcy.petitionDate, &c->Bankruptcy.hearingDate,
                                &c->Bankruptcy.commencementDate};
        for (int k = 0; k < 3; ++k) {
            // Relies on the row selected by the ReportsText calls above; only the column is moved
            // for the three dates.
            t.SelectColumn(2 + k);
            t.SetTime(dates[k]->GetTime());
            t.SetAlign(kAlignLeft);
            t.SetFontSize(18);
        }
        ++row;
    }
    FinishTablePage(engine, value);
}

// Prints what CollectMonthlyRemittances left in the list. Payments without a full destination are
// not listed singly but summed into one row. With five payments, two of them lacking a bank, the
// table has 3 + 2 + 1 = 6 rows: heading, three payments, the summed row and the total.
void WriteRemittanceList(CReplaceDoc& engine, CString& value) {
    CPaymentList& list = engine.GetPaymentList();
    int withDestination = 0;
    bool anyWithout = false;
    // Bank and branch must both be named; a missing account number or holder does not count as a
    // missing destination.
    auto hasDestination = [](const CPaymentItem& p) {
        return !p.account.BankName.IsEmpty() && !p.account.SubName.IsEmpty();
    };
    for (int i = 0; i < list.GetSize(); ++i) {
        if (hasDestination(*list.GetAt(i))) ++withDestination;
        else anyWithout = true;
    }
    StartTablePage(engine, CTableGeometry{99, -99, kReportsPaymentEdges, 8}, withDestination + 2 + (anyWithout ? 1 : 0));
    CTableItem& t = engine.m_table;
    static const char* const kHeads[] = {"債務者名", "銀行名", "支店名", "口座種別", "口座番号", "口座名義", "振込金額（円）",
                                         "備考"};
    ReportsHeads(t, kHeads, 8, 20, true);
    int row = 1;
    LONGLONG total = 0, unknown = 0;
    for (int i = 0; i < list.GetSize(); ++i) {
        const CPaymentItem& p = *list.GetAt(i);
        // Added before the destination test, so the total also covers the payments gathered in the
        // summed row.
        total += p.amount;
        if (!hasDestination(p)) {
            unknown += p.amount;
            continue;
        }
        ReportsPaymentRow(t, row++, p.debtorName, p.account, p.amount);
    }
    if (anyWithout) {
        static const CAccount none;
        // Lays out an empty row first; the two calls after it overwrite the bank and amount cells,
        // so their order matters.
        ReportsPaymentRow(t, row, "", none, (int)0);
        ReportsText(t, 1, row, "振込先不明", kAlignLeft);
        ReportsAmount(t, 6, row, unknown);
        ++row;
    }
    ReportsTotalRow(t, row, total);
    FinishTablePage(engine, value);
    // A second printing needs a new collection first, or it shows only the heading and a total of
    // 0.
    list.RemoveAll();
}

// Days as one comparable number.
long ReportsDayKey(const CDate& d) { return (long)d.year * 10000 + d.month * 100 + d.day; }

// Takes the receipts of debtors with extended billing from the period start to the document date,
// both days included; an empty start leaves the beginning open. The exchange sort can turn round
// receipts of one day: days 5a, 5b, 3 become 3, 5b, 5a, because 5a changes places with 3.
void WriteDepositList(CReplaceDoc& engine, CString& value) {
    const CDate end = engine.DocumentDate();
    const CDate& start = engine.m_periodStart;
    std::vector<std::unique_ptr<CObvSub>> rows;
    const CReportsDebtors all;
    for (const CCust* c : all) {
        if (!c->Demand.extendedBilling) continue;
        for (INT_PTR i = 0; i < c->Demand.receipts.GetSize(); ++i) {
            const CObvention* r = c->Demand.receipts[i];
            // Only a zero amount is dropped; a negative one is listed and lowers the sums.
            if (!r || r->Val == 0) continue;
            if (ReportsDayKey(r->Date) > ReportsDayKey(end)) continue;
            if (!start.IsEmpty() && ReportsDayKey(r->Date) < ReportsDayKey(start)) continue;
            auto sub = std::make_unique<CObvSub>();
            sub->receiptTime = JapanMakeTime(r->Date.year, r->Date.month, r->Date.day, 0, 0, 0);
            sub->debtorName = c->Name;
            sub->managementNumber = c->NumberID;
            sub->method = r->Method;
            sub->amount = r->Val;
            sub->remark = r->Comment;
            rows.push_back(std::move(sub));
        }
    }
    // Each position takes the earliest of the rows after it, exchanging whenever a later row is
    // strictly earlier: rows of one day may change their order.
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t j = i + 1; j < rows.size(); ++j)
            if (rows[j]->receiptTime < rows[i]->receiptTime) std::swap(rows[i], rows[j]);

    static const DWORD edges[] = {1119, 4111, 6636, 8080, 10773};
    // The four extra rows are the heading and the three closing sums.
    StartTablePage(engine, CTableGeometry{99, -99, edges, 5}, (int)rows.size() + 4, CTableDefaults{21});
    CTableItem& t = engine.m_table;
    static const char* const kHeads[] = {"管理番号", "債務者名", "入金日", "入金額", "入金区分"};
    ReportsHeads(t, kHeads, 5, 0, false);
    int row = 1;
    LONGLONG broughtIn = 0, transfer = 0, total = 0;
    for (const auto& r : rows) {
        ReportsText(t, 0, row, r->managementNumber, kAlignCentre);
        ReportsText(t, 1, row, r->debtorName, kAlignLeft);
        t.SelectColumn(2);
        t.SetTime(r->receiptTime);
        t.SetAlign(kAlignCentre);
        ReportsAmount(t, 3, row, r->amount);
        ReportsText(t, 4, row, r->method == 0 ? "持参" : r->method == 1 ? "振込" : r->method == 2 ? "その他" : "",
                    kAlignCentre);
        if (r->method == 0) broughtIn += r->amount;
        if (r->method == 1) transfer += r->amount;
        // Covers every method, so it can exceed the two sums before it: 10000 brought in, 5000
        // transferred and 2000 by another way close as 10000, 5000 and 17000.
        total += r->amount;
        ++row;
    }
    const std::pair<const char*, LONGLONG> closing[] = {
        {"合計（持参）", broughtIn}, {"合計（振込）", transfer}, {"＊＊ 合計 ＊＊", total}};
    for (const auto& c : closing) {
        ReportsText(t, 0, row, "", kAlignLeft);
        ReportsText(t, 1, row, c.first, kAlignCentre);
        ReportsText(t, 2, row, "", kAlignLeft);
        ReportsAmount(t, 3, row, c.second);
        ReportsText(t, 4, row, "", kAlignLeft);
        ++row;
    }
    FinishTablePage(engine, value);
}

}  // namespace

void CollectMonthlyRemittances(CReplaceDoc& engine, const CString& payDay) {
    CPaymentList& list = engine.GetPaymentList();
    list.RemoveAll();
    const CDate date = engine.DocumentDate();
    const bool allDays = payDay == "すべて";
    auto add = [&](const CCust& c, int claimId, int position, int amount) {
        // The lookup comes before the pay-day filter, which needs its result, so the message about
        // a missing creditor can also appear for a payment that is then left out.
        const CReportsCreditor creditor = ReportsFindCreditor(c, claimId, position);
        // As the remittance page filters: the day the texts name, however each was written; a creditor
        // that cannot be found names no pay day.
        if (!allDays && (!creditor.claim || !SamePayDay(creditor.payDay, payDay))) return;
        list.AddPaymentItemSorted(ReportsAccount(creditor), amount, creditor.shortName, c.Name);
    };
    const CReportsDebtors all;
    for (const CCust* c : all) {
        // The two sources exclude each other: a debtor with extended billing is paid by the
        // month's entries alone, and PlanList is not read even if repayment has started.
        if (c->Demand.extendedBilling) {
            for (INT_PTR i = 0; i < c->Demand.plans.GetSize(); ++i) {
                const CHensaiPlan* plan = c->Demand.plans[i];
                if (!plan) continue;
                const CSendPlan* entry = c->FindRemittance(plan->claimId, date.year, date.month);
                // Skips plans with no entry for the month, entries of 0 or less, and plans not
                // tied to a claim.
                if (!entry || entry->Val <= 0 || plan->claimId == 0) continue;
                add(*c, plan->claimId, (int)i + 1, entry->Val);
            }
        } else if (c->StartHensaiFlag) {
            for (INT_PTR i = 0; i < c->PlanList.GetSize(); ++i) {
                const CHensaiPlan* plan = c->PlanList[i];
                // The same calculation as in the payment schedule, so both agree on the amount of
                // a plan.
                const int amount = plan ? ReportsPlanAmount(*c, *plan, date.year, date.month) : 0;
                if (amount > 0) add(*c, plan->claimId, (int)i + 1, amount);
            }
        }
    }
}

// An unknown name returns notMine with value untouched, so the caller can try another writer.
TableResult ReplaceReportKeyword(CReplaceDoc& engine, const CString& name, CString& value) {
    if (name == "支払予定") WritePaymentSchedule(engine, value);
    else if (name == "破産処理状況") WriteBankruptcyProgress(engine, value);
    else if (name == "振込予定") WriteRemittanceList(engine, value);
    else if (name == "入金一覧１") WriteDepositList(engine, value);
    else if (name == "当月表題") {
        const CDate date = engine.DocumentDate();
        value = FormatEraYear(date.year, date.month) + "年";
        // A month of 0 adds no number, and 月分 then follows the year directly.
        if (date.month) value += IntToText(date.month);
        value += "月分";
        return TableResult::text;
    } else
        return TableResult::notMine;
    return TableResult::table;
}
