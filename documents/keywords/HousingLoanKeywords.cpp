#include "documents/keywords/HousingLoanKeywords.h"

#include <string>
#include <vector>

#include "common/Amount.h"
#include "documents/engine/ReplaceDoc.h"
#include "model/Cust.h"
#include "model/Resche.h"
#include "model/SaiHome.h"

namespace {

const char kT1[] = "(1) 再生計画認可の決定の確定の時までに弁済期が到来する元本に関する条項\r\n";
const char kT2[] = "(2)再生計画認可の決定の確定の時までに生ずる利息・損害金に関する条項\r\n";
const char kT3[] = "(2) 再生計画認可の決定の確定の時までに生ずる利息・損害金に関する条項\r\n";
const char kT4[] =
    "(3)再生計画認可の決定の確定の時までに弁済期が到来しない元本及びこれに対する約定利率による利息に関する条項\r\n";
const char kT5[] = "○再生計画認可の決定の確定の時までに弁済期が到来しない元本に加算し、（３）に従って弁済する。\r\n";
const char kT6[] = "(4) 弁済額の算定にあたり端数等の調整の必要が生じた場合には、最終弁済額にて調整するものとする。\r\n";
const char kT7[] = "(5) 上記変更事項を除く他は原契約書の各条項に従うものとする。";
const char kT8[] =
    "□上記に加え、毎　月　日及び　月　日限り元本額の　　パーセントに相当する金員（半年賦分・合計　回）を弁済する。\r\n";
const char kT9[] = "□　年　月の期間は、毎月　日限り元本額の　パーセントに相当する金員（月賦分・合計　回）を弁済する。\r\n";
const char kT10[] =
    "□上記に加え，毎　月　日及び　月　日限り元本額の　パーセントに相当する金員（半年賦分・合計　回）を弁済する。\r\n";
const char kT11[] =
    "□上記に加え，毎　月　日及び　月　日限り，元本総額の　パーセントに相当する部分に，約定利息による利息を付して元利均等"
    "方式により計算した毎回の分割弁済額（半年賦分・合計　回）を弁済する。\r\n";
const char kT12[] = "□　年　月の期間（元本猶予期間という）は毎月　日限り，\r\n";
const char kT13[] = "　□元本　円及び約定利息による利息・\r\n";
const char kT14[] = "□上記に加え，元本猶予期間は，毎　月　日及び　月　日限り\r\n";
const char kT15[] = "　□元本　円（及び約定利率による利息）・\r\n";
const char kT16[] = "　□元本及び利率による利息の合計額　円\r\n";
const char kT17[] =
    "　　（半年賦分・合計　回）を弁済する。元本猶予期間終了後の　年　月の期間は，毎　月　日及び　月　日限り，元本猶予期間満了"
    "時点の元本総額の　パーセントに相当する部分に，約定利率　による利息を付して元利均等方式により計算した毎回の分割弁済額（"
    "半年賦分・合計　回）を弁済する。\r\n";

CString Num(long long v) { return CString(std::to_string(v)); }

// The pieces the clause texts are built from, for one entry.
struct Clause {
    const CSaiHome& h;
    CString company, branch;

    int Method() const { return h.Method; }
    bool Bonus() const { return h.BonusWariai != 0.0; }
    CString D() const { return h.PayDay ? Num(h.PayDay) : CString(); }
    static CString N(long long x) { return x ? Num(x) : CString(); }
    static CString Span(long long m) {
        CString s;
        if (m % 12 == 0) s.Format("%lld年", m / 12);
        else s.Format("%lld年%lld月", m / 12, m % 12);
        return s;
    }
    static CString YM(long long m) {
        CString s;
        s.Format("%lld年%lld月", m / 12, m % 12);
        return s;
    }
    CString Dates(int first, int second) const {
        CString s;
        s.Format("%d月%d日及び%d月%d日", first, (int)h.PayDay, second, (int)h.PayDay);
        return s;
    }
    CString DatesA() const { return Dates(h.MonthOfWinterBonus, h.MonthOfSummerBonus); }
    CString DatesB() const { return Dates(h.MonthOfSummerBonus, h.MonthOfWinterBonus); }
    CString Rm() const { return FormatRate(100.0 - h.BonusWariai); }
    CString Rb() const { return FormatRate(h.BonusWariai); }
    static CString Amt(long long x) { return FormatAmount(x); }
    long long P() const { return h.Times; }

    CString MonthlySentence(const char* mark) const {
        return CString(mark) + Span(P()) + "の期間は、毎月" + D() + "日限り元本額の" + Rm() +
               "パーセントに相当する金員（月賦分・合計" + N(P()) + "回）を弁済する。\r\n";
    }
    CString BonusSentence(const char* mark) const {
        return CString(mark) + "上記に加え、毎" + DatesA() + "限り元本額の" + Rb() +
               "パーセントに相当する金員（半年賦分・合計" + N(P() / 6) + "回）を弁済する。\r\n";
    }
    CString ParagraphA() const {
        CString s = MonthlySentence("○");
        if (Bonus()) s += BonusSentence("○");
        return s + "○下記（３）に加算し、（３）に従って弁済する。\r\n";
    }
    CString Body() const {
        CString s;
        if (Method() == 0) {
            return CString(kT1) + ParagraphA() + kT2 + ParagraphA() + kT4 + "　原契約書の記載された金員を支払うものとする。\r\n" +
                   kT6 + kT7;
        }
        if (Method() == 1) {
            s = CString(kT1) + kT5 + kT3 + kT5 + kT4;
            s += "○最終弁済期を" + Span(h.ExtendedMonth) + "延長し、毎月" + D() + "日限り、元本総額の" + Rm() +
                 "パーセントに相当する部分に、約定利息を付して元利均等方式により計算した金額（月賦分・合計" + N(P()) +
                 "回）を弁済する。\r\n";
            if (Bonus())
                s += "○上記に加え、毎" + DatesA() + "限り元本額の" + Rb() +
                     "パーセントに相当する部分に約定利息を付して元利均等方式により計算した金額（半年賦分・合計" +
                     N(P() / 6) + "回）を弁済する。\r\n";
            return s + kT6 + kT7;
        }
        if (Method() == 2) {
            s = CString(kT1) + kT5 + kT3 + kT5 + kT4;
            s += "○最終弁済期を" + Span(h.ExtendedMonth) + "延長し、元本返済一部猶予期間を" + Span(P()) + "設定する。\r\n";
            s += "○元本返済一部猶予期間は毎月" + D() + "日限り、" + Amt(h.NewMonthInSaisei) +
                 "円を支払う。元本返済一部猶予期間満了後は、毎月" + D() +
                 "日限り、元本返済一部猶予期間満了時点の元本総額の" + Rm() +
                 "パーセントに相当する部分に、約定利息を付して元利均等方式により計算した金額（月賦分）を弁済する。";
            if (Bonus())
                s += "○上記に加え、元本返済一部猶予期間は、毎" + DatesA() + "限り、" + Amt(h.NewBonusInSaisei) +
                     "円を支払う。元本返済一部猶予期間満了後は、毎" + DatesA() + "限り元本額の" + Rb() +
                     "パーセントに相当する部分に約定利息を付して元利均等方式により計算した金額（半年賦分）を弁済する。\r\n";
            return s + kT6 + kT7;
        }
        return CString(kT6) + kT7;
    }
    CString ClauseNumber(const char* one, const char* two, const char* three) const {
        return Method() == 0 ? one : Method() == 1 ? two : Method() == 2 ? three : "";
    }

    CString Contents() const {
        CString s = "別紙　（住宅特別条項１９９条" + ClauseNumber("１項", "２項", "３項") + "）\r\n";
        s += "債権者　" + company + "　" + branch + "についての住宅資金特別条項\r\n";
        s += "１　対象となる住宅資金貸付債権\r\n";
        s += "　　年　　月　　日付、　　約定書（以下原契約書という。）に基づき、上記債権者が再生債務者に対して有する貸付債権\r\n";
        s += "□　上記債権者は、この再生計画を認可する決定が確定した場合には、これまでにあった保証会社の保証債務の履行がなかった"
             "ものとみなされ、上記の住宅資金貸付債権を有することとなる。\r\n";
        s += "２　条項の内容\r\n";
        s += "上記１の住宅資金貸付債権の弁済については、再生計画認可の決定の確定した日から、以下の通りとする。\r\n";
        return s + Body();
    }
    CString Method1() const {
        CString s = "住宅特別条項199条" + ClauseNumber("1項", "2項", "3項") + "）\r\n";
        s += "　１　住宅資金貸付債権を有する債権者の氏名又は名称（民事再生規則99条1号\r\n";
        s += "　　" + company + "　" + branch + "\r\n";
        s += "２　対象となる住宅資金貸付債権\r\n";
        s += "　令和○○年○○月○○日付○○契約書（以下「原契約書」という。）に基づき、上記債権者が再生債務者に対して有する貸金債権\r\n";
        s += "３　住宅及び住宅の敷地の表示（民事再生規則99条2号）\r\n";
        s += "\t別紙物件目録記載のとおり\r\n";
        s += "４　抵当権の表示（民事再生規則99条3号）\r\n";
        s += "\t別紙抵当権目録記載のとおり\r\n";
        s += "５　住宅資金特別条項の内容\r\n";
        if (Method() == 0) s += "再生計画認可決定の確定した日以降、原契約書の各条項に従い支払う。\r\n";
        else if (Method() == 1 || Method() == 2) s += Body();
        return s;
    }
    CString Fill1() const {
        if (Method() == 0)
            return MonthlySentence("■") + (Bonus() ? BonusSentence("■") : CString(kT8)) +
                   "■下記（３）に加算し、（３）に従って弁済する。\r\n";
        if (Method() == 1 || Method() == 2)
            return CString(kT9) + kT8 + "□下記（３）に加算し、（３）に従って弁済する。\r\n";
        return CString();
    }
    CString Fill2() const {
        if (Method() == 0) return MonthlySentence("■") + (Bonus() ? BonusSentence("■") : CString(kT10));
        if (Method() == 1 || Method() == 2) return CString(kT9) + kT10;
        return CString();
    }
    CString Fill3() const {
        auto sentences = [&](long long period, long long monthly, long long bonusCount) {
            CString s = "■　 " + YM(period) + "の期間は毎月" + D() + "日限り元本額の" + Rm() +
                        "パーセントに相当する部分に，約定利率による利息を付して元利均等方式により計算した毎回の分割弁済額（月"
                        "賦分・計" +
                        N(monthly) + "回）を弁済する。\r\n";
            if (Bonus())
                s += "■上記に加え，毎" + DatesB() + "限り，元本総額の" + Rb() +
                     "パーセントに相当する部分に，約定利息による利息を付して元利均等方式により計算した毎回の分割弁済額（半"
                     "年賦分・合計" +
                     N(bonusCount) + "回）を弁済する。\r\n";
            else
                s += kT11;
            return s;
        };
        const long long c = h.remainingMonthlyPayments;
        if (Method() == 0) return sentences(c, c, h.remainingBonusPayments);
        if (Method() == 1) {
            // The extended term: every month of it is a monthly payment.
            const long long S = h.ExtendedMonth + c;
            return sentences(S, S, S / 6);
        }
        if (Method() == 2)
            return CString("□　年　月の期間は毎月　日限り元本額の　パーセントに相当する部分に，約定利率による利息を付して元利均"
                           "等方式により計算した毎回の分割弁済額（月賦分・計　回）を弁済する。\r\n") +
                   kT11;
        return CString();
    }
    CString Fill45(bool fifth) const {
        if (Method() == 2) {
            const long long R = (long long)h.remainingMonthlyPayments - P();
            CString s = "■" + YM(P()) + "の期間（元本猶予期間という）は，毎月" + D() + "日限り，\r\n";
            s += "　■元本" + Amt(P() * h.NewMonthInSaisei) + "円及び約定利率による利息・\r\n";
            s += kT16;
            s += "　　（月賦分・計" + N(P()) + "回）を弁済する。元本猶予期間終了後の" + YM(R) + "の期間は，毎月" + D() +
                 "日限り，元本猶予期間満了時点の元本総額の" + Rm() +
                 "パーセントに相当する部分に，約定利率による利息を付して元利均等方式により計算した毎回の分割弁済額（月賦"
                 "分・計" +
                 N(R) + "回）を弁済する。\r\n";
            if (Bonus()) {
                CString rate;
                rate.Format("%2.4f", h.Rate);
                s += "■上記に加え，元本猶予期間は毎" + DatesB() + "限り\r\n";
                s += "　■元本" + Amt(P() * h.NewBonusInSaisei / 6) + "円（及び約定利率による利息）・\r\n";
                s += "　□元本及び約定利率による利息の合計　円\r\n";
                s += "　　（半年賦分・合計" + N(P() / 6) + "回）を弁済する。元本猶予期間満了後の" + YM(R) + "の期間は，毎" +
                     DatesB() + "限り，元本猶予期間満了時点の元本総額の" + Rb() + "パーセントに相当する部分に，約定利率" +
                     rate +
                     "による利息を付して元利均等方式により計算した毎回の分割弁済額（半年賦分・合計" + N(R / 6) +
                     "回）を弁済する。\r\n";
            } else {
                s += "□上記に加え，元本猶予期間は毎　月　日及び　月　日限り\r\n";
                s += kT15;
                s += "　□元本及び約定利率による利息の合計　円\r\n";
                s += "　　（半年賦分・合計　回）を弁済する。元本猶予期間満了後の　年　月の期間は，毎　月　日及び　月　日限り，"
                     "元本猶予期間満了時点の元本総額の　パーセントに相当する部分に，約定利率　による利息を付して元利均等方式"
                     "により計算した毎回の分割弁済額（半年賦分・合計　回）を弁済する。\r\n";
            }
            return s;
        }
        if (Method() != 0 && Method() != 1) return CString();
        CString s = CString(kT12) + kT13;
        if (fifth) s += "　□元本及び約定利率による利息の合計　　円\r\n";
        s += fifth ? "　　（月賦分・計　回）を弁済する。元本猶予期間終了後の　年　月の期間は，毎月　日限り，元本猶予期間満了時の"
                     "元本総額の　パーセントに相当する部分に，約定利率による利息を付して元利均等方式により計算した毎回の分割弁"
                     "済額（月賦分・計　回）を弁済する。\r\n"
                   : "　　（月賦分・計　回）を弁済する。元本猶予期間終了後の　年　月の期間は，毎月　日限り，元本猶予期間満了時の"
                     "元本総額の　パーセントに相当する部分に，約定利率による利息を付して元利均等方式により計算した毎月の分割弁"
                     "済額（月賦分・計　回）を弁済する。\r\n";
        return s + kT14 + kT15 + kT16 + kT17;
    }
};

}  // namespace

int ReplaceHousingLoanCreditorKeyword(CReplaceDoc& engine, const CString& field, CString& value, CCust* cust) {
    value.Empty();
    if (!cust) return 1;
    const auto& homes = cust->Reschedule.homeLoans;
    const CSaiHome* entry = engine.m_homeLoanEntry;
    if (!entry && homes.GetSize() == 0) return 1;
    // The claim's entry as the housing-loan list shows it.
    if (!entry && engine.m_homeLoanClaimId != 0) entry = HomeLoanOf(cust->Reschedule, engine.m_homeLoanClaimId);
    if (!entry) {
        // None chosen (or the chosen one is gone): the list's first, whose claim the creditor
        // keywords of this document then describe.
        const std::vector<CSaiHome*> shown = HomeLoansOnce(cust->Reschedule);
        if (shown.empty()) return 1;
        entry = shown.front();
        int row = cust->FindSaikensIndexById(entry->claimId);
        if (row >= 0) cust->rememberedClaimRow = row;
    }
    Clause clause{*entry, CString(), CString()};
    if (const CCredit* credit = cust->FindCreditBySaikensId(entry->claimId)) {
        clause.company = credit->shortName;
        clause.branch = credit->branchName;
    }
    if (field == "返済内容") value = clause.Contents();
    else if (field == "返済方法１") value = clause.Method1();
    else if (field == "原債権者") value = entry->formerCreditor.IsEmpty() ? clause.company : entry->formerCreditor;
    else if (field == "債権者名") value = clause.company;
    else if (field == "条項") value = clause.Method() == 0 ? "１項" : clause.Method() == 1 ? "２項" : clause.Method() == 2 ? "３項" : "○項";
    else if (field == "返済１") value = clause.Fill1();
    else if (field == "返済２") value = clause.Fill2();
    else if (field == "返済３") value = clause.Fill3();
    else if (field == "返済４") value = clause.Fill45(false);
    else if (field == "返済５") value = clause.Fill45(true);
    return 1;
}
