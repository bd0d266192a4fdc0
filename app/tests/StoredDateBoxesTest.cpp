// The dialogs whose date boxes keep what is typed, opened on a date an older version stored: one that
// names no day (or a note, or nothing) holds no dialog while its box is left as it was, and OK keeps it
// as stored beside what was typed elsewhere; a date naming no day typed into the box is refused there.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/Archive.h"
#include "core/CodePage.h"
#include "core/File.h"
#include "core/Time.h"
#include "gui/Dialog.h"
#include "model/AppServices.h"
#include "model/Comaker.h"
#include "model/Cust.h"
#include "model/Saikens.h"
#include "model/SeisanItem.h"
#include "model/StockItem.h"
#include "testing/UiDriver.h"
#include "workflows/bankruptcy/AssetKinds.h"
#include "workflows/bankruptcy/dialogs/ZaiDialogs.h"
#include "workflows/billing/dialogs/FeeDetail.h"
#include "workflows/common/ComakerDialogs.h"
#include "workflows/rehabilitation/dialogs/SeisanEstate.h"
#include "workflows/settlement/dialogs/AbtTimeLog.h"
#include "workflows/settlement/dialogs/ArbDetail.h"

namespace stored_date_boxes {
namespace {

using Script = std::function<void(CDialogDriver&)>;

// What a dialog run left: whether it closed with OK, the date as stored after it and the text of the
// box beside it.
struct Kept {
    bool ok = false;
    CString date, other;
};

Kept RunModal(CDialog& dlg, UINT idd, const Script& script, const std::function<std::pair<CString, CString>()>& read) {
    CUiDriver::Instance().OnDialog(idd, script);
    Kept k;
    k.ok = dlg.DoModal() == IDOK;
    std::tie(k.date, k.other) = read();
    return k;
}

struct Member {
    const char* name;
    int box;            // the date box
    int other;          // a box beside it the clerk types into
    const char* typed;  // what is typed there
    // Opens the dialog as its caller does, the date stored as given, and runs the script on it.
    std::function<Kept(const char* stored, const Script& script)> run;
};

Kept RunGuarantor(CComakerForm& dlg, UINT idd, const char* stored, const Script& script) {
    dlg.m_texts.name = "保証太郎";
    dlg.m_texts.birth = stored;
    return RunModal(dlg, idd, script, [&dlg] { return std::pair{dlg.m_texts.birth, dlg.m_texts.remark}; });
}

// An asset of the dialog's kind with the date stored in field.
Kept RunAsset(CZaiDialog& dlg, UINT idd, CString CStockItem2::*field, CString CStockItem2::*beside, const char* stored,
              const Script& script) {
    CStockItem2 row;
    row.name = "第12号";
    row.companyName = "甲商事";
    row.*field = stored;
    const CAssetDialogForm& form = AssetDialogFormById(idd);
    dlg.m_texts = LoadAssetTexts(row, form);
    return RunModal(dlg, idd, script, [&] {
        CStockItem2 back;
        EXPECT_TRUE(StoreAssetTexts(back, form, dlg.m_texts));
        return std::pair{back.*field, back.*beside};
    });
}

Kept RunLawsuit(CString CSaikens::*deadline, const char* stored, const Script& script) {
    CCust cust;
    auto* claim = new CSaikens;
    claim->claimId = 1;
    claim->*deadline = stored;
    cust.CreditList.Add(claim);
    CArbDetail dlg(cust, *claim);
    return RunModal(dlg, CArbDetail::IDD, script, [&] { return std::pair{claim->*deadline, claim->caseNumber}; });
}

const Member kMembers[] = {
    {"guarantor", CComakerForm::IDC_BIRTH, CComakerForm::IDC_REMARK, "連絡は夜",
     [](const char* stored, const Script& s) {
         CComakerDlg dlg;
         return RunGuarantor(dlg, CComakerDlg::IDD, stored, s);
     }},
    {"guarantor corrected", CComakerForm::IDC_BIRTH, CComakerForm::IDC_REMARK, "連絡は夜",
     [](const char* stored, const Script& s) {
         CComakerEdit dlg;
         return RunGuarantor(dlg, CComakerEdit::IDD, stored, s);
     }},
    {"fee plan down payment", CPayDialog::IDC_DOWN_DATE, CPayDialog::IDC_START, "2024/6/10",
     [](const char* stored, const Script& s) {
         CPayDialog dlg;
         dlg.m_strTotal = "300000", dlg.m_strDown = "0", dlg.m_strMonthly = "100,000", dlg.m_strCount = "3";
         dlg.m_strStart = "2024/5/10";
         dlg.m_strDownDate = stored;
         return RunModal(dlg, CPayDialog::IDD, s, [&dlg] { return std::pair{dlg.m_strDownDate, dlg.m_strStart}; });
     }},
    {"mortgage contract", CTeitoukenInfo::IDC_CONTRACT_DATE, CTeitoukenInfo::IDC_REGISTRATION, "第1234号",
     [](const char* stored, const Script& s) {
         CMortgage m;
         m.Name = "甲銀行";
         m.Keiyakubi = stored;
         CTeitoukenInfo dlg(nullptr);
         dlg.Load(m);
         auto named = [s](CDialogDriver& d) {
             d.SetText(CTeitoukenInfo::IDC_MORTGAGEE, "甲銀行");
             s(d);
         };
         return RunModal(dlg, CTeitoukenInfo::IDD, named, [&] {
             dlg.Store(m);
             return std::pair{m.Keiyakubi, m.Touki};
         });
     }},
    {"bill's due date", 1584, 1583, "乙商事",
     [](const char* stored, const Script& s) {
         CZaiTegata dlg;
         return RunAsset(dlg, CZaiTegata::IDD, &CStockItem2::extraInfo2, &CStockItem2::extraInfo1, stored, s);
     }},
    {"retirement's start of work", 1583, 1584, "令和9年春",
     [](const char* stored, const Script& s) {
         CZaiDialog dlg(AssetDialogFormById(348), nullptr);
         return RunAsset(dlg, 348, &CStockItem2::extraInfo1, &CStockItem2::extraInfo2, stored, s);
     }},
    {"court log brief", CAbtHisDetail::IDC_BRIEF, CAbtHisDetail::IDC_CONTENT, "第1回弁論",
     [](const char* stored, const Script& s) {
         CAbtHis entry;
         entry.briefDeadline = stored;
         CAbtHisDetail dlg(entry);
         return RunModal(dlg, CAbtHisDetail::IDD, s, [&entry] { return std::pair{entry.briefDeadline, entry.content}; });
     }},
    {"lawsuit answer", CArbDetail::IDC_ANSWER, CArbDetail::IDC_CASE_NUMBER, "令和8年(ワ)第1号",
     [](const char* stored, const Script& s) { return RunLawsuit(&CSaikens::answerDeadline, stored, s); }},
    {"lawsuit brief", CArbDetail::IDC_BRIEF, CArbDetail::IDC_CASE_NUMBER, "令和8年(ワ)第1号",
     [](const char* stored, const Script& s) { return RunLawsuit(&CSaikens::briefDeadline, stored, s); }},
};

// Stored by an older version: a day no month has, an era year alone, nothing, a note, a day.
const char* const kStored[] = {"2026/2/30", "令和8年", "", "abc", "2026/6/1"};

TEST(StoredDateBoxes, AStoredDateLeftAsItWasHoldsNobodyAndOneTypedIsChecked) {
    CUiDriver& ui = CUiDriver::Instance();
    // The lawsuit's court list follows the office's prefecture.
    CCreditSearch office;
    office.officeAddress = "東京都千代田区";
    CServiceOverride<CCreditSearch> useOffice(office);
    for (const Member& m : kMembers) {
        for (const char* stored : kStored) {
            SCOPED_TRACE(std::string(m.name) + " / " + CodePage::ToUtf8(stored));
            // Left as it was: OK closes without a word, keeps the date and stores what was typed beside it.
            ui.Reset();
            Kept k = m.run(stored, [&m](CDialogDriver& d) {
                d.SetText(m.other, m.typed);
                d.Click(IDOK);
                if (!d.Dialog().IsEnded()) {
                    d.Click(IDCANCEL);
                }
            });
            EXPECT_TRUE(k.ok);
            EXPECT_TRUE(ui.MessageBoxes().empty()) << (ui.MessageBoxes().empty() ? "" : ui.LastMessageBoxText().GetString());
            EXPECT_EQ(k.date, CString(stored));
            EXPECT_EQ(k.other, CString(m.typed));
            // A date naming no day typed in its place: refused in the box, the text kept, the focus there.
            ui.Reset();
            CString shown;
            bool onBox = false, ended = true;
            k = m.run(stored, [&](CDialogDriver& d) {
                d.SetText(m.box, "2027/13/5");
                d.Click(IDOK);
                CUiDriver::Pump();
                ended = d.Dialog().IsEnded();
                shown = d.Text(m.box);
                onBox = CWnd::GetFocus() == d.Item(m.box);
                if (!ended) {
                    d.Click(IDCANCEL);
                }
            });
            EXPECT_FALSE(ended);
            EXPECT_FALSE(k.ok);
            ASSERT_EQ(ui.MessageBoxes().size(), 1u);
            EXPECT_EQ(ui.LastMessageBoxText(), "日付の指定が不正です");
            EXPECT_EQ(shown, "2027/13/5");
            EXPECT_TRUE(onBox);
        }
    }
    ui.Reset();
}

// What a record keeps, byte for byte.
std::vector<BYTE> Bytes(CObject& record) {
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        record.Serialize(ar);
        ar.Close();
    }
    return mem.Detach();
}

// A court log entry or a lawsuit an older version stored, its hearing and deadlines as they were: OK
// with every box left as shown closes without a word and keeps every byte.
TEST(StoredDateBoxes, OkWithEveryBoxLeftAsShownKeepsTheRecord) {
    CUiDriver& ui = CUiDriver::Instance();
    CCreditSearch office;
    office.officeAddress = "東京都千代田区";
    CServiceOverride<CCreditSearch> useOffice(office);
    const struct {
        const char* what;
        __time64_t hearing;
        const char* deadline;
    } rows[] = {
        {"no hearing (0)", 0, "2026/2/30"},
        {"no hearing (-1)", -1, ""},
        {"a hearing on the minute", JapanMakeTime(2026, 11, 10, 13, 30, 0), "令和8年"},
        {"a hearing with seconds", JapanMakeTime(2026, 11, 10, 13, 30, 15), " 2026/6/1 "},
        {"a hearing a typed date cannot name", JapanMakeTime(3001, 1, 1, 10, 0, 0), "abc"},
    };
    auto untouched = [](CDialogDriver& d) {
        d.Click(IDOK);
        if (!d.Dialog().IsEnded()) {
            d.Click(IDCANCEL);
        }
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        {
            SCOPED_TRACE("court log");
            ui.Reset();
            CAbtHis entry;
            entry.hearingAt = CTime(r.hearing);
            entry.briefDeadline = r.deadline;
            entry.content = "第1回弁論";
            const std::vector<BYTE> before = Bytes(entry);
            CAbtHisDetail dlg(entry);
            ui.OnDialog(CAbtHisDetail::IDD, untouched);
            EXPECT_EQ(dlg.DoModal(), IDOK);
            EXPECT_TRUE(ui.MessageBoxes().empty());
            EXPECT_TRUE(Bytes(entry) == before);
        }
        {
            SCOPED_TRACE("lawsuit");
            ui.Reset();
            CCust cust;
            auto* claim = new CSaikens;
            claim->claimId = 1;
            claim->caseName = "未定";  // the kind the dialog shows for a claim without one
            claim->hearingAt = CTime(r.hearing);
            claim->answerDeadline = r.deadline;
            claim->briefDeadline = r.deadline;
            cust.CreditList.Add(claim);
            const std::vector<BYTE> before = Bytes(*claim);
            CArbDetail dlg(cust, *claim);
            ui.OnDialog(CArbDetail::IDD, untouched);
            EXPECT_EQ(dlg.DoModal(), IDOK);
            EXPECT_TRUE(ui.MessageBoxes().empty());
            EXPECT_TRUE(Bytes(*claim) == before);
        }
    }
    ui.Reset();
}

// A guarantor and a mortgage an older version stored, every text filled and the date naming no day
// with blanks around it: OK with every box left as shown keeps every byte.
TEST(StoredDateBoxes, OkLeavesAGuarantorAndAMortgageAsStored) {
    CUiDriver& ui = CUiDriver::Instance();
    auto untouched = [](CDialogDriver& d) {
        d.Click(IDOK);
        if (!d.Dialog().IsEnded()) {
            d.Click(IDCANCEL);
        }
    };
    for (const char* stored : {" 2026/2/30 ", "令和8年", "２０２６/６/１"}) {
        SCOPED_TRACE(CodePage::ToUtf8(stored));
        {
            SCOPED_TRACE("guarantor");
            ui.Reset();
            CComaker g;
            g.name = "保証太郎", g.reading = "ほしょうたろう", g.postalCode = "100-0001", g.address = "東京都千代田区";
            g.relation = "父", g.phone = "03-1234-5678", g.fax = "03-1234-5679", g.remarks = "連絡は夜";
            g.birthday = stored;
            const std::vector<BYTE> before = Bytes(g);
            for (int edit = 0; edit < 2; ++edit) {
                std::unique_ptr<CComakerForm> dlg;
                if (edit) {
                    dlg = std::make_unique<CComakerEdit>();
                } else {
                    dlg = std::make_unique<CComakerDlg>();
                }
                dlg->m_texts = CGuarantorTexts::From(g);
                ui.OnDialog(edit ? (UINT)CComakerEdit::IDD : (UINT)CComakerDlg::IDD, untouched);
                EXPECT_EQ(dlg->DoModal(), IDOK);
                CComaker back;
                back.CopyFrom(g);
                dlg->m_texts.To(back);
                EXPECT_TRUE(Bytes(back) == before) << edit;
            }
            EXPECT_TRUE(ui.MessageBoxes().empty());
        }
        {
            SCOPED_TRACE("mortgage");
            ui.Reset();
            CMortgage m;
            m.Daiben = 1, m.Name = "甲銀行", m.formerCreditor = "乙保証", m.Keiyakubi = stored;
            m.Saikengaku = "1000000", m.Risoku = "年2%", m.RisokuDesc = "年365日の日割計算による。";
            m.Songaikin = "年14%", m.SongaiDesc = "年365日の日割計算による。", m.securedDebtor = "債務太郎";
            m.Touki = "第1234号";
            const std::vector<BYTE> before = Bytes(m);
            CTeitoukenInfo dlg(nullptr);
            dlg.Load(m);
            ui.OnDialog(CTeitoukenInfo::IDD, untouched);
            EXPECT_EQ(dlg.DoModal(), IDOK);
            CMortgage back;
            back.CopyFrom(m);
            dlg.Store(back);
            EXPECT_TRUE(Bytes(back) == before);
            EXPECT_TRUE(ui.MessageBoxes().empty());
        }
    }
    ui.Reset();
}

}  // namespace
}  // namespace stored_date_boxes
