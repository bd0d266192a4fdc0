#include "masters/HeadOfficeRepair.h"

#include <memory>
#include <vector>

#include "common/TextConvert.h"
#include "core/File.h"
#include "core/MessageBox.h"
#include "masters/CreditDatabase.h"
#include "masters/HontenDatabase.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/CustLock.h"
#include "model/EveryDebtor.h"

namespace {

// A head office of equal name that stays (with an address), other than skip; its id or -1.
int Replacement(CHontenDatabase& h, const CHonten* skip) {
    for (CRecList<CHonten>* list : {&h.Main(), &h.User()})
        for (INT_PTR i = 0; i < list->GetSize(); ++i) {
            CHonten* o = list->GetAt(i);
            if (o != skip && !o->address.IsEmpty() && CompanyNamesEqual(o->name, skip->name)) return o->id;
        }
    return -1;
}

// One change of the merge pass; false when a whole walk changed nothing.
bool MergeStep(CHontenDatabase& h, std::vector<std::pair<int, int>>& merges, const CDebtorStep& step) {
    CRecList<CHonten>& main = h.Main();
    CRecList<CHonten>& user = h.User();
    DWORD& dirty = AppServices().dirtyMask;
    for (INT_PTR i = 0; i < main.GetSize(); ++i) {
        // A walk compares every pair of names: the window stays painted meanwhile.
        if (step) step(0, 0);
        CHonten* u = main[i];
        for (INT_PTR j = i + 1; j < main.GetSize(); ++j) {
            CHonten* m = main[j];
            if (!CompanyNamesEqual(u->name, m->name)) continue;
            bool dropU = (unsigned)u->id < (unsigned)m->id;
            INT_PTR gone = dropU ? i : j;
            merges.emplace_back(main[gone]->id, (dropU ? m : u)->id);
            main.DeleteAt(gone);
            dirty |= CHontenDatabase::kDirtyHonten;
            return true;
        }
        for (INT_PTR k = 0; k < user.GetSize(); ++k) {
            CHonten* uk = user[k];
            if (uk->name == "名称") {
                // A header row of an imported file: nothing real can point at it.
                user.DeleteAt(k);
                dirty |= CHontenDatabase::kDirtyUserHonten;
                return true;
            }
            if (uk->address.IsEmpty()) {
                // Removed only when another head office of the company takes over its claims.
                int to = Replacement(h, uk);
                if (to < 0) continue;
                merges.emplace_back(uk->id, to);
                user.DeleteAt(k);
                dirty |= CHontenDatabase::kDirtyUserHonten;
                return true;
            }
            if (CompanyNamesEqual(uk->name, u->name)) {
                merges.emplace_back(u->id, uk->id);
                main.DeleteAt(i);
                dirty |= CHontenDatabase::kDirtyHonten;
                return true;
            }
        }
    }
    for (INT_PTR l = 0; l < user.GetSize(); ++l)
        for (INT_PTR m = l + 1; m < user.GetSize(); ++m) {
            if (!CompanyNamesEqual(user[l]->name, user[m]->name)) continue;
            INT_PTR gone = user[m]->address.IsEmpty() ? m : l;
            INT_PTR kept = gone == m ? l : m;
            merges.emplace_back(user[gone]->id, user[kept]->id);
            user.DeleteAt(gone);
            dirty |= CHontenDatabase::kDirtyUserHonten;
            return true;
        }
    return false;
}


bool EditWithLock(int index, const CaseTest& affects, const CaseChange& change, CString& name) {
    CCustPtrArray* list = AppServices().custList;
    if (list && index < list->GetSize() && list->GetAt(index)) name = list->GetAt(index)->Name;
    CCustLock* appLock = AppServices().custLock;
    if (appLock && appLock->cust && appLock->listIndex == index) {
        // The case open for editing is changed in place and written when it closes.
        if (!affects(*appLock->cust)) return true;
        change(*appLock->cust);
        appLock->cust->SetModified();
        return true;
    }
    {
        // A header-only entry holds no claims: read the case in full before deciding. Opened
        // without the lock, it holds nothing to close.
        CCustLock probe;
        CCust* whole = probe.Open(index, false);
        if (!whole) return false;
        if (!affects(*whole)) return true;
    }
    CCustLock lock;
    CCust* cust = lock.Open(index, true);
    // A case that left its path while the clerk was asked was told as gone: it is not named again
    // with the cases that could not be opened.
    if (!cust) return lock.left;
    if (lock.readOnly) {
        lock.Close();
        return false;
    }
    change(*cust);
    cust->SetModified();
    lock.Close();
    return true;
}

}  // namespace

int FollowMerges(const std::vector<std::pair<int, int>>& merges, int id) {
    for (const auto& [from, to] : merges)
        if (id == from) id = to;
    return id;
}

CHeadOfficeRepairResult RepairHeadOffices(CHontenDatabase& honten, CCreditDatabase& credits,
                                          const EditCaseFn& editCase, const CDebtorStep& step) {
    CHeadOfficeRepairResult r;
    honten.EnsureLoaded();
    // Where the lists refuse the first save, the clerk hears that nothing was merged: memory is left
    // so too, or a later save by any writer would send the merges out.
    CHontenDatabase::CKept found = honten.Keep();
    // The head offices as they were: what the merges take away is written first still in its list
    // (creditors on disk may name it), and let go once the creditor lists follow the merges. Stopped
    // after any write, no creditor on disk names a head office the lists lack.
    std::vector<std::pair<CRecList<CHonten>*, std::unique_ptr<CHonten>>> was;
    for (CRecList<CHonten>* list : {&honten.Main(), &honten.User()})
        for (INT_PTR i = 0; i < list->GetSize(); ++i) {
            auto copy = std::make_unique<CHonten>();
            copy->CopyFrom(*list->GetAt(i));
            was.emplace_back(list, std::move(copy));
        }
    while (MergeStep(honten, r.merges, step)) {
    }
    std::vector<std::pair<CRecList<CHonten>*, CHonten*>> leaving;
    for (auto& [list, h] : was) {
        bool merged = false, stays = false;
        for (const auto& m : r.merges) merged = merged || m.first == h->id;
        for (INT_PTR i = 0; i < list->GetSize() && !stays; ++i) stays = list->GetAt(i)->id == h->id;
        if (!merged || stays) continue;
        list->Add(h.get());
        leaving.emplace_back(list, h.release());
    }
    was.clear();
    CRecList<CHonten>& user = honten.User();
    for (INT_PTR l = 0; l < user.GetSize(); ++l)
        for (INT_PTR m = l + 1; m < user.GetSize(); ++m) {
            if (user[m]->id != user[l]->id) continue;
            const int id = honten.NewUserId();
            r.renumbered.emplace_back(user[m]->id, id);
            user[m]->id = id;
            AppServices().dirtyMask |= CHontenDatabase::kDirtyUserHonten;
        }
    const auto letGo = [&] {
        for (auto& [list, h] : leaving)
            for (INT_PTR i = 0; i < list->GetSize(); ++i)
                if (list->GetAt(i) == h) {
                    list->DeleteAt(i);
                    break;
                }
        leaving.clear();
    };
    // A case held elsewhere now follows the merges when it is next opened.
    honten.RecordMoves(r.merges);
    const DWORD dirty = AppServices().dirtyMask;
    const bool listsSaved = (!(dirty & CHontenDatabase::kDirtyHonten) || honten.SaveHonten()) &&
                            (!(dirty & CHontenDatabase::kDirtyUserHonten) || honten.SaveUserHonten());
    if (!listsSaved) {
        // Nothing names what the merges take away any less than before: the head offices stay listed.
        r.saved = false;
        leaving.clear();
        honten.PutBack(found);
        AfxMessageBox("本店データベースを保存できなかったため、本店の統合は行っていません。", MB_ICONEXCLAMATION);
        return r;
    }
    if (r.merges.empty()) return r;

    // The creditor lists and the index point at head offices too.
    credits.BringUserCreditsUpToDate();
    const auto follow = [&](int id) { return FollowMerges(r.merges, id); };
    bool creditorsSaved = true;
    if (RepointCredits(credits.UserCredits(), follow)) {
        AppServices().dirtyMask |= CCreditDatabase::kDirtyUser;
        creditorsSaved = credits.SaveUserCredits() && creditorsSaved;
    }
    if (!credits.LoadAllCredits()) {
        // Not read whole (damaged, unreadable), it is not written: its creditors name what they named.
        if (PathExists(credits.CreditPath())) creditorsSaved = false;
    } else if (RepointCredits(credits.Credits(), follow)) {
        AppServices().dirtyMask |= CCreditDatabase::kDirtyCredit;
        creditorsSaved = credits.WriteCreditList() && creditorsSaved;
    }
    credits.RepointIndexHeadOffices(follow);
    // Not written, the creditors on disk may still name what the merges took away: it stays in its
    // list until a repair finds it again.
    if (creditorsSaved) {
        letGo();
        AppServices().dirtyMask |= dirty & (CHontenDatabase::kDirtyHonten | CHontenDatabase::kDirtyUserHonten);
        const bool left = (!(dirty & CHontenDatabase::kDirtyHonten) || honten.SaveHonten()) &&
                          (!(dirty & CHontenDatabase::kDirtyUserHonten) || honten.SaveUserHonten());
        if (!left) {
            r.saved = false;
            AfxMessageBox("本店データベースを保存できなかったため、統合した本店はまだ本店データベースから削除されていません。",
                          MB_ICONEXCLAMATION);
        }
    } else {
        r.saved = false;
        AfxMessageBox("債権者データベースを保存できなかったため、本店の統合は終わっていません。"
                      "統合した本店は、本店データベースに残してあります。",
                      MB_ICONEXCLAMATION);
    }

    // The cases left as they were are in notChanged: the caller names them.
    r.notChanged.Copy(RepointCaseHeadOffices(follow, editCase, step));
    return r;
}

bool RepointCredits(CRecList<CCredit>& list, const std::function<int(int)>& to) {
    bool changed = false;
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        if (!list[i]) continue;
        const int id = to(list[i]->headOfficeId);
        if (id != list[i]->headOfficeId) {
            list[i]->headOfficeId = id;
            changed = true;
        }
    }
    return changed;
}

CStringArray RepointCaseHeadOffices(const std::function<int(int)>& to, const EditCaseFn& editCase,
                                    const CDebtorStep& callersStep) {
    CStringArray notChanged;
    // A case file that cannot be read is named once, with the others, when the command ends.
    CCaseReadErrors unread;
    // Cases: each is read in full (through its lock) before its claims are looked at.
    const EditCaseFn& edit = editCase ? editCase : EditCaseFn(EditWithLock);
    std::vector<CListedDebtor> debtors;
    // One window over the reading and the pass over the cases: it stays painted while each case is
    // read, locked and written, and the program takes no other command until the last one.
    const CDebtorStep step = callersStep ? callersStep : DebtorProgress("債務者のデータを読み込んでいます...", false);
    EveryDebtor(debtors, step);
    int done = 0;
    for (const CListedDebtor& d : debtors) {
        step(++done, (int)debtors.size());
        CString name;
        auto affects = [&](const CCust& cust) {
            for (INT_PTR k = 0; k < cust.CreditList.GetSize(); ++k) {
                const CSaikens* s = cust.CreditList.GetAt(k);
                if (s && to(s->credit.headOfficeId) != s->credit.headOfficeId) return true;
            }
            return false;
        };
        auto change = [&](CCust& cust) {
            for (INT_PTR k = 0; k < cust.CreditList.GetSize(); ++k) {
                CSaikens* s = cust.CreditList.GetAt(k);
                if (s) s->credit.headOfficeId = to(s->credit.headOfficeId);
            }
        };
        if (!edit(d.index, affects, change, name)) notChanged.Add(name);
    }
    return notChanged;
}

CString CasesNotChangedText(const CStringArray& names) {
    CString text = "次の債務者のデータは開けなかったため，本店情報を変更できませんでした。";
    for (INT_PTR i = 0; i < names.GetSize(); ++i) text += "\n" + names[i];
    return text;
}
