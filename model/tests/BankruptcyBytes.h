// Writes bankruptcy and master-list record bytes straight from the file layouts, without the record
// classes, so that older versions and pinned forms are checked against an independent writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/tests/LayoutBytes.h"

namespace bkbytes {

using layoutbytes::Bytes;

inline Bytes DefaultCredit() { return Bytes().u8(1).i32(0).i32(0).texts(8).i32(0); }
inline Bytes DefaultCourt() { return Bytes().u8(1).i32(0).texts(5); }
inline Bytes DefaultSosho() { return Bytes().u8(2).text("").raw(DefaultCredit()).raw(DefaultCourt()).texts(4); }

// The fields of a debt item that fixtures set; everything else is written at its default.
struct Item {
    int32_t claimId = 65535;
    std::string borrowDate;   // versions other than 2
    int64_t borrowMoment = 0; // version 2
    std::string cause;
    int32_t initialAmount = 0, monthlyRepayment = 0, currentAmount = 0;
    std::string purpose, security, borrowReason;
    int32_t totalBorrowed = 0;
    std::string guarantorName, remarks, lastRepaymentDate, kindText;
    std::string fiscalYear, dueDate, guarantorAddress;
    std::string lastBorrowDate;
    int32_t seized = 0, excluded = 0;
    int32_t claimClass = 0, subject = 0, hasSubItems = 0, miscInt1 = 0;
    std::string detailText1, closingDay;
    int32_t basicWage = 0;
    std::vector<std::string> guarantorNames;  // version-2 guarantors holding only a name
    std::vector<Item> subItems;
};

inline Bytes ItemBytes(int v, const Item& it) {
    Bytes o;
    o.u8((uint8_t)v).i32(it.claimId);
    if (v == 2) {
        o.time(it.borrowMoment);
    } else {
        o.text(it.borrowDate);
    }
    o.text(it.cause).i32(it.initialAmount).i32(it.monthlyRepayment).i32(it.currentAmount);
    o.text(it.purpose).text(it.security);
    if (v >= 2) o.text(it.borrowReason);
    if (v >= 4) o.i32(it.totalBorrowed).text(it.guarantorName).text(it.remarks).text(it.lastRepaymentDate);
    if (v >= 5) o.text(it.kindText);
    if (v >= 6) o.text(it.fiscalYear).text(it.dueDate).text(it.guarantorAddress);
    if (v >= 7) o.text(it.lastBorrowDate).text("").text("").i32(it.seized).i32(it.excluded);
    if (v >= 8) {
        o.i32(it.claimClass).i32(it.subject);
        for (int i = 0; i < 7; ++i) o.i32(0);  // separateSatisfaction .. balanceCertificate
        o.i32(it.hasSubItems).i32(it.miscInt1).i32(0);
        o.raw(DefaultSosho());
        o.text(it.detailText1).text("").i32(0).i32(0).i32(0);
        o.texts(10);  // guarantorPostCode .. referenceDate
        o.text(it.closingDay).i32(it.basicWage).i32(0).i32(0);
        o.i32(0);  // unpaid wages
    }
    if (v >= 9) {
        o.i32((int32_t)it.guarantorNames.size());
        for (const std::string& n : it.guarantorNames) o.u8(2).text(n).texts(6);
    }
    if (it.hasSubItems) {
        o.i32((int32_t)it.subItems.size());
        for (const Item& s : it.subItems) o.raw(ItemBytes(9, s));
    }
    return o;
}

// The fields of the bankruptcy data that fixtures set.
struct Extra {
    std::string misc1;
    int32_t courtId = 0;
    std::string caseNumber, dischargeCaseNumber, trusteeName;
    int64_t petition = 0, commencement = 0, hearing = 0, abolition = 0, dischargeHearing = 0, discharge = 0;
    std::vector<Bytes> items;         // debt items, already in their bytes
    std::vector<Bytes> assets;        // simple asset items, already in their bytes
    std::string misc8, courtSection;
    int32_t stepFlags = 0;
    std::string trusteeMail, misc10;
    int32_t miscInt5 = 0;
};

inline Bytes ExtraBytes(int v, const Extra& e) {
    Bytes o;
    o.u8((uint8_t)v).text(e.misc1).texts(6).i32(e.courtId);
    o.text(e.caseNumber).text(e.dischargeCaseNumber).text(e.trusteeName).time(e.petition).time(e.commencement);
    if (v >= 4) o.time(e.hearing).time(e.abolition).time(e.dischargeHearing).time(e.discharge);
    o.i32((int32_t)e.items.size());
    for (const Bytes& b : e.items) o.raw(b);
    if (v >= 2) {
        o.i32((int32_t)e.assets.size());
        for (const Bytes& b : e.assets) o.raw(b);
    }
    if (v >= 3) o.text(e.misc8);
    if (v >= 5) o.text(e.courtSection).i32(e.stepFlags);
    if (v >= 6) {
        o.texts(6).text(e.trusteeMail).texts(4);  // postCode .. mobile, mail, remarks .. finalDate
        o.text("").text(e.misc10);
        o.i32(0).i32(0).i32(0).i32(0).i32(e.miscInt5);
    }
    return o;
}

inline Bytes StockItemBytes(int v, const std::string& first, int32_t value, const std::string& second, int32_t flag = 0) {
    Bytes o;
    o.u8((uint8_t)v).text(first).i32(value).text(second);
    if (v >= 2) o.i32(flag);
    return o;
}

// An inventory row of version 1 or 2 holding a name, a kind, a book value and a remark.
inline Bytes StockItem2Bytes(int v, int32_t isHeading, uint16_t kind, const std::string& name, int64_t book,
                             const std::string& companyName) {
    Bytes o;
    o.u8((uint8_t)v).i32(isHeading).i16((int16_t)kind).i16(0).i32(0).i32(0).text(name);
    o.money(book).money(0).text("").i32(0).text("").money(0).text("");
    o.texts(3).text(companyName).texts(3);  // postCode .. address2, companyName, branch .. fax
    if (v >= 2) {
        for (int i = 0; i < 7; ++i) o.money(0);
        o.i32(0).i32(0).texts(8).i32(0).i32(0);
        for (int i = 0; i < 5; ++i) o.i32(0);
    }
    return o;
}

}  // namespace bkbytes
