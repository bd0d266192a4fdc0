/*
 * Lets the user pick a creditor by company and branch, or enter a new one, and hands the record to
 * the owning page for registration. Choosing a company fills the branch list, and choosing a
 * branch looks up the record that the buttons then act on. The chosen pointer refers to a record
 * inside the master lists, so it has to be dropped before those lists are read again. User records
 * are searched before the shared ones throughout. The dialog is modeless and deletes itself, and
 * registering may close it, so code after a registration must not touch members unchecked.
 */
#include "workflows/common/SelCredit.h"

#include <memory>
#include <set>

#include "common/TextConvert.h"
#include "core/MessageBox.h"
#include "masters/HontenDatabase.h"
#include "masters/Masters.h"
#include "masters/dialogs/CreditDialogs.h"
#include "masters/dialogs/PrefSet.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/CustLock.h"
#include "workflows/common/ClaimOps.h"
#include "workflows/common/CreditorEditing.h"
#include "workflows/common/MenuComCredit.h"

namespace {

CDialogTemplate SelCreditTemplate() {
    using S = CSelCredit;
    CDialogTemplate t(S::IDD, "債権者の登録", 280, 214, WS_POPUP | WS_CAPTION | WS_SYSMENU);
    t.LText(-1, "1.会社名を選択するか、社名の先頭文字を入力します。", 6, 6, 268, 10);
    t.LText(-1, "会社名：", 6, 21, 36, 10);
    t.ComboBox(S::IDC_COMPANY, 44, 19, 170, 150, CBS_DROPDOWN | CBS_SORT | WS_VSCROLL);
    t.LText(-1, "2.支店名を選んで登録ボタンを押します。", 6, 36, 208, 10);
    t.LText(-1, "　無い場合は、新規登録または新規支店", 6, 46, 208, 10);
    t.LText(-1, "　ボタンを押します。", 6, 56, 208, 10);
    t.LText(-1, "支店名：", 6, 70, 36, 10);
    // Both lists are sorted by the control, so a position in them says nothing about the record's
    // index; records are found again by name.
    t.ListBox(S::IDC_BRANCH, 44, 68, 170, 58, LBS_NOTIFY | LBS_SORT | WS_VSCROLL);
    t.EditText(S::IDC_INFO, 44, 130, 170, 36, ES_MULTILINE | ES_READONLY);
    t.DefPushButton(IDOK, "OK", 220, 19, 54, 14);
    t.PushButton(IDCANCEL, "閉じる", 220, 36, 54, 14);
    t.PushButton(S::IDC_WITH_AMOUNTS, "債権額を入力", 220, 56, 54, 14);
    t.PushButton(S::IDC_NEW_CREDIT, "新規登録...", 220, 76, 54, 14);
    t.PushButton(S::IDC_NEW_BRANCH, "新規支店...", 220, 93, 54, 14);
    t.PushButton(S::IDC_PREFS, "他府県...", 220, 110, 54, 14);
    t.PushButton(S::IDC_EDIT, "修正...", 220, 130, 54, 14);
    t.GroupBox(-1, "追加の対象", 6, 172, 208, 34);
    t.CheckBox(S::IDC_OFFICES, "役所", 14, 186, 50, 12);
    t.CheckBox(S::IDC_BANKS, "銀行", 70, 186, 50, 12);
    t.CheckBox(S::IDC_JA, "JAバンク", 126, 186, 60, 12);
    return t;
}
namespace {
void RegisterSelCreditTemplates() {
    [[maybe_unused]] const bool s_registered = AfxRegisterDialogTemplate(SelCreditTemplate());
}
}  // namespace

// A record with either of the two low bits set stays in its list but is passed over by the
// lookups. Deleting in OnEdit sets 0x2, so flags of 0x2 are not live while 0x10 is.
bool IsLive(const CCredit& c) { return (c.flags & 0x3) == 0; }

}  // namespace

BEGIN_MESSAGE_MAP(CSelCredit, CDialog)
    ON_CBN_SELCHANGE(CSelCredit::IDC_COMPANY, &CSelCredit::OnCompanyChange)
    ON_LBN_SELCHANGE(CSelCredit::IDC_BRANCH, &CSelCredit::OnBranchChange)
    ON_BN_CLICKED(CSelCredit::IDC_WITH_AMOUNTS, &CSelCredit::OnWithAmounts)
    ON_BN_CLICKED(CSelCredit::IDC_NEW_CREDIT, &CSelCredit::OnNewCredit)
    ON_BN_CLICKED(CSelCredit::IDC_NEW_BRANCH, &CSelCredit::OnNewBranch)
    ON_BN_CLICKED(CSelCredit::IDC_PREFS, &CSelCredit::OnPrefs)
    ON_BN_CLICKED(CSelCredit::IDC_OFFICES, &CSelCredit::OnCategory)
    ON_BN_CLICKED(CSelCredit::IDC_BANKS, &CSelCredit::OnCategory)
    ON_BN_CLICKED(CSelCredit::IDC_JA, &CSelCredit::OnCategory)
    ON_BN_CLICKED(CSelCredit::IDC_EDIT, &CSelCredit::OnEdit)
END_MESSAGE_MAP()

CSelCredit::CSelCredit(CMenuComCredit* owner) : CDialog(IDD, owner), m_pOwner(owner) {}

BOOL CSelCredit::Create(CWnd* parent) { return CDialog::Create(IDD, parent); }

// Last call for the window: the owner drops its pointer first, then the object frees itself. It
// must therefore be created with new.
void CSelCredit::PostNcDestroy() {
    if (m_pOwner) m_pOwner->RegistrationClosed(this);
    delete this;
}

void CSelCredit::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_COMPANY, m_companyList);
    DDX_Control(pDX, IDC_BRANCH, m_branchList);
    DDX_Text(pDX, IDC_INFO, m_info);
    DDX_CBString(pDX, IDC_COMPANY, m_company);
    DDX_LBString(pDX, IDC_BRANCH, m_branch);
    DDX_Check(pDX, IDC_OFFICES, m_offices);
    DDX_Check(pDX, IDC_BANKS, m_banks);
    DDX_Check(pDX, IDC_JA, m_ja);
}

BOOL CSelCredit::OnInitDialog() {
    CDialog::OnInitDialog();
    FillCompanyList();
    EnableControls(this, {IDOK, IDC_WITH_AMOUNTS}, false);
    return TRUE;
}

// The record belongs to its list, so only the pointer is dropped.
void CSelCredit::ForgetChoice() {
    m_pChosen = nullptr;
    m_bFromUser = false;
}

void CSelCredit::FillCompanyList() {
    BeginWaitCursor();
    CCreditDatabase& db = Masters().credits;
    m_companyList.ResetContent();
    m_branchList.ResetContent();
    // The branch list was just emptied, and the old pointer may refer to a record that a reload
    // has freed.
    ForgetChoice();
    POSITION pos = db.CompanyNames().GetStartPosition();
    while (pos) {
        CString name, value;
        db.CompanyNames().GetNextAssoc(pos, name, value);
        int flags = 0;
        const bool known = db.NameFlags().Lookup(name, flags);
        // Names without flags, or with flags of 0, are always listed; the others need a ticked
        // category that matches one of their bits. Flags of 0x10 show only with banks ticked, and
        // 0x18 with either offices or banks.
        if (!known || flags == 0 || (m_offices && (flags & 0x8)) || (m_banks && (flags & 0x10)) ||
            (m_ja && (flags & 0x20)))
            m_companyList.AddString(name);
    }
    EndWaitCursor();
}

void CSelCredit::ListsReloaded() {
    FillCompanyList();
    m_info.Empty();
    // Writes this one control instead of calling UpdateData(FALSE), which would overwrite the
    // other controls from the members.
    SetDlgItemText(IDC_INFO, m_info);
    EnableControls(this, {IDOK, IDC_WITH_AMOUNTS}, false);
}

void CSelCredit::OnCategory() {
    // Brings the ticks into the members that FillCompanyList reads.
    UpdateData(TRUE);
    FillCompanyList();
}

// A branch found in both lists, such as a shared record with an edited user copy, appears once,
// because insert reports true only for the first record with that name. The insert comes last in
// the condition, so records that fail the other tests do not block a name.
void CSelCredit::FillBranches() {
    m_branchList.ResetContent();
    CCreditDatabase& db = Masters().credits;
    std::set<CString> seen;
    for (CRecList<CCredit>* list : {&db.UserCredits(), &db.Credits()})
        for (INT_PTR i = 0; i < list->GetSize(); ++i) {
            const CCredit& c = *list->GetAt(i);
            if (IsLive(c) && !db.AwaitsCode(c) && c.shortName == m_company && seen.insert(c.branchName).second)
                m_branchList.AddString(c.branchName);
        }
}

void CSelCredit::OnCompanyChange() {
    const int sel = m_companyList.GetCurSel();
    // The text comes from the list entry because the edit part of a combo box still holds the old
    // text when CBN_SELCHANGE arrives.
    m_company = sel >= 0 ? m_companyList.GetLBText(sel) : CString();
    FillBranches();
    EnableControls(this, {IDOK, IDC_WITH_AMOUNTS}, false);
    m_info.Empty();
    ForgetChoice();
    SetDlgItemText(IDC_INFO, m_info);
}

// Uses the same conditions as FillBranches, so a listed branch can be found as long as the lists
// are unchanged. The user list goes first, which makes an edited copy win over the shared record.
// m_bFromUser remembers the source for OnEdit, and a failed search clears the previous choice.
CCredit* CSelCredit::FindRecord() {
    CCreditDatabase& db = Masters().credits;
    for (int pass = 0; pass < 2; ++pass) {
        CRecList<CCredit>& list = pass == 0 ? db.UserCredits() : db.Credits();
        for (INT_PTR i = 0; i < list.GetSize(); ++i) {
            CCredit* c = list[i];
            if (IsLive(*c) && !db.AwaitsCode(*c) && c->shortName == m_company && c->branchName == m_branch) {
                m_pChosen = c;
                m_bFromUser = pass == 0;
                return c;
            }
        }
    }
    ForgetChoice();
    return nullptr;
}

void CSelCredit::ShowInfo() {
    m_info.Empty();
    if (m_pChosen)
        m_info = m_pChosen->officialName + "\r\n" + m_pChosen->address1 + m_pChosen->address2 + "\r\n(TEL:" +
                 m_pChosen->phone + ")";
    SetDlgItemText(IDC_INFO, m_info);
}

void CSelCredit::OnBranchChange() {
    // FindRecord compares m_company and m_branch, which this call fills from the controls.
    UpdateData(TRUE);
    if (m_branchList.GetCurSel() < 0) return;
    if (!FindRecord()) {
        AfxMessageBox("会社名を選択し直してください");
        return;
    }
    ShowInfo();
    EnableControls(this, {IDOK, IDC_WITH_AMOUNTS}, true);
}

CCredit* CSelCredit::ForRegistration(CCredit* record) {
    // A record that has a code is passed on as the list's own object; only a code of 0 leads to a
    // new copy. The copy's code is -1 when there is no case to take an id from.
    if (record->code != 0) return record;
    // The id is the case's own: it goes to the claim through a copy, never into the database.
    auto* copy = new CCredit;
    copy->CopyFrom(*record);
    copy->code = m_pCust ? FirstFreeClaimId(*m_pCust) : -1;
    copy->flags |= CSelCredit::kTemporary;
    return copy;
}

// The base OnOK is not called, since EndDialog is meant for modal dialogs and would only hide this
// one.
void CSelCredit::OnOK() {
    UpdateData(TRUE);
    if (m_branchList.GetCurSel() < 0) return;
    CCredit* record = FindRecord();
    if (!record) {
        AfxMessageBox("債権者の選択をやり直してください");
        return;
    }
    // In replace mode the page closes this dialog while it registers.
    m_pOwner->RegisterChosenCreditor(ForRegistration(record));
}

// Leads to PostNcDestroy, which frees the object.
void CSelCredit::OnCancel() { DestroyWindow(); }

void CSelCredit::OnWithAmounts() {
    UpdateData(TRUE);
    if (m_branchList.GetCurSel() < 0) return;
    CCredit* record = FindRecord();
    if (!record) {
        AfxMessageBox("債権者の選択をやり直してください");
        return;
    }
    // Both values are read into locals now, because in replace mode the registration below closes
    // and deletes this dialog.
    CMenuComCredit* owner = m_pOwner;
    const bool replacing = !owner->IsAddMode();
    owner->RegisterChosenCreditor(ForRegistration(record));
    // The claim just registered (in replace mode the target claim) gets its amounts entered.
    CSaikens* claim = owner->LastRegistered();
    if (!replacing) DestroyWindow();  // deletes this
    owner->OpenHistory(claim);
}

// Keeps the company text across a refill, even when the name is typed or no longer listed. The
// branch list is left empty and the choice dropped, so a caller that needs branches has to fill
// them again.
void CSelCredit::RefillCompanies() {
    const CString company = m_company;
    FillCompanyList();
    m_company = company;
    const int at = m_companyList.FindStringExact(-1, company);
    if (at >= 0)
        m_companyList.SetCurSel(at);
    else
        m_companyList.SetWindowText(company);
}

// Returns one of two kinds of record: one added to the user list and saved, or, if the user did
// not ask to keep it or it already exists, a temporary one outside the lists that carries an id of
// the case.
CCredit* CSelCredit::MakeNewRecord(const CNewCredit& dlg, const char* duplicateMessage) {
    CCreditDatabase& db = Masters().credits;
    // Another PC may have registered the same creditor since the lists were read.
    if (db.ReloadUserCreditsIfChanged()) RefillCompanies();
    auto* rec = new CCredit;
    // Taken after the reload above, so that the number is chosen against the current list.
    rec->code = db.NewCreditId();
    rec->headOfficeId = dlg.m_hontenId;
    rec->shortName = dlg.m_shortName;
    rec->branchName = dlg.m_branchName;
    rec->officialName = dlg.m_officialName;
    rec->postalCode = dlg.m_postalCode;
    rec->address1 = dlg.m_address;
    rec->address2 = dlg.m_building;
    rec->phone = dlg.m_phone;
    rec->fax = dlg.m_fax;
    rec->flags = 0;
    bool keep = dlg.m_register != 0;
    if (keep) {
        for (INT_PTR i = 0; i < db.UserCredits().GetSize(); ++i) {
            const CCredit& u = *db.UserCredits()[i];
            // Only live records count as duplicates, so a deleted branch can be entered again
            // under the same names.
            if (IsLive(u) && u.shortName == rec->shortName && u.branchName == rec->branchName) {
                AfxMessageBox(duplicateMessage);
                keep = false;
                break;
            }
        }
    }
    if (!keep) {
        rec->flags = CSelCredit::kTemporary;
        // Replaces the database id set above, because this record exists only for the case.
        rec->code = m_pCust ? FirstFreeClaimId(*m_pCust) : -1;
        return rec;
    }
    // An empty list may simply not have been read yet, so it is loaded before the new record joins
    // it.
    if (db.UserCredits().GetSize() == 0) db.LoadUserCredits();
    db.UserCredits().Add(rec);
    ListFileMarks().dirtyMask |= CCreditDatabase::kDirtyUser;
    db.SaveUserCredits();
    // A save that could not be written leaves the name maps as they were.
    CString value;
    if (!db.CompanyNames().Lookup(rec->shortName, value)) {
        // The flags are 0 here, so FillCompanyList shows the new company whichever categories are
        // ticked.
        db.CompanyNames().SetAt(rec->shortName, rec->shortName);
        db.NameFlags().SetAt(rec->shortName, rec->flags);
    }
    // The save brought in what other PCs registered meanwhile.
    RefillCompanies();
    return rec;
}

void CSelCredit::OnNewCredit() {
    CNewCredit dlg(this);
    dlg.m_register = 1;
    dlg.m_hontenId = 0xFFFF;
    if (dlg.DoModal() != IDOK) return;
    CCredit* rec = MakeNewRecord(dlg, "この債権者は既に登録されているため、追加は行いません。");
    // Nothing follows the registration, which may delete this dialog.
    ForgetChoice();
    m_pOwner->RegisterChosenCreditor(rec);
}

void CSelCredit::OnNewBranch() {
    UpdateData(TRUE);
    CCreditDatabase& db = Masters().credits;
    CHontenDatabase& honten = Masters().honten;
    honten.EnsureLoaded();
    CString official;
    CHonten* head = nullptr;
    // No company chosen (or blanks typed) has no head office to look for or to make: the creditor is
    // entered without one, as a new one is.
    const bool named = !IsBlankText(m_company);
    // Stops at the first record of the company that leads to a head office. Deleted records are
    // not skipped, so they can still lead to one. If none does, official keeps the name from the
    // last record that matched.
    for (int pass = 0; named && pass < 2 && !head; ++pass) {
        CRecList<CCredit>& list = pass == 0 ? db.UserCredits() : db.Credits();
        for (INT_PTR i = 0; i < list.GetSize() && !head; ++i) {
            const CCredit& c = *list[i];
            if (c.shortName != m_company) continue;
            official = c.officialName;
            const int blank = official.Find(' ');
            // Keeps the part before the first blank, so "AB CD" gives "AB" and a name without a
            // blank stays whole.
            if (blank >= 0) official = official.Left(blank);
            head = pass == 0 ? honten.FindHonten(c.headOfficeId) : honten.HeadOfficeOfNewBranch(c, db, official);
        }
    }
    // A provisional head office joins the list only at its save, under the list's lock: an id the
    // other PC gave while the dialog was open moves it to a fresh one, and the creditor follows. A
    // cancelled branch registers none, and the message telling of it comes once it is registered.
    std::unique_ptr<CHonten> made;
    if (!head && named) {
        made = std::make_unique<CHonten>();
        made->id = honten.NewUserId();
        made->name = m_company;
        head = made.get();
    }
    CNewCredit dlg(this);
    dlg.m_shortName = named ? m_company : CString();
    dlg.m_officialName = official;
    dlg.m_hontenId = 0xFFFF;
    if (head) {
        dlg.m_hontenId = head->id;
        dlg.m_hontenName = head->name;
        dlg.m_hontenPostal = head->postalCode;
        dlg.m_hontenAddress = head->address;
        dlg.m_hontenRep = head->representative;
    }
    dlg.m_register = 1;
    head = nullptr;  // a reload while the dialog is open frees the list's records
    const bool chosen = dlg.DoModal() == IDOK;
    // The head office is kept before registering (a replacement deletes this dialog on its way), and
    // the branch's record is written naming the id its save gave it.
    if (!chosen) made.reset();
    // Remembers the id because release below gives the object away; 0 means that no provisional
    // head office was made.
    const int provisional = made ? made->id : 0;
    if (made && !honten.AddUserHonten(made.release())) {
        // A branch naming a head office the list lacks would name whatever takes its id later.
        AfxMessageBox("UHONTEN.LSTに保存できなかったため、仮の本店データと新しい支店は登録していません。", MB_ICONEXCLAMATION);
        FillBranches();
        return;
    }
    // Also reached after a cancelled dialog, so head office changes already marked as unsaved are
    // written either way.
    if (!provisional && (ListFileMarks().dirtyMask & CHontenDatabase::kDirtyUserHonten)) honten.SaveUserHonten();
    if (provisional) AfxMessageBox("仮の本店データを登録しました。\n調停や訴訟を行う場合は、本店データを正しいものに修正してください。");
    // Has to come before MakeNewRecord copies the id into the branch. If the id was changed in the
    // dialog, it no longer equals the provisional one and is left alone.
    if (provisional && dlg.m_hontenId == provisional) dlg.m_hontenId = honten.FollowUserMove(provisional);
    CCredit* rec = chosen ? MakeNewRecord(dlg, "この支店は既に登録されているため、追加は行いません。") : nullptr;
    if (rec) {
        ForgetChoice();
        CMenuComCredit* owner = m_pOwner;
        owner->RegisterChosenCreditor(rec);
        if (owner->Registration() != this) return;  // closed: only the address is compared
    }
    // MakeNewRecord may have refilled the companies, which empties the branch list.
    FillBranches();
}

void CSelCredit::OnPrefs() {
    CPrefSet dlg(this);
    if (dlg.DoModal() != IDOK) return;
    CCreditDatabase& db = Masters().credits;
    ForgetChoice();  // the lists are read again: no record of them survives
    db.EnsureLoaded();
    db.LoadCreditList();
    // The name maps are rebuilt after the lists are read, because FillCompanyList works from the
    // maps and not from the lists.
    db.BuildCompanyNameMaps();
    FillCompanyList();
}

void CSelCredit::OnEdit() {
    if (!m_pChosen) return;
    CCredit& rec = *m_pChosen;
    CCreditDatabase& db = Masters().credits;
    CViewCredit dlg(this);
    const int r = EditCreditorParticulars(dlg, rec);
    if (r == CViewCredit::IDC_RESULT_DELETE) {
        // The record is only marked, not removed. A user record makes the user list dirty, while a
        // shared one is marked through its index entry. No file is written on this path.
        rec.flags |= 0x2;
        if (m_bFromUser) {
            ListFileMarks().dirtyMask |= CCreditDatabase::kDirtyUser;
        } else if (CMyIndex* e = db.FindIndexEntry(rec.code)) {
            e->mark = 1;
            ListFileMarks().dirtyMask |= CCreditDatabase::kDirtyIndex;
        }
        db.BuildCompanyNameMaps();
        FillCompanyList();
        // A company with a branch left stays chosen with its branches; one with none goes, name and all.
        if (m_companyList.FindStringExact(-1, m_company) >= 0)
            FillBranches();
        else
            m_company.Empty();
        m_branch.Empty();
        m_info.Empty();
        UpdateData(FALSE);
        return;
    }
    if (r != IDOK || !CreditorParticularsChanged(dlg, rec)) return;
    // The old values are copied before the edit overwrites them, since PropagateCreditorChange
    // needs both states.
    CCredit before;
    before.CopyFrom(rec);
    TakeCreditorParticulars(dlg, rec);
    CMyIndex* entry = db.FindIndexEntry(rec.code);
    if (entry) entry->headOfficeId = dlg.m_hontenId;
    // An edited shared record is kept as a copy in the user list, where FindRecord will meet it
    // first from now on. Its index entry gets the same mark as a deleted one.
    if (!m_bFromUser) {
        if (db.UserCredits().GetSize() == 0) db.LoadUserCredits();
        auto* copy = new CCredit;
        copy->CopyFrom(rec);
        db.UserCredits().Add(copy);
        if (entry) {
            entry->mark = 1;
            ListFileMarks().dirtyMask |= CCreditDatabase::kDirtyIndex;
        }
        // From here the choice is the user copy, so the info text and the propagation below use
        // it, and a second edit changes it in place instead of adding another copy.
        m_pChosen = copy;
        m_bFromUser = true;
    }
    ListFileMarks().dirtyMask |= CCreditDatabase::kDirtyUser;
    db.SaveUserCredits();
    ShowInfo();
    if (dlg.m_register) PropagateCreditorChange(before, *m_pChosen);
    UpdateData(FALSE);
}

void RegisterSelCreditResources() { RegisterSelCreditTemplates(); }
