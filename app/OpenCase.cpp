#include "app/OpenCase.h"

#include "app/DlgMenu.h"
#include "core/Exception.h"
#include "core/MessageBox.h"
#include "core/Paths.h"
#include "masters/Masters.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/CustLock.h"
#include "model/Env.h"

bool OpenDebtorCaseAt(CWnd* parent, int listIndex, int openAtCode, int openAtTab) {
    CCustLock* lock = DebtorAccess().custLock;
    CCustPtrArray* list = DebtorAccess().custList;
    if (!lock || !list || listIndex < 0 || listIndex >= list->GetSize()) return false;
    lock->listIndex = listIndex;
    CCust* c = lock->Open(listIndex, true);
    if (!c) return false;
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

bool OpenDebtorCase(CWnd* parent, const CString& path, int openAtCode, int openAtTab) {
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
