// Writes the fictitious sample debtors of data/DATA through the case model's own writer:
//   make_sample_data <DATA folder>
#include <cstdio>
#include <filesystem>

#include "core/Paths.h"
#include "model/Cust.h"
#include "model/Saikens.h"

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
        c.CreditList.Add(new CSaikens);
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
