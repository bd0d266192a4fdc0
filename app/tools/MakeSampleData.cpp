// Writes the fictitious sample debtors of data/DATA through the case model's own writer:
//   make_sample_data <DATA folder>
#include <cstdio>
#include <filesystem>

#include "core/Paths.h"
#include "model/Cust.h"
#include "model/Saikens.h"
#include "workflows/settlement/SettlementCalc.h"
#include "workflows/settlement/SuitTotals.h"

namespace {

struct Sample {
    const char* folder;  // below DATA, "" for DATA itself
    int id;
    const char* name;
    const char* yomi;
    const char* sex;
    int stage;
    const char* number;
    const char* staff;
    const char* log;
};

const Sample kSamples[] = {
    {"", 0x1001, "見本一郎", "みほんいちろう", "男", 1, "2026-001", "田中", "受任通知を発送した"},
    {"", 0x1002, "見本花子", "みほんはなこ", "女", 4, "2026-002", "鈴木", "債権調査票が揃った"},
    {"", 0x1003, "試験次郎", "しけんじろう", "男", 6, "2026-003", "田中", "再生申立書を作成中"},
    {"支店", 0x1004, "例題三郎", "れいだいさぶろう", "男", 0, "2026-004", "佐藤", "初回面談を行った"},
    {"処理済", 0x1005, "完了桜子", "かんりょうさくらこ", "女", 7, "2025-099", "鈴木", "和解により終了"},
};

CSaikens* NewClaim(int id, const char* shortName, const char* officialName, int heard, int recalculated) {
    auto* c = new CSaikens;
    c->claimId = id;
    c->credit.shortName = shortName;
    c->credit.officialName = officialName;
    c->heardAmount = heard;
    c->claimedPrincipal = heard;
    c->recalculatedPrincipal = recalculated;
    return c;
}

// The voluntary-settlement sample: three claims, the third overpaid and sued on, and an instalment
// proposal for the two that are owed.
void AddSettlementSample(CCust& c) {
    c.CreditList.Add(NewClaim(1, "甲信販", "甲信販株式会社", 900000, 812000));
    c.CreditList.Add(NewClaim(2, "乙カード", "株式会社乙カード", 500000, 451000));
    CSaikens* overpaid = NewClaim(3, "丙ファイナンス", "丙ファイナンス株式会社", 300000, -320000);
    overpaid->flags = (DWORD)6 << CSaikens::procedureShift;
    overpaid->caseName = "不当利得返還請求事件";
    overpaid->caseNumber = "令和8年(ワ)第123号";
    overpaid->filedAt = CTime(1770000000);
    // The next oral hearing: the calendar and the court-date overview show it.
    overpaid->hearingAt = CTime(JapanMakeTime(2027, 1, 15, 13, 30, 0));
    auto* rec = new CKabaraiSosho;
    rec->principal = 300000;
    rec->interest = 20000;
    rec->total = 320000;
    rec->contractNumber = "K-001";
    overpaid->lawsuits.Add(rec);
    RecomputeSuitTotals(*overpaid);
    c.CreditList.Add(overpaid);
    CSettlementEnv env;
    env.today = CDate(2026, 1, 10);
    env.ask = [](const CString&, UINT) { return 1; };
    CSettlementCalc(c, env).MakeProposal(false, true, {});
    c.flags |= CCust::flagPlanProposalMade;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample_data <DATA folder>\n");
        return 2;
    }
    CString data = FromNativePath(argv[1]);
    for (const Sample& s : kSamples) {
        CString folder = *s.folder ? data + "/" + s.folder : data;
        std::filesystem::create_directories(ToNativePath(folder));
        CCust c;
        c.ID = s.id;
        c.Name = s.name;
        c.Yomi = s.yomi;
        c.Sex = s.sex;
        c.NumberID = s.number;
        c.staffInCharge = s.staff;
        c.SetStage(s.stage);
        c.AddLogLine(s.log);
        // One claim, so that every workflow of the workflow menu can be opened.
        if (s.id == 0x1001)
            AddSettlementSample(c);
        else
            c.CreditList.Add(new CSaikens);
        // Court dates for the calendar and the court-date overview.
        if (s.id == 0x1002) {
            c.Bankruptcy.petitionDate = CTime(JapanMakeTime(2026, 11, 30, 10, 0, 0));
            c.Bankruptcy.hearingDate = CTime(JapanMakeTime(2027, 1, 20, 10, 0, 0));
        }
        if (s.id == 0x1003) {
            c.Reschedule.Moushitate = CDate(2026, 12, 1);
            c.Reschedule.Kaitousho = CDate(2027, 2, 10);
        }
        c.Created = CTime(1767225600);  // 2026-01-01
        c.filePath.Format("%s/%X.CUS", (const char*)folder, s.id);
        c.SetModified();
        if (!c.SaveToFile()) {
            std::fprintf(stderr, "cannot write %s\n", ToNativePath(c.filePath).c_str());
            return 1;
        }
    }
    return 0;
}
