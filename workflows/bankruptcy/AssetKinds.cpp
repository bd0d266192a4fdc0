#include "workflows/bankruptcy/AssetKinds.h"

#include <climits>
#include <string>

#include "common/Amount.h"
#include "common/TypedNumber.h"
#include "model/Cust.h"

namespace {

using S = CStockItem2;
using AF = CAssetField;

AF T(int id, const char* label, CString S::*f) { return {id, label, AF::text, f, nullptr, nullptr}; }
AF M(int id, const char* label, CMoney S::*f) { return {id, label, AF::amount, nullptr, f, nullptr}; }
AF FlagField(int id, const char* label, int S::*f) { return {id, label, AF::flag, nullptr, nullptr, f}; }
AF Comment(const char* label = "備考：") { return {1183, label, AF::multiline, &S::remarks, nullptr, nullptr}; }

const std::vector<CAssetDialogForm> kDialogs = {
    {345, "財産項目（現金）", 1263, false, false, false, "", "",
     {M(1263, "金額：", &S::bookValue), Comment()}},
    {357, "財産項目（預貯金）", 1290, false, false, false, "財産（預金）を登録しました。", "財産(預金）を修正しました。",
     {T(1093, "金融機関名：", &S::name), T(1583, "支店名：", &S::extraInfo1), T(1584, "種類：", &S::extraInfo2),
      T(1585, "口座番号：", &S::extraInfo3), M(1289, "残高：", &S::bookValue), FlagField(1587, "相殺予定あり", &S::extraFlag1),
      M(1290, "回収見込額：", &S::appraisedValue), Comment(), FlagField(1590, "通帳等がある", &S::hasEvidence)}},
    {352, "財産項目（有価証券・会員権）", 1290, false, false, false, "財産(上場株式・ゴルフ会員権等）を登録しました。",
     "財産(上場株式・ゴルフ会員権）を修正しました。",
     {T(1093, "財産の内容：", &S::name), T(1244, "銘柄：", &S::companyName), T(1583, "数量：", &S::extraInfo1),
      T(1584, "証券番号：", &S::extraInfo2), T(1585, "証券の所在：", &S::extraInfo3), M(1289, "簿価額：", &S::bookValue),
      M(1290, "回収見込額：", &S::appraisedValue), FlagField(1590, "取引相場資料", &S::hasEvidence), Comment()}},
    {346, "財産項目（保険）", 1290, false, false, false, "財産(保険）を登録しました。", "財産(保険）を修正しました。",
     {T(1093, "保険会社：", &S::name), T(1583, "保険種類：", &S::extraInfo1), T(1584, "証券番号：", &S::extraInfo2),
      M(1289, "名目額：", &S::bookValue), M(1290, "解約返戻金：", &S::appraisedValue), FlagField(1590, "証券あり", &S::hasEvidence),
      Comment()}},
    {475, "財産項目（会員権）", 1290, false, false, false, "財産(会員権）を登録しました。", "財産(会員権）を修正しました。",
     {T(1093, "種類：", &S::name), T(1583, "名称：", &S::extraInfo1), T(1244, "運営会社：", &S::companyName),
      T(1094, "〒：", &S::postCode), T(1096, "住所：", &S::address1), T(1105, "電話：", &S::phone),
      M(1289, "取得価額：", &S::bookValue), M(1290, "回収見込額：", &S::appraisedValue), FlagField(1590, "証拠", &S::hasEvidence),
      Comment()}},
    {349, "財産項目（不動産）", 1290, false, false, false, "財産(不動産）を登録しました。", "財産(不動産）を修正しました。",
     {T(1093, "種類：", &S::name), T(1583, "所在地：", &S::extraInfo1), T(1584, "地番又は家屋番号：", &S::extraInfo2),
      T(1585, "地目・種類：", &S::extraInfo3), M(1289, "評価額：", &S::bookValue), M(1615, "被担保債権額：", &S::extraValue1),
      M(1290, "回収見込額：", &S::appraisedValue), FlagField(1590, "評価証明書等あり", &S::hasEvidence),
      FlagField(1587, "査定書あり", &S::extraFlag1), FlagField(1618, "被担保債権残高証明書あり", &S::extraFlag2), Comment()}},
    {358, "財産項目（在庫商品等）", 1290, false, false, false, "財産(在庫商品）を登録しました。", "財産(在庫商品）を修正しました。",
     {T(1093, "品名：", &S::name), T(1583, "数量：", &S::extraInfo1), T(1584, "所在場所：", &S::extraInfo2),
      T(1585, "換価可能性：", &S::extraInfo3), M(1289, "簿価等", &S::bookValue), M(1290, "回収見込額：", &S::appraisedValue),
      Comment()}},
    {347, "財産項目（自動車）", 1290, false, false, true, "財産(自動車）を登録しました。", "財産(自動車）を修正しました。",
     {T(1093, "車名：", &S::name), T(1583, "年式：", &S::extraInfo1), T(1584, "登録番号：", &S::extraInfo2),
      T(1585, "保管場所：", &S::extraInfo3), M(1289, "簿価：", &S::bookValue), M(1290, "回収見込額：", &S::appraisedValue),
      FlagField(1587, "所有権留保あり", &S::extraFlag1), FlagField(1618, "車検証又は登録事項証明書", &S::extraFlag2), Comment()}},
    {354, "財産項目（電話加入権）", 1290, false, false, false, "財産(電話）を登録しました。", "財産(電話）を修正しました。",
     {T(1093, "電話番号：", &S::name), T(1583, "所在場所：", &S::extraInfo1), FlagField(1590, "電話加入権あり", &S::hasEvidence),
      FlagField(1587, "休止の有無", &S::extraFlag1), M(1289, "時価：", &S::bookValue), M(1615, "滞納料金：", &S::extraValue1),
      M(1290, "回収見込額：", &S::appraisedValue), Comment()}},
    {353, "財産項目（手形・小切手）", 1290, false, false, false, "財産（手形・小切手）を登録しました。",
     "財産(手形・小切手）を修正しました。",
     {T(1244, "振出人会社名：", &S::companyName), T(1220, "支店名又は担当者名：", &S::branchName),
      T(1094, "郵便番号：", &S::postCode), T(1170, "住所：", &S::address1), T(1097, "", &S::address2),
      T(1105, "電話番号：", &S::phone), T(1106, "FAX番号：", &S::fax), T(1093, "手形小切手番号：", &S::name),
      T(1583, "裏書人：", &S::extraInfo1), T(1584, "支払期日：", &S::extraInfo2), M(1289, "額面：", &S::bookValue),
      M(1290, "回収見込額：", &S::appraisedValue), Comment("回収できない理由等：")}},
    {355, "財産項目（売掛金・貸付金）", 1126, false, true, false, "財産(売掛金）を登録しました。", "財産(売掛金）を修正しました。",
     {T(1244, "会社名：", &S::companyName), T(1093, "種類：", &S::name), T(1094, "郵便番号：", &S::postCode),
      T(1170, "住所１：", &S::address1), T(1097, "住所２：", &S::address2), T(1220, "担当部署名：", &S::branchName),
      T(1105, "電話番号：", &S::phone), T(1106, "FAX番号：", &S::fax), M(1017, "簿価：", &S::bookValue),
      M(1126, "評価額：", &S::appraisedValue), Comment("回収できない理由等："), FlagField(1590, "契約書等の証拠", &S::hasEvidence)}},
    {474, "財産項目（出資金・積立金）", 1126, true, true, false, "財産(出資金）を登録しました。", "財産(出資金）を修正しました。",
     {T(1244, "会社名：", &S::companyName), T(1093, "種類：", &S::name), T(1094, "郵便番号：", &S::postCode),
      T(1170, "住所：", &S::address1), T(1105, "電話番号：", &S::phone), M(1017, "額面：", &S::bookValue),
      M(1126, "評価額：", &S::appraisedValue), Comment("回収できない理由等："), FlagField(1590, "契約書等の証拠", &S::hasEvidence)}},
    {351, "財産項目（敷金・保証金）", 1290, false, false, false, "財産(保証金・敷金）を登録しました。",
     "財産(保証金・敷金）を修正しました。",
     {T(1093, "賃借物件：", &S::name), M(1644, "差入額：", &S::extraValue2), M(1289, "契約上の返戻金：", &S::bookValue),
      M(1615, "滞納額：", &S::extraValue1), M(1646, "現状回復用の見込額：", &S::extraValue3),
      M(1290, "回収見込額：", &S::appraisedValue), FlagField(1590, "契約書あり", &S::hasEvidence), Comment(),
      T(1244, "賃借人名：", &S::companyName), T(1094, "〒：", &S::postCode), T(1096, "住所：", &S::address1),
      T(1105, "電話：", &S::phone), T(1583, "用途：", &S::extraInfo1), T(1584, "物件所在地：", &S::extraInfo2)}},
    {348, "財産項目（退職金）", 1290, false, false, false, "財産(退職金）を登録しました。", "財産(退職金）を修正しました。",
     {T(1093, "会社名（雇用主）：", &S::name), T(1094, "〒：", &S::postCode), T(1096, "住所：", &S::address1),
      T(1105, "電話：", &S::phone), T(1583, "勤務開始日：", &S::extraInfo1), T(1584, "退職予定時期：", &S::extraInfo2),
      M(1289, "支給見込額：", &S::bookValue), M(1290, "1/8相当額：", &S::appraisedValue), Comment(),
      FlagField(1590, "証明書", &S::hasEvidence), FlagField(1587, "退職金規定", &S::extraFlag1)}},
    {465, "財産項目（過払金）", 1128, true, true, true, "財産(過払金）を登録しました。", "財産(過払金）を修正しました。",
     {T(1244, "会社名：", &S::companyName), T(1094, "郵便番号：", &S::postCode), T(1170, "住所１：", &S::address1),
      T(1097, "住所２：", &S::address2), T(1220, "担当部署名：", &S::branchName), T(1105, "電話番号：", &S::phone),
      T(1106, "FAX番号：", &S::fax), M(1017, "名目額：", &S::bookValue), M(1760, "回収額：", &S::extraValue1),
      M(1127, "回収費用：", &S::extraValue2), M(1128, "回収済み残額：", &S::realisationValue),
      M(1129, "合意済み返還額：", &S::appraisedValue), T(1759, "（合意済み返還時期：", &S::extraInfo1),
      M(1130, "回収見込額：", &S::extraValue3), Comment("回収できない理由等："), FlagField(1590, "契約書等の証拠", &S::hasEvidence)}},
    {473, "財産項目（非上場株式）", 1290, true, false, false, "財産(非上場株式）を登録しました。",
     "財産(非上場株式）を修正しました。",
     {T(1093, "財産の内容：", &S::name), T(1583, "数量：", &S::extraInfo1), T(1094, "〒：", &S::postCode),
      T(1096, "住所：", &S::address1), T(1105, "電話：", &S::phone), M(1289, "取得価額：", &S::bookValue),
      M(1290, "回収見込額：", &S::appraisedValue), FlagField(1590, "証拠", &S::hasEvidence), Comment()}},
    {350, "財産項目（その他）", 1126, false, false, false, "財産目録を登録しました。", "財産目録を修正しました。",
     {T(1093, "内容：", &S::name), T(1583, "数量：", &S::extraInfo1), T(1584, "所在場所：", &S::extraInfo2),
      M(1017, "簿価：", &S::bookValue), M(1126, "回収見込額：", &S::appraisedValue), Comment()}},
};

struct KindDialog {
    int kind;
    UINT idd;
};
const KindDialog kKindDialogs[] = {{1, 345},  {2, 357},  {3, 352},  {4, 346},  {5, 352},  {10, 475}, {11, 349},
                                   {12, 349}, {13, 358}, {14, 358}, {16, 347}, {20, 354}, {21, 353}, {22, 353},
                                   {23, 355}, {24, 355}, {25, 474}, {27, 351}, {28, 351}, {29, 348}, {30, 465},
                                   {31, 473}};

const CAssetDialogForm& FormById(UINT idd) {
    for (const CAssetDialogForm& s : kDialogs)
        if (s.idd == idd) return s;
    return kDialogs.back();
}

}  // namespace

const std::vector<CAssetDialogForm>& AssetDialogs() { return kDialogs; }

int AssetNameBox(const CAssetDialogForm& form) {
    // 過払金 names its row after the company (StoreAssetTexts).
    CString S::*named = form.idd == 465 ? &S::companyName : &S::name;
    for (const CAssetField& f : form.fields)
        if (f.kind == AF::text && f.textField == named) return f.id;
    return 0;
}

const CAssetDialogForm& AssetDialogFor(int kind) {
    for (const KindDialog& k : kKindDialogs)
        if (k.kind == kind) return FormById(k.idd);
    return FormById(350);
}

std::vector<CString> LoadAssetTexts(const CStockItem2& row, const CAssetDialogForm& form) {
    std::vector<CString> out;
    for (const CAssetField& f : form.fields) {
        switch (f.kind) {
            case AF::amount: out.push_back(FormatAmount((row.*f.moneyField).amount)); break;
            case AF::flag: out.push_back(row.*f.flagField ? "1" : "0"); break;
            default: out.push_back(row.*f.textField); break;
        }
    }
    // A 過払金 row kept with its name but no company: the company box shows the name it is listed by.
    if (form.idd == 465 && row.companyName.IsEmpty() && !row.name.IsEmpty())
        for (size_t i = 0; i < form.fields.size(); ++i)
            if (form.fields[i].kind == AF::text && form.fields[i].textField == &S::companyName) out[i] = row.name;
    out.push_back(row.expansionRequest ? "1" : "0");
    out.push_back(FormatAmount(row.freePropertyAmount.amount));
    return out;
}

bool StoreAssetTexts(CStockItem2& row, const CAssetDialogForm& form, const std::vector<CString>& texts,
                     CString* badField) {
    const size_t n = form.fields.size();
    if (texts.size() != n + 2) return false;
    // Every amount is read before anything is written: a refused figure changes nothing.
    std::vector<LONGLONG> amounts(n + 2, 0);
    for (size_t i = 0; i < n + 2; ++i) {
        const bool isAmount = i == n + 1 || (i < n && form.fields[i].kind == AF::amount);
        // Read as the dialog read it: 1万 is ten thousand yen here too, never 1.
        if (isAmount && !kTypedYen64.Read(texts[i], amounts[i])) {
            if (badField) *badField = i < n ? CString(form.fields[i].label) : CString("金額：");
            return false;
        }
    }
    for (size_t i = 0; i < n; ++i) {
        const CAssetField& f = form.fields[i];
        switch (f.kind) {
            case AF::amount: (row.*f.moneyField).amount = amounts[i]; break;
            case AF::flag: row.*f.flagField = texts[i] == "1" ? 1 : 0; break;
            default: row.*f.textField = texts[i]; break;
        }
    }
    row.expansionRequest = texts[n] == "1" ? 1 : 0;
    row.freePropertyAmount.amount = amounts[n + 1];
    if (form.idd == 345) row.appraisedValue.amount = row.realisationValue.amount = row.bookValue.amount;
    if (form.idd == 465) row.name = row.companyName;
    return true;
}

CString OtherAssetLabel(int kind) {
    switch (kind) {
        case 15: return "名称：";
        case 17:
        case 18: return "品名：";
        case 26:
        case 255: return "財産の種類：";
        default: return "内容：";
    }
}

CString PresetAssetName(int kind) {
    switch (kind) {
        case 3: return "株式";
        case 5: return "ゴルフ会員権";
        case 10: return "会員権";
        case 21: return "手形";
        case 22: return "小切手番号";
        case 23: return "売掛金";
        case 24: return "貸付金";
        case 25: return "出資金";
        default: return CString();
    }
}

CString PetitionAmount(bool ticked, const CString& sourceText) { return ticked ? sourceText : CString("0"); }

CString RecoverableAmount(const CString& value, const CString& minus1, const CString& minus2, bool negativeAllowed) {
    LONGLONG v = 0, a = 0, b = 0;
    kTypedYen64.Read(value, v);
    kTypedYen64.Read(minus1, a);
    kTypedYen64.Read(minus2, b);
    // In 128 bits: a difference no amount holds is written out as it is, and its field refuses it.
    const __int128 r = (__int128)v - a - b;
    if (r <= 0 && !negativeAllowed) return "0";
    if (r >= LLONG_MIN && r <= LLONG_MAX) return FormatAmount((LONGLONG)r);
    unsigned __int128 m = r < 0 ? (unsigned __int128)0 - (unsigned __int128)r : (unsigned __int128)r;
    std::string digits;
    for (; m; m /= 10) digits.insert(digits.begin(), (char)('0' + (int)(m % 10)));
    return CString(r < 0 ? "-" : "") + digits.c_str();
}

// ---- the inventory ----

void BuildDefaultInventory(CCust& cust) {
    CStockItem2::BuildNewInventory(cust.stockItems);
    cust.SetModified();
    if (cust.version < 12) cust.version = 12;
}

bool InsertOverpaymentHeadings(CCust& cust) {
    CRecList<CStockItem2>& list = cust.stockItems;
    if (list.GetSize() == 0) return false;
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        if (list[i]->isHeading && list[i]->kind == 255) return CStockItem2::InsertMissingHeadings(list);
    return false;
}

void AssetGroup(const CCust& cust, int heading, int& first, int& end) {
    const CRecList<CStockItem2>& list = cust.stockItems;
    first = heading + 1;
    end = first;
    const int kind = list[heading]->kind;
    while (end < (int)list.GetSize() && list[end]->kind == kind && !list[end]->isHeading) ++end;
}

void ToggleAssetCategory(CCust& cust, int heading) {
    CStockItem2& h = *cust.stockItems[heading];
    h.headingToggle = h.headingToggle ? 0 : 1;
    if (!h.headingToggle) return;
    int first = 0, end = 0;
    AssetGroup(cust, heading, first, end);
    for (int i = first; i < end; ++i)
        if (cust.stockItems[i]->name.IsEmpty()) return;
    auto* add = new CStockItem2;
    add->kind = h.kind;
    add->isAddRow = 1;
    cust.stockItems.InsertAt(end, add);
}

void ExpandAllAssets(CCust& cust) {
    CRecList<CStockItem2>& list = cust.stockItems;
    for (int i = 0; i < (int)list.GetSize(); ++i) {
        if (!list[i]->isHeading || list[i]->kind == 1) continue;
        int first = 0, end = 0;
        AssetGroup(cust, i, first, end);
        for (int g = first; g < end; ++g)
            if (!list[g]->name.IsEmpty()) {
                list[i]->headingToggle = 1;
                break;
            }
    }
}

void CollapseAllAssets(CCust& cust) {
    for (INT_PTR i = 0; i < cust.stockItems.GetSize(); ++i)
        if (cust.stockItems[i]->isHeading) cust.stockItems[i]->headingToggle = 0;
}

CString AssetDeleteRefusal(const CStockItem2& row) {
    if (row.name.IsEmpty()) return "追加用の欄なので削除できません";
    if (row.isHeading || row.kind == 1) return "項目は削除できません。";
    return CString();
}

void AddNextAddingRow(CCust& cust, int index) {
    const CStockItem2& r = *cust.stockItems[index];
    auto* add = new CStockItem2;
    add->kind = r.kind;
    add->isAddRow = (short)(r.isAddRow + 1);
    cust.stockItems.InsertAt(index + 1, add);
}
