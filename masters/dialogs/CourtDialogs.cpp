/*
 * Lets the clerk choose a court, and add or edit courts and their departments. CSelCourt3 opens
 * CCourtInfo for one court, which opens CCourtSubInfo for one department. Department edits go
 * straight into the shared list in Masters().courts, while a court's own fields come back in the
 * dialog's members and are stored and saved by CSelCourt3. CCourtInfo remembers the departments it
 * added in m_added, so that they can be removed on cancel or given the id of a court created
 * afterwards. The helpers change members only, so UpdateData(TRUE) has to come before them and
 * UpdateData(FALSE) after.
 */
#include "masters/dialogs/CourtDialogs.h"

#include <algorithm>

#include "common/Prefecture.h"
#include "common/TextConvert.h"
#include "controls/InputEdits.h"
#include "masters/Masters.h"
#include "masters/dialogs/PostalLookup.h"
#include "model/AppServices.h"

namespace {
namespace {
void RegisterCourtDialogsTemplates() {
    // The registrations are chained with &&, so one that fails stops those after it. The court
    // combo is sorted, which is why its row numbers say nothing about positions in the court list
    // and courts are looked up by name.
    [[maybe_unused]] const bool s_templates =
        AfxRegisterDialogTemplate(CDialogTemplate(CCourtSubInfo::IDD, "裁判所の部署")
                                      .RText(-1, "部署名：").EditText(CCourtSubInfo::IDC_NAME)
                                      .RText(-1, "電話番号：").EditText(CCourtSubInfo::IDC_PHONE)
                                      .RText(-1, "FAX番号：").EditText(CCourtSubInfo::IDC_FAX)
                                      .DefPushButton(IDOK, "OK")
                                      .PushButton(IDCANCEL, "キャンセル")) &&
        AfxRegisterDialogTemplate(
            CDialogTemplate(CCourtInfo::IDD, "裁判所情報")
                .RText(-1, "名称：").EditText(CCourtInfo::IDC_NAME)
                .RText(-1, "郵便番号：").EditText(CCourtInfo::IDC_POSTAL)
                .PushButton(CCourtInfo::IDC_POSTAL_FIND, "〒", 0, 0, 0, 0, BS_BITMAP)
                .RText(-1, "住所：").EditText(CCourtInfo::IDC_ADDRESS)
                .EditText(CCourtInfo::IDC_BUILDING)
                .RText(-1, "代表電話番号：").EditText(CCourtInfo::IDC_PHONE)
                .ListCtrl(CCourtInfo::IDC_GRID, 0, 0, 0, 0,
                          LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_SINGLESEL)
                .PushButton(CCourtInfo::IDC_ADD, "追加...")
                .PushButton(CCourtInfo::IDC_CHANGE, "修正...")
                .PushButton(CCourtInfo::IDC_DELETE_SUB, "部署削除...")
                .PushButton(CCourtInfo::IDC_DELETE_COURT, "裁判所を削除", 0, 0, 0, 0, WS_DISABLED)
                .DefPushButton(IDOK, "OK")
                .PushButton(IDCANCEL, "キャンセル")) &&
        AfxRegisterDialogTemplate(CDialogTemplate(CSelCourt3::IDD, "裁判所の選択")
                                      .ComboBox(CSelCourt3::IDC_COURTS, 0, 0, 0, 0, CBS_DROPDOWNLIST | CBS_SORT)
                                      .CheckBox(CSelCourt3::IDC_OTHER_PREFS, "他府県")
                                      .EditText(CSelCourt3::IDC_INFO, 0, 0, 0, 0, ES_MULTILINE | ES_READONLY)
                                      .RText(-1, "担当部署名：").EditText(CSelCourt3::IDC_DEPARTMENT)
                                      .PushButton(CSelCourt3::IDC_ADD, "追加...")
                                      .PushButton(CSelCourt3::IDC_CHANGE, "修正...")
                                      .DefPushButton(IDOK, "OK")
                                      .PushButton(IDCANCEL, "キャンセル"));
}
}  // namespace

// Shared by the court dialog and the two CSelCourt3 handlers that store its result.
const char kNoName[] = "名前なしの裁判所は登録できません";
}  // namespace

// ---- 169 ----

CCourtSubInfo::CCourtSubInfo(CWnd* pParent) : CDialog(IDD, pParent) {}

void CCourtSubInfo::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_NAME, m_name);
    DDX_Text(pDX, IDC_PHONE, m_phone);
    DDX_Text(pDX, IDC_FAX, m_fax);
}

// ---- 167 ----

BEGIN_MESSAGE_MAP(CCourtInfo, CDialog)
    ON_BN_CLICKED(CCourtInfo::IDC_POSTAL_FIND, &CCourtInfo::OnPostalFromAddress)
    ON_BN_CLICKED(CCourtInfo::IDC_ADD, &CCourtInfo::OnAddSub)
    ON_BN_CLICKED(CCourtInfo::IDC_CHANGE, &CCourtInfo::OnChangeSub)
    ON_BN_CLICKED(CCourtInfo::IDC_DELETE_SUB, &CCourtInfo::OnDeleteSub)
    ON_BN_CLICKED(CCourtInfo::IDC_DELETE_COURT, &CCourtInfo::OnDeleteCourt)
END_MESSAGE_MAP()

CCourtInfo::CCourtInfo(CWnd* pParent) : CDialog(IDD, pParent) {}

void CCourtInfo::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GRID, m_grid);
    DDX_Control(pDX, IDC_NAME, m_editName);
    DDX_Control(pDX, IDC_ADDRESS, m_editAddress);
    DDX_Control(pDX, IDC_BUILDING, m_editBuilding);
    DDX_Control(pDX, IDC_POSTAL, m_editPostal);
    DDX_Control(pDX, IDC_PHONE, m_editPhone);
    DDX_Text(pDX, IDC_NAME, m_name);
    DDX_Text(pDX, IDC_POSTAL, m_postalCode);
    DDX_Text(pDX, IDC_ADDRESS, m_address);
    DDX_Text(pDX, IDC_BUILDING, m_building);
    DDX_Text(pDX, IDC_PHONE, m_phone);
}

// The base call runs the first data exchange, which attaches m_grid; FillGrid can only work after
// it.
BOOL CCourtInfo::OnInitDialog() {
    CDialog::OnInitDialog();
    Masters().postCodes.EnsureOpen();
    if (CWnd* w = GetDlgItem(IDC_DELETE_COURT)) w->EnableWindow(m_allowDelete != 0);
    FillGrid();
    return TRUE;
}

// Rebuilds the grid and m_rowIndex from the shared department list. The court is found by m_name,
// the first of that name winning, so a caller editing a court must set m_name before DoModal. It
// has to run after each change to the list, because an insertion or deletion makes the stored
// indexes stale.
void CCourtInfo::FillGrid() {
    CCourtDatabase& db = Masters().courts;
    m_rowIndex.clear();
    if (m_name.IsEmpty()) {
        m_courtId = 0;
    } else {
        for (INT_PTR i = 0; i < db.Courts().GetSize(); ++i)
            if (db.Courts()[i]->name == m_name) {
                m_courtId = db.Courts()[i]->id;
                break;
            }
        // With departments of courts 3, 5, 3 and m_courtId 3, m_rowIndex becomes {0, 2}: the
        // second data row stands for index 2 of the department list.
        for (INT_PTR i = 0; i < db.Subs().GetSize(); ++i)
            if (db.Subs()[i]->courtId == m_courtId) m_rowIndex.push_back((int)i);
    }
    m_grid.SetCols(3);
    // Grid row 0 holds the headings, so data row r is written to grid row r + 1 below.
    m_grid.SetRows(1 + (int)m_rowIndex.size());
    const char* heads[] = {"部署名", "電話番号", "FAX番号"};
    const UINT widths[] = {2400, 1500, 1500};
    m_grid.SetRow(0);
    for (int c = 0; c < 3; ++c) {
        m_grid.SetCol(c);
        m_grid.SetColWidth(c, widths[c]);
        m_grid.SetText(heads[c]);
    }
    for (size_t r = 0; r < m_rowIndex.size(); ++r) {
        const CCourtSub& s = *db.Subs()[m_rowIndex[r]];
        m_grid.SetRow((int)r + 1);
        m_grid.SetCol(0);
        m_grid.SetText(s.name);
        m_grid.SetCol(1);
        m_grid.SetText(s.phone);
        m_grid.SetCol(2);
        m_grid.SetText(s.fax);
    }
}

int CCourtInfo::SelectedSub() const {
    // The list control counts data rows from 0, without the heading, so the item indexes
    // m_rowIndex directly. With nothing selected it is -1, which the range check passes on as -1.
    int item = m_grid.GetNextItem(-1, LVNI_SELECTED);
    return item >= 0 && item < (int)m_rowIndex.size() ? m_rowIndex[(size_t)item] : -1;
}

void CCourtInfo::OnPostalFromAddress() {
    // Takes in what was typed first, since the lookup works on the members. The boxes are written
    // back only when the lookup reports success.
    UpdateData(TRUE);
    if (PostalCodeFromAddress(m_postalCode, m_address, m_building,
                              "入力した住所から郵便番号を求めます。先に住所を記載してください", MB_OK))
        UpdateData(FALSE);
}

// Puts the department into the shared list at once, under the court's id. For a court not yet
// created that id is 0, and CSelCourt3::OnAdd replaces it later. The list owns the record; m_added
// only points to it.
void CCourtInfo::OnAddSub() {
    CCourtSubInfo dlg(this);
    if (dlg.DoModal() != IDOK) return;
    auto* s = new CCourtSub;
    s->courtId = m_courtId;
    s->name = dlg.m_name;
    s->phone = dlg.m_phone;
    s->fax = dlg.m_fax;
    Masters().courts.Subs().Add(s);
    Masters().courts.subsPending = 1;
    m_added.push_back(s);
    FillGrid();
}

void CCourtInfo::OnChangeSub() {
    int i = SelectedSub();
    if (i < 0) {
        AfxMessageBox("修正したい部署を選択状態にしてください");
        return;
    }
    // Edits the record in the shared list itself, once the department dialog is confirmed.
    CCourtSub& s = *Masters().courts.Subs()[i];
    CCourtSubInfo dlg(this);
    dlg.m_name = s.name;
    dlg.m_phone = s.phone;
    dlg.m_fax = s.fax;
    if (dlg.DoModal() != IDOK) return;
    s.name = dlg.m_name;
    s.phone = dlg.m_phone;
    s.fax = dlg.m_fax;
    Masters().courts.subsPending = 1;
    FillGrid();
}

void CCourtInfo::OnDeleteSub() {
    int i = SelectedSub();
    if (i < 0) {
        AfxMessageBox("削除したい部署を選択状態にしてください");
        return;
    }
    CRecList<CCourtSub>& subs = Masters().courts.Subs();
    CString ask;
    ask.Format("'%s'を削除してもよろしいですか？", subs[i]->name.GetString());
    if (AfxMessageBox(ask, MB_YESNO) != IDYES) return;
    // Forgotten in m_added while index i still names this department: after DeleteAt the index
    // means the next one, and OnCancel would look for a record that is gone.
    m_added.erase(std::remove(m_added.begin(), m_added.end(), subs[i]), m_added.end());
    subs.DeleteAt(i);
    Masters().courts.subsPending = 1;
    FillGrid();
}

// Deletes nothing itself. The button's id becomes the DoModal result, so the caller can tell this
// from OK and cancel; the button is enabled only where the caller set m_allowDelete.
void CCourtInfo::OnDeleteCourt() { EndDialog(IDC_DELETE_COURT); }

void CCourtInfo::OnOK() {
    if (!UpdateData(TRUE)) return;
    // A court is known by its name: an empty one (or blanks only) is told in its box, the dialog kept open.
    if (IsBlankText(m_name)) {
        RefuseTypedNumber(GetDlgItem(IDC_NAME), kNoName);
        return;
    }
    // The selected department is handed back as text. With no row selected m_subName stays empty,
    // which CSelCourt3::OnChange takes as no department picked.
    int i = SelectedSub();
    if (i >= 0) {
        const CCourtSub& s = *Masters().courts.Subs()[i];
        m_subName = s.name;
        m_subPhone = s.phone;
        m_subFax = s.fax;
    }
    EndDialog(IDOK);
}

void CCourtInfo::OnCancel() {
    // Departments entered for a court that is not kept go with it.
    CRecList<CCourtSub>& subs = Masters().courts.Subs();
    // Looked up by pointer, not by a remembered index, because each deletion shifts the ones
    // behind it.
    for (CCourtSub* s : m_added)
        for (INT_PTR i = 0; i < subs.GetSize(); ++i)
            if (subs[i] == s) {
                subs.DeleteAt(i);
                break;
            }
    m_added.clear();
    CDialog::OnCancel();
}

// ---- 166 ----

BEGIN_MESSAGE_MAP(CSelCourt3, CDialog)
    ON_CONTROL(CBN_CLOSEUP, CSelCourt3::IDC_COURTS, &CSelCourt3::OnCloseUp)
    ON_BN_CLICKED(CSelCourt3::IDC_OTHER_PREFS, &CSelCourt3::OnOtherPrefs)
    ON_BN_CLICKED(CSelCourt3::IDC_ADD, &CSelCourt3::OnAdd)
    ON_BN_CLICKED(CSelCourt3::IDC_CHANGE, &CSelCourt3::OnChange)
END_MESSAGE_MAP()

CSelCourt3::CSelCourt3(CWnd* pParent) : CDialog(IDD, pParent) {}

void CSelCourt3::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_COURTS, m_combo);
    DDX_CBString(pDX, IDC_COURTS, m_courtName);
    DDX_Text(pDX, IDC_INFO, m_info);
    DDX_Check(pDX, IDC_OTHER_PREFS, m_otherPrefs);
    DDX_Text(pDX, IDC_DEPARTMENT, m_department);
}

// FillList comes after the base call, which attaches the combo. It and ShowCourt change members,
// so the final UpdateData is needed to bring them to the screen.
BOOL CSelCourt3::OnInitDialog() {
    CDialog::OnInitDialog();
    FillList();
    if (m_courtId)
        if (CCourt* c = Masters().courts.FindCourt(m_courtId)) ShowCourt(*c, "電話番号");
    UpdateData(FALSE);
    return TRUE;
}

// Sets the member only; the caller's UpdateData(FALSE) shows it. The line break is CR LF because a
// multi-line edit control needs both.
void CSelCourt3::ShowCourt(const CCourt& court, const char* phoneLabel) {
    m_info = court.address + court.building + "\r\n" + phoneLabel + court.phone;
}

// Returns the first court of exactly that name, or null. The record stays owned by the court list.
CCourt* CSelCourt3::FindByName(const CString& name) {
    CRecList<CCourt>& courts = Masters().courts.Courts();
    for (INT_PTR i = 0; i < courts.GetSize(); ++i)
        if (courts[i]->name == name) return courts[i];
    return nullptr;
}

// Refills the combo and settles which court is chosen: the clerk's earlier choice if it is listed,
// else the preset m_courtId, else none. At most two passes run. With an office in 東京都 and a preset
// court in 大阪府, the first pass lists 東京都 only and misses it; m_otherPrefs is then set and the
// second pass lists both prefectures and selects the court.
void CSelCourt3::FillList() {
    CString pref = FindPrefecture(OfficeAddress());
    if (!m_otherPrefs && pref.IsEmpty()) {
        AfxMessageBox("都道府県名が未入力です。補助メニューの利用者情報で、住所は都道府県名から記入してください。");
        m_otherPrefs = 1;
        // The member and the check box are set together, or the next UpdateData(TRUE) would read
        // the old box state back into m_otherPrefs.
        CheckDlgButton(IDC_OTHER_PREFS, 1);
    }
    // The court the clerk chose stays chosen where the new list holds it.
    const CString chosen = m_courtName;
    CRecList<CCourt>& courts = Masters().courts.Courts();
    for (int pass = 0; pass < 2; ++pass) {
        m_combo.ResetContent();
        for (INT_PTR i = 0; i < courts.GetSize(); ++i) {
            const CCourt& c = *courts[i];
            if (m_excludeSummary && c.name.Find("簡易") >= 0) continue;
            // The prefecture is not empty when this test applies, since the block above sets
            // m_otherPrefs if the office address yields none.
            if (!m_otherPrefs && c.address.Find(pref) < 0) continue;
            m_combo.AddString(c.name);
        }
        m_combo.SetCurSel(-1);
        if (const int kept = chosen.IsEmpty() ? -1 : m_combo.FindStringExact(-1, chosen); kept >= 0) {
            m_combo.SetCurSel(kept);
            m_courtName = chosen;
            return;
        }
        m_courtName.Empty();
        CCourt* preset = m_courtId ? Masters().courts.FindCourt(m_courtId) : nullptr;
        if (!preset || preset->name.IsEmpty()) return;
        // FindString matches on the beginning of a row, so the name is read back from the row
        // found; later lookups by name need the exact text.
        int found = m_combo.FindString(-1, preset->name);
        if (found >= 0) {
            m_combo.SetCurSel(found);
            m_courtName = m_combo.GetLBText(found);
            return;
        }
        // The list was already unfiltered by prefecture, so another pass could not find more. This
        // happens, for instance, when m_excludeSummary leaves the preset court out.
        if (m_otherPrefs) return;
        // The preset court lies in another prefecture.
        m_otherPrefs = 1;
        CheckDlgButton(IDC_OTHER_PREFS, 1);
    }
}

void CSelCourt3::OnCloseUp() {
    // Also takes in the department typed so far, which the closing UpdateData(FALSE) would
    // otherwise overwrite with the old member value.
    UpdateData(TRUE);
    CRecList<CCourt>& courts = Masters().courts.Courts();
    for (INT_PTR i = 0; i < courts.GetSize(); ++i)
        if (courts[i]->name == m_courtName) ShowCourt(*courts[i], "電話番号：");
    UpdateData(FALSE);
}

void CSelCourt3::OnOtherPrefs() {
    // Reads the check box into m_otherPrefs and the chosen name into m_courtName, both of which
    // FillList works from.
    UpdateData(TRUE);
    FillList();
    // The panel shows the court the list now shows, the one OK keeps.
    if (const CCourt* c = m_courtName.IsEmpty() ? nullptr : FindByName(m_courtName))
        ShowCourt(*c, "電話番号：");
    else
        m_info.Empty();
    UpdateData(FALSE);
}

void CSelCourt3::OnAdd() {
    UpdateData(TRUE);
    CCourtDatabase& db = Masters().courts;
    CCourtInfo dlg(this);
    // On cancel the dialog has already removed the departments it added, so nothing is left to
    // clean up here.
    if (dlg.DoModal() != IDOK) return;
    // Takes back the departments when the dialog was confirmed but no court is created; its own
    // OnCancel did not run in that case.
    auto dropAdded = [&] {
        for (CCourtSub* s : dlg.m_added)
            for (INT_PTR i = 0; i < db.Subs().GetSize(); ++i)
                if (db.Subs()[i] == s) {
                    db.Subs().DeleteAt(i);
                    break;
                }
    };
    if (dlg.m_name.IsEmpty()) {
        dropAdded();
        AfxMessageBox(kNoName);
        return;
    }
    auto* c = new CCourt;
    c->id = db.NewCourtId();
    c->name = dlg.m_name;
    c->address = dlg.m_address;
    c->building = dlg.m_building;
    c->postalCode = dlg.m_postalCode;
    c->phone = dlg.m_phone;
    db.Courts().Add(c);
    // Departments entered with the new court belong to it.
    for (CCourtSub* s : dlg.m_added) s->courtId = c->id;
    AppServices().dirtyMask |= CCourtDatabase::kDirtyCourt;
    db.SaveCourts();
    // The save gives the court a fresh id where another PC gave its id meanwhile.
    for (CCourtSub* s : dlg.m_added) s->courtId = c->id;
    FillList();
    UpdateData(FALSE);
}

void CSelCourt3::OnChange() {
    UpdateData(TRUE);
    CCourt* c = FindByName(m_courtName);
    if (!c) return;
    CCourtInfo dlg(this);
    // The name is what the dialog finds the court's departments by, so it must be filled in before
    // DoModal.
    dlg.m_name = c->name;
    dlg.m_address = c->address;
    dlg.m_building = c->building;
    dlg.m_phone = c->phone;
    dlg.m_postalCode = c->postalCode;
    if (dlg.DoModal() != IDOK) return;
    if (dlg.m_name.IsEmpty()) {
        AfxMessageBox(kNoName);
        return;
    }
    c->name = dlg.m_name;
    c->address = dlg.m_address;
    c->building = dlg.m_building;
    c->phone = dlg.m_phone;
    c->postalCode = dlg.m_postalCode;
    // A department typed here stays unless one was picked in the court's grid.
    if (!dlg.m_subName.IsEmpty()) m_department = dlg.m_subName;
    // A renamed court has to be known here by its new name, so that FillList finds it in the
    // refilled combo and keeps it chosen.
    m_courtName = c->name;
    UpdateData(FALSE);
    AppServices().dirtyMask |= CCourtDatabase::kDirtyCourt;
    Masters().courts.SaveCourts();
    FillList();
    UpdateData(FALSE);
}

void CSelCourt3::OnOK() {
    UpdateData(TRUE);
    CCourt* c = FindByName(m_courtName);
    // Without a chosen court the dialog stays open. Otherwise m_pCourt points into the court list
    // and is good only as long as the list keeps that record.
    if (!c) return;
    m_pCourt = c;
    m_courtId = c->id;
    EndDialog(IDOK);
}

// Gives other files a way to the registration above, which is local to this file. It has to run
// before one of these dialogs is opened.
void RegisterCourtDialogsResources() { RegisterCourtDialogsTemplates(); }
