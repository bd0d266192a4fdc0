#include "app/ListWriters.h"

#include <map>
#include <string>

#include "core/MessageBox.h"
#include "documents/engine/dialogs/DocumentSession.h"
#include "core/String.h"
#include "masters/Masters.h"
#include "model/AppServices.h"
#include "model/Env.h"
#include "app/VeltoApp.h"
#include "workflows/rehabilitation/LifeCost.h"

namespace {

struct Writer {
    std::string file;
    std::function<BOOL()> save;
};

std::map<DWORD, Writer>& RegisteredListWriters() {
    static std::map<DWORD, Writer> writers;
    return writers;
}

struct Row {
    DWORD bit;
    const char* file;
    std::function<BOOL()> save;  // empty: a registered writer
    // Said when the clerk gives up a write that failed.
    std::function<void()> givenUp = {};
};

// Which creditors USER.LST lacks when the clerk gives up its save, and whether this PC keeps them.
void TellUnsavedCreditors() {
    CCreditDatabase& db = Masters().credits;
    const std::vector<CString> names = db.UnsavedCreditors();
    if (names.empty()) return;
    CString msg = db.UnsavedCreditorsKept()
                      ? "次の債権者の登録・修正はUSER.LSTに保存できませんでした。このPCに残し、次回起動したあとで保存します。\n"
                      : "次の債権者の登録・修正はUSER.LSTに保存できなかったため、失われます。\n";
    for (const CString& name : names) msg += "\n" + name;
    AfxMessageBox(msg, MB_ICONEXCLAMATION);
}

BOOL SaveCourtLists() {
    CCourtDatabase& courts = Masters().courts;
    BOOL ok = TRUE;
    if (courts.courtsPending && !courts.SaveCourts()) ok = FALSE;
    if (courts.subsPending && !courts.SaveCourtSubs()) ok = FALSE;
    return ok;
}

}  // namespace

void ReleaseSharedLists() {
    Masters().courts.Release();
    Masters().credits.ReleaseCreditList();
    Masters().honten.ReleaseUser();
    Masters().comakers.Release();
    if (CDocumentSession* session = DocumentSession()) {
        session->assign.Release();
        session->buttons.Release();
    }
    if (CVeltoApp* app = RunningVeltoApp()) app->m_alertRules.Release(AppFolders().otherFolder);
}

void ForgetSharedLists() {
    CMasters& m = Masters();
    m.honten.ForgetMain();
    m.honten.ForgetUser();
    m.courts.Forget();
    m.comakers.Forget();
    // The next run reads CREDIT.IDX of its own DATA folder, without what a write given up left.
    m.credits.ForgetIndex();
    m.terasu.Forget();
    m.banks.Forget();
    LifeCost().Clear();
    // The document session outlives the run: its lists go with what a write given up left.
    if (CDocumentSession* session = DocumentSession()) {
        session->assign.Forget();
        session->buttons.Forget();
    }
}

void RegisterListWriter(DWORD bit, const char* fileName, std::function<BOOL()> save) {
    RegisteredListWriters()[bit] = Writer{fileName ? fileName : "", std::move(save)};
}

void MarkPendingCaptionList() {
    if (CDocumentSession* session = DocumentSession(); session && session->buttons.m_dirty)
        ListFileMarks().dirtyMask |= kDirtyButtonList;
}

DWORD SaveDirtyListFiles(DWORD released) {
    DWORD givenUp = 0;
    // A list goes before the lists that name its records (the head offices before the creditors, the
    // creditors before the index): stopped between two writes, no file names what the files lack.
    const Row rows[] = {
        {0x1, "USER.ENV", [] { return UserEnv().SaveUserFile(); }},
        {0x4, "HONTEN.LST", [] { return Masters().honten.SaveHonten(); }},
        {0x400, "UHONTEN.LST", [] { return Masters().honten.SaveUserHonten(); }},
        {0x2, "CREDIT.LST", [] { return Masters().credits.SaveCreditList(); }},
        {0x800, "CREDIT.IDX", [] { return Masters().credits.SaveIndex(); }},
        {0x200, "USER.LST", [] { return Masters().credits.SaveUserCredits(); }, TellUnsavedCreditors},
        {0x20, "COURT.LST", SaveCourtLists},
        {0x40, "ASSIGN.LST", {}},
        {0x80, "ALART.LST", {}},
        {0x100, "COMAKER.LST", [] { return Masters().comakers.Save(); }},
        {kDirtyButtonList, "BUTTON.LST", {}},
    };
    DWORD& mask = ListFileMarks().dirtyMask;
    for (const Row& row : rows) {
        if (!(mask & row.bit) || (released & row.bit)) continue;
        std::function<BOOL()> save = row.save;
        CString file = row.file;
        if (!save) {
            auto it = RegisteredListWriters().find(row.bit);
            if (it == RegisteredListWriters().end()) continue;
            save = it->second.save;
            if (!it->second.file.empty()) file = it->second.file.c_str();
        }
        for (;;) {
            BOOL ok = save();
            // Writers that keep no bit of their own (the court lists, BUTTON.LST) clear it here.
            if (ok && (row.bit == 0x20 || row.bit == kDirtyButtonList)) {
                if (row.bit != 0x20 || (!Masters().courts.courtsPending && !Masters().courts.subsPending))
                    mask &= ~row.bit;
            }
            if (ok || !(mask & row.bit)) break;
            CString msg;
            msg.Format("%sを保存できませんでした。もう一度保存しますか？", (const char*)file);
            if (AfxMessageBox(msg, MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY) {
                if (row.givenUp) row.givenUp();
                givenUp |= row.bit;
                break;
            }
        }
    }
    return givenUp;
}
