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
    {
        // The counting and the load each meet a case that cannot be read: it is named once, before
        // the window opens (a case the window opens is named as it fails).
        CCaseReadErrors unread;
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

namespace {
// Opens a case of the list to rewrite it: null when it is not held here (another PC has it and the
// clerk gave up or chose to look only, or it cannot be read). The name of one another PC has joins
// passedOver; one that cannot be read is named by its file with the others that cannot, and only
// there. A deleted case is no one's to change.
CCust* OpenToRewrite(CCustLock& lock, int index, CString& passedOver) {
    CCust* c = lock.Open(index, true);
    if (c && !c->openedReadOnly) return c;
    CCustPtrArray* list = AppServices().custList;
    const CCust* listed = list && index < list->GetSize() ? list->GetAt(index) : nullptr;
    if (c) lock.Close();
    // A case whose file left while the clerk was asked has been told as gone.
    if (listed && !lock.left && !(listed->flags & CCust::flagWithdrawn) && !CCaseReadErrors::Met(listed->filePath))
        passedOver += "\n" + listed->Name;
    return nullptr;
}

void TellPassedOver(const CString& passedOver, const char* what) {
    if (passedOver.IsEmpty()) return;
    AfxMessageBox(CString("次の債務者は他のPCで使用中などのため、") + what + "を変更していません。" + passedOver,
                  MB_OK | MB_ICONEXCLAMATION);
}
}  // namespace

void OnUnifyReadings(CDebtorList& debtors, CCustLock& lock, CWnd* frame) {
    CYomiOption dlg;
    const INT_PTR answer = dlg.DoModal();
    if (answer != IDOK && answer != CYomiOption::IDC_UNDO) return;
    // A case file that cannot be read is named once, with the others, when the command ends.
    CCaseReadErrors unread;
    CWaitCursor wait;
    if (!debtors.LoadAllDebtors(FALSE)) return;
    CString passedOver;
    // The pass over every case is long work of its own: the program takes no other command (nor
    // runs a timer) until the last case is written, also while another PC's case is asked about.
    const CDebtorStep step = DebtorProgress("債務者のデータを読み込んでいます...", false);
    const std::vector<CListedDebtor> listed = ListedDebtors(debtors.custList);
    for (size_t i = 0; i < listed.size(); ++i) {
        step((int)i + 1, (int)listed.size());
        CCust* c = OpenToRewrite(lock, listed[i].index, passedOver);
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
        const CString name = c->Name;
        if (!lock.Close()) passedOver += "\n" + name;
    }
    if (ShellHooks().refreshList) ShellHooks().refreshList(frame);
    TellPassedOver(passedOver, "読み");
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
    // A case file that cannot be read is named once, with the others, when the command ends.
    CCaseReadErrors unread;
    CWaitCursor wait;
    // Every debtor of the office: cases in folders not read yet would keep the old name. Each is read
    // whole by its open; no whole-list load first.
    std::vector<CListedDebtor> all;
    if (!debtors.EveryDebtor(all, DebtorProgress("債務者のデータを読み込んでいます..."))) return;
    // The pass over every case is long work of its own and runs to its end: a name half changed over
    // the office would leave the clerk no way to tell which cases still carry the old one.
    const CDebtorStep step = DebtorProgress("債務者のデータを読み込んでいます...", false);
    CString passedOver;
    int done = 0;
    for (const CListedDebtor& d : all) {
        step(++done, (int)all.size());
        CCust* c = OpenToRewrite(lock, d.index, passedOver);
        if (!c) continue;
        if (ReplaceFirst(c->staffInCharge, dlg.oldName, dlg.newName)) c->SetModified();
        const CString name = c->Name;
        if (!lock.Close()) passedOver += "\n" + name;
    }
    if (ShellHooks().refreshList) ShellHooks().refreshList(frame);
    TellPassedOver(passedOver, "担当者名");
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
