#include "recalc/CarriedHistory.h"

#include "core/MessageBox.h"

const char kNoOverpaidLoan[] = "過払いのある取引はありません";
const char kCarryNotSettled[] = "過払金の移動が同じ状態を繰り返すため，計算を打ち切りました。\n精算されていない取引：";

CCarriedHistory::CCarriedHistory(std::vector<CTrade*> loans, const CCalcOptions& opt)
    : m_loans(std::move(loans)), m_opt(opt) {}

bool CCarriedHistory::Recalculate(int i) {
    CHistoryMode mode;
    mode.lateDamages = false;
    CHistoryCalc calc(*m_loans[(size_t)i], m_opt, 0, mode);
    calc.SetAsker(m_asker);
    m_current = i;
    bool ok = calc.Recalculate(true);
    m_rows = calc.Rows();
    return ok;
}

LONGLONG CCarriedHistory::GetTotalBalance() const {
    LONGLONG sum = 0;
    for (const CTrade* t : m_loans) {
        INT_PTR n = t->lines.GetSize();
        if (n) sum += t->lines[n - 1]->remainingPrincipal;
    }
    return sum;
}

bool CCarriedHistory::FindEarliestOverpaidRow(int& loan, int& row) const {
    const CTime now = CTime::GetCurrentTime();
    bool found = false;
    CTime best;
    for (int i = 0; i < (int)m_loans.size(); ++i) {
        const CTrade& t = *m_loans[(size_t)i];
        for (int k = 0; k < (int)t.lines.GetSize(); ++k) {
            const CTorihiki* r = t.lines[k];
            if (IsHandled(r) || r->remainingPrincipal >= 0 || !(r->date < now)) continue;
            if (!found || r->date < best) {
                found = true;
                best = r->date;
                loan = i;
                row = k;
            }
        }
    }
    return found;
}

int CCarriedHistory::FindCarryTarget(int overpaidLoan, CTime date, int& loan, int& row) const {
    for (int i = 0; i < (int)m_loans.size(); ++i) {
        if (i == overpaidLoan) continue;
        const CTrade& t = *m_loans[(size_t)i];
        for (int k = 0; k + 1 < (int)t.lines.GetSize(); ++k) {
            const CTorihiki& s = *t.lines[k];
            const CTorihiki& r = *t.lines[k + 1];
            if (s.remainingPrincipal > 0 && s.date <= date && r.date >= date && !IsHandled(&r)) {
                loan = i;
                row = k;
                return 1;
            }
        }
    }
    int result = 0;
    for (int i = 0; i < (int)m_loans.size(); ++i) {
        if (i == overpaidLoan) continue;
        const CTrade& t = *m_loans[(size_t)i];
        for (int k = 0; k + 1 < (int)t.lines.GetSize(); ++k) {
            const CTorihiki& l = *t.lines[k];
            if (l.remainingPrincipal > 0 && l.date > date) {
                // The last loan in tab order with such a row wins.
                loan = i;
                row = k;
                result = 2;
                break;
            }
        }
    }
    return result;
}

int CCarriedHistory::FindLastBorrowingBefore(int loan, CTime date) const {
    const CTrade& t = *m_loans[(size_t)loan];
    int found = -1;
    for (int k = 0; k < (int)t.lines.GetSize(); ++k) {
        const CTorihiki& r = *t.lines[k];
        if (r.date >= date) break;
        if (r.kind == CTorihiki::kindBorrowing) found = k;
    }
    return found;
}

CTorihiki* CCarriedHistory::InsertAfter(int loan, int row, int kind, CTime date, const CTorihiki& rates, int amount,
                                        const CString& remark) {
    CTorihiki* r = new CTorihiki;
    r->kind = (BYTE)kind;
    r->date = date;
    r->rate = rates.rate;
    r->contractRate = rates.contractRate;
    r->amount = amount;
    r->remark = remark;
    m_loans[(size_t)loan]->lines.InsertAt(row + 1, r);
    return r;
}

bool CCarriedHistory::CarryOverpayments() {
    for (int i = (int)m_loans.size() - 1; i >= 0; --i)
        if (!Recalculate(i)) return false;
    bool any = false, settled = false;
    // Every pass marks one row handled. Two loans that both carried out on one date can pass a few
    // yen back and forth for ever (each repayment goes in before the other's carried borrowing):
    // the carrying stops when a pass would start from a state it started from before, and the
    // bound ends anything else; the user is told which loans were left overpaid.
    size_t bound = 64;
    for (const CTrade* t : m_loans) bound += 2 * (size_t)t->lines.GetSize();
    std::set<std::vector<LONGLONG>> seen;
    for (size_t pass = 0; pass < bound; ++pass) {
        int f = 0, g = 0;
        if (!FindEarliestOverpaidRow(f, g)) {
            settled = true;
            break;
        }
        if (!seen.insert(PassState(f, g)).second) break;
        any = true;
        CTorihiki& G = *m_loans[(size_t)f]->lines[g];
        m_handled.insert(&G);
        const CTime d = G.date;
        int t = 0, s = 0;
        int kind = FindCarryTarget(f, d, t, s);
        CString remark;
        if (kind == 1) {
            const int x = -G.remainingPrincipal;
            remark.Format("過払金%d円を取引%dに移動", x, t + 1);
            InsertAfter(f, g, CTorihiki::kindBorrowing, d, G, x, remark);
            int b = FindLastBorrowingBefore(t, d);
            const CTorihiki& rates = b >= 0 ? *m_loans[(size_t)t]->lines[b] : G;
            remark.Format("取引%dの過払金を入金", f + 1);
            InsertAfter(t, s, CTorihiki::kindRepayment, d, rates, x, remark);
            if (!Recalculate(f) || !Recalculate(t)) return false;
        } else if (kind == 2) {
            const CTorihiki& L = *m_loans[(size_t)t]->lines[s];
            const CTime ld = L.date;
            const CTrade& F = *m_loans[(size_t)f];
            if (g + 1 < (int)F.lines.GetSize() && F.lines[g + 1]->date < ld) continue;
            int b = FindLastBorrowingBefore(f, ld);
            const CTorihiki& ratesF = b >= 0 ? *F.lines[b] : L;
            CTorihiki* n = InsertAfter(f, g, CTorihiki::kindBorrowing, ld, ratesF, 0, CString());
            if (!Recalculate(f)) return false;
            LONGLONG owed = -((LONGLONG)n->remainingPrincipal + n->remainingInterest);
            if (!FitsInt32(owed)) {
                AskUser(m_asker, kAmountOutOfRange, MB_OK);
                return false;
            }
            n->amount = (int)owed;
            n->remark.Format("過払金%d円と未払利息%d円を取引%dに移動", -n->remainingPrincipal, -n->remainingInterest,
                             t + 1);
            if (!Recalculate(f)) return false;
            int bt = FindLastBorrowingBefore(t, ld);
            const CTorihiki& L2 = *m_loans[(size_t)t]->lines[s];
            const CTorihiki& ratesT = bt >= 0 ? *m_loans[(size_t)t]->lines[bt] : L2;
            remark.Format("取引%dの過払金を入金", f + 1);
            InsertAfter(t, s, CTorihiki::kindRepayment, ld, ratesT, n->amount, remark);
            if (!Recalculate(t)) return false;
        }
    }
    if (!any) {
        AskUser(m_asker, kNoOverpaidLoan, MB_OK);
        return false;
    }
    if (!settled) {
        CString text = kCarryNotSettled;
        std::vector<int> open = UnsettledLoans();
        for (size_t i = 0; i < open.size(); ++i) text.AppendFormat("%s取引%d", i ? "，" : "", open[i] + 1);
        AskUser(m_asker, text, MB_OK);
    }
    return Recalculate(0);
}

std::vector<LONGLONG> CCarriedHistory::PassState(int loan, int row) const {
    // Where the pass starts (loan, date and overpaid amounts of its row), how many overpaid rows are
    // left to carry, and every loan's end balances. A pass that only marks a row handled leaves one
    // row fewer, so it never looks like a repeat.
    const CTime now = CTime::GetCurrentTime();
    const CTorihiki& r = *m_loans[(size_t)loan]->lines[row];
    LONGLONG open = 0;
    for (const CTrade* t : m_loans)
        for (INT_PTR k = 0; k < t->lines.GetSize(); ++k)
            open += !IsHandled(t->lines[k]) && t->lines[k]->remainingPrincipal < 0 && t->lines[k]->date < now;
    std::vector<LONGLONG> state = {loan, r.date.GetTime(), r.remainingPrincipal, r.remainingInterest, open};
    for (const CTrade* t : m_loans) {
        const INT_PTR n = t->lines.GetSize();
        state.push_back(n ? t->lines[n - 1]->remainingPrincipal : 0);
        state.push_back(n ? t->lines[n - 1]->remainingInterest : 0);
    }
    return state;
}

std::vector<int> CCarriedHistory::UnsettledLoans() const {
    const CTime now = CTime::GetCurrentTime();
    std::vector<int> open;
    for (int i = 0; i < (int)m_loans.size(); ++i) {
        const CTrade& t = *m_loans[(size_t)i];
        for (INT_PTR k = 0; k < t.lines.GetSize(); ++k) {
            const CTorihiki* r = t.lines[k];
            if (!IsHandled(r) && r->remainingPrincipal < 0 && r->date < now) {
                open.push_back(i);
                break;
            }
        }
    }
    return open;
}
