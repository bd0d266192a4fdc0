#include <gtest/gtest.h>

#include <algorithm>

#include "core/CodePage.h"
#include "masters/Masters.h"
#include "masters/dialogs/CourtDialogs.h"
#include "masters/dialogs/tests/DialogTestSupport.h"
#include "masters/tests/MastersTestSupport.h"

namespace {

struct CourtRow {
    int id;
    std::string name, postal, address, building, phone;
};

class CourtDialogs : public MastersTest {
protected:
    void SetUp() override {
        MastersTest::SetUp();
        AppServices().officeAddress = "東京都千代田区霞が関1";
        std::vector<CourtRow> rows = {
            {1, "東京地方裁判所", "100-8920", "東京都千代田区霞が関1-1-4", "", "03-3581-5411"},
            {2, "東京簡易裁判所", "100-8971", "東京都千代田区霞が関1-1-2", "", "03-3581-5411"},
            {3, "横浜地方裁判所", "231-8502", "神奈川県横浜市中区日本大通9", "", "045-201-9631"},
        };
        Bytes courts;
        courts.i32((int32_t)rows.size());
        for (const CourtRow& r : rows)
            courts.u8(1).i32(r.id).text(r.name).text(r.postal).text(r.address).text(r.building).text(r.phone);
        WriteBytes(Other("COURT.LST"), AsString(courts.b));
        Bytes subs;
        subs.i32(2);
        subs.u8(1).i32(1).text("民事第20部").text("03-1").text("03-9");
        subs.u8(1).i32(3).text("第2民事部").text("045-1").text("045-9");
        WriteBytes(Other("COURTSUB.LST"), AsString(subs.b));
        ASSERT_TRUE(Masters().courts.LoadCourts());
        ASSERT_TRUE(Masters().courts.LoadCourtSubs());
    }
    void TearDown() override {
        Masters().courts.Courts().DeleteAll();
        Masters().courts.ClearSubList();
        Masters().courts.courtsPending = Masters().courts.subsPending = 0;
        MastersTest::TearDown();
    }
    static std::vector<CString> ComboItems(CComboBox& c) {
        std::vector<CString> v;
        for (int i = 0; i < c.GetCount(); ++i) v.push_back(c.GetLBText(i));
        return v;
    }
};

TEST_F(CourtDialogs, SelCourt3ListsTheOfficePrefectureAndPresetCourtsElsewhere) {
    struct Case {
        const char* what;
        int exclude, preset;
        std::vector<CString> listed;
        bool otherOn;
        const char* selected;  // nullptr: not checked
    } cases[] = {
        {"own prefecture", 0, 0, {"東京地方裁判所", "東京簡易裁判所"}, false, nullptr},
        {"summary courts left out", 1, 0, {"東京地方裁判所"}, false, nullptr},
        {"preset elsewhere", 1, 3, {"横浜地方裁判所", "東京地方裁判所"}, true, "横浜地方裁判所"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSelCourt3 dlg;
        dlg.m_excludeSummary = c.exclude;
        dlg.m_courtId = c.preset;
        CUiDriver::Instance().OnDialog(CSelCourt3::IDD, [&](CDialogDriver& d) {
            EXPECT_EQ(d.Caption(), "裁判所の選択");
            std::vector<CString> sorted = c.listed;
            std::sort(sorted.begin(), sorted.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
            std::vector<CString> got = ComboItems(dlg.m_combo);
            std::sort(got.begin(), got.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
            EXPECT_EQ(got, sorted);
            EXPECT_EQ(d.IsChecked(CSelCourt3::IDC_OTHER_PREFS), c.otherOn);
            if (c.selected) {
                EXPECT_EQ(d.Text(CSelCourt3::IDC_COURTS), c.selected);
            }
            if (c.preset == 3) {
                EXPECT_EQ(d.Text(CSelCourt3::IDC_INFO), "神奈川県横浜市中区日本大通9\r\n電話番号045-201-9631");
                EXPECT_TRUE(SaveDialogShot(d, "CSelCourt3"));
            }
            d.Click(IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
}

TEST_F(CourtDialogs, SelCourt3WithoutAnOfficePrefectureSaysSoAndListsAll) {
    AppServices().officeAddress = "住所未設定";
    CSelCourt3 dlg;
    CUiDriver::Instance().OnDialog(CSelCourt3::IDD, [&](CDialogDriver& d) {
        EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(),
                  "都道府県名が未入力です。補助メニューの利用者情報で、住所は都道府県名から記入してください。");
        EXPECT_TRUE(d.IsChecked(CSelCourt3::IDC_OTHER_PREFS));
        EXPECT_EQ(dlg.m_combo.GetCount(), 3);
        d.SelectString(CSelCourt3::IDC_COURTS, "横浜地方裁判所");
        EXPECT_EQ(d.Text(CSelCourt3::IDC_INFO), "神奈川県横浜市中区日本大通9\r\n電話番号：045-201-9631");
        d.SetText(CSelCourt3::IDC_DEPARTMENT, "第2民事部");
        d.Click(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_NE(dlg.m_pCourt, nullptr);
    EXPECT_EQ(dlg.m_courtId, 3);
    EXPECT_EQ(dlg.m_department, "第2民事部");
}

// Unticking 他府県 without an office prefecture fills the list again (all courts, the box ticked once
// more): the court the clerk chose stays chosen, and the panel shows the court the list shows, which
// is the one OK keeps.
TEST_F(CourtDialogs, SelCourt3KeepsTheChoiceAndItsAddressWhenTheListIsFilledAgain) {
    AppServices().officeAddress = "住所未設定";
    CSelCourt3 dlg;
    dlg.m_courtId = 1;
    CUiDriver::Instance().AnswerMessageBox(IDOK);
    CUiDriver::Instance().OnDialog(CSelCourt3::IDD, [&](CDialogDriver& d) {
        EXPECT_EQ(d.Text(CSelCourt3::IDC_COURTS), "東京地方裁判所");
        d.SelectString(CSelCourt3::IDC_COURTS, "横浜地方裁判所");
        EXPECT_EQ(d.Text(CSelCourt3::IDC_INFO), "神奈川県横浜市中区日本大通9\r\n電話番号：045-201-9631");
        CUiDriver::Instance().AnswerMessageBox(IDOK);
        d.Click(CSelCourt3::IDC_OTHER_PREFS);
        EXPECT_TRUE(d.IsChecked(CSelCourt3::IDC_OTHER_PREFS));
        EXPECT_EQ(d.Text(CSelCourt3::IDC_COURTS), "横浜地方裁判所");
        EXPECT_EQ(d.Text(CSelCourt3::IDC_INFO), "神奈川県横浜市中区日本大通9\r\n電話番号：045-201-9631");
        d.Click(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_courtId, 3);
}

TEST_F(CourtDialogs, AddingACourtTakesAFreeIdAndItsNewDepartments) {
    CSelCourt3 dlg;
    CUiDriver::Instance().OnDialog(CSelCourt3::IDD, [&](CDialogDriver& d) {
        d.Click(CSelCourt3::IDC_ADD);
        EXPECT_EQ(dlg.m_combo.GetCount(), 3);
        d.Click(IDCANCEL);
    });
    CUiDriver::Instance().OnDialog(CCourtInfo::IDD, [&](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "裁判所情報");
        EXPECT_FALSE(d.IsEnabled(CCourtInfo::IDC_DELETE_COURT));
        d.SetText(CCourtInfo::IDC_NAME, "東京家庭裁判所");
        d.SetText(CCourtInfo::IDC_ADDRESS, "東京都千代田区霞が関1-1-2");
        d.Click(CCourtInfo::IDC_ADD);
        d.Click(IDOK);
    });
    CUiDriver::Instance().OnDialog(CCourtSubInfo::IDD, [&](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), "裁判所の部署");
        d.SetText(CCourtSubInfo::IDC_NAME, "家事部");
        d.Click(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    CCourtDatabase& db = Masters().courts;
    ASSERT_EQ(db.Courts().GetSize(), 4);
    EXPECT_EQ(db.Courts()[3]->id, 4096);
    EXPECT_EQ(db.Courts()[3]->name, "東京家庭裁判所");
    ASSERT_EQ(db.Subs().GetSize(), 3);
    EXPECT_EQ(db.Subs()[2]->courtId, 4096);
    EXPECT_EQ(db.Subs()[2]->name, "家事部");
}

// A court is known by its name: OK without one (nothing typed, or only half-width or full-width
// spaces, tabs between them too) is told, the dialog kept open with what was typed, and nothing is added.
TEST_F(CourtDialogs, ACourtWithoutANameIsToldInItsBox) {
    for (const char* typed : {"", "   ", "　　", " 　 ", "\t", "　\t　"}) {
        SCOPED_TRACE(CodePage::ToUtf8(typed));
        CSelCourt3 dlg;
        CUiDriver::Instance().OnDialog(CSelCourt3::IDD, [&](CDialogDriver& d) {
            d.Click(CSelCourt3::IDC_ADD);
            d.Click(IDCANCEL);
        });
        const size_t before = CUiDriver::Instance().MessageBoxes().size();
        bool open = false;
        CUiDriver::Instance().OnDialog(CCourtInfo::IDD, [&](CDialogDriver& d) {
            d.SetText(CCourtInfo::IDC_NAME, typed);
            d.SetText(CCourtInfo::IDC_ADDRESS, "東京都千代田区霞が関1-1-2");
            d.Click(IDOK);
            open = !d.Dialog().IsEnded();
            if (!open) return;
            EXPECT_EQ(d.Text(CCourtInfo::IDC_NAME), typed);
            EXPECT_EQ(d.Text(CCourtInfo::IDC_ADDRESS), "東京都千代田区霞が関1-1-2");
            d.Click(IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_TRUE(open);
        EXPECT_EQ(CUiDriver::Instance().MessageBoxes().size(), before + 1);
        EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), "名前なしの裁判所は登録できません");
        EXPECT_EQ(Masters().courts.Courts().GetSize(), 3);
    }
}

TEST_F(CourtDialogs, CourtInfoDepartments) {
    CCourtInfo dlg;
    dlg.m_name = "東京地方裁判所";
    CUiDriver::Instance().OnDialog(CCourtInfo::IDD, [&](CDialogDriver& d) {
        EXPECT_EQ(dlg.m_grid.GetItemCount(), 1);
        EXPECT_EQ(dlg.m_grid.GetItemText(0, 0), "民事第20部");
        d.Click(CCourtInfo::IDC_POSTAL_FIND);
        EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(),
                  "入力した住所から郵便番号を求めます。先に住所を記載してください");
        d.Click(CCourtInfo::IDC_CHANGE);
        EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), "修正したい部署を選択状態にしてください");
        d.Click(CCourtInfo::IDC_DELETE_SUB);
        EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), "削除したい部署を選択状態にしてください");
        d.SelectRow(CCourtInfo::IDC_GRID, 0);
        d.Click(CCourtInfo::IDC_CHANGE);
        EXPECT_EQ(dlg.m_grid.GetItemText(0, 1), "03-2");
        CUiDriver::Instance().AnswerMessageBox(IDNO);
        d.Click(CCourtInfo::IDC_DELETE_SUB);
        EXPECT_EQ(CUiDriver::Instance().LastMessageBoxText(), "'民事第20部'を削除してもよろしいですか？");
        EXPECT_EQ(dlg.m_grid.GetItemCount(), 1);
        d.SelectRow(CCourtInfo::IDC_GRID, 0);
        EXPECT_TRUE(SaveDialogShot(d, "CCourtInfo"));
        d.Click(IDOK);
    });
    CUiDriver::Instance().OnDialog(CCourtSubInfo::IDD, [&](CDialogDriver& d) {
        EXPECT_EQ(d.Text(CCourtSubInfo::IDC_NAME), "民事第20部");
        d.SetText(CCourtSubInfo::IDC_PHONE, "03-2");
        d.Click(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_subName, "民事第20部");
    EXPECT_EQ(dlg.m_subPhone, "03-2");
    EXPECT_EQ(dlg.m_courtId, 1);
    EXPECT_EQ(Masters().courts.Subs().GetSize(), 2);
    EXPECT_EQ(Masters().courts.subsPending, 1);
    CCourtInfo again;
    again.m_name = "東京地方裁判所";
    CUiDriver::Instance().OnDialog(CCourtInfo::IDD, [&](CDialogDriver& d) {
        d.SelectRow(CCourtInfo::IDC_GRID, 0);
        CUiDriver::Instance().AnswerMessageBox(IDYES);
        d.Click(CCourtInfo::IDC_DELETE_SUB);
        EXPECT_EQ(again.m_grid.GetItemCount(), 0);
        d.Click(IDOK);
    });
    EXPECT_EQ(again.DoModal(), IDOK);
    EXPECT_EQ(again.m_subName, "");
    EXPECT_EQ(Masters().courts.Subs().GetSize(), 1);
}

}  // namespace
