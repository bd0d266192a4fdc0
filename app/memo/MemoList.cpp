/*
 * Turns the memo headers or the next negotiation dates of the loaded cases into a dated list,
 * writes it to a text file and hands its path to the desktop hook. OnNegotiationMemoList drives it
 * all: the option dialog supplies the order, the day limit and the kind of list, then
 * BuildMemoList, SortMemoList and WriteMemoListFile run in turn. A date that cannot be read does
 * not stop the run; its message joins one shared vector, reported in a single box before the file
 * is written. Order and day limit are kept in the profile between runs.
 */
#include "app/memo/MemoList.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "app/DataFolder.h"
#include "app/search/SearchConditions.h"
#include "app/search/SearchResult.h"
#include "common/EraDate.h"
#include "core/MessageBox.h"
#include "core/Paths.h"
#include "core/PrivateFile.h"
#include "core/SafeFile.h"
#include "core/Settings.h"
#include "core/Time.h"
#include "gui/MessageBox.h"
#include "gui/WinApp.h"
#include "model/Cust.h"

namespace {

namespace {
void RegisterMemoListTemplates() {
    // UDS_AUTOBUDDY ties the spin to the control created just before it, so the days field must
    // stay directly ahead of the spin in this chain.
    [[maybe_unused]] const bool s_registered = AfxRegisterDialogTemplate(
        CDialogTemplate(CViewHistoryOption::IDD, "交渉メモの表示方法", 186, 80)
            .CheckBox(CViewHistoryOption::IDC_NEWEST, "新しい順に表示", 7, 7, 110, 10)
            .CheckBox(CViewHistoryOption::IDC_RECENT, "最近書き込みした交渉メモ", 7, 22, 110, 10)
            .EditText(CViewHistoryOption::IDC_DAYS, 20, 35, 30, 12, ES_NUMBER | WS_DISABLED)
            .Spin(CViewHistoryOption::IDC_SPIN, 50, 35, 10, 12, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY)
            .LText(-1, "日以内", 64, 37, 30, 8)
            .DefPushButton(IDOK, "OK", 129, 7, 50, 14)
            .PushButton(IDCANCEL, "キャンセル", 129, 25, 50, 14)
            .PushButton(CViewHistoryOption::IDC_TODAY, "今日の交渉", 129, 59, 50, 14));
}
}  // namespace

const char kMemoFileName[] = "交渉メモ.txt";

// Reads a date with the strict reader, keeping its message (caption line included) for the one
// report at the end instead of a box per line.
class CCollectMessages : public CMessageBoxHandler {
public:
    // The handler is in force exactly as long as the object lives. The destructor puts the
    // previous one back, so keep the scope tight: any box raised meanwhile is swallowed and
    // answered with IDOK.
    CCollectMessages() : m_previous(AfxSetMessageBoxHandler(this)) {}
    ~CCollectMessages() override { AfxSetMessageBoxHandler(m_previous); }
    int OnMessageBox(const CString& text, const CString&, UINT) override {
        message = text;
        return IDOK;
    }
    CString message;

private:
    CMessageBoxHandler* m_previous;
};

// Folds an empty date and an unreadable one into kInvalidMoment, so callers test one value. The
// reader's message becomes a single line; without a caption to name the source, the text itself is
// put in front.
LONGLONG ReadDate(const CString& text, const char* caption, std::vector<CString>& bad) {
    CCollectMessages collect;
    const LONGLONG t = ParseDateTimeChecked(text, caption);
    if (t == kInvalidMoment || t == kEmptyMoment) {
        CString line = collect.message;
        line.Replace("\n", " ");
        bad.push_back(caption ? line : text + ":" + line);
        return kInvalidMoment;
    }
    return t;
}

// The next negotiation day a clerk typed, read as every typed date is (never moved onto another day);
// one that names no day is named among the unreadable dates.
LONGLONG ReadTypedDay(const CString& text, std::vector<CString>& bad) {
    __time64_t t = 0;
    if (ReadTypedMoment(text, t)) return t;
    bad.push_back(text + ":日付の指定が不正です");
    return kInvalidMoment;
}

// Whole days from t to now, toward zero (negative for a time after now).
LONGLONG DaysSince(LONGLONG now, LONGLONG t) { return (now - t) / 86400; }

}  // namespace

BEGIN_MESSAGE_MAP(CViewHistoryOption, CDialog)
    ON_BN_CLICKED(CViewHistoryOption::IDC_RECENT, &CViewHistoryOption::OnRecent)
    ON_BN_CLICKED(CViewHistoryOption::IDC_TODAY, &CViewHistoryOption::OnToday)
END_MESSAGE_MAP()

CViewHistoryOption::CViewHistoryOption(CWnd*) : CDialog(IDD, nullptr) {}

void CViewHistoryOption::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SPIN, spin);
    DDX_Check(pDX, IDC_NEWEST, newestFirst);
    DDX_Check(pDX, IDC_RECENT, recentOnly);
    DDX_Text(pDX, IDC_DAYS, days);
}

BOOL CViewHistoryOption::OnInitDialog() {
    // The tick is not stored by itself but derived from the day count, and this must come before
    // the base call, which moves the members into the controls.
    recentOnly = days != 0 ? 1 : 0;
    CDialog::OnInitDialog();
    // The spin can go below zero: in BuildMemoList a limit of -3 keeps only dates at least three
    // whole days ahead.
    spin.SetRange(-100, 100);
    GetDlgItem(IDC_DAYS)->EnableWindow(recentOnly != 0);
    return TRUE;
}

void CViewHistoryOption::OnRecent() {
    GetDlgItem(IDC_DAYS)->EnableWindow(IsDlgButtonChecked(IDC_RECENT) == BST_CHECKED);
}

void CViewHistoryOption::OnOK() {
    if (!UpdateData(TRUE)) return;
    // Zero stands for "no limit" in the memo list, and it also makes the box come up unticked next
    // time.
    if (!recentOnly) days = 0;
    EndDialog(IDOK);
}

void CViewHistoryOption::OnToday() {
    if (!UpdateData(TRUE)) return;
    // The button's own id becomes the result of DoModal, which is how the caller learns that the
    // other list is wanted. Unlike OnOK, the day count goes out as it stands in the field, ticked
    // or not.
    EndDialog(IDC_TODAY);
}

std::vector<CString> MemoHeaderLines(const CString& log) {
    std::vector<CString> lines;
    int start = 0;
    // Stepping by two skips the CR and the LF after it, so the log must use CRLF line ends.
    for (int cr; (cr = log.Find('\r', start)) >= 0; start = cr + 2) {
        CString line = log.Mid(start, cr - start);
        if (line.Left(2) == "☆") lines.push_back(line);
    }
    return lines;
}

CHisList BuildMemoList(const CCustPtrArray& cases, bool today, int days, LONGLONG now, std::vector<CString>& badDates) {
    CHisList out;
    for (int i = 0; i < cases.GetSize(); ++i) {
        const CCust* c = cases[i];
        if (!c) continue;
        const std::vector<CString> headers = MemoHeaderLines(c->caseLog);
        if (today) {
            for (int k = 0; k < c->CreditList.GetSize(); ++k) {
                const CSaikens* s = c->CreditList[k];
                if (!s || s->nextNegotiationDate.IsEmpty()) continue;
                const LONGLONG next = ReadTypedDay(s->nextNegotiationDate, badDates);
                if (next == kInvalidMoment) continue;
                // Dates still to come give zero or a negative count and so pass any limit from 0
                // up. With days 0 at 15:00, a date of midnight today gives 54000 / 86400 = 0 and
                // stays; midnight yesterday gives 1 and is dropped.
                if (DaysSince(now, next) > days) continue;
                const CString& company = s->credit.shortName;
                CString text;
                const CString* found = nullptr;
                // The first header in log order that contains the creditor's short name wins, so
                // the result depends on the order in which the log is kept.
                for (const CString& h : headers)
                    if (ContainsText(h, company)) {
                        found = &h;
                        break;
                    }
                if (found)
                    text.Format("債務者[%s]の債権者[%s]:最後の交渉メモ欄 %s", (const char*)c->Name, (const char*)company,
                                (const char*)*found);
                else
                    text.Format("債務者[%s]の債権者[%s]:最後の交渉メモ欄記載なし", (const char*)c->Name, (const char*)company);
                out.push_back(std::make_unique<CHis>(next, text));
            }
            continue;
        }
        for (const CString& h : headers) {
            const int open = h.Find('(');
            if (open < 0) continue;
            const CString dateText = h.Mid(open + 1);
            CString caption;
            caption.Format("%sの操作履歴欄(%s)", (const char*)c->Name, (const char*)dateText);
            const LONGLONG t = ReadDate(dateText, caption, badDates);
            if (t == kInvalidMoment) continue;
            // Here 0 switches the limit off. With 7, a memo 7 days and 23 hours old still counts
            // as 7 and stays; at 8 full days it goes.
            if (days != 0 && DaysSince(now, t) > days) continue;
            out.push_back(std::make_unique<CHis>(t, c->Name + ":" + h));
        }
    }
    return out;
}

void SortMemoList(CHisList& e, bool newestFirst) {
    // Entries with equal times may change places: 3a, 3b, 1 ascending ends as 1, 3b, 3a. Another
    // algorithm would order such ties differently.
    for (size_t i = 0; i < e.size(); ++i)
        for (size_t j = i + 1; j < e.size(); ++j)
            if (newestFirst ? e[j]->time > e[i]->time : e[j]->time < e[i]->time) std::swap(e[i], e[j]);
}

CString WriteMemoListFile(const CHisList& entries) {
    std::string bytes;
    for (const auto& e : entries) {
        bytes.append(e->text.GetString(), (size_t)e->text.GetLength());
        bytes += "\r\n";
    }
    // A private folder of its own: other users of the machine can neither read nor replace the file.
    return WritePrivateTempFile("velto-memo", kMemoFileName, bytes);
}

void OnNegotiationMemoList(CDebtorList& debtors, CWnd*) {
    CSettingsStore& profile = CSettingsStore::Instance();
    CViewHistoryOption dlg;
    const bool newestBefore = (OptionWords().flags & 0x100000) != 0;
    const int daysBefore = (int)profile.GetProfileInt("env", "ViewDay", 0);
    dlg.newestFirst = newestBefore ? 1 : 0;
    dlg.days = daysBefore;
    const INT_PTR answer = dlg.DoModal();
    if (answer != IDOK && answer != CViewHistoryOption::IDC_TODAY) return;
    // The bit is flipped only when the choice differs from the stored one, so the XOR always lands
    // on the new value. Both settings are saved before loading and survive a failed load.
    if ((dlg.newestFirst != 0) != newestBefore) {
        OptionWords().flags ^= 0x100000;
        profile.WriteProfileInt("env", "FLAGS", (int)OptionWords().flags);
    }
    if (dlg.days != daysBefore) profile.WriteProfileInt("env", "ViewDay", dlg.days);

    CWaitCursor wait;
    const LONGLONG now = CTime::GetCurrentTime().GetTime();
    if (!debtors.LoadAllDebtors(FALSE)) {
        debtors.loadedList.RemoveAll();
        return;
    }
    std::vector<CString> bad;
    CHisList entries = BuildMemoList(debtors.loadedList, answer == CViewHistoryOption::IDC_TODAY, dlg.days, now, bad);
    SortMemoList(entries, dlg.newestFirst != 0);
    // The entries and the messages hold their own strings, so the cases can be released before any
    // box is shown.
    debtors.loadedList.RemoveAll();
    if (!bad.empty()) {
        // One message for every unreadable date instead of one box per line.
        CString msg = "次の日付が読めないため、一覧から除きました。";
        // At most 20 dates are spelled out: 25 bad ones give 20 lines and "ほか5件".
        for (size_t i = 0; i < bad.size() && i < 20; ++i) msg += "\n" + bad[i];
        if (bad.size() > 20) msg.AppendFormat("\nほか%d件", (int)(bad.size() - 20));
        AfxMessageBox(msg, MB_OK | MB_ICONEXCLAMATION);
    }
    const CString path = WriteMemoListFile(entries);
    if (path.IsEmpty()) {
        AfxMessageBox("交渉メモ.txtが作成できませんでした。", MB_OK);
        return;
    }
    // The hook may be unset; the file is then written but not opened.
    if (SearchHooks().openWithDesktop) SearchHooks().openWithDesktop(path);
}

void RegisterMemoListResources() { RegisterMemoListTemplates(); }
