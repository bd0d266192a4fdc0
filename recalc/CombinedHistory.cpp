#include "recalc/CombinedHistory.h"

#include <algorithm>

#include "core/MessageBox.h"
#include "model/Saikens.h"

const char kCombineTypeMismatch[] = "取引のタイプが違うため，一本化できません";
const char kCombineBorrowingInAdvancePeriod[] = "前取り期間中の新規の借入があり，合算できません";
const char kCombineIgnoreEnteredQuestion[] =
    "入力された利率を無視して，利息制限法の利率で計算を行いますか？\n利息制限法で利率を入力している場合は「はい」を選んでください。";

CCombinedHistory::CCombinedHistory(const CCalcOptions& opt) : m_opt(opt), m_calc(m_trade, opt, 0) {}

bool CCombinedHistory::Build(const CSaikens& claim, const std::vector<int>& selection, const CAsker& asker) {
    m_trade.lines.DeleteAll();
    m_sumOfBalances = 0;
    bool first = true;
    for (INT_PTR i = 0; i < claim.loans.GetSize(); ++i) {
        if (!selection.empty()) {
            bool chosen = false;
            for (int s : selection) chosen = chosen || s == (int)i;
            if (!chosen) continue;
        }
        const CTrade& loan = *claim.loans[i];
        if (first) {
            m_trade.loanFlags = loan.loanFlags;
            first = false;
        } else if (loan.loanFlags != m_trade.loanFlags) {
            AskUser(asker, kCombineTypeMismatch, MB_OK);
            return false;
        }
        INT_PTR n = loan.lines.GetSize();
        if (n) m_sumOfBalances += loan.lines[n - 1]->remainingPrincipal;
        for (INT_PTR k = 0; k < n; ++k) {
            auto row = std::make_unique<CTorihiki>();
            row->CopyFrom(*loan.lines[k]);
            if (m_trade.loanFlags & CTrade::flagAdvanceInterest) {
                const CTorihiki* before = nullptr;
                for (INT_PTR j = 0; j < m_trade.lines.GetSize(); ++j)
                    if (!(m_trade.lines[j]->date > row->date)) before = m_trade.lines[j];
                if (before && before->kind == CTorihiki::kindBorrowing && before->dueDate > row->date &&
                    (row->amount != 0 || row->advanceInterest != 0)) {
                    AskUser(asker, kCombineBorrowingInAdvancePeriod, MB_OK);
                    return false;
                }
            }
            InsertRowInOrder(m_trade, row.release());
        }
    }
    firstDay = (m_trade.loanFlags & CTrade::flagFirstDayCounts) ? 1 : 0;
    overpaymentCode = m_trade.overpaymentRateCode != 0 ? m_trade.overpaymentRateCode : 501;
    return true;
}

CHistoryMode CCombinedHistory::Mode() const {
    CHistoryMode m;
    m.repairDates = false;
    m.lateDamages = false;
    m.combinedRateStep = true;
    m.ignoreEnteredRates = ignoreEnteredRates;
    m.overpaymentCode = overpaymentCode;
    m.storeInterestTotal = false;
    m.fromEnteredRates = false;
    return m;
}

double CCombinedHistory::GetOverpaymentRate(CTime date) {
    m_calc.SetMode(Mode());
    return m_calc.OverpaymentRate(date);
}

bool CCombinedHistory::Recalculate(bool applyCeiling, const CAsker& asker) {
    m_calc.SetMode(Mode());
    m_calc.SetFirstDay(firstDay);
    m_calc.SetAsker(asker);
    return m_calc.Recalculate(applyCeiling);
}

bool CCombinedHistory::RunCeiling(CSaikens& claim, const CAsker& asker) {
    if (AskUser(asker, kCombineIgnoreEnteredQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES) ignoreEnteredRates = true;
    if (!Recalculate(true, asker)) return false;
    m_trade.recalcFlag = 1;
    LONGLONG owed = m_trade.remainingPrincipal < 0 ? -(LONGLONG)m_trade.remainingPrincipal : 0;
    claim.historySum = (int)std::min<LONGLONG>(owed, 0x7FFFFFFF);
    return true;
}

bool CCombinedHistory::EditRow(const CKeyedRow& keyed, CTorihiki* changing, CSaikens* claim, CCust* cust,
                               const CAsker& asker) {
    if (!EnterKeyedRow(m_trade, keyed, changing, claim, cust, asker)) return false;
    return Recalculate(false, asker);
}
