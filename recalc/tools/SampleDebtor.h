// The sample debtor of the demo data: one claim of two loans, the first overpaid, both recalculated
// under the ceiling. Shared by the generator of data/DATA and its test.
#pragma once

#include "model/Cust.h"
#include "model/Saikens.h"
#include "recalc/HistoryCalc.h"

inline CTorihiki* SampleRow(CTime date, int kind, double rate, int amount) {
    CTorihiki* r = new CTorihiki;
    r->date = date;
    r->kind = (BYTE)kind;
    r->rate = r->contractRate = rate;
    r->amount = amount;
    return r;
}

// The options the sample was recalculated with: overpayment interest, the lower of entered rate and ceiling.
inline CCalcOptions SampleOptions() {
    CCalcOptions o;
    o.flags = CCalcOptions::flagOverpaymentInterest;
    o.extFlags = CCalcOptions::extLowerOfEntered;
    return o;
}

inline void FillSampleDebtor(CCust& cust) {
    cust.ID = 0x00000101;
    cust.Name = "見本　太郎";
    cust.Yomi = "ミホン　タロウ";
    cust.Postcode = "100-0001";
    cust.Address1 = "東京都千代田区千代田1-1";
    CSaikens* claim = new CSaikens;
    // Registered as the creditor dialog registers one: its short, official and branch names.
    claim->credit.shortName = "見本信販";
    claim->credit.officialName = "見本信販株式会社";
    claim->credit.branchName = "本店";
    cust.CreditList.Add(claim);
    // Loan 1: 500,000 at 29.2 % in 2000, 20,000 a month for five years: overpaid.
    CTrade* one = new CTrade;
    one->description = "カードローン";
    one->overpaymentRateCode = 501;
    one->lines.Add(SampleRow(NoonOf(2000, 4, 10), 0, 29.2, 500000));
    for (int i = 1; i <= 60; ++i)
        one->lines.Add(SampleRow(NoonOf(2000 + (3 + i) / 12, (3 + i) % 12 + 1, 10), 1, 29.2, 20000));
    claim->loans.Add(one);
    // Loan 2: 300,000 at 27 % in 2003, 10,000 a month for two years: still owing.
    CTrade* two = new CTrade;
    two->description = "キャッシング";
    two->overpaymentRateCode = 501;
    two->lines.Add(SampleRow(NoonOf(2003, 6, 1), 0, 27, 300000));
    for (int i = 1; i <= 24; ++i)
        two->lines.Add(SampleRow(NoonOf(2003 + (5 + i) / 12, (5 + i) % 12 + 1, 1), 1, 27, 10000));
    claim->loans.Add(two);
    for (INT_PTR i = 0; i < claim->loans.GetSize(); ++i) {
        CTrade& loan = *claim->loans[i];
        CHistoryCalc calc(loan, SampleOptions(), 0);
        calc.Recalculate(true);
        loan.recalcFlag = 1;
    }
    claim->recalculatedPrincipal = one->remainingPrincipal + two->remainingPrincipal;
    claim->flags = CSaikens::flagNoticeSent | CSaikens::flagNoticeSent2 | CSaikens::flagPrincipalLeft;
    cust.flags |= CCust::flagCreditorsEntered;
}
