// Labels through an RTF template, printed by a stand-in office suite on PATH that records its
// arguments and keeps a copy of each printed file.
#include <gtest/gtest.h>

#include <climits>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/TemplateText.h"
#include "core/CodePage.h"
#include "core/DesktopOpen.h"
#include "core/MessageBox.h"
#include "documents/engine/DocumentHost.h"
#include "documents/engine/ReplaceDoc.h"
#include "model/AppServices.h"
#include "printing/Label.h"
#include "printing/LabelTemplate.h"
#include "testing/MessageBoxDriver.h"
#include "testing/TempFolder.h"

namespace {

std::string ReadAll(const std::string& native) {
    std::ifstream in(native, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class LabelTemplate : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir / "TEMPLATE");
        std::filesystem::create_directories(dir / "DOC");
        std::filesystem::create_directories(dir / "bin");
        // The stand-in: records "argv..." and copies the printed file to printed-N.rtf.
        const std::string script = "#!/bin/sh\necho \"$@\" >> '" + (dir / "argv.log") +
                                   "'\nn=$(ls '" + dir.Native() + "' | grep -c printed)\ncp \"$3\" '" + dir.Native() +
                                   "/printed-'$n'.rtf'\n";
        WriteBytes(dir / "bin/soffice", script);
        chmod((dir / "bin/soffice").c_str(), 0755);
        oldPath = getenv("PATH") ? getenv("PATH") : "";
        setenv("PATH", ((dir / "bin") + ":" + oldPath).c_str(), 1);
        host.docFolder = dir.Path("DOC");
        host.freeTempSpace = [](ULONGLONG& bytes) {
            bytes = 1ULL << 32;
            return true;
        };
        run.doc = &doc;
        run.templateFolder = dir.Path("TEMPLATE");
        run.docFolder = dir.Path("DOC");
        run.waitForWord = 0;
        run.isOrganisation = [](const CString& n) { return n.Find("株式会社") >= 0; };
        run.pause = [this](int s) { pauses.push_back(s); };
    }
    void TearDown() override { setenv("PATH", oldPath.c_str(), 1); }
    void WriteTemplate(const char* name, std::initializer_list<const char*> keywords) {
        WriteTemplate(dir / "TEMPLATE", name, keywords);
    }
    static void WriteTemplate(const std::string& nativeFolder, const char* name, std::initializer_list<const char*> keywords) {
        CString body = "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0 \\'82\\'6c\\'82\\'72 \\'96\\'be\\'92\\'a9;}}\r\n";
        for (const char* k : keywords) body += "[" + RtfEscape(k) + "]\\par ";
        body += "}";
        WriteBytes(nativeFolder + "/" + name, body.GetString());
    }
    std::string Printed(int n) { return ReadAll(dir / ("printed-" + std::to_string(n) + ".rtf")); }
    static std::string Esc(const char* value) { return RtfEscape(value).GetString(); }

    TempFolder dir;
    std::string oldPath;
    CDocumentHost host;
    CReplaceDoc doc{host};
    LabelTemplateRun run;
    std::vector<int> pauses;
};

LabelFields Fields(const char* name) {
    LabelFields f;
    f.postcode = "123-4567";
    f.address = "横浜市1-2";
    f.building = "ビル";
    f.name = name;
    f.branch = "支店";
    f.personInCharge = "担当";
    return f;
}

}  // namespace

TEST_F(LabelTemplate, KeywordsInTheirOrder) {
    WriteTemplate("LABEL.RTF", {"〒郵便番号", "郵便番号", "横書住所", "住所", "横書建物名", "社名", "敬称", "担当者"});
    ASSERT_TRUE(FillLabelTemplate(run, "LABEL.RTF", Fields("株式会社テスト")))
        << CodePage::ToUtf8(CMessageBoxDriver::Instance().LastMessageBoxText());
    const std::string out = Printed(0);
    EXPECT_NE(out.find("[" + Esc("〒123-4567") + "]"), std::string::npos);
    EXPECT_NE(out.find("[1234567]"), std::string::npos);
    EXPECT_NE(out.find("[" + Esc("横浜市1-2") + "]"), std::string::npos);
    EXPECT_NE(out.find("[" + Esc("横浜市１－２") + "]"), std::string::npos);
    EXPECT_NE(out.find("[" + Esc("御中") + "]"), std::string::npos);
    EXPECT_NE(out.find("[" + Esc("担当") + "]"), std::string::npos);
    const std::string argv = ReadAll(dir / "argv.log");
    EXPECT_NE(argv.find("--headless -p " + (dir / "DOC/ATENA.RTF")), std::string::npos);
    EXPECT_EQ(pauses, std::vector<int>({3}));

    // A person: 様; each addressee a document and a print of its own.
    run.waitForWord = 2;
    ASSERT_TRUE(FillLabelTemplate(run, "LABEL.RTF", Fields("山田太郎")));
    EXPECT_NE(Printed(1).find("[" + Esc("様") + "]"), std::string::npos);
    EXPECT_EQ(pauses, std::vector<int>({3, 2, 3}));
}

// A wait the field cannot hold (a setting written before it had a range) is the default: each label
// is given 3 seconds and its print 13, never a wait past the seconds an int holds.
TEST_F(LabelTemplate, AStoredWaitBeyondTheFieldIsTheDefault) {
    WriteTemplate("LABEL.RTF", {"社名"});
    std::vector<int> limits;
    run.print = [&limits](const CString&, int seconds) {
        limits.push_back(seconds);
        return 42;
    };
    for (int stored : {INT_MAX, -1, 31, 30}) {
        run.waitForWord = stored;
        ASSERT_TRUE(FillLabelTemplate(run, "LABEL.RTF", Fields("株式会社テスト"))) << stored;
    }
    EXPECT_EQ(limits, std::vector<int>({13, 13, 13, 40}));
    EXPECT_EQ(pauses, std::vector<int>({3, 3, 3, 3, 3, 3, 30, 3}));
    EXPECT_EQ(LabelWaitSeconds(4294967295LL), 3);
    EXPECT_EQ(LabelWaitSeconds(0), 0);
}

TEST_F(LabelTemplate, DebtorKeywords) {
    WriteTemplate("DEBTOR.RTF", {"〒郵便番号", "名前", "社名", "担当者"});
    run.debtorLabels = true;
    ASSERT_TRUE(FillLabelTemplate(run, "DEBTOR.RTF", Fields("山田太郎")));
    const std::string out = Printed(0);
    EXPECT_NE(out.find("[" + Esc("〒") + "1234567]"), std::string::npos);  // 〒郵便番号 is not a debtor keyword
    EXPECT_NE(out.find("[" + Esc("山田太郎") + "]"), std::string::npos);
    EXPECT_NE(out.find("[" + Esc("社名") + "]"), std::string::npos);
    EXPECT_NE(out.find("[" + Esc("担当者") + "]"), std::string::npos);
}

// Folders whose names end in a trail byte 0x5C (表, 予, ソ) are folders of their own: the sheet's
// template is read from inside TEMPLATE's folder, ATENA.RTF and PAPER.LST are written inside theirs.
TEST_F(LabelTemplate, FoldersEndingInATrailByte0x5CHoldTheirFiles) {
    CAppFolders folders;
    CServiceOverride<CAppFolders> useFolders{folders};
    int printed = 0;
    for (const char* name : {"事務所一覧表", "山田佳予", "ソ"}) {
        SCOPED_TRACE(name);
        const CString templates = dir.Path("T") + name, docs = dir.Path("D") + name, other = dir.Path("O") + name;
        for (const CString& f : {templates, docs, other}) std::filesystem::create_directories(ToNativePath(f));
        WriteTemplate(ToNativePath(templates), "LABEL.RTF", {"担当者"});
        run.templateFolder = templates;
        run.docFolder = docs;
        ASSERT_TRUE(FillLabelTemplate(run, "LABEL.RTF", Fields("山田太郎")))
            << CodePage::ToUtf8(CMessageBoxDriver::Instance().LastMessageBoxText());
        EXPECT_NE(Printed(printed++).find("[" + Esc("担当") + "]"), std::string::npos);
        EXPECT_TRUE(std::filesystem::exists(ToNativePath(docs + "/ATENA.RTF")));

        folders.otherFolder = other;
        CLabelList sheets;
        sheets.push_back(std::make_unique<CLabel>());
        ASSERT_TRUE(SavePaperList(sheets));
        EXPECT_TRUE(std::filesystem::exists(ToNativePath(other + "/PAPER.LST")));
    }
}

TEST_F(LabelTemplate, RefusedNamesMissingTemplatesAndPrinterFailures) {
    CMessageBoxDriver& boxes = CMessageBoxDriver::Instance();
    for (const char* bad : {"../PAPER.LST", "..\\x.rtf", "/etc/passwd", ""}) {
        boxes.Reset();
        EXPECT_FALSE(FillLabelTemplate(run, bad, Fields("甲"))) << bad;
        EXPECT_EQ(boxes.MessageBoxes().size(), 1u) << bad;
    }
    boxes.Reset();
    EXPECT_FALSE(FillLabelTemplate(run, "NONE.RTF", Fields("甲")));
    EXPECT_EQ(boxes.LastMessageBoxText(), "RTFファイル" + dir.Path("TEMPLATE") + "/NONE.RTFを読み込めません");

    WriteTemplate("LABEL.RTF", {"社名"});
    boxes.Reset();
    run.print = [](const CString&, int) { return kDesktopPrintTimedOut; };
    EXPECT_FALSE(FillLabelTemplate(run, "LABEL.RTF", Fields("甲")));
    EXPECT_EQ(boxes.LastMessageBoxText(), "ワードからの応答がないため，印刷を中止します。");
    run.print = [](const CString&, int) { return 31; };
    EXPECT_FALSE(FillLabelTemplate(run, "LABEL.RTF", Fields("甲")));
    EXPECT_EQ(boxes.LastMessageBoxText(), "ワードの起動に失敗しました。(31)");
    boxes.Reset();
}
