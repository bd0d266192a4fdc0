#include "workflows/rehabilitation/RescheDocuments.h"

#include "model/Resche.h"

const std::vector<CRescheDocButton>& RescheDocumentButtons() {
    static const std::vector<CRescheDocButton> kButtons = {
        {1527, "再生手続開始申立書", "小規模個人再生手続開始申立書", "給与所得者再生手続開始申立書", "*開始申立*.TXT",
         "*開始申立*.TXT", true, CResche::kPetitionMade, false},
        {1528, "陳述書", "小規模個人再生陳述書", "給与所得者再生陳述書", "小規模個人再生陳述書*.TXT",
         "給与所得者再生陳述書*.TXT", true, 0, false},
        {1508, "家計の状況", "家計の状況", "家計の状況", "再生家計*.TXT", "再生家計*.TXT", true, 0, false},
        {1569, "資金繰り表", "資金繰り表", "資金繰り表", "*.TXT", "*.TXT", true, 0, false},
        {1570, "添付書類一覧", "小規模個人添付書類一覧表", "給与所得者添付書類一覧表", "*添付書類*.TXT",
         "*添付書類*.TXT", true, CResche::kAttachmentListMade, false},
        {1571, "委任状", "委任状", "委任状", "委任状*.TXT", "委任状*.TXT", true, 0, true},
        {1256, "債権認否一覧表", "債権認否一覧表", "債権認否一覧表", "債権認否一覧表*.TXT", "債権認否一覧表*.TXT", true,
         CResche::kNinpiListMade, false},
        {1572, "異議申述書", "異議申述書", "異議申述書", "異議*.TXT", "異議*.TXT", true, 0, false},
        {1573, "報告書", "報告書", "報告書", "報告書*.TXT", "報告書*.TXT", true, CResche::kReportMade, false},
        {1574, "返済総額算出シート", "小規模個人返済総額算出シート", "給与所得者返済総額算出シート",
         "小規模個人返済総額算出シート*.TXT", "給与所得者返済総額算出シート*.TXT", true, 0, false},
        {1205, "再生計画案", "再生計画案", "再生計画案", "再生計画案*.TXT", "再生計画案*.TXT", true,
         CResche::kPlanProposalMade, false},
        {1575, "債権者宛文書", "債権者宛文書", "債権者宛文書", "*.TXT", "*.TXT", true, 0, false},
        {1576, "債務者宛文書", "債務者宛文書", "債務者宛文書", "*.TXT", "*.TXT", true, 0, false},
        {1577, "上申書", "上申書", "上申書", "*上申書*.TXT", "*上申書*.TXT", true, 0, false},
        {1510, "その他", "その他", "その他", "*.TXT", "*.TXT", true, 0, false},
        {1681, "再生委員宛文書", "再生委員宛文書", "再生委員宛文書", "*.TXT", "*.TXT", false, 0, false},
        {1399, "FAX送付状", "FAX送付状", "FAX送付状", "FAX*.TXT", "FAX*.TXT", false, 0, false},
        {1402, "ユーザー定義１", "ユーザー定義１", "ユーザー定義１", "*.TXT", "*.TXT", false, 0, false},
        {1403, "ユーザー定義２", "ユーザー定義２", "ユーザー定義２", "*.TXT", "*.TXT", false, 0, false},
        {1404, "ユーザー定義３", "ユーザー定義３", "ユーザー定義３", "*.TXT", "*.TXT", false, 0, false},
        {1405, "ユーザー定義４", "ユーザー定義４", "ユーザー定義４", "*.TXT", "*.TXT", false, 0, false},
        {1406, "ユーザー定義５", "ユーザー定義５", "ユーザー定義５", "*.TXT", "*.TXT", false, 0, false},
        {1407, "ユーザー定義６", "ユーザー定義６", "ユーザー定義６", "*.TXT", "*.TXT", false, 0, false},
    };
    return kButtons;
}

const CRescheDocButton* FindRescheDocumentButton(int id) {
    for (const CRescheDocButton& b : RescheDocumentButtons())
        if (b.id == id) return &b;
    return nullptr;
}

CRescheDocRequest RescheDocumentRequest(const CResche& r, const CRescheDocButton& button) {
    CRescheDocRequest req;
    if (button.needsCourt && !(r.flags & CResche::kCourtChosen)) {
        req.refusal = "先に再生手続開始申立を行う裁判所を選んでください";
        return req;
    }
    const bool wage = r.RescheType == 0;
    if (button.id == 1569 && wage) {
        req.refusal = "給与所得者の場合は不要です";
        return req;
    }
    req.title = wage ? button.wageTitle : button.smallTitle;
    req.pattern = wage ? button.wagePattern : button.smallPattern;
    return req;
}
