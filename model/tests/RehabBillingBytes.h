// Writes rehabilitation and billing record streams straight from the file layouts, without the
// record classes, so that pinned forms and older versions are checked against an independent writer.
// Each struct starts at the record's defaults; a builder takes the version to write.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/tests/LayoutBytes.h"

namespace rbbytes {

using layoutbytes::Bytes;

// A date as it stands in the streams: its own version byte, then year, month and day as 16-bit
// values, 7 bytes in all. The all-zero default is the empty date. The version is a field so that a
// test can write a date carrying another number.
struct Date {
    int16_t y = 0, m = 0, d = 0;
    uint8_t ver = 1;
};
// The casts are required because braces reject narrowing from int; a value outside 16 bits would
// not keep its number. The version is fixed at 1 here, so a fixture that needs another sets ver
// afterwards.
inline Date D(int y, int m, int d) { return Date{(int16_t)y, (int16_t)m, (int16_t)d, 1}; }
inline void Put(Bytes& o, const Date& d) { o.u8(d.ver).i16(d.y).i16(d.m).i16(d.d); }

// Writes a 32-bit element count and then the elements in order, so an empty list is four zero
// bytes. Callers pass lambdas because the overloaded name Put cannot be deduced as F, and because
// the lambda is where a versioned element is given its version.
template <class T, class F>
void PutList(Bytes& o, const std::vector<T>& list, F put) {
    o.i32((int32_t)list.size());
    for (const T& e : list) put(o, e);
}

// ---- rehabilitation ----

struct Person {
    // Records with a single layout here keep the version as a field and are written by Put; those
    // with several take it as a builder argument. A default person is 61 bytes: version 1, five
    // empty texts 5, date 7, Bekkyo 4 and eleven integers 44.
    uint8_t ver = 1;
    std::string Name;
    Date Birthday;
    std::string Relation;
    int32_t Bekkyo = 0;
    std::string Address, Pref, City;
    // Index order is stream order. The braces zero the array; without them a record declared
    // without an initializer, as the fixtures do, would hold indeterminate numbers.
    std::array<int32_t, 11> ints{};  // Kubun .. CostSum
};
inline void Put(Bytes& o, const Person& p) {
    o.u8(p.ver).text(p.Name);
    Put(o, p.Birthday);
    o.text(p.Relation).i32(p.Bekkyo).text(p.Address).text(p.Pref).text(p.City);
    for (int32_t v : p.ints) o.i32(v);
}

// Fields are declared in stream order, and a version mark covers the fields from its line down to
// the next mark. The defaults have to equal those of a new CSaiItem, because the tests compare
// both byte for byte.
struct SaiItem {
    int32_t claimId = 0;
    std::string Kind = "貸金";
    int32_t Val = 0;
    std::string OtherVal;
    int32_t Ninpi = 0, Igiari = 0, Iginashi = 0;
    std::string Comment;
    uint8_t Kubun = 0;  // v2
    int32_t Mikomarerugaku = 0;
    std::string Cause, MortgageAim;
    int32_t Songai = 0, enforceableTitle = 0;
    std::string CreditNumber, SaikenNumber;
    int32_t Ganpon = 0;
    std::string Igiriyu, Todokedebi;  // v3
    std::string Igimoushitatebi;      // v4
    int32_t objectedAmount = 0;
    std::string Keiyakubi;
    int32_t JutakuBetsujo = 0;
    uint8_t deleted = 0;  // v5
    int32_t checkFlags = 0, spare1 = 0, spare2 = 0;
    std::string spareText1, spareText2, spareText3;
};
// Writes the record as version v would have: the version byte, the first block, then each later
// block that v includes. Fields newer than v are left out even when they hold values.
inline Bytes SaiItemBytes(int v, const SaiItem& s) {
    Bytes o;
    o.u8((uint8_t)v).i32(s.claimId).text(s.Kind).i32(s.Val).text(s.OtherVal).i32(s.Ninpi).i32(s.Igiari);
    o.i32(s.Iginashi).text(s.Comment);
    // The gates use >= because a version keeps all earlier blocks and appends its own. Version 3
    // therefore writes the first block, this one and the two texts of version 3, and stops there.
    if (v >= 2) {
        o.u8(s.Kubun).i32(s.Mikomarerugaku).text(s.Cause).text(s.MortgageAim).i32(s.Songai).i32(s.enforceableTitle);
        o.text(s.CreditNumber).text(s.SaikenNumber).i32(s.Ganpon);
    }
    if (v >= 3) o.text(s.Igiriyu).text(s.Todokedebi);
    if (v >= 4) o.text(s.Igimoushitatebi).i32(s.objectedAmount).text(s.Keiyakubi).i32(s.JutakuBetsujo);
    if (v >= 5) {
        o.u8(s.deleted).i32(s.checkFlags).i32(s.spare1).i32(s.spare2);
        o.text(s.spareText1).text(s.spareText2).text(s.spareText3);
    }
    return o;
}

// The two tables carry separate counts and neither is tied to RepayTimes, so a test can write
// tables of unequal length.
struct Plan2 {
    int32_t claimId = 0, Credit = 0, RepayOnMonth = 0, RepayOnBonus = 0, RepayTimes = 0;
    std::vector<int32_t> amounts, bonusAmounts;
    int32_t StartOffset = 0, Shougaku = 0;
};
inline Bytes Plan2Bytes(int v, const Plan2& p) {
    Bytes o;
    o.u8((uint8_t)v).i32(p.claimId).i32(p.Credit).i32(p.RepayOnMonth).i32(p.RepayOnBonus).i32(p.RepayTimes);
    // Each table is a count followed by its values. The version 2 and 3 fields come after both
    // tables, so their offset depends on the table lengths.
    o.i32((int32_t)p.amounts.size());
    for (int32_t a : p.amounts) o.i32(a);
    o.i32((int32_t)p.bonusAmounts.size());
    for (int32_t a : p.bonusAmounts) o.i32(a);
    if (v >= 2) o.i32(p.StartOffset);
    if (v >= 3) o.i32(p.Shougaku);
    return o;
}

// With empty texts this is 17 bytes, one for the version, one for Daiben and one for each of the
// 15 texts. That is the smallest size a mortgage count can be checked against.
struct Mortgage {
    uint8_t ver = 1, Daiben = 0;
    std::array<std::string, 15> texts;  // Name .. spareText5
};
inline void Put(Bytes& o, const Mortgage& m) {
    o.u8(m.ver).u8(m.Daiben);
    for (const auto& t : m.texts) o.text(t);
}

// kindCode is a raw byte that tells category lines from detail lines; the writer passes it through
// unchanged, so tests can use old and new codes alike.
struct SeisanItem {
    uint8_t kindCode = 0;
    std::string Name;
    int32_t Price = 0, CleanupPrice = 0;
    std::array<std::string, 4> v2texts;   // detail1 .. Yukamenseki
    std::array<std::string, 17> v3texts;  // Kouzo .. spareText5
    std::vector<Mortgage> mortgages;
};
inline Bytes SeisanItemBytes(int v, const SeisanItem& s) {
    Bytes o;
    o.u8((uint8_t)v).u8(s.kindCode).text(s.Name).i32(s.Price).i32(s.CleanupPrice);
    if (v >= 2)
        for (const auto& t : s.v2texts) o.text(t);
    if (v >= 3) {
        for (const auto& t : s.v3texts) o.text(t);
        // The mortgage list closes the record, so with no mortgages the last four bytes are its
        // count. The damaged-count test overwrites exactly those bytes and depends on this
        // position.
        PutList(o, s.mortgages, [](Bytes& b, const Mortgage& m) { Put(b, m); });
    }
    return o;
}

// The nonzero defaults, such as 4.0, 14.0, 25 and 60, mirror those of a new CSaiHome. Both rates
// are written as 8-byte doubles, the first starting at offset 13.
struct SaiHome {
    int32_t claimId = 0;
    int16_t BukkenNumber = 0, TeitouNumber = 0;
    int32_t Zandaka = 0;
    double Rate = 4.0, SongaiRate = 14.0;
    int32_t HensaiInSaisei = 0, SongaiInSaisei = 0;
    int16_t Times = 0;
    double BonusWariai = 0.0;
    std::array<int32_t, 8> repay{};  // RepayOnMonthBefore .. RepayOnBonusAfter
    int16_t PayDay = 25, MonthOfSummerBonus = 7, MonthOfWinterBonus = 1;
    int32_t ZandakaAtEntaiStart = 0;
    Date EntaiDate, SaiseiKettei;
    std::string remarks;
    int16_t Method = 0, spareShort = 0, ExtendedMonth = 60;
    int32_t Gengaku = 0;
    std::array<std::string, 4> v2texts;  // formerCreditor, spareText1..3
    int32_t remainingMonthlyPayments = 0, remainingBonusPayments = 0, spareInt = 0;
};
// Version 1 ends with Gengaku and version 2 appends its texts and integers. The two dates sit in
// the middle with their own version bytes, so they are written by Put between the runs of plain
// fields.
inline Bytes SaiHomeBytes(int v, const SaiHome& h) {
    Bytes o;
    o.u8((uint8_t)v).i32(h.claimId).i16(h.BukkenNumber).i16(h.TeitouNumber).i32(h.Zandaka).f64(h.Rate);
    o.f64(h.SongaiRate).i32(h.HensaiInSaisei).i32(h.SongaiInSaisei).i16(h.Times).f64(h.BonusWariai);
    for (int32_t r : h.repay) o.i32(r);
    o.i16(h.PayDay).i16(h.MonthOfSummerBonus).i16(h.MonthOfWinterBonus).i32(h.ZandakaAtEntaiStart);
    Put(o, h.EntaiDate);
    Put(o, h.SaiseiKettei);
    o.text(h.remarks).i16(h.Method).i16(h.spareShort).i16(h.ExtendedMonth).i32(h.Gengaku);
    if (v >= 2) {
        for (const auto& t : h.v2texts) o.text(t);
        o.i32(h.remainingMonthlyPayments).i32(h.remainingBonusPayments).i32(h.spareInt);
    }
    return o;
}

// List elements are written in their newest forms.
struct Resche {
    // The members below follow stream order, and a version mark covers those up to the next one. A
    // fixture for an older version leaves later members at these defaults, which is what the
    // upgraded record is expected to write.
    uint32_t flags = 0;
    std::vector<Person> persons;
    std::array<int32_t, 8> income{};  // IncomeTwoYear .. TotalPay
    std::vector<SaiItem> claims;
    std::string Number = "令和  年（再  ）第    号";
    int32_t CreditSum = 0, RealPay = 0;
    Date Moushitate;
    int32_t PayLimit = 0;
    double HensaiRate = 0.0;
    std::vector<Plan2> plans;  // v2
    int16_t startYear = 0, startMonth = 0, BonusOfSummer = 6, BonusOfWinter = 12, Interval = 1;
    std::vector<SeisanItem> liquidationItems;  // v3
    int32_t Shougaku = 0;                      // v4
    int16_t Hasu = 100;
    int32_t HasuFirst = 0;
    std::vector<SaiHome> homeLoans;  // v5
    uint8_t RescheType = 0;
    std::array<Date, 2> v6dates;   // KaishiKettei, NinkaKettei
    std::array<Date, 13> v7dates;  // Mendan .. spareDate3
    uint32_t stepMask = 0, planOptions = 0;
    std::array<std::string, 13> v8texts;  // commissionerName .. spareText3
    std::array<int32_t, 3> spareInts{};
};
// Here v selects the blocks of the outer record alone. The element builders get fixed numbers, 5,
// 3, 3 and 2, which must rise together with the newest version of each class, or the bytes would
// stop matching what CResche stores.
inline Bytes RescheBytes(int v, const Resche& r) {
    Bytes o;
    o.u8((uint8_t)v).u32(r.flags);
    PutList(o, r.persons, [](Bytes& b, const Person& p) { Put(b, p); });
    for (int32_t x : r.income) o.i32(x);
    PutList(o, r.claims, [](Bytes& b, const SaiItem& s) { b.raw(SaiItemBytes(5, s)); });
    o.text(r.Number).i32(r.CreditSum).i32(r.RealPay);
    Put(o, r.Moushitate);
    o.i32(r.PayLimit).f64(r.HensaiRate);
    if (v >= 2) {
        PutList(o, r.plans, [](Bytes& b, const Plan2& p) { b.raw(Plan2Bytes(3, p)); });
        o.i16(r.startYear).i16(r.startMonth).i16(r.BonusOfSummer).i16(r.BonusOfWinter).i16(r.Interval);
    }
    // The liquidation list stands between the version 2 and version 4 blocks. Blocks must stay in
    // ascending version order, since a reader of an older stream simply stops after the last block
    // it has.
    if (v >= 3) PutList(o, r.liquidationItems, [](Bytes& b, const SeisanItem& s) { b.raw(SeisanItemBytes(3, s)); });
    if (v >= 4) o.i32(r.Shougaku).i16(r.Hasu).i32(r.HasuFirst);
    if (v >= 5) {
        PutList(o, r.homeLoans, [](Bytes& b, const SaiHome& h) { b.raw(SaiHomeBytes(2, h)); });
        o.u8(r.RescheType);
    }
    if (v >= 6)
        for (const Date& d : r.v6dates) Put(o, d);
    if (v >= 7) {
        for (const Date& d : r.v7dates) Put(o, d);
        o.u32(r.stepMask).u32(r.planOptions);
    }
    if (v >= 8) {
        for (const auto& t : r.v8texts) o.text(t);
        for (int32_t x : r.spareInts) o.i32(x);
    }
    return o;
}

// ---- billing ----

struct Bill {
    // A default line is 12 bytes: version, DummyFlag, two one-byte empty texts and two 32-bit
    // amounts.
    uint8_t ver = 1, DummyFlag = 0;
    std::string Name;
    int32_t Val = 0, Fee = 0;
    std::string Comment;
};
inline void Put(Bytes& o, const Bill& b) { o.u8(b.ver).u8(b.DummyFlag).text(b.Name).i32(b.Val).i32(b.Fee).text(b.Comment); }

struct BillMonth {
    uint8_t ver = 1;
    int32_t caseId = 0;
    Date TimeStamp, billMonth, PayLimit;
    uint8_t state = 0;
    std::string Number, Name;
    int32_t Val = 0;
    std::string Comment;
    std::vector<Bill> lines;
};
// The dates need separate Put calls because each brings its own version byte. The lines come last,
// after all fields of the month.
inline void Put(Bytes& o, const BillMonth& m) {
    o.u8(m.ver).i32(m.caseId);
    Put(o, m.TimeStamp);
    Put(o, m.billMonth);
    Put(o, m.PayLimit);
    o.u8(m.state).text(m.Number).text(m.Name).i32(m.Val).text(m.Comment);
    PutList(o, m.lines, [](Bytes& b, const Bill& l) { Put(b, l); });
}

struct Obvention {
    uint8_t ver = 1;
    std::string Number, Name;
    uint8_t Method = 0;
    // The trailing underscore is needed: a member named Date would clash with the type name used
    // to declare it.
    Date Date_;
    int32_t Val = 0;
    int16_t Delay = 0;
    std::string Comment;
    int64_t ProcessTime = 0;
};
inline void Put(Bytes& o, const Obvention& r) {
    o.u8(r.ver).text(r.Number).text(r.Name).u8(r.Method);
    Put(o, r.Date_);
    o.i32(r.Val).i16(r.Delay).text(r.Comment).time(r.ProcessTime);
}

struct SendPlan {
    uint8_t ver = 1, Status = 0;
    int32_t claimId = 0;
    Date planMonth;
    int32_t Val = 0, Fee = 0;
    std::string Comment;
};
inline void Put(Bytes& o, const SendPlan& s) {
    o.u8(s.ver).u8(s.Status).i32(s.claimId);
    Put(o, s.planMonth);
    o.i32(s.Val).i32(s.Fee).text(s.Comment);
}

struct CreditAccount {
    // This record starts at version 2 although its layout is the same 9 bytes for either number;
    // the version changes the meaning of the amount, not the stream.
    uint8_t ver = 2;  // 2: collected amounts hold their invoiced fees; 1 read and written back as held
    int32_t claimId = 0, collectedAmount = 0;
};
inline void Put(Bytes& o, const CreditAccount& c) { o.u8(c.ver).i32(c.claimId).i32(c.collectedAmount); }

struct Daifuku {
    uint8_t Kind = 0;
    Date Date_;
    int32_t Val = 0;
    std::string Comment;
    std::array<int32_t, 6> v2ints{};  // TatekaeFlag, TenkiFlag, Liquidation, spare1, MyOrder, spare2
    uint8_t Account = 0, spareByte1 = 0, spareByte2 = 0;
    std::string Aite, kindText, spareText;
};
// Version 2 appends the six integers, and version 3 the three bytes and three texts. A ledger
// inside a demand is written with all of them whatever the demand's version is.
inline Bytes DaifukuBytes(int v, const Daifuku& d) {
    Bytes o;
    o.u8((uint8_t)v).u8(d.Kind);
    Put(o, d.Date_);
    o.i32(d.Val).text(d.Comment);
    if (v >= 2)
        for (int32_t x : d.v2ints) o.i32(x);
    if (v >= 3) o.u8(d.Account).u8(d.spareByte1).u8(d.spareByte2).text(d.Aite).text(d.kindText).text(d.spareText);
    return o;
}

// A repayment plan in its version-3 form.
struct Plan {
    int32_t claimId = 0;
    uint8_t state = 0;
    std::array<int32_t, 10> ints{};  // startYear .. spareValue
    std::vector<int32_t> monthAmounts;
    std::vector<uint8_t> monthFlags;
    std::string stateText, planText;
    double rate = 0.0;
    std::array<int32_t, 3> spare{};
};
// The month tables share a single count: all amounts come first, then all flags. Amounts 100 and
// 200 with flags 1 and 0 are written as 2, 100, 200, 1, 0.
inline void Put(Bytes& o, const Plan& p) {
    o.u8(3).i32(p.claimId).u8(p.state);
    for (int32_t x : p.ints) o.i32(x);
    o.i32((int32_t)p.monthAmounts.size());
    for (int32_t a : p.monthAmounts) o.i32(a);
    // There must be at least as many flags as amounts, or at() throws std::out_of_range; surplus
    // flags are not written.
    for (size_t i = 0; i < p.monthAmounts.size(); ++i) o.u8(p.monthFlags.at(i));
    o.text(p.stateText).text(p.planText).f64(p.rate);
    for (int32_t x : p.spare) o.i32(x);
}

struct Demand {
    int32_t extendedBilling = 0, feeBillingFlag = 0, hasFeePlan = 0;
    Plan feePlan;
    std::string PayDay = "末";
    std::vector<BillMonth> bills;
    std::vector<Obvention> receipts;
    int32_t Azukarikin = 0;
    std::vector<Plan> plans;
    std::vector<SendPlan> remittances;
    std::vector<CreditAccount> creditAccounts;
    int32_t alertSet = 0;
    Date alertDate;
    uint8_t alertKind = 0;
    std::vector<Daifuku> ledger;                 // written in version 3
    std::array<std::string, 4> v2texts;         // alertMessage, spareText1..3
};
// The only difference between versions 1 and 2 is the four texts at the end. Nested plans, bills
// and ledger lines keep the same form for both.
inline Bytes DemandBytes(int v, const Demand& d) {
    Bytes o;
    o.u8((uint8_t)v).i32(d.extendedBilling).i32(d.feeBillingFlag).i32(d.hasFeePlan);
    // The fee plan has no count or placeholder of its own. The nonzero flag just written is what
    // tells a reader that a plan follows; with 0, PayDay comes next.
    if (d.hasFeePlan) Put(o, d.feePlan);
    o.text(d.PayDay);
    PutList(o, d.bills, [](Bytes& b, const BillMonth& m) { Put(b, m); });
    PutList(o, d.receipts, [](Bytes& b, const Obvention& r) { Put(b, r); });
    o.i32(d.Azukarikin);
    PutList(o, d.plans, [](Bytes& b, const Plan& p) { Put(b, p); });
    PutList(o, d.remittances, [](Bytes& b, const SendPlan& s) { Put(b, s); });
    PutList(o, d.creditAccounts, [](Bytes& b, const CreditAccount& c) { Put(b, c); });
    o.i32(d.alertSet);
    Put(o, d.alertDate);
    o.u8(d.alertKind);
    PutList(o, d.ledger, [](Bytes& b, const Daifuku& l) { b.raw(DaifukuBytes(3, l)); });
    if (v >= 2)
        for (const auto& t : d.v2texts) o.text(t);
    return o;
}

}  // namespace rbbytes

// ---- moving records through an in-memory archive ----

#include "model/tests/RecordIo.h"

namespace rbbytes {

using recio::Load;
using recio::LoadError;
using recio::Store;

}  // namespace rbbytes
