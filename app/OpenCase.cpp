#include "app/OpenCase.h"

#include <utility>

#include "app/DlgMenu.h"
#include "app/MainFrame.h"
#include "core/File.h"
#include "core/Exception.h"
#include "core/MessageBox.h"
#include "core/Paths.h"
#include "masters/Masters.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/CustLock.h"
#include "model/Env.h"
#include "schedule/ToDo.h"

void TellCaseGoneAtOpen(const CString& path, const CCust* was) {
    // Copied: the record may leave the list below.
    const CString gone = path;
    CString now;
    AfxMessageBox(GoneCaseText(gone, was, true, &now), MB_OK);
    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    if (!frame) return;
    // The to-do file went along with the case: its set is written where it is now, never back to the
    // old folder (unless a set read from there already holds it).
    if (!now.IsEmpty() && frame->m_debtors.moveToDo) {
        bool held = false;
        for (const auto& set : frame->m_schedule.m_toDoSets.m_sets) held = held || set->HasCustPath(now);
        if (!held) frame->m_debtors.moveToDo(gone, now);
    }
    frame->m_debtors.ReadLevelsAgain();
}

bool OpenDebtorCaseAt(CWnd* parent, int listIndex, int openAtCode, int openAtTab) {
    CCustLock* lock = DebtorAccess().custLock;
    CCustPtrArray* list = DebtorAccess().custList;
    if (!lock || !list || listIndex < 0 || listIndex >= list->GetSize()) return false;
    // Another PC moved or deleted the case since the view that offered it was drawn (the list, a
    // chart, the to-do list, the search results, the billing windows): told as the list tells it.
    if (const CCust* was = list->GetAt(listIndex); was && !PathExists(was->filePath)) {
        TellCaseGoneAtOpen(was->filePath, was);
        return false;
    }
    lock->listIndex = listIndex;
    // Another PC may take the case away while the clerk reads the question of a case it holds: told
    // here as a case gone before the open, with the list made current, once the lock has let go.
    CCust was;
    if (const CCust* listed = list->GetAt(listIndex)) {
        was.ID = listed->ID;
        was.Name = listed->Name;
        was.filePath = listed->filePath;
    }
    auto tellLeft = std::exchange(lock->tellLeft, nullptr);
    CCust* c = lock->Open(listIndex, true);
    lock->tellLeft = std::move(tellLeft);
    if (!c) {
        if (lock->left) TellCaseGoneAtOpen(was.filePath, &was);
        return false;
    }
    if (c->IsHeaderOnly()) {
        AfxMessageBox("仮読み込みしかできていません", MB_OK);
        lock->Close();
        return false;
    }
    // A creditor code moved while the case was held elsewhere or not read reaches it now.
    if (!lock->readOnly) Masters().credits.FollowMovedCodes(*c);
    // So does a head office that went into another while the case was held elsewhere.
    if (!lock->readOnly) Masters().honten.FollowMovedHeadOffices(*c);
    StatusText().SetStatusText(c->Name + "の処理開始");
    // A case without its own account takes the office's account of the current user.
    if (c->transferAccount.BankName.IsEmpty() && c->transferAccount.SubName.IsEmpty())
        c->transferAccount.CopyFrom(UserEnv().env.account);
    {
        CDlgMenu menu(parent);
        menu.m_pCust = c;
        menu.m_nListMark = (c->flags & CCust::flagCheckMark) ? 1 : 0;
        menu.m_bReadOnly = lock->readOnly ? 1 : 0;
        if (openAtCode >= 0) {
            menu.m_bOpenAt = 1;
            menu.m_nOpenAtCode = openAtCode;
            menu.m_nOpenAtTab = openAtTab;
        }
        try {
            menu.DoModal();
        } catch (const CException& e) {
            AfxMessageBox("処理でエラーが発生しました。詳しくはサポートまで電話してください", MB_OK);
            AfxMessageBox(e.GetErrorMessage(), MB_OK | MB_ICONERROR);
        }
    }
    // The lists are saved while the case is still held: a creditor code that the save moves reaches
    // the case before it is written.
    if (ListFileMarks().dirtyMask & 0x800) Masters().credits.SaveIndex();
    if (ListFileMarks().dirtyMask & 0x200) Masters().credits.SaveUserCredits();
    // A head office that went into another, or whose id the maker gave to another company, while the
    // case was open here (a pass on another PC could not reach it) reaches it before it is written.
    if (!lock->readOnly) Masters().honten.FollowMovedHeadOffices(*c);
    // A case shown read-only is never written; the lock knows and only lets go.
    lock->Close();
    StatusText().SetStatusText("");
    return true;
}

bool OpenDebtorCase(CWnd* parent, const CString& path, int openAtCode, int openAtTab, const CCust* was) {
    CCustPtrArray* list = DebtorAccess().custList;
    if (!list) return false;
    // The entry of the file however its path is spelled ("\\" or "/", letter case).
    for (int i = 0; i < list->GetSize(); ++i) {
        CCust* c = (*list)[i];
        if (c && IsSamePath(c->filePath, path)) return OpenDebtorCaseAt(parent, i, openAtCode, openAtTab);
    }
    // A debtor the list does not show (a folder it keeps hidden): its entry is in the list only while
    // the case is open, so that the lock can hold it. An entry left behind would have no row in the
    // tree, and commands over the list would take a case the clerk cannot see.
    auto* c = new CCust;
    if (!c->LoadHeader(path)) {
        delete c;
        // Another PC moved or deleted it since the window found it: told where it is now, as for a
        // case of the list. A file still there that cannot be read is named as it is.
        if (!PathExists(path))
            TellCaseGoneAtOpen(path, was);
        else
            AfxMessageBox("'" + ShownPath(path) + "'が読み込めません", MB_OK);
        return false;
    }
    const int index = (int)list->Add(c);
    const bool opened = OpenDebtorCaseAt(parent, index, openAtCode, openAtTab);
    // A rebuild of the list while the case was open has let the entry go already.
    CCustPtrArray* now = DebtorAccess().custList;
    if (now == list && index < list->GetSize() && list->GetAt(index) == c) {
        CCustLock* lock = DebtorAccess().custLock;
        if (!lock || lock->cust != c) {
            list->SetAt(index, nullptr);
            delete c;
        }
    }
    return opened;
}
