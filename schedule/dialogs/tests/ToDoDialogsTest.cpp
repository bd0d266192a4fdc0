#include <gtest/gtest.h>

#include <sys/time.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "common/EraDate.h"
#include "core/File.h"
#include "core/Paths.h"
#include "core/Time.h"
#include "gui/DialogTemplates.h"
#include "gui/WinApp.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/CustLock.h"
#include "model/Env.h"
#include "schedule/ScheduleHost.h"
#include "schedule/ToDo.h"
#include "schedule/ToDoViews.h"
#include "schedule/dialogs/ScheduleFrame.h"
#include "schedule/dialogs/ToDoDialogs.h"
#include "schedule/dialogs/ToDoListView.h"
#include "controls/tests/TreeListDriver.h"
#include "testing/TempFolder.h"
#include "testing/UiDriver.h"
#include "testing/UiInput.h"

namespace {
const UINT kToDoHost = 39102;

class CToDoTestHost : public CDialog {
public:
    CToDoTestHost() : CDialog(kToDoHost) {}
};

// A folder tree of the test's own: nodes with names, children and debtor indices.
class CFakeFolders : public IDebtorFolders {
public:
    struct Node {
        CString name;
        bool folder = false;
        bool expanded = false;
        int index = -1;
        std::vector<Node*> children;
    };
    Node* Add(Node* parent, const char* name, bool folder, int index = -1, bool expanded = false) {
        nodes.push_back(std::make_unique<Node>());
        Node* n = nodes.back().get();
        n->name = name;
        n->folder = folder;
        n->index = index;
        n->expanded = expanded;
        (parent ? parent->children : top).push_back(n);
        return n;
    }
    std::vector<void*> Children(void* folder) override {
        const std::vector<Node*>& level = folder ? static_cast<Node*>(folder)->children : top;
        return std::vector<void*>(level.begin(), level.end());
    }
    bool IsFolder(void* node) override { return static_cast<Node*>(node)->folder; }
    CString Name(void* node) override { return static_cast<Node*>(node)->name; }
    bool IsExpanded(void* node) override { return static_cast<Node*>(node)->expanded; }
    void SetExpanded(void* node, bool expanded) override { static_cast<Node*>(node)->expanded = expanded; }
    int DebtorIndex(void* node) override { return static_cast<Node*>(node)->index; }
    void ReadFolder(void*) override { ++reads; }
    std::vector<std::unique_ptr<Node>> nodes;
    std::vector<Node*> top;
    int reads = 0;
};

class ToDoGuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const bool reg =
            AfxRegisterDialogTemplate(CDialogTemplate(kToDoHost, "進捗管理", 640, 400, WS_POPUP | WS_CAPTION));
        (void)reg;
        Ui().Reset();
        SystemClock::SetNowForTest([] { return JapanMakeTime(2024, 3, 5, 10, 0, 0); });
        host.Create(kToDoHost);
        app.m_pMainWnd = &host;
        savedData = AppFolders().dataFolder;
        AppFolders().dataFolder = dir.Path();
        savedName = UserEnv().env.Name;
        UserEnv().env.Name = "担当太郎";
        store.SetDefaults();
        ScheduleHost().toDoRules = [this] { return &store; };
        ScheduleHost().folders = &folders;
        ScheduleHost().leftDay = [] { return 2; };
        frame = std::make_unique<CScheduleFrame>(&host);
        savedList = DebtorAccess().custList;
        savedLock = DebtorAccess().custLock;
        DebtorAccess().custList = &list;
        DebtorAccess().custLock = &lock;
        const char* names[3] = {"山田太郎", "鈴木花子", "佐藤一子"};
        const char* sexes[3] = {"男", "女", "女"};
        for (int i = 0; i < 3; ++i) {
            auto* c = new CCust;
            c->ID = i + 1;
            c->Name = names[i];
            c->Sex = sexes[i];
            c->staffInCharge = "田中";
            c->filePath = dir.Path((std::to_string(i + 1) + ".CUS").c_str());
            if (i == 1) c->SetStage(1);
            if (i == 0) {
                c->flags |= CCust::flagCheckMark;
                auto* claim = new CSaikens;
                claim->claimId = 11;
                claim->credit.shortName = "甲信販";
                c->CreditList.Add(claim);
            }
            ASSERT_TRUE(c->SaveToFile());
            // Written a few days before the test's today, as a debtor file would have been.
            const timeval written[2] = {{(time_t)JapanMakeTime(2024, 3, 2, 9, 0, 0), 0},
                                        {(time_t)JapanMakeTime(2024, 3, 2, 9, 0, 0), 0}};
            utimes(ToNativePath(c->filePath.GetString()).c_str(), written);
            list.Add(c);
        }
    }
    void TearDown() override {
        lock.Close();
        DebtorAccess().custList = savedList;
        DebtorAccess().custLock = savedLock;
        for (INT_PTR i = 0; i < list.GetSize(); ++i) delete list[i];
        list.RemoveAll();
        frame.reset();
        ScheduleHost() = CScheduleHost();
        AppFolders().dataFolder = savedData;
        UserEnv().env.Name = savedName;
        SystemClock::SetNowForTest({});
        app.m_pMainWnd = nullptr;
        host.DestroyWindow();
    }
    CCustToDo& SetOf(int index) {
        CCust& c = *list[index];
        CCustToDo* set = frame->m_toDoSets.FindCustToDo(c.ID, c.filePath);
        if (!set) {
            set = frame->m_toDoSets.AddCustToDo(c);
            set->m_strFilePath = GetToDoPath(c.filePath);
        }
        return *set;
    }
    template <class View>
    View* ShowView(View* view) {
        host.ShowWindow(SW_SHOW);
        host.MoveWindow(0, 0, 900, 420);
        CRect r;
        host.GetClientRect(&r);
        EXPECT_TRUE(view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, r, &host, 0xE900, nullptr));
        view->MoveWindow(&r);
        view->OnInitialUpdate();
        CUiDriver::Pump();
        return view;
    }
    CWinApp app{"velto"};
    TempFolder dir;
    CToDoTestHost host;
    CToDoRuleStore store;
    CFakeFolders folders;
    std::unique_ptr<CScheduleFrame> frame;
    CCustPtrArray list;
    CCustLock lock;
    CCustPtrArray* savedList = nullptr;
    CCustLock* savedLock = nullptr;
    CString savedData, savedName;
};

std::vector<CString> ListColumn(CListCtrl& list, int column) {
    std::vector<CString> out;
    for (int i = 0; i < list.GetItemCount(); ++i) out.push_back(list.GetItemText(i, column));
    return out;
}

void OnlyRow(CListCtrl& rows, int row) {
    for (int i = 0; i < rows.GetItemCount(); ++i) rows.SetItemState(i, 0, LVIS_SELECTED);
    rows.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
}

std::string ReadAll(const CString& path) {
    std::string out;
    if (FILE* f = fopen(ToNativePath(path.GetString()).c_str(), "rb")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
        fclose(f);
    }
    return out;
}
}  // namespace

TEST_F(ToDoGuiTest, ConfirmationShowsTheTask) {
    Ui().OnDialog(417, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), CString("作業の確認"));
        EXPECT_EQ(d.Text(1001), CString("受任通知発送"));
        EXPECT_EQ(d.Text(1002), CString("受任通知を作成します。"));
        EXPECT_EQ(d.Item(IDOK)->GetWindowText(), CString("今すぐ作業"));
        d.Click(IDCANCEL);
    });
    CKakuninDlg dlg;
    dlg.m_strTitle = "受任通知発送";
    dlg.m_strNotes = "受任通知を作成します。";
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(ToDoGuiTest, TaskDetailHintsTargetAndAssignee) {
    struct HintCase {
        int units;
        const char* hint;
    };
    for (const HintCase& c : {HintCase{0, "(作業時間 未定)"}, {3, "(作業時間 約45分)"}, {8, "(作業時間 約2時間)"},
                              {6, "(作業時間 約1時間30分)"}}) {
        Ui().OnDialog(178, [&](CDialogDriver& d) {
            EXPECT_EQ(d.Caption(), CString("作業の詳細"));
            EXPECT_EQ(d.Text(1128), CString(c.hint));
            d.Click(IDCANCEL);
        });
        CToDoInfo info;
        info.m_nUnits = c.units;
        info.DoModal();
    }
    // A past target is kept while the work goes on, as the wizard keeps its planned end: the task is
    // late, not without a target. The empty assignee becomes the user.
    Ui().OnDialog(178, [](CDialogDriver& d) {
        d.Select(1123, 2);
        d.SetText(1126, "令和6年3月1日");
        d.Click(IDOK);
    });
    CToDoInfo working;
    ASSERT_EQ(working.DoModal(), IDOK);
    EXPECT_EQ(working.m_strTarget, CString("令和6年3月1日"));
    EXPECT_EQ(working.m_strAssignee, CString("担当太郎"));
    // A finished task keeps it; a task with sub-tasks has neither units nor the menu button.
    Ui().OnDialog(178, [](CDialogDriver& d) {
        EXPECT_FALSE(d.IsEnabled(1124));
        EXPECT_FALSE(d.IsEnabled(1561));
        EXPECT_EQ(d.Text(1124), CString("12"));
        d.Select(1123, 3);
        d.SetText(1126, "令和6年3月1日");
        d.Click(IDOK);
    });
    CToDoInfo done;
    done.m_bLeaf = false;
    done.m_nUnits = 12;
    done.m_strAssignee = "佐藤";
    ASSERT_EQ(done.DoModal(), IDOK);
    EXPECT_EQ(done.m_strTarget, CString("令和6年3月1日"));
    EXPECT_EQ(done.m_strAssignee, CString("佐藤"));
}

// A task's units are kept in 16 bits: more is refused where it is typed, in the task and in the
// rule's task alike, and the task keeps what it had; full-width digits read as digits.
TEST_F(ToDoGuiTest, UnitsATaskCannotHoldAreRefusedWhereTheyAreTyped) {
    const struct {
        const char* typed;
        bool taken;
        int units;
        const char* refusal = "数値が大きすぎます";
    } cases[] = {{"99999999999", false, 0}, {"32768", false, 0}, {"９９９９９", false, 0},
                 {"32767", true, 32767},     {"１２", true, 12},   {" 7 ", true, 7},
                 {"1,000", true, 1000},      {"1,00", false, 0, "整数を入力してください。"},
                 {"-1", false, 0, "正の整数を入力してください。"}, {"1.5", false, 0, "整数を入力してください。"},
                 {"abc", false, 0, "整数を入力してください。"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Ui().Reset();
        bool ended = false;
        Ui().OnDialog(178, [&](CDialogDriver& d) {
            d.SetText(1124, c.typed);
            d.Click(IDOK);
            ended = d.Dialog().IsEnded();
            if (ended) return;
            EXPECT_EQ(d.Text(1124), CString(c.typed));
            d.Click(IDCANCEL);
        });
        CToDoInfo info;
        info.m_nUnits = 3;
        const INT_PTR result = info.DoModal();
        EXPECT_EQ(ended, c.taken);
        EXPECT_EQ(result == IDOK ? info.m_nUnits : 3, c.taken ? c.units : 3);
        if (!c.taken) {
            ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
            EXPECT_EQ(Ui().MessageBoxes()[0].text, CString(c.refusal));
        }
        // The rule's task: its units edit takes digits only.
        if (CString(c.typed).SpanIncluding("0123456789") != c.typed) continue;
        Ui().Reset();
        CToDoRuleSub def;
        def.m_nUnits = 3;
        Ui().OnDialog(184, [&](CDialogDriver& d) {
            d.SetText(1140, c.typed);
            d.Click(IDOK);
            ended = d.Dialog().IsEnded();
            if (!ended) d.Click(IDCANCEL);
        });
        CRuleSub sub;
        sub.m_pDef = &def;
        def.m_strName = "記録の整理";
        const INT_PTR subResult = sub.DoModal();
        EXPECT_EQ(ended, c.taken);
        if (c.taken) {
            EXPECT_EQ(subResult == IDOK ? sub.m_nUnits : -1, c.units);
        }
    }
}

// A target date that names no day is refused where it was typed (the text kept, the task as it
// was), never dropped as if none were given; one that names a day is taken.
TEST_F(ToDoGuiTest, ATargetNamingNoDayIsRefusedInTheTask) {
    const struct {
        const char* typed;
        bool taken;
    } cases[] = {{"2099/12/31", true}, {"", true},          {"2099/2/29", false},
                 {"2099/4/31", false}, {"2099/13/1", false}, {"来週", false},
                 // A day the task's moment cannot hold: before 1970 or after 3000.
                 {"9999/12/31", false}, {"3001/1/1", false}, {"1969/12/31", false}, {"3000/12/31", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Ui().Reset();
        bool ended = false;
        CString kept;
        Ui().OnDialog(178, [&](CDialogDriver& d) {
            d.Select(1123, 2);
            d.SetText(1126, c.typed);
            d.Click(IDOK);
            ended = d.Dialog().IsEnded();
            if (ended) return;
            kept = d.Text(1126);
            d.Click(IDCANCEL);
        });
        CToDoInfo info;
        info.m_strTarget = "2099/1/1";
        const INT_PTR result = info.DoModal();
        EXPECT_EQ(ended, c.taken);
        if (c.taken) {
            EXPECT_EQ(result, IDOK);
            EXPECT_EQ(info.m_strTarget, CString(c.typed));
            EXPECT_TRUE(Ui().MessageBoxes().empty());
            continue;
        }
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(kept, CString(c.typed));
        ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
        EXPECT_EQ(Ui().MessageBoxes()[0].text, CString("日付の指定が不正です"));
    }
}

// Under the two-digit year option a target shown in the task and confirmed untouched keeps its day,
// within the years two digits name today (1935 to 2034 on this clock) and beyond them.
TEST_F(ToDoGuiTest, AnUntouchedTargetKeepsItsDayUnderTheTwoDigitOption) {
    COptionWords words;
    words.flags = 2;
    CServiceOverride<COptionWords> useWords{words};
    for (const DWORD ext : {0u, 0x400000u}) {
        words.extFlags = ext;
        for (const int year : {2034, 2035, 2999}) {
            SCOPED_TRACE(testing::Message() << "ext " << ext << " year " << year);
            Ui().Reset();
            const __time64_t due = JapanMakeTime(year, 6, 1, 12, 0, 0);
            bool ended = false;
            Ui().OnDialog(CToDoInfo::IDD, [&ended](CDialogDriver& d) {
                d.Click(IDOK);
                ended = d.Dialog().IsEnded();
                if (!ended) d.Click(IDCANCEL);
            });
            CToDoInfo info;
            info.m_nState = 2;
            info.m_strTarget = FormatDateTime(due, 1);
            EXPECT_EQ(info.m_strTarget.Left(1) == "'", year <= 2034) << info.m_strTarget;
            EXPECT_EQ(info.DoModal(), IDOK);
            EXPECT_TRUE(ended);
            EXPECT_TRUE(Ui().MessageBoxes().empty());
            CToDoList node;
            ApplyToDoTaskEdit(node, 2, info.m_nState, info.m_strTarget, JapanMakeTime(2024, 3, 5, 10, 0, 0));
            EXPECT_EQ(node.m_tDue, due);
        }
    }
}

TEST_F(ToDoGuiTest, WizardNeedsARuleAndAddsAndDeletesRules) {
    const size_t before = store.Rules().m_rules.size();
    Ui().OnDialog(176, [&](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), CString("作業見積もりウィザード"));
        EXPECT_FALSE(d.IsEnabled(1115));
        d.Check(1114);
        EXPECT_TRUE(d.IsEnabled(1115));
        d.Click(IDOK);
        EXPECT_EQ(Ui().LastMessageBoxText(), CString("ルールを選択してください"));
        d.Click(1076);
        auto* rules = static_cast<CListBox*>(d.Item(1075));
        EXPECT_EQ(rules->GetCount(), (int)before + 1);
        EXPECT_EQ(rules->GetText((int)before), CString("新しい規則"));
        d.Select(1075, (int)before);
        Ui().AnswerMessageBox(IDYES);
        d.Click(1113);
        EXPECT_EQ(Ui().LastMessageBoxText(), CString("'新しい規則'を削除してもよろしいですか？"));
        EXPECT_EQ(rules->GetCount(), (int)before);
        d.Select(1075, 2);
        d.Click(IDOK);
    });
    Ui().OnDialog(183, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), CString("TODO生成規則"));
        d.SetText(1117, "新しい規則");
        d.Click(IDOK);
    });
    CInitToDo wizard;
    ASSERT_EQ(wizard.DoModal(), IDOK);
    EXPECT_EQ(wizard.m_nRule, 2);
    EXPECT_EQ(store.Rules().m_rules.size(), before);
    EXPECT_TRUE(store.m_bModified);
}

// The wizard's planned end, when kept, names a day or is refused in the wizard with the text kept.
TEST_F(ToDoGuiTest, WizardRefusesAPlannedEndNamingNoDay) {
    const struct {
        const char* typed;
        bool taken;
    } cases[] = {{"2099/3/31", true},   {"2099/2/29", false}, {"2099/6/31", false},  {"月末", false},
                 {"9999/12/31", false}, {"3001/1/1", false},  {"1901/1/1", false}, {"1969/12/31", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Ui().Reset();
        bool ended = false;
        CString kept;
        Ui().OnDialog(176, [&](CDialogDriver& d) {
            d.Check(1114);
            d.Dialog().SendMessage(WM_COMMAND, MAKEWPARAM(1114, BN_CLICKED), 0);
            d.SetText(1115, c.typed);
            d.Select(1075, 0);
            d.Click(IDOK);
            ended = d.Dialog().IsEnded();
            if (ended) return;
            kept = d.Text(1115);
            d.Click(IDCANCEL);
        });
        CInitToDo wizard;
        const INT_PTR result = wizard.DoModal();
        EXPECT_EQ(ended, c.taken);
        EXPECT_EQ(result == IDOK, c.taken);
        if (c.taken) {
            EXPECT_EQ(wizard.m_strDueDate, CString(c.typed));
            EXPECT_TRUE(Ui().MessageBoxes().empty());
            continue;
        }
        EXPECT_EQ(kept, CString(c.typed));
        ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
        EXPECT_EQ(Ui().MessageBoxes()[0].text, CString("日付の指定が不正です"));
    }
}

TEST_F(ToDoGuiTest, RuleEditorsGiveNewIdsAndKeepConditions) {
    CToDoRuleMain copy;
    copy.CopyFrom(*store.Rules().m_rules[0]);
    Ui().OnDialog(183, [&](CDialogDriver& d) {
        const int rows = static_cast<CListCtrl*>(d.Item(1075))->GetItemCount();
        d.Click(1076);
        d.Click(1076);
        auto* tree = static_cast<CListCtrl*>(d.Item(1075));
        ASSERT_EQ(tree->GetItemCount(), rows + 2);
        EXPECT_EQ(tree->GetItemText(rows + 1, 0), CString("電話連絡"));
        EXPECT_EQ(tree->GetItemText(rows + 1, 1), CString("3"));
        EXPECT_EQ(tree->GetItemText(rows + 1, 2), CString("常に"));
        d.Click(IDOK);
    });
    const int names = 2;
    for (int i = 0; i < names; ++i) {
        Ui().OnDialog(184, [i](CDialogDriver& d) {
            EXPECT_EQ(d.Caption(), CString("作業の詳細"));
            d.SetText(1117, i == 0 ? "書類の確認" : "電話連絡");
            d.SetText(1140, "3");
            d.Click(IDOK);
        });
    }
    CRuleMain editor;
    editor.m_pRule = &copy;
    editor.m_pRules = &store.Rules();
    ASSERT_EQ(editor.DoModal(), IDOK);
    ASSERT_GE(copy.m_tasks.size(), 2u);
    EXPECT_EQ(copy.m_tasks[copy.m_tasks.size() - 2]->m_nId, 31);
    EXPECT_EQ(copy.m_tasks.back()->m_nId, 32);

    // A monthly task refuses conditions; its mode is the first row.
    CToDoRuleSub monthly;
    monthly.m_nTarget = CToDoRuleSub::targetMonthly;
    monthly.m_nParameter = 1;
    Ui().OnDialog(184, [](CDialogDriver& d) {
        auto* rows = static_cast<CListCtrl*>(d.Item(1075));
        EXPECT_EQ(ListColumn(*rows, 0), std::vector<CString>{"入金が行われた"});
        EXPECT_TRUE(d.IsEnabled(1666));
        d.Click(1076);
        EXPECT_EQ(Ui().LastMessageBoxText(), CString("このタイプは修正できません。"));
        d.Click(IDCANCEL);
    });
    CRuleSub monthlyEditor;
    monthlyEditor.m_pDef = &monthly;
    monthlyEditor.DoModal();

    // 着手金 and 破産事件番号 share a mask in different words: each reopens as itself.
    CToDoRuleSub def;
    def.m_nScreen = 0x707;
    Ui().OnDialog(184, [](CDialogDriver& d) {
        EXPECT_EQ(static_cast<CComboBox*>(d.Item(1654))->GetCurSel(), -1);
        d.Click(1076);
        auto* rows = static_cast<CListCtrl*>(d.Item(1075));
        ASSERT_EQ(rows->GetItemCount(), 1);
        EXPECT_EQ(rows->GetItemText(0, 0), CString("着手金を入金した"));
        d.SelectRow(1075, 0);
        d.Click(1092);
        EXPECT_EQ(rows->GetItemText(0, 0), CString("破産事件番号の入力が終わった"));
        d.Click(1092);
        d.Select(1141, 2);
        EXPECT_FALSE(d.IsEnabled(1666));
        EXPECT_TRUE(CUiDriver::SaveWindowImage(&d.Dialog(), CUiDriver::ScreenshotPath("rulesub.png")));
        d.Click(IDOK);
    });
    Ui().OnDialog(185, [](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), CString("自動的に作業完了となる状態"));
        d.Click(IDOK);
        EXPECT_EQ(Ui().LastMessageBoxText(), CString("状態を選択してください"));
        d.Select(1143, 19);
        d.Click(IDOK);
    });
    Ui().OnDialog(185, [](CDialogDriver& d) {
        EXPECT_EQ(static_cast<CComboBox*>(d.Item(1143))->GetCurSel(), 19);
        d.Select(1143, 13);
        d.Click(IDOK);
    });
    Ui().OnDialog(185, [](CDialogDriver& d) {
        EXPECT_EQ(static_cast<CComboBox*>(d.Item(1143))->GetCurSel(), 13);
        d.Click(IDCANCEL);
    });
    CRuleSub sub;
    sub.m_pDef = &def;
    def.m_strName = "記録の整理";
    ASSERT_EQ(sub.DoModal(), IDOK);
    ASSERT_EQ(def.m_conditions.size(), 1u);
    EXPECT_EQ(def.m_conditions[0]->m_dwWord1, 0x10000u);
    EXPECT_EQ(def.m_conditions[0]->m_dwWord2, 0u);
    EXPECT_EQ(def.m_nScreen, 0x707);
    EXPECT_EQ(sub.m_nTarget, 2);
    EXPECT_EQ(sub.m_nParameter, 0);
}

// A click in empty space takes the highlight away: 削除 then asks about no row, not the one
// highlighted before.
TEST_F(ToDoGuiTest, RuleEditorDeletesOnlyTheHighlightedRow) {
    CToDoRuleMain copy;
    copy.CopyFrom(*store.Rules().m_rules[0]);
    ASSERT_GE(copy.m_tasks.size(), 2u);
    const size_t tasks = copy.m_tasks.size();
    const CString second = copy.m_tasks[1]->m_strName;
    Ui().OnDialog(CRuleMain::IDD, [&](CDialogDriver& d) {
        auto* tree = static_cast<CListCtrl*>(d.Item(CRuleMain::IDC_TASKS));
        auto rowPoint = [&](int row) {
            CRect r;
            tree->GetItemRect(row, &r, LVIR_LABEL);
            return r.CenterPoint();
        };
        CRect last, client;
        tree->GetItemRect(tree->GetItemCount() - 1, &last, LVIR_BOUNDS);
        tree->GetClientRect(&client);
        ASSERT_LT(last.bottom + 10, client.bottom);
        UiInput::Mouse(tree, MouseAction::Click, rowPoint(0));
        ASSERT_EQ(tree->GetNextItem(-1, LVNI_SELECTED), 0);
        UiInput::Mouse(tree, MouseAction::Click, CPoint(last.CenterPoint().x, last.bottom + 10));
        ASSERT_EQ(tree->GetNextItem(-1, LVNI_SELECTED), -1);
        d.Click(CRuleMain::IDC_DELETE);
        EXPECT_EQ(Ui().MessageBoxes().size(), 0u) << Ui().LastMessageBoxText();
        EXPECT_EQ(copy.m_tasks.size(), tasks);
        // The row highlighted now is the one asked about.
        UiInput::Mouse(tree, MouseAction::Click, rowPoint(1));
        Ui().AnswerMessageBox(IDNO);
        d.Click(CRuleMain::IDC_DELETE);
        EXPECT_EQ(Ui().LastMessageBoxText(), "作業[" + second + "]を削除してもよろしいですか？");
        d.Click(IDCANCEL);
    });
    CRuleMain editor;
    editor.m_pRule = &copy;
    editor.m_pRules = &store.Rules();
    editor.DoModal();
    EXPECT_EQ(copy.m_tasks.size(), tasks);
}

TEST_F(ToDoGuiTest, PerDebtorToDosApplyRulesAndEditTasks) {
    CCustToDo& set = SetOf(0);
    // A rule that leaves no new placeholder.
    auto last = std::make_unique<CToDoRuleMain>();
    last->m_strName = "終結";
    auto task = std::make_unique<CToDoRuleSub>();
    task->m_nId = 40;
    task->m_strName = "記録の整理";
    task->m_nUnits = 2;
    last->m_tasks.push_back(std::move(task));
    store.Rules().m_rules.push_back(std::move(last));
    const int lastRule = (int)store.Rules().m_rules.size() - 1;

    Ui().OnDialog(180, [&](CDialogDriver& d) {
        EXPECT_EQ(d.Caption(), CString("作業内容"));
        auto* rows = static_cast<CListCtrl*>(d.Item(1129));
        EXPECT_EQ(ListColumn(*rows, 0), std::vector<CString>{"次のステップ"});
        EXPECT_FALSE(d.IsVisible(1135));
        // The placeholder with a rule of mark 2: the stage and a new placeholder after it.
        d.SelectRow(1129, 0);
        d.Click(1130);
        EXPECT_EQ(ListColumn(*rows, 0), (std::vector<CString>{"受任直後の作業", "次のステップ"}));
        EXPECT_EQ(rows->GetItemText(0, 2), CString("未着手"));
        // The new placeholder with a rule of mark 0: no further placeholder.
        d.SelectRow(1129, 1);
        d.Click(1130);
        EXPECT_EQ(ListColumn(*rows, 0), (std::vector<CString>{"受任直後の作業", "終結"}));
        EXPECT_TRUE(CUiDriver::SaveWindowImage(&d.Dialog(), CUiDriver::ScreenshotPath("todomain.png")));
        // The hidden buttons change nothing.
        d.Click(1135);
        d.Click(1136);
        EXPECT_EQ(rows->GetItemCount(), 2);
        d.Click(IDOK);
    });
    Ui().OnDialog(176, [](CDialogDriver& d) {
        d.Select(1075, 0);
        d.Click(IDOK);
    });
    Ui().OnDialog(176, [&](CDialogDriver& d) {
        d.Select(1075, lastRule);
        d.Click(IDOK);
    });
    CToDoMain dialog;
    dialog.m_pSet = &set;
    dialog.DoModal();
    ASSERT_EQ(set.m_nodes.size(), 2u);
    EXPECT_EQ(set.m_nodes[1]->m_strTitle, CString("終結"));
    EXPECT_EQ(set.m_nodes[1]->m_children.size(), 1u);

    // A task at work keeps its start; a task finished without a target is due now.
    CToDoList& stage = *set.m_nodes[0];
    CToDoList& first = *stage.m_children[0];
    const __time64_t started = JapanMakeTime(2024, 3, 1, 9, 0, 0);
    first.m_dwFlags = CToDoList::flagWorking | CToDoList::flagStartSet;
    first.m_tStart = started;
    stage.m_bExpanded = 1;
    Ui().OnDialog(180, [](CDialogDriver& d) {
        auto* rows = static_cast<CListCtrl*>(d.Item(1129));
        ASSERT_GT(rows->GetItemCount(), 3);
        OnlyRow(*rows, 1);
        d.Click(1130);
        OnlyRow(*rows, 2);
        d.Click(1130);
        // Deleting a task refreshes its stage.
        OnlyRow(*rows, 3);
        Ui().AnswerMessageBox(IDYES);
        d.Click(1078);
        d.Click(IDOK);
    });
    Ui().OnDialog(178, [](CDialogDriver& d) {
        EXPECT_EQ(static_cast<CComboBox*>(d.Item(1123))->GetCurSel(), 2);
        d.Click(IDOK);
    });
    Ui().OnDialog(178, [](CDialogDriver& d) {
        d.Select(1123, 3);
        d.SetText(1126, "");
        d.Click(IDOK);
    });
    CToDoMain again;
    again.m_pSet = &set;
    const size_t tasks = stage.m_children.size();
    again.DoModal();
    EXPECT_EQ(first.m_tStart, started);
    EXPECT_TRUE(first.m_dwFlags & CToDoList::flagStartSet);
    CToDoList& second = *stage.m_children[1];
    EXPECT_TRUE(second.m_dwFlags & CToDoList::flagDone);
    EXPECT_EQ(second.m_tDue, SystemClock::Now());
    EXPECT_EQ(stage.m_children.size(), tasks - 1);
}

TEST_F(ToDoGuiTest, ToDoListOrdersTasksAndOpensTheScreen) {
    ScheduleHost().loadAllDebtors = [this] {
        std::vector<CCust*> out;
        for (INT_PTR i = 0; i < list.GetSize(); ++i) out.push_back(list[i]);
        return out;
    };
    int loadedWithToDo = 0;
    ScheduleHost().loadAllDebtorsWithToDo = [&] { ++loadedWithToDo; };
    // Two debtors with started stages: the later one has a task due yesterday.
    for (int i : {0, 2}) SetOf(i).GenerateFromRules(*list[i], store.Rules(), SystemClock::Now());
    ASSERT_GE(SetOf(2).m_nodes[0]->m_children.size(), 2u);
    CToDoList& late = *SetOf(2).m_nodes[0]->m_children[1];
    late.m_dwFlags |= CToDoList::flagDueSet;
    late.m_tDue = SystemClock::Now() - 86400;
    std::vector<std::pair<int, int>> opened;
    ScheduleHost().openDebtorCaseAtScreen = [&](int index, int screen) {
        opened.push_back({index, screen});
        return true;
    };
    auto* view = ShowView(new CToDoListView);
    EXPECT_EQ(loadedWithToDo, 1);
    CListCtrl& rows = view->m_list;
    ASSERT_GE(rows.GetItemCount(), 3);
    EXPECT_EQ(rows.GetItemText(0, 0), CString("佐藤一子"));
    EXPECT_EQ(rows.GetItemText(0, 4), CString("-2"));
    EXPECT_EQ(rows.GetItemText(0, 5), late.m_strTitle);
    EXPECT_EQ(rows.GetItemText(rows.GetItemCount() - 1, 4).Left(1), CString("("));
    const std::vector<CString> marks = ListColumn(rows, 1);
    EXPECT_NE(std::find(marks.begin(), marks.end(), CString("◎")), marks.end());
    EXPECT_EQ(rows.GetItemText(0, 2), CString("田中"));
    EXPECT_TRUE(CUiDriver::SaveWindowImage(view, CUiDriver::ScreenshotPath("todolist.png")));

    // The last column takes the rest of the rows' width inside the list's frame: nothing to
    // scroll sideways.
    view->MoveWindow(0, 0, 1000, 300);
    CUiDriver::Pump();
    ASSERT_GT(rows.GetViewWidth(), 900);
    ASSERT_LT(rows.GetViewWidth(), 1000);
    EXPECT_EQ(rows.GetColumnWidth(5), rows.GetViewWidth() - (180 + 50 + 90 + 90 + 112));
    EXPECT_EQ(rows.GetHorzScrollLimit(), 0);
    // Resized while hidden, as a window is laid out before it first shows.
    host.ShowWindow(SW_HIDE);
    view->MoveWindow(0, 0, 800, 300);
    host.ShowWindow(SW_SHOW);
    CUiDriver::Pump();
    EXPECT_EQ(rows.GetColumnWidth(5), rows.GetViewWidth() - (180 + 50 + 90 + 90 + 112));
    EXPECT_EQ(rows.GetHorzScrollLimit(), 0);

    Ui().OnDialog(417, [](CDialogDriver& d) { d.Click(IDOK); });
    rows.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    view->OnDblClk();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, 2);
    EXPECT_EQ(opened[0].second, late.m_nScreen);
    view->DestroyWindow();
}

// Each row of the to-do list shows the columns of its own debtor, also where two debtor files carry
// one case id (a case copied into another folder): the set names its file.
TEST_F(ToDoGuiTest, ToDoListRowsShowTheirOwnDebtorWhereCaseIdsRepeat) {
    list[2]->ID = list[0]->ID;
    list[2]->staffInCharge = "高橋";
    for (int i : {0, 2}) SetOf(i).GenerateFromRules(*list[i], store.Rules(), SystemClock::Now());
    auto* view = ShowView(new CToDoListView);
    CListCtrl& rows = view->m_list;
    std::map<CString, std::set<CString>> staffByName, markByName;
    for (int i = 0; i < rows.GetItemCount(); ++i) {
        staffByName[rows.GetItemText(i, 0)].insert(rows.GetItemText(i, 2));
        markByName[rows.GetItemText(i, 0)].insert(rows.GetItemText(i, 1));
    }
    EXPECT_EQ(staffByName, (std::map<CString, std::set<CString>>{{"山田太郎", {"田中"}}, {"鈴木花子", {"田中"}}, {"佐藤一子", {"高橋"}}}));
    EXPECT_EQ(markByName["山田太郎"], (std::set<CString>{ToDoMarkText(*list[0])}));
    EXPECT_EQ(markByName["佐藤一子"], (std::set<CString>{ToDoMarkText(*list[2])}));
    EXPECT_NE(ToDoMarkText(*list[0]), ToDoMarkText(*list[2]));
    view->DestroyWindow();
}

TEST_F(ToDoGuiTest, ChartFollowsTheFoldersAndWritesTheSetOfTheDebtorOpened) {
    auto* tokyo = folders.Add(nullptr, "東京", true, -1, true);
    folders.Add(tokyo, "山田太郎", false, 0);
    auto* sub = folders.Add(tokyo, "個人再生", true, -1, true);
    folders.Add(sub, "鈴木花子", false, 1);
    folders.Add(nullptr, "佐藤一子", false, 2);
    // The first debtor has done part of its work: the bar shows.
    CCustToDo& started = SetOf(0);
    started.GenerateFromRules(*list[0], store.Rules(), SystemClock::Now());
    ASSERT_FALSE(started.m_nodes[0]->m_children.empty());
    CToDoList* leaf = started.m_nodes[0]->m_children[0].get();
    while (leaf->HasChildren()) leaf = leaf->m_children[0].get();
    leaf->m_dwFlags |= CToDoList::flagDone;
    CToDoSets& sets = frame->m_toDoSets;
    auto* view = ShowView(new CChartView);
    CListCtrl& rows = view->GetListCtrl();
    EXPECT_EQ(ListColumn(rows, 0), (std::vector<CString>{"東京", "山田太郎", "個人再生", "鈴木花子", "佐藤一子"}));
    EXPECT_EQ(rows.GetItemText(1, 1), CString("◎"));
    EXPECT_GE(rows.GetItemText(1, 4).Find("%完了"), 1);
    EXPECT_EQ(view->ItemOfRow(1)->values[4], 0x006600);
    EXPECT_EQ(view->ItemOfRow(3)->values[4], 0x660000);
    EXPECT_EQ(view->ItemOfRow(1)->icon, 1);
    EXPECT_EQ(view->ItemOfRow(3)->icon, 4);
    EXPECT_EQ(sets.m_sets.size(), 3u);
    EXPECT_TRUE(CUiDriver::SaveWindowImage(view, CUiDriver::ScreenshotPath("chart.png")));

    // Closing the folder removes the rows of its open sub-folder too; opening reads it again.
    view->OnToggleItem(view->ItemOfRow(0));
    EXPECT_EQ(ListColumn(rows, 0), (std::vector<CString>{"東京", "佐藤一子"}));
    EXPECT_FALSE(tokyo->expanded);
    view->OnToggleItem(view->ItemOfRow(0));
    EXPECT_EQ(folders.reads, 1);
    EXPECT_EQ(ListColumn(rows, 0), (std::vector<CString>{"東京", "山田太郎", "個人再生", "佐藤一子"}));
    EXPECT_EQ(view->ItemOfRow(1)->icon, 2);
    EXPECT_EQ(sets.m_sets.size(), 3u);

    // A debtor without .TOD: opening it writes the file beside the .CUS; an edited rule is saved.
    const CString todPath = dir.Path("3.TOD");
    Ui().OnDialog(180, [](CDialogDriver& d) {
        auto* rows = static_cast<CListCtrl*>(d.Item(1129));
        ASSERT_EQ(rows->GetItemText(1, 0), CString("次のステップ"));
        OnlyRow(*rows, 1);
        d.Click(1130);
        d.Click(IDOK);
    });
    Ui().OnDialog(176, [](CDialogDriver& d) {
        d.Select(1075, 1);
        d.Click(1092);
        d.Click(IDCANCEL);
    });
    Ui().OnDialog(183, [](CDialogDriver& d) {
        d.SetText(1117, "債権確定作業（改）");
        d.Click(IDOK);
    });
    view->OpenItem(view->ItemOfRow(3));
    EXPECT_TRUE(PathExists(todPath));
    CToDoRuleStore reread;
    ASSERT_TRUE(reread.Load(dir.Path()));
    EXPECT_EQ(reread.Rules().m_rules[1]->m_strName, CString("債権確定作業（改）"));
    EXPECT_FALSE(store.m_bModified);

    // Another PC holds the set: Cancel in the retry message opens nothing and writes nothing.
    const std::string before = ReadAll(todPath);
    CFile other;
    ASSERT_TRUE(other.Open(todPath.GetString(), CFile::modeReadWrite | CFile::shareDenyWrite));
    Ui().AnswerMessageBox(IDCANCEL);
    const size_t shown = Ui().DialogsShown().size();
    view->OpenItem(view->ItemOfRow(3));
    EXPECT_EQ(Ui().LastMessageBoxText(), CString("佐藤一子は、他の人が利用中です。しばらく待って[再試行]を選んでください"));
    EXPECT_EQ(Ui().DialogsShown().size(), shown);
    EXPECT_FALSE(store.IsLocked());
    other.Close();
    EXPECT_EQ(ReadAll(todPath), before);
    view->DestroyWindow();
}

namespace {
// The n-th task without sub-tasks of a set's first top node, depth first.
CToDoList* NthLeaf(CCustToDo& set, int n) {
    std::vector<CToDoList*> stack{set.m_nodes.at(0).get()};
    while (!stack.empty()) {
        CToDoList* node = stack.back();
        stack.pop_back();
        if (!node->HasChildren()) {
            if (n-- == 0) return node;
            continue;
        }
        for (auto it = node->m_children.rbegin(); it != node->m_children.rend(); ++it) stack.push_back(it->get());
    }
    return nullptr;
}
}  // namespace

// Two PCs open the to-dos of a debtor whose .TOD does not exist yet. The set is held by the first
// whether or not its file exists: the second is asked to retry, then reads what the first wrote, so
// the ticks of both are in the file.
TEST_F(ToDoGuiTest, ASetWithoutItsFileYetIsHeldByThePcThatOpenedItFirst) {
    folders.Add(nullptr, "佐藤一子", false, 2);
    CCust& debtor = *list[2];
    const CString todPath = dir.Path("3.TOD");
    ASSERT_FALSE(PathExists(todPath));
    // The other PC: its own sets and rules over the same folder, the debtor's fresh set open.
    CToDoSets theirSets;
    CToDoRuleStore theirStore;
    theirStore.SetDefaults();
    CCustToDo* theirs = theirSets.AddCustToDo(debtor);
    theirs->m_strFilePath = GetToDoPath(debtor.filePath);
    theirs->GenerateFromRules(debtor, theirStore.Rules(), SystemClock::Now());
    ASSERT_NE(NthLeaf(*theirs, 1), nullptr);
    ASSERT_EQ(theirStore.LockToDoSet(theirSets, 0), theirs);
    bool theyClosed = false;
    const auto theyTickAndClose = [&] {
        if (theyClosed) return;
        theyClosed = true;
        NthLeaf(*theirs, 0)->m_dwFlags |= CToDoList::flagDone;
        theirs->m_bNew = 0;
        EXPECT_TRUE(theirStore.SaveToDoFile(*theirs));
        theirStore.UnlockToDoSet();
    };

    auto* view = ShowView(new CChartView);
    CMessageBoxDriver::Instance().OnEachMessageBox([&](const CString& text) {
        if (text.Find("他の人が利用中です") < 0) return;
        theyTickAndClose();
        Ui().AnswerMessageBox(IDRETRY);
    });
    Ui().OnDialog(180, [&](CDialogDriver& d) {
        // Without the hold both PCs would be in here at once; the other closes first.
        theyTickAndClose();
        CCustToDo* mine = static_cast<CToDoMain&>(d.Dialog()).m_pSet;
        EXPECT_TRUE(NthLeaf(*mine, 0)->m_dwFlags & CToDoList::flagDone);
        NthLeaf(*mine, 1)->m_dwFlags |= CToDoList::flagDone;
        d.Click(IDOK);
    });
    view->OpenItem(view->ItemOfRow(0));
    CMessageBoxDriver::Instance().OnEachMessageBox({});
    EXPECT_EQ(Ui().LastMessageBoxText(), CString("佐藤一子は、他の人が利用中です。しばらく待って[再試行]を選んでください"));
    EXPECT_FALSE(store.IsLocked());

    CToDoSets fresh;
    fresh.LoadToDoFiles(dir.Path(), "");
    CCustToDo* written = fresh.FindCustToDo(debtor.ID, debtor.filePath);
    ASSERT_NE(written, nullptr);
    EXPECT_TRUE(NthLeaf(*written, 0)->m_dwFlags & CToDoList::flagDone);
    EXPECT_TRUE(NthLeaf(*written, 1)->m_dwFlags & CToDoList::flagDone);
    view->DestroyWindow();
}

// The chart's rows are made again while a debtor's to-dos are open (another PC's change, a timer):
// its nodes and records go and new ones take their place. When the dialog ends, the debtor's row is
// found again by its file, and shows the new record and what was ticked.
TEST_F(ToDoGuiTest, ChartFindsTheDebtorAgainByItsFileAfterARebuildDuringItsDialog) {
    folders.Add(nullptr, "山田太郎", false, 0);
    folders.Add(nullptr, "佐藤一子", false, 2);
    auto* view = ShowView(new CChartView);
    CListCtrl& rows = view->GetListCtrl();
    ASSERT_EQ(ListColumn(rows, 0), (std::vector<CString>{"山田太郎", "佐藤一子"}));
    // What the rebuild frees is kept until the end, so that nothing else takes its place in memory.
    std::unique_ptr<CCust> oldRecord;
    Ui().OnDialog(180, [&](CDialogDriver& d) {
        auto fresh = std::make_unique<CCust>();
        fresh->CopyFrom(*list[2]);
        fresh->filePath = list[2]->filePath;
        fresh->staffInCharge = "佐々木";
        oldRecord.reset(list[2]);
        list[2] = fresh.release();
        folders.top.clear();
        folders.Add(nullptr, "佐藤一子", false, 2);
        folders.Add(nullptr, "山田太郎", false, 0);
        view->RebuildRows();
        CCustToDo* mine = static_cast<CToDoMain&>(d.Dialog()).m_pSet;
        NthLeaf(*mine, 0)->m_dwFlags |= CToDoList::flagDone;
        d.Click(IDOK);
    });
    view->OpenItem(view->ItemOfRow(1));
    ASSERT_EQ(ListColumn(rows, 0), (std::vector<CString>{"佐藤一子", "山田太郎"}));
    CCustToDo* set = frame->m_toDoSets.FindCustToDo(list[2]->ID, list[2]->filePath);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(rows.GetItemText(0, 2), CString("佐々木"));
    EXPECT_EQ(rows.GetItemText(0, 4), set->GetProgressText());
    EXPECT_GE(rows.GetItemText(0, 4).Find("%完了"), 1);
    EXPECT_EQ(rows.GetItemText(1, 2), CString("田中"));
    view->DestroyWindow();
}

// The chart reads whole the cases the list holds only the heads of. Two whose files broke after
// their heads: the chart still shows every row, and names the two files once, together, by their
// paths (never by the names their broken files hold), each time it makes its rows.
TEST_F(ToDoGuiTest, ChartNamesTheCasesItCannotReadOnceByTheirFiles) {
    for (int i : {1, 2}) {
        const std::string native = ToNativePath(list[i]->filePath.GetString());
        std::filesystem::resize_file(native, std::filesystem::file_size(native) - 8);
        auto head = std::make_unique<CCust>();
        ASSERT_TRUE(head->LoadHeader(list[i]->filePath));
        ASSERT_TRUE(head->IsHeaderOnly());
        delete list[i];
        list[i] = head.release();
    }
    for (int i = 0; i < 3; ++i) folders.Add(nullptr, list[i]->Name, false, i);
    const auto named = [&] {
        std::vector<CString> texts;
        for (const auto& box : Ui().MessageBoxes()) texts.push_back(box.text);
        return texts;
    };
    Ui().Reset();
    auto* view = ShowView(new CChartView);
    for (const char* when : {"made", "made again"}) {
        SCOPED_TRACE(when);
        EXPECT_EQ(ListColumn(view->GetListCtrl(), 0), (std::vector<CString>{"山田太郎", "鈴木花子", "佐藤一子"}));
        const std::vector<CString> texts = named();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_GE(texts[0].Find(ShownPath(list[1]->filePath)), 0) << texts[0];
        EXPECT_GE(texts[0].Find(ShownPath(list[2]->filePath)), 0) << texts[0];
        EXPECT_LT(texts[0].Find("鈴木花子"), 0) << texts[0];
        Ui().Reset();
        view->RebuildRows();
    }
    view->DestroyWindow();
}

// The progress chart driven by every key a list takes and by the mouse. Its host adds and removes a
// folder's rows itself: no key or click shows a row twice or one of freed items, and one row is
// current, the one highlighted.
TEST_F(ToDoGuiTest, ChartKeysAndClicksKeepOneRowPerNode) {
    using namespace ListActs;
    auto* branch = folders.Add(nullptr, "支店", true);
    folders.Add(branch, "山田太郎", false, 0);
    folders.Add(folders.Add(branch, "個人再生", true), "鈴木花子", false, 1);
    folders.Add(nullptr, "佐藤一子", false, 2);
    auto* view = ShowView(new CChartView);
    CListCtrl& rows = view->GetListCtrl();
    CTreeListDriver user(*view, rows);
    const std::vector<CString> open{"支店", "山田太郎", "個人再生", "佐藤一子"};
    ASSERT_TRUE(user.Run({Click("支店"), K(VK_RIGHT), K(VK_LEFT), K(VK_RIGHT), K(VK_LEFT), K(VK_RIGHT)}));
    EXPECT_EQ(ListColumn(rows, 0), open);
    EXPECT_EQ(CString("支店"), user.CurrentText());
    EXPECT_TRUE(branch->expanded);
    ASSERT_TRUE(user.Run({K(VK_END), K(VK_UP), K(VK_HOME), K(VK_DOWN), K(VK_NEXT), K(VK_PRIOR), K(VK_DOWN),
                          K(VK_RETURN), K(VK_SPACE), K(VK_DELETE)}));
    EXPECT_EQ(CString("山田太郎"), user.CurrentText());
    ASSERT_TRUE(user.Run({K(VK_LEFT), K(VK_LEFT)}));
    EXPECT_EQ(ListColumn(rows, 0), (std::vector<CString>{"支店", "佐藤一子"}));
    ASSERT_TRUE(user.Run({Box("支店"), Box("個人再生"), Right("佐藤一子"), Box("個人再生"), Double("支店"), Double("支店")}));
    EXPECT_EQ(ListColumn(rows, 0), open);
    EXPECT_EQ(CString("支店"), user.CurrentText());
    EXPECT_EQ(folders.reads, 6) << "read at each opening";

    // A double-click on a debtor opens its to-dos; its row is found again afterwards.
    Ui().OnDialog(180, [](CDialogDriver& d) { d.Click(IDOK); });
    ASSERT_TRUE(user.Run({Double("山田太郎")}));
    EXPECT_EQ(CString("山田太郎"), user.CurrentText());
    EXPECT_GE(rows.GetItemText(1, 4).Find("%完了"), 1);
    view->DestroyWindow();
}

// The menu key and Shift+F10 open the menu of the task the keys chose, as a right click on it does.
TEST_F(ToDoGuiTest, TheMenuKeyOpensTheMenuOfTheCurrentTask) {
    using namespace ListActs;
    CCustToDo& set = SetOf(0);
    set.GenerateFromRules(*list[0], store.Rules(), SystemClock::Now());
    for (auto& node : set.m_nodes) node->m_bExpanded = 0;
    const CString title = set.m_nodes[0]->m_strTitle;
    const struct {
        const char* what;
        UINT key, flags;
    } keys[] = {{"menu key", VK_APPS, 0}, {"Shift+F10", VK_F10, MK_SHIFT}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.what);
        Ui().Reset();
        Ui().OnDialog(180, [&](CDialogDriver& d) {
            CTreeListCtrl& tree = static_cast<CToDoMain&>(d.Dialog()).m_tree;
            CTreeListDriver user(tree, tree);
            ASSERT_TRUE(user.Run({Click(title)}));
            Ui().AnswerPopupMenu(0);
            UiInput::Key(&tree, k.key, k.flags);
            EXPECT_TRUE(CUiDriver::PumpUntil([] { return !Ui().PopupMenus().empty(); }, 20000));
            if (!Ui().PopupMenus().empty()) {
                const std::vector<CString>& items = Ui().PopupMenus().back();
                EXPECT_EQ(items, (std::vector<CString>{"修正", "削除", "追加"}));
            }
            d.Click(IDOK);
        });
        CToDoMain dialog;
        dialog.m_pSet = &set;
        dialog.DoModal();
    }
}

// The tree of a debtor's to-dos: a stage opened and closed by keys and by its box, whatever the
// keys between; its task follows the row, and the rows are the task's children as they are.
TEST_F(ToDoGuiTest, ToDoTreeKeysAndClicksOpenAndCloseTasks) {
    using namespace ListActs;
    CCustToDo& set = SetOf(0);
    set.GenerateFromRules(*list[0], store.Rules(), SystemClock::Now());
    CToDoList& stage = *set.m_nodes[0];
    ASSERT_FALSE(stage.m_children.empty());
    auto more = std::make_unique<CToDoList>();
    more->m_strTitle = "追加資料収集";
    stage.AddChild(std::move(more));
    for (auto& node : set.m_nodes) node->m_bExpanded = 0;
    for (auto& task : stage.m_children) task->m_bExpanded = 0;
    const CString title = stage.m_strTitle, first = stage.m_children[0]->m_strTitle;
    const int shown = (int)(set.m_nodes.size() + stage.m_children.size());
    Ui().OnDialog(180, [&](CDialogDriver& d) {
        CTreeListCtrl& tree = static_cast<CToDoMain&>(d.Dialog()).m_tree;
        CTreeListDriver user(tree, tree);
        ASSERT_TRUE(user.Run({Click(title), K(VK_RIGHT)}));
        EXPECT_EQ(tree.GetItemCount(), shown);
        EXPECT_TRUE(stage.m_bExpanded);
        ASSERT_TRUE(user.Run({K(VK_DOWN), K(VK_LEFT), K(VK_LEFT), K(VK_RIGHT), K(VK_END), K(VK_HOME), K(VK_NEXT),
                              K(VK_PRIOR), K(VK_SPACE), K(VK_DELETE), K(VK_DOWN)}));
        EXPECT_EQ(user.CurrentText(), first);
        EXPECT_EQ(tree.GetItemCount(), shown);
        ASSERT_TRUE(user.Run({Box(title)}));
        EXPECT_EQ(tree.GetItemCount(), (int)set.m_nodes.size());
        EXPECT_FALSE(stage.m_bExpanded);
        Ui().AnswerPopupMenu(0);
        ASSERT_TRUE(user.Run({Box(title), Right(first)}));
        EXPECT_EQ(tree.GetItemCount(), shown);
        d.Click(IDOK);
    });
    CToDoMain dialog;
    dialog.m_pSet = &set;
    dialog.DoModal();
    EXPECT_TRUE(stage.m_bExpanded);
}

// A rule is chosen in the wizard by its name and a task shows in the to-do list by its name: the
// wizard's 新規 and the rule's 追加 refuse OK while the name is empty or blank, the text kept, and the
// rules gain nothing; named, they are added.
TEST_F(ToDoGuiTest, NoRuleOrTaskIsAddedWithoutItsName) {
    CToDoRuleMain copy;
    copy.CopyFrom(*store.Rules().m_rules[0]);
    struct Route {
        const char* what;
        UINT dialog;
        const char* refusal;
        std::function<void(const std::function<void()>&)> open;
        std::function<size_t()> count;
    } const routes[] = {
        {"規則", CRuleMain::IDD, "規則の名称は必ず記載してください。",
         [](const std::function<void()>& queue) {
             Ui().OnDialog(CInitToDo::IDD, [&](CDialogDriver& d) {
                 queue();
                 d.Click(CInitToDo::IDC_NEW);
                 d.Click(IDCANCEL);
             });
             CInitToDo().DoModal();
         },
         [this] { return store.Rules().m_rules.size(); }},
        {"作業", CRuleSub::IDD, "作業の名称は必ず記載してください。",
         [&](const std::function<void()>& queue) {
             Ui().OnDialog(CRuleMain::IDD, [&](CDialogDriver& d) {
                 queue();
                 d.Click(CRuleMain::IDC_ADD);
                 d.Click(IDCANCEL);
             });
             CRuleMain editor;
             editor.m_pRule = &copy;
             editor.m_pRules = &store.Rules();
             editor.DoModal();
         },
         [&] { return copy.m_tasks.size(); }},
    };
    for (const Route& r : routes)
        for (const char* typed : {"", "  ", "　", " 　 ", "　\t　", "見直し"}) {
            SCOPED_TRACE(CString(r.what) + " [" + typed + "]");
            Ui().Reset();
            const size_t before = r.count();
            const bool named = CString(typed) == "見直し";
            bool ended = false;
            CString kept;
            r.open([&] {
                Ui().OnDialog(r.dialog, [&](CDialogDriver& d) {
                    d.SetText(1117, typed);
                    d.Click(IDOK);
                    ended = d.Dialog().IsEnded();
                    if (ended) return;
                    kept = d.Text(1117);
                    d.Click(IDCANCEL);
                });
            });
            EXPECT_EQ(ended, named);
            if (named) {
                EXPECT_TRUE(Ui().MessageBoxes().empty()) << Ui().LastMessageBoxText();
                EXPECT_EQ(r.count(), before + 1);
                continue;
            }
            EXPECT_EQ(kept, CString(typed));
            ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
            EXPECT_EQ(Ui().MessageBoxes()[0].text, CString(r.refusal));
            EXPECT_EQ(r.count(), before);
        }
}

// 修正 of a kept rule renames it: Enter in the name refuses while the name is emptied or blanked,
// and the rule keeps its name; a name typed renames it.
TEST_F(ToDoGuiTest, AKeptRuleIsNotRenamedToNothing) {
    const CString original = store.Rules().m_rules[0]->m_strName;
    ASSERT_FALSE(original.IsEmpty());
    for (const char* typed : {"", "  ", "　", " 　 ", "　\t　", "見直し"}) {
        SCOPED_TRACE(CString("[") + typed + "]");
        Ui().Reset();
        const bool named = CString(typed) == "見直し";
        bool ended = false;
        Ui().OnDialog(CInitToDo::IDD, [&](CDialogDriver& d) {
            Ui().OnDialog(CRuleMain::IDD, [&](CDialogDriver& r) {
                r.SetText(1117, typed);
                r.Item(1117)->SetFocus();
                UiInput::Key(r.Item(1117), VK_RETURN);
                ended = r.Dialog().IsEnded();
                if (!ended) r.Click(IDCANCEL);
            });
            static_cast<CListBox*>(d.Item(CInitToDo::IDC_RULES))->SetCurSel(0);
            d.Click(CInitToDo::IDC_EDIT);
            d.Click(IDCANCEL);
        });
        CInitToDo().DoModal();
        EXPECT_EQ(ended, named);
        if (named) {
            EXPECT_TRUE(Ui().MessageBoxes().empty()) << Ui().LastMessageBoxText();
            EXPECT_EQ(store.Rules().m_rules[0]->m_strName, "見直し");
            continue;
        }
        ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
        EXPECT_EQ(Ui().MessageBoxes()[0].text, "規則の名称は必ず記載してください。");
        EXPECT_EQ(store.Rules().m_rules[0]->m_strName, original);
    }
}
