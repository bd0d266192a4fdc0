// Options, option texts, organisation names, the operation restriction and the user profiles,
// driven as the user does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/AppCommands.h"
#include "app/DebtorRows.h"
#include "app/VeltoApp.h"
#include "app/memo/MemoDlg.h"
#include "app/tests/AppFixture.h"
#include "app/options/OptionDlg.h"
#include "app/options/OptionPages.h"
#include "app/options/OptionTexts.h"
#include "app/options/OptionsApply.h"
#include "app/options/Permission.h"
#include "app/profile/Profiles.h"
#include "app/profile/UserInfo.h"
#include "core/Archive.h"
#include "core/File.h"
#include "core/Paths.h"
#include "core/ReadFaultForTest.h"
#include "core/Settings.h"
#include "documents/engine/AssignList.h"
#include "documents/engine/ButtonName.h"
#include "documents/engine/DocumentHost.h"
#include "documents/engine/dialogs/DocumentSession.h"
#include "masters/CourtDatabase.h"
#include "masters/CreditDatabase.h"
#include "masters/HontenDatabase.h"
#include "masters/ListFile.h"
#include "masters/Masters.h"
#include "masters/SmallLists.h"
#include "model/Credit.h"
#include "model/Cust.h"
#include "model/MasterRecords.h"
#include "model/AdminPassword.h"
#include "model/Env.h"
#include "schedule/ToDo.h"
#include "testing/DialogWalk.h"
#include "testing/MessageBoxDriver.h"
#include "testing/TempFolder.h"
#include "testing/UiDriver.h"
#include "testing/UiInput.h"
#include "workflows/billing/Alerts.h"

namespace {

using OptionsTest = CAppFixture;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Option texts

TEST_F(OptionsTest, OptionTextReadersKeepDefaultsAndReadUpToTheNul) {
    Start();
    COptionTexts& t = app.m_texts;
    EXPECT_FALSE(t.ReadReschText());  // missing: the five built-in kinds
    EXPECT_EQ(t.reschText, CString(COptionTexts::kDefaultResch));
    EXPECT_EQ(t.reschText.GetLength(), 54);
    EXPECT_EQ(CString(COptionTexts::kDefaultHoushin).GetLength(), 124);
    WriteBytes(Other("RESCH.TXT"), std::string("\0", 1));  // present but empty
    EXPECT_TRUE(t.ReadReschText());
    EXPECT_EQ(t.reschText, CString());
    WriteBytes(Other("SPEND.TXT"), std::string("食費\0残り", 10));
    EXPECT_TRUE(t.ReadSpendText());
    EXPECT_EQ(t.spendText, CString("食費"));
    WriteBytes(Other("FEE.TXT"), std::string(5000, 'a'));  // no NUL: the whole file
    EXPECT_TRUE(t.ReadFeeText());
    EXPECT_EQ(t.feeText.GetLength(), 5000);
}

TEST_F(OptionsTest, ExpenseTextSplitsAtTheBarAndIsReadOnFirstUse) {
    Start();
    struct Case {
        std::string file;
        const char* income;
        const char* expense;
    } cases[] = {
        {std::string("食費,家賃\0", 10), COptionTexts::kDefaultIncome, "食費,家賃"},
        {std::string("|食費\0", 6), "", "食費"},
        {std::string("年金|食費\0", 10), "年金", "食費"},
        {std::string("\0", 1), COptionTexts::kDefaultIncome, ""},
    };
    for (const Case& c : cases) {
        WriteBytes(Other("EXPENSE.TXT"), c.file);
        COptionTexts t;
        // The household budget asks first: the file is read then, not left empty.
        EXPECT_EQ(t.IncomeItems(), CString(c.income)) << c.file;
        EXPECT_EQ(t.ExpenseItems(), CString(c.expense)) << c.file;
    }
    COptionTexts t;
    t.incomeItems = "給料";
    t.expenseItems = "食費";
    ASSERT_TRUE(t.WriteExpenseText());
    EXPECT_EQ(ReadBytes(Other("EXPENSE.TXT")), std::string("給料|食費\0", 10));
    t.expenseItems = CString(std::string(4095, 'x').c_str());  // with "給料|" past 4095 bytes
    EXPECT_FALSE(t.WriteExpenseText());
    EXPECT_EQ(ReadBytes(Other("EXPENSE.TXT")), std::string("給料|食費\0", 10));
}

TEST(OptionTexts, OrganisationNames) {
    struct Case {
        const char* name;
        const char* words;
        bool organisation;
    } cases[] = {
        {"東京地方裁判所", "", true},  // courts without looking at the words
        {"株式会社アイ", kDefaultOnChu, true},
        {"ABC信販", kDefaultOnChu, true},
        {"山田太郎", kDefaultOnChu, false},
        {"山田太郎", "会社,", false},  // a comma at the end names no word
        {"山田太郎", ",会社", false},
        {"山田太郎", "会社,,組合", false},
        {"山田組合", "会社,,組合", true},
        {"山田太郎", "", false},
        // A match never starts in the second byte of a character (圭 is 0x8C 0x5C).
        {"圭子", "\\", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsOrganisationName(c.name, c.words), c.organisation) << c.name << " / " << c.words;
}

TEST_F(OptionsTest, OperatorNamePromptKeepsTheNameOnCancel) {
    Start();
    CSettingsStore::Instance().WriteProfileString("env", "Tantou", "佐藤");
    app.ReadOptions();
    Ui().OnDialog(161, [](CDialogDriver& d) {
        EXPECT_EQ(d.Text(1084), CString("佐藤"));
        d.SetText(1084, "鈴木");
        d.Click(IDCANCEL);
    });
    SetOperatorName(nullptr);
    EXPECT_EQ(CSettingsStore::Instance().GetProfileString("env", "Tantou", ""), CString("佐藤"));
    Ui().OnDialog(161, [](CDialogDriver& d) {
        EXPECT_EQ(d.Text(1082), CString("このPCを主に操作する人の名前を入力してください"));
        d.SetText(1084, "鈴木");
        d.Click(IDOK);
    });
    SetOperatorName(nullptr);
    EXPECT_EQ(CSettingsStore::Instance().GetProfileString("env", "Tantou", ""), CString("鈴木"));
    EXPECT_EQ(OptionWords().tantou, CString("鈴木"));
}

// ---------------------------------------------------------------------------------------------
// The options dialog

namespace {
enum Entry {
    kDir = 1, kAtena = 2, kSupport = 3, kPref = 4, kEtc = 5, kExpense = 7, kRecalc = 9, kCalc = 10, kDemand = 12,
    kFee = 13, kResche = 15, kSpend = 17, kIkkatsu = 19, kView = 21, kBio = 23, kToDo = 25, kCust = 27, kWakai = 28,
};

const DWORD kStartFlags = 0x40000000 | 0x1;
const DWORD kStartExt = 0x80000 | 0x1 | 0x8;

class OptionsDialog : public OptionsTest {
public:
    // Values that a careless page would change: a size not in the list, a rate never set, the
    // history screen's calculation bit and EXTFLAGS bits no page shows.
    void Reset() {
        for (const char* f : {"USER.ENV", "SPEND.TXT", "RESCH.TXT", "FEE.TXT", "EXPENSE.TXT", "Houshin.TXT", "WAKAI.TXT"})
            std::remove(Other(f).c_str());
        CSettingsStore::Instance().WriteProfileInt("env", "GridPoint", 11);
        CSettingsStore::Instance().WriteProfileInt("env", "KabaraiRate", 0);
        CSettingsStore::Instance().WriteProfileInt("env", "FLAGS", (int)kStartFlags);
        CSettingsStore::Instance().WriteProfileInt("env", "EXTFLAGS", (int)kStartExt);
        CSettingsStore::Instance().WriteProfileString("env", "COND", "東京都,,大阪府,");
        CSettingsStore::Instance().WriteProfileString("pos", "COLUMNS", nullptr);
        Start();
        CEnv fresh;
        UserEnv().env.CopyFrom(fresh);
        app.m_services.dirtyMask = 0;
        Ui().Reset();
    }
    // Runs the options dialog: script gets the dialog, then OK (or Cancel).
    void Run(const std::function<void(COptionDlg&)>& script, bool ok = true) {
        Ui().OnDialog(COptionDlg::IDD, [&](CDialogDriver& d) {
            auto& dlg = dynamic_cast<COptionDlg&>(d.Dialog());
            script(dlg);
            d.Click(ok ? IDOK : IDCANCEL);
        });
        app.OnOptions(nullptr);
    }
    static CDialogDriver Open(COptionDlg& dlg, int entry) {
        dlg.m_tree.SelectItem(dlg.m_items[entry]);
        EXPECT_EQ(dlg.m_current, entry);
        return CDialogDriver(*dlg.m_page);
    }
    static void SelectListItem(CDialogDriver& page, int id, int index, bool on = true) {
        static_cast<CListBox*>(page.Item(id))->SetSel(index, on);
    }
    int StoredInt(const char* key) { return (int)CSettingsStore::Instance().GetProfileInt("env", key, -12345); }
    CString StoredText(const char* key) { return CSettingsStore::Instance().GetProfileString("env", key, "(none)"); }
};
}  // namespace

TEST_F(OptionsDialog, UntouchedPagesChangeNothing) {
    Reset();
    Run([](COptionDlg& dlg) {
        for (size_t i = 0; i < COptionDlg::Entries().size(); ++i) dlg.m_tree.SelectItem(dlg.m_items[i]);
    });
    EXPECT_EQ(StoredInt("GridPoint"), 11);
    EXPECT_EQ(StoredInt("KabaraiRate"), 0);
    EXPECT_EQ((DWORD)StoredInt("FLAGS"), kStartFlags);
    EXPECT_EQ((DWORD)StoredInt("EXTFLAGS"), kStartExt);  // bits of no page are kept
    EXPECT_EQ(StoredText("COND"), CString("東京都,,大阪府,"));
    EXPECT_EQ(app.m_aCond.GetSize(), 2);  // empty pieces name no prefecture
    EXPECT_EQ(app.m_services.searchTargets.GetSize(), 2);
    for (const char* f : {"USER.ENV", "SPEND.TXT", "RESCH.TXT", "FEE.TXT", "EXPENSE.TXT", "Houshin.TXT", "WAKAI.TXT"})
        EXPECT_FALSE(Exists(f)) << f;
    EXPECT_TRUE(Ui().MessageBoxes().empty());
    EXPECT_FALSE(CSettingsStore::Instance().HasEntry("pos", "COLUMNS"));
}

TEST_F(OptionsDialog, GroupEntryShowsItsFirstPageAndCancelKeepsEverything) {
    Reset();
    Run(
        [](COptionDlg& dlg) {
            EXPECT_EQ(dlg.m_current, (int)kDir);  // the first page with a page
            EXPECT_EQ(dlg.m_page->GetTemplateId(), (UINT)COptionDir::IDD);
            dlg.m_tree.SelectItem(dlg.m_items[0]);  // the group "全般": its first page stays
            EXPECT_EQ(dlg.m_current, (int)kDir);
            CDialogDriver recalc = Open(dlg, kRecalc);
            recalc.SetText(1060, "7");
            CDialogDriver atena = Open(dlg, kAtena);
            atena.SetText(1053, "12");
        },
        false);
    EXPECT_EQ(StoredInt("KabaraiRate"), 0);
    EXPECT_EQ(StoredInt("POINT"), -12345);
    EXPECT_EQ(app.m_nPoint, 100);
}

// The keypad's options change RATE while the program runs: the options dialog shows that rate, and
// its OK keeps it rather than writing back a copy read at start.
TEST_F(OptionsDialog, RateChangedByTheKeypadIsTheOneTheOptionsShow) {
    Reset();
    CSettingsStore::Instance().WriteProfileInt("env", "RATE", 1500);  // as the keypad's オプション... leaves it
    Run([](COptionDlg& dlg) { EXPECT_EQ(Open(dlg, kCalc).Text(1062), CString("15")); });
    EXPECT_EQ(StoredInt("RATE"), 1500);
}

TEST_F(OptionsDialog, TypedValuesReachTheirWords) {
    struct Case {
        const char* what;
        int entry;
        std::function<void(CDialogDriver&)> act;
        std::function<void(OptionsDialog&)> check;
    };
    const Case cases[] = {
        {"POINT 9.99", kAtena,
         [](CDialogDriver& p) {
             EXPECT_EQ(p.Text(1053), CString("10"));
             p.SetText(1053, "9.99");
         },
         [](OptionsDialog& t) { EXPECT_EQ(t.StoredInt("POINT"), 99); }},
        {"KabaraiRate 6", kRecalc,
         [](CDialogDriver& p) {
             EXPECT_EQ(p.Text(1060), CString("0"));
             p.SetText(1060, "6");
         },
         [](OptionsDialog& t) {
             EXPECT_EQ(t.StoredInt("KabaraiRate"), 601);
             EXPECT_EQ(t.app.m_services.kabaraiRate, 601);
             EXPECT_EQ((DWORD)t.StoredInt("FLAGS"), 0x1u);  // the history screen's bit goes with a change
         }},
        {"RATE 29.2", kCalc,
         [](CDialogDriver& p) {
             EXPECT_EQ(p.Text(1062), CString("18"));
             p.SetText(1062, "29.2");
         },
         [](OptionsDialog& t) { EXPECT_EQ(t.StoredInt("RATE"), 2920); }},
        {"retainer for the whole case", kFee,
         [](CDialogDriver& p) {
             EXPECT_EQ(p.Text(1071), CString("50,000"));
             p.SetText(1071, "30,000");
             p.SelectString(1087, "全体で");
         },
         [](OptionsDialog& t) {
             EXPECT_EQ(UserEnv().env.retainer, -30000);
             EXPECT_TRUE(t.Exists("USER.ENV"));
         }},
        {"overpayment fees only", kFee,
         [](CDialogDriver& p) {
             EXPECT_TRUE(p.IsEnabled(1072));
             p.Check(1630);
             EXPECT_FALSE(p.IsEnabled(1072));
             p.SetText(1073, "25");
         },
         [](OptionsDialog& t) {
             EXPECT_EQ((DWORD)t.StoredInt("FLAGS"), kStartFlags | 0x80000);
             EXPECT_EQ(UserEnv().env.feeRateReturned, 25);
         }},
        {"two-digit years", kEtc, [](CDialogDriver& p) { p.Check(1028); },
         [](OptionsDialog& t) { EXPECT_EQ((DWORD)t.StoredInt("FLAGS"), 0x40000002u); }},
        {"input method left alone", kEtc,
         [](CDialogDriver& p) {
             EXPECT_TRUE(p.IsChecked(1038));
             p.Check(1038, false);
         },
         [](OptionsDialog& t) { EXPECT_EQ((DWORD)t.StoredInt("FLAGS"), kStartFlags | 0x40); }},
        {"no update check", kEtc,
         [](CDialogDriver& p) {
             EXPECT_TRUE(p.IsChecked(1780));
             p.Check(1780, false);
         },
         [](OptionsDialog& t) { EXPECT_EQ((DWORD)t.StoredInt("EXTFLAGS"), kStartExt | 0x200); }},
        {"grid size", kEtc, [](CDialogDriver& p) { p.Select(1710, 2); },
         [](OptionsDialog& t) {
             EXPECT_EQ(t.StoredInt("GridPoint"), 14);
             EXPECT_EQ(OptionWords().gridPoint, 14);
         }},
        {"one prefecture", kPref,
         [](CDialogDriver& p) {
             auto* list = static_cast<CListBox*>(p.Item(COptionPref::IDC_PREFS));
             EXPECT_EQ(list->GetCount(), 48);
             EXPECT_TRUE(list->GetSel(13) && list->GetSel(28));  // 東京都, 大阪府
             SelectListItem(p, COptionPref::IDC_PREFS, 28, false);
         },
         [](OptionsDialog& t) {
             EXPECT_EQ(t.StoredText("COND"), CString("東京都"));
             EXPECT_EQ(CreditSearch().searchTargets.GetSize(), 1);
         }},
        {"no prefecture", kPref,
         [](CDialogDriver& p) {
             SelectListItem(p, COptionPref::IDC_PREFS, 13, false);
             SelectListItem(p, COptionPref::IDC_PREFS, 28, false);
         },
         [](OptionsDialog& t) { EXPECT_EQ(t.StoredText("COND"), CString("")); }},
        {"transfer fee", kDemand, [](CDialogDriver& p) { p.SetText(1065, "600"); },
         [](OptionsDialog& t) { EXPECT_EQ(t.StoredInt("DefaultFee"), 600); }},
        {"claim kinds and decimals", kResche,
         [](CDialogDriver& p) {
             EXPECT_EQ(p.Text(1863), CString("2"));
             p.SetText(1074, "貸付金\r\n立替金\r\n");
             p.SetText(1863, "3");
         },
         [](OptionsDialog& t) {
             EXPECT_EQ(ReadBytes(t.Other("RESCH.TXT")), std::string("貸付金\r\n立替金\r\n\0", 17));
             EXPECT_EQ(t.StoredInt("RateKeta"), 3);
             EXPECT_FALSE(t.Exists("SPEND.TXT"));  // texts left as they were are not written
         }},
        {"income items", kExpense, [](CDialogDriver& p) { p.SetText(1757, "年金"); },
         [](OptionsDialog& t) {
             EXPECT_EQ(ReadBytes(t.Other("EXPENSE.TXT")),
                       "年金|" + std::string(COptionTexts::kDefaultExpense) + std::string(1, '\0'));
         }},
        {"mail password", kSupport,
         [](CDialogDriver& p) {
             EXPECT_FALSE(p.IsEnabled(1049));
             p.Check(1046);
             EXPECT_TRUE(p.IsEnabled(1049));
             EXPECT_EQ(p.Text(1049), CString(""));
             p.SetText(1049, "s3cret-mail");
         },
         [](OptionsDialog& t) {
             EXPECT_EQ(UserEnv().GetMailPassword(), CString("s3cret-mail"));
             EXPECT_TRUE(UserEnv().env.SmtpAuth);
             EXPECT_EQ(ReadBytes(t.Other("USER.ENV")).find("s3cret"), std::string::npos);
         }},
        {"batch exclusions", kIkkatsu, [](CDialogDriver& p) { p.SetText(1626, "処理済,削除済"); },
         [](OptionsDialog& t) { EXPECT_EQ(t.StoredText("Exclude"), CString("処理済,削除済")); }},
        {"no automatic acceptance date", kCust, [](CDialogDriver& p) { p.Check(1153); },
         [](OptionsDialog& t) { EXPECT_EQ((DWORD)t.StoredInt("EXTFLAGS"), kStartExt | 0x800000); }},
        // A folder that is there: a missing one is refused.
        {"document folder", kDir,
         [](CDialogDriver& p) {
             std::filesystem::create_directories(ToNativePath(GetProgramFolder() + "/velto-docs"));
             p.SetText(1049, GetProgramFolder() + "/velto-docs");
         },
         [](OptionsDialog& t) {
             EXPECT_EQ(t.StoredText("DOC"), GetProgramFolder() + "/velto-docs");
             EXPECT_EQ(AppFolders().docFolder, GetProgramFolder() + "/velto-docs");
         }},
        {"document folder chosen", kDir,
         [](CDialogDriver& p) {
             CString chosen = GetProgramFolder() + "/DATA";
             WriteBytes(ToNativePath(chosen + "/memo.txt"), "x");
             UiInput::OnFolderChooser([&chosen](CFolderChooser& c) {
                 c.Choose(chosen);
                 c.PressOK();
             });
             p.Click(1050);
             EXPECT_EQ(p.Text(1049), chosen);
         },
         [](OptionsDialog& t) { EXPECT_EQ(t.StoredText("DOC"), GetProgramFolder() + "/DATA"); }},
        {"slack days", kToDo, [](CDialogDriver& p) { p.SetText(1702, "5"); },
         [](OptionsDialog& t) { EXPECT_EQ(t.StoredInt("LeftDay"), 5); }},
        {"slack days by the up-down's arrows", kToDo,
         [](CDialogDriver& p) {
             EXPECT_EQ(p.Text(1702), CString("5"));
             p.StepSpin(1021, 3);
             p.StepSpin(1021, -1);
             EXPECT_EQ(p.Text(1702), CString("7"));
         },
         [](OptionsDialog& t) { EXPECT_EQ(t.StoredInt("LeftDay"), 7); }},
        {"word processor only", kSpend, [](CDialogDriver& p) { p.Check(1845); },
         [](OptionsDialog& t) { EXPECT_EQ((DWORD)t.StoredInt("FLAGS"), kStartFlags | 0x2000000); }},
        {"settlement states", kWakai, [](CDialogDriver& p) { p.SetText(1074, "調停中"); },
         [](OptionsDialog& t) { EXPECT_EQ(ReadBytes(t.Other("WAKAI.TXT")), std::string("調停中\0", 7)); }},
        {"grid lines", kView, [](CDialogDriver& p) { p.Check(1853); },
         [](OptionsDialog& t) { EXPECT_EQ((DWORD)t.StoredInt("EXTFLAGS"), kStartExt | 0x8000); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        Run([&](COptionDlg& dlg) {
            CDialogDriver page = Open(dlg, c.entry);
            c.act(page);
        });
        c.check(*this);
    }
}

TEST_F(OptionsDialog, EnterInAPageIsTheDialogsOk) {
    Reset();
    Ui().OnDialog(COptionDlg::IDD, [](CDialogDriver& d) {
        auto& dlg = dynamic_cast<COptionDlg&>(d.Dialog());
        CDialogDriver page = Open(dlg, kAtena);
        page.SetText(1053, "12");
        page.Dialog().SendMessage(WM_COMMAND, IDOK);  // what Enter does in the page
        EXPECT_FALSE(dlg.IsEnded());  // not while the page's handler runs
        CUiDriver::Pump();
        EXPECT_TRUE(dlg.IsEnded());
    });
    app.OnOptions(nullptr);
    EXPECT_EQ(StoredInt("POINT"), 120);
}

// A number its option cannot hold is refused on its page: OK and another page are refused with
// "数値が大きすぎます" while the page stays, and nothing is stored; the number corrected (full-width
// digits read as digits, or the largest the option holds) is stored as typed.
TEST_F(OptionsDialog, NumbersTheirOptionsCannotHoldAreRefusedOnThePage) {
    struct Case {
        const char* what;
        int entry, id;
        const char* tooLarge;
        const char* corrected;
        std::function<int(OptionsDialog&)> stored;
        int want;
        const char* told = "数値が大きすぎます";  // an option with a range of its own names it
    };
    const Case cases[] = {
        {"文字サイズ", kAtena, 1053, "99999999999999", "１０．５", [](OptionsDialog& t) { return t.StoredInt("POINT"); }, 105},
        {"過払利率の初期値", kRecalc, 1060, "30000000", "21474836",
         [](OptionsDialog& t) { return t.StoredInt("KabaraiRate"); }, 2147483601},
        {"借入時の利率の初期値", kCalc, 1062, "99999999999999", "２９．２", [](OptionsDialog& t) { return t.StoredInt("RATE"); },
         2920},
        {"振込手数料の初期値", kDemand, 1065, "99999999999999", "６００",
         [](OptionsDialog& t) { return t.StoredInt("DefaultFee"); }, 600},
        {"消費税率", kDemand, 1066, "2147483648", "2147483647", [](OptionsDialog& t) { return t.StoredInt("tax"); },
         INT_MAX},
        {"成功報酬の最低額", kFee, 1070, "99999999999999", "１２，３４５",
         [](OptionsDialog&) { return UserEnv().env.feeMinimum; }, 12345},
        {"着手金の初期値", kFee, 1071, "2147483648", "2,147,483,647", [](OptionsDialog&) { return UserEnv().env.retainer; },
         INT_MAX},
        {"減額した債務額に対して", kFee, 1072, "32768", "32767",
         [](OptionsDialog&) { return (int)UserEnv().env.feeRateReduced; }, SHRT_MAX},
        {"返還された過払金に対して", kFee, 1073, "９９９９９", "３０",
         [](OptionsDialog&) { return (int)UserEnv().env.feeRateReturned; }, 30},
        {"余裕なしの日数", kToDo, 1702, "99999999999999", "１０", [](OptionsDialog& t) { return t.StoredInt("LeftDay"); }, 10},
        {"弁済割合の小数点以下の桁数", kResche, 1863, "99999999999", "３", [](OptionsDialog& t) { return t.StoredInt("RateKeta"); },
         3, "2 から 10 までの整数を入力してください。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool correct : {false, true}) {
            Reset();
            const int before = c.stored(*this);
            Ui().OnDialog(COptionDlg::IDD, [&](CDialogDriver& d) {
                auto& dlg = dynamic_cast<COptionDlg&>(d.Dialog());
                CDialogDriver page = Open(dlg, c.entry);
                page.SetText(c.id, c.tooLarge);
                d.Click(IDOK);
                EXPECT_FALSE(dlg.IsEnded());
                dlg.m_tree.SelectItem(dlg.m_items[c.entry == kDir ? kEtc : kDir]);
                EXPECT_EQ(dlg.m_current, c.entry);
                ASSERT_EQ(Ui().MessageBoxes().size(), 2u);
                for (const CMessageBoxRecord& box : Ui().MessageBoxes()) EXPECT_EQ(box.text, CString(c.told));
                EXPECT_EQ(page.Text(c.id), CString(c.tooLarge));  // as typed
                if (!correct) {
                    d.Click(IDCANCEL);
                    return;
                }
                page.SetText(c.id, c.corrected);
                d.Click(IDOK);
                EXPECT_TRUE(dlg.IsEnded());
            });
            app.OnOptions(nullptr);
            EXPECT_EQ(c.stored(*this), correct ? c.want : before) << correct;
            EXPECT_EQ(Ui().MessageBoxes().size(), 2u);
        }
    }
}

// A text an option file of OTHER keeps (4095 bytes at most, each line end two of them) is refused on
// its page when longer, with the file named: the dialog stays with the text as typed and nothing is
// written. A text that fits is written whole. The two lists of EXPENSE.TXT are refused together
// when with the "|" between them they do not fit.
TEST_F(OptionsDialog, EveryOptionTextRefusesWhatItsFileCannotHold) {
    auto textOf = [](int bytes, bool lines) {
        CString t;
        while (t.GetLength() + 12 <= bytes) t += lines ? "あいうえお\r\n" : "あいうえおか";
        while (t.GetLength() < bytes) t += "a";
        return t;
    };
    struct Case {
        const char* file;
        int entry, id;
        int tooLong, fits;  // bytes typed
        int otherId = 0;    // a box of the same file filled first
        int otherBytes = 0;
        bool lines = true;  // a box of one line takes no line end
    };
    const Case cases[] = {
        {"SPEND.TXT", kSpend, 1074, 4096, 4095},
        {"RESCH.TXT", kResche, 1074, 4096, 4095},
        {"FEE.TXT", kFee, 1756, 4096, 4095, 0, 0, false},
        {"Houshin.TXT", kCust, 1074, 4096, 4095},
        {"WAKAI.TXT", kWakai, 1074, 4096, 4095},
        {"EXPENSE.TXT", kExpense, 1757, 4096, 2000, 1758, 10},
        {"EXPENSE.TXT", kExpense, 1758, 70000, 2000, 1757, 10},
        {"EXPENSE.TXT", kExpense, 1758, 1200, 1000, 1757, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.id) + " " + std::to_string(c.tooLong));
        for (bool fits : {false, true}) {
            Reset();
            const CString typed = textOf(fits ? c.fits : c.tooLong, c.lines);
            const CString other = textOf(c.otherBytes, true);
            Ui().OnDialog(COptionDlg::IDD, [&](CDialogDriver& d) {
                auto& dlg = dynamic_cast<COptionDlg&>(d.Dialog());
                CDialogDriver page = Open(dlg, c.entry);
                if (c.otherId) page.SetText(c.otherId, other);
                page.SetText(c.id, typed);
                d.Click(IDOK);
                EXPECT_EQ(dlg.IsEnded() != FALSE, fits);
                if (fits) return;
                ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
                EXPECT_EQ(Ui().MessageBoxes()[0].text, CString::Printf("%sは4095バイトを超えるため保存できません。", c.file));
                EXPECT_EQ(page.Text(c.id), typed);  // as typed
                d.Click(IDCANCEL);
            });
            app.OnOptions(nullptr);
            CString written;
            const bool inFile = COptionTexts::ReadTextFile(c.file, written) != FALSE;
            EXPECT_EQ(inFile, fits);
            if (fits) {
                const CString want = c.file != std::string("EXPENSE.TXT") ? typed
                                     : c.id == 1757                      ? typed + "|" + other
                                                                         : other + "|" + typed;
                EXPECT_EQ(written, want);
                EXPECT_EQ(Ui().MessageBoxes().size(), 0u);
            }
        }
    }
}

// A text past its file's room that reaches the save without the page (another caller of the record)
// is told with the room the files keep, the one limit every option file and MEMO.TXT share, and the
// file is left as it was.
TEST_F(OptionsDialog, ATextTooLongAtTheSaveIsToldWithTheFilesLimit) {
    struct Case {
        const char* file;
        CString COptionRecord::*text;
    };
    const Case cases[] = {
        {"SPEND.TXT", &COptionRecord::spend}, {"RESCH.TXT", &COptionRecord::resch},
        {"FEE.TXT", &COptionRecord::fee},     {"Houshin.TXT", &COptionRecord::houshin},
        {"WAKAI.TXT", &COptionRecord::wakai}, {"EXPENSE.TXT", &COptionRecord::expense},
    };
    EXPECT_EQ(kMaxMemoText, COptionTexts::kMaxText);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Reset();
        COptionRecord before;
        FillOptionRecord(app, before);
        COptionRecord after;
        FillOptionRecord(app, after);
        after.*c.text = CString(std::string((size_t)COptionTexts::kMaxText + 1, 'x').c_str());
        ApplyOptionRecord(app, before, after, nullptr);
        ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
        EXPECT_EQ(Ui().MessageBoxes()[0].text, CString::Printf("%sは%dバイトを超えるため保存できませんでした。", c.file,
                                                               COptionTexts::kMaxText));
        EXPECT_FALSE(std::filesystem::exists(Other(c.file)));
    }
}

// A list file of OTHER that another tool, PC or build wrote longer than the options keep (4095 bytes)
// is shown whole, so a save never drops a tail the clerk did not see: untouched it stays byte for
// byte; with its first item taken out it is written whole less that item when it fits, and refused
// with the file unchanged when it does not. Each file is tried at 4095, 4096 and 10,000 bytes, with a
// character across byte 4096, and with CR-only and LF line ends. MEMO.TXT grows by a stock phrase.
TEST_F(OptionsDialog, ListFilesLongerThanTheirReadAreNeverCutOnSave) {
    struct File {
        const char* name;
        int entry, id;  // entry 0: MEMO.TXT through the memo dialog
        const char* head = "";  // bytes before the box's text in the file
        bool multiLine = true;  // a box of one line shows the line ends as they are
    };
    const File files[] = {
        {"SPEND.TXT", kSpend, 1074}, {"RESCH.TXT", kResche, 1074},      {"FEE.TXT", kFee, 1756, "", false},
        {"Houshin.TXT", kCust, 1074}, {"WAKAI.TXT", kWakai, 1074},      {"EXPENSE.TXT", kExpense, 1758, "給料|"},
        {"MEMO.TXT", 0, 0},
    };
    struct Content {
        int bytes;
        const char* eol;
        int across = 0;  // where a double-byte character starts: across a cut at 4095 or at 4096 bytes
    };
    const Content contents[] = {
        {4095, "\r\n"}, {4096, "\r\n"}, {10000, "\r\n"}, {0, "\r\n", 4094}, {0, "\r\n", 4095},
        {4096, "\r"},   {10000, "\r"},  {4096, "\n"},    {10000, "\n"},
    };
    const std::string phrase = "新しい文";
    for (const File& f : files) {
        for (const Content& c : contents) {
            SCOPED_TRACE(std::string(f.name) + " " + std::to_string(c.bytes) + (c.across ? " across " + std::to_string(c.across) : "") +
                         (c.eol == std::string("\r") ? " CR" : c.eol == std::string("\n") ? " LF" : " CRLF"));
            Reset();
            const std::string first = std::string("先頭の項目") + c.eol;
            std::string text = f.head + first;
            const int filled = c.across ? c.across : c.bytes;
            while ((int)text.size() + 12 + (int)strlen(c.eol) <= filled) text += std::string("item") + "12345678" + c.eol;
            text.append((size_t)(filled - (int)text.size()), 'z');
            if (c.across) text += std::string("あいうえ") + c.eol + "最後";
            if (!c.across) {
                ASSERT_EQ((int)text.size(), c.bytes);
            }
            const std::string file = text + '\0';
            WriteBytes(Other(f.name), file);
            const std::string box = text.substr(strlen(f.head));

            std::string want;  // the file after the save; empty: refused and unchanged
            if (f.entry == 0) {
                if (text.size() + 1 + phrase.size() <= 4095) want = text + "\n" + phrase + '\0';
                CCust cust;
                CAddMemoDlg memo;
                memo.cust = &cust;
                Ui().OnDialog(CAddMemoDlg::IDD, [](CDialogDriver& d) {
                    d.Click(CAddMemoDlg::IDC_PHRASE);
                    d.Click(IDCANCEL);
                });
                Ui().OnDialog(CSelectTeikei2::IDD, [&](CDialogDriver& d) {
                    auto& p = static_cast<CSelectTeikei2&>(d.Dialog());
                    // The last item is offered, however far past the cut it lies.
                    std::string last = text.substr(0, text.find_last_not_of("\r\n") + 1);
                    last = last.substr(last.rfind(c.eol) + strlen(c.eol));
                    ASSERT_FALSE(p.phrases.empty());
                    EXPECT_EQ(p.phrases.back().Right((int)last.size()), CString(last));
                    d.SetText(CSelectTeikei2::IDC_PHRASE, phrase.c_str());
                    d.Click(IDOK);
                });
                memo.DoModal();
            } else {
                // A box of many lines shows every line, each ending in CR LF; a save writes what it shows.
                std::string shown;
                const char* shownEol = f.multiLine ? "\r\n" : c.eol;
                for (size_t at = 0, end; at < box.size(); at = end + strlen(c.eol)) {
                    end = std::min(box.find(c.eol, at), box.size());
                    shown += box.substr(at, end - at) + (end < box.size() ? shownEol : "");
                }
                const size_t firstShown = strlen("先頭の項目") + strlen(shownEol);
                if (strlen(f.head) + shown.size() - firstShown <= 4095) want = f.head + shown.substr(firstShown) + '\0';
                // Untouched: the file stays as it was, byte for byte.
                Run([&](COptionDlg& dlg) { EXPECT_EQ(Open(dlg, f.entry).Text(f.id), CString(shown)); });
                EXPECT_EQ(ReadBytes(Other(f.name)), file);
                Ui().OnDialog(COptionDlg::IDD, [&](CDialogDriver& d) {
                    auto& dlg = dynamic_cast<COptionDlg&>(d.Dialog());
                    CDialogDriver page = Open(dlg, f.entry);
                    page.SetText(f.id, page.Text(f.id).Mid((int)firstShown));  // the first item taken out
                    d.Click(IDOK);
                    EXPECT_EQ(dlg.IsEnded() != FALSE, !want.empty());
                    if (!dlg.IsEnded()) d.Click(IDCANCEL);
                });
                app.OnOptions(nullptr);
            }
            EXPECT_EQ(ReadBytes(Other(f.name)), want.empty() ? file : want);
            EXPECT_EQ(Ui().MessageBoxes().size(), want.empty() ? 1u : 0u);
        }
    }
}

// A list file of OTHER whose read fails partway (a share dropped, a bad sector) was not seen whole:
// a change typed over what was shown is refused with a word and the file stays byte for byte; the
// same file read whole afterwards saves as ever. MEMO.TXT keeps the chosen phrase in the memo only.
TEST_F(OptionsDialog, ListFileNotReadWholeIsNeverSavedOver) {
    struct File {
        const char* name;
        int entry, id;  // entry 0: MEMO.TXT through the memo dialog
    };
    const File files[] = {
        {"SPEND.TXT", kSpend, 1074}, {"RESCH.TXT", kResche, 1074}, {"FEE.TXT", kFee, 1756},  {"Houshin.TXT", kCust, 1074},
        {"WAKAI.TXT", kWakai, 1074}, {"EXPENSE.TXT", kExpense, 1758}, {"MEMO.TXT", 0, 0},
    };
    struct Fault {
        const char* what;
        unsigned long long failAt;  // the first byte whose read fails
        bool held;                  // held by another program instead, the whole time
    };
    const Fault faults[] = {{"first read fails", 0, false}, {"read fails past 4096", 4096, false}, {"held", ~0ull, true}};
    for (const File& f : files) {
        for (const Fault& fault : faults) {
            SCOPED_TRACE(std::string(f.name) + " " + fault.what);
            Reset();
            std::string text;
            while (text.size() < 6000) text += "item12345678\r\n";
            const std::string file = text + '\0';
            WriteBytes(Other(f.name), file);
            const CString target(f.name);
            SetReadFaultForTest([&](const CString& path, unsigned long long offset) {
                return path.Right(target.GetLength()) == target && offset >= fault.failAt ? EIO : 0;
            });
            CFile holder;
            if (fault.held) {
                ASSERT_TRUE(holder.Open(Other(f.name).c_str(), CFile::modeRead | CFile::shareExclusive));
            }
            if (f.entry == 0) {
                CCust cust;
                CAddMemoDlg memo;
                memo.cust = &cust;
                Ui().OnDialog(CAddMemoDlg::IDD, [&](CDialogDriver& d) {
                    d.Click(CAddMemoDlg::IDC_PHRASE);
                    EXPECT_NE(memo.memo.Find("新しい文"), -1);
                    d.Click(IDCANCEL);
                });
                Ui().OnDialog(CSelectTeikei2::IDD, [&](CDialogDriver& d) {
                    d.SetText(CSelectTeikei2::IDC_PHRASE, "新しい文");
                    d.Click(IDOK);
                });
                memo.DoModal();
            } else {
                Run([&](COptionDlg& dlg) {
                    CDialogDriver page = Open(dlg, f.entry);
                    page.SetText(f.id, "新しい項目");
                });
            }
            SetReadFaultForTest(nullptr);
            if (fault.held) holder.Close();
            EXPECT_EQ(ReadBytes(Other(f.name)), file);
            EXPECT_EQ(Ui().MessageBoxes().size(), 1u);
            if (!Ui().MessageBoxes().empty()) {
                EXPECT_NE(Ui().MessageBoxes()[0].text.Find(f.name), -1);
            }
            // Opened again once the file reads whole, the same change is saved.
            if (f.entry != 0) {
                Ui().Reset();
                Run([&](COptionDlg& dlg) { Open(dlg, f.entry).SetText(f.id, "新しい項目"); });
                EXPECT_NE(ReadBytes(Other(f.name)).find("新しい項目"), std::string::npos);
                EXPECT_TRUE(Ui().MessageBoxes().empty());
            }
        }
    }
}

// Another PC rewrites a list file while the options dialog is open here: a change made here over the
// text shown would drop the other PC's without a word, so it is refused with one and the other PC's
// file stays. A list this dialog did not change is left alone.
TEST_F(OptionsDialog, ListFileRewrittenElsewhereWhileShownIsNotSavedOver) {
    struct File {
        const char* name;
        int entry, id;
        const char* head;  // before the box's text in the file
    };
    const File files[] = {
        {"SPEND.TXT", kSpend, 1074, ""}, {"RESCH.TXT", kResche, 1074, ""}, {"FEE.TXT", kFee, 1756, ""},
        {"Houshin.TXT", kCust, 1074, ""}, {"WAKAI.TXT", kWakai, 1074, ""},  {"EXPENSE.TXT", kExpense, 1758, "給料|"},
    };
    for (const File& f : files) {
        for (const bool changedHere : {true, false}) {
            SCOPED_TRACE(std::string(f.name) + (changedHere ? " changed here" : " left here"));
            Reset();
            WriteBytes(Other(f.name), std::string(f.head) + "読んだ項目" + '\0');
            const std::string elsewhere = std::string(f.head) + "ほかのPCの項目" + '\0';
            Run([&](COptionDlg& dlg) {
                CDialogDriver page = Open(dlg, f.entry);
                WriteBytes(Other(f.name), elsewhere);
                if (changedHere) page.SetText(f.id, "ここの項目");
            });
            EXPECT_EQ(ReadBytes(Other(f.name)), elsewhere);
            EXPECT_EQ(Ui().MessageBoxes().size(), changedHere ? 1u : 0u);
            if (!Ui().MessageBoxes().empty()) {
                EXPECT_NE(Ui().MessageBoxes()[0].text.Find(f.name), -1);
            }
        }
    }
}

// A list file absent when the dialog opened, that another PC writes meanwhile, and whose read at the
// save fails (a share dropped): what the other PC wrote cannot be told from the default shown, so the
// change typed here is refused with a word and the other PC's file stays.
TEST_F(OptionsDialog, ListFileThatCannotBeReadAgainAtTheSaveIsNotSavedOver) {
    struct File {
        const char* name;
        int entry, id;
    };
    const File files[] = {{"SPEND.TXT", kSpend, 1074}, {"RESCH.TXT", kResche, 1074}, {"EXPENSE.TXT", kExpense, 1758}};
    for (const File& f : files) {
        SCOPED_TRACE(f.name);
        Reset();
        std::filesystem::remove(Other(f.name));
        const std::string elsewhere = std::string("ほかのPCの項目") + '\0';
        const CString target(f.name);
        Run([&](COptionDlg& dlg) {
            CDialogDriver page = Open(dlg, f.entry);
            page.SetText(f.id, "ここの項目");
            WriteBytes(Other(f.name), elsewhere);
            SetReadFaultForTest([&](const CString& path, unsigned long long) {
                return path.Right(target.GetLength()) == target ? EIO : 0;
            });
        });
        SetReadFaultForTest(nullptr);
        EXPECT_EQ(ReadBytes(Other(f.name)), elsewhere);
        ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
        EXPECT_EQ(Ui().MessageBoxes()[0].text, OptionTextNotReadWhole(f.name));
    }
}

// The two lists of EXPENSE.TXT part at its first "|": an income list holding one would come back with
// its tail among the expenses, so it is refused on the page. The expense list may hold one, and every
// list written reads back as typed.
TEST_F(OptionsDialog, ExpenseListsReadBackAsTyped) {
    const struct {
        const char* income;
        const char* expense;
        bool refused;
    } cases[] = {
        {"給料|賞与", "食費", true},
        {"|", "食費", true},
        {"給料,賞与", "食費|雑費", false},
        {"給料", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.income) + " / " + c.expense);
        Reset();
        Ui().OnDialog(COptionDlg::IDD, [&](CDialogDriver& d) {
            auto& dlg = dynamic_cast<COptionDlg&>(d.Dialog());
            CDialogDriver page = Open(dlg, kExpense);
            page.SetText(1757, c.income);
            page.SetText(1758, c.expense);
            d.Click(IDOK);
            EXPECT_EQ(dlg.IsEnded() != FALSE, !c.refused);
            if (!c.refused) return;
            ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
            EXPECT_EQ(Ui().MessageBoxes()[0].text, CString("収入の項目には「|」を入力できません。"));
            EXPECT_EQ(page.Text(1757), CString(c.income));
            d.Click(IDCANCEL);
        });
        app.OnOptions(nullptr);
        COptionTexts read;
        EXPECT_EQ(read.ReadExpenseText() != FALSE, !c.refused);
        if (!c.refused) {
            EXPECT_EQ(read.incomeItems, CString(c.income));
            EXPECT_EQ(read.expenseItems, CString(c.expense));
        }
    }
}

// A schedule folder box emptied (or left with spaces only) is refused on its page: the schedule
// would otherwise be written into whatever folder the program runs in. One message, the page and
// the text stay, nothing is stored; a folder typed then is stored.
TEST_F(OptionsDialog, AnEmptyScheduleFolderIsRefusedOnThePage) {
    struct Case {
        const char* what;
        int id;
        const char* key;
        const char* typed;
    };
    const Case cases[] = {
        {"private schedule, empty", 1051, "SCH", ""},
        {"private schedule, spaces", 1051, "SCH", " 　"},
        {"shared schedule, empty", 1053, "SCH_SHARE", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        const CString before = StoredText(c.key);
        Ui().OnDialog(COptionDlg::IDD, [&](CDialogDriver& d) {
            auto& dlg = dynamic_cast<COptionDlg&>(d.Dialog());
            CDialogDriver page = Open(dlg, kDir);
            page.SetText(c.id, c.typed);
            d.Click(IDOK);
            EXPECT_FALSE(dlg.IsEnded());
            EXPECT_EQ(dlg.m_current, kDir);
            ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
            EXPECT_EQ(page.Text(c.id), CString(c.typed));
            dlg.m_tree.SelectItem(dlg.m_items[kEtc]);  // nor can the page be left
            EXPECT_EQ(dlg.m_current, kDir);
            d.Click(IDCANCEL);
        });
        app.OnOptions(nullptr);
        EXPECT_EQ(StoredText(c.key), before);
        EXPECT_EQ(Ui().MessageBoxes().size(), 2u);

        Reset();
        // A folder that is there: a missing one is refused.
        const CString folder = GetProgramFolder() + "/velto-sch";
        std::filesystem::create_directories(ToNativePath(folder));
        Ui().OnDialog(COptionDlg::IDD, [&](CDialogDriver& d) {
            auto& dlg = dynamic_cast<COptionDlg&>(d.Dialog());
            CDialogDriver page = Open(dlg, kDir);
            page.SetText(c.id, folder);
            d.Click(IDOK);
            EXPECT_TRUE(dlg.IsEnded());
        });
        app.OnOptions(nullptr);
        EXPECT_EQ(StoredText(c.key), folder);
        EXPECT_TRUE(Ui().MessageBoxes().empty());
    }
}

// Every folder box of the folder page names a folder the program then uses: one left empty or blank
// would send it to whatever folder it runs in, and a folder that is not there would fail later, far
// from the box. Each is refused on the page with its words; the page and the text stay, the program
// keeps its folders. A folder made beside them is taken.
TEST_F(OptionsDialog, EveryFolderBoxRefusesAnEmptyOrMissingFolder) {
    // padded: a folder that is there, typed with blanks around it; aFile: the path of a file.
    enum Typed { empty, blanks, missing, padded, aFile };
    struct Case {
        int box;
        const char* key;
        Typed typed;
        const char* told;  // the message, or the end of it where it names the path
    };
    const char* const pathWrong = "のパスが正しくありません。";
    const Case cases[] = {
        {1041, "DATA", empty, "「債務者データ」のフォルダを入力してください。"},
        {1041, "DATA", blanks, "「債務者データ」のフォルダを入力してください。"},
        {1041, "DATA", missing, pathWrong},
        {1041, "DATA", padded, pathWrong},
        {1041, "DATA", aFile, pathWrong},
        {1045, "TEMPLATE", empty, "「文書の雛型」のフォルダを入力してください。"},
        {1045, "TEMPLATE", blanks, "「文書の雛型」のフォルダを入力してください。"},
        {1045, "TEMPLATE", missing, pathWrong},
        {1045, "TEMPLATE", padded, pathWrong},
        {1045, "TEMPLATE", aFile, pathWrong},
        {1047, "OTHER", empty, "「各種設定ファイル」のフォルダを入力してください。"},
        {1047, "OTHER", blanks, "「各種設定ファイル」のフォルダを入力してください。"},
        {1047, "OTHER", missing, pathWrong},
        {1047, "OTHER", padded, pathWrong},
        {1047, "OTHER", aFile, pathWrong},
        {1049, "DOC", empty, "「生成した文書」のフォルダを入力してください。"},
        {1049, "DOC", blanks, "「生成した文書」のフォルダを入力してください。"},
        {1049, "DOC", missing, pathWrong},
        {1049, "DOC", padded, pathWrong},
        {1049, "DOC", aFile, pathWrong},
        {1051, "SCH", empty, "「スケジュールデータ（共有しないデータ）」のフォルダを入力してください。"},
        {1051, "SCH", blanks, "「スケジュールデータ（共有しないデータ）」のフォルダを入力してください。"},
        {1051, "SCH", missing, pathWrong},
        {1051, "SCH", padded, pathWrong},
        {1051, "SCH", aFile, pathWrong},
        {1053, "SCH_SHARE", empty, "「スケジュールデータ（共有するデータ）」のフォルダを入力してください。"},
        {1053, "SCH_SHARE", blanks, "「スケジュールデータ（共有するデータ）」のフォルダを入力してください。"},
        {1053, "SCH_SHARE", missing, pathWrong},
        {1053, "SCH_SHARE", padded, pathWrong},
        {1053, "SCH_SHARE", aFile, pathWrong},
    };
    TempFolder tmp;
    const CString there = tmp.Path("ある"), file = tmp.Path("ファイル");
    std::filesystem::create_directories(ToNativePath(there));
    WriteBytes(ToNativePath(file), "x");
    for (const Case& c : cases) {
        const CString typed = c.typed == empty    ? CString()
                              : c.typed == blanks ? CString(" 　\t")
                              : c.typed == padded ? " " + there + " "
                              : c.typed == aFile  ? file
                                                  : tmp.Path("なし");
        SCOPED_TRACE(testing::Message() << c.box << " " << typed.GetString());
        Reset();
        const CString stored = StoredText(c.key);
        const CString held[] = {app.m_strData, app.m_strTemplate, app.m_strOther, app.m_strDoc};
        Ui().OnDialog(COptionDlg::IDD, [&](CDialogDriver& d) {
            auto& dlg = dynamic_cast<COptionDlg&>(d.Dialog());
            CDialogDriver page = Open(dlg, kDir);
            page.SetText(c.box, typed);
            d.Click(IDOK);
            EXPECT_FALSE(dlg.IsEnded());
            if (dlg.IsEnded()) return;
            EXPECT_EQ(dlg.m_current, kDir);
            ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
            const CString told = Ui().LastMessageBoxText();
            if (c.typed >= missing) {
                EXPECT_NE(told.Find(ShownPath(typed)), -1) << told.GetString();
                EXPECT_EQ(told.Right(CString(c.told).GetLength()), CString(c.told)) << told.GetString();
            } else {
                EXPECT_EQ(told, CString(c.told));
            }
            EXPECT_EQ(page.Text(c.box), typed);
            d.Click(IDCANCEL);
        });
        app.OnOptions(nullptr);
        EXPECT_EQ(StoredText(c.key), stored);
        EXPECT_EQ(app.m_strData, held[0]);
        EXPECT_EQ(app.m_strTemplate, held[1]);
        EXPECT_EQ(app.m_strOther, held[2]);
        EXPECT_EQ(app.m_strDoc, held[3]);
    }
    // A folder that is there is taken.
    for (const auto& [box, key] : {std::pair{1045, "TEMPLATE"}, std::pair{1049, "DOC"}, std::pair{1051, "SCH"},
                                   std::pair{1053, "SCH_SHARE"}}) {
        SCOPED_TRACE(box);
        Reset();
        const CString made = tmp.Path(key);
        std::filesystem::create_directories(ToNativePath(made));
        Run([&](COptionDlg& dlg) { Open(dlg, kDir).SetText(box, made); });
        EXPECT_TRUE(Ui().MessageBoxes().empty()) << Ui().LastMessageBoxText().GetString();
        EXPECT_EQ(StoredText(key), made);
    }
}

// A folder whose list cannot be opened (no such folder) is refused on its page with what the list's
// reading would have told once the options closed: the to-do rules of the data folder, the alert
// rules of the folder of settings files (read within the minute, and by the alert list). The page
// and the text stay, and the program keeps its folder.
TEST_F(OptionsDialog, ADataFolderThatIsNotThereIsRefusedOnThePage) {
    struct Case {
        const char* what;
        int box;
        CString CVeltoApp::*held;
        std::function<CString(const CString&)> told;  // what the reading tells of the folder
    };
    const Case cases[] = {
        {"DATA", 1041, &CVeltoApp::m_strData, [](const CString& folder) { return CToDoRuleStore::OpenRefusal(folder); }},
        {"OTHER", 1047, &CVeltoApp::m_strOther,
         [](const CString& folder) {
             const size_t before = Ui().MessageBoxes().size();
             CPenaltyRuleList rules;
             EXPECT_EQ(rules.Load(folder), 0);
             return Ui().MessageBoxes().size() > before ? Ui().LastMessageBoxText() : CString();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        TempFolder none;
        for (const CString& typed : {none.Path("なし"), CString("99999999999999")}) {
            SCOPED_TRACE(typed.GetString());
            const CString held = app.*c.held;
            const CString told = c.told(typed);
            ASSERT_FALSE(told.IsEmpty());
            EXPECT_NE(told.Find("のパスが正しくありません"), -1) << told.GetString();
            Ui().Reset();
            Ui().OnDialog(COptionDlg::IDD, [&](CDialogDriver& d) {
                auto& dlg = dynamic_cast<COptionDlg&>(d.Dialog());
                CDialogDriver page = Open(dlg, kDir);
                page.SetText(c.box, typed);
                d.Click(IDOK);
                EXPECT_FALSE(dlg.IsEnded());
                if (dlg.IsEnded()) return;
                EXPECT_EQ(dlg.m_current, kDir);
                ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
                EXPECT_EQ(Ui().LastMessageBoxText(), told);
                EXPECT_EQ(page.Text(c.box), typed);
                d.Click(IDCANCEL);
            });
            app.OnOptions(nullptr);
            EXPECT_EQ(app.*c.held, held);
        }
    }
}

// A folder typed relative (".", "..", a name below the current folder) names whatever folder the
// program happens to run in, not one the office keeps: each box refuses it with its words, the page
// and the text stay, and the program keeps its folders.
TEST_F(OptionsDialog, EveryFolderBoxRefusesARelativeFolder) {
    const struct {
        int box;
        const char* key;
        const char* name;
    } boxes[] = {
        {1041, "DATA", "債務者データ"},
        {1045, "TEMPLATE", "文書の雛型"},
        {1047, "OTHER", "各種設定ファイル"},
        {1049, "DOC", "生成した文書"},
        {1051, "SCH", "スケジュールデータ（共有しないデータ）"},
        {1053, "SCH_SHARE", "スケジュールデータ（共有するデータ）"},
    };
    TempFolder tmp;
    std::filesystem::create_directories(tmp / "below");
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(tmp.Native());
    for (const auto& b : boxes)
        for (const char* typed : {".", "..", "below", "./below", "below\\"}) {
            SCOPED_TRACE(testing::Message() << b.box << " " << typed);
            Reset();
            const CString stored = StoredText(b.key);
            const CString held[] = {app.m_strData, app.m_strTemplate, app.m_strOther, app.m_strDoc};
            Ui().OnDialog(COptionDlg::IDD, [&](CDialogDriver& d) {
                auto& dlg = dynamic_cast<COptionDlg&>(d.Dialog());
                CDialogDriver page = Open(dlg, kDir);
                page.SetText(b.box, typed);
                d.Click(IDOK);
                EXPECT_FALSE(dlg.IsEnded());
                if (dlg.IsEnded()) return;
                ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
                EXPECT_EQ(Ui().LastMessageBoxText(),
                          CString::Printf("「%s」のフォルダは完全なパスで入力してください。"
                                          "相対パスはプログラムの作業フォルダを指します。",
                                          b.name));
                EXPECT_EQ(page.Text(b.box), CString(typed));
                d.Click(IDCANCEL);
            });
            app.OnOptions(nullptr);
            EXPECT_EQ(StoredText(b.key), stored);
            EXPECT_EQ(app.m_strData, held[0]);
            EXPECT_EQ(app.m_strTemplate, held[1]);
            EXPECT_EQ(app.m_strOther, held[2]);
            EXPECT_EQ(app.m_strDoc, held[3]);
        }
    std::filesystem::current_path(cwd);
}

// The folder the program holds, typed another way (a separator at its end, "." after it), is the same
// folder and is never refused, even where its list cannot be opened: OK keeps the folder as it was.
TEST_F(OptionsDialog, TheHeldFolderTypedAnotherWayIsNotRefused) {
    struct Case {
        const char* what;
        int box;
        CString CVeltoApp::*held;
        const char* list;
    };
    const Case cases[] = {
        {"DATA", 1041, &CVeltoApp::m_strData, "TODO_RULE.LST"},
        {"OTHER", 1047, &CVeltoApp::m_strOther, "ALART.LST"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        TempFolder tmp;
        const CString folder = tmp.Path("held");
        // A folder where the list should be: it cannot be opened as a file.
        std::filesystem::create_directories(tmp / (std::string("held/") + c.list));
        const CString heldBefore = app.*c.held;
        app.*c.held = folder;
        for (const CString& typed : {folder + "/", folder + "\\", folder + "/."}) {
            SCOPED_TRACE(typed.GetString());
            Ui().Reset();
            Ui().OnDialog(COptionDlg::IDD, [&](CDialogDriver& d) {
                auto& dlg = dynamic_cast<COptionDlg&>(d.Dialog());
                CDialogDriver page = Open(dlg, kDir);
                page.SetText(c.box, typed);
                d.Click(IDOK);
                EXPECT_TRUE(dlg.IsEnded());
                if (!dlg.IsEnded()) {
                    d.Click(IDCANCEL);
                }
            });
            app.OnOptions(nullptr);
            EXPECT_TRUE(Ui().MessageBoxes().empty()) << Ui().LastMessageBoxText().GetString();
            EXPECT_EQ(app.*c.held, folder);
        }
        app.*c.held = heldBefore;
    }
}

// A rate or a size with decimals keeps them once the clerk leaves its box: what is shown then is
// what OK stores, and a stored rate clicked into and out of is saved as it was.
TEST_F(OptionsDialog, DecimalsStayWhenTheirBoxIsLeft) {
    struct Case {
        const char* what;
        int entry, id;
        int before;  // stored before, in the option's own form
        const char* key;
        const char* typed;  // nullptr: only clicked into and out of
        const char* shown;
        int want;
    };
    const Case cases[] = {
        {"借入時の利率の初期値", kCalc, 1062, 1800, "RATE", "29.2", "29.2", 2920},
        {"借入時の利率の初期値", kCalc, 1062, 1825, "RATE", nullptr, "18.25", 1825},
        {"借入時の利率の初期値", kCalc, 1062, 1800, "RATE", "１８．２５", "18.25", 1825},
        {"文字サイズ", kAtena, 1053, 100, "POINT", "10.5", "10.5", 105},
        {"文字サイズ", kAtena, 1053, 105, "POINT", nullptr, "10.5", 105},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.what) + " " + (c.typed ? c.typed : "(untouched)"));
        Reset();
        CSettingsStore::Instance().WriteProfileInt("env", c.key, c.before);
        Start();
        Run([&](COptionDlg& dlg) {
            CDialogDriver page = Open(dlg, c.entry);
            CWnd* edit = page.Item(c.id);
            edit->SendMessage(WM_SETFOCUS);
            if (c.typed) page.SetText(c.id, c.typed);
            edit->SendMessage(WM_KILLFOCUS);
            EXPECT_EQ(page.Text(c.id), CString(c.shown));
        });
        EXPECT_EQ(StoredInt(c.key), c.want);
        EXPECT_TRUE(Ui().MessageBoxes().empty()) << CString(Ui().LastMessageBoxText());
    }
}

// Every number an option holds, each typed as a clerk may type it and confirmed after leaving its box:
// full-width digits between spaces are read; letters, a sign where the option holds none and a
// fraction of a whole number are refused on the page with one message, the text kept and nothing
// stored; a rate or a size keeps the decimals it was given.
TEST_F(OptionsDialog, EveryNumberOptionReadsItsKind) {
    enum Kind { Whole, Decimal };
    struct Field {
        const char* what;
        int entry, id;
        Kind kind;
        std::function<int(OptionsDialog&)> stored;
        int twelve, twelveAndAHalf;  // what 12 and 12.5 are stored as (a whole field refuses 12.5)
        // A whole option with a range of its own: a number outside it (12, 12.5, a sign, one too
        // large) is refused with this.
        const char* range = nullptr;
    };
    auto profile = [](const char* key) { return [key](OptionsDialog& t) { return t.StoredInt(key); }; };
    const Field fields[] = {
        {"文字サイズ", kAtena, 1053, Decimal, profile("POINT"), 120, 125},
        {"過払利率の初期値", kRecalc, 1060, Whole, profile("KabaraiRate"), 1201, 0},
        {"借入時の利率の初期値", kCalc, 1062, Decimal, profile("RATE"), 1200, 1250},
        {"振込手数料の初期値", kDemand, 1065, Whole, profile("DefaultFee"), 12, 0},
        {"消費税率", kDemand, 1066, Whole, profile("tax"), 12, 0},
        {"成功報酬の最低額", kFee, 1070, Whole, [](OptionsDialog&) { return UserEnv().env.feeMinimum; }, 12, 0},
        {"減額した債務額に対して", kFee, 1072, Whole, [](OptionsDialog&) { return (int)UserEnv().env.feeRateReduced; }, 12, 0},
        {"返還された過払金に対して", kFee, 1073, Whole, [](OptionsDialog&) { return (int)UserEnv().env.feeRateReturned; }, 12,
         0},
        {"余裕なしの日数", kToDo, 1702, Whole, profile("LeftDay"), 12, 0},
        {"弁済割合の小数点以下の桁数", kResche, 1863, Whole, profile("RateKeta"), 12, 0,
         "2 から 10 までの整数を入力してください。"},
    };
    struct Input {
        const char* typed;
        const char* whole;    // the whole field's refusal, nullptr: 12 stored
        const char* decimal;  // the decimal field's refusal, nullptr: stored
        bool number = false;  // a number (a field with a range of its own refuses it outside the range)
    };
    const Input inputs[] = {
        {"　１２ ", nullptr, nullptr, true},
        {"abc", "整数を入力してください。", "数値を入力してください。"},
        {"1o0", "整数を入力してください。", "数値を入力してください。"},
        {"1e3", "整数を入力してください。", "数値を入力してください。"},
        {"-5", "正の整数を入力してください。", "数値を入力してください。", true},
        {"12.5", "整数を入力してください。", nullptr, true},
        {"99999999999999", "数値が大きすぎます", "数値が大きすぎます", true},
    };
    for (const Field& f : fields) {
        for (const Input& in : inputs) {
            SCOPED_TRACE(CString(f.what) + " [" + in.typed + "]");
            const char* refusal = f.kind == Whole ? in.whole : in.decimal;
            if (f.range && in.number) refusal = f.range;
            Reset();
            const int before = f.stored(*this);
            Ui().OnDialog(COptionDlg::IDD, [&](CDialogDriver& d) {
                auto& dlg = dynamic_cast<COptionDlg&>(d.Dialog());
                CDialogDriver page = Open(dlg, f.entry);
                page.SetText(f.id, in.typed);
                page.Item(f.id)->SendMessage(WM_KILLFOCUS);
                EXPECT_TRUE(Ui().MessageBoxes().empty());
                d.Click(IDOK);
                if (!refusal) return;
                EXPECT_FALSE(dlg.IsEnded());
                EXPECT_EQ(page.Text(f.id), CString(in.typed));
                d.Click(IDCANCEL);
            });
            app.OnOptions(nullptr);
            if (refusal) {
                ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
                EXPECT_EQ(Ui().MessageBoxes()[0].text, CString(refusal));
                EXPECT_EQ(f.stored(*this), before);
            } else {
                EXPECT_TRUE(Ui().MessageBoxes().empty()) << CString(Ui().LastMessageBoxText());
                EXPECT_EQ(f.stored(*this), CString(in.typed) == "12.5" ? f.twelveAndAHalf : f.twelve);
            }
        }
    }
}

TEST_F(OptionsDialog, ChangedColumnsAskForARestartOnce) {
    Reset();
    Run([](COptionDlg& dlg) {
        CDialogDriver page = Open(dlg, kView);
        auto* list = static_cast<CListBox*>(page.Item(COptionVeltoView::IDC_COLUMNS));
        EXPECT_EQ(list->GetCount(), 15);
        EXPECT_FALSE(list->GetSel(1));
        SelectListItem(page, COptionVeltoView::IDC_COLUMNS, 1);  // 読み
        Open(dlg, kEtc);
        Open(dlg, kView);  // shown again: nothing more to tell
    });
    EXPECT_EQ(CSettingsStore::Instance().GetProfileInt("pos", "COLUMNS", 0), (UINT)(kDefaultColumnMask | 0x2));
    ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
    EXPECT_EQ(Ui().LastMessageBoxText(), CString("Veltora再起動後に表示項目を変更します。"));
}

// A birthday that names no day is told once, in the page's words, and turns the biorhythm off.
TEST_F(OptionsDialog, BirthdayThatIsNoDateTurnsTheBiorhythmOff) {
    for (const char* typed : {"いつか", "99999/1/1", "2023/2/29", "1900/1/1"}) {
        SCOPED_TRACE(typed);
        Reset();
        Run([typed](COptionDlg& dlg) {
            CDialogDriver page = Open(dlg, kBio);
            EXPECT_FALSE(page.IsEnabled(1161));
            page.Check(1667);
            EXPECT_TRUE(page.IsEnabled(1161));
            page.SetText(1161, typed);
        });
        ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
        EXPECT_EQ(Ui().MessageBoxes()[0].text, CString("誕生日の記載が不正確です"));
        EXPECT_EQ(StoredInt("BIORHYTHM"), 0);
        EXPECT_EQ(StoredText("Birthday"), CString(typed));
    }
}

TEST_F(OptionsDialog, DataFolderChangeSavesDirtyListsFirstAndReadsTheNewFolder) {
    Reset();
    std::system(("mkdir -p '" + dir / "data2" + "'").c_str());
    CCreditDatabase& credits = Masters().credits;
    credits.ClearUserCredits();
    auto* own = new CCredit;
    own->shortName = "見本信販";
    credits.UserCredits().Add(own);
    app.m_services.dirtyMask = CCreditDatabase::kDirtyUser;
    Run([this](COptionDlg& dlg) { Open(dlg, kDir).SetText(1041, FromNativePath(dir / "data2")); });
    EXPECT_TRUE(PathExists(FromNativePath(dir / "prog/DATA/USER.LST")));  // written where it came from
    EXPECT_EQ(app.m_services.dirtyMask, 0u);
    EXPECT_EQ(credits.UserCredits().GetSize(), 0);  // the new folder has none
    EXPECT_EQ(AppFolders().dataFolder, FromNativePath(dir / "data2"));
    EXPECT_EQ(StoredText("DATA"), FromNativePath(dir / "data2"));
}

TEST_F(OptionsDialog, OtherFolderChangeWritesIntoTheOldFolderAndReadsTheProfileFromTheNew) {
    Reset();
    std::system(("mkdir -p '" + dir / "other2" + "'").c_str());
    CString other2 = FromNativePath(dir / "other2");
    CEnv there;
    there.Name = "別の人";
    ASSERT_TRUE(there.SaveArchive(other2 + "/USER.ENV"));
    UserEnv().env.Name = "今の人";
    app.m_services.dirtyMask = 0x1;  // unsaved: belongs to the old folder
    Run([&other2](COptionDlg& dlg) {
        Open(dlg, kWakai).SetText(1074, "調停中");
        Open(dlg, kDir).SetText(1047, other2);
    });
    EXPECT_EQ(ReadBytes(Other("WAKAI.TXT")), std::string("調停中\0", 7));
    CEnv old;
    ASSERT_TRUE(old.LoadArchive(FromNativePath(Other("USER.ENV"))));
    EXPECT_EQ(old.Name, CString("今の人"));
    EXPECT_EQ(UserEnv().env.Name, CString("別の人"));
    EXPECT_EQ(AppFolders().otherFolder, other2);
    EXPECT_EQ(StoredText("OTHER"), other2);
}

namespace {

// A field of record 4097 of the list file at path, read as another PC would.
template <class T>
CString FieldOfRecord4097(const CString& path, int maxCount, int T::*id, CString T::*field) {
    masters::CListFile<T> file;
    EXPECT_TRUE(file.Load(path, maxCount));
    for (INT_PTR i = 0; i < file.list.GetSize(); ++i)
        if (file.list[i]->*id == 4097) return file.list[i]->*field;
    return CString("(none)");
}

}  // namespace

// A shared list of the folder the clerk leaves holds a change another PC's lock refused, and the
// clerk gives its write up when the options change the folder: the change goes with the old folder.
// The new folder's list is its own: a change of it that a lock refuses too is written at the close
// as any other, and nothing of the old folder's change reaches its file.
TEST_F(OptionsDialog, AWriteGivenUpAtAFolderChangeLeavesTheNewFoldersListItsOwnWrites) {
    struct Row {
        const char* file;
        int folderBox;  // the folder's box on the folders page
        bool inData;
        std::function<void()> forget;
        // Adds the one record (id 4097, name) and saves it into the folder in use.
        std::function<void()> addAndSave;
        // Sets the record's address as a clerk's edit does (the list then waits for its write).
        std::function<void(const char*)> edit;
        // The address of record 4097 in the list file at path, read as another PC would.
        std::function<CString(const CString& path)> addressIn;
    };
    const Row rows[] = {
        {"UHONTEN.LST", 1041, true, [] { Masters().honten.ForgetUser(); },
         [] {
             auto* h = new CHonten;
             h->id = 4097;
             h->name = "甲本店";
             Masters().honten.User().Add(h);
             EXPECT_TRUE(Masters().honten.SaveUserHonten());
         },
         [](const char* address) {
             ASSERT_NE(Masters().honten.FindHonten(4097), nullptr);
             Masters().honten.FindHonten(4097)->address = address;
             AppServices().dirtyMask |= CHontenDatabase::kDirtyUserHonten;
         },
         [](const CString& path) { return FieldOfRecord4097(path, CHontenDatabase::kMaxHonten, &CHonten::id, &CHonten::address); }},
        {"HONTEN.LST", 1047, false, [] { Masters().honten.ForgetMain(); },
         [] {
             Masters().honten.LoadHonten();
             auto* h = new CHonten;
             h->id = 4097;
             h->name = "甲本店";
             Masters().honten.Main().Add(h);
             EXPECT_TRUE(Masters().honten.SaveHonten());
         },
         [](const char* address) {
             // The maker's head office, not the office's own of the same id.
             CHontenDatabase& h = Masters().honten;
             if (h.Main().IsEmpty()) h.LoadHonten();
             CHonten* found = nullptr;
             for (INT_PTR i = 0; i < h.Main().GetSize(); ++i)
                 if (h.Main()[i]->id == 4097) found = h.Main()[i];
             ASSERT_NE(found, nullptr);
             found->address = address;
             AppServices().dirtyMask |= CHontenDatabase::kDirtyHonten;
             Masters().honten.SaveHonten();  // a pass over the head offices writes at its end
         },
         [](const CString& path) { return FieldOfRecord4097(path, CHontenDatabase::kMaxHonten, &CHonten::id, &CHonten::address); }},
        {"USER.LST", 1041, true, [] { Masters().credits.ClearUserCredits(); },
         [] {
             CCreditDatabase& db = Masters().credits;
             db.LoadUserCredits();
             auto* c = new CCredit;
             c->code = 4097;
             c->shortName = "甲信販";
             c->address1 = "東京都";
             db.UserCredits().Add(c);
             AppServices().dirtyMask |= CCreditDatabase::kDirtyUser;
             EXPECT_TRUE(db.SaveUserCredits());
         },
         [](const char* address) {
             CCreditDatabase& db = Masters().credits;
             if (db.UserCredits().IsEmpty()) db.LoadUserCredits();
             CCredit* found = nullptr;
             for (INT_PTR i = 0; i < db.UserCredits().GetSize(); ++i)
                 if (db.UserCredits()[i]->code == 4097) found = db.UserCredits()[i];
             ASSERT_NE(found, nullptr);
             found->address2 = address;
             AppServices().dirtyMask |= CCreditDatabase::kDirtyUser;
             db.SaveUserCredits();  // the creditor pages write at once
         },
         [](const CString& path) { return FieldOfRecord4097(path, CCreditDatabase::kMaxCredits, &CCredit::code, &CCredit::address2); }},
        {"CREDIT.IDX", 1041, true, [] { Masters().credits.Index().entries.DeleteAll(); },
         [] {
             auto* e = new CMyIndex;
             e->code = 4097;
             Masters().credits.Index().entries.Add(e);
             AppServices().dirtyMask |= CCreditDatabase::kDirtyIndex;
             EXPECT_TRUE(Masters().credits.SaveIndex());
         },
         // The office's mark on creditor 4097 stands for the address: 1 the old folder's, 2 the new one's.
         [](const char* address) {
             CCreditDatabase& db = Masters().credits;
             if (db.Index().entries.IsEmpty()) db.LoadIndex();
             CMyIndex* found = nullptr;
             for (INT_PTR i = 0; i < db.Index().entries.GetSize(); ++i)
                 if (db.Index().entries[i]->code == 4097) found = db.Index().entries[i];
             ASSERT_NE(found, nullptr);
             found->mark = CString(address) == "新フォルダの住所" ? 2 : 1;
             AppServices().dirtyMask |= CCreditDatabase::kDirtyIndex;
             db.SaveIndex();
         },
         [](const CString& path) {
             std::vector<BYTE> bytes;
             CCreditIndex index;
             if (!masters::ReadWholeFile(path, bytes)) return CString("(none)");
             try {
                 CMemFile mem(bytes.data(), bytes.size());
                 CArchive ar(&mem, CArchive::load);
                 index.Serialize(ar);
             } catch (const CException&) {
                 return CString("(damaged)");
             }
             for (INT_PTR i = 0; i < index.entries.GetSize(); ++i)
                 if (index.entries[i]->code == 4097)
                     return CString(index.entries[i]->mark == 2 ? "新フォルダの住所" : index.entries[i]->mark == 1 ? "旧フォルダの住所" : "");
             return CString("(none)");
         }},
        {"CREDIT.LST", 1047, false, [] { Masters().credits.ClearCredits(); },
         [] {
             CCreditDatabase& db = Masters().credits;
             db.LoadAllCredits();
             auto* c = new CCredit;
             c->code = 4097;
             c->shortName = c->officialName = "甲信販";
             c->address1 = "東京都";
             db.Credits().Add(c);
             EXPECT_TRUE(db.WriteCreditList());  // the maker's list as installed
             db.LoadAllCredits();
         },
         [](const char* address) {
             CCreditDatabase& db = Masters().credits;
             if (db.Credits().IsEmpty()) db.LoadAllCredits();
             CCredit* found = nullptr;
             for (INT_PTR i = 0; i < db.Credits().GetSize(); ++i)
                 if (db.Credits()[i]->code == 4097) found = db.Credits()[i];
             ASSERT_NE(found, nullptr);
             found->address2 = address;
             AppServices().dirtyMask |= CCreditDatabase::kDirtyCredit;
             db.SaveCreditList();  // a pass over the maker's creditors writes at its end
         },
         [](const CString& path) { return FieldOfRecord4097(path, CCreditDatabase::kMaxCredits, &CCredit::code, &CCredit::address2); }},
        {"COURT.LST", 1047, false, [] { Masters().courts.Forget(); },
         [] {
             auto* c = new CCourt;
             c->id = 4097;
             c->name = "甲裁判所";
             Masters().courts.Courts().Add(c);
             EXPECT_TRUE(Masters().courts.SaveCourts());
         },
         [](const char* address) {
             ASSERT_NE(Masters().courts.FindCourt(4097), nullptr);
             Masters().courts.FindCourt(4097)->address = address;
             AppServices().dirtyMask |= CCourtDatabase::kDirtyCourt;
             Masters().courts.SaveCourts();  // the court dialogs write at once
         },
         [](const CString& path) { return FieldOfRecord4097(path, CCourtDatabase::kMaxCourts, &CCourt::id, &CCourt::address); }},
        {"HONTEN.LST", 1047, false, [] { Masters().honten.ForgetMain(); },
         [] {
             auto* h = new CHonten;
             h->id = 4097;
             h->name = "甲本店";
             Masters().honten.Main().Add(h);
             AppServices().dirtyMask |= CHontenDatabase::kDirtyHonten;
             EXPECT_TRUE(Masters().honten.SaveHonten());
         },
         [](const char* address) {
             ASSERT_NE(Masters().honten.FindHonten(4097), nullptr);
             Masters().honten.FindHonten(4097)->address = address;
             AppServices().dirtyMask |= CHontenDatabase::kDirtyHonten;  // the head office editor waits for the close
         },
         [](const CString& path) { return FieldOfRecord4097(path, CHontenDatabase::kMaxHonten, &CHonten::id, &CHonten::address); }},
        {"COMAKER.LST", 1041, true, [] { Masters().comakers.Forget(); },
         [] {
             CComakerDatabase& comakers = Masters().comakers;
             comakers.EnsureLoaded();
             auto* g = new CComaker2;
             g->id = 4097;
             g->name = "甲野保証人";
             comakers.List().Add(g);
             AppServices().dirtyMask |= CComakerDatabase::kDirtyComaker;
             EXPECT_TRUE(comakers.Save());
         },
         [](const char* address) {
             CComakerDatabase& comakers = Masters().comakers;
             comakers.EnsureLoaded();
             CComaker2* found = nullptr;
             for (INT_PTR i = 0; i < comakers.List().GetSize(); ++i)
                 if (comakers.List()[i]->id == 4097) found = comakers.List()[i];
             ASSERT_NE(found, nullptr);
             found->address = address;
             AppServices().dirtyMask |= CComakerDatabase::kDirtyComaker;  // the guarantor editor waits for the close
         },
         [](const CString& path) {
             return FieldOfRecord4097(path, CComakerDatabase::kMaxComakers, &CComaker2::id, &CComaker2::address);
         }},
        // The index holds no text: the address stands as the head office id the entry names (1 old, 2 new).
        {"CREDIT.IDX", 1041, true, [] { Masters().credits.Index().entries.DeleteAll(); },
         [] {
             auto* e = new CMyIndex;
             e->code = 4097;
             Masters().credits.Index().entries.Add(e);
             AppServices().dirtyMask |= CCreditDatabase::kDirtyIndex;
             EXPECT_TRUE(Masters().credits.SaveIndex());
         },
         [](const char* address) {
             CCreditDatabase& db = Masters().credits;
             if (db.Index().entries.IsEmpty()) db.LoadIndex();
             CMyIndex* e = nullptr;
             for (INT_PTR i = 0; i < db.Index().entries.GetSize(); ++i)
                 if (db.Index().entries[i]->code == 4097) e = db.Index().entries[i];
             ASSERT_NE(e, nullptr);
             e->headOfficeId = CString(address) == "新フォルダの住所" ? 2 : 1;
             AppServices().dirtyMask |= CCreditDatabase::kDirtyIndex;  // the creditor choice waits for the close
         },
         [](const CString& path) {
             std::vector<BYTE> bytes;
             CCreditIndex index;
             EXPECT_TRUE(masters::ReadWholeFile(path, bytes));
             CMemFile mem(bytes.data(), bytes.size());
             CArchive ar(&mem, CArchive::load);
             index.Serialize(ar);
             for (INT_PTR i = 0; i < index.entries.GetSize(); ++i)
                 if (index.entries[i]->code == 4097) {
                     const int id = index.entries[i]->headOfficeId;
                     return CString(id == 2 ? "新フォルダの住所" : id == 1 ? "旧フォルダの住所" : "");
                 }
             return CString("(none)");
         }},
        {"ALART.LST", 1047, false, [this] { app.m_alertRules.Forget(AppFolders().otherFolder); },
         [this] {
             app.m_alertRules.EnsurePresent(AppFolders().otherFolder);
             auto* rule = new CPenaltyRule;
             rule->Kind = 97;  // the record's key
             rule->Days = 5;
             rule->Description = "甲アラート";
             app.m_alertRules.rules.Add(rule);
             EXPECT_TRUE(app.m_alertRules.Save(AppFolders().otherFolder));
         },
         [this](const char* text) {
             CPenaltyRuleList& list = app.m_alertRules;
             list.EnsurePresent(AppFolders().otherFolder);
             CPenaltyRule* found = nullptr;
             for (INT_PTR i = 0; i < list.rules.GetSize(); ++i)
                 if (list.rules[i]->Kind == 97) found = list.rules[i];
             ASSERT_NE(found, nullptr);
             found->AlertText = text;
             AppServices().dirtyMask |= 0x80;  // the alert settings write at the close
         },
         [](const CString& path) {
             CString folder = path.Left(path.GetLength() - CString("/ALART.LST").GetLength());
             CPenaltyRuleList list;
             if (!list.Load(folder)) return CString("(none)");
             for (INT_PTR i = 0; i < list.rules.GetSize(); ++i)
                 if (list.rules[i]->Kind == 97) return list.rules[i]->AlertText;
             return CString("(none)");
         }},
        {"ASSIGN.LST", 1047, false, [] { DocumentSession()->assign.Forget(); },
         [] {
             CDocumentSession& session = *DocumentSession();
             session.RefreshHost();
             session.assign.EnsureLoaded();
             session.assign.Add(new CGenItem("債務者", "書類", "甲の書類", "KOU.DEF", "", 0));
             EXPECT_TRUE(session.assign.Save());
         },
         [](const char* address) {
             CDocumentSession& session = *DocumentSession();
             session.RefreshHost();
             session.assign.EnsureLoaded();
             CGenItem* found = nullptr;
             for (int i = 0; i < session.assign.GetSize(); ++i)
                 if (session.assign.GetAt(i)->displayName == "甲の書類") found = session.assign.GetAt(i);
             ASSERT_NE(found, nullptr);
             found->note = address;
             AppServices().dirtyMask |= CAssignList::kDirtyBit;  // the assignment table waits for the close
         },
         [](const CString& path) {
             CDocumentHost host;
             host.otherFolder = path.Left(std::max(path.ReverseFind('/'), path.ReverseFind('\\')));
             CAssignList list(host);
             EXPECT_TRUE(list.Load());
             for (int i = 0; i < list.GetSize(); ++i)
                 if (list.GetAt(i)->displayName == "甲の書類") return list.GetAt(i)->note;
             return CString("(none)");
         }},
        {"BUTTON.LST", 1047, false,
         [] {
             CDocumentSession& session = *DocumentSession();
             session.buttons.MoveToFolder("");
             session.RefreshHost();
         },
         [] {
             CDocumentSession& session = *DocumentSession();
             session.RefreshHost();
             session.buttons.Refresh();
             session.buttons.Rename(455, 4097, "書類", "");
             EXPECT_TRUE(session.buttons.Save());
         },
         [](const char* caption) {
             CDocumentSession& session = *DocumentSession();
             session.RefreshHost();
             session.buttons.Refresh();  // as a page puts the captions on its buttons
             ASSERT_NE(session.buttons.Find(455, 4097), nullptr);
             session.buttons.Rename(455, 4097, "書類", caption);  // written at the close
         },
         [](const CString& path) {
             CButtonNameList list(path.Left(path.GetLength() - CString("/BUTTON.LST").GetLength()));
             if (!list.Load() || !list.Find(455, 4097)) return CString("(none)");
             return list.Find(455, 4097)->caption;
         }},
    };
    RegisterAllAppCommands();  // the document session holds ASSIGN.LST and BUTTON.LST; the writer of ALART.LST
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        Reset();
        row.forget();
        // A folder of its own for each row: two rows of one list each leave their new folder behind.
        const std::string newFolder = dir / ("new-" + std::to_string(&row - rows) + "-" + row.file);
        std::system(("mkdir -p '" + newFolder + "'").c_str());
        const CString oldPath = masters::JoinFolder(row.inData ? AppFolders().dataFolder : AppFolders().otherFolder, row.file);
        const CString newPath = FromNativePath(newFolder) + "/" + row.file;
        row.addAndSave();
        ASSERT_TRUE(std::filesystem::copy_file(ToNativePath(oldPath), ToNativePath(newPath)));  // the new folder's own
        row.forget();
        CMessageBoxDriver& boxes = CMessageBoxDriver::Instance();
        const CString retry = CString(row.file) + "を保存できませんでした。もう一度保存しますか？";
        boxes.OnEachMessageBox([&](const CString& text) {
            // The index asks of its own while another PC saves it.
            if (text == retry || text.Find("他のユーザーが保存処理中") >= 0) boxes.AnswerMessageBox(IDCANCEL);
        });
        {
            CFile held;  // another PC's long save
            ASSERT_TRUE(held.Open(oldPath, CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate));
            row.edit("旧フォルダの住所");
            Run([&](COptionDlg& dlg) { Open(dlg, kDir).SetText(row.folderBox, FromNativePath(newFolder)); });
        }
        int asked = 0;
        for (const auto& b : boxes.MessageBoxes()) asked += b.text == retry ? 1 : 0;
        EXPECT_EQ(asked, 1);
        {
            CFile held;
            ASSERT_TRUE(held.Open(newPath, CFile::modeWrite | CFile::shareDenyWrite | CFile::modeNoTruncate));
            row.edit("新フォルダの住所");
        }
        app.SaveDirtyLists();  // the close
        EXPECT_EQ(row.addressIn(newPath), CString("新フォルダの住所"));
        EXPECT_EQ(row.addressIn(oldPath), CString(""));
        boxes.OnEachMessageBox(nullptr);
        row.forget();
        app.m_services.dirtyMask = 0;
    }
}

TEST_F(OptionsDialog, Screenshot) {
    Reset();
    // Into the build's screenshot folder, not the test's program folder.
    SetProgramFolderForTest("");
    CString png = CUiDriver::ScreenshotPath("options.png");
    SetProgramFolderForTest((dir / "prog").c_str());
    auto beside = [&png](const char* name) {
        CString other = png;
        other.Replace("options.png", name);
        return other;
    };
    Run([&](COptionDlg& dlg) {
        // Other pages beside it, for a look at their layout.
        const std::pair<int, const char*> pages[] = {
            {kFee, "options-fee.png"},   {kDir, "options-dir.png"},   {kPref, "options-pref.png"},
            {kView, "options-view.png"}, {kAtena, "options-atena.png"}, {kToDo, "options-todo.png"}};
        for (const auto& [entry, name] : pages) {
            Open(dlg, entry);
            EXPECT_TRUE(CUiDriver::SaveWindowImage(&dlg, beside(name))) << name;
        }
        // The organisation words' box stands below its long label across the page, not squeezed beside it.
        CRect words;
        Open(dlg, kAtena).Item(1054)->GetWindowRect(&words);
        EXPECT_GT(words.Width(), 300);
        Open(dlg, kEtc);
        EXPECT_EQ(dlg.GetWindowText(), CString("各種設定"));
        EXPECT_TRUE(CUiDriver::SaveWindowImage(&dlg, png)) << png;
    });
}

TEST(OptionCommands, AreRegisteredAndWesternAcceptDateStaysDisabled) {
    RegisterAllAppCommands();
    for (UINT id : {32812u, 32811u, 32908u, 32912u, 32803u, 32804u, 32805u, 32806u, 32807u, 32808u, 32809u})
        EXPECT_NE(FindAppCommand(id), nullptr) << id;
    CCmdUI ui;
    EXPECT_TRUE(RouteAppCommand(nullptr, 32912, (int)CN_UPDATE_COMMAND_UI, &ui));
    EXPECT_FALSE(ui.m_bEnabled);
}

// A folder longer than its box takes the room the page has beside it before it is cut, however long
// the path the office's folders lie under.
TEST_F(OptionsDialog, LongFolderTakesTheRoomBesideItsBox) {
    Reset();
    const CString before = app.m_strTemplate;
    app.m_strTemplate = FromNativePath(dir / "prog");
    app.m_strTemplate += "/folders-of-an-office-whose-share-lies-deep-below-the-server/TEMPLATE/";
    const RECT work{0, 0, 1366, 728};
    Run(
        [&](COptionDlg& dlg) {
            Open(dlg, kDir);
            for (const CLayoutFault& f : DialogWalk::WalkWindow(&dlg, work))
                if (f.control >= 1041 && f.control <= 1054) ADD_FAILURE() << f.control << " " << f.fault;
        },
        false);
    app.m_strTemplate = before;
}

// Every page of the tree, each box ticked and put back: a field a box greys takes its date or list
// button with it (the tree's pages show one at a time, so the main window's walk sees only the first).
TEST_F(OptionsDialog, EveryPagesTickGreysTheButtonBesideItsField) {
    Reset();
    Run(
        [&](COptionDlg& dlg) {
            for (int entry = 0; entry < (int)COptionDlg::Entries().size(); ++entry) {
                if (COptionDlg::Entries()[entry].group) continue;
                Open(dlg, entry);
                const std::vector<CLayoutFault> faults = DialogWalk::TickPairs(&dlg);
                EXPECT_TRUE(faults.empty()) << COptionDlg::Entries()[entry].text << "\n" << DialogWalk::FaultTable(faults);
            }
        },
        false);
}
// バイオリズム unticked greys 誕生日 with its 日付選択... button, which the page lays out of the
// field's row (below the page's boxes), where the walk's "beside" does not reach.
TEST_F(OptionsDialog, BiorhythmGreysTheBirthdayWithItsDateButton) {
    Reset();
    Run(
        [&](COptionDlg& dlg) {
            CDialogDriver page = Open(dlg, kBio);
            for (bool on : {false, true, false}) {
                page.Check(1667, on);
                dlg.m_page->SendMessage(WM_COMMAND, MAKEWPARAM(1667, BN_CLICKED), 0);
                EXPECT_EQ(page.IsEnabled(1161), on);
                EXPECT_EQ(page.IsEnabled(1172), on) << "日付選択... with the box " << (on ? "ticked" : "unticked");
            }
        },
        false);
}
