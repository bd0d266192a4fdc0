#include "workflows/bankruptcy/BankruptcyDocuments.h"

#include "common/TextConvert.h"
#include "model/Cust.h"

namespace {

constexpr unsigned A = kGuardCourt, B = kGuardNumber, B2 = kGuardNumberDischarge, C = kGuardPetition,
                   D = kGuardHearing;

// One title and pattern for every variant.
#define SAME(x) {x, x, x, x}

const std::vector<CBankDocButton> kButtons = {
    // 327 破産書類作成
    {327, 1527, "破産申立書", A,
     {"破産申立書（個人）", "破産申立書（自然人）", "破産申立書（会社）", "破産申立書（会社）"},
     SAME("破産申立*.TXT"), kBankPetitionMade, enableAlways},
    {327, 1528, "陳述書", A, {"陳述書", "管財報告書自然人", "陳述書", "管財報告書法人"},
     {"破産陳述書*.TXT", "報告書*.TXT", "破産陳述書*.TXT", "報告書*.TXT"}, kBankStatementMade, enableAlways},
    {327, 1508, "家計の状況", A, {"家計の状況", "管財家計収支表", "家計の状況", "管財家計収支表"},
     {"家計の状況*.TXT", "管財家計*.TXT", "家計の状況*.TXT", "管財家計*.TXT"}, kBankHouseholdMade, enableNotCompany},
    {327, 1150, "財産目録", A, {"財産目録", "添付目録自然人", "財産目録", "添付目録法人"},
     {"財産目録*.TXT", "財産目録自然人*.TXT", "財産目録*.TXT", "添付目録法人*.TXT"}, 0, enableAlways},
    {327, 1147, "委任状", A, SAME("委任状"), SAME("*委任*.TXT"), 0, enableLawyerOnly},
    {327, 1396, "債務者へ連絡", A | B, SAME("債務者へ連絡"), SAME("破産債務者*.TXT"), 0, enableAlways},
    {327, 1397, "債権者へ連絡", A | B | C, SAME("債権者へ連絡"), SAME("破産債権者*.TXT"), 0, enableAlways},
    {327, 1136, "期日請書", A | B | D, SAME("期日請書"), SAME("破産期日請書*.TXT"), kBankHearingAcceptanceMade,
     enableAlways},
    {327, 1137, "債務者へ期日連絡", A | D, SAME("債務者へ期日連絡"), SAME("破産審尋期日連絡*.TXT"), 0, enableAlways},
    {327, 1159, "期日変更申請書", A | D, SAME("期日変更申請書"), SAME("破産期日変更*.TXT"), 0, enableAlways},
    {327, 1162, "上申書", A, SAME("上申書"), SAME("破産上申書*.TXT"), 0, enableAlways},
    {327, 1163, "住所移転許可申請書", A | B, SAME("住所移転許可申請書"), SAME("住所移転許可*.TXT"), 0, enableAlways},
    {327, 1164, "債権者名簿訂正", A | B, SAME("債権者名簿訂正"), SAME("債権者名簿訂正*.TXT"), 0, enableAlways},
    {327, 1165, "旅行許可申請書", A | B, SAME("旅行許可申請書"), SAME("旅行許可*.TXT"), 0, enableAlways},
    // 328 破産書類作成２
    {328, 1085, "チェックリスト", A, SAME("破産同時廃止申立てチェックリスト"), SAME("*チェックリスト*.TXT"), 0,
     enableAlways},
    {328, 1573, "債務者に関する報告書", A, SAME("申立人債務者に関する報告書"), SAME("*報告書.TXT"), 0, enableAlways},
    {328, 1268, "ｵｰﾊﾞｰﾛｰﾝの上申書", A, SAME("オーバーローン上申書"), SAME("*オーバーローン*.TXT"), 0, enableAlways},
    {328, 1149, "事業に関する陳述書", A, SAME("事業に関する陳述書"), SAME("事業に関する陳述書*.TXT"), 0, enableAlways},
    {328, 1150, "破産手続費用一覧表", 0, SAME("破産手続費用一覧表"), SAME("*費用*.TXT"), 0, enableAlways},
    {328, 1491, "管財人への連絡", 0, SAME("管財人への連絡"), SAME("管財人へ*.TXT"), 0, enableAlways},
    {328, 1086, "疎明資料目録", 0,
     {"疎明資料目録自然人", "疎明資料目録自然人", "疎明資料目録法人", "疎明資料目録法人"},
     {"疎明資料目録自然人*.TXT", "疎明資料目録自然人*.TXT", "疎明資料目録法人*.TXT", "疎明資料目録法人*.TXT"}, 0,
     enableTrusteeOnly},
    {328, 1269, "管財人引継資料一覧", 0,
     {"管財人引継資料一覧表自然人", "管財人引継資料一覧表自然人", "管財人引継資料一覧表法人", "管財人引継資料一覧表法人"},
     {"管財人引継資料一覧表自然人*.TXT", "管財人引継資料一覧表自然人*.TXT", "管財人引継資料一覧表法人*.TXT",
      "管財人引継資料一覧表法人*.TXT"},
     0, enableTrusteeOnly},
    {328, 1270, "被課税公租公課ﾁｪｯｸ表", 0, SAME("被課税公租公課チェック表"), SAME("被課税公租公課チェック表*.TXT"), 0,
     enableAlways},
    {328, 1346, "自由財産拡張申立書", 0, SAME("自由財産拡張申立書"), SAME("自由財産拡張申立書*.TXT"), 0,
     enableTrusteeOnly},
    {328, 1272, "上申書（免責観察型用）", 0, SAME("上申書免責観察型用"), SAME("上申書免責観察型用*.TXT"), 0,
     enableTrusteeOnly},
    {328, 1399, "FAX送付状", 0, SAME("FAX送付状"), SAME("FAX*.TXT"), 0, enableAlways},
    {328, 1510, "その他", 0, SAME("その他"), SAME("*.TXT"), 0, enableAlways},
    {328, 1402, "ユーザー定義１", 0, SAME("ユーザー定義１"), SAME("*.TXT"), 0, enableAlways},
    {328, 1403, "ユーザー定義２", 0, SAME("ユーザー定義２"), SAME("*.TXT"), 0, enableAlways},
    {328, 1404, "ユーザー定義３", 0, SAME("ユーザー定義３"), SAME("*.TXT"), 0, enableAlways},
    {328, 1405, "ユーザー定義４", 0, SAME("ユーザー定義４"), SAME("*.TXT"), 0, enableAlways},
    {328, 1406, "ユーザー定義５", 0, SAME("ユーザー定義５"), SAME("*.TXT"), 0, enableAlways},
    // 329 免責書類作成
    {329, 1527, "免責申立書", A, SAME("免責申立書"), SAME("免責申立*.TXT"), kBankDischargePetitionMade, enableAlways},
    {329, 1528, "陳述書", A, SAME("陳述書"), SAME("免責陳述*.TXT"), 0, enableAlways},
    {329, 1577, "上申書", A | B2, SAME("上申書"), SAME("免責上申*.TXT"), 0, enableAlways},
    {329, 1396, "債務者へ連絡", A | B2, SAME("債務者へ連絡"), SAME("免責債務者*.TXT"), 0, enableAlways},
    {329, 1136, "期日請書", A | B2, SAME("期日請書"), SAME("免責期日請書*.TXT"), 0, enableAlways},
    {329, 1137, "債務者へ期日連絡", A | B2, SAME("債務者へ期日連絡"), SAME("免責審尋期日連絡*.TXT"), kBankHearingNoticeMade,
     enableAlways},
    {329, 1159, "期日変更申請書", A | B2, SAME("期日変更申請書"), SAME("免責期日変更*.TXT"), 0, enableAlways},
    {329, 1193, "手続き終了通知", A | B2, SAME("手続き終了通知"), SAME("手続き終了*.TXT"), kBankEndNoticeMade, enableAlways},
};

#undef SAME

}  // namespace

const std::vector<CBankDocButton>& BankDocButtons() { return kButtons; }

std::vector<const CBankDocButton*> BankDocButtonsOf(UINT dialogId) {
    std::vector<const CBankDocButton*> out;
    for (const CBankDocButton& b : kButtons)
        if (b.dialogId == dialogId) out.push_back(&b);
    return out;
}

const CBankDocButton* FindBankDocButton(UINT dialogId, UINT controlId) {
    for (const CBankDocButton& b : kButtons)
        if (b.dialogId == dialogId && b.controlId == controlId) return &b;
    return nullptr;
}

int BankDocVariant(const CCust& cust) { return (cust.FlagCorp ? 2 : 0) + (cust.FlagCorva ? 1 : 0); }

CString BankDocCategory(UINT dialogId) { return dialogId == 329 ? "破産/免責書類作成" : "破産/破産書類作成"; }

CString BankDocGuardMessage(const CCust& cust, unsigned guards) {
    const CExtra& x = cust.Bankruptcy;
    if ((guards & kGuardCourt) && !(cust.flags & kBankCourtChosen)) return "先に破産申立を行う裁判所を選んでください";
    if ((guards & kGuardNumber) && !CaseNumberHasNumber(x.caseNumber)) return "先に事件番号を入力してください";
    if ((guards & kGuardNumberDischarge) && !CaseNumberHasNumber(x.caseNumber))
        return "先に破産事件の事件番号を入力してください";
    if ((guards & kGuardPetition) && x.petitionDate.GetTime() == 0) return "先に破産申立日を入力してください";
    if ((guards & kGuardHearing) && x.hearingDate.GetTime() == 0) return "先に審尋期日を入力してください";
    return CString();
}

bool BankDocEnabled(const CBankDocButton& button, const CCust& cust, const CString& profession) {
    switch (button.enable) {
        case enableNotCompany: return !cust.FlagCorp;
        case enableLawyerOnly: return profession == "弁護士";
        case enableTrusteeOnly: return cust.FlagCorva != 0;
        default: return true;
    }
}

void ChooseBankruptcyCourt(CCust& cust, int courtId, const CString& section) {
    cust.Bankruptcy.courtId = courtId;
    cust.Bankruptcy.courtSection = section;
    cust.SetStage(4);
    cust.flags |= kBankCourtChosen;
    cust.AddLogLine("破産事件に変更");
}
