#include "model/CustLock.h"

#include <cerrno>
#include <vector>

#include "core/Paths.h"
#include "core/MessageBox.h"
#include "model/AppServices.h"
#include "model/CaseFiles.h"
#include "model/Cust.h"
#include "model/EveryDebtor.h"
#include "model/GoneCase.h"

namespace {

constexpr UINT kWriteDenyOthers = CFile::modeWrite | CFile::shareDenyWrite;

void ShowReadError(const CCust& c) {
    // The reload failed without a message (file missing or not readable): say why.
    CFile f;
    CFileException fe;
    CString why;
    if (!f.Open(c.filePath, CFile::modeRead | CFile::shareDenyNone, &fe))
        why = fe.GetErrorMessage();
    else
        why = CArchiveException(CArchiveException::genericException).GetErrorMessage();
    // Within a command over many cases, named once with the others when it ends.
    if (CCaseReadErrors::Take(c.filePath, why, false)) return;
    CString msg;
    msg.Format("債務者[%s]（ファイル名%s）の読み込みエラー:%s", (const char*)c.Name, (const char*)ShownPath(c.filePath),
               (const char*)why);
    AfxMessageBox(msg, MB_OK);
}

void ShowNotSaved(const CCust& c) {
    CString msg;
    msg.Format("債務者[%s]の変更は保存されていません。", (const char*)c.Name);
    AfxMessageBox(msg, MB_OK | MB_ICONEXCLAMATION);
}

bool SameCreditor(const CCredit& c, const CString& name, const CString& branch) {
    return c.shortName == name && c.branchName == branch;
}

// Lets take change each claim of the case on this creditor and marks the case modified.
void ReplaceCredit(CCust& c, const CString& name, const CString& branch, const std::function<void(CCredit&)>& take,
                   const CString& newName) {
    bool replaced = false, nameLeft = false;
    for (INT_PTR i = 0; i < c.CreditList.GetSize(); ++i) {
        CSaikens* s = c.CreditList[i];
        if (s && SameCreditor(s->credit, name, branch)) {
            take(s->credit);
            c.SetModified();
            replaced = true;
        }
    }
    for (INT_PTR i = 0; i < c.CreditList.GetSize(); ++i)
        nameLeft = nameLeft || (c.CreditList[i] && c.CreditList[i]->credit.shortName == name);
    // The invoices' lines of a renamed creditor follow its name while no other claim keeps it.
    if (replaced && !nameLeft && c.Demand.RenameInstalmentLines(name, newName)) c.SetModified();
}

// Each case as its file holds it now: a case the list holds in full is read again where another PC
// wrote it since.
void EachCaseAsFiled(const std::vector<CListedDebtor>& debtors, const CDebtorStep& step, const CWholeCaseLook& look) {
    // A case that cannot be read again is named once, with those the walk cannot read.
    CCaseReadErrors unread;
    for (const CListedDebtor& d : debtors)
        if (!d.cust->IsHeaderOnly()) d.cust->ReloadIfNewer(false);
    EachWholeCase(debtors, look, {}, step);
}

bool UsesCreditor(const CCust& c, const CString& name, const CString& branch) {
    for (INT_PTR j = 0; j < c.CreditList.GetSize(); ++j)
        if (c.CreditList[j] && SameCreditor(c.CreditList[j]->credit, name, branch)) return true;
    return false;
}

}  // namespace

CCustLock::CCustLock() {
    askWhenHeld = [](const CString& name) { return DebtorAccess().AskWhenHeld(name); };
    tellLeft = [](const CCust& was) { AfxMessageBox(GoneCaseText(was.filePath, &was, false), MB_OK); };
}

bool CCustLock::TellIfLeft(const CCust& c) {
    if (PathExists(c.filePath)) return false;
    left = true;
    if (tellLeft) {
        // Told by the record as it was: the clerk's answer leaves it untouched.
        CCust was;
        was.ID = c.ID;
        was.Name = c.Name;
        was.filePath = c.filePath;
        tellLeft(was);
    }
    return true;
}

CCustLock::~CCustLock() {
    // The application closes the lock before it ends; here the file is only released.
    file.Abort();
}

void CCustLock::Forget() {
    // Released: a later save of the case outside the lock is no longer refused.
    if (cust) cust->openedReadOnly = false;
    lockedPath.Empty();
    cust = nullptr;
    readOnly = false;
}

CCust* CCustLock::Open(int index, bool lock) {
    listIndex = index;
    left = false;
    CCustPtrArray* list = AppServices().custList;
    if (!list || index < 0 || index >= list->GetSize()) return nullptr;
    if (file.IsOpen() || cust) Close();

    // An empty slot is a debtor that left the list: there is nothing to open.
    CCust* c = list->GetAt(index);
    if (!c) return nullptr;
    bool errorShown = false;
    if (!lock) {
        c->Reload(false, &errorShown);
        return (c->flags & CCust::flagWithdrawn) ? nullptr : c;
    }
    if (c->flags & CCust::flagWithdrawn) return nullptr;
    // The case the clerk chose, as the list knew it: another PC may move it away while the clerk
    // reads the question and file another case at its path, which is not to be opened in its row.
    CCust was;
    was.ID = c->ID;
    was.Name = c->Name;
    was.filePath = c->filePath;
    chosen = &was;
    const bool locked = LockFresh(c);
    chosen = nullptr;
    if (!locked) {
        if (!readOnly) {
            cust = nullptr;
            return nullptr;
        }
        // Looking only at a case whose file left while the clerk was asked: there is nothing to show.
        if (TellIfLeft(*c)) {
            Forget();
            return nullptr;
        }
        bool reloaded = c->Reload(true, &errorShown) != 0;
        if (!reloaded || (c->flags & CCust::flagWithdrawn)) {
            // The copy in memory may be older than the file: it is not shown in its place.
            if (!reloaded && !errorShown) ShowReadError(*c);
            Forget();
            return nullptr;
        }
        if (TellIfAnother(*c, was)) {
            Forget();
            return nullptr;
        }
        c->openedReadOnly = true;
        lockedPath = c->filePath;
        return c;
    }
    return c;
}

bool CCustLock::TellIfAnother(const CCust& c, const CCust& was) {
    if (!asked || IsSameCaseAt(c, was)) return false;
    left = true;
    if (tellLeft) tellLeft(was);
    return true;
}

bool CCustLock::LockFresh(CCust* c) {
    // The file is taken before the case is read, so the locked case is what the file holds.
    if (!TakeFile(c)) return false;
    bool errorShown = false;
    bool reloaded = c->Reload(true, &errorShown, &file) != 0;
    // A case that could not be read in full is never locked: Close would write it over the file.
    if (!reloaded || c->IsHeaderOnly() || (c->flags & CCust::flagWithdrawn)) {
        file.Close();
        if (!(c->flags & CCust::flagWithdrawn) && !errorShown) ShowReadError(*c);
        cust = nullptr;
        return false;
    }
    // Another case filed at the path while the clerk was asked: its file is let go as it is, and the
    // backup beside it, still the chosen case's, is not written over.
    if (chosen && TellIfAnother(*c, *chosen)) {
        file.Close();
        cust = nullptr;
        return false;
    }
    c->openedReadOnly = false;
    lockedPath = c->filePath;
    MakeBackup(*c);
    return true;
}

bool CCustLock::TakeFile(CCust* c) {
    cust = c;
    readOnly = false;
    left = false;
    asked = false;
    CFileException fe;
    while (!file.Open(c->filePath, kWriteDenyOthers, &fe)) {
        if (fe.m_cause != CFileException::sharingViolation) {
            // Gone while the clerk read the question: told as any case that left, nothing read.
            if (asked && TellIfLeft(*c)) return false;
            if (CCaseReadErrors::Take(c->filePath, fe.GetErrorMessage(), false)) return false;
            CString msg;
            msg.Format("債務者[%s]（ファイル名%s）の読み込みエラー:%s", (const char*)c->Name, (const char*)ShownPath(c->filePath),
                       (const char*)fe.GetErrorMessage());
            AfxMessageBox(msg, MB_OK);
            return false;
        }
        int answer = askWhenHeld(c->Name);
        asked = true;
        if (answer == answerRetry) continue;
        if (answer == answerReadOnly) readOnly = true;
        return false;
    }
    return true;
}

void CCustLock::MakeBackup(const CCust& c) {
    // The file as it was when editing began; a copy that fails is reported, the lock stays.
    CString bak = MakeBakPath(c.filePath);
    if (CopyFile(c.filePath, bak, FALSE)) return;
    int err = errno;
    CFileException fe(CFileException::OsErrorToCause(err), err, bak);
    CString msg;
    msg.Format("債務者[%s]のバックアップを作成できませんでした。\n理由：%s", (const char*)c.Name,
               (const char*)fe.GetErrorMessage());
    AfxMessageBox(msg, MB_OK | MB_ICONEXCLAMATION);
}

bool CCustLock::Lock(CCust* c) {
    if (c->IsHeaderOnly()) {
        bool errorShown = false;
        c->Reload(true, &errorShown);
        if (c->IsHeaderOnly()) {
            if (!errorShown) ShowReadError(*c);
            cust = nullptr;
            readOnly = false;
            return false;
        }
    }
    if (!TakeFile(c)) {
        if (readOnly) c->openedReadOnly = true;
        return false;
    }
    c->openedReadOnly = false;
    lockedPath = c->filePath;
    MakeBackup(*c);
    return true;
}

bool CCustLock::Close() {
    if (readOnly) {
        // Nothing edited in a read-only case reaches the file.
        const bool unchanged = !cust || !cust->IsModified();
        Forget();
        return unchanged;
    }
    if (!file.IsOpen()) {
        // The lock was lost (a re-lock was cancelled): save through the case's own save.
        bool saved = true;
        if (cust && cust->IsModified()) {
            saved = false;
            try {
                saved = cust->SaveToFile();
            } catch (const CException& e) {
                AfxMessageBox(ErrorDescription(e), MB_OK | MB_ICONERROR);
            }
            // A case kept aside in a side file has been reported already.
            if (!saved && cust->IsModified()) ShowNotSaved(*cust);
        } else {
            AfxMessageBox("ロックされていません", MB_OK);
        }
        Forget();
        return saved;
    }
    if (!cust || !cust->IsModified()) {
        file.Close();
        Forget();
        return true;
    }
    cust->Modified = CTime(SystemClock::Now());
    bool written = false;
    try {
        written = cust->WriteThrough(file);
        file.Close();
    } catch (const CException& e) {
        // Release the handle at once; the case keeps its modified mark.
        file.Abort();
        written = OfferRetryAfterWriteError(ErrorDescription(e));
    }
    Forget();
    return written;
}

bool CCustLock::OfferRetryAfterWriteError(const CString& description) {
    CString why = description;
    for (;;) {
        if (AfxMessageBox(why, MB_RETRYCANCEL | MB_ICONERROR) != IDRETRY) {
            ShowNotSaved(*cust);
            return false;
        }
        try {
            if (cust->SaveToFile()) return true;
            if (cust->IsModified()) ShowNotSaved(*cust);
            return false;
        } catch (const CException& e) {
            why = ErrorDescription(e);
        }
    }
}

bool CCustLock::Relock() {
    while (!file.Open(lockedPath, kWriteDenyOthers)) {
        CString msg = cust->Name + "は、他の人が利用中です。しばらく待って[再試行]を選んでください";
        if (AfxMessageBox(msg, MB_RETRYCANCEL | MB_ICONERROR) != IDRETRY) return false;
    }
    return true;
}

void CCustLock::SaveKeepingLock() {
    if (!(AppServices().flags & 0x1000000)) return;
    if (!cust || !file.IsOpen() || !cust->IsModified() || readOnly) return;
    // Written through the held handle, which stays open: no other PC can slip in between.
    try {
        cust->WriteThrough(file);
    } catch (const CException& e) {
        AfxMessageBox(ErrorDescription(e), MB_OK | MB_ICONERROR);
    }
}

void CCustLock::ReplaceCreditorEverywhere(const CString& name, const CString& branch, const CCredit& newCredit) {
    ReplaceEverywhere(name, branch, [&](CCredit& c) { c.CopyFrom(newCredit); }, newCredit.shortName);
}

void CCustLock::ReplaceCreditorEverywhere(const CString& name, const CString& branch, const CCredit& before,
                                          const CCredit& after) {
    auto take = [&](CCredit& c) {
        for (CString CCredit::*f : {&CCredit::officialName, &CCredit::shortName, &CCredit::branchName,
                                    &CCredit::postalCode, &CCredit::address1, &CCredit::address2, &CCredit::phone,
                                    &CCredit::fax})
            if (after.*f != before.*f) c.*f = after.*f;
        if (after.code != before.code) c.code = after.code;
        if (after.headOfficeId != before.headOfficeId) c.headOfficeId = after.headOfficeId;
        if (after.flags != before.flags) c.flags = (c.flags & ~(after.flags ^ before.flags)) | (after.flags & (after.flags ^ before.flags));
    };
    ReplaceEverywhere(name, branch, take, after.shortName);
}

void CCustLock::ReplaceEverywhere(const CString& name, const CString& branch,
                                  const std::function<void(CCredit&)>& take, const CString& newName) {
    CCust* held = cust;
    if (!held || readOnly) {
        AfxMessageBox(held ? "読取専用で開いているため、他の債務者の債権者は変更されていません。"
                           : "債務者が開かれていないため、他の債務者の債権者は変更されていません。",
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    ReplaceCredit(*held, name, branch, take, newName);
    if (file.IsOpen()) {
        if (held->IsModified()) {
            try {
                held->WriteThrough(file);
            } catch (const CException& e) {
                AfxMessageBox(ErrorDescription(e), MB_OK | MB_ICONERROR);
                return;
            }
        }
        file.Close();
    } else if (held->IsModified() && !held->SaveToFile()) {
        ShowNotSaved(*held);
        return;
    }
    int heldIndex = listIndex;
    CString heldPath = lockedPath.IsEmpty() ? held->filePath : lockedPath;
    cust = nullptr;
    lockedPath.Empty();

    // Every debtor file of the office, as each file holds it now (folders never opened among them).
    std::vector<CListedDebtor> debtors;
    const CDebtorStep step = DebtorProgress("債務者のデータを読み込んでいます...", false);
    EveryDebtor(debtors, step);
    std::vector<int> usingIt;
    EachCaseAsFiled(debtors, step, [&](const CListedDebtor& d, const CCust& whole) {
        if (d.cust != held && d.cust->filePath != heldPath && UsesCreditor(whole, name, branch)) usingIt.push_back(d.index);
        return true;
    });
    for (int i : usingIt) {
        CCust* opened = Open(i, true);
        // Only a case with a matching claim is written back.
        if (opened && file.IsOpen()) ReplaceCredit(*opened, name, branch, take, newName);
        if (opened) Close();
        Forget();
    }

    listIndex = heldIndex;
    cust = held;
    lockedPath = heldPath;
    Relock();
}

bool CCustLock::IsCreditorUsedByOtherCase(const CString& name, const CString& branch) {
    std::vector<CListedDebtor> debtors;
    const CDebtorStep step = DebtorProgress("債務者のデータを読み込んでいます...", false);
    EveryDebtor(debtors, step);
    const CString heldPath = lockedPath.IsEmpty() && cust ? cust->filePath : lockedPath;
    bool used = false;
    EachCaseAsFiled(debtors, step, [&](const CListedDebtor& d, const CCust& whole) {
        if (d.cust == cust || (!heldPath.IsEmpty() && d.cust->filePath == heldPath)) return true;
        used = UsesCreditor(whole, name, branch);
        return !used;
    });
    return used;
}

int CCustLock::FindCustListIndex(const CCust* c) const {
    CCustPtrArray* list = AppServices().custList;
    if (!c || !list) return -1;
    for (INT_PTR i = 0; i < list->GetSize(); ++i) {
        const CCust* e = list->GetAt(i);
        if (e && e->filePath == c->filePath && e->Name == c->Name && e->NumberID == c->NumberID &&
            e->staffInCharge == c->staffInCharge)
            return (int)i;
    }
    return -1;
}
