#include "model/StockItem.h"

#include "model/RecordList.h"

IMPLEMENT_SERIAL(CStockItem2, CObject, 1)
IMPLEMENT_SERIAL(CStockItem, CObject, 1)

namespace {
struct KindName {
    int kind;
    const char* text;
};
const KindName kKindNames[] = {
    {1, "現金"},       {2, "預金"},        {3, "有価証券"},     {4, "保険"},
    {5, "ゴルフ会員権"}, {10, "その他の会員権"}, {11, "土地"},         {12, "建物"},
    {13, "製品在庫・仕掛品"}, {14, "原材料"},  {15, "機械装置"},     {16, "車両運搬具"},
    {17, "備品"},       {18, "家財道具類"},   {20, "電話加入権"},   {21, "受取手形"},
    {22, "小切手"},     {23, "売掛金"},      {24, "貸付金"},       {25, "出資金"},
    {26, "配当金"},     {27, "保証金"},      {28, "敷金"},         {29, "退職金"},
    {30, "過払金"},     {31, "非上場株式"},   {255, "その他"},
};

CStockItem2* NewRow(int kind, bool heading) {
    CStockItem2* r = new CStockItem2;
    r->kind = (WORD)kind;
    if (heading) {
        r->isHeading = 1;
        r->name = CStockItem2::GetKindText(kind);
    } else {
        r->isAddRow = 1;
    }
    return r;
}
}  // namespace

const int CStockItem2::kKinds[] = {1,  2,  3,  4,  5,  10, 11, 12, 13, 14, 15, 16, 17, 18,
                                   20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 255};
const int CStockItem2::kKindCount = (int)(sizeof(kKinds) / sizeof(kKinds[0]));

CString CStockItem2::GetKindText(int kind) {
    for (const KindName& k : kKindNames) {
        if (k.kind == kind) return k.text;
    }
    return CString();
}

void CStockItem2::BuildNewInventory(CRecList<CStockItem2>& list) {
    list.DeleteAll();
    for (int i = 0; i < kKindCount; ++i) {
        list.Add(NewRow(kKinds[i], true));
        if (kKinds[i] != 1) list.Add(NewRow(kKinds[i], false));
    }
}

bool CStockItem2::InsertMissingHeadings(CRecList<CStockItem2>& list) {
    bool inserted = false;
    for (int kind : {30, 31}) {
        INT_PTR other = -1;
        bool found = false;
        for (INT_PTR i = 0; i < list.GetSize(); ++i) {
            const CStockItem2* r = list.GetAt(i);
            if (!r || !r->isHeading) continue;
            if (r->kind == kind) found = true;
            if (r->kind == 255 && other < 0) other = i;
        }
        if (found) continue;
        // Without a heading of その他 the new kind goes to the end.
        INT_PTR at = other >= 0 ? other : list.GetSize();
        list.InsertAt(at, NewRow(kind, true));
        list.InsertAt(at + 1, NewRow(kind, false));
        inserted = true;
    }
    return inserted;
}

void CStockItem2::CopyFrom(const CStockItem2& o) {
    version = o.version;
    isHeading = o.isHeading;
    kind = o.kind;
    isAddRow = o.isAddRow;
    headingToggle = o.headingToggle;
    headingNumber = o.headingNumber;
    name = o.name;
    bookValue = o.bookValue;
    appraisedValue = o.appraisedValue;
    remarks = o.remarks;
    miscInt1 = o.miscInt1;
    miscText1 = o.miscText1;
    realisationValue = o.realisationValue;
    miscText2 = o.miscText2;
    postCode = o.postCode;
    address1 = o.address1;
    address2 = o.address2;
    companyName = o.companyName;
    branchName = o.branchName;
    phone = o.phone;
    fax = o.fax;
    freePropertyAmount = o.freePropertyAmount;
    extraValue1 = o.extraValue1;
    extraValue2 = o.extraValue2;
    extraValue3 = o.extraValue3;
    miscMoney1 = o.miscMoney1;
    miscMoney2 = o.miscMoney2;
    miscMoney3 = o.miscMoney3;
    hasEvidence = o.hasEvidence;
    expansionRequest = o.expansionRequest;
    extraInfo1 = o.extraInfo1;
    extraInfo2 = o.extraInfo2;
    extraInfo3 = o.extraInfo3;
    miscText3 = o.miscText3;
    miscText4 = o.miscText4;
    miscText5 = o.miscText5;
    miscText6 = o.miscText6;
    miscText7 = o.miscText7;
    extraFlag1 = o.extraFlag1;
    extraFlag2 = o.extraFlag2;
    miscInt2 = o.miscInt2;
    miscInt3 = o.miscInt3;
    miscInt4 = o.miscInt4;
    miscInt5 = o.miscInt5;
    miscInt6 = o.miscInt6;
}

void CStockItem2::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        version = 2;
        ar << version << isHeading << kind << isAddRow << headingToggle << headingNumber << name;
        bookValue.Serialize(ar);
        appraisedValue.Serialize(ar);
        ar << remarks << miscInt1 << miscText1;
        realisationValue.Serialize(ar);
        ar << miscText2 << postCode << address1 << address2 << companyName << branchName << phone << fax;
    } else {
        ar >> version >> isHeading >> kind >> isAddRow >> headingToggle >> headingNumber >> name;
        bookValue.Serialize(ar);
        appraisedValue.Serialize(ar);
        ar >> remarks >> miscInt1 >> miscText1;
        realisationValue.Serialize(ar);
        ar >> miscText2 >> postCode >> address1 >> address2 >> companyName >> branchName >> phone >> fax;
        if (version < 2) return;
    }
    freePropertyAmount.Serialize(ar);
    extraValue1.Serialize(ar);
    extraValue2.Serialize(ar);
    extraValue3.Serialize(ar);
    miscMoney1.Serialize(ar);
    miscMoney2.Serialize(ar);
    miscMoney3.Serialize(ar);
    SerializeFields(ar, hasEvidence, expansionRequest, extraInfo1, extraInfo2, extraInfo3, miscText3, miscText4,
                    miscText5, miscText6, miscText7, extraFlag1, extraFlag2, miscInt2, miscInt3, miscInt4, miscInt5,
                    miscInt6);
}

void CStockItem::CopyFrom(const CStockItem& o) {
    version = o.version;
    firstText = o.firstText;
    value = o.value;
    secondText = o.secondText;
    flag = o.flag;
}

void CStockItem::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << version << firstText << value << secondText << flag;
    } else {
        ar >> version >> firstText >> value >> secondText;
        if (version < 2) {
            flag = value != 0 ? 1 : 0;
            version = 2;
        } else {
            ar >> flag;
        }
    }
}
