// The negotiation status and the lawsuit details of a debt item.
#include <gtest/gtest.h>

#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/Item.h"
#include "testing/UiDriver.h"
#include "workflows/settlement/SettlementServices.h"
#include "workflows/settlement/dialogs/PlanInfo.h"
#include "workflows/settlement/dialogs/SoshoDlg.h"

namespace {

class PlanInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedExt = OptionWords().extFlags;
        OptionWords().extFlags = 0;
        claim.credit.shortName = "甲社";
        claim.credit.phone = "03-1111-2222";
        claim.nextNegotiationDate = "R8.6.1";
        cust.caseLog = "甲社と電話\r\n乙社に送付\r\n甲社から入金\r\n甲社の途中";
        SettlementServices().saveExtFlags = [this] { ++extSaved; };
    }
    void TearDown() override {
        OptionWords().extFlags = savedExt;
        SettlementServices().saveExtFlags = nullptr;
        SettlementServices().addMemoSmall = nullptr;
    }
    CCust cust;
    CSaikens claim;
    DWORD savedExt = 0;
    int extSaved = 0;
};

TEST_F(PlanInfoTest, HistoryTakesTheCreditorsCompleteLines) {
    EXPECT_EQ(CPlanInfo::BuildHistory(cust.caseLog, "甲社"), "甲社と電話\r\n甲社から入金\r\n");
    EXPECT_EQ(CPlanInfo::BuildHistory(cust.caseLog, ""), "甲社と電話\r\n乙社に送付\r\n甲社から入金\r\n");
}

TEST_F(PlanInfoTest, OkStoresTheFieldsAndTheAutoDatesOption) {
    Ui().OnDialog(CPlanInfo::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "交渉状況");
        EXPECT_EQ(d.Text(CPlanInfo::IDC_TEL), "03-1111-2222");
        EXPECT_EQ(d.Text(CPlanInfo::IDC_HISTORY), "甲社と電話\r\n甲社から入金\r\n");
        d.SetText(CPlanInfo::IDC_COMPANY, "書き換え");
        d.SetText(CPlanInfo::IDC_PERSON, "鈴木");
        d.SetText(CPlanInfo::IDC_SENT, "R8.5.1");
        d.Check(CPlanInfo::IDC_AUTO_DATES);
        d.Click(IDOK);
    });
    CPlanInfo dlg(cust, claim);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(claim.contactPerson, "鈴木");
    EXPECT_EQ(claim.settlementSentDate, "R8.5.1");
    EXPECT_EQ(claim.credit.shortName, "甲社");  // the company name is never written back
    EXPECT_TRUE(OptionWords().extFlags & 0x800);
    EXPECT_EQ(extSaved, 1);
    EXPECT_TRUE(cust.IsModified());
}

// Adding a memo writes it into the case log at once and shows it in the history; the dialog stays
// open with what was typed, which OK stores and Cancel does not.
TEST_F(PlanInfoTest, AddingAMemoKeepsItAndWhatWasTyped) {
    SettlementServices().addMemoSmall = [](CString& text, CWnd*) {
        EXPECT_EQ(text.Left(8), "☆[甲社]");
        text += " 減額に応じる";
        return true;
    };
    for (const int ending : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(ending == IDOK ? "OK" : "キャンセル");
        cust.caseLog = "甲社と電話\r\n";
        cust.flags &= ~(DWORD)CCust::flagModified;
        claim.nextNegotiationDate = "R8.6.1";
        Ui().OnDialog(CPlanInfo::IDD, [&](CDialogDriver& d) {
            d.SetText(CPlanInfo::IDC_NEXT, "R8.7.1");
            d.Click(CPlanInfo::IDC_ADD_MEMO);
            ASSERT_FALSE(d.Dialog().IsEnded());
            EXPECT_EQ(d.Text(CPlanInfo::IDC_HISTORY).Left(8), "☆[甲社]");
            EXPECT_NE(d.Text(CPlanInfo::IDC_HISTORY).Find("減額に応じる\r\n甲社と電話\r\n"), -1);
            EXPECT_EQ(d.Text(CPlanInfo::IDC_NEXT), "R8.7.1");
            EXPECT_EQ(claim.nextNegotiationDate, "R8.6.1");
            d.Click(ending);
        });
        CPlanInfo dlg(cust, claim);
        EXPECT_EQ(dlg.DoModal(), ending);
        EXPECT_EQ(cust.caseLog.Left(8), "☆[甲社]");
        EXPECT_NE(cust.caseLog.Find("減額に応じる\r\n甲社と電話"), -1);
        EXPECT_TRUE(cust.IsModified());
        EXPECT_EQ(claim.nextNegotiationDate, ending == IDOK ? "R8.7.1" : "R8.6.1");
    }
}

// A case another PC holds is shown read-only and never written: 記入 is not offered there, so that
// no memo shows in the history that the case will not keep.
TEST_F(PlanInfoTest, AMemoIsNotOfferedInACaseShownReadOnly) {
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "held here");
        cust.openedReadOnly = readOnly;
        Ui().OnDialog(CPlanInfo::IDD, [&](CDialogDriver& d) {
            EXPECT_EQ(d.IsEnabled(CPlanInfo::IDC_ADD_MEMO), !readOnly);
            d.Click(IDCANCEL);
        });
        CPlanInfo dlg(cust, claim);
        dlg.DoModal();
    }
    cust.openedReadOnly = false;
}

// The next negotiation day and the settlement's sent and received days hold any note, but one
// written as a date must name a day (the memo list and the search read them as typed dates): it is
// refused in its box on OK, and nothing is stored. A stored text left as it was is kept.
TEST_F(PlanInfoTest, DateNotesNameTheirDay) {
    claim.settlementSentDate = "2024/2/30";  // stored by an older version
    const struct {
        int box;
        const char* typed;
        bool taken;
    } cases[] = {
        {CPlanInfo::IDC_NEXT, "2027/13/5", false},  {CPlanInfo::IDC_NEXT, "2026/2/30", false},
        {CPlanInfo::IDC_SENT, "2026/12/0", false},  {CPlanInfo::IDC_RECEIVED, "令和8年2月30日", false},
        {CPlanInfo::IDC_NEXT, "未定", true},         {CPlanInfo::IDC_NEXT, "２０４０／１／５", true},
        {CPlanInfo::IDC_RECEIVED, "R8.6.1", true},  {CPlanInfo::IDC_SENT, "2024/2/30", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Ui().Reset();
        cust.flags &= ~(DWORD)CCust::flagModified;
        claim.nextNegotiationDate = "R8.6.1";
        claim.settlementReceivedDate.Empty();
        Ui().OnDialog(CPlanInfo::IDD, [&](CDialogDriver& d) {
            d.SetText(c.box, c.typed);
            d.SetText(CPlanInfo::IDC_PERSON, "鈴木");
            d.Click(IDOK);
            if (c.taken) return;
            EXPECT_FALSE(d.Dialog().IsEnded());
            EXPECT_EQ(d.Text(c.box), CString(c.typed));
            d.Click(IDCANCEL);
        });
        claim.contactPerson.Empty();
        CPlanInfo dlg(cust, claim);
        EXPECT_EQ(dlg.DoModal(), c.taken ? IDOK : IDCANCEL);
        if (c.taken) {
            EXPECT_TRUE(Ui().MessageBoxes().empty());
            EXPECT_EQ(claim.contactPerson, "鈴木");
        } else {
            ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
            EXPECT_EQ(Ui().MessageBoxes()[0].text, "日付の指定が不正です");
            EXPECT_TRUE(claim.contactPerson.IsEmpty());
            EXPECT_FALSE(cust.IsModified());
        }
    }
}

TEST_F(PlanInfoTest, CancelStoresNothing) {
    Ui().OnDialog(CPlanInfo::IDD, [](CDialogDriver& d) {
        d.SetText(CPlanInfo::IDC_PERSON, "鈴木");
        d.Click(IDCANCEL);
    });
    CPlanInfo dlg(cust, claim);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(claim.contactPerson.IsEmpty());
    EXPECT_FALSE(cust.IsModified());
}

TEST(SoshoDlgTest, ShowsTheRecordAndHandsTheTextsBack) {
    CSosho sosho;
    sosho.caseName = "貸金返還請求事件";
    sosho.opponent.shortName = "甲社";
    sosho.court.name = "東京地方裁判所";
    sosho.caseNumber = "令和8年(ワ)第1号";
    Ui().OnDialog(CSoshoDlg::IDD, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "訴訟詳細");
        EXPECT_EQ(d.Text(CSoshoDlg::IDC_OPPONENT), "甲社");
        EXPECT_EQ(d.Text(CSoshoDlg::IDC_COURT), "東京地方裁判所");
        EXPECT_EQ(d.Text(CSoshoDlg::IDC_CASE_NUMBER), "令和8年(ワ)第1号");
        d.SetText(CSoshoDlg::IDC_PROGRESS, "第1回期日");
        d.Click(IDOK);
    });
    CSoshoDlg dlg;
    dlg.m_pSosho = &sosho;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strProgress, "第1回期日");
    EXPECT_EQ(dlg.m_strCaseName, "貸金返還請求事件");
    EXPECT_TRUE(sosho.progress.IsEmpty());  // the caller copies the texts back
}

}  // namespace
