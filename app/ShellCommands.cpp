#include "app/ShellCommands.h"

#include "app/DataFolder.h"

#include <cstring>

#include "app/ShellOpen.h"
#include "app/SmallDialogs.h"
#include "app/search/SearchResult.h"
#include "common/TextConvert.h"
#include "core/Settings.h"
#include "model/Cust.h"
#include "model/CustLock.h"
#include "core/MessageBox.h"
#include "gui/WinApp.h"
#include "model/EveryDebtor.h"

CShellHooks& ShellHooks() {
    static CShellHooks hooks;
    return hooks;
}

void OnBatchProcessing(CDebtorList& debtors, CWnd* frame) {
    // The question counts every debtor of the office, also in folders not opened yet.
    std::vector<CListedDebtor> all;
    if (!EveryDebtor(all)) return;
    if (all.size() > 300 &&
        AfxMessageBox("表示されるまで時間がかかる場合があります。\n一括処理を実行しますか？", MB_YESNO) != IDYES)
        return;
    if (!debtors.LoadAllDebtors(TRUE)) {
        debtors.loadedList.RemoveAll();
        return;
    }
    if (ShellHooks().runBatchWindow) ShellHooks().runBatchWindow(frame, debtors.loadedList);
    debtors.loadedList.RemoveAll();
}

CString UnifyReading(const CString& reading, bool hankaku, bool largeKana, bool noSpaces) {
    CString r = reading;
    ToKatakana(r);
    if (hankaku) ToHankakuKatakana(r);
    if (largeKana) {
        static const char kSmall[] = "ｧｨｩｪｫｬｭｮｯ";
        static const char kLarge[] = "ｱｲｳｴｵﾔﾕﾖﾂ";
        CString out;
        for (const char* p = r.GetString(); *p;) {
            const int n = MbCharLen(p);
            if (n == 1) {
                const char* hit = std::strchr(kSmall, *p);
                out += hit ? kLarge[hit - kSmall] : *p;
            } else {
                out += CString(p, n);
            }
            p += n;
        }
        r = out;
    }
    if (noSpaces) r = RemoveSpaces(r);
    return r;
}

bool ReadingBeforeUnification(const CString& log, CString& reading) {
    const char kMark[] = "読みをカタカナ変更　[";
    const int at = log.Find(kMark);
    if (at < 0) return false;
    const int start = at + (int)std::strlen(kMark);
    const int end = log.Find("]", start);
    if (end < 0) return false;
    reading = log.Mid(start, end - start);
    return true;
}

void OnUnifyReadings(CDebtorList& debtors, CCustLock& lock, CWnd* frame) {
    CYomiOption dlg;
    const INT_PTR answer = dlg.DoModal();
    if (answer != IDOK && answer != CYomiOption::IDC_UNDO) return;
    CWaitCursor wait;
    if (!debtors.LoadAllDebtors(FALSE)) return;
    for (int i = 0; i < debtors.custList.GetSize(); ++i) {
        CCust* c = lock.Open(i, true);
        if (!c) continue;
        const CString before = c->Yomi;
        if (answer == CYomiOption::IDC_UNDO) {
            CString old;
            if (ReadingBeforeUnification(c->caseLog, old)) {
                c->Yomi = old;
                c->SetModified();
            }
        } else {
            c->Yomi = UnifyReading(before, dlg.hankaku != 0, dlg.largeKana != 0, dlg.noSpaces != 0);
            if (c->Yomi != before) {
                CString line;
                line.Format("読みをカタカナ変更　[%s]を[%s]に", (const char*)before, (const char*)c->Yomi);
                c->AddLogLine(line);
            }
        }
        lock.Close();
    }
    if (ShellHooks().refreshList) ShellHooks().refreshList(frame);
}

void OnChangePersonInCharge(CDebtorList& debtors, CCustLock& lock, CWnd* frame) {
    CChangeTantou dlg;
    if (dlg.DoModal() != IDOK) return;
    if (dlg.oldName.IsEmpty()) {
        AfxMessageBox("以前の担当者名が入力されていません", MB_OK);
        return;
    }
    if (dlg.newName.IsEmpty()) {
        AfxMessageBox("新しい担当者名が入力されていません", MB_OK);
        return;
    }
    CWaitCursor wait;
    // Every debtor of the office: cases in folders not read yet would keep the old name. Each is read
    // whole by its open; no whole-list load first.
    std::vector<CListedDebtor> all;
    if (!debtors.EveryDebtor(all, DebtorProgress("債務者のデータを読み込んでいます..."))) return;
    for (const CListedDebtor& d : all) {
        CCust* c = lock.Open(d.index, true);
        if (!c) continue;
        if (ReplaceFirst(c->staffInCharge, dlg.oldName, dlg.newName)) c->SetModified();
        lock.Close();
    }
    if (ShellHooks().refreshList) ShellHooks().refreshList(frame);
}

CString HelpPageUrl(const char* path) {
    CString server = CSettingsStore::Instance().GetProfileString("env", "HelpServer", "https://www.example.jp");
    while (!server.IsEmpty() && server.Right(1) == "/") server = server.Left(server.GetLength() - 1);
    return server + path;
}

void OpenHelpPage(const char* path) {
    // Only an http(s) address reaches the desktop opener.
    const CString url = HelpPageUrl(path);
    if (!IsHttpUrl(url)) return;
    if (SearchHooks().openWithDesktop) SearchHooks().openWithDesktop(url);
}
