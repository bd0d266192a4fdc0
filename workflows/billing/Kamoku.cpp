/*
 * Supplies the cash ledger's entry forms with account items, suggested amounts and payee names.
 * The item list is cached together with its folder and file time: Refresh decides whether the
 * cache still holds and calls Load only when it doesn't. The other functions keep no state and
 * compute from the case or lists passed in. Those that yield an amount return false without
 * touching the output when they find no source for it.
 */
#include "workflows/billing/Kamoku.h"
#include "workflows/billing/BillingUtil.h"

#include <climits>

#include "common/Prefecture.h"
#include "common/TextConvert.h"
#include "core/Archive.h"
#include "core/Exception.h"
#include "core/File.h"
#include "core/MessageBox.h"
#include "model/Daifuku.h"

namespace {

CString KamokuPath(const CString& folder) { return OtherFilePath(folder, "KAMOKU.LST"); }

}  // namespace

void CKamokuList::Refresh(const CString& otherFolder) {
    if (otherFolder != m_folder) {
        // A damaged file leaves the items held: none of another folder's.
        items.RemoveAll();
        // Zero counts as older than the new folder's file, so the time check below leads to a
        // load.
        fileTime = CTime(0);
        m_folder = otherFolder;
    }
    CFileStatus status;
    if (CFile::GetStatus(KamokuPath(otherFolder), status)) {
        // A failed Load leaves fileTime as it was, so the next Refresh tries again.
        if (status.m_mtime > fileTime) Load(otherFolder);
        return;
    }
    items.RemoveAll();
    for (const char* item : kLedgerBuiltInItems) items.Add(item);
    // A file that turns up later is then read, even if it is older than the one last loaded.
    fileTime = CTime(0);
}

BOOL CKamokuList::Load(const CString& otherFolder) {
    CFile file;
    CFileException error;
    if (!file.Open(KamokuPath(otherFolder), CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary, &error)) {
        if (error.m_cause != CFileException::fileNotFound) AfxMessageBox(error.GetErrorMessage(), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    try {
        // Read into a local list first, so that an exception halfway leaves items untouched.
        CStringArray read;
        CArchive ar(&file, CArchive::load);
        WORD small = 0;
        ar >> small;
        DWORD count = small;
        // Counts below 0xFFFF fit the WORD; 0xFFFF itself announces a DWORD with the real count,
        // so 70000 items are stored as 0xFFFF, then 70000.
        if (small == 0xFFFF) ar >> count;
        // Every text takes at least its one length byte.
        if ((ULONGLONG)count > ar.BytesLeft()) ar.ThrowGeneric();
        for (DWORD i = 0; i < count; ++i) {
            CString s;
            ar >> s;
            read.Add(s);
        }
        ar.Close();
        CFileStatus status;
        if (file.GetStatus(status)) fileTime = status.m_mtime;
        file.Close();
        items.RemoveAll();
        for (INT_PTR i = 0; i < read.GetSize(); ++i) items.Add(read[i]);
        return TRUE;
    } catch (const CException& e) {
        file.Abort();
        AfxMessageBox(e.GetErrorMessage(), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
}

bool DepositKindAmount(const CCust& cust, const CString& kind, int& amount) {
    const auto& plans = cust.Demand.plans;
    LONGLONG sum = 0;
    if (kind == "報酬の頭金") {
        // Claim id 0 marks the fee's own plan; the first one found decides.
        for (INT_PTR i = 0; i < plans.GetSize(); ++i) {
            if (plans[i] && plans[i]->claimId == 0) {
                amount = plans[i]->downPayment;
                return true;
            }
        }
        return false;
    }
    if (kind == "債権者への返済の頭金" || kind == "債権者への一括返済分") {
        const bool lumpSums = kind == "債権者への一括返済分";
        for (INT_PTR i = 0; i < plans.GetSize(); ++i) {
            const CHensaiPlan* p = plans[i];
            if (!p || p->claimId == 0) continue;
            sum += p->downPayment;
            // With one plan of 50000 down and another of a single 300000 payment, the lump-sum
            // kind gives 350000, the down-payment kind 50000. Without creditor plans both give 0
            // and still succeed.
            if (lumpSums && p->downPayment == 0 && p->times == 1 && p->monthAmounts.GetSize() > 0) sum += p->monthAmounts[0];
        }
        amount = ClampToInt(sum);
        return true;
    }
    if (kind == "報酬の清算金") {
        const auto& items = cust.FeeCalc.costItems;
        for (INT_PTR i = 0; i < items.GetSize(); ++i) {
            const CCostItem* item = items[i];
            if (!item) continue;
            const LONGLONG v = item->amount;
            const bool minus = StartsWith(item->name, "前受金") || StartsWith(item->name, "着手金") || StartsWith(item->name, "値引");
            // Deductions count by size whatever their sign: a fee of 300000 with 着手金 entered as
            // 100000 or -100000 leaves 200000.
            sum += minus ? -(v < 0 ? -v : v) : v;
        }
        amount = ClampToInt(sum);
        return true;
    }
    return false;
}

bool OverpaymentRefund(const CCust& cust, const CString& creditorName, int& amount) {
    for (INT_PTR i = 0; i < cust.PlanList.GetSize(); ++i) {
        const CHensaiPlan* p = cust.PlanList[i];
        const CSaikens* claim = p ? cust.FindSaikensById(p->claimId) : nullptr;
        if (!claim || claim->credit.shortName != creditorName) continue;
        // Widened before negating, since the lowest int has no positive counterpart. A plan total
        // of -500000 gives a refund of 500000.
        amount = ClampToInt(-(LONGLONG)p->amount);
        return true;
    }
    return false;
}

std::vector<CString> BuildPayeeList(const CString& officeAddress,
                                    const std::vector<std::pair<CString, CString>>& courtNameAndAddress,
                                    const std::vector<CString>& creditorOfficialNames) {
    std::vector<CString> list = {"事務所", "依頼者"};
    const CString prefecture = FindPrefecture(officeAddress);
    // Without a known prefecture, courts and public offices are both left out; only the fixed
    // payees remain.
    if (!prefecture.IsEmpty()) {
        for (const auto& [name, address] : courtNameAndAddress)
            if (StartsWith(address, prefecture)) list.push_back(name);
        for (const CString& name : creditorOfficialNames)
            if (name.Find("法務局") >= 0 || name.Find("市役所") >= 0) list.push_back(name);
    }
    for (const char* s : {"郵便局", "弁護士会", "司法協会"}) list.push_back(s);
    return list;
}
