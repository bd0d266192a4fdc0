// The anonymised copy of a debtor file for the fault report.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>

#include "core/CodePage.h"
#include "model/tests/CustTestUtil.h"
#include "online/AnonymisedCopy.h"

namespace {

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

TEST(AnonymisedCopy, AFolderThatCannotTakeTheCopyIsNamedAsOnePath) {
    TempFolder dir;
    CCust original;
    custtest::FillCase(original);
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        original.Serialize(ar);
        ar.Close();
    }
    WriteBytes(dir / "1A.CUS", std::string(mem.Data().begin(), mem.Data().end()));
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
