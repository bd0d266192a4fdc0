/*
 * Drives documents from a screen and button through the assignment list, the choice among its
 * rows, the definition file and the template, then checks the file made and the marks and log
 * lines left on the case and its claims. The later tests cover the stores along that path: the
 * assignment list with its built-in and regional defaults, packages that install definitions,
 * button captions and table layouts. The fixture ties one list to the engine and the fake host, so
 * a test assigns a row, writes the definition and template, and calls CreateDocument. The message
 * box driver is one shared instance: answers are queued before the call that asks, and counts of
 * boxes need a reset first.
 */
#include "EngineFixture.h"

#include "core/Archive.h"
#include "core/File.h"
#include "core/Paths.h"
#include "documents/engine/AssignList.h"
#include "documents/engine/ButtonName.h"
#include "documents/engine/MyTable.h"
#include "model/Extra.h"
#include "model/Item.h"
#include "model/Person.h"
#include "model/Resche.h"
#include "model/Saikens.h"

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <set>

namespace {

// Adds an assignment list and a scripted document chooser to the engine fixture. A test steers the
// chooser through the two choice fields and reads back what was offered in lastRequest.
class RoadTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine.SetAssignList(&list);
        // The chooser reads choice and choiceCode when it is called, not when it is set, so a test
        // can change them between two CreateDocument calls.
        host.chooseDocument = [this](CSelectDocRequest& r) {
            lastRequest = r;
            r.selected = choice;
            return choiceCode;
        };
        // The shared template holds a single keyword, so each document made from it asks the
        // resolver for one value. The creditor test counts on this when it lists the addresses
        // seen.
        Template("r.rtf", CString("{\\rtf1 ") + RtfEscape("債務者の氏名") + "}");
    }
    void Assign(const char* screen, const char* button, const char* name, const char* definition) {
        list.Add(new CGenItem(screen, button, name, definition, "*.TXT", 0));
    }
    // Gives the claim a court derived from its id, so claim 1 has court 10, the value the court
    // test expects back. The returned pointer stays in c.CreditList and lets the caller set
    // further fields.
    CSaikens* AddClaim(CCust& c, const char* name, int id, DWORD flags = 0) {
        CSaikens* s = new CSaikens;
        s->credit.shortName = name;
        s->claimId = id;
        s->flags = flags;
        s->courtId = id * 10;
        c.CreditList.Add(s);
        return s;
    }
    // Built from the inherited host, which exists by then because base members are constructed
    // before those of this class.
    CAssignList list{host};
    CSelectDocRequest lastRequest;
    // Index into the offered names; -1 means that nothing was chosen.
    int choice = 0;
    int choiceCode = IDOK;
};

// A null case sends the document to the folder 全体 instead of one named after a case ID. The
// chooser is asked here even though one row is offered.
TEST_F(RoadTest, WithoutCaseOneDocumentInTheWholeFolderNothingLogged) {
    Assign("振込処理", "印刷", "振込予定表", "r.TXT");
    Template("r.TXT", "振込,振込予定表,r.rtf\r\n");
    EXPECT_EQ(engine.CreateDocument("振込処理", "印刷", "*.TXT", nullptr, 0, 0, 0, 0, 0, nullptr), CReplaceDoc::createMade);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], host.docFolder + "/全体/r.rtf");
    EXPECT_EQ(lastRequest.names.GetSize(), 1);
}

// The case ID becomes a folder name of eight upper-case hexadecimal digits, 0x1A2B giving
// 00001A2B. The title and the log take 辞任通知書 from the second field of the definition, not the
// display name 債務者個人 of the assigned row.
TEST_F(RoadTest, CaseDocumentIsRecordedLoggedAndFlagged) {
    Assign("共通処理/書類作成", "辞任通知", "債務者個人", "r.TXT");
    Template("r.TXT", "共通,辞任通知書,r.rtf\r\n");
    CCust c;
    c.ID = 0x1A2B;
    c.Name = "山田";
    EXPECT_EQ(engine.CreateDocument("共通処理/書類作成", "辞任通知", "*.TXT", &c, 190, 1001, 0x10, 0, 0, "備考"),
              CReplaceDoc::createMade);
    EXPECT_EQ(opened[0], host.docFolder + "/00001A2B/r.rtf");
    ASSERT_EQ(c.documentsMade.GetSize(), 1);
    EXPECT_EQ(c.documentsMade[0]->fileName, "r.rtf");
    EXPECT_EQ(c.documentsMade[0]->title, "辞任通知書");
    EXPECT_EQ(c.documentsMade[0]->note, "備考");
    // The 0x10 passed to CreateDocument is set on the case itself, since no claim was addressed.
    EXPECT_TRUE(c.flags & 0x10);
    EXPECT_TRUE(c.IsModified());
    EXPECT_NE(c.caseLog.Find("辞任通知(辞任通知書)を作成しました"), -1);
}

// A last definition field of 3 puts the debtor after the two claims, whereas the tests below with
// a 1 are offered claims alone. While the debtor's document is made, the debtor stands in
// CreditList as a further row, which has to be gone afterwards.
TEST_F(RoadTest, CreditorChoiceWithTheDebtorEntryLeavesTheClaimsAsTheyWere) {
    Assign("共通処理/書類作成", "FAX送付状", "標準", "f.TXT");
    Template("f.TXT", "共通,FAX,r.rtf,,0,0,3\r\n");
    CCust c;
    c.ID = 7;
    c.Name = "山田";
    c.Address1 = "大阪市";
    AddClaim(c, "A社", 1);
    // This claim is offered under its branch name 鈴木, not under its short name 個人.
    AddClaim(c, "個人", 2)->credit.branchName = "鈴木";
    CStringArray shown;
    host.selectCreditors = [&](const CStringArray& names, std::vector<int>& selected, bool& print) {
        shown.Copy(names);
        // Picks the second claim and the debtor entry, passing over A社, so two documents are
        // expected.
        selected = {1, 2};
        print = true;
        return true;
    };
    CString seenAddress;
    // Records the address of the claim row the engine stands on at each keyword, then lets the
    // normal fake answer. It reads CreditList at rememberedClaimRow, so that index has to be valid
    // during the whole filling.
    struct Spy : FakeResolver {
        CString* seen;
        int ResolveKeyword(CReplaceDoc& e, const CString& k, CString& v, CCust* c) override {
            if (c) *seen += c->CreditList[c->rememberedClaimRow]->credit.address1 + ";";
            return FakeResolver::ResolveKeyword(e, k, v, c);
        }
    } spy;
    spy.seen = &seenAddress;
    engine.SetResolver(&spy);
    EXPECT_EQ(engine.CreateDocument("共通処理/書類作成", "FAX送付状", "*.TXT", &c, 0, 0, 2, 0, 0, nullptr),
              CReplaceDoc::createMade);
    ASSERT_EQ(shown.GetSize(), 3);
    EXPECT_EQ(shown[1], "鈴木");
    EXPECT_EQ(shown[2], "山田");
    // The claim 鈴木 has no address and adds just a semicolon; the debtor row then adds 大阪市 from the
    // case's Address1.
    EXPECT_EQ(seenAddress, ";大阪市;");
    EXPECT_EQ(c.CreditList.GetSize(), 2);
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_TRUE(printed[0]);
    // With a claim addressed, the flag 2 passed to CreateDocument lands on the claim, together
    // with the time of the notice; -1 would mean that no time was set.
    EXPECT_TRUE(c.CreditList[1]->flags & 2);
    EXPECT_NE(c.CreditList[1]->noticeSentAt.GetTime(), -1);
    EXPECT_NE(c.caseLog.Find(")に宛てにFAX送付状(FAX)を作成しました"), -1);  // the debtor entry: no name
    EXPECT_NE(c.caseLog.Find("鈴木宛てにFAX送付状(FAX)を作成しました"), -1);
}

// A bankruptcy or rehabilitation document offers the claims of that procedure's own list, without
// the ones marked excluded there.
TEST_F(RoadTest, ProcedureListsOfferNoExcludedClaim) {
    Template("f.TXT", "共通,FAX,r.rtf,,0,0,1\r\n");
    // One expectation serves both categories because both procedure lists get the same rows. They
    // mark a row as left out differently: excluded in one, deleted in the other.
    for (const char* category : {"破産/書類作成", "個人再生/書類作成"}) {
        Assign(category, "FAX送付状", "標準", "f.TXT");
        CCust c;
        c.ID = 7;
        AddClaim(c, "A社", 1);
        AddClaim(c, "B社", 2);
        AddClaim(c, "C社", 3);
        // Id 2 is marked as left out and id 9 has no claim in CreditList, so 3 and 1 remain. They
        // are offered in the order of the procedure's list, which puts C社 before A社.
        for (int id : {3, 2, 1, 9}) {
            auto* debt = new CItem;
            debt->claimId = id;
            debt->excluded = id == 2;
            c.Bankruptcy.debtItems.Add(debt);
            auto* filed = new CSaiItem;
            filed->claimId = id;
            filed->deleted = id == 2;
            c.Reschedule.claims.Add(filed);
        }
        CStringArray shown;
        host.selectCreditors = [&](const CStringArray& names, std::vector<int>& selected, bool&) {
            shown.Copy(names);
            // Selects nobody: the names offered are what is checked, so the result of
            // CreateDocument is not looked at.
            selected = {};
            return true;
        };
        engine.CreateDocument(category, "FAX送付状", "*.TXT", &c, 0, 0, 0, 0, 0, nullptr);
        ASSERT_EQ(shown.GetSize(), 2) << category;
        EXPECT_EQ(shown[0], "C社") << category;
        EXPECT_EQ(shown[1], "A社") << category;
    }
}

// A rehabilitation claim filed twice is offered once, at the place of its first filing: one document
// goes to its creditor, not two.
TEST_F(RoadTest, AClaimFiledTwiceIsOfferedOnce) {
    Template("f.TXT", "共通,FAX,r.rtf,,0,0,1\r\n");
    Assign("個人再生/書類作成", "FAX送付状", "標準", "f.TXT");
    CCust c;
    c.ID = 7;
    AddClaim(c, "A社", 1);
    AddClaim(c, "C社", 3);
    // The second 3 is dropped. Had the last filing decided the place instead, A社 would come first.
    for (int id : {3, 1, 3}) {
        auto* filed = new CSaiItem;
        filed->claimId = id;
        c.Reschedule.claims.Add(filed);
    }
    CStringArray shown;
    host.selectCreditors = [&](const CStringArray& names, std::vector<int>& selected, bool&) {
        shown.Copy(names);
        selected = {};
        return true;
    };
    engine.CreateDocument("個人再生/書類作成", "FAX送付状", "*.TXT", &c, 0, 0, 0, 0, 0, nullptr);
    ASSERT_EQ(shown.GetSize(), 2);
    EXPECT_EQ(shown[0], "C社");
    EXPECT_EQ(shown[1], "A社");
}

// The court picked for #SEL_COURT holds for that document alone: the question answers 99, and the
// claim has its own court 10 again once CreateDocument returns.
TEST_F(RoadTest, ScriptCourtIsRestoredAfterTheDocument) {
    Assign("共通処理/書類作成", "X", "x", "x.TXT");
    Template("x.TXT", "c,x,r.rtf\r\n#SEL_COURT\r\n");
    host.questions.selectCourt = [](int& id) {
        id = 99;
        return true;
    };
    CCust c;
    AddClaim(c, "A", 1);
    EXPECT_EQ(engine.CreateDocument("共通処理/書類作成", "X", "*.TXT", &c, 0, 0, 0, 0, 0, nullptr), CReplaceDoc::createMade);
    EXPECT_EQ(c.CreditList[0]->courtId, 10);
}

// The first claim's flags 0x10000000 do not count as a litigation stage, while 0x30000000 do, so
// the bit 0x20000000 makes the difference. With both claims present the document, its flag and its
// log line go to B社.
TEST_F(RoadTest, LitigationRoadNeedsAClaimInALitigationStage) {
    Assign("訴訟処理/書類作成", "上申書", "上申書", "r.TXT");
    Template("r.TXT", "c,上申書,r.rtf\r\n");
    CCust c;
    AddClaim(c, "A", 1, 0x10000000);
    // Having no suitable claim gives createNone and a message telling the user what to fill in,
    // not createFailed.
    EXPECT_EQ(engine.CreateDocument("訴訟処理/書類作成", "上申書", "*.TXT", &c, 0, 0, 0, 0, 0, nullptr),
              CReplaceDoc::createNone);
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(),
              "[訴訟の状況]タブで、訴訟や調停を行う債権者の裁判所と事件の種類を指定してください。");
    AddClaim(c, "B社", 2, 0x30000000);
    EXPECT_EQ(engine.CreateDocument("訴訟処理/書類作成", "上申書", "*.TXT", &c, 0, 0, 4, 0, 0, nullptr),
              CReplaceDoc::createMade);
    EXPECT_TRUE(c.CreditList[1]->flags & 4);
    EXPECT_NE(c.caseLog.Find("B社宛てに上申書(上申書)を作成しました"), -1);
}

// Separates the two ways of ending without a document: createNone when the choice or the script's
// question is not answered, createFailed when the template cannot be used.
TEST_F(RoadTest, NoChoiceCancelledScriptAndUnsupportedTemplate) {
    Assign("S", "B", "n", "q.TXT");
    Template("q.TXT", "c,q,r.rtf\r\n#INPUT_STR \"k\",\"p\",\"\"\r\n");
    choice = -1;
    EXPECT_EQ(engine.CreateDocument("S", "B", "*.TXT", nullptr, 0, 0, 0, 0, 0, nullptr), CReplaceDoc::createNone);
    choice = 0;
    EXPECT_EQ(engine.CreateDocument("S", "B", "*.TXT", nullptr, 0, 0, 0, 0, 0, nullptr), CReplaceDoc::createNone);
    // Rewriting q.TXT under the same name is enough, because the definition is read again at each
    // call.
    Template("q.TXT", "c,q,old.doc\r\n");
    // The file exists, so the refusal comes from its kind and not from a missing template.
    Template("old.doc", "x");
    EXPECT_EQ(engine.CreateDocument("S", "B", "*.TXT", nullptr, 0, 0, 0, 0, 0, nullptr), CReplaceDoc::createFailed);
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), "雛型文書'old.doc'は，未対応です");
    EXPECT_TRUE(opened.empty());
}

TEST_F(RoadTest, DefinitionNamesLeadingOutOfTheTemplateFolderAreRefused) {
    Assign("S", "B", "n", "e.TXT");
    Template("e.TXT", "c,q,../../escape.rtf\r\n");
    EXPECT_EQ(engine.CreateDocument("S", "B", "*.TXT", nullptr, 0, 0, 0, 0, 0, nullptr), CReplaceDoc::createFailed);
    // The message is the one for a template that is missing or unreadable, and it quotes the name
    // as the definition wrote it.
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), "RTFファイル../../escape.rtfは、存在しないか読み込めません");
}

// When sub_x.TXT is absent, sub_x.rtf is used directly as the template and its name without the
// extension becomes the document name. If that file is missing too, the load returns 0 and the
// message names the RTF, not the definition.
TEST_F(RoadTest, MissingDefinitionFallsBackToItsRtfNamesake) {
    Template("sub_x.rtf", "{\\rtf1 x}");
    // Queued ahead so that a question raised inside the load gets No for an answer.
    CMessageBoxDriver::Instance().AnswerMessageBox(IDNO);
    ASSERT_EQ(engine.LoadDefinitionFile("sub_x.TXT", nullptr), 1);
    EXPECT_EQ(engine.m_script.documentName, "sub_x");
    EXPECT_EQ(engine.m_script.templateName, "sub_x.rtf");
    CMessageBoxDriver::Instance().AnswerMessageBox(IDNO);
    EXPECT_EQ(engine.LoadDefinitionFile("none.TXT", nullptr), 0);
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(),
              CString("テンプレートフォルダに「") + host.templateFolder + "\\none.rtf」がありません。ダウンロードし直してください。");
}

// The limit is 0x400000 bytes, 4 × 1024 × 1024. Exactly that much free space still raises the
// question, one byte more does not, and the single box counted at the end proves the second call
// was silent.
TEST_F(RoadTest, DiskSpaceQuestionAtFourMegabytes) {
    ULONGLONG free = 0x400000;
    host.freeTempSpace = [&](ULONGLONG& f) {
        f = free;
        return true;
    };
    CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
    // Yes makes the check return false, so the caller has to stop on false.
    EXPECT_FALSE(engine.CheckTempDiskSpace());
    free = 0x400001;
    EXPECT_TRUE(engine.CheckTempDiskSpace());
    EXPECT_EQ(CMessageBoxDriver::Instance().MessageBoxes().size(), 1u);
}

// ---------------------------------------------------------------- assignment list

TEST_F(RoadTest, BuiltInDefaultsHoldTheRowsOfTheTable) {
    const auto& rows = DefaultAssignments();
    // Other tests here repeat this count as the size of a list that fell back to the built-in
    // rows, so a row added to the table has to be counted there as well.
    EXPECT_EQ(rows.size(), 141u);
    int flagged = 0;
    std::set<std::string> files;
    for (const auto& r : rows) {
        flagged += r.flag;
        files.insert(r.definitionFile.str());
        // Compared without regard to case, since the table mixes spellings: the first row ends in
        // .txt.
        EXPECT_TRUE(r.definitionFile.Right(4).CompareNoCase(".TXT") == 0) << r.definitionFile;
    }
    EXPECT_EQ(flagged, 13);
    EXPECT_EQ(files.size(), rows.size());  // every row its own file
    const auto& first = rows[0];
    EXPECT_EQ(first.definitionFile, "受任通知個人任意整理.txt");
    EXPECT_EQ(first.pattern, "受任通知*.TXT");
    EXPECT_EQ(first.flag, 1);
}

TEST_F(RoadTest, MissingDefaultsAreAddedOncePrintRowsByName) {
    Assign("共通処理/報酬計算", "印刷", "見積書", "mine.TXT");
    // Adds 133 of the 141 built-in rows to the one row already there, which makes 134. The
    // office's own 見積書 row stays the single one of that name, and the other 印刷 rows of the screen
    // are filled in around it.
    list.AddMissingDefaults();
    int estimates = 0, prints = 0;
    for (int i = 0; i < list.GetSize(); ++i) {
        if (list.GetAt(i)->screen != "共通処理/報酬計算") continue;
        ++prints;
        if (list.GetAt(i)->displayName == "見積書") ++estimates;
    }
    EXPECT_EQ(estimates, 1);
    EXPECT_EQ(prints, 6);
    // Rows of one button other than 印刷 count as present once the button has one document.
    EXPECT_EQ(list.GetSize(), 134);
    // The addition marks the list as changed in the application's shared mask.
    EXPECT_TRUE(AppServices().dirtyMask & CAssignList::kDirtyBit);
}

// The regional file name is the region letter, then B for 弁護士 or S for 司法書士, then ASSGN.ORG. An
// office in 大阪府 with a 弁護士 therefore reads KBASSGN.ORG.
TEST_F(RoadTest, RegionalDefaultsByOfficeAndProfession) {
    EXPECT_EQ(RegionLetterOf("大阪府"), 'K');
    EXPECT_EQ(RegionLetterOf("沖縄県"), 'Q');
    EXPECT_EQ(RegionLetterOf(""), 0);
    host.officeAddress = "大阪府大阪市北区1-1";
    host.profession = "弁護士";
    CAssignList regional(host);
    regional.Add(new CGenItem("地域", "印刷", "x", "x.TXT", "*.TXT", 0));
    regional.Save();
    CopyFile(regional.GetPath(), host.otherFolder + "\\KBASSGN.ORG", FALSE);
    // Both lists use the same path on this host. The saved file has to go, leaving its copy
    // KBASSGN.ORG as the one source of that row.
    DeleteFile(regional.GetPath());
    list.SetDefaults();
    ASSERT_EQ(list.GetSize(), 1);
    EXPECT_EQ(list.GetAt(0)->screen, "地域");
    host.profession = "司法書士";  // no KS file: the built-in rows
    DeleteFile(list.GetPath());
    list.SetDefaults();
    EXPECT_EQ(list.GetSize(), 141);
}

TEST_F(RoadTest, ListFileRoundTripAndDamagedFile) {
    Assign("S", "B", "名前", "d.TXT");
    list.GetAt(0)->note = "備考";
    ASSERT_TRUE(list.Save());
    // The expected bytes below start with a four-byte little-endian count and a version byte. Text
    // lengths count bytes, so 名前 has length 4 at two bytes a character. The literals are split
    // before B and d because these are hexadecimal digits and would otherwise join the escape in
    // front of them.
    std::string bytes = ReadBytes(ToNativePath(list.GetPath()));
    // count 1, version 1, then the length-prefixed texts and the flag.
    std::string expected = std::string("\x01\0\0\0\x01", 5) + "\x01S\x01" "B" "\x04" + CString("名前").str() +
                           "\x05" "d.TXT" "\x05*.TXT" + std::string(4, '\0') + "\x04" + CString("備考").str();
    EXPECT_EQ(bytes, expected);
    CAssignList other(host);
    ASSERT_TRUE(other.Load());
    EXPECT_EQ(other.GetAt(0)->note, "備考");
    // A count of 65535 with no rows behind it. The failed load also drops the row that the list
    // held before.
    std::string damaged("\xff\xff\0\0\x01", 5);
    WriteBytes(ToNativePath(list.GetPath()), damaged);
    EXPECT_FALSE(other.Load());
    EXPECT_EQ(other.GetSize(), 0);
    // A damaged list is reported, the built-in rows serve, and the file is never saved over.
    CAssignList third(host);
    third.EnsureLoaded();
    EXPECT_EQ(third.GetSize(), 141);
    EXPECT_EQ(CMessageBoxDriver::Instance().LastMessageBoxText(), "書類の割当設定ファイルASSIGN.LSTが読めませんでした。");
    EXPECT_FALSE(third.Save());
    EXPECT_EQ(ReadBytes(ToNativePath(list.GetPath())), damaged);
}

// A list that exists but cannot be opened is the office's: it never becomes the regional or built-in
// defaults on disk, the cause is told, and no later save writes over it.
TEST_F(RoadTest, AListThatCannotBeOpenedIsKept) {
    // Three sizes tell the sources apart: the regional file gets one row, the office's list two,
    // and the built-in table has 141. The size after loading thus shows which one was used.
    host.officeAddress = "大阪府大阪市北区1-1";
    host.profession = "弁護士";
    Assign("地域", "印刷", "x", "x.TXT");
    ASSERT_TRUE(list.Save());
    CopyFile(list.GetPath(), host.otherFolder + "\\KBASSGN.ORG", FALSE);
    Assign("事務所", "印刷", "office", "o.TXT");
    ASSERT_TRUE(list.Save());
    const std::string office = ReadBytes(ToNativePath(list.GetPath()));
    struct Case {
        const char* what;
        bool held;  // else no read permission
    } cases[] = {{"held exclusively by another open", true}, {"no read permission", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Root can read a file whatever its permission bits, so the second case cannot be produced
        // under that user.
        if (!c.held && geteuid() == 0) {
            std::cout << "[ SKIPPED  ] " << c.what << ": permissions do not bite for root\n";
            continue;
        }
        // Clears the boxes of the case before, because exactly one is expected for each.
        CMessageBoxDriver::Instance().Reset();
        CAssignList later(host);
        {
            CFile holder;
            if (c.held)
                ASSERT_TRUE(holder.Open(list.GetPath(), CFile::modeRead | CFile::shareExclusive));
            else
                std::filesystem::permissions(ToNativePath(list.GetPath()), std::filesystem::perms::owner_write);
            // Has to run while the file is held or unreadable. The holder closes at the end of
            // this block and the permissions come back right after the load, so that the bytes can
            // be compared below.
            later.EnsureLoaded();
            if (!c.held)
                std::filesystem::permissions(ToNativePath(list.GetPath()),
                                             std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        }
        ASSERT_EQ(CMessageBoxDriver::Instance().MessageBoxes().size(), 1u);
        EXPECT_NE(CMessageBoxDriver::Instance().LastMessageBoxText().Find("ASSIGN.LST"), -1);
        EXPECT_EQ(later.GetSize(), 141) << "the built-in rows serve meanwhile";
        EXPECT_FALSE(later.Save());
        EXPECT_EQ(ReadBytes(ToNativePath(list.GetPath())), office);
    }
}

TEST_F(RoadTest, CollectionSplitsTitlesAndMapsTheOldPetitionButton) {
    Assign("破産/債権者一覧", "印刷", "a", "a.TXT");
    Assign("破産/債権者一覧", "債権者一覧表", "b", "b.TXT");
    Assign("破産/債権者一覧", "届出債権者一覧表", "c", "c.TXT");
    Assign("破産/債権者一覧", "印刷", "d", "d.TXT");
    Assign("訴訟処理/書類作成", "申立書|調停申立書|訴状", "old", "o.TXT");
    // The titles are split at each bar and the empty piece after the last one matches nothing.
    // Positions come in list order, each once, so the second 印刷 row stays at 3 instead of moving
    // next to the first.
    list.CollectForButton("破産/債権者一覧", "印刷|債権者一覧表|届出債権者一覧表|");
    std::vector<int> expected = {0, 1, 2, 3};
    EXPECT_EQ(list.m_collectedPositions, expected);
    // The row was stored under the older joined caption, yet the single title 申立書 finds it.
    list.CollectForButton("訴訟処理/書類作成", "申立書");
    EXPECT_EQ(list.m_collectedPositions, std::vector<int>{4});
}

TEST_F(RoadTest, SingleDocumentOpensAtOnceUnlessCtrlIsHeld) {
    list.EnsureLoaded();
    // This bit lets a lone document open without the chooser; holding Ctrl brings the chooser
    // back.
    AppServices().extFlags |= 1;
    int calls = 0;
    host.chooseDocument = [&](CSelectDocRequest& r) {
        ++calls;
        r.selected = 0;
        // A return code other than IDOK: the row chosen is still returned, and m_repairRequest is
        // set besides.
        return 1744;
    };
    int pos = list.ChooseDocument("共通処理/書類作成", "辞任通知", "*.TXT", 0, 0);
    EXPECT_EQ(list.GetAt(pos)->displayName, "債務者個人");
    EXPECT_EQ(calls, 0);
    host.ctrlKeyDown = [] { return true; };
    EXPECT_EQ(list.ChooseDocument("共通処理/書類作成", "辞任通知", "*.TXT", 0, 0), pos);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(list.m_repairRequest);
}

TEST_F(RoadTest, PackageInstallsAfterConfirmationAndIsTrashed) {
    list.EnsureLoaded();
    // A block is NAME with a target, a line with screen and buttons, then the content up to a
    // blank line. The mark B means the content is hexadecimal bytes and no screen line follows.
    // DEL names a row to remove, with blanks around its fields ignored.
    CString udc =
        "NAME sub\\new.TXT\r\n共通処理/書類作成,申立書|訴状\r\n大分類,新しい書類,new.rtf,備考欄\r\n#LET a = 1\r\n\r\n"
        "NAME logo.bin, B\r\n0A 1b,ff\r\n\r\n"
        "NAME ..\\evil.TXT\r\nx,y\r\nh\r\n\r\n"
        "DEL 共通処理/書類作成, 辞任通知 , 債務者個人\r\n\r\n";
    std::filesystem::create_directories(dir / "TEMPLATE/sub");
    Template("p.UDC", udc);
    // Returns true even though nothing is installed. The missing new.TXT, which comes first in the
    // package, shows that the kinds are checked before any file is written.
    EXPECT_TRUE(list.InstallUdcFile(host.templateFolder + "\\p.UDC", nullptr, nullptr));
    // .bin is not a template kind: the package is refused as a whole.
    EXPECT_FALSE(std::filesystem::exists(dir / "TEMPLATE/sub/new.TXT"));
    CMessageBoxDriver::Instance().Reset();
    udc.Replace("logo.bin", "logo.TBL");
    Template("p.UDC", udc);
    CMessageBoxDriver::Instance().AnswerMessageBox(IDYES);
    EXPECT_TRUE(list.InstallUdcFile(host.templateFolder + "\\p.UDC", nullptr, nullptr));
    // Blanks and commas both separate the bytes, and either letter case is read: 0A 1b,ff becomes
    // three bytes.
    EXPECT_EQ(ReadBytes(dir / "TEMPLATE/logo.TBL"), std::string("\x0a\x1b\xff", 3));
    // The line with screen and buttons went into the assignment list and is not part of the
    // written definition.
    EXPECT_EQ(ReadBytes(dir / "TEMPLATE/sub/new.TXT"), CString("大分類,新しい書類,new.rtf,備考欄\r\n#LET a = 1\r\n").str());
    EXPECT_FALSE(std::filesystem::exists(dir / "evil.TXT"));
    EXPECT_FALSE(std::filesystem::exists(dir / "TEMPLATE/p.UDC"));
    bool assigned = false, removed = true;
    for (int i = 0; i < list.GetSize(); ++i) {
        CGenItem* g = list.GetAt(i);
        // The display name and the note of the new row come from the second and fourth fields of
        // the definition's heading line.
        if (g->button == "申立書" && g->displayName == "新しい書類" && g->note == "備考欄") assigned = true;
        if (g->button == "辞任通知") removed = false;
    }
    EXPECT_TRUE(assigned);
    EXPECT_TRUE(removed);
    auto boxes = Boxes();
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_EQ(boxes.back(), "画面[共通処理/書類作成]の[申立書]ボタンに書類'新しい書類'を割り当てました");
}

TEST_F(RoadTest, DeclinedPackageWritesNothing) {
    Template("q.UDC", "NAME a.TXT\r\nS,B\r\nc,d,e.rtf\r\n\r\n");
    CMessageBoxDriver::Instance().AnswerMessageBox(IDNO);
    list.InstallUdcFile(host.templateFolder + "\\q.UDC", nullptr, nullptr);
    EXPECT_FALSE(std::filesystem::exists(dir / "TEMPLATE/a.TXT"));
    // A declined package stays in place, whereas an installed one is removed from the folder.
    EXPECT_TRUE(std::filesystem::exists(dir / "TEMPLATE/q.UDC"));
}

// ---------------------------------------------------------------- captions

TEST_F(RoadTest, ButtonCaptionsSurviveASaveAndAreReloadedWhenNewer) {
    // Two lists on one folder: b sees the rename through the file that a saved, not through shared
    // memory.
    CButtonNameList a(host.otherFolder), b(host.otherFolder);
    a.Rename(190, 1001, "申立書|訴状", "新しい名前");
    ASSERT_EQ(a.m_records.size(), 1u);
    // Of the joined caption just the first title is kept as the former one.
    EXPECT_EQ(a.m_records[0]->formerCaption, "申立書");
    a.Refresh();  // saves the pending rename
    EXPECT_FALSE(a.m_dirty);
    b.Refresh();
    ASSERT_NE(b.Find(190, 1001), nullptr);
    EXPECT_EQ(b.Find(190, 1001)->caption, "新しい名前");
    // After the count and version come the two ids as little-endian words: be 00 is 190 and e9 03
    // is 1001. The captions follow with their byte lengths, 6 for three characters and 10 for
    // five.
    std::string bytes = ReadBytes(ToNativePath(a.GetPath()));
    std::string expected = std::string("\x01\0\0\0\x01\xbe\0\xe9\x03", 9) + "\x06" + CString("申立書").str() + "\x0a" +
                           CString("新しい名前").str();
    EXPECT_EQ(bytes, expected);
}

// ---------------------------------------------------------------- table layouts

TEST(TableLayout, VersionsReadAndWriteTheirFields) {
    CMyTable t;
    t.version = 1;
    t.header.rows = 1;
    t.header.columns = 2;
    for (int i = 0; i < 2; ++i) {
        CMyCell* c = new CMyCell;
        // Both cells get the same colour but different versions. A version 3 cell is written
        // without it and reads back 0, while the version 5 cell keeps 7.
        c->version = (BYTE)(i == 0 ? 3 : 5);
        c->text = i == 0 ? "債権者名" : "金額";
        c->backColor = 7;
        t.header.cells.push_back(c);
    }
    t.columnWidths = {1000, 2000};
    t.secondPageSize = 5;  // forces version 3
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        t.Serialize(ar);
        // Closing flushes the archive into the memory file, so it has to happen before the bytes
        // are detached below.
        ar.Close();
    }
    EXPECT_EQ(t.version, 3);
    // The reading file works on this buffer, which therefore has to outlive both it and the
    // archive.
    std::vector<BYTE> bytes = mem.Detach();
    CMemFile in(bytes.data(), bytes.size());
    CArchive ar(&in, CArchive::load);
    CMyTable r;
    r.Serialize(ar);
    EXPECT_EQ(r.version, 3);
    EXPECT_EQ(r.secondPageSize, 5);
    EXPECT_EQ(r.minPageItems, 0);
    ASSERT_EQ(r.header.cells.size(), 2u);
    // GetCell takes the column first, then the row: this is the second cell of the single header
    // row.
    EXPECT_EQ(r.header.GetCell(1, 0)->text, "金額");
    EXPECT_EQ(r.header.GetCell(0, 0)->version, 4);  // a version 3 cell is version 4 in memory
    EXPECT_EQ(r.header.GetCell(0, 0)->backColor, 0);
    EXPECT_EQ(r.header.GetCell(1, 0)->backColor, 7);
    EXPECT_EQ(r.columnWidths, (std::vector<DWORD>{1000, 2000}));
}

TEST(TableLayout, CellsThatAreNotRowsTimesColumnsAreRefused) {
    TempFolder dir;
    CMyTable t;
    t.item.rows = 2;
    t.item.columns = 2;
    // Storing does not check the count, so a layout with one cell instead of four can be written
    // here; loading it is what fails, with a null result and one message.
    t.item.cells.push_back(new CMyCell);  // one cell for a 2 × 2 block
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        t.Serialize(ar);
        ar.Close();
    }
    WriteBytes(dir / "bad.TBL", std::string(mem.Data().begin(), mem.Data().end()));
    CMessageBoxDriver::Instance().Reset();
    EXPECT_EQ(LoadTableLayout(dir.Path("bad.TBL")), nullptr);
    EXPECT_EQ(CMessageBoxDriver::Instance().MessageBoxes().size(), 1u);
    // Three bytes end before the layout is complete; this too gives null.
    WriteBytes(dir / "short.TBL", std::string("\x02\0\0", 3));
    EXPECT_EQ(LoadTableLayout(dir.Path("short.TBL")), nullptr);
}

}  // namespace
