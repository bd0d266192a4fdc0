// The three document pages: every guarded button against the guards, the requests' variants, the
// progress bit only for a document made, the court choice, the trustee dialog, labels and memo.
#include "workflows/bankruptcy/dialogs/tests/BankruptcyTestSupport.h"

#include "gui/Clipboard.h"
#include "gui/WndExtras.h"
#include "masters/Masters.h"
#include "model/Env.h"
#include "model/Extra.h"
#include "testing/TempFolder.h"
#include "workflows/bankruptcy/BankruptcyDocuments.h"
#include "workflows/bankruptcy/dialogs/CorvaInfo.h"
#include "workflows/bankruptcy/dialogs/MenuBankDoc.h"

namespace {

// Fixture for the document pages. The menu points at one case, application-wide settings are
// replaced for the test and put back afterwards, and the recorder keeps the document requests the
// buttons make. A test adjusts the case, opens a page through a host, clicks controls by id, then
// compares the recorded request, the last message box and the case itself.
class DocPages : public ::testing::Test {
protected:
    void SetUp() override {
        Ui().Reset();
        menu.cust = &cust;
        cust.Name = "破産太郎";
        savedOther = AppFolders().otherFolder;
        savedOffice = CreditSearch().officeAddress;
        savedProfession = UserEnv().env.Shokushu;
        AppFolders().otherFolder = folder.Path();
        CreditSearch().officeAddress = "東京都千代田区";
        UserEnv().env.Shokushu = "弁護士";
        auto* court = new CCourt;
        court->id = 7;
        court->name = "東京地方裁判所";
        court->address = "東京都千代田区霞が関";
        // The court list is shared by the whole process, so it is emptied first. The court added
        // below is then its one entry: ChooseCourt picks it by name, and the case must end up with
        // its id, 7.
        Masters().courts.Courts().DeleteAll();
        Masters().courts.Courts().Add(court);
    }
    void TearDown() override {
        Masters().courts.Courts().DeleteAll();
        AppFolders().otherFolder = savedOther;
        CreditSearch().officeAddress = savedOffice;
        UserEnv().env.Shokushu = savedProfession;
        // The label test installs a callback that captures a local vector by reference. Left
        // installed, it would refer to a dead object once that test has ended.
        CommonWorkflowServices().printLabels = nullptr;
        Ui().ExpectNoLeftovers();
    }
    // The page of a document tab: 2, 3, 4 without the trustee flag.
    CBankDocPage& Open(BankHost& h, UINT idd) {
        // With the trustee flag the inventory takes tab 2 and pushes the document tabs one to the
        // right: page 329 is tab 3 + (329 - 327) = 5, against 4 without the flag.
        const int base = cust.FlagCorva ? 3 : 2;
        h.Select(base + (int)(idd - 327));
        auto* page = dynamic_cast<CBankDocPage*>(h.host->CurrentPage());
        EXPECT_NE(page, nullptr);
        return *page;
    }
    void ChooseCourt(CBankDocPage& page) {
        // The script has to be registered before the click, because the court dialog runs inside
        // it.
        Ui().OnDialog(166, [](CDialogDriver& d) {
            d.SelectString(1087, "東京地方裁判所");
            d.SetText(1521, "民事第20部");
            d.Click(IDOK);
        });
        CDialogDriver(page).Click(CMenuBankDoc::IDC_COURT);
    }

    TempFolder folder;
    CCust cust;
    FakeMenu menu;
    RecordingDocuments docs;
    CString savedOther, savedOffice, savedProfession;
};

// No court is chosen in this case, so a button with guards must stop at the court message,
// whatever other guards it has. The loop follows the button table, so a button added there is
// tested without a change here.
TEST_F(DocPages, EveryGuardedButtonAnswersTheFirstFailingGuard) {
    BankHost h(menu);
    for (UINT idd : {327u, 328u, 329u}) {
        CBankDocPage& page = Open(h, idd);
        for (const CBankDocButton* b : BankDocButtonsOf(idd)) {
            if (!page.GetDlgItem((int)b->controlId)->IsWindowEnabled()) continue;
            // Requests pile up over all three pages, so the count is compared with the one just
            // before this click, not with zero.
            const size_t before = docs.requests.size();
            CDialogDriver(page).Click((int)b->controlId);
            if (b->guards) {
                EXPECT_EQ(Ui().LastMessageBoxText(), "先に破産申立を行う裁判所を選んでください") << b->controlId;
                EXPECT_EQ(docs.requests.size(), before) << b->controlId;
            } else {
                // This must be an ASSERT: the checks below read the last request, which would
                // belong to an earlier button if this click had made none.
                ASSERT_EQ(docs.requests.size(), before + 1) << b->controlId;
                EXPECT_EQ(docs.requests.back().category, "破産/破産書類作成");
                EXPECT_EQ(docs.requests.back().buttonTitle, b->titles[0]);
                EXPECT_EQ(docs.requests.back().pattern, b->patterns[0]);
                EXPECT_EQ(docs.requests.back().dialogId, idd);
                EXPECT_EQ(docs.requests.back().controlId, b->controlId);
            }
        }
    }
}

TEST_F(DocPages, CourtChoiceThenNumberPetitionAndHearingGuards) {
    BankHost h(menu);
    CBankDocPage& page = Open(h, 327);
    ChooseCourt(page);
    EXPECT_EQ(cust.GetStage(), 4);
    EXPECT_EQ(cust.Bankruptcy.courtId, 7);
    EXPECT_EQ(cust.Bankruptcy.courtSection, "民事第20部");
    EXPECT_TRUE(cust.flags & 0x200);
    EXPECT_NE(page.m_memo.Find("破産事件に変更"), -1);
    CDialogDriver d(page);
    d.Click(1396);
    EXPECT_EQ(Ui().LastMessageBoxText(), "先に事件番号を入力してください");
    // The guards read the case at the moment of the click, so setting the value on it directly is
    // enough; the page need not be reopened.
    cust.Bankruptcy.caseNumber = "令和8年（フ）第１２号";
    d.Click(1397);
    EXPECT_EQ(Ui().LastMessageBoxText(), "先に破産申立日を入力してください");
    d.Click(1137);
    EXPECT_EQ(Ui().LastMessageBoxText(), "先に審尋期日を入力してください");
    cust.Bankruptcy.hearingDate = CTime(2026, 5, 1, 10, 0, 0);
    // The petition date is still unset, yet this click goes through: the guard that stops 1397
    // does not hold 1137.
    d.Click(1137);
    EXPECT_EQ(docs.requests.back().buttonTitle, "債務者へ期日連絡");
    // The discharge page words the case-number guard its own way.
    cust.Bankruptcy.caseNumber = "令和　年（フ）第　　　　　号";
    CBankDocPage& exem = Open(h, 329);
    CDialogDriver(exem).Click(1577);
    EXPECT_EQ(Ui().LastMessageBoxText(), "先に破産事件の事件番号を入力してください");
    // The case number is still the blank form here, so this request also shows that 1528 does not
    // wait for a number.
    CDialogDriver(exem).Click(1528);
    EXPECT_EQ(docs.requests.back().category, "破産/免責書類作成");
    EXPECT_EQ(docs.requests.back().pattern, "免責陳述*.TXT");
}

TEST_F(DocPages, ProgressBitOnlyForADocumentMade) {
    // Setting the bit by hand replaces the court choice, so the clicks below get past the court
    // guard.
    cust.flags |= 0x200;
    BankHost h(menu);
    CBankDocPage& page = Open(h, 327);
    docs.result = 0;  // the choice was cancelled
    CDialogDriver(page).Click(1527);
    // The request is recorded although the result is 0, so the missing bit below comes from the
    // result and not from a guard that stopped the click.
    EXPECT_EQ(docs.requests.back().buttonTitle, "破産申立書（個人）");
    EXPECT_FALSE(cust.flags & 0x2000);
    docs.result = -1;
    CDialogDriver(page).Click(1527);
    EXPECT_FALSE(cust.flags & 0x2000);
    // The success comes last because the bit stays set: tried earlier, it would make the checks
    // for 0 and -1 fail.
    docs.result = 1;
    CDialogDriver(page).Click(1527);
    EXPECT_TRUE(cust.flags & 0x2000);
    // The memo shows the engine's log line at once.
    EXPECT_NE(page.m_memo.Find("破産申立書（個人）を作成しました"), -1);
}

// Company, profession and read-only hold together here, so a failure does not tell which of them
// governs the button. They are set before the host is built.
TEST_F(DocPages, EnablingByCompanyProfessionTrusteeAndReadOnly) {
    cust.FlagCorp = 1;
    UserEnv().env.Shokushu = "司法書士";
    menu.readOnly = true;
    BankHost h(menu);
    CBankDocPage& page = Open(h, 327);
    EXPECT_FALSE(page.GetDlgItem(1508)->IsWindowEnabled());
    EXPECT_FALSE(page.GetDlgItem(1147)->IsWindowEnabled());
    // The petition stays available under all three conditions: a read-only case blocks adding to
    // the memo, not this button.
    EXPECT_TRUE(page.GetDlgItem(1527)->IsWindowEnabled());
    EXPECT_FALSE(page.GetDlgItem(CBankDocPage::IDC_MEMO_ADD)->IsWindowEnabled());
    CBankDocPage& second = Open(h, 328);
    for (int id : {1086, 1269, 1346, 1272}) EXPECT_FALSE(second.GetDlgItem(id)->IsWindowEnabled()) << id;
    EXPECT_TRUE(second.GetDlgItem(1150)->IsWindowEnabled());
}

TEST_F(DocPages, TrusteeDialogCopyPasteAndTheStoredName) {
    cust.Bankruptcy.trusteeName = "前の管財人";
    BankHost h(menu);
    auto& page = static_cast<CMenuBankDoc&>(Open(h, 327));
    EXPECT_EQ(CDialogDriver(page).Text(CMenuBankDoc::IDC_TRUSTEE_NAME), "前の管財人");
    Ui().OnDialog(CCorvaInfo::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "破産管財人の情報");
        EXPECT_EQ(d.Text(1093), "前の管財人");
        d.SetText(1093, "");
        d.Click(CCorvaInfo::IDC_COPY);  // no name: nothing copied, nothing said
        d.SetText(1093, "管財一郎");
        d.SetText(1183, "一行目\r\n二行目");
        d.SetText(1440, "k@example.jp");
        d.Click(CCorvaInfo::IDC_COPY);
        // The fields are overwritten after the copy, so the values checked below can only have
        // come back through the paste.
        d.SetText(1093, "消えた");
        d.SetText(1183, "");
        d.Click(CCorvaInfo::IDC_PASTE);
        EXPECT_EQ(d.Text(1093), "管財一郎");
        EXPECT_EQ(d.Text(1183), "一行目\r\n二行目");
        d.Click(IDOK);
    });
    CDialogDriver(page).Click(CMenuBankDoc::IDC_TRUSTEE);
    // Two copies were clicked but one message is expected, which proves that the copy without a
    // name stayed silent.
    ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
    EXPECT_EQ(Ui().LastMessageBoxText(),
              "クリップボードに管財人の情報をコピーしました。管財人の情報を複写したい債務者の管財人情報を開き，「クリップボードから」ボタンを押すと，この情報をコピーできます。");
    CString clip;
    ASSERT_TRUE(AfxGetClipboardText(clip));
    // Ten fields parted by tabs: the name, seven empty ones, the mail address ninth and the
    // remarks tenth. The remarks keep their line break.
    EXPECT_EQ(clip, "管財一郎\t\t\t\t\t\t\t\tk@example.jp\t一行目\r\n二行目");
    EXPECT_EQ(CDialogDriver(page).Text(CMenuBankDoc::IDC_TRUSTEE_NAME), "管財一郎");
    EXPECT_EQ(cust.Bankruptcy.trusteeMail, "k@example.jp");
    // A text without tabs fills the name only; Cancel leaves the case as it was.
    AfxSetClipboardText("ただの文章");
    Ui().OnDialog(CCorvaInfo::IDD, [](CDialogDriver& d) {
        d.Click(CCorvaInfo::IDC_PASTE);
        EXPECT_EQ(d.Text(1093), "ただの文章");
        // The case still holds a mail address, so an empty box shows that the paste clears the
        // fields its text does not supply.
        EXPECT_EQ(d.Text(1440), "");
        d.Click(IDCANCEL);
    });
    CDialogDriver(page).Click(CMenuBankDoc::IDC_TRUSTEE);
    EXPECT_EQ(cust.Bankruptcy.trusteeMail, "k@example.jp");
    // Leaving the tab stores the page's own name box. It must hold the name accepted with OK,
    // neither the one before it nor the pasted text that was cancelled.
    h.Select(0);
    EXPECT_EQ(cust.Bankruptcy.trusteeName, "管財一郎");
}

// Contact fields take half-width text even when OK is pressed from within the field; names,
// addresses and the office keep what was typed. Entering a field switches the input method.
TEST_F(DocPages, TrusteeDialogEditKinds) {
    struct Case {
        int id;
        // Says two things about a field: whether entering it turns the input method on, and
        // whether full-width text is stored as typed. Where it is false, "１００－０００１" becomes
        // "100-0001".
        bool japanese;
        const char* typed;
        CString CExtra::*field;
        const char* stored;
    } cases[] = {
        {1093, true, "管財１郎", &CExtra::trusteeName, "管財１郎"},
        {1094, false, "１００－０００１", &CExtra::trusteePostCode, "100-0001"},
        {1096, true, "東京都千代田区１－２", &CExtra::trusteeAddress1, "東京都千代田区１－２"},
        {1097, true, "第３ビル", &CExtra::trusteeAddress2, "第３ビル"},
        {1187, true, "ＡＢＣ法律事務所", &CExtra::trusteeOfficeName, "ＡＢＣ法律事務所"},
        {1105, false, "０３－１２３４－５６７８", &CExtra::trusteePhone, "03-1234-5678"},
        {1106, false, "０３（１２３４）５６７９", &CExtra::trusteeFax, "03(1234)5679"},
        {1488, false, "０９０ー１１１１ー２２２２", &CExtra::trusteeMobile, "090-1111-2222"},
        {1440, false, "ｋａｎ．ｚａｉ＿１＠ｅｘａｍｐｌｅ．ｊｐ", &CExtra::trusteeMail, "kan.zai_1@example.jp"},
    };
    BankHost h(menu);
    auto& page = static_cast<CMenuBankDoc&>(Open(h, 327));
    Ui().OnDialog(CCorvaInfo::IDD, [&](CDialogDriver& d) {
        for (const Case& c : cases) {
            CWnd* edit = d.Dialog().GetDlgItem(c.id);
            ASSERT_NE(edit, nullptr) << c.id;
            // The input method is first put in the opposite state, so the check after entering the
            // field passes only if the field really switched it.
            AfxImmSetOpenStatus(edit, !c.japanese);
            edit->SendMessage(WM_SETFOCUS);
            EXPECT_EQ(AfxImmGetOpenStatus(edit) != FALSE, c.japanese) << c.id;
            d.SetText(c.id, c.typed);
        }
        // The remarks are free text: the full-width digit must survive OK.
        d.SetText(1183, "備考１");
        d.Click(IDOK);
    });
    CDialogDriver(page).Click(CMenuBankDoc::IDC_TRUSTEE);
    for (const Case& c : cases) EXPECT_EQ(cust.Bankruptcy.*c.field, c.stored) << c.id;
    EXPECT_EQ(cust.Bankruptcy.trusteeRemarks, "備考１");
    // Leaving a contact field shows its half-width form at once.
    Ui().OnDialog(CCorvaInfo::IDD, [](CDialogDriver& d) {
        d.SetText(1105, "０６－１");
        d.Dialog().GetDlgItem(1105)->SendMessage(WM_KILLFOCUS);
        EXPECT_EQ(d.Text(1105), "06-1");
        // A mail address typed with the input method on leaves no full-width mark behind; the
        // other contact fields keep theirs.
        d.SetText(1440, "ｔａｒｏ＋ｘ＠ｅｘａｍｐｌｅ．ｊｐ");
        d.Dialog().GetDlgItem(1440)->SendMessage(WM_KILLFOCUS);
        EXPECT_EQ(d.Text(1440), "taro+x@example.jp");
        d.SetText(1106, "＋８１．３");
        d.Dialog().GetDlgItem(1106)->SendMessage(WM_KILLFOCUS);
        // The digits narrow while ＋ and ． stay, although the hyphens and brackets of phone and fax
        // numbers were narrowed above.
        EXPECT_EQ(d.Text(1106), "＋81．3");
        d.Click(IDCANCEL);
    });
    CDialogDriver(page).Click(CMenuBankDoc::IDC_TRUSTEE);
    // The "06-1" shown after leaving the field was never stored, because the dialog was cancelled.
    EXPECT_EQ(cust.Bankruptcy.trusteePhone, "03-1234-5678");
}

TEST_F(DocPages, LabelsNeedTheCourtAndUseTheBankruptcyMode) {
    std::vector<int> modes;
    CommonWorkflowServices().printLabels = [&](CCust&, int mode, CWnd*) { modes.push_back(mode); };
    BankHost h(menu);
    CBankDocPage& page = Open(h, 327);
    CDialogDriver(page).Click(CMenuBankDoc::IDC_LABELS);
    EXPECT_EQ(Ui().LastMessageBoxText(), "先に破産申立を行う裁判所を選んでください");
    EXPECT_TRUE(modes.empty());
    cust.flags |= 0x200;
    CDialogDriver(page).Click(CMenuBankDoc::IDC_LABELS);
    // One entry for two clicks: the click refused for want of a court never reached the callback,
    // and the second passed mode 2.
    EXPECT_EQ(modes, (std::vector<int>{2}));
}

}  // namespace
