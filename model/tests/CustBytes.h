// Writes debtor-file bytes straight from the record layouts, without the production serializers,
// so that tests can build files of older versions and check what the serializers write.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/tests/LayoutBytes.h"

namespace custbytes {

using Bytes = std::vector<uint8_t>;

// Built with the shared layout writer; Bytes here is the plain byte vector it fills.
using Out = layoutbytes::Bytes;

// A bank account, version 1: ten texts, the extra-number kind and the extra number.
inline Bytes Account(const std::string& bank = "", const std::string& holder = "") {
    Out o;
    o.u8(1).text(bank);
    for (int i = 0; i < 7; ++i) o.text("");
    o.text(holder).text("").u8(0).text("");
    return o.b;
}

// Bankruptcy data of version 1: seven spare texts, the court, two case numbers, the trustee, two
// dates and the debt items (none).
inline Bytes ExtraV1(const std::string& caseNumber, int64_t petition) {
    Out o;
    o.u8(1);
    for (int i = 0; i < 7; ++i) o.text("");
    o.i32(0).text(caseNumber).text("").text("").time(petition).time(0).i32(0);
    return o.b;
}

// Rehabilitation data of version 1, without persons or claims.
inline Bytes Resche1(const std::string& number, int y, int m, int d, double rate) {
    Out o;
    o.u8(1).u32(0).i32(0);
    for (int i = 0; i < 8; ++i) o.i32(100 * i);
    o.i32(0).text(number).i32(0).i32(0).date(y, m, d).i32(0).f64(rate);
    return o.b;
}

// A household budget item.
inline Bytes RecPay(bool income, const std::string& name, int monthly) {
    Out o;
    o.u8(1).i32(income ? 1 : 0).text(name).i32(monthly).i32(0).i32(0);
    return o.b;
}

// A document made, version 1.
inline Bytes Bunsho(int y, int m, int d, const std::string& file, const std::string& title) {
    Out o;
    o.u8(1).date(y, m, d).text(file).text(title);
    return o.b;
}

inline Bytes List(const std::vector<Bytes>& items) {
    Out o;
    o.i32((int)items.size());
    for (const Bytes& i : items) o.raw(i);
    return o.b;
}

// The case record's fields; embedded records and lists are given as their bytes.
struct Cust {
    int id = 0;
    uint32_t flags = 0, flags2 = 0;
    std::string Name, Yomi, Postcode, Address1, Address2, Birthday, Tel, Born, Comment;
    int FlagCorp = 0;
    std::string PresidentName;
    int64_t Created = 0, Modified = 0;
    std::string caseLog;
    uint8_t startHensai = 0, wakaiOnly = 0;
    int payMonth = 0, paySummer = 0, payWinter = 0;
    uint8_t summerMonth = 7, winterMonth = 12;
    Bytes extra;
    uint8_t extraByte1 = 0, extraByte2 = 0;
    Bytes credits = List({}), house1 = List({}), house2 = List({});
    std::string chousabi1, chousabi2;
    Bytes plans = List({});
    std::string staff;
    Bytes secondAccount;
    int64_t deadline = 0;
    Bytes documents = List({});
    Bytes resche;
    std::string oldAddress, oldName, jininbi, introduce;
    int rateCode = 0, corva = 0;
    Bytes demand;
    Bytes stock = List({});
    std::string v8a[6];  // Houshin .. OfficeName
    int deposit = 0;
    std::string v8b[6];  // Attention .. photoFile
    Bytes transferAccount, successor, feeCalc;
    std::string v11[6], v12[6];
};

// The header: fields 1 to 18.
inline void WriteHeader(Out& o, const Cust& c, int version) {
    o.u8(version).i32(c.id).u32(c.flags).u32(c.flags2);
    for (const std::string* s : {&c.Name, &c.Yomi, &c.Postcode, &c.Address1, &c.Address2, &c.Birthday, &c.Tel, &c.Born,
                                 &c.Comment})
        o.text(*s);
    o.i32(c.FlagCorp).text(c.PresidentName).time(c.Created).time(c.Modified).text(c.caseLog);
}

inline Bytes WriteCust(const Cust& c, int version) {
    Out o;
    WriteHeader(o, c, version);
    o.u8(c.startHensai).u8(c.wakaiOnly).i32(c.payMonth).i32(c.paySummer).i32(c.payWinter);
    o.u8(c.summerMonth).u8(c.winterMonth).raw(c.extra).u8(c.extraByte1).u8(c.extraByte2);
    o.raw(c.credits).raw(c.house1);
    if (version >= 2) o.raw(c.house2).text(c.chousabi1).text(c.chousabi2);
    o.raw(c.plans);
    if (version >= 2) o.text(c.staff);
    if (version >= 3) o.raw(c.secondAccount).time(c.deadline).raw(c.documents);
    if (version >= 4) o.raw(c.resche);
    if (version >= 5)
        o.text(c.oldAddress).text(c.oldName).text(c.jininbi).text(c.introduce).i32(c.rateCode).i32(c.corva);
    if (version >= 6) o.raw(c.demand);
    if (version >= 7) o.raw(c.stock);
    if (version >= 8) {
        for (const std::string& s : c.v8a) o.text(s);
        o.i32(c.deposit);
        for (const std::string& s : c.v8b) o.text(s);
        o.raw(c.transferAccount);
    }
    if (version >= 9) o.raw(c.successor);
    if (version >= 10) o.raw(c.feeCalc);
    if (version >= 11)
        for (const std::string& s : c.v11) o.text(s);
    if (version >= 12)
        for (const std::string& s : c.v12) o.text(s);
    return o.b;
}

}  // namespace custbytes
