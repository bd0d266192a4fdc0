// The debtor CSV import on a temporary data folder: the header map, the rows as they become new
// debtor files, and the ids of rows registered in the same second.
#include <gtest/gtest.h>

#include <filesystem>

#include "exchange/DebtorImport.h"
#include "core/Paths.h"
#include "model/Cust.h"
#include "testing/TempFolder.h"

namespace {

constexpr LONGLONG kImportNow = 0x5F000000;  // 2020-07

std::unique_ptr<CCust> DebtorImportReadBack(const CString& path) {
    auto c = std::make_unique<CCust>();
    c->filePath = path;
    c->ReloadIfNewer(true);
    return c;
}

}  // namespace

TEST(DebtorImport, HeaderNeedsTheNameColumnAndKnowsEveryAlias) {
    struct Case {
        const char* header;
        bool found;
        CDebtorCsvImport::Role role;
        int column;
    } cases[] = {
        {"管理番号,よみ,住所,自宅TEL,〒", false, CDebtorCsvImport::roleName, -1},
        {" 債務者名 ,自宅電話", true, CDebtorCsvImport::roleHomeTel, 1},
        {"債務者名,自宅TEL", true, CDebtorCsvImport::roleHomeTel, 1},
        {"債務者名,〒", true, CDebtorCsvImport::rolePostcode, 1},
        {"債務者名,郵便番号", true, CDebtorCsvImport::rolePostcode, 1},
        {"債務者名,電子メール", true, CDebtorCsvImport::roleEMail, 1},
        {"債務者名,Ｅ メール", true, CDebtorCsvImport::roleEMail, -1},
        {"債務者名,Eメール", true, CDebtorCsvImport::roleEMail, 1},
        {"債　務　者　名", true, CDebtorCsvImport::roleName, 0},
        // The later of two equal headers wins.
        {"債務者名,備考,x,備考", true, CDebtorCsvImport::roleRemarks, 3},
        // Only the first 20 columns count.
        {"債務者名,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,備考", true, CDebtorCsvImport::roleRemarks, -1},
        {"債務者名,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,備考", true, CDebtorCsvImport::roleRemarks, 19},
    };
    for (const Case& c : cases) {
        CDebtorCsvImport import("", kImportNow);
        EXPECT_EQ(import.ParseDebtorCsvHeader(c.header), c.found) << c.header;
        EXPECT_EQ(import.columns[c.role], c.column) << c.header;
    }
}

TEST(DebtorImport, EveryRowBecomesANewDebtorFile) {
    TempFolder data;
    // A case registered elsewhere in the same second holds the first id already (under the name the
    // debtor list gives it).
    CString taken;
    taken.Format("%X.CUS", (unsigned)kImportNow);
    WriteBytes(data / taken.GetString(), "x");
    const CString text =
        "受任日, 債務者名 ,よみ,性別,〒,住所,自宅電話,携帯電話,電子メール,旧姓,生年月日,担当,受付窓口,管理番号,注意事項,備考,未知\r\n"
        "R2.7.1,　山田　太郎 ,やまだ たろう,男性,100-0001,東京都千代田区 1-1,03-1111-2222,090-1,a@b.jp,佐藤,S50.1.1,鈴木,電話,A-1,夜間不可,\"備考, 一\n"
        "\n"
        "二行目\",捨てる\r\n"
        "行に,カンマ\r\n"
        "コンマのない行は飛ばす\r\n"
        ",花子,,女性\r\n"
        ",次郎,,不明\r\n"
        "\r\n"
        ",空行の後は読まない\r\n";
    CDebtorCsvImport import(data.Path(), kImportNow);
    ASSERT_EQ(ImportDebtorCsvText(text, import), DebtorCsvResult::imported);
    ASSERT_EQ(import.registered.size(), 4u);
    EXPECT_EQ(import.notSaved.GetSize(), 0);

    std::vector<CString> names, sexes, files;
    for (const auto& r : import.registered) {
        auto c = DebtorImportReadBack(r->filePath);
        names.push_back(c->Name);
        sexes.push_back(c->Sex);
        files.push_back(c->filePath.Mid(PathNameStart(c->filePath)));
        EXPECT_EQ(c->ID, r->ID);
        EXPECT_EQ(c->Created.GetTime(), kImportNow);
        EXPECT_GE(c->caseLog.Find("インポートで登録されました"), 0) << c->caseLog;
        EXPECT_EQ(c->GetStage(), 0);
    }
    EXPECT_EQ(names, (std::vector<CString>{"山田　太郎", "カンマ", "花子", "次郎"}));
    EXPECT_EQ(sexes, (std::vector<CString>{"男", "", "女", "不明"}));
    // Ids count on from the moment past the one taken, one per row, with no wait.
    std::vector<CString> want;
    for (unsigned i = 1; i <= 4; ++i) {
        CString f;
        f.Format("%x.cus", (unsigned)kImportNow + i);
        want.push_back(f);
    }
    EXPECT_EQ(files, want);

    auto first = DebtorImportReadBack(import.registered[0]->filePath);
    EXPECT_EQ(first->Yomi, "やまだ たろう");
    EXPECT_EQ(first->Address1, "東京都千代田区 1-1");
    EXPECT_EQ(first->Postcode, "100-0001");
    EXPECT_EQ(first->Tel, "03-1111-2222");
    EXPECT_EQ(first->MobilePhone, "090-1");
    EXPECT_EQ(first->EMail, "a@b.jp");
    EXPECT_EQ(first->OldName, "佐藤");
    EXPECT_EQ(first->Birthday, "S50.1.1");
    EXPECT_EQ(first->staffInCharge, "鈴木");
    EXPECT_EQ(first->Counter, "電話");
    EXPECT_EQ(first->NumberID, "A-1");
    EXPECT_EQ(first->Juninbi, "R2.7.1");
    EXPECT_EQ(first->Attention, "夜間不可");
    // The quoted remark ran over two line ends, the empty line among them.
    EXPECT_EQ(first->Comment, "備考, 一\r\n\r\n二行目");
}

TEST(DebtorImport, TextsWithoutRowsOrWithAnOpenQuoteAtTheEnd) {
    struct Case {
        const char* text;
        DebtorCsvResult result;
        size_t registered;
        const char* lastName;
    } cases[] = {
        {"", DebtorCsvResult::unknownHeader, 0, ""},
        {"よみ,住所\r\nやま,東京\r\n", DebtorCsvResult::unknownHeader, 0, ""},
        {"債務者名\r\n", DebtorCsvResult::imported, 0, ""},
        // No final line end: the last character stays.
        {"債務者名,よみ\n山田,やまだ", DebtorCsvResult::imported, 1, "山田"},
        // A quote that never closes drops its row.
        {"債務者名,備考\n山田,a\n川田,\"開いたまま\n続き", DebtorCsvResult::imported, 1, "山田"},
        // Any text is a field, whatever it reads: the rows after it are their own.
        {"債務者名,備考\n山田,CONTINUE_NEXT_LINE\n川田,b\n", DebtorCsvResult::imported, 2, "川田"},
        {"債務者名,備考\nCONTINUE_NEXT_LINE,a\n川田,b\n", DebtorCsvResult::imported, 2, "川田"},
        {"債務者名,備考\n山田,\"CONTINUE_NEXT_LINE\"\n川田,b\n", DebtorCsvResult::imported, 2, "川田"},
        // A spreadsheet's rows of separators and blanks alone (a quoted line end too) are no debtors; a row
        // of a blank name beside a remark is one the clerk wrote.
        {"債務者名,備考\n,\n山田,a\n,,,,\n　,\t\n\"　\",\"\r\n\"\n", DebtorCsvResult::imported, 1, "山田"},
        {"債務者名,備考\n山田,a\n　,b\n", DebtorCsvResult::imported, 2, ""},
    };
    for (const Case& c : cases) {
        TempFolder data;
        CDebtorCsvImport import(data.Path(), kImportNow);
        EXPECT_EQ(ImportDebtorCsvText(c.text, import), c.result) << c.text;
        ASSERT_EQ(import.registered.size(), c.registered) << c.text;
        if (c.registered) {
            EXPECT_EQ(import.registered.back()->Name, CString(c.lastName)) << c.text;
        }
    }
}

TEST(DebtorImport, RowsThatCannotBeSavedAreNamed) {
    TempFolder root;
    CDebtorCsvImport import(root.Path("なし"), kImportNow);
    EXPECT_EQ(ImportDebtorCsvText("債務者名\r\n山田,\r\n川田,\r\n", import), DebtorCsvResult::imported);
    EXPECT_TRUE(import.registered.empty());
    ASSERT_EQ(import.notSaved.GetSize(), 2);
    EXPECT_EQ(import.notSaved[0], "山田");
    EXPECT_EQ(import.notSaved[1], "川田");
    EXPECT_FALSE(std::filesystem::exists(root / "なし"));
}

TEST(DebtorImport, FileIsReadWhole) {
    TempFolder data;
    CDebtorCsvImport missing(data.Path(), kImportNow);
    EXPECT_EQ(ImportDebtorCsvFile(data.Path("none.csv"), missing), DebtorCsvResult::cannotOpen);
    WriteBytes(data / "in.csv", CString("債務者名\r\n山田,\r\n").GetString());
    CDebtorCsvImport import(data.Path(), kImportNow);
    EXPECT_EQ(ImportDebtorCsvFile(data.Path("in.csv"), import), DebtorCsvResult::imported);
    ASSERT_EQ(import.registered.size(), 1u);
    EXPECT_EQ(import.registered[0]->Name, "山田");
}

// The import tells once, when it ends, how many debtors it registered and the rows it did not, by
// the line each begins on with why.
TEST(DebtorImport, ReportCountsTheRegisteredAndNamesTheRowsRefused) {
    struct Case {
        const char* text;
        bool folderMissing;  // no debtor file can be written
        const char* report;
    } cases[] = {
        {"債務者名,備考\r\n山田,a\r\n川田,b\r\n", false, "債務者を2件登録しました。"},
        {"債務者名,備考\r\n山田,a\r\n川田,\"開いたまま\r\n続き\r\n", false,
         "債務者を1件登録しました。\n登録できなかった行が1行あります。\n3行目: 引用符が閉じていないため登録していません"},
        {"債務者名,備考\r\n山田,\"二\r\n行\"\r\n川田,b\r\n", true,
         "債務者を0件登録しました。\n登録できなかった行が2行あります。\n"
         "2行目: 山田を保存できなかったため登録していません\n4行目: 川田を保存できなかったため登録していません"},
    };
    for (const Case& c : cases) {
        TempFolder root;
        CDebtorCsvImport import(c.folderMissing ? root.Path("なし") : root.Path(), kImportNow);
        EXPECT_EQ(ImportDebtorCsvText(c.text, import), DebtorCsvResult::imported) << c.text;
        EXPECT_EQ(import.Report(), CString(c.report)) << c.text;
    }
}
