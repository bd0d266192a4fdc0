#include "app/OpenCase.h"

#include <filesystem>

#include "app/DlgMenu.h"
#include "app/MainFrame.h"
#include "common/PathUtil.h"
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

namespace {

// Where the file of a case that left path is now, in the data folder or a folder below it: a file of
// its name (a move keeps the name), else one a move had to give the next free name; empty when none
// holds it. Only a file holding the same case counts (its id, and with no id, as files of older
// versions have, its debtor's name too): a file of that name left in 削除済 long ago is not this
// case. Without was, a file of its name. name receives the debtor's name the file holds.
CString FindMovedCaseFile(const CString& path, const CCust* was, CString& name) {
    namespace fs = std::filesystem;
    const CString file = GetFileNameWithExt(path);
    const CString ext = fs::path(ToNativePath(path)).extension().string().c_str();
    auto sameCase = [was](const CCust& head) {
        return !was || (head.ID == was->ID && (was->ID != 0 || head.Name == was->Name));
    };
    CString renamed, renamedName;
    std::error_code ec;
    const fs::path data(ToNativePath(AppFolders().dataFolder));
    for (fs::recursive_directory_iterator it(data, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const CString found = FromNativePath(it->path().string());
        if (IsSamePath(found, path)) continue;
        const bool sameName = GetFileNameWithExt(found).CompareNoCase(file) == 0;
        // Under another name only the case's own id and name tell it: a copy under a new name
        // would otherwise pass for it.
        if (!sameName && (!was || was->ID == 0 || !renamed.IsEmpty() ||
                          CString(it->path().extension().string().c_str()).CompareNoCase(ext) != 0))
            continue;
        CCust head;
        if (!head.LoadHeader(found) || !sameCase(head)) continue;
        if (sameName) {
            name = head.Name;
            return found;
        }
        if (head.Name != was->Name) continue;
        renamed = found;
        renamedName = head.Name;
    }
    name = renamedName;
    return renamed;
}

}  // namespace

CString GoneCaseText(const CString& path, const CCust* was, bool opening, CString* movedTo) {
    CString line, name;
    const CString now = FindMovedCaseFile(path, was, name);
    if (movedTo) *movedTo = now;
    if (!now.IsEmpty()) {
        CString folder = now.Left(PathNameStart(now));
        while (EndsWithPathSeparator(folder)) folder = folder.Left(folder.GetLength() - 1);
        const CString data = WithSeparator(AppFolders().dataFolder);
        CString was = path.Left(PathNameStart(path));
        while (EndsWithPathSeparator(was)) was = was.Left(was.GetLength() - 1);
        // Renamed where it was (another PC's list gave it another name): it went nowhere.
        if (IsSamePath(WithSeparator(was), WithSeparator(folder)))
            line.Format("債務者'%s'のファイル名は'%s'に変わっています", (const char*)name,
                        (const char*)GetFileNameWithExt(now));
        else if (IsSamePath(WithSeparator(folder), data))
            line.Format("債務者'%s'はルートに移動されています", (const char*)name);
        else
            line.Format("債務者'%s'は'%s'フォルダに移動されています", (const char*)name,
                        (const char*)ShownPath(folder.Mid(data.GetLength())));
    } else if (opening) {
        line = "'" + ShownPath(path) + "'が読み込めません";
    } else {
        line.Format("債務者'%s'はもう一覧にありません", (const char*)(was ? was->Name : ShownPath(path)));
    }
    return line;
}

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
