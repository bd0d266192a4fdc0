/*
 * Lets a clerk enter, pick, correct, list and delete the guarantors of a claim or a bankruptcy
 * debt item. CGuarantorTexts is the common form: a record is copied into it, a dialog edits the
 * copy, and the copy is written back after OK. CComakerList shows the guarantors and opens
 * CComakerDlg, whose picker CSelectComaker offers people gathered from the case and the guarantor
 * database. GuarantorLine decides which records are one person when candidates are gathered, an
 * entry is looked up and a correction is spread, so these steps have to keep sharing it.
 * RegisterComakerDialogsResources has to run before the dialogs are opened.
 */
#include "workflows/common/ComakerDialogs.h"

#include "recalc/dialogs/ClaimGuarantors.h"

#include "common/EraDate.h"
#include "common/TextConvert.h"
#include "controls/InputEdits.h"
#include "core/MessageBox.h"
#include "masters/Masters.h"
#include "masters/SmallLists.h"
#include "model/AppServices.h"
#include "model/Cust.h"
#include "model/Item.h"
#include "workflows/common/CommonPage.h"
#include "workflows/common/FormLayout.h"

namespace {

// Both forms share this layout and CComakerForm's data exchange, so a field added here needs its
// line in DoDataExchange as well. Only the form that may choose from the picker gets the pick
// button.
CDialogTemplate FormTemplate(UINT id, const char* caption, bool pick) {
    using F = CComakerForm;
    CDialogTemplate t(id, caption, 260, 200);
    CFormColumn a(t, 6, 6, 50, 196);
    a.Edit("名前：", F::IDC_NAME)
        .Edit("読み：", F::IDC_READING)
        .EditButton("郵便番号：", F::IDC_POSTAL, F::IDC_POSTAL_FIND, kPostalMark)
        .EditButton("住所：", F::IDC_ADDRESS, F::IDC_ADDRESS_POPUP, kListMark)
        .Edit("関係：", F::IDC_RELATION)
        .EditButton("生年月日：", F::IDC_BIRTH, F::IDC_BIRTH_PICK, kDateMark)
        .Edit("TEL：", F::IDC_TEL)
        .Edit("FAX：", F::IDC_FAX)
        .MultiEdit("備考：", F::IDC_REMARK, 2)
        .Check("データベースに登録（他の債務者の保証人登録で利用する）", F::IDC_REGISTER);
    if (pick) t.PushButton(F::IDC_PICK, "一覧から選択...", 6, 180, 70, 14);
    t.DefPushButton(IDOK, "OK", 146, 180, 50, 14);
    t.PushButton(IDCANCEL, "キャンセル", 202, 180, 50, 14);
    // These two buttons are not for the clerk: OnInitDialog hides them, and the message map turns
    // their clicks into OnAddressChosen and CloseAddressPopup.
    t.PushButton(F::IDC_POPUP_CHOSEN, "U", 0, 0, 1, 1);
    t.PushButton(F::IDC_POPUP_CLOSED, "C", 0, 0, 1, 1);
    return t;
}

CDialogTemplate PickerTemplate() {
    CDialogTemplate t(CSelectComaker::IDD, "保証人の選択", 200, 150);
    // The style has no LBS_SORT on purpose of the index: line n of the box has to be element n of
    // m_candidates, which OnOK, OnDelete and OnModify take for granted.
    t.ListBox(CSelectComaker::IDC_LIST, 6, 6, 130, 138, LBS_NOTIFY | WS_VSCROLL);
    t.DefPushButton(IDOK, "OK", 142, 6, 52, 14);
    t.PushButton(IDCANCEL, "キャンセル", 142, 24, 52, 14);
    t.PushButton(CSelectComaker::IDC_DELETE, "削除...", 142, 50, 52, 14);
    t.PushButton(CSelectComaker::IDC_MODIFY, "修正...", 142, 68, 52, 14);
    return t;
}

CDialogTemplate ListTemplate() {
    CDialogTemplate t(CComakerList::IDD, "保証人一覧", 340, 150);
    t.ListCtrl(CComakerList::IDC_GRID, 6, 6, 270, 138, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_NOSORTHEADER);
    t.PushButton(CComakerList::IDC_ADD, "追加...", 282, 6, 52, 14);
    t.PushButton(CComakerList::IDC_MODIFY, "修正...", 282, 24, 52, 14);
    t.PushButton(CComakerList::IDC_DELETE, "削除...", 282, 42, 52, 14);
    t.DefPushButton(IDOK, "OK", 282, 112, 52, 14);
    t.PushButton(IDCANCEL, "キャンセル", 282, 130, 52, 14);
    return t;
}

// The picker's lines keep people apart by the office's one rule for the same guarantor.
bool SameGuarantorAddress(const CString& a, const CString& b) { return GuarantorTextsAgree(a, b); }

bool SameGuarantor(const CString& name, const CString& address, const CString& birth, const CComaker& line) {
    return ::SameGuarantor(line.name, line.address, line.birthday, name, address, birth);
}

// The line of the picker a guarantor falls to: the first that can be the same person (-1 none);
// one born on a known day goes first to the line born on that day. GatherCandidates builds the lines
// so, and a correction reaches what it took as the line's person, even after a correction cleared
// another line's birthday.
int GuarantorLine(const std::vector<std::unique_ptr<CComaker>>& lines, const CString& name, const CString& address,
                  const CString& birth) {
    int first = -1;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!SameGuarantor(name, address, birth, *lines[i])) continue;
        if (IsBlankText(birth) || !IsBlankText(lines[i]->birthday)) return (int)i;
        if (first < 0) first = (int)i;
    }
    return first;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

CGuarantorTexts CGuarantorTexts::From(const CComaker& c) {
    // The values are matched to the members by position, and all are texts, so a swapped pair
    // would still compile. Keep this order equal to the declaration of CGuarantorTexts.
    return {c.name, c.reading, c.postalCode, c.address, c.relation, c.birthday, c.phone, c.fax, c.remarks};
}
CGuarantorTexts CGuarantorTexts::FromItem(const CItem& i) {
    return {i.guarantorName,     i.guarantorReading,   i.guarantorPostCode, i.guarantorAddress, i.guarantorRelation,
            i.guarantorBirthDate, i.guarantorPhone,    i.guarantorFax,      i.guarantorRemarks};
}
// A CComaker2 has no relation, so that text comes out empty. Whoever writes the result into a
// CComaker has to rescue the relation there first, as CSelectComaker::OnModify does.
CGuarantorTexts CGuarantorTexts::From(const CComaker2& c) {
    return {c.name, c.reading, c.postalCode, c.address, CString(), c.birthday, c.phone, c.fax, c.remarks};
}
// Empty texts overwrite too: a caller that wants to keep a field of the record has to save it
// before the call and put it back afterwards.
void CGuarantorTexts::To(CComaker& c) const {
    c.name = name, c.reading = reading, c.postalCode = postcode, c.address = address, c.relation = relation;
    c.birthday = birth, c.phone = tel, c.fax = fax, c.remarks = remark;
}
void CGuarantorTexts::ToItem(CItem& i) const {
    i.guarantorName = name, i.guarantorReading = reading, i.guarantorPostCode = postcode, i.guarantorAddress = address;
    i.guarantorRelation = relation, i.guarantorBirthDate = birth, i.guarantorPhone = tel, i.guarantorFax = fax;
    i.guarantorRemarks = remark;
}
// The relation is dropped here, since it belongs to the guarantor's tie to one debtor and the
// database record has no place for it.
void CGuarantorTexts::To(CComaker2& c) const {
    c.name = name, c.reading = reading, c.postalCode = postcode, c.address = address, c.birthday = birth;
    c.phone = tel, c.fax = fax, c.remarks = remark;
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CComakerForm, CDialog)
    ON_BN_CLICKED(CComakerForm::IDC_POSTAL_FIND, &CComakerForm::OnFindPostCode)
    ON_EN_KILLFOCUS(CComakerForm::IDC_POSTAL, &CComakerForm::OnPostCodeKillFocus)
    ON_BN_CLICKED(CComakerForm::IDC_ADDRESS_POPUP, &CComakerForm::OnAddressCandidates)
    ON_BN_CLICKED(CComakerForm::IDC_POPUP_CHOSEN, &CComakerForm::OnAddressChosen)
    ON_BN_CLICKED(CComakerForm::IDC_POPUP_CLOSED, &CComakerForm::CloseAddressPopup)
    ON_BN_CLICKED(CComakerForm::IDC_BIRTH_PICK, &CComakerForm::OnBirthDate)
END_MESSAGE_MAP()

CComakerForm::CComakerForm(UINT idd, CWnd* parent) : CDialog(idd, parent) {
    m_aid = std::make_unique<CAddressAid>(*this, IDC_POSTAL,
                                          std::vector<CAddressAid::Field>{{IDC_ADDRESS, IDC_ADDRESS_POPUP}},
                                          std::vector<int>{IDC_ADDRESS_POPUP, IDC_POSTAL_FIND});
}

CComakerForm::~CComakerForm() = default;

BOOL CComakerForm::DestroyWindow() {
    // The popup is closed while the dialog's window and controls still exist; after the base call
    // they are gone.
    m_aid->ClosePopup();
    return CDialog::DestroyWindow();
}

void CComakerForm::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    CGuarantorTexts& t = m_texts;
    DDX_Text(pDX, IDC_NAME, t.name);
    DDX_Text(pDX, IDC_READING, t.reading);
    DDX_Text(pDX, IDC_POSTAL, t.postcode);
    DDX_Text(pDX, IDC_ADDRESS, t.address);
    DDX_Text(pDX, IDC_RELATION, t.relation);
    DDX_Text(pDX, IDC_BIRTH, t.birth);
    DDX_Text(pDX, IDC_TEL, t.tel);
    DDX_Text(pDX, IDC_FAX, t.fax);
    DDX_Text(pDX, IDC_REMARK, t.remark);
    DDX_Check(pDX, IDC_REGISTER, m_register);
}

BOOL CComakerForm::OnInitDialog() {
    // Remembers the birth date as it was given to the form. OnOK compares the control with it, so
    // an older text that names no day can stay as long as it is left unchanged.
    m_birthLoaded = m_texts.birth;
    CDialog::OnInitDialog();
    HideControls(this, {IDC_POPUP_CHOSEN, IDC_POPUP_CLOSED});
    CAddressAid::EnsureDirectory();
    return TRUE;
}

void CComakerForm::OnFindPostCode() { m_aid->FindPostCode(); }
void CComakerForm::OnPostCodeKillFocus() { m_aid->PostalKillFocus(); }
void CComakerForm::OnAddressCandidates() { m_aid->OpenPopup(0); }
void CComakerForm::OnAddressChosen() { m_aid->OnChosen(); }
void CComakerForm::CloseAddressPopup() { m_aid->ClosePopup(); }
void CComakerForm::OnBirthDate() {
    // Takes in what has been typed so far, because UpdateData(FALSE) rewrites every exchanged
    // control from the members and would otherwise discard it.
    UpdateData(TRUE);
    if (PickDateText(this, m_texts.birth)) UpdateData(FALSE);
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CComakerDlg, CComakerForm)
    ON_BN_CLICKED(CComakerForm::IDC_PICK, &CComakerDlg::OnPickFromList)
END_MESSAGE_MAP()

CComakerDlg::CComakerDlg(CWnd* parent) : CComakerForm(IDD, parent) {}

// Each failed check returns without EndDialog, so the form stays open with what was typed. The
// caller reads m_texts and m_register after IDOK; nothing is stored here.
void CComakerDlg::OnOK() {
    if (!UpdateData(TRUE)) return;
    // A guarantor is listed, matched and registered by the name: one without it is no guarantor.
    if (!CheckNamed(GetDlgItem(IDC_NAME), "名前")) return;
    // The birth date is kept as typed: a changed one written as a date must name a day.
    if (!DateLeftAsLoaded(GetDlgItem(IDC_BIRTH), m_birthLoaded) && !CheckTypedDayNote(GetDlgItem(IDC_BIRTH))) return;
    // The conversion works on m_texts after the last UpdateData(TRUE); another exchange after it
    // would bring back the texts as typed.
    ToHankakuAlnum(m_texts.postcode);
    ToHankakuAlnum(m_texts.address);
    EndDialog(IDOK);
}

// The order of the sources matters: debt items, then claims, then the database. The first record
// of a person supplies the line's texts, and later ones add at most a missing birthday. An item's
// guarantor without a birthday and a database entry of the same person with one make a single
// line, with the item's remarks and the entry's birthday. Without a case, the database alone is
// listed.
std::vector<std::unique_ptr<CComaker>> CComakerDlg::GatherCandidates(const CCust* cust) {
    std::vector<std::unique_ptr<CComaker>> out;
    // One person whether the name was typed with a full-width space, a half-width one or none; a
    // namesake at another address, or at the same one born on another day, is another person. A line
    // whose birthday was not known takes the first one its person shows: a namesake born on a third
    // day is then told apart from it.
    // A guarantor kept without a name (an older version's) is no one to pick: its line, corrected,
    // would reach every other unnamed guarantor of the case.
    auto take = [&](const CGuarantorTexts& t) {
        if (IsBlankText(t.name)) return;
        if (const int line = GuarantorLine(out, t.name, t.address, t.birth); line >= 0) {
            if (IsBlankText(out[(size_t)line]->birthday)) out[(size_t)line]->birthday = t.birth;
            return;
        }
        auto c = std::make_unique<CComaker>();
        t.To(*c);
        out.push_back(std::move(c));
    };
    if (cust) {
        for (INT_PTR i = 0; i < cust->Bankruptcy.debtItems.GetSize(); ++i) {
            const CItem& item = *cust->Bankruptcy.debtItems[i];
            // The item's first guarantor lies in its own fields, the others in its list. An item
            // without a guarantor has a blank name there and is turned away by take.
            take(CGuarantorTexts::FromItem(item));
            for (INT_PTR k = 0; k < item.guarantors.GetSize(); ++k) take(CGuarantorTexts::From(*item.guarantors[k]));
        }
        for (INT_PTR i = 0; i < cust->CreditList.GetSize(); ++i) {
            const CSaikens& claim = *cust->CreditList[i];
            for (INT_PTR k = 0; k < claim.guarantors.GetSize(); ++k) take(CGuarantorTexts::From(*claim.guarantors[k]));
        }
    }
    CComakerDatabase& db = Masters().comakers;
    db.EnsureLoaded();
    for (INT_PTR i = 0; i < db.List().GetSize(); ++i) take(CGuarantorTexts::From(*db.List()[i]));
    return out;
}

void CComakerDlg::OnPickFromList() {
    // Brings the register check box into m_register, so that the UpdateData(FALSE) after a choice
    // shows it as the clerk left it.
    UpdateData(TRUE);
    auto candidates = GatherCandidates(m_pCust);
    CSelectComaker picker(this);
    // The picker works on this very vector, and its delete and modify buttons change it. The index
    // is therefore checked against the size after DoModal, and the vector has to outlive the
    // picker.
    picker.m_candidates = &candidates;
    picker.m_pCust = m_pCust;
    if (picker.DoModal() == IDOK && picker.m_chosen >= 0 && picker.m_chosen < (int)candidates.size()) {
        // The choice replaces all the texts of the form, blank ones included: picking someone
        // known from the database alone empties the relation.
        m_texts = CGuarantorTexts::From(*candidates[(size_t)picker.m_chosen]);
        // The picked birthday now counts as the loaded one, so a text that is no date passes OnOK
        // if the clerk leaves it alone.
        m_birthLoaded = m_texts.birth;
        UpdateData(FALSE);
    }
}

// ---------------------------------------------------------------------------------------------

CComakerEdit::CComakerEdit(CWnd* parent) : CComakerForm(IDD, parent) {}

BOOL CComakerEdit::OnInitDialog() {
    CComakerForm::OnInitDialog();
    // The shared form has the register box, but a correction registers nobody. It can be disabled
    // only after the base call, when the controls exist.
    EnableControls(this, {IDC_REGISTER}, false);
    return TRUE;
}

// Closes the form and changes no record: CSelectComaker::OnModify decides which records receive
// the texts.
void CComakerEdit::OnOK() {
    // The new name replaces the old wherever the person stands: no name would leave them nameless.
    if (!UpdateData(TRUE) || !CheckNamed(GetDlgItem(IDC_NAME), "名前")) return;
    if (!DateLeftAsLoaded(GetDlgItem(IDC_BIRTH), m_birthLoaded) && !CheckTypedDayNote(GetDlgItem(IDC_BIRTH))) return;
    EndDialog(IDOK);
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSelectComaker, CDialog)
    ON_BN_CLICKED(CSelectComaker::IDC_DELETE, &CSelectComaker::OnDelete)
    ON_BN_CLICKED(CSelectComaker::IDC_MODIFY, &CSelectComaker::OnModify)
END_MESSAGE_MAP()

CSelectComaker::CSelectComaker(CWnd* parent) : CDialog(IDD, parent) {}

void CSelectComaker::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_list);
}

BOOL CSelectComaker::OnInitDialog() {
    CDialog::OnInitDialog();
    // Needs m_list attached, which the base call does through DoDataExchange, and m_candidates set
    // before DoModal; without candidates the box stays empty.
    FillList();
    return TRUE;
}

void CSelectComaker::FillList() {
    m_list.ResetContent();
    if (!m_candidates) return;
    // Namesakes at different addresses would be lines alike: each shows its address too, and
    // namesakes at one address their birthdays.
    for (auto& c : *m_candidates) {
        // Two namesakes at address X born in 1950 and 1960 and a third at Y are shown as name X
        // 1950, name X 1960 and name Y; a person without namesakes shows the name alone. Comparing
        // the pointers keeps a candidate from being its own namesake.
        bool namesake = false, sameAddress = false;
        for (auto& other : *m_candidates) {
            if (other == c || !GuarantorTextsAgree(other->name, c->name)) continue;
            namesake = true;
            sameAddress = sameAddress || SameGuarantorAddress(other->address, c->address);
        }
        CString line = c->name;
        if (namesake && !IsBlankText(c->address)) line += "　" + c->address;
        if (sameAddress && !IsBlankText(c->birthday)) line += "　" + c->birthday;
        m_list.AddString(line);
    }
}

void CSelectComaker::OnOK() {
    // Without a selection GetCurSel gives -1 and the dialog still ends with IDOK, so the caller
    // has to check m_chosen before using it as an index.
    m_chosen = m_list.GetCurSel();
    EndDialog(IDOK);
}

// The line has to be a valid index of m_candidates; the callers check that first. The result is
// the database's own entry, not a copy, so writing through it changes the database list, and null
// means no entry fits.
CComaker2* CSelectComaker::FindEntry(int line, bool anySpelling) const {
    CComakerDatabase& db = Masters().comakers;
    db.EnsureLoaded();
    const CComaker& candidate = *(*m_candidates)[(size_t)line];
    // The entry is one the picker put on this line (GatherCandidates): a namesake at the address born
    // on another day is not, nor one whose birthday is not known that went to an earlier line.
    const auto onLine = [&](const CComaker2& e) { return GuarantorLine(*m_candidates, e.name, e.address, e.birthday) == line; };
    // An entry spelled exactly as the line goes first, so that of several spellings of one person
    // the one shown is found.
    for (INT_PTR i = 0; i < db.List().GetSize(); ++i)
        if (db.List()[i]->name == candidate.name && db.List()[i]->address == candidate.address && onLine(*db.List()[i]))
            return db.List()[i];
    // The second pass, run when the caller accepts any spelling, takes the first entry that falls
    // to the line, for instance one whose name has a different space.
    for (INT_PTR i = 0; anySpelling && i < db.List().GetSize(); ++i)
        if (onLine(*db.List()[i])) return db.List()[i];
    return nullptr;
}

void CSelectComaker::OnDelete() {
    const int sel = m_list.GetCurSel();
    if (sel < 0 || !m_candidates || sel >= (int)m_candidates->size()) {
        AfxMessageBox("削除したい保証人を一覧から選択してください");
        return;
    }
    CComaker2* entry = FindEntry(sel, true);
    // A line that comes from the case alone has nothing to delete here; such a guarantor is
    // removed in CComakerList.
    if (!entry) {
        AfxMessageBox("保証人データベースには登録されていないので，削除しません");
        return;
    }
    CRecList<CComaker2>& list = Masters().comakers.List();
    // DeleteAt wants an index while FindEntry gives a pointer, so the entry is looked up again by
    // identity, which cannot hit a namesake.
    for (INT_PTR i = 0; i < list.GetSize(); ++i)
        if (list[i] == entry) {
            list.DeleteAt(i);
            break;
        }
    ListFileMarks().dirtyMask |= CComakerDatabase::kDirtyComaker;
    // The line leaves this picker only. The guarantors of the case are untouched, so someone who
    // also stands there is listed again the next time candidates are gathered.
    m_candidates->erase(m_candidates->begin() + sel);
    FillList();
}

void CSelectComaker::OnModify() {
    const int sel = m_list.GetCurSel();
    if (sel < 0 || !m_candidates || sel >= (int)m_candidates->size()) {
        AfxMessageBox("修正したい保証人を一覧から選択してください");
        return;
    }
    CComaker& candidate = *(*m_candidates)[(size_t)sel];
    CComakerEdit dlg(this);
    // A line with a matching database entry corrects that entry and the line, and leaves the
    // records of the case as they are. Without one, the correction goes to the records of the case
    // that fall to this line.
    if (CComaker2* entry = FindEntry(sel)) {
        dlg.m_texts = CGuarantorTexts::From(*entry);
        if (dlg.DoModal() != IDOK) return;
        dlg.m_texts.To(*entry);
        ListFileMarks().dirtyMask |= CComakerDatabase::kDirtyComaker;
        // The entry has no relation, so the form's text cannot stand for the one this line already
        // had; it is kept aside while To overwrites the rest.
        const CString relation = candidate.relation;
        dlg.m_texts.To(candidate);
        candidate.relation = relation;
    } else {
        dlg.m_texts = CGuarantorTexts::From(candidate);
        const CString shownRemark = dlg.m_texts.remark;
        if (dlg.DoModal() != IDOK) return;
        const CString oldName = candidate.name;
        // Each line keeps its own remark unless the clerk wrote another: a remark typed is never
        // dropped for the remarks the lines held.
        // The box gives every line end as CR LF: a remark of older data whose lines end otherwise is
        // the same remark when left as shown.
        const auto lines = [](CString text) {
            // CR LF has to go first: "a\r\nb" becomes "a\nb", whereas replacing the single "\r"
            // first would give "a\n\nb" and make an untouched remark look rewritten.
            text.Replace("\r\n", "\n");
            text.Replace("\r", "\n");
            return text;
        };
        const bool remarkWritten = lines(dlg.m_texts.remark) != lines(shownRemark);
        // The line stands for every spelling the picker took as this person (GatherCandidates): each
        // is corrected, and keeps its own spelling unless the clerk changed the name. A namesake at
        // another address, or born on another day, is another line.
        const bool renamed = dlg.m_texts.name != oldName;
        // Compares with the lines as they stand now, so no candidate may change until the loops
        // below are done.
        auto samePerson = [&](const CString& name, const CString& address, const CString& birth) {
            return GuarantorLine(*m_candidates, name, address, birth) == sel;
        };
        // Say the line shows a name with a space, and a record has it without one and a remark of
        // its own. If the clerk changes just the phone, the record gets the new phone and keeps
        // its spelling and remark; its other texts, the relation included, become those of the
        // form.
        auto correct = [&](CComaker& g) {
            if (!samePerson(g.name, g.address, g.birthday)) return;
            const CString remark = g.remarks, own = g.name;
            dlg.m_texts.To(g);
            if (!remarkWritten) g.remarks = remark;
            if (!renamed) g.name = own;
        };
        if (m_pCust) {
            for (INT_PTR i = 0; i < m_pCust->Bankruptcy.debtItems.GetSize(); ++i) {
                CItem& item = *m_pCust->Bankruptcy.debtItems[i];
                // An item without a guarantor must not be given one by a correction.
                if (!item.guarantorName.IsEmpty() &&
                    samePerson(item.guarantorName, item.guarantorAddress, item.guarantorBirthDate)) {
                    const CString remark = item.guarantorRemarks, own = item.guarantorName;
                    dlg.m_texts.ToItem(item);
                    if (!remarkWritten) item.guarantorRemarks = remark;
                    if (!renamed) item.guarantorName = own;
                }
                for (INT_PTR k = 0; k < item.guarantors.GetSize(); ++k) correct(*item.guarantors[k]);
            }
            // The claims' guarantors are lines of the picker too.
            for (INT_PTR i = 0; i < m_pCust->CreditList.GetSize(); ++i)
                for (INT_PTR k = 0; k < m_pCust->CreditList[i]->guarantors.GetSize(); ++k)
                    correct(*m_pCust->CreditList[i]->guarantors[k]);
            m_pCust->SetModified();
        }
        // Comes last because samePerson reads this candidate's old texts: with a new name or
        // address already in it, the records still carrying the old one would no longer fall to
        // this line.
        dlg.m_texts.To(candidate);
    }
    FillList();
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CComakerList, CDialog)
    ON_BN_CLICKED(CComakerList::IDC_ADD, &CComakerList::OnAdd)
    ON_BN_CLICKED(CComakerList::IDC_MODIFY, &CComakerList::OnModify)
    ON_BN_CLICKED(CComakerList::IDC_DELETE, &CComakerList::OnDelete)
    ON_NOTIFY(NM_DBLCLK, CComakerList::IDC_GRID, &CComakerList::OnGridDblClk)
END_MESSAGE_MAP()

CComakerList::CComakerList(CWnd* parent) : CDialog(IDD, parent) {}

void CComakerList::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GRID, m_grid);
}

BOOL CComakerList::OnInitDialog() {
    CDialog::OnInitDialog();
    const char* const heads[5] = {"名前", "関係", "郵便番号", "住所", "備考"};
    const int widths[5] = {1000, 500, 1000, 2000, 2000};
    m_grid.SetSelectionMode(1);
    m_grid.SetCols(5);
    m_grid.SetRows(2);
    // Row 0 holds the headings, so guarantors start at row 1, as RowTexts and FillList expect.
    // SetRow and SetCol choose the cell that the alignment and text calls then act on.
    m_grid.SetRow(0);
    for (int c = 0; c < 5; ++c) {
        m_grid.SetCol(c);
        m_grid.SetColWidth(c, (UINT)widths[c]);
        m_grid.SetCellAlignment(alignCentre);
        m_grid.SetText(heads[c]);
    }
    FillList();
    return TRUE;
}

// In item mode the guarantor in the item's own fields counts as a row even when empty: an item
// with two more in its list has three rows. With no item or claim set the count is 0, which makes
// RowTexts refuse every row before a pointer is used.
int CComakerList::GuarantorRows() const {
    if (m_itemMode) return m_pItem ? 1 + (int)m_pItem->guarantors.GetSize() : 0;
    return m_pClaim ? (int)m_pClaim->guarantors.GetSize() : 0;
}

// In item mode row 1 is the item's own fields and row 2 is guarantors[0]; in claim mode row 1 is
// guarantors[0]. False for the heading row and for rows past the end, leaving t as it was.
bool CComakerList::RowTexts(int row, CGuarantorTexts& t) const {
    if (row < 1 || row > GuarantorRows()) return false;
    if (m_itemMode) {
        t = row == 1 ? CGuarantorTexts::FromItem(*m_pItem) : CGuarantorTexts::From(*m_pItem->guarantors[row - 2]);
    } else {
        t = CGuarantorTexts::From(*m_pClaim->guarantors[row - 1]);
    }
    return true;
}

// Checks no range: call it with a row that RowTexts has accepted, while the list is unchanged. The
// mapping of rows has to stay the same as there.
void CComakerList::SetRowTexts(int row, const CGuarantorTexts& t) {
    if (m_itemMode) {
        if (row == 1)
            t.ToItem(*m_pItem);
        else
            t.To(*m_pItem->guarantors[row - 2]);
    } else {
        t.To(*m_pClaim->guarantors[row - 1]);
    }
    if (m_pCust) m_pCust->SetModified();
}

void CComakerList::FillList() {
    // The grid has no window until the dialog's first data exchange attaches it.
    if (!m_grid.m_hWnd) return;
    const int n = GuarantorRows();
    m_grid.SetRows(n + 1);
    for (int r = 1; r <= n; ++r) {
        CGuarantorTexts t;
        RowTexts(r, t);
        // The order has to follow the headings set in OnInitDialog.
        const CString cells[5] = {t.name, t.relation, t.postcode, t.address, t.remark};
        for (int c = 0; c < 5; ++c) {
            m_grid.SetRow(r);
            m_grid.SetCol(c);
            m_grid.SetCellAlignment(alignLeft);
            m_grid.SetText(cells[c]);
        }
    }
    m_grid.Invalidate();
}

void CComakerList::RegisterInDatabase(const CComakerDlg& dlg) {
    // The clerk's check box decides. The relation is lost on the way into rec, which has no field
    // for it.
    if (!dlg.m_register) return;
    CComaker2 rec;
    dlg.m_texts.To(rec);
    // The holder numbers a new entry after its largest one and skips a person already registered.
    Masters().comakers.Add(rec);
}

void CComakerList::OnAdd() {
    CComakerDlg dlg(this);
    dlg.m_pCust = m_pCust;
    if (dlg.DoModal() != IDOK) return;
    if (m_itemMode && m_pItem) {
        // The item's own fields are filled first, since they are row 1 whether used or not; later
        // guarantors go to the list. An empty name is what marks the fields as free.
        if (m_pItem->guarantorName.IsEmpty()) {
            dlg.m_texts.ToItem(*m_pItem);
        } else {
            // The list keeps this pointer from Add on, so it is not deleted here.
            auto* c = new CComaker;
            dlg.m_texts.To(*c);
            m_pItem->guarantors.Add(c);
        }
    } else if (m_pClaim) {
        auto* c = new CComaker;
        dlg.m_texts.To(*c);
        m_pClaim->guarantors.Add(c);
    }
    if (m_pCust) m_pCust->SetModified();
    RegisterInDatabase(dlg);
    FillList();
}

void CComakerList::OnModify() {
    const int row = m_grid.GetSelRow();
    CGuarantorTexts t;
    // Ends quietly when no guarantor row is selected, which also covers a double click that leaves
    // the heading selected.
    if (!RowTexts(row, t)) return;
    CComakerDlg dlg(this);
    dlg.m_pCust = m_pCust;
    dlg.m_texts = t;
    if (dlg.DoModal() != IDOK) return;
    // Written to the claim or item at once, so leaving the list with キャンセル afterwards does not
    // take it back.
    SetRowTexts(row, dlg.m_texts);
    RegisterInDatabase(dlg);
    FillList();
}

void CComakerList::OnGridDblClk(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
    OnModify();
}

void CComakerList::OnDelete() {
    const int row = m_grid.GetSelRow();
    CGuarantorTexts t;
    if (!RowTexts(row, t)) return;
    if (AfxMessageBox(t.name + "を削除してもよろしいですか？", MB_YESNO) != IDYES) return;
    if (m_itemMode) {
        if (row == 1) {
            if (m_pItem->guarantors.GetSize() > 0) {
                // The item's own fields cannot be removed, so the next guarantor moves up: with A
                // in the fields and B, C in the list, deleting row 1 leaves B in the fields and C
                // in the list. The copy has to come before DeleteAt removes its source.
                CGuarantorTexts::From(*m_pItem->guarantors[0]).ToItem(*m_pItem);
                m_pItem->guarantors.DeleteAt(0);
            } else {
                // Nobody is left to move up: the fields are blanked, row 1 stays as an empty row,
                // and the next OnAdd fills it.
                CGuarantorTexts().ToItem(*m_pItem);
            }
        } else {
            m_pItem->guarantors.DeleteAt(row - 2);
        }
    } else {
        m_pClaim->guarantors.DeleteAt(row - 1);
    }
    if (m_pCust) m_pCust->SetModified();
    FillList();
}

namespace {
// One object without state serves both interfaces; each call builds its own dialog and hands it
// the record to edit, which has to live until DoModal returns.
class CComakerListProvider : public IGuarantorList, public IClaimGuarantors {
public:
    bool EditClaimGuarantors(CCust& cust, CSaikens& claim, CWnd* parent) override {
        CComakerList dlg(parent);
        dlg.m_pCust = &cust;
        dlg.m_pClaim = &claim;
        // The result tells how the list was closed, not whether anything changed: additions,
        // corrections and deletions are already in the claim when it is false.
        return dlg.DoModal() == IDOK;
    }
    bool EditItemGuarantors(CCust& cust, CItem& item, CWnd* parent) override {
        CComakerList dlg(parent);
        dlg.m_pCust = &cust;
        // Chooses the row mapping with the item's own fields as row 1, so it has to be set
        // together with m_pItem.
        dlg.m_itemMode = true;
        dlg.m_pItem = &item;
        return dlg.DoModal() == IDOK;
    }
};
}  // namespace

IGuarantorList& GuarantorList() {
    // Built at the first call and kept until the program ends, so the pointer given to
    // SetClaimGuarantors stays valid while dialogs run.
    static CComakerListProvider provider;
    return provider;
}

// The creditor-and-claims dialog reaches the claim's guarantor list through its own interface.
namespace {
void RegisterComakerDialogsTemplates() {
    // A static local is initialised once, so calling this again registers nothing twice. The &&
    // chain stops at the first template that fails, and those after it are then not registered.
    [[maybe_unused]] const bool s_registered = AfxRegisterDialogTemplate(FormTemplate(CComakerDlg::IDD, "保証人の情報", true)) &&
                              AfxRegisterDialogTemplate(FormTemplate(CComakerEdit::IDD, "保証人の修正", false)) &&
                              AfxRegisterDialogTemplate(PickerTemplate()) && AfxRegisterDialogTemplate(ListTemplate());
    [[maybe_unused]] const bool s_claimGuarantors = [] {
        // GuarantorList returns the other interface, so the cast goes back to the provider, the
        // one type it ever returns, from which IClaimGuarantors can be reached.
        SetClaimGuarantors(static_cast<CComakerListProvider*>(&GuarantorList()));
        return true;
    }();
}
}  // namespace

void RegisterComakerDialogsResources() { RegisterComakerDialogsTemplates(); }
