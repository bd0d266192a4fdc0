// The anonymised copy of a debtor file for the fault report.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>

#include "core/Archive.h"
#include "core/CodePage.h"
#include "core/File.h"
#include "model/Cust.h"
#include "model/tests/CustTestUtil.h"
#include "online/AnonymisedCopy.h"

namespace {

// The case written as the debtor file 1A.CUS of the folder.
void WriteCaseFile(const TempFolder& dir, CCust& cust) {
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        cust.Serialize(ar);
        ar.Close();
    }
    WriteBytes(dir / "1A.CUS", std::string(mem.Data().begin(), mem.Data().end()));
}

TEST(AnonymisedCopy, NamesAndKinds) {
    const struct {
        const char *path, *copy;
        bool debtor;
    } cases[] = {
        {"/d/1A.CUS", "1A.CSS", true}, {"/d/1A.bak", "1A.bSk", true}, {"/d/1A.TOD", "1A.TSD", false},
        {"/d/local.sch", "local.sSh", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsDebtorFile(c.path), c.debtor) << c.path;
        EXPECT_EQ(AnonymisedCopyName(c.path), c.copy) << c.path;
    }
}

TEST(AnonymisedCopy, KeepsNoPersonalTextOfAFullCase) {
    TempFolder dir;
    CCust original;
    custtest::FillCase(original);
    original.CreditList[0]->credit.officialName = "プロミス株式会社";
    // Every text the case stores, collected while it is written.
    std::set<std::string> texts;
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        ar.stringFilter = [&](const CString& s) {
            texts.insert(s.str());
            return s;
        };
        original.Serialize(ar);
        ar.Close();
    }
    WriteBytes(dir / "1A.CUS", std::string(mem.Data().begin(), mem.Data().end()));

    const CString folder = MakePrivateTempFolder();
    ASSERT_FALSE(folder.IsEmpty());
    struct stat st;
    ASSERT_EQ(stat(folder, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    CString copy;
    ASSERT_EQ(WriteAnonymisedDebtorCopy(dir.Path("1A.CUS"), folder, copy), 0);
    EXPECT_EQ(copy, folder + "/1A.CSS");
    const std::string bytes = ReadBytes(copy.str());

    const std::set<std::string> kept = {"プロミス", "アコム", "本店", "プロミス株式会社", "旧住所", "旧姓"};
    // The labels; a fixture text that is part of one (勤務先 of 勤務先名) proves nothing.
    const std::string labels = CString("匿名 住所１ 住所２ 電話番号 よみ 郵便番号 誕生日 本籍地 注意事項 携帯電話番号 "
                                       "メールアドレス 勤務先名 勤務先電話 旧住所 旧姓 緊急時の連絡先住所 緊急時の電話番号").str();
    int checked = 0;
    for (const std::string& t : texts) {
        if (t.size() < 2 || kept.count(t) || labels.find(t) != std::string::npos) continue;
        ++checked;
        EXPECT_EQ(bytes.find(t), std::string::npos) << CodePage::ToUtf8(CString(t.c_str()));
    }
    EXPECT_GT(checked, 20);

    // The copy is a debtor file with the labels, the creditors and every amount.
    CCust back;
    CFile file;
    ASSERT_TRUE(file.Open(copy, CFile::modeRead));
    CArchive ar(&file, CArchive::load);
    back.Serialize(ar);
    EXPECT_EQ(back.Name, "匿名");
    EXPECT_EQ(back.Address2, "住所２");
    EXPECT_EQ(back.EmergencyTel, "緊急時の電話番号");
    EXPECT_EQ(back.Comment, "");
    EXPECT_EQ(back.caseLog, "");
    ASSERT_EQ(back.CreditList.GetSize(), 2);
    EXPECT_EQ(back.CreditList[0]->credit.shortName, "プロミス");
    EXPECT_EQ(back.CreditList[0]->memo, "");
    EXPECT_EQ(back.CreditList[0]->loans[0]->lines[0]->amount, 100000);
    EXPECT_EQ(back.PayableOnMonth, 30000);

    RemoveFolderTree(folder);
    EXPECT_FALSE(std::filesystem::exists(folder.str()));
}

// The tie records of collected months ("YYYYMM=fee;") in a billing plan's text, and the moved starts
// and billed months kept in a settlement plan's ("S" YYYYMM ">" YYYYMM ";", "B" or "F" YYYYMM "="
// figure ";") hold no personal data and the money depends on them: they stay, in their order, and
// only they; any other text of the field goes, on every plan of the case.
TEST(AnonymisedCopy, KeepsTheCollectedMonthsRecordsOfThePlans) {
    TempFolder dir;
    CCust original;
    custtest::FillCase(original);
    original.Demand.hasFeePlan = 1;
    auto* second = new CHensaiPlan;
    second->claimId = 1002;
    original.PlanList.Add(second);
    auto* third = new CHensaiPlan;
    third->claimId = 1003;
    original.PlanList.Add(third);
    auto* fourth = new CHensaiPlan;
    fourth->claimId = 1004;
    original.PlanList.Add(fourth);
    const struct {
        CHensaiPlan* plan;
        const char *text, *kept;
    } plans[] = {
        {original.Demand.plans[0], "202310=440;山田　太郎;202311=1234567890;202312=0", "202310=440;202311=1234567890;202312=0;"},
        {&original.Demand.feePlan, "202401=0;", "202401=0;"},
        {original.PlanList[0], "山田様は毎月末払い", ""},
        {second, "202310=99999999999;メモ", ""},
        // Where 請求予定をクリア found a billing plan moved off its settlement start: the plans built
        // again start there.
        {third, "S202309>202311;山田様;S2023;202310=440;", "S202309>202311;202310=440;"},
        // Where it found a month billed at an amount another contract of the name and fee shares, or
        // a month billed at nothing that kept its fee: the plans built again give each line its contract.
        {fourth, "B202401=10000;山田様;F202402=500;B2024013=1;F202402=;", "B202401=10000;F202402=500;"},
    };
    for (const auto& p : plans) p.plan->planText = p.text;
    WriteCaseFile(dir, original);
    CString copy;
    ASSERT_EQ(WriteAnonymisedDebtorCopy(dir.Path("1A.CUS"), dir.Path(), copy), 0);
    const std::string bytes = ReadBytes(copy.str());
    for (const char* personal : {"山田", "メモ"}) EXPECT_EQ(bytes.find(CString(personal).str()), std::string::npos) << personal;
    CCust back;
    CFile file;
    ASSERT_TRUE(file.Open(copy, CFile::modeRead));
    CArchive ar(&file, CArchive::load);
    back.Serialize(ar);
    ASSERT_EQ(back.Demand.plans.GetSize(), 1);
    ASSERT_EQ(back.PlanList.GetSize(), 4);
    EXPECT_EQ(back.Demand.plans[0]->planText, plans[0].kept);
    EXPECT_EQ(back.Demand.feePlan.planText, plans[1].kept);
    EXPECT_EQ(back.PlanList[0]->planText, plans[2].kept);
    EXPECT_EQ(back.PlanList[1]->planText, plans[3].kept);
    EXPECT_EQ(back.PlanList[2]->planText, plans[4].kept);
    EXPECT_EQ(back.PlanList[3]->planText, plans[5].kept);
}

TEST(AnonymisedCopy, AFolderThatCannotTakeTheCopyIsNamedAsOnePath) {
    TempFolder dir;
    CCust original;
    custtest::FillCase(original);
    WriteCaseFile(dir, original);
    CString copy;
    CMessageBoxDriver::Instance().Reset();
    EXPECT_EQ(WriteAnonymisedDebtorCopy(dir.Path("1A.CUS"), dir.Path() + "\\無い", copy), 1);
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(),
              CString("保存用のファイルが開けません。（") + dir.Path() + "/無い/1A.CSS）");
}

TEST(AnonymisedCopy, UnreadableFileIsReported) {
    TempFolder dir;
    WriteBytes(dir / "BAD.CUS", "not a case");
    CString copy;
    CMessageBoxDriver::Instance().Reset();
    EXPECT_EQ(WriteAnonymisedDebtorCopy(dir.Path("BAD.CUS"), dir.Path(), copy), 1);
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), CString("このファイルは開けません。（") + dir.Path("BAD.CUS") + "）");
    EXPECT_TRUE(copy.IsEmpty());
}

}  // namespace
