// The dialogs of the program as a clerk meets them, found by walking it: every enabled button of
// every tab of every workflow page of the sample cases, the case window's own buttons and the main
// window's commands, each clicked; every list and grid row of a page double-clicked; a button that
// opened nothing clicked again with a row chosen first; and inside each dialog that opens, its
// buttons and rows in the same way, one level down. Each modal dialog that opens has every box one types into (an
// editable combo's with them, empty ones included, every page of the dialog) given what a clerk may
// type, then OK, and the dialog opened again the same way to see what it stored. A box must either
// refuse the text (one message, the dialog open on the box with the text kept, nothing stored),
// show it again as typed, or, a number box, show again the same number. Questions, file, folder and
// print dialogs that a click raises on the way are cancelled; a pop-up menu a button shows has each
// of its items chosen in turn. Dialogs it does not reach are listed with why (kNotReached).
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <string>
#include <system_error>
#include <tuple>
#include <typeinfo>
#include <vector>

#include "app/DataFolder.h"
#include "app/DlgMenu.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "app/VeltoApp.h"
#include "app/VeltoView.h"
#include "app/options/OptionDlg.h"
#include "app/options/Permission.h"
#include "app/profile/UserInfo.h"
#include "common/EraDate.h"
#include "common/TextConvert.h"
#include "common/TypedNumber.h"
#include "controls/AddressChoice.h"
#include "controls/FlxGrid.h"
#include "controls/InputEdits.h"
#include "controls/TreeItem.h"
#include "controls/TreeList.h"
#include "core/CodePage.h"
#include "core/DesktopOpen.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "core/Time.h"
#include "documents/engine/dialogs/MenuEtc.h"
#include "documents/engine/dialogs/SearchDoc.h"
#include "exchange/dialogs/MergeDialogs.h"
#include "gui/Controls.h"
#include "gui/FolderChooser.h"
#include "gui/LongWork.h"
#include "gui/PropertySheet.h"
#include "gui/WinApp.h"
#include "masters/HontenDatabase.h"
#include "masters/Masters.h"
#include "masters/dialogs/CreditDialogs.h"
#include "testing/DialogWalk.h"
#include "testing/HttpFileServer.h"
#include "testing/UiDriver.h"
#include "testing/UiInput.h"
#include "model/AdminPassword.h"
#include "model/AppServices.h"
#include "model/Comaker.h"
#include "model/Cust.h"
#include "model/Env.h"
#include "model/Person.h"
#include "model/Resche.h"
#include "model/SaiHome.h"
#include "model/Saikens.h"
#include "model/Trade.h"
#include "recalc/dialogs/CalcSettingDlg.h"
#include "recalc/dialogs/History.h"
#include "recalc/dialogs/HistorySum.h"
#include "recalc/dialogs/Keypad.h"
#include "schedule/ToDo.h"
#include "schedule/dialogs/ScheduleDialogs.h"
#include "schedule/dialogs/ToDoDialogs.h"
#include "schedule/dialogs/ToDoListView.h"
#include "workflows/billing/dialogs/AlartList.h"
#include "workflows/billing/PlanChanges.h"
#include "workflows/billing/dialogs/MenuComFee.h"
#include "workflows/billing/dialogs/MenuDemandReal.h"
#include "workflows/billing/dialogs/MenuMain.h"
#include "workflows/billing/dialogs/MenuPage2.h"
#include "workflows/common/ComakerDialogs.h"
#include "workflows/common/MenuComCredit.h"
#include "workflows/common/MenuComCust.h"
#include "workflows/common/MenuComLife.h"
#include "workflows/common/MenuCommon.h"
#include "workflows/common/SelCredit.h"
#include "workflows/menu/WorkflowMenu.h"
#include "workflows/rehabilitation/dialogs/MenuReschePlan.h"
#include "workflows/settlement/dialogs/MenuUnfPlan.h"

namespace dialog_number_walk {
namespace fs = std::filesystem;

namespace {

// What a clerk may type into any box: letters, a letter among digits, a number too large for any
// field, full-width digits, spaces around a number, a sign, a fraction, a misplaced comma (which
// must not read as 100), nothing, and a day no month has.
const char* const kInputs[] = {"abc", "1o0", "99999999999999", "１２", " 12 ", "-1", "1.5", "1,00", "", "0", "32"};
// The keys a clerk may press in any box, one by one: each the box takes shows, and each it refuses is
// told beside it (a digits-only box, a box at its limit), never dropped without a word.
const char kKeys[] = "-1.5a";
// Dates no calendar has, typed into every box that shows a date and keeps what is typed: each must
// be refused, never kept to be read later as another day (month 13 as January, day 0 as the 1st).
const char* const kNoDays[] = {"2027/13/5", "2026/12/0"};
// Days written as a clerk writes them, into the same boxes: the last a date field can show, one
// before every field, an era date, full-width digits, blanks around. Each is refused in its box, or
// shown again as typed or as the same day, never as another.
const char* const kDayForms[] = {"9999/12/31", "1900/1/1", "令和8年6月1日", "２０２６年６月１日", "　2026/6/1 "};

// Whether a box's text names a date (as the program's readers would take it).
bool ShowsADate(const CString& text) {
    CDate day;
    return ReadTypedDate(text, day) || ParseDateTimeQuiet(TypedNumberText(text)) != kEmptyMoment;
}

// Whether shown names the day typed (a time of day may follow either), or, where it shows a month
// only (a month box), the month of that day.
bool SameDay(const CString& shown, const CString& typed) {
    CDate x, y;
    CTypedTime tx, ty;
    if (!ReadTypedDate(typed, y, &ty)) return false;
    if (ReadTypedDate(shown, x, &tx)) return x.IsEqual(y);
    return ReadTypedDate(shown + "1日", x) && x.GetYear() == y.GetYear() && x.GetMonth() == y.GetMonth();
}

// Whether the caption a clerk reads beside a box (the nearest text on its left, on its line) names a
// date: a day (…日), a date, a deadline.
bool CaptionNamesADate(CWnd* dialog, CWnd* box) {
    RECT r;
    box->GetWindowRect(&r);
    CString caption;
    long nearest = 0;
    for (CWnd* t : DialogWalk::ShownControls(dialog, CtlKind::Static)) {
        RECT c;
        t->GetWindowRect(&c);
        if (c.bottom <= r.top || c.top >= r.bottom || c.right > r.left + 2) continue;
        if (!caption.IsEmpty() && r.left - c.right >= nearest) continue;
        nearest = r.left - c.right;
        caption = t->GetWindowText();
    }
    caption.Trim(" ：:　");
    return EndsWith(caption, "日") || caption.Find("日付") >= 0 || caption.Find("期限") >= 0 || caption.Find("年月日") >= 0;
}

// Boxes whose faults are being mended beside this walk, in folders other engineers hold today, and
// why they may stay for now. dialog and control 0: every box; input null: every input.
struct CKnownBox {
    UINT dialog;
    int control;
    const char* input;
    const char* reason;
};
const std::vector<CKnownBox> kKnownBoxes = {
};

const CKnownBox* KnownBox(UINT dialog, int control, const char* input) {
    for (const CKnownBox& k : kKnownBoxes)
        if ((k.dialog == 0 || k.dialog == dialog) && (k.control == 0 || k.control == control) &&
            (!k.input || CString(k.input) == input))
            return &k;
    return nullptr;
}

// Messages the work behind a dialog gives once the dialog has closed on a typed text, and why each
// may be: a message of the work's own (a result, a setting elsewhere) is no refusal of the box; a
// refusal the dialog should have given itself is a fault, left here where named so.
// Any other message after the close is a fault: the clerk would start again from the menu.
struct CToldAfter {
    UINT dialog;
    int control;          // 0: every box
    const char* message;  // the start of the message
    const char* reason;
};
const std::vector<CToldAfter> kToldAfterClosing = {
    {166, 0, "都道府県名が未入力です", "the office's own address lacks its prefecture: told of the office, not of the box"},
    {303, 0, "住所から生活費の地域区分が見つからない", "the living-cost region is read from the debtor's address, not from the box"},
    {260, 1290, "月々の返済可能額が少なすぎます", "the plan tells a sum too small to pay once the cell's editor closed, as the page walk's cells judge"},
    // The plans' own rules, told once a cell's editor has closed on a number its box takes: the
    // page walk's cells judge what each plan keeps.
    {281, 1292, "月々の返済額の符号を確認してください", "the plan's monthly payment went below zero with a claim of 0 typed before"},
    {261, 1501, "返済回数が多すぎます", "the plan tells a count its amount left cannot be spread over"},
    {305, 1290, "先に債権者情報で，各債権の債権認否を行ってください", "the case's claims are not acknowledged yet: told of the case, as its plan page tells it"},
    {493, 1094, "変更しました", "tells that the folder was renamed"},
    {499, 1881, "変更しません", "tells that no picture moved"},
    {165, 1183, "RTFが編集できるワープロが存在しません", "the document the choice makes opens in a word processor this machine lacks: told of the machine, not of the box"},
    {149, 1051, "補助・オプション・全般・フォルダ", "the schedule's folders are not set in the sample settings: told of the setting"},
    {149, 1053, "補助・オプション・全般・フォルダ", "the schedule's folders are not set in the sample settings: told of the setting"},
    {161, 1084, "条件に該当する債務者は見つかりませんでした", "the search found no case on the day typed: its result"},
    {267, 0, "この設定に従って，成功報酬を計算し直しますか", "asks whether the success fees are worked out again with the rates set"},
    // A wrong password is no typing fault: the prompt closes and the command behind tells it.
    {422, 1685, "パスワードが違います", "the administrator's password is checked by the command the prompt guards"},
    {499, 1881, "変更しません", "tells that no picture moved"},
    {499, 1882, "変更しません", "tells that no picture moved"},
};

const CToldAfter* ToldAfter(UINT dialog, int control, const CString& message) {
    for (const CToldAfter& k : kToldAfterClosing)
        if (k.dialog == dialog && (k.control == 0 || k.control == control) && message.Find(k.message) == 0) return &k;
    return nullptr;
}

// How to see again what a dialog stored, where opening it the same way shows a fresh one.
struct CSeeAgain {
    UINT dialog;
    int control;  // 0: every box of the dialog
    // Opens the dialog on what the last OK stored (the row it added, through its 修正); empty: the
    // dialog keeps nothing to see again, and only its refusals and its boxes' kinds are judged.
    std::function<void(CDlgMenu&)> open;
    const char* why;
};

// The household page's row just added, opened through 修正.
void OpenLastHouseholdRow(CDlgMenu& menu, bool income) {
    auto* grid = dynamic_cast<CFlxGrid*>(DialogWalk::FindShownControl(&menu, CMenuComLife::IDC_GRID));
    if (!grid || !menu.m_pCust) return;
    int incomes = 0, expenses = 0;
    for (INT_PTR i = 0; i < menu.m_pCust->Housekeeping1.GetSize(); ++i)
        (menu.m_pCust->Housekeeping1[i]->isIncome ? incomes : expenses)++;
    int expenseRow = 0;
    for (int r = 4; r < grid->rows && !expenseRow; ++r) {
        grid->SetRow(r);
        grid->SetCol(0);
        if (grid->GetText() == "支　出") expenseRow = r;
    }
    grid->SetSelRow(income ? 4 + incomes - 1 : expenseRow + expenses - 1);
    if (CWnd* edit = DialogWalk::FindShownControl(&menu, CMenuComLife::IDC_EDIT))
        edit->GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(CMenuComLife::IDC_EDIT, BN_CLICKED), (LPARAM)edit->m_hWnd);
}

// A button of the case window's page, clicked.
void ClickOnPage(CDlgMenu& menu, int id) {
    if (CWnd* button = DialogWalk::FindShownControl(&menu, id))
        button->GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)button->m_hWnd);
}

const std::vector<CSeeAgain> kSeeAgain = {
    {233, 0, [](CDlgMenu& m) { OpenLastHouseholdRow(m, true); }, "adds an income row"},
    {234, 0, [](CDlgMenu& m) { OpenLastHouseholdRow(m, false); }, "adds an expense row"},
    {139, 0, {}, "a date picker: the date goes to the page's box"},
    {274, 0, {}, "a date picker: the date goes to the page's box"},
    {161, 0, {}, "a prompt for one date, today's as it opens"},
    {239, 0, {}, "prints labels: each opening starts from one copy"},
    {406, 0, {}, "chooses the memos one list shows"},
    {408, 0, {}, "conditions of one search"},
    {368, 0, [](CDlgMenu& m) { ClickOnPage(m, 1762); }, "sets the alert, seen again through アラートを修正"},
    {371, 0, {}, "adds a receipt to the ledger"},
    {373, 0, {}, "adds a payment"},
    {374, 0, {}, "adds a remittance to the ledger"},
    {390, 0, {}, "the span of one export"},
    {392, 0, {}, "adds a transfer to the ledger"},
    {481, 0, {}, "renames a person in charge in every case: each opening starts empty"},
    {438, 0, {}, "makes a folder: each opening starts empty"},
    {422, 0, {}, "asks for the administrator's password: each opening starts empty"},
    {499, 0, {}, "moves the pictures of every case once: each opening offers the first case's folder"},
    {502, 0, {}, "names the folders of one merge: each opening starts empty"},
    {439, 0, {}, "names where the backup of one restore lies: each opening offers the stored place"},
    {136, 0, {}, "adds an item to the month: each opening starts a new one"},
    {185, 0, {}, "adds a condition to the task: each opening starts a new one"},
    {217, 0, {}, "changes the rows chosen together: each opening starts empty"},
    {223, 0, {}, "changes the rows chosen together: each opening starts empty"},
    // The fee tab's first cost row is the row for a new item until an OK adds one: then the walk's
    // row opens the item its first OK added.
    {268, 0, {}, "adds a cost item, then opens the item added"},
    // The plan grid's cell editors: what each stores follows the plan's rules (a total spread over
    // the claims, the start of the plans not yet settled, every claim's pay day), which the page
    // walk's cells judge one by one; here only their refusals and kinds.
    {260, 0, {}, "a plan cell's editor, seen again by the page walk's cells"},
    {262, 0, {}, "a plan cell's editor, seen again by the page walk's cells"},
    {463, 0, {}, "a plan cell's editor, seen again by the page walk's cells"},
    {261, 0, {}, "a plan cell's editor, seen again by the page walk's cells"},
    {305, 0, {}, "a plan cell's editor, seen again by the page walk's cells"},
    {309, 0, {}, "a plan cell's editor, seen again by the page walk's cells"},
    // The total follows the ratio: with a ratio of 0 kept, opening works both out again.
    {304, 1600, {}, "worked out again from the ratio as the dialog opens"},
    // A document script's questions: each document made asks them afresh.
    {163, 0, {}, "a document script's question: each document asks it afresh"},
    {164, 0, {}, "a document script's question: each document asks it afresh"},
    {165, 0, {}, "a document script's question: each document asks it afresh"},
    // Each OK makes a new case and the next opening starts empty: what it stored is read on the new
    // case's debtor page where the walk of it says so.
    {404, 0, {}, "makes a new case: each opening starts empty"},
    {385, 0, {}, "the day and way of one batch of receipts: each opening offers today"},
    {488, 0, {}, "the span of one sum: each opening offers the month to today"},
};

const CSeeAgain* SeeAgainOf(UINT dialog, int control) {
    for (const CSeeAgain& s : kSeeAgain)
        if (s.dialog == dialog && (s.control == 0 || s.control == control)) return &s;
    return nullptr;
}

// Dialogs whose OK takes the row chosen in their list: with none chosen it waits without a word, and
// their boxes only find the rows (a name searched for).
const std::vector<std::pair<UINT, const char*>> kOkTakesAChosenRow = {
    {171, "CSearchCust: the debtor chosen among those the name fragment found"},
};
bool OkTakesAChosenRow(UINT dialog) {
    return std::any_of(kOkTakesAChosenRow.begin(), kOkTakesAChosenRow.end(), [dialog](const auto& d) { return d.first == dialog; });
}

// Boxes that an empty text gives their default (the case's own folder name, the clerk's own name).
const std::vector<std::pair<UINT, int>> kEmptyTakesDefault = {{493, 1094}, {178, 1127}};

// The administrator's password the walk's profile starts with (its own setting), typed where the
// program asks for it.
const char kAdminPassword[] = "walk-admin-7";
// The folder a document-folder merge copies from: an empty one of the walk's own, below the folder it
// runs in.
const char kMergeFrom[] = "merge-from";

// Boxes a dialog refuses OK without, left empty as it opens (a new court's name, the folder pictures
// move from, the administrator's password, the folder to merge from, the name of a row it adds: a
// billing item, an income, an expense, a guarantor, a member of the household, a to-do rule or one
// of its tasks; the new rate of history rows chosen together; a task's condition's text): the walk
// types them first where they are empty, so that every other box of it is judged on its own and the
// dialog the OK opens is reached. A dialog under one of these is reached
// through its OK.
struct CFilledFirst {
    UINT dialog;
    int control;
    const char* text;
};
const CFilledFirst kFilledFirst[] = {
    {167, 1093, "東京地方裁判所"}, {499, 1881, "C:\\画像"}, {422, 1685, kAdminPassword}, {502, 1785, kMergeFrom},
    {268, 1093, "交通費"},          {233, 1390, "年金"},       {234, 1390, "食費"},          {225, 1093, "保証一郎"},
    {301, 1093, "試験花子"},       {183, 1117, "見直し"},     {184, 1117, "記録の整理"},
    // A lawsuit record's contract, a new creditor's names, a mortgage's holder, an unpaid wage's start and sum.
    {451, 1731, "K-002"}, {204, 1243, "庚銀行株式会社"}, {204, 1220, "本店"}, {204, 1244, "庚銀行"},
    {320, 1685, "株式会社丁銀行"}, {359, 1023, "2026/6/16"}, {359, 1085, "250,000"},
    // The new rate of history rows chosen together, a task's condition's text.
    {217, 1431, "15"}, {185, 1145, "着手金"},
    // A new debtor's name.
    {404, 1093, "新規太郎"}};

void FillFirst(CDialog& dlg, int except) {
    for (const CFilledFirst& f : kFilledFirst) {
        if (f.dialog != dlg.GetTemplateId() || f.control == except) continue;
        CWnd* e = DialogWalk::FindShownControl(&dlg, f.control);
        // The folder to merge from is typed whole: a relative one is refused.
        const CString text = f.text == kMergeFrom ? CString(fs::absolute(kMergeFrom).c_str()) : CString(f.text);
        if (e && e->GetWindowText().IsEmpty()) e->SetWindowText(text);
    }
}
void FillFirst(CDialogDriver& d, int except) { FillFirst(d.Dialog(), except); }

// The dialogs the walk does not reach, each with why (a class named where its id serves two). A
// dialog the walk reaches is taken off this list: each test fails on one it walked.
struct CNotReached {
    UINT dialog;
    const char* cls;  // empty: every class of the id
    const char* why;
};
const CNotReached kNotReached[] = {
    // No asset kind, nor any other window, opens it: no class or template of the program carries it.
    {356, "", "no class or template of the program carries 356: nothing opens it"},
};

// The commands of the main window that may open a dialog, each with the first case of the list
// chosen. Left out: 新規債務者 (each OK makes a new case, and its dialog refuses any OK before a name
// is typed, so no box of it can be judged alone), the end of the program, the moves of the chosen
// case (a question, then no dialog), the sort orders, and the forced updates (a download over the
// network in a window of its own, no box to type into).
struct CCommand {
    UINT id;
    const char* name;
};
// The alert list comes first: the walk's own receipts in the bulk window's cases settle what the
// sample cases owe, and with it their alerts.
const CCommand kCommands[] = {
    {ID_ALERT_LIST, "alert-list"},     {ID_SEARCH, "search"},          {ID_BATCH, "batch"},
    {ID_MEMO_LIST, "memo-list"},       {ID_COURT_DATES, "court-dates"},
    {ID_SORT_CONDITION, "sort"},       {32812, "options"},             {ID_APP_ABOUT, "about"},
    {32803, "user-info"},              {32809, "user-add"},            {32908, "staff"},
    {ID_CHANGE_TANTOU, "staff-rename"}, {ID_DOC_ASSIGN, "document-assignments"}, {ID_NEW_FOLDER, "new-folder"},
    {ID_DEPOSIT_LIST, "deposits"},     {32907, "xml-export"},
    {32861, "case-file-property"},     {ID_BACKUP, "backup"},          {32811, "restrictions"},
    {ID_UNIFY_READINGS, "unify-readings"}, {32891, "head-office-fix"}, {32929, "image-folder"},
    {32932, "document-folders"},       {32858, "version-up"},          {ID_SEND_SUPPORT, "send-to-support"},
    {ID_RESTORE_AUTO, "restore-auto"}, {ID_RESTORE_FILE, "restore-file"}, {32937, "import-debtors"},
    {32902, "import-phrases"},         {32916, "import-ledger"},       {32896, "export-1"},
    {32914, "export-2"},               {32919, "export-3"},            {32897, "web-upload"},
    {32884, "credit-list-import"},     {32878, "credit-list-export"},
};

// The views the navigation bar switches the main window to, and how a dialog opens from each: a
// row of the to-do list (a task's confirmation) or of the progress chart (a case's tasks) double-clicked, a new item of the
// schedule's month (its menu's 新規).
const UINT kToDoView = 1003, kChartView = 1004, kScheduleView = 1001, kNewScheduleItem = 32781;

// One page of a dialog: as it opens (kind 0), a tab of its tab control, or an entry of the options tree.
struct CPageOf {
    int kind = 0;  // 0 as it opens, 1 a tab, 2 an options entry
    int control = 0;
    int index = 0;
    bool operator<(const CPageOf& o) const {
        return std::tie(kind, control, index) < std::tie(o.kind, o.control, o.index);
    }
    std::string Name() const {
        return kind == 0 ? std::string() : (kind == 1 ? " tab " : " page ") + std::to_string(index);
    }
};

struct CBox {
    CPageOf view;
    int id = 0;
    CString original;
    bool dateCaption = false;  // its caption names a date
    bool multiLine = false;    // a memo, a note, an address of several lines
};

// What a clerk writes into a box of several lines: lines ended every way a pasted text ends them
// (CR LF, LF alone, CR alone), and a long memo past 64 KB, more than a short length field holds. A
// box keeps each as it holds it (a line end as a line end), or refuses it with a word; it never
// cuts it without one.
struct CMemoText {
    const char* label;
    CString text;
};
const std::vector<CMemoText>& MemoTexts() {
    static const std::vector<CMemoText> texts = [] {
        CString longMemo;
        for (int i = 1; i <= 1000; ++i) {
            if (i > 1) longMemo += "\r\n";
            longMemo += CString::Printf("メモの行%04d：あいうえおかきくけこさしすせそたちつてとなにぬねの", i);
        }
        return std::vector<CMemoText>{{"lines ended by CR LF, LF and CR", "一行目\r\n二行目\n三行目\r四行目"},
                                      {"a memo of 1000 lines past 64 KB", longMemo}};
    }();
    return texts;
}

// One step from a window to the dialog under it: a button clicked, a row of a list or grid
// double-clicked, a row clicked first and then a button (a button that acts on the chosen row), or
// OK, after which the work it starts opens the next dialog (a search's results, what to write).
struct CStep {
    enum Kind { Button, Row, RowThenButton, Ok, RowMenu } kind = Button;
    int id = 0;    // the button, or the list or grid
    int list = 0;  // RowThenButton: the list or grid whose row is chosen
    int item = 0;  // the row (of the list's items)
    CPageOf view;  // the page of the dialog that shows the button or list
    UINT menu = 0;  // Button, RowMenu: the item chosen of the pop-up menu it (the row's right click) shows
    std::string Name() const {
        if (kind == RowMenu) return view.Name() + " row " + std::to_string(item) + " of " + std::to_string(id) + " menu " + std::to_string(menu);
        if (kind == Button && menu) return view.Name() + " button " + std::to_string(id) + " menu " + std::to_string(menu);
        if (kind == Button) return view.Name() + " button " + std::to_string(id);
        if (kind == Row) return view.Name() + " row " + std::to_string(item) + " of " + std::to_string(id);
        if (kind == Ok) return " OK";
        return view.Name() + " row " + std::to_string(item) + " of " + std::to_string(list) + ", button " + std::to_string(id);
    }
};
using CPath = std::vector<CStep>;

// The lists and grids of a window a clerk picks rows of, and how many rows each shows.
std::vector<CWnd*> ShownLists(CWnd* window) {
    std::vector<CWnd*> lists;
    for (CtlKind kind : {CtlKind::ListCtrl, CtlKind::ListBox})
        for (CWnd* w : DialogWalk::ShownControls(window, kind)) lists.push_back(w);
    return lists;
}
int RowCount(CWnd* list) {
    if (auto* l = dynamic_cast<CListCtrl*>(list)) return l->GetItemCount();
    if (auto* b = dynamic_cast<CListBox*>(list)) return b->GetCount();
    return 0;
}
// The rows the walk tries: the first, one in the middle and the last (a grid's first rows may be
// headings, its last a total or the row for a new entry).
std::vector<int> RowsToTry(CWnd* list) {
    const int n = RowCount(list);
    std::vector<int> rows;
    for (int r : {0, n / 2, n - 1})
        if (r >= 0 && r < n && std::find(rows.begin(), rows.end(), r) == rows.end()) rows.push_back(r);
    return rows;
}

// A row clicked (or double-clicked) with the mouse where it shows, as a clerk picks it.
bool ClickRow(CWnd* list, int item, bool twice) {
    CRect r;
    if (auto* l = dynamic_cast<CListCtrl*>(list)) {
        if (item < 0 || item >= l->GetItemCount()) return false;
        l->EnsureVisible(item, FALSE);
        // The row's first column that shows (a hidden one is no wide).
        bool found = false;
        for (int col = 0; col < 4 && !found; ++col) found = l->GetSubItemRect(item, col, LVIR_BOUNDS, r) && r.Width() > 2;
        if (!found && !l->GetItemRect(item, &r, LVIR_BOUNDS)) return false;
    } else if (auto* b = dynamic_cast<CListBox*>(list)) {
        if (item < 0 || item >= b->GetCount()) return false;
        if (b->GetItemRect(item, &r) == LB_ERR) return false;
    } else {
        return false;
    }
    UiInput::Mouse(list, twice ? MouseAction::DoubleClick : MouseAction::Click, r.CenterPoint());
    CUiDriver::Pump();
    return true;
}

// The pop-up menu items the next clicks choose, in turn; a menu shown with none waiting is cancelled,
// and the commands it offered are kept to be chosen one by one.
std::deque<UINT>& MenuPicks() {
    static std::deque<UINT> picks;
    return picks;
}
std::vector<UINT>& CancelledMenu() {
    static std::vector<UINT> commands;
    return commands;
}
void CommandsOf(const CMenu& menu, std::vector<UINT>& out) {
    for (const CMenu::Item& it : menu.Items()) {
        if (it.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)) continue;
        if (it.popup) CommandsOf(*it.popup, out);
        else if (it.id) out.push_back(it.id);
    }
}
UINT ChooseFromMenu(const CMenu& menu) {
    std::vector<UINT> commands;
    CommandsOf(menu, commands);
    if (MenuPicks().empty()) {
        if (CancelledMenu().empty()) CancelledMenu() = commands;
        return 0;
    }
    const UINT pick = MenuPicks().front();
    MenuPicks().pop_front();
    return std::find(commands.begin(), commands.end(), pick) != commands.end() ? pick : 0;
}

// A button clicked; menu: the item chosen of the pop-up menu it shows.
void ClickButton(CWnd* window, int id, UINT menu = 0) {
    if (menu) MenuPicks().push_back(menu);
    if (CWnd* button = DialogWalk::FindShownControl(window, id))
        button->GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)button->m_hWnd);
    MenuPicks().clear();
}

// A row of a grid clicked with the right button, and the item command chosen of the menu it shows.
void RightClickRow(CWnd* list, int item, UINT command) {
    if (!ClickRow(list, item, false)) return;
    CRect r;
    auto* l = dynamic_cast<CListCtrl*>(list);
    if (!l || !l->GetSubItemRect(item, 0, LVIR_BOUNDS, r)) return;
    MenuPicks().push_back(command);
    UiInput::Mouse(list, MouseAction::RightClick, r.CenterPoint());
    CUiDriver::Pump();
    MenuPicks().clear();
}

// A dialog as the walk tells one from another: its template id and its class, for an id that two
// dialogs carry (the head-office search and a keypad, the debtor dialog with and without the common
// workflow).
struct CDialogKind {
    UINT id = 0;
    std::string cls;
    bool operator<(const CDialogKind& o) const { return std::tie(id, cls) < std::tie(o.id, o.cls); }
    bool operator==(const CDialogKind& o) const { return id == o.id && cls == o.cls; }
    std::string Name() const { return std::to_string(id) + " " + cls; }
};
CDialogKind KindOf(CDialog& dlg) {
    const char* mangled = typeid(dlg).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return CDialogKind{dlg.GetTemplateId(), status == 0 && plain ? plain.get() : mangled};
}

// The most rows of one list of a case's page the walk double-clicks (each opening may add a row).
constexpr int kMostRows = 200;

// The rows (the header row with them) and columns of a plan grid whose cells the walk double-clicks:
// the plan's head rows and its first months, the total column and the first claims.
constexpr int kPlanRows = 17, kPlanColumns = 4;

// The option that counts a success fee by procedure, which gives the success fee a dialog of its own.
constexpr DWORD kProcedureMode = 0x80000;

// The list of each page of the bulk billing window.
constexpr int kBulkGrid = 1075;

// How deep the walk goes into dialogs opened from dialogs.
constexpr size_t kDepth = 3;

// The pages of a dialog.
std::vector<CPageOf> ViewsOf(CDialog& dlg) {
    std::vector<CPageOf> views{CPageOf{}};
    if (auto* options = dynamic_cast<COptionDlg*>(&dlg)) {
        views.clear();
        for (size_t i = 0; i < options->m_items.size(); ++i)
            if (!COptionDlg::Entries()[i].group) views.push_back(CPageOf{2, 0, (int)i});
        return views;
    }
    for (CWnd* w : DialogWalk::ShownControls(&dlg, CtlKind::TabCtrl)) {
        auto* tabs = dynamic_cast<CTabCtrl*>(w);
        if (!tabs) continue;
        for (int t = 1; t < tabs->GetItemCount(); ++t) views.push_back(CPageOf{1, tabs->GetDlgCtrlID(), t});
        break;
    }
    return views;
}

void Show(CDialog& dlg, const CPageOf& v) {
    if (v.kind == 1) {
        if (auto* tabs = dynamic_cast<CTabCtrl*>(DialogWalk::FindShownControl(&dlg, v.control)))
            if (tabs->GetCurSel() != v.index) {
                auto* parent = dynamic_cast<CDialog*>(tabs->GetParent());
                CDialogDriver(parent ? *parent : dlg).SelectTab(v.control, v.index);
            }
    } else if (v.kind == 2) {
        if (auto* options = dynamic_cast<COptionDlg*>(&dlg)) options->m_tree.SelectItem(options->m_items[(size_t)v.index]);
    }
    CUiDriver::Pump();
}

// Takes one step in a dialog that shows now, on the page that shows the step's button or list.
void TakeStep(CDialog& dlg, const CStep& step) {
    Show(dlg, step.view);
    CWnd* window = &dlg;
    if (step.kind == CStep::Ok) FillFirst(dlg, 0);
    if (step.kind == CStep::Button || step.kind == CStep::Ok) {
        ClickButton(window, step.kind == CStep::Ok ? IDOK : step.id, step.menu);
    } else if (step.kind == CStep::Row) {
        if (CWnd* list = DialogWalk::FindShownControl(window, step.id)) ClickRow(list, step.item, true);
    } else if (step.kind == CStep::RowMenu) {
        if (CWnd* list = DialogWalk::FindShownControl(window, step.id)) RightClickRow(list, step.item, step.menu);
    } else {
        CWnd* list = DialogWalk::FindShownControl(window, step.list);
        if (list && ClickRow(list, step.item, false)) ClickButton(window, step.id);
    }
}

// Types into a box as a clerk does, then leaves it.
void Type(CWnd* box, const char* text) {
    box->SetWindowText(text);
    if (dynamic_cast<CComboBox*>(box)) box->NotifyCommand(CBN_EDITCHANGE);
}

std::string U8(const CString& s) { return CodePage::ToUtf8(s); }

// The number a text stands for, read by the walk itself so that a fault of the program's reader is
// not also the walk's: full-width digits, signs, points and commas as ASCII, spaces around it not
// part of it, commas only between groups of three digits.
bool NumberOf(const CString& text, double& value) {
    std::string t = U8(text), a;
    for (size_t i = 0; i < t.size();) {
        const unsigned char c = (unsigned char)t[i];
        if (c == 0xEF && i + 2 < t.size() && (unsigned char)t[i + 1] == 0xBC) {
            const unsigned char d = (unsigned char)t[i + 2];
            if (d >= 0x90 && d <= 0x99) a += (char)('0' + d - 0x90);  // ０-９
            else if (d == 0x8C) a += ',';
            else if (d == 0x8D) a += '-';
            else if (d == 0x8E) a += '.';
            else return false;
            i += 3;
        } else if (c == 0xE3 && i + 2 < t.size() && (unsigned char)t[i + 1] == 0x80 && (unsigned char)t[i + 2] == 0x80) {
            a += ' ';
            i += 3;
        } else {
            a += t[i++];
        }
    }
    const size_t first = a.find_first_not_of(' '), last = a.find_last_not_of(' ');
    if (first == std::string::npos) return false;
    a = a.substr(first, last - first + 1);
    std::string plain;
    size_t i = 0;
    if (a[i] == '-') plain += a[i++];
    int run = 0;
    bool grouped = false;
    for (; i < a.size() && a[i] != '.'; ++i) {
        if (a[i] >= '0' && a[i] <= '9') {
            plain += a[i];
            ++run;
        } else if (a[i] == ',') {
            if (run == 0 || run > 3 || (grouped && run != 3)) return false;
            grouped = true;
            run = 0;
        } else {
            return false;
        }
    }
    if (run == 0 || (grouped && run != 3)) return false;
    if (i < a.size()) {
        plain += a[i++];
        if (i == a.size()) return false;
        for (; i < a.size(); ++i) {
            if (a[i] < '0' || a[i] > '9') return false;
            plain += a[i];
        }
    }
    return std::from_chars(plain.data(), plain.data() + plain.size(), value).ec == std::errc();
}

class DialogNumberWalk : public ::testing::Test {
protected:
    void SetUp() override {
        const char* source = std::getenv("VELTO_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        // A folder of this run's own: a relative folder typed into a box ("-1") is made below it,
        // and a second run from the same build folder must not meet it.
        std::string pattern = (fs::path(testing::TempDir()) / "velto_dialog_number_walk_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr) << pattern;
        m_root = pattern;
        fs::create_directories(m_root / "prog");
        fs::create_directories(m_root / "config");
        fs::create_directories(m_root / "nobin");
        const fs::path data = fs::path(source) / "data";
        fs::copy(data / "DATA", m_root / "prog/DATA", fs::copy_options::recursive);
        fs::copy(data / "TEMPLATE", m_root / "prog/TEMPLATE", fs::copy_options::recursive);
        fs::copy(data / "OTHER", m_root / "prog", fs::copy_options::recursive);
        SetProgramFolderForTest(m_root.string().append("/prog").c_str());
        CSettingsStore::Instance().SetFolder(m_root / "config");
        CSettingsStore::Instance().WriteProfileString("env", "SCH", (m_root / "SCH").c_str());
        CSettingsStore::Instance().WriteProfileString("env", "SCH_SHARE", (m_root / "SCH_SHARE").c_str());
        CSettingsStore::Instance().WriteProfileString("env", "DefaultAdminPassword", kAdminPassword);
        // The common workflow's fee tab on, as an office that keeps fees there sets it.
        CSettingsStore::Instance().WriteProfileInt("env", "FLAGS", (int)CMenuCommon::kFlagFeeTab);
        fs::create_directories(m_root / kMergeFrom);
        // A button that hands a document or an address to the desktop finds no program to start.
        if (const char* path = std::getenv("PATH")) m_path = path;
        setenv("PATH", (m_root / "nobin").c_str(), 1);
        SetDesktopOpenerForTest([](const CString&) { return true; });
        // A folder chooser a button raises (参照... of a folder box) is cancelled, as every other
        // file dialog on the way is.
        AfxSetFolderChooserRunner([](CFolderChooser& chooser) {
            chooser.PressCancel();
            return true;
        });
        // A folder box given an empty text names the current folder: the walk's own, not the sources'.
        m_cwd = fs::current_path();
        fs::current_path(m_root);
    }
    void TearDown() override {
        Stop();
        if (!m_cwd.empty()) fs::current_path(m_cwd);
        setenv("PATH", m_path.c_str(), 1);
        SetDesktopOpenerForTest({});
        AfxSetFolderChooserRunner([](CFolderChooser&) {
            ADD_FAILURE() << "folder chooser without a script";
            return false;
        });
        SetProgramFolderForTest("");
        CSettingsStore::Instance().SetFolder(CSettingsStore::DefaultFolder());
        Ui().Reset();
        std::error_code ignored;
        if (!m_root.empty()) fs::remove_all(m_root, ignored);
    }
    void Start() {
        m_app = std::make_unique<CVeltoApp>();
        char prog[] = "velto";
        char* argv[] = {prog};
        m_app->SetCommandLine(1, argv);
        for (int i = 0; i < 3; ++i)
            Ui().OnDialog(0, [](CDialogDriver& d) {
                if (d.Dialog().GetTemplateId() == CUserInfo::IDD) d.SetText(CUserInfo::IDC_NAME, "見本　事務員");
                d.Click(IDOK);
            });
        ASSERT_TRUE(m_app->InitInstance());
        m_frame = dynamic_cast<CMainFrame*>(m_app->m_pMainWnd);
        ASSERT_NE(m_frame, nullptr);
        m_view = dynamic_cast<CVeltoView*>(m_frame->GetActiveView());
        ASSERT_NE(m_view, nullptr);
        m_view->RunPendingStartup();
        CUiDriver::Pump();
        StopTheClock();
        Ui().Reset();
    }
    // The minute's tasks (the alert rules read again, the alarms) run where the walk says, once each
    // click's dialogs have closed and the work behind them is done, never when the clock happens to
    // turn a minute: what they tell of a stored text is seen on every run, and only then. The list
    // view that keeps the minute is remade when the frame shows it again.
    CVeltoView* ListView() const {
        return m_app && m_frame && m_frame->GetSafeHwnd() ? dynamic_cast<CVeltoView*>(m_frame->GetActiveView()) : nullptr;
    }
    void StopTheClock() {
        if (CVeltoView* view = ListView()) view->KillTimer(CVeltoView::kMinuteTimer);
    }
    void RunTheMinute() {
        CVeltoView* view = ListView();
        if (!view) return;
        view->SendMessage(WM_TIMER, CVeltoView::kMinuteTimer);
        StopTheClock();
        CUiDriver::Pump();
    }
    void Stop() {
        if (!m_app) return;
        if (m_app->m_pMainWnd) m_app->m_pMainWnd->DestroyWindow();
        m_app->ExitInstance();
        CUiDriver::Pump();
        m_app.reset();
    }

    // Clicks through opener, then along path (each step in the dialog the step before opened), with
    // script for the dialog at the path's end; whatever else the clicks raise (a question, a second
    // dialog, a file, folder or print dialog, a pop-up menu) is cancelled. False when no dialog
    // opened at the path's end.
    // A dialog under another (path not empty) keeps what it was given in the dialog above it until
    // that dialog's OK, which the walk never gives: again, when given, runs in the dialog opened once
    // more the same way from the same dialog above, to see what the first one left there.
    bool Run(const std::function<void()>& opener, const std::function<void(CDialogDriver&)>& script,
             const CPath& path = {}, const std::function<void(CDialogDriver&)>& again = {}) {
        Ui().Reset();
        CUiDriver::Boxes().DeclineUnqueued(true);
        StopTheClock();
        bool opened = false;
        // The dialogs that open take their scripts from the walk's own queue, so that a step can put
        // the script of the dialog it opens first.
        m_scripts.clear();
        std::function<void(CDialogDriver&)> next = [&](CDialogDriver& d) {
            opened = true;
            script(d);
        };
        for (size_t i = path.size(); i-- > 0;) {
            const bool last = i + 1 == path.size();
            next = [this, step = path[i], inner = next, last,
                    again = last ? again : std::function<void(CDialogDriver&)>()](CDialogDriver& d) {
                for (const auto& script : {inner, again}) {
                    if (!script || d.Dialog().IsEnded()) continue;
                    const size_t queued = m_scripts.size();
                    m_scripts.push_front(script);
                    TakeStep(d.Dialog(), step);
                    CUiDriver::Pump();
                    // The step opened nothing: its script does not wait for the next dialog. After
                    // OK, or a button that closes the dialog (詳細 of the small account dialog), the
                    // next dialog opens once this one has closed.
                    if (m_scripts.size() > queued && step.kind != CStep::Ok && !d.Dialog().IsEnded()) m_scripts.pop_front();
                    if (last && step.kind != CStep::Ok && d.Dialog().IsEnded()) m_lastStepClosed = true;
                }
            };
        }
        m_scripts.push_back(next);
        m_lastStepClosed = false;
        bool passwordShown = false;
        for (size_t i = 0; i < 4 + 2 * path.size() + m_through; ++i) {
            Ui().OnDialog(0, [this, &passwordShown](CDialogDriver& d) {
                passwordShown |= d.Id() == CPermissionDlg::IDD;
                if (!m_scripts.empty()) {
                    auto script = std::move(m_scripts.front());
                    m_scripts.pop_front();
                    script(d);
                }
                if (!d.Dialog().IsEnded()) d.End(IDCANCEL);
            });
            Ui().AnswerFileDialog(m_fileAnswer);
            Ui().AnswerFolderDialog(CString());
            Ui().AnswerPrintDialog(CString());
        }
        MenuPicks().clear();
        CancelledMenu().clear();
        Ui().ChoosePopupMenu(ChooseFromMenu);
        std::vector<CWnd*> before = DialogWalk::TopLevelWindows();
        opener();
        CUiDriver::Pump();
        RunTheMinute();
        // A window of its own that the click opened is closed again by its close box, as a clerk
        // closes it: the walk is of modal dialogs.
        std::set<CWnd*> closed;
        for (bool more = true; more;) {
            more = false;
            for (CWnd* w : DialogWalk::TopLevelWindows()) {
                if (std::find(before.begin(), before.end(), w) != before.end()) continue;
                // One that takes no close box is shut as Esc shuts it.
                if (!closed.insert(w).second) w->SendMessage(WM_COMMAND, IDCANCEL);
                else w->SendMessage(WM_CLOSE);
                CUiDriver::Pump();
                more = closed.size() < 16;
                break;
            }
        }
        m_scripts.clear();
        m_lastBoxes = Ui().MessageBoxes();
        Ui().Reset();
        // A new administrator's password the walk typed (the restriction's own box) is put back to
        // the walk's, so that the restriction opens again.
        if (m_app && passwordShown && !CheckAdminPassword(UserEnv().env.adminPassword, kAdminPassword))
            UserEnv().env.adminPassword = HashAdminPassword(kAdminPassword);
        return opened;
    }

    // Walks the boxes of the dialog opener opens, once per dialog (by its template) in the whole
    // walk. Then, while path is shorter than kDepth, the dialogs its buttons and rows open in turn:
    // again where it is met nearer the top than before, so that a dialog first met deep down still
    // has the dialogs under it walked. True when a dialog opened.
    bool WalkDialog(const std::function<void()>& opener, const std::string& where, const CPath& path = {}) {
        CDialogKind id;
        CString caption;
        std::vector<CBox> boxes;
        std::vector<CStep> inner;
        bool hasOk = false;
        const bool opened = Run(opener, [&](CDialogDriver& d) {
            id = KindOf(d.Dialog());
            caption = d.Caption();
            const auto stepped = m_stepped.find(id);
            if (!PassedBy(id) && path.size() < kDepth && (stepped == m_stepped.end() || path.size() < stepped->second))
                inner = StepsIn(&d.Dialog());
            if (PassedBy(id) || m_dialogs.count(id)) return;
            hasOk = DialogWalk::FindShownControl(&d.Dialog(), IDOK) != nullptr;
            // A box shown beside every tab is walked once; an options entry is a page of its own, whose
            // boxes may share their ids with another entry's (1074 on several).
            std::set<std::pair<int, int>> seen;
            for (const CPageOf& v : ViewsOf(d.Dialog())) {
                Show(d.Dialog(), v);
                const auto first = [&](CWnd* e) { return seen.insert({v.kind == 2 ? v.index : -1, e->GetDlgCtrlID()}).second; };
                for (CWnd* e : DialogWalk::ShownTypingEdits(&d.Dialog()))
                    // An up-down's arrows step the box beside it, which is walked itself.
                    if (!dynamic_cast<CSpinButtonCtrl*>(e) && first(e)) boxes.push_back(CBox{v, e->GetDlgCtrlID(), e->GetWindowText(), CaptionNamesADate(&d.Dialog(), e)});
                for (CWnd* e : DialogWalk::ShownMultiLineEdits(&d.Dialog()))
                    if (first(e)) boxes.push_back(CBox{v, e->GetDlgCtrlID(), e->GetWindowText(), false, true});
            }
        }, path);
        m_lastMenu = CancelledMenu();
        if (!opened) return false;
        if (!m_dialogs.count(id) && !PassedBy(id)) {
            m_dialogs[id] = where + " \"" + U8(caption) + "\"";
            WalkBoxes(opener, path, id, boxes, hasOk);
        }
        if (inner.empty()) return true;
        m_stepped[id] = path.size();
        // The dialogs this one opens: each of its buttons, each list's rows, and a button that opened
        // nothing tried again with a row of each list chosen first.
        std::vector<int> quiet;
        std::set<int> rowLists;
        for (const CStep& step : inner) {
            CPath deeper = path;
            deeper.push_back(step);
            if (step.kind == CStep::Row && rowLists.count(step.id)) continue;
            if (step.kind == CStep::RowThenButton &&
                std::find(quiet.begin(), quiet.end(), step.id) == quiet.end())
                continue;
            bool inOpened = WalkDialog(opener, where + " >" + step.Name(), deeper);
            // A button that shows a pop-up menu: each of its items chosen in turn.
            if (step.kind == CStep::Button && !inOpened && !step.menu)
                for (UINT command : std::vector<UINT>(m_lastMenu)) {
                    CPath chosen = path;
                    chosen.push_back(step);
                    chosen.back().menu = command;
                    inOpened |= WalkDialog(opener, where + " >" + chosen.back().Name(), chosen);
                }
            if (step.kind == CStep::Button && !inOpened) quiet.push_back(step.id);
            if (step.kind == CStep::Row && inOpened) rowLists.insert(step.id);
            if (step.kind == CStep::RowThenButton && inOpened) quiet.erase(std::find(quiet.begin(), quiet.end(), step.id));
            ++m_innerClicks;
        }
        m_innerQuiet += (int)quiet.size();
        return true;
    }

    // The steps a dialog offers to dialogs under it, found in it as it shows: its buttons (bar OK,
    // Cancel), a double-click on rows of each list or grid, and each button again with a
    // row of each list chosen first.
    static std::vector<CStep> StepsIn(CDialog* dlg) {
        std::vector<CStep> steps;
        std::vector<std::pair<CPageOf, int>> buttons;
        std::set<int> seen;
        std::vector<std::tuple<CPageOf, int, std::vector<int>>> lists;
        for (const CPageOf& v : ViewsOf(*dlg)) {
            Show(*dlg, v);
            for (CWnd* b : DialogWalk::ShownPushButtons(dlg)) {
                const int id = b->GetDlgCtrlID();
                if (id == IDOK || id == IDCANCEL || id <= 0 || !seen.insert(id).second) continue;
                buttons.emplace_back(v, id);
                steps.push_back(CStep{CStep::Button, id, 0, 0, v});
            }
            for (CWnd* list : ShownLists(dlg))
                if (seen.insert(list->GetDlgCtrlID()).second) lists.emplace_back(v, list->GetDlgCtrlID(), RowsToTry(list));
        }
        Show(*dlg, ViewsOf(*dlg).front());
        for (const auto& [v, list, rows] : lists)
            for (int item : rows) steps.push_back(CStep{CStep::Row, list, 0, item, v});
        // A row chosen on one page acts on the buttons of the same page.
        for (const auto& [v, list, rows] : lists)
            if (!rows.empty())
                for (const auto& [bv, id] : buttons)
                    if (!(bv < v) && !(v < bv)) steps.push_back(CStep{CStep::RowThenButton, id, list, 0, v});
        if (DialogWalk::FindShownControl(dlg, IDOK)) steps.push_back(CStep{CStep::Ok, IDOK, 0, 0, CPageOf{}});
        return steps;
    }

    // Every box of the dialog given each input, where OK can be judged.
    void WalkBoxes(const std::function<void()>& opener, const CPath& path, const CDialogKind& id, const std::vector<CBox>& boxes,
                   bool hasOk) {
        TypeKeys(opener, path, id, boxes);
        if (!hasOk) {
            if (!boxes.empty()) m_notes.push_back(std::to_string(id.id) + " " + m_dialogs[id] + ": no OK button, " +
                                                  std::to_string(boxes.size()) + " boxes not walked");
            return;
        }
        // A dialog that will not close as it opens (a name it asks for first) is told here once: its
        // boxes cannot be judged one by one.
        std::string refusal;
        Run(opener, [&](CDialogDriver& d) {
            if (!(KindOf(d.Dialog()) == id)) return;
            const size_t before = Ui().MessageBoxes().size();
            FillFirst(d, 0);
            d.Click(IDOK);
            CUiDriver::Pump();
            if (!d.Dialog().IsEnded() && Ui().MessageBoxes().size() > before) refusal = U8(Ui().LastMessageBoxText());
        }, path);
        if (!refusal.empty()) {
            m_notes.push_back(std::to_string(id.id) + " " + m_dialogs[id] + ": OK refused as it opens (\"" + refusal + "\"), " +
                              std::to_string(boxes.size()) + " boxes not walked");
            return;
        }
        for (const CBox& b : boxes) {
            ++m_boxes;
            if (b.multiLine) {
                for (const CMemoText& memo : MemoTexts()) Check(opener, path, id, b, memo.text, memo.label);
                continue;
            }
            for (const char* typed : kInputs) Check(opener, path, id, b, typed);
            if (ShowsADate(b.original) || b.dateCaption) {
                for (const char* typed : kNoDays) Check(opener, path, id, b, typed);
                for (const char* typed : kDayForms) Check(opener, path, id, b, typed);
            }
        }
    }

    // The keys typed into each box of the dialog: a key that leaves the box as it was is told beside it.
    void TypeKeys(const std::function<void()>& opener, const CPath& path, const CDialogKind& id, const std::vector<CBox>& boxes) {
        Run(opener, [&](CDialogDriver& d) {
            if (!(KindOf(d.Dialog()) == id)) return;
            for (const CBox& b : boxes) {
                // A box of several lines takes every key as text.
                if (b.multiLine) continue;
                Show(d.Dialog(), b.view);
                CWnd* e = DialogWalk::FindShownControl(&d.Dialog(), b.id);
                if (!e || !e->IsWindowEnabled()) continue;
                e->SetWindowText("");
                e->SetFocus();
                CUiDriver::Pump();
                for (const char* k = kKeys; *k; ++k) {
                    const CString before = e->GetWindowText();
                    UiInput::TypeChar(e, *k);
                    CUiDriver::Pump();
                    if (d.Dialog().IsEnded()) return;
                    if (e->GetWindowText() != before || !EditKeyRefusal(e).IsEmpty()) continue;
                    m_faults.push_back(std::to_string(id.id) + " " + std::to_string(b.id) + b.view.Name() + " key '" +
                                       std::string(1, *k) + "' after \"" + U8(before) + "\" dropped without a word");
                    break;
                }
                e->SetWindowText(b.original);
            }
        }, path);
    }

    // One input into one box, OK, and the dialog opened again. label names a long text in what is told.
    void Check(const std::function<void()>& opener, const CPath& path, const CDialogKind& kind, const CBox& b, const char* typed,
               const char* label = nullptr) {
        const UINT dialog = kind.id;
        size_t told = 0;
        bool ended = false, focused = false, found = false;
        CString kept, kindRefusal;
        bool hasKind = false;
        const CSeeAgain* seeAgain = SeeAgainOf(dialog, b.id);
        std::string lastText;
        CString shown;
        bool again = false;
        size_t beforeOk = 0;  // the messages of the run before OK
        CString held = typed;  // the text as the box holds it once typed
        // The case behind the dialog, where the walk watches its mark of a change: cleared as the
        // text is typed, so that a refused text that marks it is seen.
        CCust* watched = m_watchModified && m_menu ? m_menu->m_pCust : nullptr;
        const bool wasModified = watched && watched->IsModified();
        auto seeWhatIsShown = [&](CDialogDriver& d) {
            if (!(KindOf(d.Dialog()) == kind)) return;
            Show(d.Dialog(), b.view);
            if (CWnd* e = DialogWalk::FindShownControl(&d.Dialog(), b.id)) {
                again = true;
                shown = e->GetWindowText();
            }
        };
        Run(opener, [&](CDialogDriver& d) {
            if (!(KindOf(d.Dialog()) == kind)) return;
            Show(d.Dialog(), b.view);
            CWnd* e = DialogWalk::FindShownControl(&d.Dialog(), b.id);
            if (!e) return;
            found = true;
            if (auto* num = dynamic_cast<CNumEdit*>(e)) {
                hasKind = true;
                kindRefusal = num->Kind().Refusal(typed);
            }
            const size_t before = Ui().MessageBoxes().size();
            beforeOk = before;
            FillFirst(d, b.id);
            if (watched) watched->flags &= ~(DWORD)CCust::flagModified;
            Type(e, typed);
            // A box of several lines holds a line end in its own form: that is what it must keep.
            if (b.multiLine) held = e->GetWindowText();
            d.Click(IDOK);
            CUiDriver::Pump();
            told = Ui().MessageBoxes().size() - before;
            if (told) lastText = U8(Ui().LastMessageBoxText());
            ended = d.Dialog().IsEnded();
            if (!ended) {
                kept = e->GetWindowText();
                CWnd* f = CWnd::GetFocus();
                focused = f == e || (f && f->GetParent() == e);
                // A box the dialog needs and the walk left empty (a name, the folder to move from)
                // is refused on itself, the typed text kept where it was.
                bool inDialog = false;
                for (CWnd* p = f ? f->GetParent() : nullptr; p && !inDialog; p = p->GetParent()) inDialog = p == &d.Dialog();
                focused |= inDialog && f != e && f->GetParent() != e && f->GetWindowText().IsEmpty();
            }
        }, path, path.empty() ? nullptr : std::function<void(CDialogDriver&)>(seeWhatIsShown));
        const bool markedModified = watched && watched->IsModified();
        if (wasModified && watched) watched->SetModified();
        if (!found) return;
        // The dialog opened once the one above it closed (詳細 of the small account dialog): seen again
        // the whole way, as after OK.
        const bool afterClose = m_lastStepClosed;
        // A text the work behind the dialog refuses only once the dialog has closed: the clerk
        // starts again from the menu.
        if (ended && told == 0 && m_lastBoxes.size() > beforeOk) {
            const CString message = m_lastBoxes.back().text;
            const std::string what = std::to_string(dialog) + " " + std::to_string(b.id) + b.view.Name() + " [" +
                                     (label ? std::string(label) : U8(typed)) + "] closed, then told \"" + U8(message) + "\"";
            if (const CToldAfter* k = ToldAfter(dialog, b.id, message)) m_known.push_back(what + " (" + k->reason + ")");
            else m_faults.push_back(what);
        }
        // A dialog whose OK stores where no dialog of its own shows it again (a new case): what it
        // stored, read where a clerk sees it.
        const bool storedElsewhere = ended && told == 0 && m_storedElsewhere && m_storedElsewhere(kind, b, again, shown);
        const bool keeps = storedElsewhere || !seeAgain || seeAgain->open;
        // A dialog after another's OK is opened again the same way, on what the work stored.
        if (storedElsewhere) {
        } else if (!path.empty() && (path.back().kind == CStep::Ok || afterClose)) {
            if (keeps) Run(opener, seeWhatIsShown, path);
        } else if (path.empty()) {
            const std::function<void()> reopen =
                seeAgain && seeAgain->open && m_menu ? std::function<void()>([this, seeAgain] { seeAgain->open(*m_menu); }) : opener;
            if (keeps) Run(reopen, seeWhatIsShown);
        }
        // The box put back as it was (a dialog that adds a row adds the next one itself; one under
        // another may have stored straight away).
        if (!seeAgain && !storedElsewhere && (!again || shown != b.original))
            Run(opener, [&](CDialogDriver& d) {
                if (!(KindOf(d.Dialog()) == kind)) return;
                Show(d.Dialog(), b.view);
                if (CWnd* e = DialogWalk::FindShownControl(&d.Dialog(), b.id)) {
                    FillFirst(d, b.id);
                    Type(e, b.original);
                    d.Click(IDOK);
                }
            }, path);
        const std::string what = std::to_string(dialog) + " " + std::to_string(b.id) + b.view.Name() + " [" +
                                 (label ? std::string(label) : U8(typed)) + "] ";
        // A long text is told by its length and where it first differs.
        auto brief = [&](const CString& t) {
            if (!label) return U8(t);
            int at = 0;
            while (at < t.GetLength() && at < held.GetLength() && t[at] == held[at]) ++at;
            return std::to_string(t.GetLength()) + " bytes, differing from byte " + std::to_string(at);
        };
        std::string fault;
        if (told > 1) {
            fault = std::to_string(told) + " messages, the last \"" + lastText + "\"";
        } else if (told == 1) {
            if (ended) fault = "closed, then told \"" + lastText + "\"";
            else if (kept != held) fault = "refused (\"" + lastText + "\") without keeping the text: \"" + brief(kept) + "\"";
            else if (!focused) fault = "refused (\"" + lastText + "\") away from the box";
            else if (markedModified) fault = "refused (\"" + lastText + "\") yet marked the case changed";
            else if (keeps && !seeAgain && (!again || shown != b.original))
                fault = "refused (\"" + lastText + "\") yet stored \"" + brief(shown) + "\"";
        } else if (!ended) {
            if (!OkTakesAChosenRow(dialog)) fault = "OK neither closed nor told";
        } else if (keeps && std::find(std::begin(kNoDays), std::end(kNoDays), typed) != std::end(kNoDays)) {
            fault = "closed taking a date that names no day";
        } else if (hasKind && !kindRefusal.IsEmpty()) {
            fault = "closed taking what its kind refuses (\"" + U8(kindRefusal) + "\")";
        } else if (double n = 0; hasKind && *typed && !NumberOf(typed, n)) {
            fault = "closed taking as a number what is none";
        } else if (!keeps) {
        } else if (!again) {
            fault = "stored, and the box is gone when opened again";
        } else if (b.multiLine) {
            // A memo is no number, no year and no day: only the text as the box held it will do.
            if (shown != held && !(!path.empty() && shown == b.original)) fault = "stored, shown again as \"" + brief(shown) + "\"";
        } else if (shown != typed) {
            double a = 0, t = 0;
            const bool sameNumber = NumberOf(shown, a) && NumberOf(typed, t) && a == t;
            double zero = 1;
            bool emptyAsZero = CString(typed).IsEmpty() && (shown.IsEmpty() || (NumberOf(shown, zero) && zero == 0));
            // A box that reads nothing as 0 may show 0 as nothing.
            emptyAsZero |= CString(typed) == "0" && shown.IsEmpty();
            for (const auto& [dlg, box] : kEmptyTakesDefault) emptyAsZero |= CString(typed).IsEmpty() && dlg == dialog && box == b.id;
            // A year box shows the era before the year it stored.
            bool sameYear = false;
            for (const char* era : {"明治", "大正", "昭和", "平成", "令和"})
                if (CString year = shown; year.Find(era) == 0 && NumberOf(year.Mid((int)strlen(era)), a) &&
                                           NumberOf(typed, t) && a == t)
                    sameYear = true;
            // A dialog under another that shows again what it showed at first hands what it took to
            // the dialog above (a text inserted, a row added), which keeps it only on its own OK.
            const bool handedUp = !path.empty() && shown == b.original;
            if (!sameNumber && !emptyAsZero && !sameYear && !handedUp && !SameDay(shown, typed)) fault = "stored, shown again as \"" + U8(shown) + "\"";
        }
        if (fault.empty()) return;
        if (const CKnownBox* k = KnownBox(dialog, b.id, typed)) m_known.push_back(what + fault + " (" + k->reason + ")");
        else m_faults.push_back(what + fault);
    }

    // Every enabled button of the case window as it shows now, bar the workflow switches and its close.
    void WalkButtons(CDlgMenu& menu, int w, int t, const std::function<void()>& back, const std::string& where) {
        std::vector<int> ids;
        for (CWnd* b : DialogWalk::ShownPushButtons(&menu)) {
            const int id = b->GetDlgCtrlID();
            if (id == IDOK || id == IDCANCEL || id == CDlgMenu::IDC_HELP ||
                (id >= CDlgMenu::IDC_WORKFLOW0 && id < CDlgMenu::IDC_WORKFLOW0 + CDlgMenu::kWorkflows))
                continue;
            ids.push_back(id);
        }
        std::vector<int> quiet;
        for (int id : ids) {
            const std::string key = std::to_string(w) + "-" + std::to_string(t) + "-" + std::to_string(id);
            if (!m_buttons.insert(key).second) continue;
            auto opener = [&menu, &back, id] {
                back();
                if (menu.IsEnded()) return;
                ClickButton(&menu, id);
            };
            bool opened = WalkDialog(opener, where + " button " + std::to_string(id));
            // A button that shows a pop-up menu: each of its items chosen in turn, as a clerk does.
            for (UINT command : opened ? std::vector<UINT>() : std::vector<UINT>(m_lastMenu)) {
                if (menu.IsEnded()) return;
                auto choose = [&menu, &back, id, command] {
                    back();
                    if (menu.IsEnded()) return;
                    ClickButton(&menu, id, command);
                };
                opened |= WalkDialog(choose, where + " button " + std::to_string(id) + " menu " + std::to_string(command));
            }
            if (!opened) quiet.push_back(id);
            if (menu.IsEnded()) return;
        }
        // Each list and grid of the page, in every case: each row double-clicked opens what the row
        // holds (a row of each kind its own dialog, an asset's kind, a claim's kind).
        back();
        if (menu.IsEnded()) return;
        std::vector<int> lists;
        for (CWnd* l : ShownLists(&menu))
            if (RowCount(l) > 0) lists.push_back(l->GetDlgCtrlID());
        for (int list : lists) {
            const std::string key = where + "-rows-" + std::to_string(list);
            if (!m_buttons.insert(key).second) continue;
            // The rows as they show after each: a heading that unfolds (an asset category) shows the
            // rows under it, its row for a new entry among them, and those are walked in turn.
            auto rowsNow = [&menu, list] {
                CWnd* l = DialogWalk::FindShownControl(&menu, list);
                return l ? RowCount(l) : 0;
            };
            for (int item = 0; item < rowsNow() && item < kMostRows; ++item) {
                auto opener = [&menu, &back, list, item] {
                    back();
                    if (menu.IsEnded()) return;
                    if (CWnd* l = DialogWalk::FindShownControl(&menu, list)) ClickRow(l, item, true);
                };
                const int before = rowsNow();
                // A heading that folded its rows away is unfolded again, so that its rows are walked.
                if (!WalkDialog(opener, where + " row " + std::to_string(item) + " of " + std::to_string(list)) &&
                    rowsNow() < before)
                    Run(opener, [](CDialogDriver&) {});
                if (menu.IsEnded()) return;
            }
        }
        // A button that opened nothing may act on a chosen row: tried again with a row of each list.
        for (int id : quiet) {
            bool opened = false;
            for (size_t i = 0; i < lists.size() && !opened && !menu.IsEnded(); ++i) {
                const int list = lists[i];
                auto opener = [&menu, &back, list, id] {
                    back();
                    if (menu.IsEnded()) return;
                    if (CWnd* l = DialogWalk::FindShownControl(&menu, list); l && ClickRow(l, 0, false)) ClickButton(&menu, id);
                };
                opened = WalkDialog(opener, where + " row 0 of " + std::to_string(list) + ", button " + std::to_string(id));
            }
            if (menu.IsEnded()) return;
            if (!opened) m_quiet.push_back(where + " button " + std::to_string(id));
        }
    }

    // An opener that reaches a dialog through dialogs the walk's own steps do not give (rows chosen
    // together, a dialog deeper than kDepth): start opens the first of them, and each of through, in
    // turn, acts in the dialog that opened last, the last so opening the dialog walked.
    std::function<void()> Through(std::function<void()> start, std::vector<std::function<void(CDialog&)>> through) {
        m_through = std::max(m_through, through.size());
        return [this, start = std::move(start), through = std::move(through)] {
            for (auto it = through.rbegin(); it != through.rend(); ++it)
                m_scripts.push_front([step = *it](CDialogDriver& d) { step(d.Dialog()); });
            start();
        };
    }

    // The history's change of rows chosen together, in a loan of each case that has such rows: two
    // rows of one kind give a change of kind, rate and amount; two of different kinds a change of
    // rate. The rows are chosen as a clerk chooses them, the second with Ctrl held.
    void WalkHistoryChanges(CDlgMenu& menu, const std::function<void()>& back, const std::string& where) {
        CWnd* claims = DialogWalk::FindShownControl(&menu, CMenuComCredit::IDC_GRID);
        if (!claims || !dynamic_cast<CMenuComCredit*>(claims->GetParent()) || !menu.m_pCust) return;
        const CCust& cust = *menu.m_pCust;
        for (const bool sameKind : {true, false}) {
            if (Walked(sameKind ? (UINT)CChangeTori::IDD : (UINT)CChangeRate::IDD)) continue;
            int claim = -1, loan = -1, first = -1, second = -1;
            for (INT_PTR c = 0; c < cust.CreditList.GetSize() && claim < 0; ++c)
                for (INT_PTR l = 0; l < cust.CreditList[c]->loans.GetSize() && claim < 0; ++l) {
                    const CTrade& trade = *cust.CreditList[c]->loans[l];
                    for (INT_PTR a = 0; a < trade.lines.GetSize() && claim < 0; ++a)
                        for (INT_PTR b = a + 1; b < trade.lines.GetSize() && claim < 0; ++b)
                            if ((trade.lines[a]->kind == trade.lines[b]->kind) == sameKind)
                                std::tie(claim, loan, first, second) = std::make_tuple((int)c, (int)l, (int)a, (int)b);
                }
            if (claim < 0) continue;
            auto opener = Through(
                [&menu, &back, claim] {
                    back();
                    if (menu.IsEnded()) return;
                    if (CWnd* grid = DialogWalk::FindShownControl(&menu, CMenuComCredit::IDC_GRID)) ClickRow(grid, claim, true);
                },
                {[loan](CDialog& sum) {
                     if (CWnd* list = DialogWalk::FindShownControl(&sum, CHistorySum::IDC_LIST)) ClickRow(list, loan, true);
                 },
                 [first, second](CDialog& history) {
                     auto* grid = dynamic_cast<CFlxGrid*>(DialogWalk::FindShownControl(&history, CHistory::IDC_GRID));
                     if (!grid) return;
                     for (const int row : {first, second}) {
                         CRect r;
                         grid->EnsureVisible(row, FALSE);
                         if (!grid->GetSubItemRect(row, 1, LVIR_BOUNDS, r)) return;
                         UiInput::Mouse(grid, MouseAction::Click, r.CenterPoint(), row == second ? MK_CONTROL : 0);
                         CUiDriver::Pump();
                     }
                     ClickButton(&history, CHistory::IDC_CHANGE);
                 }});
            WalkDialog(opener, where + " claim " + std::to_string(claim) + " loan " + std::to_string(loan) + " rows " +
                                   std::to_string(first) + "+" + std::to_string(second) + ", button " +
                                   std::to_string(CHistory::IDC_CHANGE));
        }
    }

    // A guarantor chosen from the list and changed (修正), four dialogs under a claim's row: the
    // claim's guarantors, a new guarantor, the list of those known. Once, in the first case whose
    // list has one.
    void WalkComakerEdit(CDlgMenu& menu, const std::function<void()>& back, const std::string& where) {
        CWnd* claims = DialogWalk::FindShownControl(&menu, CMenuComCredit::IDC_GRID);
        if (Walked(CComakerEdit::IDD) || !claims || !dynamic_cast<CMenuComCredit*>(claims->GetParent()) || RowCount(claims) == 0)
            return;
        auto opener = Through(
            [&menu, &back] {
                back();
                if (menu.IsEnded()) return;
                if (CWnd* grid = DialogWalk::FindShownControl(&menu, CMenuComCredit::IDC_GRID)) ClickRow(grid, 0, true);
            },
            {[](CDialog& sum) { ClickButton(&sum, CHistorySum::IDC_GUARANTOR_SET); },
             [](CDialog& list) { ClickButton(&list, CComakerList::IDC_ADD); },
             [](CDialog& guarantor) { ClickButton(&guarantor, CComakerDlg::IDC_PICK); },
             [](CDialog& known) {
                 CWnd* list = DialogWalk::FindShownControl(&known, CSelectComaker::IDC_LIST);
                 if (list && ClickRow(list, 0, false)) ClickButton(&known, CSelectComaker::IDC_MODIFY);
             }});
        WalkDialog(opener, where + " row 0 of " + std::to_string(CMenuComCredit::IDC_GRID) + " > button " +
                               std::to_string(CHistorySum::IDC_GUARANTOR_SET) + " > button " + std::to_string(CComakerList::IDC_ADD) +
                               " > button " + std::to_string(CComakerDlg::IDC_PICK) + " > row 0, button " +
                               std::to_string(CSelectComaker::IDC_MODIFY));
    }

    // A step in the bulk billing window: its page shown, and the first row of its list double-clicked,
    // with Ctrl held where ctrl is (held only for the click: the dialog it opens is typed into
    // without it).
    std::function<void(CDialog&)> BulkRow(int page, bool ctrl) {
        return [this, page, ctrl](CDialog& bulk) {
            if (page) CDialogDriver(bulk).SelectTab(CMenuMain::IDC_TAB, page);
            CUiDriver::Pump();
            auto* grid = dynamic_cast<CFlxGrid*>(DialogWalk::FindShownControl(&bulk, kBulkGrid));
            CRect r;
            if (!grid || grid->GetItemCount() == 0) return;
            grid->EnsureVisible(0, FALSE);
            if (!grid->GetSubItemRect(0, 1, LVIR_BOUNDS, r)) return;
            if (ctrl && !m_scripts.empty())
                m_scripts.front() = [next = std::move(m_scripts.front())](CDialogDriver& d) {
                    AfxSetKeyHeldForTest(VK_CONTROL, false);
                    next(d);
                };
            AfxSetKeyHeldForTest(VK_CONTROL, ctrl);
            UiInput::Mouse(grid, MouseAction::DoubleClick, r.CenterPoint(), ctrl ? MK_CONTROL : 0);
            AfxSetKeyHeldForTest(VK_CONTROL, false);
            CUiDriver::Pump();
        };
    }

    // Each tab of each workflow page of each sample case, as the pages' walk opens them: fn is given
    // the case window, the way back to the page and where it is; *workflow and *tab, when given,
    // tell which page it is.
    void EachPageOfEachCase(const std::function<void(CDlgMenu&, const std::function<void()>&, const std::string&)>& fn,
                            int* workflow = nullptr, int* tab = nullptr) {
        CListCtrl& list = m_view->GetListCtrl();
        for (int row = 0; row < list.GetItemCount(); ++row) {
            CTreeItem* item = m_view->ItemOfRow(row);
            if (!item || item->level > 1) continue;
            Ui().Reset();
            Ui().OnDialog(CDlgMenu::IDD, [&](CDialogDriver& d) {
                auto& menu = static_cast<CDlgMenu&>(d.Dialog());
                m_menu = &menu;
                for (int w = 0; w < CDlgMenu::kWorkflows && !menu.IsEnded(); ++w) {
                    CWnd* b = menu.GetDlgItem(CDlgMenu::IDC_WORKFLOW0 + w);
                    if (!b || !b->IsWindowEnabled()) continue;
                    if (menu.m_nWorkflow != w) menu.SwitchWorkflow(w);
                    if (!menu.m_pHost || menu.m_nWorkflow != w) continue;
                    int tabId = 0, count = 1;
                    for (int id : {1151, 1148, 1618})
                        if (auto* tabs = dynamic_cast<CTabCtrl*>(menu.m_pHost->GetDlgItem(id))) {
                            tabId = id;
                            count = tabs->GetItemCount();
                            break;
                        }
                    for (int t = 0; t < count && !menu.IsEnded(); ++t) {
                        std::function<void()> back = [&menu, w, t, tabId] {
                            if (menu.IsEnded()) return;
                            CUiDriver::Boxes().DeclineUnqueued(true);
                            if (menu.m_nWorkflow != w) menu.SwitchWorkflow(w);
                            if (!menu.m_pHost || !tabId) return;
                            if (auto* tabs = dynamic_cast<CTabCtrl*>(menu.m_pHost->GetDlgItem(tabId)); tabs && tabs->GetCurSel() != t)
                                CDialogDriver(*menu.m_pHost).SelectTab(tabId, t);
                            CUiDriver::Pump();
                        };
                        back();
                        if (workflow) *workflow = w;
                        if (tab) *tab = t;
                        fn(menu, back, "case " + std::to_string(row) + " w" + std::to_string(w) + "-t" + std::to_string(t));
                    }
                }
                if (!menu.IsEnded()) menu.OnCancel();
                if (!menu.IsEnded()) menu.EndDialog(IDCANCEL);
                m_menu = nullptr;
            });
            CUiDriver::Boxes().DeclineUnqueued(true);
            m_view->OpenItem(item);
            CUiDriver::Pump();
            Ui().Reset();
        }
    }

    // A billing plan's header asks which plan its months are taken from again only where the case
    // has a rehabilitation plan too: a case without one, whose billing plans hold one of a claim it
    // has and not invoiced yet, is given one for that claim, as a case that went through
    // rehabilitation has.
    static void GiveRehabPlan(CCust& cust) {
        if (cust.Reschedule.plans.GetSize() > 0) return;
        for (INT_PTR i = 0; i < cust.Demand.plans.GetSize(); ++i) {
            const CHensaiPlan* plan = cust.Demand.plans[i];
            if (!plan || !plan->claimId || !cust.FindSaikensById(plan->claimId) || HasPlanBillingStarted(*plan)) continue;
            auto* rehab = new CHensaiPlan2;
            rehab->claimId = plan->claimId;
            rehab->Credit = plan->amount;
            cust.Reschedule.plans.Add(rehab);
            return;
        }
    }

    // The plan grids of the page shown (a settlement, rehabilitation or billing plan): each of their
    // cells double-clicked as a clerk opens its editor, in the plan's head rows and its first months
    // and in its first columns; the billing plan's column headers clicked, and its extended mode
    // (which its cells need) ticked first. A cell that opened a dialog in one case is not tried in
    // the next.
    void WalkPlanCells(CDlgMenu& menu, const std::function<void()>& back, const std::string& where) {
        auto gridOf = [&menu](int id) -> CFlxGrid* {
            auto* g = dynamic_cast<CFlxGrid*>(DialogWalk::FindShownControl(&menu, id));
            CWnd* page = g ? g->GetParent() : nullptr;
            return dynamic_cast<CMenuUnfPlan*>(page) || dynamic_cast<CMenuReschePlan*>(page) ||
                           dynamic_cast<CMenuDemandReal*>(page)
                       ? g
                       : nullptr;
        };
        auto extended = [&menu, gridOf](int id) {
            CFlxGrid* g = gridOf(id);
            if (!g || !dynamic_cast<CMenuDemandReal*>(g->GetParent())) return;
            if (CWnd* box = g->GetParent()->GetDlgItem(CMenuDemandReal::IDC_EXTENDED);
                box && box->IsWindowVisible() && box->IsWindowEnabled() && !DialogWalk::IsTicked(box)) {
                DialogWalk::ClickSwitch(box);
                CUiDriver::Pump();
            }
        };
        back();
        if (menu.IsEnded()) return;
        std::vector<int> ids;
        for (CWnd* w : DialogWalk::ShownControls(&menu))
            if (dynamic_cast<CFlxGrid*>(w) && gridOf(w->GetDlgCtrlID())) ids.push_back(w->GetDlgCtrlID());
        for (int id : ids) {
            extended(id);
            CFlxGrid* grid = gridOf(id);
            if (!grid) continue;
            if (dynamic_cast<CMenuDemandReal*>(grid->GetParent()) && menu.m_pCust) GiveRehabPlan(*menu.m_pCust);
            const std::string page = typeid(*grid->GetParent()).name();
            const bool headers = dynamic_cast<CMenuDemandReal*>(grid->GetParent()) != nullptr;
            const int rows = std::min(grid->rows, kPlanRows), cols = std::min(grid->cols, kPlanColumns);
            for (int r = headers ? 0 : 1; r < rows; ++r)
                for (int c = 1; c < cols; ++c) {
                    const std::string cell = page + " " + std::to_string(r) + " " + std::to_string(c);
                    if (m_planCells.count(cell)) continue;
                    auto opener = [&menu, &back, gridOf, extended, id, r, c] {
                        back();
                        if (menu.IsEnded()) return;
                        extended(id);
                        CFlxGrid* g = gridOf(id);
                        if (!g || r >= g->rows || c >= g->cols) return;
                        if (r == 0) {
                            UiInput::ClickHeader(g, c);
                            CUiDriver::Pump();
                            return;
                        }
                        g->EnsureVisible(r - 1, FALSE);
                        g->EnsureColVisible(c);
                        CRect rect;
                        if (!g->GetSubItemRect(r - 1, c, LVIR_BOUNDS, rect)) return;
                        UiInput::Mouse(g, MouseAction::DoubleClick, rect.CenterPoint());
                        CUiDriver::Pump();
                    };
                    if (WalkDialog(opener, where + " cell " + std::to_string(r) + "," + std::to_string(c) + " of " + std::to_string(id)))
                        m_planCells.insert(cell);
                    if (menu.IsEnded()) return;
                }
        }
    }

    // A dialog the walk reaches is not on the list of those it does not.
    void ExpectNoneWalkedOfNotReached() {
        for (const auto& [kind, where] : m_dialogs)
            for (const CNotReached& n : kNotReached)
                EXPECT_FALSE(n.dialog == kind.id && (!*n.cls || kind.cls == n.cls ||
                                                     kind.cls.ends_with(std::string("::") + n.cls)))
                    << kind.Name() << " is walked (" << where << "): take it off kNotReached";
    }

    // A dialog whose needed boxes the walk fills first has its other boxes walked, not noted as refused.
    void ExpectFilledFirstWalked() {
        for (const CFilledFirst& f : kFilledFirst)
            for (const std::string& n : m_notes)
                EXPECT_FALSE(n.rfind(std::to_string(f.dialog) + " ", 0) == 0 && n.find("OK refused as it opens") != std::string::npos)
                    << n;
    }

    void Report() {
        std::string out = "Walked " + std::to_string(m_dialogs.size()) + " dialogs, " + std::to_string(m_boxes) +
                          " boxes.\nDialogs:\n";
        for (const auto& [id, where] : m_dialogs) out += "  " + id.Name() + " " + where + "\n";
        out += "Clicks that opened no dialog (" + std::to_string(m_quiet.size()) + "):";
        for (const std::string& q : m_quiet) out += " " + q.substr(q.find(" w") + 1) + ";";
        out += "\nInside dialogs: " + std::to_string(m_innerClicks) + " buttons and rows tried, " +
               std::to_string(m_innerQuiet) + " buttons opened no dialog even with a row chosen.";
        out += "\nNotes:\n";
        for (const std::string& n : m_notes) out += "  " + n + "\n";
        out += "Faults:\n";
        for (const std::string& f : m_faults) out += "  " + f + "\n";
        out += "Known (each with why it may stay):\n";
        for (const std::string& f : m_known) out += "  " + f + "\n";
        std::printf("%s", out.c_str());
    }

    fs::path m_root, m_cwd;
    std::string m_path;
    std::unique_ptr<CVeltoApp> m_app;
    CMainFrame* m_frame = nullptr;
    CVeltoView* m_view = nullptr;
    std::vector<CMessageBoxRecord> m_lastBoxes;
    CDlgMenu* m_menu = nullptr;  // the case window being walked
    bool m_lastStepClosed = false;  // the last Run's last step closed its dialog, opening the next after it
    std::vector<UINT> m_lastMenu;  // the items of the pop-up menu the last walked click cancelled
    std::map<CDialogKind, std::string> m_dialogs;  // walked, with where each was first met
    std::map<CDialogKind, size_t> m_stepped;       // the depth each dialog's own steps were taken from
    // What a file dialog on the way is answered: empty, cancelled.
    CString m_fileAnswer;
    // When not empty, the dialogs walked: the others a path opens on its way are passed by.
    std::set<UINT> m_walkOnly;
    bool PassedBy(const CDialogKind& kind) const { return !m_walkOnly.empty() && !m_walkOnly.count(kind.id); }
    bool Walked(UINT id) const {
        return std::any_of(m_dialogs.begin(), m_dialogs.end(), [id](const auto& d) { return d.first.id == id; });
    }
    std::set<std::string> m_planCells;  // the plan cells that opened a dialog (the page's class, row, column)
    bool m_watchModified = false;
    size_t m_through = 0;  // the most dialogs an opener of Through passes  // a refused text must leave the case unmarked (see Check)
    std::set<std::string> m_buttons;
    std::vector<std::string> m_faults, m_known, m_notes, m_quiet;
    int m_boxes = 0;
    int m_innerClicks = 0, m_innerQuiet = 0;  // steps inside dialogs, and buttons there that opened nothing
    std::deque<std::function<void(CDialogDriver&)>> m_scripts;  // for the dialogs a Run opens, in turn
    // Where a dialog's OK stored what no dialog of its own shows again: true when it reads the box's
    // stored text there (again: the box shows there), false for the dialogs it does not know.
    std::function<bool(const CDialogKind&, const CBox&, bool& again, CString& shown)> m_storedElsewhere;
};

// Every dialog that a button of a workflow page of a sample case opens.
TEST_F(DialogNumberWalk, EveryBoxOfThePagesDialogsRefusesOrStoresWhatIsTyped) {
    Start();
    if (HasFatalFailure()) return;
    CListCtrl& list = m_view->GetListCtrl();
    int cases = 0;
    for (int row = 0; row < list.GetItemCount(); ++row) {
        CTreeItem* item = m_view->ItemOfRow(row);
        if (!item || item->level > 1) continue;
        bool opened = false;
        Ui().Reset();
        Ui().OnDialog(CDlgMenu::IDD, [&](CDialogDriver& d) {
            opened = true;
            auto& menu = static_cast<CDlgMenu&>(d.Dialog());
            m_menu = &menu;
            std::vector<int> workflows;
            for (int w = 0; w < CDlgMenu::kWorkflows; ++w)
                if (CWnd* b = menu.GetDlgItem(CDlgMenu::IDC_WORKFLOW0 + w); b && b->IsWindowEnabled()) workflows.push_back(w);
            for (int w : workflows) {
                if (menu.IsEnded()) break;
                if (menu.m_nWorkflow != w) menu.SwitchWorkflow(w);
                if (!menu.m_pHost || menu.m_nWorkflow != w) continue;
                int tabId = 0, count = 1;
                for (int id : {1151, 1148, 1618})
                    if (auto* tabs = dynamic_cast<CTabCtrl*>(menu.m_pHost->GetDlgItem(id))) {
                        tabId = id;
                        count = tabs->GetItemCount();
                        break;
                    }
                for (int t = 0; t < count && !menu.IsEnded(); ++t) {
                    // The page as the walk found it, brought back before each click.
                    std::function<void()> back = [&menu, w, t, tabId] {
                        if (menu.IsEnded()) return;
                        // A page that asks as it opens (the fee tab's rebuild) is answered No, as
                        // every question on the way is.
                        CUiDriver::Boxes().DeclineUnqueued(true);
                        if (menu.m_nWorkflow != w) menu.SwitchWorkflow(w);
                        if (!menu.m_pHost || !tabId) return;
                        if (auto* tabs = dynamic_cast<CTabCtrl*>(menu.m_pHost->GetDlgItem(tabId)); tabs && tabs->GetCurSel() != t)
                            CDialogDriver(*menu.m_pHost).SelectTab(tabId, t);
                        CUiDriver::Pump();
                    };
                    back();
                    WalkButtons(menu, w, t, back, "case " + std::to_string(row) + " w" + std::to_string(w) + "-t" + std::to_string(t));
                }
            }
            if (!menu.IsEnded()) menu.OnCancel();
            if (!menu.IsEnded()) menu.EndDialog(IDCANCEL);
            m_menu = nullptr;
        });
        CUiDriver::Boxes().DeclineUnqueued(true);
        m_view->OpenItem(item);
        CUiDriver::Pump();
        cases += opened;
        Ui().Reset();
    }
    Stop();
    Report();
    EXPECT_GE(cases, 5) << "the sample cases did not open: the walk would see none of their dialogs";
    EXPECT_GE(m_dialogs.size(), 10u) << "the walk met fewer dialogs than the sample cases' pages open";
    ExpectFilledFirstWalked();
    ExpectNoneWalkedOfNotReached();
    EXPECT_TRUE(m_faults.empty()) << m_faults.size() << " boxes took or told what they should not (table above)";
}

// Every editor a cell of a plan grid opens (a settlement, rehabilitation or billing plan) in the
// sample cases, a refused text leaving the case unmarked.
TEST_F(DialogNumberWalk, EveryBoxOfThePagesPlanCellEditorsRefusesOrStoresWhatIsTyped) {
    Start();
    if (HasFatalFailure()) return;
    m_watchModified = true;
    EachPageOfEachCase([this](CDlgMenu& menu, const std::function<void()>& back, const std::string& where) {
        WalkPlanCells(menu, back, where);
    });
    Stop();
    Report();
    for (const UINT id : {261u, 264u, 281u, 305u, 306u, 309u, 372u, 407u, 487u})
        EXPECT_TRUE(Walked(id)) << id << " was not walked";
    ExpectFilledFirstWalked();
    ExpectNoneWalkedOfNotReached();
    EXPECT_TRUE(m_faults.empty()) << m_faults.size() << " boxes took or told what they should not (table above)";
}

// The history's change of rows chosen together, in the sample cases' loans; and a known guarantor
// changed, a dialog deeper than the pages' walk goes.
TEST_F(DialogNumberWalk, EveryBoxOfThePagesHistoryChangeOfChosenRowsRefusesOrStoresWhatIsTyped) {
    Start();
    if (HasFatalFailure()) return;
    m_watchModified = true;
    EachPageOfEachCase([this](CDlgMenu& menu, const std::function<void()>& back, const std::string& where) {
        WalkHistoryChanges(menu, back, where);
        WalkComakerEdit(menu, back, where);
    });
    Stop();
    Report();
    for (const UINT id : {(UINT)CChangeTori::IDD, (UINT)CChangeRate::IDD, (UINT)CComakerEdit::IDD})
        EXPECT_TRUE(Walked(id)) << id << " was not walked";
    ExpectFilledFirstWalked();
    ExpectNoneWalkedOfNotReached();
    EXPECT_TRUE(m_faults.empty()) << m_faults.size() << " boxes took or told what they should not (table above)";
}

// The fee tab of the sample cases in the procedure mode (the option that counts a success fee by
// procedure), whose success fee opens a dialog of its own: its buttons and rows walked as the pages'
// walk walks them.
TEST_F(DialogNumberWalk, EveryBoxOfThePagesFeeTabInTheProcedureModeRefusesOrStoresWhatIsTyped) {
    CSettingsStore::Instance().WriteProfileInt("env", "FLAGS", (int)(CMenuCommon::kFlagFeeTab | kProcedureMode));
    Start();
    if (HasFatalFailure()) return;
    m_watchModified = true;
    int w = 0, t = 0;
    EachPageOfEachCase([this, &w, &t](CDlgMenu& menu, const std::function<void()>& back, const std::string& where) {
        CWnd* fees = DialogWalk::FindShownControl(&menu, CMenuComFee::IDC_FEES);
        if (!fees || !dynamic_cast<CMenuComFee*>(fees->GetParent())) return;
        WalkButtons(menu, w, t, back, where);
    }, &w, &t);
    Stop();
    Report();
    EXPECT_TRUE(Walked(CSuccessFeeDlg2::IDD)) << "the success fee of the procedure mode was not walked";
    ExpectFilledFirstWalked();
    ExpectNoneWalkedOfNotReached();
    EXPECT_TRUE(m_faults.empty()) << m_faults.size() << " boxes took or told what they should not (table above)";
}

// The bulk billing window's rows: a debtor row double-clicked with Ctrl held (a quick receipt, which
// asks its day and method), then a remittance row its receipts leave to book.
TEST_F(DialogNumberWalk, EveryBoxOfTheMainWindowsBulkBillingRowsRefusesOrStoresWhatIsTyped) {
    Start();
    if (HasFatalFailure()) return;
    const auto bulk = [this] { m_frame->SendMessage(WM_COMMAND, ID_BATCH); };
    EXPECT_TRUE(WalkDialog(Through(bulk, {BulkRow(0, true)}), "batch row 0 with Ctrl"));
    EXPECT_TRUE(WalkDialog(Through(bulk, {BulkRow(1, false)}), "batch tab 1 row 0"));
    Stop();
    Report();
    for (const UINT id : {(UINT)CDateMethod::IDD, (UINT)CSoukinDetail::IDD}) EXPECT_TRUE(Walked(id)) << id << " was not walked";
    ExpectFilledFirstWalked();
    ExpectNoneWalkedOfNotReached();
    EXPECT_TRUE(m_faults.empty()) << m_faults.size() << " boxes took or told what they should not (table above)";
}

// A task's condition, added in a new task of a new rule, as a case's tasks in the progress chart
// open them: a dialog deeper than the main window's walk goes.
TEST_F(DialogNumberWalk, EveryBoxOfTheMainWindowsTaskConditionRefusesOrStoresWhatIsTyped) {
    Start();
    if (HasFatalFailure()) return;
    const auto chartRow = [this] {
        if (!dynamic_cast<CChartView*>(m_frame->GetActiveView())) m_frame->SendMessage(WM_COMMAND, kChartView);
        CUiDriver::Pump();
        auto* chart = dynamic_cast<CChartView*>(m_frame->GetActiveView());
        if (!chart) return;
        CListCtrl& rows = chart->GetListCtrl();
        for (int r = 0; r < rows.GetItemCount(); ++r)
            if (const CTreeItem* item = chart->ItemOfRow(r); item && !item->IsFolder()) {
                ClickRow(&rows, r, true);
                return;
            }
    };
    const auto click = [](int id) { return [id](CDialog& d) { ClickButton(&d, id); }; };
    // The condition's kind is chosen first, as a clerk chooses it: only a kind that names a text
    // (a deposit's description) shows a box to type into.
    const auto addCondition = [this](CDialog& task) {
        if (!m_scripts.empty())
            m_scripts.front() = [next = std::move(m_scripts.front())](CDialogDriver& d) {
                if (d.Id() == CRuleClear::IDD) d.Select(CRuleClear::IDC_KIND, CClearRule::kindDeposit);
                next(d);
            };
        ClickButton(&task, CRuleSub::IDC_ADD);
    };
    EXPECT_TRUE(WalkDialog(Through(chartRow, {click(CToDoMain::IDC_ADD), click(CInitToDo::IDC_NEW), click(CRuleMain::IDC_ADD),
                                              addCondition}),
                           "view 1004 row 0 > button 1076 > button 1076 > button 1076 > button 1076"));
    Stop();
    Report();
    EXPECT_TRUE(Walked(CRuleClear::IDD)) << "a task's condition was not walked";
    ExpectFilledFirstWalked();
    ExpectNoneWalkedOfNotReached();
    EXPECT_TRUE(m_faults.empty()) << m_faults.size() << " boxes took or told what they should not (table above)";
}

// Every dialog that a command of the main window opens, the options with every page.
TEST_F(DialogNumberWalk, EveryBoxOfTheMainWindowsDialogsRefusesOrStoresWhatIsTyped) {
    Start();
    if (HasFatalFailure()) return;
    // The first case of the list chosen, for the commands that act on the chosen case.
    CCust* first = m_frame->m_debtors.custList.GetSize() > 0 ? m_frame->m_debtors.custList[0] : nullptr;
    ASSERT_NE(first, nullptr);
    auto choose = [this, first] {
        if (auto* view = dynamic_cast<CVeltoView*>(m_frame->GetActiveView())) view->SelectDebtor(first);
    };
    for (const CCommand& c : kCommands)
        if (!WalkDialog([this, &c, choose] {
                choose();
                m_frame->SendMessage(WM_COMMAND, c.id);
            }, c.name))
            m_quiet.push_back(c.name);
    // The progress chart and the to-do list: each row double-clicked, as a clerk opens a case's
    // tasks (bar the chart's folder rows, which fold and unfold) or a task (its confirmation); the
    // to-do list shows the tasks the chart's cases were given.
    for (const UINT viewCommand : {kChartView, kToDoView}) {
        auto show = [this, viewCommand]() -> CWnd* {
            const bool shown = viewCommand == kToDoView ? dynamic_cast<CToDoListView*>(m_frame->GetActiveView()) != nullptr
                                                        : dynamic_cast<CChartView*>(m_frame->GetActiveView()) != nullptr;
            if (!shown) m_frame->SendMessage(WM_COMMAND, viewCommand);
            CUiDriver::Pump();
            return m_frame->GetActiveView();
        };
        auto list = [](CWnd* view) -> CListCtrl* {
            if (auto* toDo = dynamic_cast<CToDoListView*>(view)) return &toDo->m_list;
            auto* chart = dynamic_cast<CChartView*>(view);
            return chart ? &chart->GetListCtrl() : nullptr;
        };
        std::vector<int> rows;
        if (CWnd* view = show())
            for (int r = 0; CListCtrl* l = list(view); ++r) {
                if (r >= l->GetItemCount()) break;
                auto* chart = dynamic_cast<CChartView*>(view);
                const CTreeItem* item = chart ? chart->ItemOfRow(r) : nullptr;
                if (!item || !item->IsFolder()) rows.push_back(r);
            }
        EXPECT_FALSE(rows.empty()) << viewCommand << " shows no row of the sample cases";
        for (int item : rows)
            WalkDialog([show, list, item] {
                if (CListCtrl* l = list(show())) ClickRow(l, item, true);
            }, "view " + std::to_string(viewCommand) + " row " + std::to_string(item));
    }
    m_frame->SendMessage(WM_COMMAND, kScheduleView);
    CUiDriver::Pump();
    if (!WalkDialog([this] {
            if (CWnd* view = m_frame->GetActiveView()) view->SendMessage(WM_COMMAND, kNewScheduleItem);
        }, "schedule new item"))
        m_quiet.push_back("schedule new item");
    Stop();
    Report();
    EXPECT_TRUE(Walked(COptionDlg::IDD)) << "the options were not walked";
    // The restriction behind the administrator's password, as the walk's own setting gives it.
    for (const UINT id : {(UINT)CAlartList::IDD, (UINT)CToDoMain::IDD, (UINT)CScheduleItemDlg::IDD, (UINT)CPermissionDlg::IDD})
        EXPECT_TRUE(Walked(id)) << id << " was not walked";
    ExpectFilledFirstWalked();
    ExpectNoneWalkedOfNotReached();
    EXPECT_TRUE(m_faults.empty()) << m_faults.size() << " boxes took or told what they should not (table above)";
}

// ---- Dialogs the page walk passes by, each reached on purpose ----
// A dialog that opens only on a row of one kind (a lawsuit for overpayment, a labour claim, a house
// among the assets), on a record a list holds (a court-date log's row, a head office) or through the
// menu of a row's right click is met by the page walk first on another row, or not at all: these
// paths go to it straight, in the sample cases given what each needs by the test itself.

// The page of the case window whose template is pageId, brought up by trying each workflow and tab
// in turn: how to bring it back before each click, empty when no workflow shows it.
std::function<void()> CasePage(CDlgMenu& menu, UINT pageId) {
    auto shows = [&menu, pageId] {
        for (CWnd* c : DialogWalk::ShownControls(&menu))
            if (auto* page = dynamic_cast<CDialog*>(c->GetParent()); page && page->GetTemplateId() == pageId) return true;
        return false;
    };
    for (int w = 0; w < CDlgMenu::kWorkflows && !menu.IsEnded(); ++w) {
        CWnd* button = menu.GetDlgItem(CDlgMenu::IDC_WORKFLOW0 + w);
        if (!button || !button->IsWindowEnabled()) continue;
        CUiDriver::Boxes().DeclineUnqueued(true);
        if (menu.m_nWorkflow != w) menu.SwitchWorkflow(w);
        if (!menu.m_pHost || menu.m_nWorkflow != w) continue;
        int tabId = 0, count = 1;
        for (int id : {1151, 1148, 1618})
            if (auto* tabs = dynamic_cast<CTabCtrl*>(menu.m_pHost->GetDlgItem(id))) {
                tabId = id;
                count = tabs->GetItemCount();
                break;
            }
        for (int t = 0; t < count; ++t) {
            std::function<void()> back = [&menu, w, t, tabId] {
                if (menu.IsEnded()) return;
                CUiDriver::Boxes().DeclineUnqueued(true);
                if (menu.m_nWorkflow != w) menu.SwitchWorkflow(w);
                if (!menu.m_pHost || !tabId) return;
                if (auto* tabs = dynamic_cast<CTabCtrl*>(menu.m_pHost->GetDlgItem(tabId)); tabs && tabs->GetCurSel() != t)
                    CDialogDriver(*menu.m_pHost).SelectTab(tabId, t);
                CUiDriver::Pump();
            };
            back();
            if (shows()) return back;
        }
    }
    return {};
}

// The item of a grid whose row shows text in one of its cells (the grid's row 0 is its heading);
// -1 when none.
int ItemShowing(CWnd* list, const char* text) {
    auto* grid = dynamic_cast<CFlxGrid*>(list);
    if (!grid) return -1;
    for (int r = 1; r < grid->rows; ++r)
        for (int c = 0; c < grid->cols; ++c)
            if (const CFlxCellItem* cell = grid->cells[(size_t)r * (size_t)grid->cols + (size_t)c];
                cell && cell->text.Find(text) >= 0)
                return r - 1;
    return -1;
}

// What the walk's paths need that the sample cases lack, given to the open case: a court-date log
// entry on the overpayment lawsuit, two more FAX numbers of its court under other departments, a
// head office the master list holds for the first claim's creditor and a loan in its history, and a
// housing loan under the extension method.
void GiveRarerRecords(CCust& cust) {
    CSaikens* lawsuit = nullptr;
    for (INT_PTR i = 0; i < cust.CreditList.GetSize(); ++i)
        if (((cust.CreditList[i]->flags & CSaikens::procedureMask) >> CSaikens::procedureShift) == 6) lawsuit = cust.CreditList[i];
    if (lawsuit) {
        lawsuit->courtId = 1;
        lawsuit->courtSection = "民事第3部";
        auto* entry = new CAbtHis;
        entry->hearingAt = CTime(JapanMakeTime(2026, 11, 10, 13, 30, 0));
        entry->briefDeadline = "2026/11/1";
        entry->content = "第1回口頭弁論";
        lawsuit->courtLog.Add(entry);
        int fax = 0;
        for (INT_PTR i = 0; i < cust.CreditList.GetSize() && fax < 2; ++i) {
            CSaikens& other = *cust.CreditList[i];
            if (&other == lawsuit) continue;
            other.courtId = 1;
            other.courtSection.Format("民事第%d部", fax + 1);
            other.courtClerkFax.Format("03-3581-000%d", fax + 1);
            ++fax;
        }
    }
    CHontenDatabase& honten = Masters().honten;
    honten.EnsureLoaded();
    if (cust.CreditList.GetSize() > 0 && honten.Main().GetSize() > 0)
        cust.CreditList[0]->credit.headOfficeId = honten.Main()[0]->id;
    // A loan in the first claim's history, to be moved to another debtor's claim.
    if (cust.CreditList.GetSize() > 0 && cust.CreditList[0]->loans.GetSize() == 0) cust.CreditList[0]->loans.Add(new CTrade);
    // A housing loan whose term is extended: its trial asks how the payments are lowered.
    if (cust.Reschedule.homeLoans.GetSize() > 0) {
        cust.Reschedule.homeLoans[0]->Method = 1;
        cust.Reschedule.homeLoans[0]->ExtendedMonth = 24;
    }
    cust.SetModified();
}

// One path: on the page of a case, a row (found by its text) double-clicked, or right-clicked and an
// item of its menu chosen, then the steps inside to the dialog walked.
struct CRarePath {
    UINT dialog;       // the dialog reached
    DWORD caseId;      // the sample case
    UINT page;         // the page's template
    int list;          // the page's list or grid; 0: a button of the page clicked (menu)
    const char* row;   // a text the row shows; empty: the first row
    UINT menu;         // 0: the row double-clicked; else the item of its right-click menu, or the button
    CPath steps;
};

CStep Press(int button) {
    CStep step;
    step.id = button;
    return step;
}
CStep RightClickOf(int list, int item, UINT menu) {
    CStep step;
    step.kind = CStep::RowMenu;
    step.id = list;
    step.item = item;
    step.menu = menu;
    return step;
}
CStep PressOnTab(int tabs, int tab, int button) {
    CStep step = Press(button);
    step.view = CPageOf{1, tabs, tab};
    return step;
}
CStep RowOf(int list, int item) {
    CStep step;
    step.kind = CStep::Row;
    step.id = list;
    step.item = item;
    return step;
}

const CRarePath kRarePaths[] = {
    // The lawsuit for overpayment: its records, the sum for the court's stamp, the log of its hearings
    // and the FAX numbers other claims give its court.
    {451, 0x1001, 271, 1075, "丙ファイナンス", 0, {Press(1076)}},
    {454, 0x1001, 271, 1075, "丙ファイナンス", 0, {RowOf(1075, 0), Press(1566)}},
    {456, 0x1001, 271, 1075, "丙ファイナンス", 0, {Press(1726)}},
    {453, 0x1001, 271, 1075, "丙ファイナンス", 0, {Press(1732), RowOf(1075, 0)}},
    {455, 0x1001, 271, 1075, "丙ファイナンス", 0, {Press(1740)}},
    // A head office the list holds, corrected from the creditor's own dialog.
    {420, 0x1001, 200, 1075, "", 0, {Press(1304), Press(1258), Press(1092)}},
    // The claims grid's right-click: another branch of the creditor.
    {215, 0x1001, 200, 1075, "", 1248, {}},
    // A loan moved to another debtor's claim: the debtor searched for.
    {171, 0x1001, 200, 1075, "", 0, {RightClickOf(1075, 0, 1330), Press(1107)}},
    // The trustee case's labour claim: its own page (wages and retirement pay owed), an unpaid wage added.
    {336, 0x1006, 326, 1075, "従業員乙", 0, {}},
    {359, 0x1006, 326, 1075, "従業員乙", 0, {Press(1076)}},
    // The bankruptcy list's right-click: the creditor of an item corrected.
    {170, 0x1006, 326, 1075, "", 1396, {}},
    // A house among the rehabilitation assets: a mortgage on it added.
    {320, 0x1003, 295, 1075, "一戸建て", 0, {Press(1076)}},
    // The living costs worked out for an address in a city that took in others of other regions.
    {175, 0x1003, 293, 0, "", 1566, {}},
    // The housing loan sheet's second page: the trial of an extended term.
    {323, 0x1003, 296, 1075, "", 0, {PressOnTab(CPropertySheet::IDC_SHEET_TAB, 1, 1355)}},
};

CStep OkStep() {
    CStep step;
    step.kind = CStep::Ok;
    step.id = IDOK;
    return step;
}

// The dialogs reached by the paths and the dialogs they open in turn.
const UINT kRareDialogs[] = {451, 454, 456, 453, 455, 420, 215, 204, 208, 336, 359, 170, 171, 320, 323, 175};

TEST_F(DialogNumberWalk, EveryBoxOfThePagesRarerDialogsRefusesOrStoresWhatIsTyped) {
    // The rehabilitation debtor's ward, in the walk's own merger list, as a city that took in a place
    // of another living-cost region.
    if (FILE* mergers = std::fopen((m_root / "prog" / "gappei.csv").c_str(), "ab")) {
        std::fputs("東京都,千代田区,千代田区|該当無し\r\n", mergers);
        std::fclose(mergers);
    }
    Start();
    if (HasFatalFailure()) return;
    m_walkOnly = std::set<UINT>(std::begin(kRareDialogs), std::end(kRareDialogs));
    CListCtrl& rows = m_view->GetListCtrl();
    std::set<DWORD> opened;
    for (int row = 0; row < rows.GetItemCount(); ++row) {
        CTreeItem* item = m_view->ItemOfRow(row);
        auto* node = item && !item->IsFolder() ? static_cast<CDataFolder*>(item->data) : nullptr;
        if (!node || node->debtorIndex < 0 || node->debtorIndex >= m_frame->m_debtors.custList.GetSize()) continue;
        const DWORD caseId = (DWORD)m_frame->m_debtors.custList[node->debtorIndex]->ID;
        if (std::none_of(std::begin(kRarePaths), std::end(kRarePaths), [caseId](const CRarePath& p) { return p.caseId == caseId; }))
            continue;
        Ui().Reset();
        Ui().OnDialog(CDlgMenu::IDD, [&](CDialogDriver& d) {
            auto& menu = static_cast<CDlgMenu&>(d.Dialog());
            m_menu = &menu;
            opened.insert(caseId);
            if (menu.m_pCust) GiveRarerRecords(*menu.m_pCust);
            for (const CRarePath& p : kRarePaths) {
                if (p.caseId != caseId || menu.IsEnded()) continue;
                const std::function<void()> back = CasePage(menu, p.page);
                if (!back) {
                    ADD_FAILURE() << "case " << std::hex << caseId << std::dec << " shows no page " << p.page;
                    continue;
                }
                auto opener = [&menu, back, &p] {
                    back();
                    if (menu.IsEnded()) return;
                    if (!p.list) {
                        ClickButton(&menu, (int)p.menu);
                        return;
                    }
                    CWnd* list = DialogWalk::FindShownControl(&menu, p.list);
                    const int item = list && *p.row ? ItemShowing(list, p.row) : 0;
                    if (!list || item < 0) return;
                    if (p.menu) RightClickRow(list, item, p.menu);
                    else ClickRow(list, item, true);
                };
                WalkDialog(opener, "case " + std::to_string(row) + " page " + std::to_string(p.page) + " " + std::to_string(p.dialog),
                           p.steps);
            }
            if (!menu.IsEnded()) menu.OnCancel();
            if (!menu.IsEnded()) menu.EndDialog(IDCANCEL);
            m_menu = nullptr;
        });
        CUiDriver::Boxes().DeclineUnqueued(true);
        m_view->OpenItem(item);
        CUiDriver::Pump();
        Ui().Reset();
    }
    Stop();
    Report();
    for (const CRarePath& p : kRarePaths) EXPECT_TRUE(opened.count(p.caseId)) << std::hex << p.caseId << " did not open";
    for (UINT id : kRareDialogs) EXPECT_TRUE(Walked(id)) << id << " was not reached";
    ExpectNoneWalkedOfNotReached();
    EXPECT_TRUE(m_faults.empty()) << m_faults.size() << " boxes took or told what they should not (table above)";
}

// The search result written to a file with the column of the fees asked for over a span: the span is
// asked for as the column is written.
TEST_F(DialogNumberWalk, EveryBoxOfTheMainWindowsRarerDialogsRefusesOrStoresWhatIsTyped) {
    CSettingsStore::Instance().WriteProfileString("env", "Result Items", "期間報酬請求額");
    Start();
    if (HasFatalFailure()) return;
    m_walkOnly = {491};
    m_fileAnswer = (m_root / "result.csv").c_str();
    WalkDialog([this] { m_frame->SendMessage(WM_COMMAND, ID_SEARCH); }, "search", {OkStep(), Press(1241), OkStep()});
    Stop();
    Report();
    EXPECT_TRUE(Walked(491)) << "491 was not reached";
    ExpectNoneWalkedOfNotReached();
    EXPECT_TRUE(m_faults.empty()) << m_faults.size() << " boxes took or told what they should not (table above)";
}

// ---- Windows of their own beside the dialogs (not modal) ----
// The creditor registration beside the case, the keypad beside a history and an address box's aids
// open as windows of their own: the window a click opened is found among the shown windows and the
// walk's next script runs in it, as in a modal dialog.

// Whether a dialog is of the class named (its name's end).
bool OfClass(CDialog& dlg, const char* cls) {
    const std::string name = KindOf(dlg).cls;
    return name == cls || name.ends_with(std::string("::") + cls);
}

// The shown windows of their own of that class.
std::vector<CDialog*> ShownBeside(const char* cls) {
    std::vector<CDialog*> found;
    for (CWnd* w : DialogWalk::TopLevelWindows())
        if (auto* dlg = dynamic_cast<CDialog*>(w); dlg && !dlg->IsModal() && OfClass(*dlg, cls)) found.push_back(dlg);
    return found;
}

// The walk's next script run in the window of its own of that class that open opened.
void DriveBeside(std::deque<std::function<void(CDialogDriver&)>>& scripts, const char* cls, const std::function<void()>& open) {
    const std::vector<CDialog*> before = ShownBeside(cls);
    open();
    CUiDriver::Pump();
    for (CDialog* dlg : ShownBeside(cls)) {
        if (std::find(before.begin(), before.end(), dlg) != before.end() || scripts.empty()) continue;
        auto script = std::move(scripts.front());
        scripts.pop_front();
        CDialogDriver d(*dlg);
        script(d);
        return;
    }
}

// The first loan of the case's first claim, given late damages with agreed dates (its keypad the one
// with agreed dates); false when the case has no claim.
bool GiveAgreedDateLoan(CCust& cust) {
    if (cust.CreditList.GetSize() == 0) return false;
    CSaikens& claim = *cust.CreditList[0];
    if (claim.loans.GetSize() == 0) claim.loans.Add(new CTrade);
    claim.loans[0]->loanFlags = (claim.loans[0]->loanFlags & ~(DWORD)CTrade::flagAdvanceInterest) | CTrade::flagLateDamages;
    return true;
}

// A window of its own as a clerk opens it from the case window: from the page of the template page,
// with the address box's text set first where address is given (one the directory knows names
// candidates; one it does not opens the keypad).
struct CBesideWindow {
    UINT dialog;
    const char* cls;
    UINT page;
    int button;           // the page's button that opens it; 0: the history's keypad
    const char* address;  // the address box's text before the click; null: left as it is
};
const CBesideWindow kBesideWindows[] = {
    {CSelCredit::IDD, "CSelCredit", 200, CMenuComCredit::IDC_ADD, nullptr},
    {CAddressChoice1Dlg::IDD, "CAddressChoice1Dlg", CMenuComCust::IDD, CMenuComCust::IDC_ADDRESS_POPUP, ""},
    {CAddressChoice2Dlg::IDD, "CAddressChoice2Dlg", CMenuComCust::IDD, CMenuComCust::IDC_ADDRESS_POPUP, "見本にない住所"},
    {CCalc1::IDD, "CCalc1", 200, 0, nullptr},
};

// The sample case with claims and loans in their histories.
constexpr DWORD kCaseWithLoans = 0x1001;

// The sample case with loans, opened, and fn run in its window.
void InCaseWithLoans(CVeltoView& view, CMainFrame& frame, const std::function<void(CDlgMenu&)>& fn) {
    CListCtrl& rows = view.GetListCtrl();
    for (int row = 0; row < rows.GetItemCount(); ++row) {
        CTreeItem* item = view.ItemOfRow(row);
        auto* node = item && !item->IsFolder() ? static_cast<CDataFolder*>(item->data) : nullptr;
        if (!node || node->debtorIndex < 0 || node->debtorIndex >= frame.m_debtors.custList.GetSize() ||
            (DWORD)frame.m_debtors.custList[node->debtorIndex]->ID != kCaseWithLoans)
            continue;
        Ui().Reset();
        Ui().OnDialog(CDlgMenu::IDD, [&](CDialogDriver& d) {
            auto& menu = static_cast<CDlgMenu&>(d.Dialog());
            fn(menu);
            if (!menu.IsEnded()) menu.OnCancel();
            if (!menu.IsEnded()) menu.EndDialog(IDCANCEL);
        });
        CUiDriver::Boxes().DeclineUnqueued(true);
        view.OpenItem(item);
        CUiDriver::Pump();
        Ui().Reset();
        return;
    }
    ADD_FAILURE() << "the sample case with loans is not listed";
}

TEST_F(DialogNumberWalk, EveryBoxOfThePagesWindowsOfTheirOwnRefusesOrStoresWhatIsTyped) {
    Start();
    if (HasFatalFailure()) return;
    m_walkOnly = {CSelCredit::IDD, CCalc1::IDD, CEnterComment::IDD, CCalcOption::IDD, CAddressChoice1Dlg::IDD,
                  CAddressChoice2Dlg::IDD};
    // An address aid goes as its choice is made or its close button clicked: its keys and rows are
    // not steps to a dialog under it.
    m_stepped[CDialogKind{CAddressChoice1Dlg::IDD, "CAddressChoice1Dlg"}] = 0;
    m_stepped[CDialogKind{CAddressChoice2Dlg::IDD, "CAddressChoice2Dlg"}] = 0;
    // The creditor registration's company box has no OK of its own: what is typed there names the
    // company of a new branch (新規支店), whose dialog shows it as typed; blanks name none.
    const auto walkCompanyBox = [this](const std::function<void()>& opener) {
        ++m_boxes;
        for (const char* typed : kInputs) {
            bool opened = false;
            CString shown;
            size_t told = 0;
            Run(opener, [&](CDialogDriver& d) {
                CWnd* box = DialogWalk::FindShownControl(&d.Dialog(), CSelCredit::IDC_COMPANY);
                if (!box) return;
                Type(box, typed);
                m_scripts.push_front([&](CDialogDriver& branch) {
                    opened = branch.Id() == CNewCredit::IDD;
                    if (CWnd* name = opened ? DialogWalk::FindShownControl(&branch.Dialog(), CNewCredit::IDC_SHORT) : nullptr)
                        shown = name->GetWindowText();
                });
                const size_t before = Ui().MessageBoxes().size();
                ClickButton(&d.Dialog(), CSelCredit::IDC_NEW_BRANCH);
                CUiDriver::Pump();
                told = Ui().MessageBoxes().size() - before;
            });
            const std::string what = "203 " + std::to_string(CSelCredit::IDC_COMPANY) + " [" + U8(typed) + "] ";
            const CString expected = IsBlankText(typed) ? CString() : CString(typed);
            if (!opened) m_faults.push_back(what + "新規支店 opened no new branch");
            else if (shown != expected) m_faults.push_back(what + "the new branch names the company \"" + U8(shown) + "\"");
            else if (told > 1) m_faults.push_back(what + std::to_string(told) + " messages");
        }
    };
    InCaseWithLoans(*m_view, *m_frame, [this, walkCompanyBox](CDlgMenu& menu) {
        m_menu = &menu;
        ASSERT_TRUE(menu.m_pCust && GiveAgreedDateLoan(*menu.m_pCust));
        for (const CBesideWindow& w : kBesideWindows) {
            const std::function<void()> back = CasePage(menu, w.page);
            if (!back) {
                ADD_FAILURE() << "the case shows no page " << w.page;
                continue;
            }
            std::function<void()> opener;
            if (w.button) {
                opener = [this, &menu, back, &w] {
                    back();
                    if (menu.IsEnded()) return;
                    if (w.address)
                        if (CWnd* box = DialogWalk::FindShownControl(&menu, CMenuComCust::IDC_ADDRESS)) box->SetWindowText(w.address);
                    DriveBeside(m_scripts, w.cls, [&menu, &w] { ClickButton(&menu, w.button); });
                };
            } else {
                opener = Through(
                    [&menu, back] {
                        back();
                        if (menu.IsEnded()) return;
                        if (CWnd* grid = DialogWalk::FindShownControl(&menu, CMenuComCredit::IDC_GRID)) ClickRow(grid, 0, true);
                    },
                    {[](CDialog& sum) {
                         if (CWnd* list = DialogWalk::FindShownControl(&sum, CHistorySum::IDC_LIST)) ClickRow(list, 0, true);
                     },
                     [this, &w](CDialog& history) {
                         DriveBeside(m_scripts, w.cls, [&history] { ClickButton(&history, CHistory::IDC_ADD); });
                     }});
            }
            WalkDialog(opener, "case page " + std::to_string(w.page) + " " + w.cls);
            if (menu.IsEnded()) break;
            if (w.dialog == CSelCredit::IDD) walkCompanyBox(opener);
        }
        m_menu = nullptr;
    });
    Stop();
    Report();
    for (const CBesideWindow& w : kBesideWindows) EXPECT_TRUE(Walked(w.dialog)) << w.cls << " was not reached";
    for (const UINT id : {(UINT)CEnterComment::IDD, (UINT)CCalcOption::IDD}) EXPECT_TRUE(Walked(id)) << id << " was not reached";
    ExpectFilledFirstWalked();
    ExpectNoneWalkedOfNotReached();
    EXPECT_TRUE(m_faults.empty()) << m_faults.size() << " boxes took or told what they should not (table above)";
}

// Each window of its own opened a second time while it shows, then its owner gone under it (the
// case window closed, or its page left for another workflow; the history closed, for its keypad):
// one window shows after the second opening, and none once its owner has gone.
TEST_F(DialogNumberWalk, AWindowOfItsOwnShowsOnceAndGoesWithItsOwner) {
    Start();
    if (HasFatalFailure()) return;
    for (const CBesideWindow& w : kBesideWindows)
        for (const bool pageLeft : {false, true}) {
            if (pageLeft && !w.button) continue;
            SCOPED_TRACE(std::string(w.cls) + (pageLeft ? ", its page left" : ", the case closed"));
            size_t first = 0, second = 0, afterPage = 0;
            InCaseWithLoans(*m_view, *m_frame, [&](CDlgMenu& menu) {
                ASSERT_TRUE(menu.m_pCust && GiveAgreedDateLoan(*menu.m_pCust));
                const std::function<void()> back = CasePage(menu, w.page);
                ASSERT_TRUE(back) << w.page;
                back();
                if (w.address)
                    if (CWnd* box = DialogWalk::FindShownControl(&menu, CMenuComCust::IDC_ADDRESS)) box->SetWindowText(w.address);
                const auto openTwice = [&](CWnd* owner, int button) {
                    ClickButton(owner, button);
                    CUiDriver::Pump();
                    first = ShownBeside(w.cls).size();
                    ClickButton(owner, button);
                    CUiDriver::Pump();
                    second = ShownBeside(w.cls).size();
                };
                if (w.button) {
                    openTwice(&menu, w.button);
                    CUiDriver::Boxes().DeclineUnqueued(true);
                    if (pageLeft) {
                        const int from = menu.m_nWorkflow;
                        for (int other = 0; other < CDlgMenu::kWorkflows && menu.m_nWorkflow == from; ++other)
                            if (CWnd* b = menu.GetDlgItem(CDlgMenu::IDC_WORKFLOW0 + other); other != from && b && b->IsWindowEnabled())
                                menu.SwitchWorkflow(other);
                        CUiDriver::Pump();
                        EXPECT_NE(menu.m_nWorkflow, from) << "no other workflow to leave the page for";
                        afterPage = ShownBeside(w.cls).size();
                    }
                    menu.OnCancel();
                    CUiDriver::Pump();
                    return;
                }
                Ui().OnDialog(CHistorySum::IDD, [](CDialogDriver& sum) {
                    if (CWnd* list = DialogWalk::FindShownControl(&sum.Dialog(), CHistorySum::IDC_LIST)) ClickRow(list, 0, true);
                    if (!sum.Dialog().IsEnded()) sum.End(IDCANCEL);
                });
                Ui().OnDialog(CHistory::IDD, [&](CDialogDriver& history) {
                    openTwice(&history.Dialog(), CHistory::IDC_ADD);
                    history.End(IDCANCEL);
                });
                if (CWnd* grid = DialogWalk::FindShownControl(&menu, CMenuComCredit::IDC_GRID)) ClickRow(grid, 0, true);
            });
            CUiDriver::Pump();
            EXPECT_EQ(first, 1u) << "did not open";
            EXPECT_EQ(second, 1u) << "opened a second time";
            EXPECT_EQ(afterPage, 0u) << "stayed after its page was left";
            EXPECT_TRUE(ShownBeside(w.cls).empty()) << "stayed after its owner closed";
        }
}

// ---- The merge's progress, a window with no box over work that runs ----
// The merge of another place's documents is long work: its window of its own shows while the merge
// runs, and what the clerk does there is done as the merge lets events through.

// The command that merges another place's documents into the folder of documents.
constexpr UINT kMergeDocuments = 32932;
// The other place's files, each under a case's folder (of cases the list does not hold).
const char* const kMergeFiles[] = {"0000000A/a.rtf", "0000000A/b.rtf", "0000000B/c.rtf"};

// act run in the merge's window once it shows its first file (at each pump till then, nothing).
void AtTheMergesFirstFile(std::function<void(CDialog&)> act) {
    CLongWork::OnFirstPumpForTest([act = std::move(act)] {
        auto* window = dynamic_cast<CShowMerge*>(CLongWork::ShownWindow());
        CWnd* file = window ? window->GetDlgItem(CShowMerge::IDC_FILE_NAME) : nullptr;
        if (!file || file->GetWindowText().IsEmpty()) {
            AtTheMergesFirstFile(act);
            return;
        }
        act(*window);
    });
}

TEST_F(DialogNumberWalk, EveryBoxOfTheMainWindowsMergeProgressStopsWithNothingHalfWritten) {
    for (const char* f : kMergeFiles) {
        fs::create_directories((m_root / kMergeFrom / f).parent_path());
        std::FILE* out = std::fopen((m_root / kMergeFrom / f).c_str(), "wb");
        ASSERT_NE(out, nullptr) << f;
        std::fputs(f, out);
        std::fclose(out);
    }
    Start();
    if (HasFatalFailure()) return;
    m_walkOnly = {CShowMerge::IDD};
    const fs::path docs = CodePage::ToUtf8(m_app->m_strDoc);
    // The merge asked for with the other place named, act done in its window at its first file.
    const auto merge = [this](std::function<void(CDialog&)> act) {
        return Through(
            [this, act] {
                AtTheMergesFirstFile(act);
                m_frame->SendMessage(WM_COMMAND, kMergeDocuments);
                CLongWork::OnFirstPumpForTest(nullptr);
            },
            {[](CDialog& folder) {
                FillFirst(folder, 0);
                ClickButton(&folder, IDOK);
            }});
    };
    EXPECT_TRUE(WalkDialog(merge([this](CDialog& window) {
                               if (m_scripts.empty()) return;
                               auto script = std::move(m_scripts.front());
                               m_scripts.pop_front();
                               CDialogDriver d(window);
                               script(d);
                           }),
                           "document-folders > OK"));
    // 中止, and the close box answered Yes, stop the merge after the file it copies; answered No,
    // the merge goes on. Each file is in the folder of documents whole, or not at all.
    struct CStopRow {
        const char* how;
        int answer;  // the answer to the close box's question; 0: 中止 clicked
        const char* told;
        size_t copied;
    };
    const CStopRow rows[] = {
        {"中止", 0, "中止しました。それまでに1件のファイルをコピーしました。", 1},
        {"close box, Yes", IDYES, "中止しました。それまでに1件のファイルをコピーしました。", 1},
        {"close box, No", IDNO, "書類の結合が終わりました。3件のファイルをコピーしました。", 3},
    };
    for (const CStopRow& row : rows) {
        SCOPED_TRACE(row.how);
        std::error_code ignored;
        for (const char* f : kMergeFiles) fs::remove_all(docs / fs::path(f).parent_path(), ignored);
        Ui().Reset();
        Ui().OnDialog(CSelectFolder::IDD, [](CDialogDriver& d) {
            d.SetText(CSelectFolder::IDC_FOLDER, fs::absolute(kMergeFrom).c_str());
            d.Click(IDOK);
        });
        if (row.answer) Ui().AnswerMessageBox(row.answer);
        bool pressed = false;
        AtTheMergesFirstFile([&](CDialog& window) {
            pressed = true;
            if (row.answer) UiInput::CloseByDesktop(&window);
            else CDialogDriver(window).Click(IDCANCEL);
        });
        m_frame->SendMessage(WM_COMMAND, kMergeDocuments);
        CLongWork::OnFirstPumpForTest(nullptr);
        CUiDriver::Pump();
        m_lastBoxes = Ui().MessageBoxes();
        Ui().ExpectNoLeftovers();
        Ui().Reset();
        EXPECT_TRUE(pressed);
        ASSERT_FALSE(m_lastBoxes.empty());
        EXPECT_EQ(U8(m_lastBoxes.back().text), U8(row.told));
        size_t copied = 0;
        for (const char* f : kMergeFiles) {
            std::FILE* in = std::fopen((docs / f).c_str(), "rb");
            if (!in) continue;
            ++copied;
            char bytes[64] = {};
            const size_t n = std::fread(bytes, 1, sizeof bytes - 1, in);
            std::fclose(in);
            EXPECT_EQ(std::string(bytes, n), f) << "copied in part";
        }
        EXPECT_EQ(copied, row.copied);
        EXPECT_TRUE(ShownBeside("CShowMerge").empty()) << "the merge's window stayed";
    }
    Stop();
    Report();
    EXPECT_TRUE(Walked(CShowMerge::IDD)) << "the merge's progress was not reached";
    ExpectNoneWalkedOfNotReached();
    EXPECT_TRUE(m_faults.empty()) << m_faults.size() << " boxes took or told what they should not (table above)";
}

// ---- The template catalogue's progress over its download ----
// The case window's documents (その他) fetch the catalogue of templates from the office's web server:
// here a server of the test's own on this machine, serving a catalogue nothing signed for.

// act run in the work's window at the first pump of the next long work.
void AtTheWorksFirstPump(std::function<void(CDialog&)> act) {
    CLongWork::OnFirstPumpForTest([act = std::move(act)] {
        if (auto* window = dynamic_cast<CDialog*>(CLongWork::ShownWindow())) act(*window);
    });
}

TEST_F(DialogNumberWalk, EveryBoxOfThePagesTemplateCatalogueProgressStopsWithNothingWritten) {
    if (!HttpFileServer::Available()) GTEST_SKIP() << "python3 is not installed: no web server to serve the catalogue";
    const fs::path web = m_root / "web";
    fs::create_directories(web / "velto4");
    if (std::FILE* out = std::fopen((web / "velto4/shorui.csv").c_str(), "wb")) {
        std::fputs("闘う書式,fight.TXT,闘う書式,,全国,2024/01/01,,4,,\r\n", out);
        std::fclose(out);
    }
    HttpFileServer server(web.string());
    ASSERT_NE(server.Port(), 0u);
    CSettingsStore::Instance().WriteProfileString("env", "WebServer", server.Url().c_str());
    CSettingsStore::Instance().WriteProfileString("env", "PublisherKey", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=");
    Start();
    if (HasFatalFailure()) return;
    m_walkOnly = {CConnectShorui::IDD};
    const fs::path catalogue = fs::path(CodePage::ToUtf8(m_app->m_strOther)) / "shorui.csv";
    if (std::FILE* out = std::fopen(catalogue.c_str(), "wb")) {
        std::fputs("old", out);
        std::fclose(out);
    }
    const auto catalogueNow = [&catalogue] {
        std::string bytes;
        if (std::FILE* in = std::fopen(catalogue.c_str(), "rb")) {
            char chunk[256];
            for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;) bytes.append(chunk, n);
            std::fclose(in);
        }
        return bytes;
    };
    // 中止, and the close box answered Yes, stop the fetch without a word; answered No, the fetch
    // goes on and tells that it failed (nothing signed for the catalogue), as it does when the case
    // window is asked to close under it (the case window waits for the work). The catalogue of the
    // last fetch stays as it was.
    struct CStopRow {
        const char* how;
        int answer;  // the answer to the close box's question; 0: 中止 clicked; -1: the case window's close box
        const char* told;  // empty: nothing
    };
    const CStopRow rows[] = {
        {"中止", 0, ""},
        {"close box, Yes", IDYES, ""},
        {"close box, No", IDNO, "情報の取得に失敗しました。"},
        {"the case window's close box", -1, "情報の取得に失敗しました。"},
    };
    InCaseWithLoans(*m_view, *m_frame, [&](CDlgMenu& menu) {
        m_menu = &menu;
        const std::function<void()> back = CasePage(menu, CMenuEtcDoc::IDD);
        ASSERT_TRUE(back) << "the case shows no page of documents";
        EXPECT_TRUE(WalkDialog(
            [this, &menu, back] {
                back();
                if (menu.IsEnded()) return;
                AtTheWorksFirstPump([this](CDialog& window) {
                    if (m_scripts.empty()) return;
                    auto script = std::move(m_scripts.front());
                    m_scripts.pop_front();
                    CDialogDriver d(window);
                    script(d);
                });
                ClickButton(&menu, CMenuEtcDoc::IDC_DOWNLOAD);
                CLongWork::OnFirstPumpForTest(nullptr);
            },
            "case page 377 button 1758"));
        for (const CStopRow& row : rows) {
            SCOPED_TRACE(row.how);
            back();
            Ui().Reset();
            if (row.answer > 0) Ui().AnswerMessageBox(row.answer);
            bool pressed = false;
            AtTheWorksFirstPump([&](CDialog& window) {
                pressed = OfClass(window, "CConnectShorui");
                if (row.answer < 0) UiInput::CloseByDesktop(&menu);
                else if (row.answer) UiInput::CloseByDesktop(&window);
                else CDialogDriver(window).Click(CConnectShorui::IDC_STOP);
            });
            ClickButton(&menu, CMenuEtcDoc::IDC_DOWNLOAD);
            CLongWork::OnFirstPumpForTest(nullptr);
            CUiDriver::Pump();
            EXPECT_TRUE(pressed);
            const std::vector<CMessageBoxRecord> boxes = Ui().MessageBoxes();
            Ui().ExpectNoLeftovers();
            Ui().Reset();
            // The close box's question, then what the fetch told.
            const size_t asked = row.answer > 0 ? 1 : 0;
            EXPECT_EQ(boxes.size() > asked ? U8(boxes.back().text) : std::string(), U8(row.told));
            EXPECT_EQ(catalogueNow(), "old");
            EXPECT_TRUE(ShownBeside("CConnectShorui").empty()) << "the catalogue's window stayed";
            EXPECT_FALSE(menu.IsEnded()) << "the case window closed under the fetch";
            if (menu.IsEnded()) break;
        }
        m_menu = nullptr;
    });
    Stop();
    Report();
    EXPECT_TRUE(Walked(CConnectShorui::IDD)) << "the catalogue's progress was not reached";
    ExpectNoneWalkedOfNotReached();
    EXPECT_TRUE(m_faults.empty()) << m_faults.size() << " boxes took or told what they should not (table above)";
}

}  // namespace
}  // namespace dialog_number_walk

// ---- Dialogs a clerk meets away from the pages' buttons ----
// A document whose template's script asks its questions as the document is made, a new debtor
// registered, the templates of the server, and the pages that show inside another window.
#include "app/NewDebtor.h"
#include "controls/Prompts.h"
#include "documents/engine/dialogs/DocumentSession.h"
#include "documents/engine/dialogs/MenuEtc.h"
#include "documents/engine/dialogs/SearchDoc.h"
#include "documents/engine/dialogs/SelectCredit.h"
#include "workflows/common/CustInfo.h"
#include "workflows/common/MenuComCust.h"
#include "workflows/rehabilitation/dialogs/RescheCleanUp.h"
#include "workflows/rehabilitation/dialogs/SeisanEstate.h"

// The common workflow's registrar, run again to give back its new-debtor dialog.
void RegisterCommonWorkflow();

namespace dialog_number_walk {
namespace {

// The walk's own template: one document whose script asks a choice typed or picked, a choice of one
// and a choice of several, in that order, each answer put into the document.
const char kWalkCategory[] = "歩行確認";
const char kWalkDefinition[] = "歩行確認_三つの質問.TXT";
const char kWalkTemplate[] = "歩行確認_三つの質問.rtf";

void WriteWalkTemplate(const fs::path& templates) {
    const CString definition = CString("\"") + kWalkCategory + "\",\"三つの質問\",\"" + kWalkTemplate +
                               "\",\"質問を三つする書類\",0,0,0\r\n"
                               "#INPUT_STR \"〇色〇\",\"色は？\",\"赤|青\"\r\n"
                               "#SELECT \"〇形〇\",\"形は？\",\"丸|角\"\r\n"
                               "#MULTI \"〇数〇\",\"数は？\",\"一|二|三\"\r\n";
    const CString rtf = "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fnil\\fcharset128 MS;}}\\f0 〇色〇 〇形〇 〇数〇\\par }";
    for (const auto& [name, bytes] : {std::pair<const char*, CString>{kWalkDefinition, definition}, {kWalkTemplate, rtf}})
        if (FILE* f = std::fopen((templates / CodePage::ToUtf8(CString(name))).c_str(), "wb")) {
            std::fwrite(bytes.str().data(), 1, bytes.str().size(), f);
            std::fclose(f);
        }
}

// A row of a list box, by its text; -1 when none shows it.
int ListRowOf(CWnd* list, const char* text) {
    auto* box = dynamic_cast<CListBox*>(list);
    if (!box) return -1;
    for (int i = 0; i < box->GetCount(); ++i) {
        CString row;
        box->GetText(i, row);
        if (row == text) return i;
    }
    return -1;
}

class DialogNumberWalkElsewhere : public DialogNumberWalk {
protected:
    // A page shown inside a window (the host of a workflow, a page of a dialog): reached, with no box
    // of its own to type into (one it had would be walked as a dialog's).
    void ReachPage(CDialog& page, const std::string& where) {
        EXPECT_TRUE(DialogWalk::ShownTypingEdits(&page).empty()) << page.GetTemplateId() << " shows boxes to type into";
        m_dialogs.emplace(KindOf(page), where + " (a page)");
    }

    // The sample case caseId (0: the first of the list) opened, fn given its window; the case closed after.
    void InCase(DWORD caseId, const std::function<void(CDlgMenu&)>& fn) {
        CListCtrl& rows = m_view->GetListCtrl();
        for (int row = 0; row < rows.GetItemCount(); ++row) {
            CTreeItem* item = m_view->ItemOfRow(row);
            auto* node = item && !item->IsFolder() ? static_cast<CDataFolder*>(item->data) : nullptr;
            if (!node || node->debtorIndex < 0 || node->debtorIndex >= m_frame->m_debtors.custList.GetSize()) continue;
            if (caseId && (DWORD)m_frame->m_debtors.custList[node->debtorIndex]->ID != caseId) continue;
            bool opened = false;
            Ui().Reset();
            Ui().OnDialog(CDlgMenu::IDD, [&](CDialogDriver& d) {
                auto& menu = static_cast<CDlgMenu&>(d.Dialog());
                m_menu = &menu;
                opened = true;
                fn(menu);
                if (!menu.IsEnded()) menu.OnCancel();
                if (!menu.IsEnded()) menu.EndDialog(IDCANCEL);
                m_menu = nullptr;
            });
            CUiDriver::Boxes().DeclineUnqueued(true);
            m_view->OpenItem(item);
            CUiDriver::Pump();
            Ui().Reset();
            EXPECT_TRUE(opened) << std::hex << caseId << " did not open";
            return;
        }
        ADD_FAILURE() << std::hex << caseId << " is not among the sample cases";
    }
};

// The walk's own document made from the other documents' page of a case (その他, F8): its script
// asks a choice typed or picked, a choice of one and a choice of several, each after the one before
// is answered.
TEST_F(DialogNumberWalkElsewhere, EveryBoxOfADocumentScriptsQuestionsRefusesOrStoresWhatIsTyped) {
    WriteWalkTemplate(m_root / "prog" / "TEMPLATE");
    Start();
    if (HasFatalFailure()) return;
    m_walkOnly = {CInputSelect::IDD, CSelectBox::IDD, CMultiBox::IDD};
    InCase(0, [this](CDlgMenu& menu) {
        const std::function<void()> back = CasePage(menu, CMenuEtcDoc::IDD);
        ASSERT_TRUE((bool)back) << "no page shows the template folder's documents";
        if (auto* host = dynamic_cast<CMenuEtc*>(menu.m_pHost.get())) ReachPage(*host, "case 0 w6");
        auto opener = [&menu, back] {
            back();
            if (menu.IsEnded()) return;
            CWnd* categories = DialogWalk::FindShownControl(&menu, CMenuEtcDoc::IDC_CATEGORIES);
            const int category = ListRowOf(categories, kWalkCategory);
            if (category < 0 || !ClickRow(categories, category, false)) return;
            CWnd* documents = DialogWalk::FindShownControl(&menu, CMenuEtcDoc::IDC_DOCUMENTS);
            if (!documents || !ClickRow(documents, 0, false)) return;
            ClickButton(&menu, CMenuEtcDoc::IDC_CREATE);
        };
        // Each question's OK asks the next: the walk goes on into them from the first.
        EXPECT_TRUE(WalkDialog(opener, "case 0 w6-t1 walk template, button " + std::to_string(CMenuEtcDoc::IDC_CREATE)));
    });
    Stop();
    Report();
    for (const UINT id : {(UINT)CInputSelect::IDD, (UINT)CSelectBox::IDD, (UINT)CMultiBox::IDD, (UINT)CMenuEtc::IDD})
        EXPECT_TRUE(Walked(id)) << id << " was not reached";
    ExpectNoneWalkedOfNotReached();
    EXPECT_TRUE(m_faults.empty()) << m_faults.size() << " boxes took or told what they should not (table above)";
}

// A new debtor registered from the main window (新規債務者): each OK makes a case, in the walk's own
// copy of the data folder, which the other walks never see. The common workflow's debtor dialog
// first, then the plain form the program falls back on where no workflow gives one.
TEST_F(DialogNumberWalkElsewhere, EveryBoxOfTheNewDebtorRefusesOrStoresWhatIsTyped) {
    Start();
    if (HasFatalFailure()) return;
    m_walkOnly = {CCustInfo::IDD};
    const auto newDebtor = [this] { m_frame->SendMessage(WM_COMMAND, ID_VIEW_NEWDEBTOR); };
    // What an OK stored is seen where a clerk sees a new case: on its own debtor page, opened from
    // the list; the boxes the page shows read there. An OK that made no case stored nothing.
    INT_PTR cases = m_frame->m_debtors.custList.GetSize();
    m_storedElsewhere = [this, &cases](const CDialogKind& kind, const CBox& b, bool& again, CString& shown) {
        if (kind.id != CCustInfo::IDD) return false;
        again = false;
        const INT_PTR now = m_frame->m_debtors.custList.GetSize();
        if (now <= cases) return true;
        cases = now;
        CListCtrl& rows = m_view->GetListCtrl();
        for (int row = 0; row < rows.GetItemCount(); ++row) {
            CTreeItem* item = m_view->ItemOfRow(row);
            auto* node = item && !item->IsFolder() ? static_cast<CDataFolder*>(item->data) : nullptr;
            if (!node || node->debtorIndex != now - 1) continue;
            Ui().Reset();
            Ui().OnDialog(CDlgMenu::IDD, [&](CDialogDriver& d) {
                auto& menu = static_cast<CDlgMenu&>(d.Dialog());
                if (!CasePage(menu, CMenuComCust::IDD)) return;
                // A box the page greys (a company's president for a person) still shows what it holds.
                for (CWnd* c : DialogWalk::ShownControls(&menu))
                    if (auto* page = dynamic_cast<CDialog*>(c->GetParent()); page && page->GetTemplateId() == CMenuComCust::IDD)
                        if (CWnd* e = page->GetDlgItem(b.id); e && e->IsWindowVisible()) {
                            again = true;
                            shown = e->GetWindowText();
                            break;
                        }
                if (!menu.IsEnded()) menu.OnCancel();
                if (!menu.IsEnded()) menu.EndDialog(IDCANCEL);
            });
            CUiDriver::Boxes().DeclineUnqueued(true);
            m_view->OpenItem(item);
            CUiDriver::Pump();
            Ui().Reset();
            break;
        }
        return true;
    };
    EXPECT_TRUE(WalkDialog(newDebtor, "new-debtor"));
    {
        struct Restore {
            ~Restore() { RegisterCommonWorkflow(); }
        } restore;
        RegisterNewDebtorDialog({});
        EXPECT_TRUE(WalkDialog(newDebtor, "new-debtor without the common workflow's dialog"));
    }
    m_storedElsewhere = nullptr;
    Stop();
    Report();
    for (const char* cls : {"CCustInfo", "CPlainNewDebtorForm"})
        EXPECT_TRUE(std::any_of(m_dialogs.begin(), m_dialogs.end(),
                                [cls](const auto& d) { return d.first.id == CCustInfo::IDD && d.first.cls.ends_with(cls); }))
            << cls << " was not reached";
    ExpectFilledFirstWalked();
    ExpectNoneWalkedOfNotReached();
    EXPECT_TRUE(m_faults.empty()) << m_faults.size() << " boxes took or told what they should not (table above)";
}

// The templates the server offers, from the other documents' page (ダウンロード...): the catalogue
// served from the walk's own copy instead of the server, one document in it for the page's own
// screen.
TEST_F(DialogNumberWalkElsewhere, EveryBoxOfTheServersTemplatesRefusesOrStoresWhatIsTyped) {
    Start();
    if (HasFatalFailure()) return;
    CDocumentSession* session = DocumentSession();
    ASSERT_NE(session, nullptr);
    const auto fetch = session->fetchVerified;
    session->fetchVerified = [](const char* path, std::string& bytes, const std::function<bool()>&) {
        bytes = CString(path).Find("shorui.csv") >= 0
                    ? CString("歩行確認の書類,歩行確認_取得.TXT,闘う書式,,全国,2026/01/01,,4.1,,取得の確認\r\n").str()
                    : CString("\"歩行確認\",\"取得\",\"歩行確認_取得.rtf\",\"取得の確認\",0,0,0\r\n").str();
        return true;
    };
    m_walkOnly = {CDownloadable::IDD};
    InCase(0, [this](CDlgMenu& menu) {
        const std::function<void()> back = CasePage(menu, CMenuEtcDoc::IDD);
        ASSERT_TRUE((bool)back) << "no page shows the template folder's documents";
        EXPECT_TRUE(WalkDialog([&menu, back] {
            back();
            if (!menu.IsEnded()) ClickButton(&menu, CMenuEtcDoc::IDC_DOWNLOAD);
        }, "case 0 w6-t1 button " + std::to_string(CMenuEtcDoc::IDC_DOWNLOAD)));
    });
    session->fetchVerified = fetch;
    Stop();
    Report();
    EXPECT_TRUE(Walked(CDownloadable::IDD)) << "the server's templates were not reached";
    ExpectNoneWalkedOfNotReached();
    EXPECT_TRUE(m_faults.empty()) << m_faults.size() << " boxes took or told what they should not (table above)";
}

// Windows that show inside another or beside it, with no box of their own: the register documents'
// page of the liquidation estate's category row (不動産), and the progress of the documents page's
// 同期 (a window beside the case while the folder is read).
TEST_F(DialogNumberWalkElsewhere, PagesAndProgressWithoutBoxesAreReached) {
    Start();
    if (HasFatalFailure()) return;
    // The rehabilitation case's liquidation page: the real estate's category row double-clicked.
    InCase(0x1003, [this](CDlgMenu& menu) {
        const std::function<void()> back = CasePage(menu, CRescheCleanUp::IDD);
        ASSERT_TRUE((bool)back) << "no page shows the liquidation list";
        Run([&menu, back] {
            back();
            if (menu.IsEnded()) return;
            CWnd* list = DialogWalk::FindShownControl(&menu, CRescheCleanUp::IDC_LIST);
            const int item = list ? ItemShowing(list, "不動産（") : -1;
            if (item >= 0) ClickRow(list, item, true);
        }, [this](CDialogDriver& d) {
            for (CWnd* c : DialogWalk::ShownControls(&d.Dialog()))
                if (auto* page = dynamic_cast<CSeisanDoc*>(c->GetParent()); page && !m_dialogs.count(KindOf(*page)))
                    ReachPage(*page, "case 0x1003 page 295 real estate row");
        });
    });
    // The documents made for the first case: the folder read again.
    // The progress is seen as it shows: it is gone again once the folder is read.
    bool refresh = false;
    size_t refreshBoxes = 0;
    auto watch = std::make_unique<DialogWalk::ShownWindowWatch>([&refresh, &refreshBoxes](CWnd* w) {
        if (auto* dlg = dynamic_cast<CRefreshDlg*>(w); dlg && !refresh) {
            refresh = true;
            refreshBoxes = DialogWalk::ShownTypingEdits(dlg).size();
        }
    });
    InCase(0, [&refresh, &refreshBoxes, this](CDlgMenu& menu) {
        const std::function<void()> back = CasePage(menu, CMenuEtcFilter::IDD);
        ASSERT_TRUE((bool)back) << "no page shows the documents made";
        back();
        ClickButton(&menu, CMenuEtcFilter::IDC_SYNC);
        CUiDriver::Pump();
        if (refresh) {
            EXPECT_EQ(refreshBoxes, 0u) << "the progress shows boxes to type into";
            m_dialogs.emplace(CDialogKind{CRefreshDlg::IDD, "CRefreshDlg"}, "case 0 w6-t0 button " +
                                                                               std::to_string(CMenuEtcFilter::IDC_SYNC) + " (a progress window)");
        }
    });
    watch.reset();
    Stop();
    Report();
    EXPECT_TRUE(Walked(CSeisanDoc::IDD)) << "the register documents' page was not reached";
    EXPECT_TRUE(refresh) << "the folder's progress did not show";
    ExpectNoneWalkedOfNotReached();
}

}  // namespace
}  // namespace dialog_number_walk
