/*
 * Lets the user choose, register, search, correct and repair head offices, and runs the pass that
 * gives creditors their head office. CSelHonten is the centre: it shows the main and user lists as
 * one combo box, opens CSelectOne to search and CModifyHonten to correct, and returns its result
 * in m_hontenId. CSelHonten and CModifyHonten share the address popups through
 * CHontenAddressEntry, which works on references to the host's postal code and address, so
 * UpdateData has to move text between controls and members around its steps. CAdjustHonten saves
 * and rereads the creditors, runs one pass, counts the differences and writes the lists. The
 * records live in the databases reached through Masters().
 */
#include "masters/dialogs/HeadOfficeDialogs.h"

#include <map>
#include <optional>

#include "common/TextConvert.h"
#include "controls/ProgressWnd.h"
#include "controls/AddressChoice.h"
#include "core/MessageBox.h"
#include "core/Time.h"
#include "gui/WinApp.h"
#include "masters/Masters.h"
#include "masters/dialogs/CreditDialogs.h"
#include "masters/dialogs/PostalLookup.h"
#include "model/AppServices.h"

namespace {
// Button 1095 shows the postal picture (its caption "〒" the tooltip); 1171 says 住所候補 in words.
CDialogTemplate& AddressFields(CDialogTemplate& t, DWORD editStyle, DWORD buttonStyle) {
    return t.RText(-1, "会社名：").EditText(CSelHonten::IDC_NAME, 0, 0, 0, 0, editStyle)
        .RText(-1, "郵便番号：").EditText(CSelHonten::IDC_POSTAL, 0, 0, 0, 0, editStyle)
        .PushButton(CHontenAddressEntry::IDC_POSTAL_FIND, "〒", 0, 0, 0, 0, buttonStyle | BS_BITMAP)
        .RText(-1, "住所：").EditText(CSelHonten::IDC_ADDRESS, 0, 0, 0, 0, editStyle)
        .PushButton(CHontenAddressEntry::IDC_CANDIDATES, "住所候補", 0, 0, 0, 0, buttonStyle)
        .RText(-1, "代表者名：").EditText(CSelHonten::IDC_REP, 0, 0, 0, 0, editStyle);
}

CDialogTemplate SelHontenTemplate() {
    CDialogTemplate t(CSelHonten::IDD, "本店選択");
    // The three radio buttons must stay in this order, with WS_GROUP on the first: DDX_Radio turns
    // their position into m_mode, so 0 is no head office, 1 is selection and 2 is new
    // registration. The combo box has no CBS_SORT because its row numbers are used as positions by
    // EntryAt.
    t.RadioButton(CSelHonten::IDC_MODE_NONE, "本店・支店の区別なし", 0, 0, 0, 0, WS_GROUP)
        .RadioButton(CSelHonten::IDC_MODE_SELECT, "本店選択")
        .RadioButton(CSelHonten::IDC_MODE_NEW, "新規登録")
        .ComboBox(CSelHonten::IDC_LIST, 0, 0, 0, 0, CBS_DROPDOWNLIST | WS_VSCROLL | WS_DISABLED)
        .PushButton(CSelHonten::IDC_SEARCH, "検索...")
        .PushButton(CSelHonten::IDC_EDIT, "修正...")
        .PushButton(CSelHonten::IDC_REPAIR, "DB修正");
    // The shared fields start disabled here, to match mode 0; EnableFields opens them when a mode
    // is chosen. CModifyHontenTemplate's counterpart below passes no disabling style, since a
    // correction can be typed at once.
    AddressFields(t, ES_AUTOHSCROLL | WS_DISABLED, WS_DISABLED);
    // These two buttons are hidden in OnInitDialog and are not for the user. Their ids reach the
    // dialog as commands, which OnCommand passes to m_entry as "choice made" and "popup closed".
    t.PushButton(IDC_ADDRESS_CHANGED, "U", 0, 0, 0, 0, WS_DISABLED)
        .PushButton(IDC_ADDRESS_CLOSE, "C", 0, 0, 0, 0, WS_DISABLED)
        .DefPushButton(IDOK, "OK")
        .PushButton(IDCANCEL, "キャンセル");
    return t;
}

CDialogTemplate ModifyHontenTemplate() {
    CDialogTemplate t(CModifyHonten::IDD, "本店情報の修正");
    AddressFields(t, ES_AUTOHSCROLL, 0);
    t.RText(-1, "免許番号：").EditText(CModifyHonten::IDC_LICENCE)
        .PushButton(IDC_ADDRESS_CHANGED, "U", 0, 0, 0, 0, WS_DISABLED)
        .PushButton(IDC_ADDRESS_CLOSE, "C", 0, 0, 0, 0, WS_DISABLED)
        .DefPushButton(IDOK, "OK")
        .PushButton(IDCANCEL, "キャンセル");
    return t;
}

namespace {
void RegisterHeadOfficeDialogsTemplates() {
    // The registrations are chained with &&, so one that returns false keeps the later ones from
    // being tried.
    [[maybe_unused]] const bool s_templates =
        AfxRegisterDialogTemplate(SelHontenTemplate()) && AfxRegisterDialogTemplate(ModifyHontenTemplate()) &&
        AfxRegisterDialogTemplate(CDialogTemplate(CSelectOne::IDD, "本店検索")
                                      .RText(-1, "社名の一部：").EditText(CSelectOne::IDC_TEXT)
                                      .PushButton(CSelectOne::IDC_SEARCH, "検索実行")
                                      .ListBox(CSelectOne::IDC_LIST, 0, 0, 0, 0, LBS_NOTIFY | LBS_SORT | WS_VSCROLL)
                                      .DefPushButton(IDOK, "OK")
                                      .PushButton(IDCANCEL, "キャンセル")) &&
        AfxRegisterDialogTemplate(CDialogTemplate(CAdjustHonten::IDD, "本店情報の自動付加", 480, 262)
                                      .LText(-1, "債権者データベースの本店情報を調整します", 7, 7, 300, 10)
                                      .ListCtrl(CAdjustHonten::IDC_GRID, 7, 20, 466, 200,
                                                LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED)
                                      .LText(CAdjustHonten::IDC_STATUS, "スタティック", 7, 225, 466, 10, SS_NOPREFIX)
                                      .DefPushButton(IDOK, "開始", 330, 241, 70, 14)
                                      .PushButton(IDCANCEL, "キャンセル", 403, 241, 70, 14));
}
}  // namespace

const char kAlreadyRegistered[] = "[%s]は既に登録されています。上書きしますか？";

void EnableItem(CWnd& dlg, int id, BOOL enable) {
    if (CWnd* w = dlg.GetDlgItem(id)) w->EnableWindow(enable);
}

// Compares addresses, not ids or names, so it answers which list physically holds this very
// record. Pass a pointer taken from the lists, never a copy: a copy would be reported as not being
// a user entry.
bool InUserList(CHontenDatabase& db, const CHonten* h) {
    for (INT_PTR i = 0; i < db.User().GetSize(); ++i)
        if (db.User()[i] == h) return true;
    return false;
}

// Writes the list that holds the head office.
void SaveListOf(CHontenDatabase& db, const CHonten* h) {
    // A record not found in the user list is taken to be a main-list one, so the pointer has to
    // come from one of the two lists.
    if (InUserList(db, h)) db.SaveUserHonten();
    else db.SaveHonten();
}
}  // namespace

// ---- address entry ----

void CHontenAddressEntry::EnableButtons(BOOL enable) {
    EnableItem(m_host, IDC_CANDIDATES, enable);
    EnableItem(m_host, IDC_POSTAL_FIND, enable);
}

void CHontenAddressEntry::PlacePopup(CWnd* popup) {
    CRect edit;
    if (CWnd* w = m_host.GetDlgItem(IDC_ADDRESS)) w->GetWindowRect(&edit);
    PlaceUnder(popup, edit);
}

// m_postal and m_address are the host's own members, so the controls are read into them first.
// They are written back only when the lookup reports success; otherwise the screen keeps what was
// typed.
void CHontenAddressEntry::PostalFromAddress() {
    m_host.UpdateData(TRUE);
    if (PostalCodeFromAddress(m_postal, m_address, CString(), "住所を先に入力してください", MB_ICONWARNING))
        m_host.UpdateData(FALSE);
}

// Second stage of the address entry, state 2. It expects no popup to be open: ShowCandidates
// closes both beforehand and OnPopupChoice destroys the list first. The buttons stay disabled
// until OnPopupClosed, so a second popup can't be started from them.
void CHontenAddressEntry::OpenKeypad() {
    m_keypad = new CAddressChoice2Dlg(&m_host);
    m_keypad->addressText = m_address;
    m_keypad->Create();
    PlacePopup(m_keypad);
    m_state = 2;
    EnableButtons(FALSE);
}

void CHontenAddressEntry::ShowCandidates() {
    m_host.UpdateData(TRUE);
    // Any earlier popup goes before new ones are made, since m_list and m_keypad hold one window
    // each and would otherwise be overwritten while still open.
    ClosePopup();
    CString candidates = Masters().postCodes.ListAddressCandidates(m_address);
    if (candidates.IsEmpty()) {
        OpenKeypad();
        return;
    }
    m_list = new CAddressChoice1Dlg(&m_host);
    m_list->addressText = m_address;
    m_list->candidateText = candidates;
    m_list->Create();
    PlacePopup(m_list);
    m_state = 1;
    EnableButtons(FALSE);
}

// Narrows the address step by step. In state 1 the chosen text becomes the address and is looked
// up again: while there are further candidates the same list is refilled, and when there are none
// the list gives way to the keypad. In state 2 each choice just copies the keypad's text to the
// host. In state 0 nothing happens.
void CHontenAddressEntry::OnPopupChoice() {
    if (m_state == 1 && m_list) {
        m_address = m_list->addressText;
        m_host.UpdateData(FALSE);
        CString more = Masters().postCodes.ListAddressCandidates(m_address);
        if (!more.IsEmpty()) {
            m_list->candidateText = more;
            m_list->FillCandidateList();
            return;
        }
        m_list->closing = 1;
        m_list->DestroyWindow();
        // Cleared before the keypad opens, so that a later ClosePopup doesn't touch the destroyed
        // list window.
        m_list = nullptr;
        OpenKeypad();
    } else if (m_state == 2 && m_keypad) {
        m_address = m_keypad->addressText;
        m_host.UpdateData(FALSE);
    }
}

// Closes whichever popup is open and returns to state 0; with none open it only resets the fields.
// It leaves the two buttons as they are, so a caller that keeps the dialog open has to enable them
// itself, as OnPopupClosed does.
void CHontenAddressEntry::ClosePopup() {
    if (m_list) {
        m_list->closing = 1;
        m_list->DestroyWindow();
    }
    if (m_keypad) m_keypad->DestroyWindow();
    m_list = nullptr;
    m_keypad = nullptr;
    m_state = 0;
}

void CHontenAddressEntry::OnPopupClosed() {
    // The controls are read before the popup goes, so text typed in the host while it was open is
    // kept in the members.
    m_host.UpdateData(TRUE);
    ClosePopup();
    EnableButtons(TRUE);
}

// Compares the whole wParam, so only a command with notification code 0 (a button click) matches
// these ids. A true result tells the host dialog that the command is used up.
bool CHontenAddressEntry::OnCommand(WPARAM wParam) {
    if (wParam == IDC_ADDRESS_CHANGED) OnPopupChoice();
    else if (wParam == IDC_ADDRESS_CLOSE) OnPopupClosed();
    else return false;
    return true;
}

void CHontenAddressEntry::OnPostalKillFocus() {
    // Leaving the postal code field ends an open popup. Both branches read the controls, which the
    // test on the next line depends on.
    if (m_state) OnPopupClosed();
    else m_host.UpdateData(TRUE);
    // The address is looked up only for a given postal code and an empty address field, so an
    // address already typed is never replaced from here.
    if (m_postal.IsEmpty() || !m_address.IsEmpty()) return;
    Masters().postCodes.EnsureOpen();
    m_address = Masters().postCodes.FindAddress(m_postal);
    m_host.UpdateData(FALSE);
}

// ---- 207 ----

BEGIN_MESSAGE_MAP(CSelectOne, CDialog)
    ON_BN_CLICKED(CSelectOne::IDC_SEARCH, &CSelectOne::OnSearch)
    ON_LBN_DBLCLK(CSelectOne::IDC_LIST, &CSelectOne::OnDoubleClick)
END_MESSAGE_MAP()

CSelectOne::CSelectOne(CWnd* pParent) : CDialog(IDD, pParent) {}

void CSelectOne::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_list);
    DDX_Text(pDX, IDC_TEXT, m_search);
}

BOOL CSelectOne::OnInitDialog() {
    CDialog::OnInitDialog();
    m_list.ResetContent();
    return TRUE;
}

// The list shows the names; the number after the tab rides along as the row's data, out of sight.
void CSelectOne::OnSearch() {
    UpdateData(TRUE);
    m_list.ResetContent();
    for (INT_PTR i = 0; i < m_lines.GetSize(); ++i) {
        const CString& line = m_lines[i];
        if (!m_search.IsEmpty() && line.Find(m_search) < 0) continue;
        int tab = line.Find('\t');
        int row = m_list.AddString(tab >= 0 ? line.Left(tab) : line);
        // The row carries its index in m_lines because LBS_SORT and the search filter make row
        // numbers differ from line numbers. For example, if only m_lines[7] matches, it is row 0
        // with data 7, and OnOK gets the full line back through that 7.
        m_list.SetItemData(row, (DWORD_PTR)i);
    }
}

void CSelectOne::OnDoubleClick() { OnOK(); }

void CSelectOne::OnOK() {
    int row = m_list.GetCurSel();
    // With no row selected the dialog still closes with OK and m_chosen stays empty. The caller
    // has to test for that; CSelHonten::OnSearch does so by looking for the tab.
    m_chosen.Empty();
    if (row >= 0) {
        INT_PTR i = (INT_PTR)m_list.GetItemData(row);
        if (i >= 0 && i < m_lines.GetSize()) m_chosen = m_lines[i];
    }
    CDialog::OnOK();
}

// ---- 420 ----

BEGIN_MESSAGE_MAP(CModifyHonten, CDialog)
    ON_BN_CLICKED(CHontenAddressEntry::IDC_POSTAL_FIND, &CModifyHonten::OnPostalFromAddress)
    ON_BN_CLICKED(CHontenAddressEntry::IDC_CANDIDATES, &CModifyHonten::OnCandidates)
    ON_EN_KILLFOCUS(CHontenAddressEntry::IDC_POSTAL, &CModifyHonten::OnPostalKillFocus)
END_MESSAGE_MAP()

CModifyHonten::CModifyHonten(CWnd* pParent) : CDialog(IDD, pParent), m_entry(*this, m_postalCode, m_address) {}

BOOL CModifyHonten::OnInitDialog() {
    CDialog::OnInitDialog();
    Masters().postCodes.EnsureOpen();
    // Hidden, not removed: the ids of both controls still serve as the popups' messages to
    // OnCommand.
    if (CWnd* w = GetDlgItem(IDC_ADDRESS_CHANGED)) w->ShowWindow(SW_HIDE);
    if (CWnd* w = GetDlgItem(IDC_ADDRESS_CLOSE)) w->ShowWindow(SW_HIDE);
    return TRUE;
}

void CModifyHonten::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_NAME, m_name);
    DDX_Text(pDX, CHontenAddressEntry::IDC_POSTAL, m_postalCode);
    DDX_Text(pDX, CHontenAddressEntry::IDC_ADDRESS, m_address);
    DDX_Text(pDX, IDC_REP, m_representative);
    DDX_Text(pDX, IDC_LICENCE, m_licence);
}

void CModifyHonten::OnOK() {
    if (!UpdateData(TRUE)) return;
    // A head office is listed and written into documents by its name: one cannot be corrected away.
    if (IsBlankText(m_name)) {
        AfxMessageBox("商号（本店名）が不明です");
        GotoDlgCtrl(GetDlgItem(IDC_NAME));
        return;
    }
    EndDialog(IDOK);
}

BOOL CModifyHonten::OnCommand(WPARAM wParam, LPARAM lParam) {
    // m_entry sees each command first and the base class gets only what it declines, so the popup
    // messages never reach the message map.
    return m_entry.OnCommand(wParam) || CDialog::OnCommand(wParam, lParam);
}

BOOL CModifyHonten::DestroyWindow() {
    // The popup is closed while its host window still exists; afterwards the entry's UpdateData
    // and GetDlgItem calls would have no dialog to work on.
    m_entry.ClosePopup();
    return CDialog::DestroyWindow();
}

// ---- 205 ----

BEGIN_MESSAGE_MAP(CSelHonten, CDialog)
    ON_BN_CLICKED(CSelHonten::IDC_MODE_NONE, &CSelHonten::OnModeNone)
    ON_BN_CLICKED(CSelHonten::IDC_MODE_SELECT, &CSelHonten::OnModeSelect)
    ON_BN_CLICKED(CSelHonten::IDC_MODE_NEW, &CSelHonten::OnModeNew)
    ON_CBN_SELCHANGE(CSelHonten::IDC_LIST, &CSelHonten::OnSelectEntry)
    ON_BN_CLICKED(CSelHonten::IDC_SEARCH, &CSelHonten::OnSearch)
    ON_BN_CLICKED(CSelHonten::IDC_EDIT, &CSelHonten::OnEdit)
    ON_BN_CLICKED(CSelHonten::IDC_REPAIR, &CSelHonten::OnRepair)
    ON_BN_CLICKED(CHontenAddressEntry::IDC_POSTAL_FIND, &CSelHonten::OnPostalFromAddress)
    ON_BN_CLICKED(CHontenAddressEntry::IDC_CANDIDATES, &CSelHonten::OnCandidates)
    ON_EN_KILLFOCUS(CSelHonten::IDC_POSTAL, &CSelHonten::OnPostalKillFocus)
END_MESSAGE_MAP()

CSelHonten::CSelHonten(CWnd* pParent) : CDialog(IDD, pParent), m_entry(*this, m_postalCode, m_address) {}

void CSelHonten::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_list);
    DDX_Radio(pDX, IDC_MODE_NONE, m_mode);
    DDX_Text(pDX, IDC_NAME, m_name);
    DDX_Text(pDX, IDC_POSTAL, m_postalCode);
    DDX_Text(pDX, IDC_ADDRESS, m_address);
    DDX_Text(pDX, IDC_REP, m_representative);
}

// Maps a combo-box row to a record, counting through the main list and on into the user list. With
// 3 main entries, row 2 is Main()[2] and row 4 becomes 4 - 3 = User()[1]. A negative row (no
// selection) or one past both lists gives nullptr.
CHonten* CSelHonten::EntryAt(int i) {
    CHontenDatabase& db = Masters().honten;
    if (i < 0) return nullptr;
    if (i < db.Main().GetSize()) return db.Main()[i];
    i -= (int)db.Main().GetSize();
    return i < db.User().GetSize() ? db.User()[i] : nullptr;
}

// Has to add main entries first and then user entries, skipping none, because EntryAt recomputes
// the record from the row number alone. Call it again whenever records were added or removed while
// the dialog is open.
void CSelHonten::FillList() {
    CHontenDatabase& db = Masters().honten;
    m_list.ResetContent();
    for (CRecList<CHonten>* list : {&db.Main(), &db.User()})
        for (INT_PTR i = 0; i < list->GetSize(); ++i) m_list.AddString(list->GetAt(i)->name);
}

void CSelHonten::EnableFields(BOOL list, BOOL edits, BOOL buttons) {
    EnableItem(*this, IDC_LIST, list);
    for (int id : {IDC_NAME, IDC_POSTAL, IDC_ADDRESS, IDC_REP}) EnableItem(*this, id, edits);
    EnableItem(*this, CHontenAddressEntry::IDC_POSTAL_FIND, buttons);
    EnableItem(*this, CHontenAddressEntry::IDC_CANDIDATES, buttons);
}

// Changes the members only; the caller follows with UpdateData(FALSE) to show them. The
// registration number has no field in this dialog and is not taken over.
void CSelHonten::Fill(const CHonten& h) {
    m_name = h.name;
    m_address = h.address;
    m_representative = h.representative;
    m_postalCode = h.postalCode;
}

BOOL CSelHonten::OnInitDialog() {
    CDialog::OnInitDialog();
    if (CWnd* w = GetDlgItem(IDC_ADDRESS_CHANGED)) w->ShowWindow(SW_HIDE);
    if (CWnd* w = GetDlgItem(IDC_ADDRESS_CLOSE)) w->ShowWindow(SW_HIDE);
    Masters().postCodes.EnsureOpen();
    CHontenDatabase& db = Masters().honten;
    if (db.Main().IsEmpty()) db.LoadHonten();
    if (db.User().IsEmpty()) db.LoadUserHonten();
    FillList();
    // Both kNoHonten and 0 mean that no head office was passed in, and the dialog then stays in
    // its starting mode. An id that matches no record still opens selection mode, with the fields
    // left as they were.
    if (m_hontenId != kNoHonten && m_hontenId != 0) {
        m_mode = 1;
        if (CHonten* h = db.FindHonten(m_hontenId)) {
            Fill(*h);
            m_list.SelectString(-1, h->name);
        }
        EnableFields(TRUE, TRUE, TRUE);
    }
    UpdateData(FALSE);
    return TRUE;
}

void CSelHonten::OnModeNone() {
    m_name.Empty();
    m_address.Empty();
    m_representative.Empty();
    m_mode = 0;
    UpdateData(FALSE);
    EnableFields(FALSE, FALSE, FALSE);
}

void CSelHonten::OnModeSelect() {
    // Sets the mode member without refreshing the radio buttons. That suffices for a click, but
    // OnSearch and OnEdit, which call this from another button, need UpdateData(FALSE) afterwards.
    EnableFields(TRUE, TRUE, FALSE);
    m_mode = 1;
}

void CSelHonten::OnModeNew() {
    EnableFields(FALSE, TRUE, TRUE);
    m_mode = 2;
}

void CSelHonten::OnSelectEntry() {
    CHonten* h = EntryAt(m_list.GetCurSel());
    if (!h) return;
    Fill(*h);
    m_hontenId = h->id;
    m_mode = 1;
    UpdateData(FALSE);
}

void CSelHonten::OnSearch() {
    // Read before the mode changes, so that the UpdateData(FALSE) two steps on puts back the text
    // the user typed and not older member values.
    UpdateData(TRUE);
    OnModeSelect();
    UpdateData(FALSE);
    CHontenDatabase& db = Masters().honten;
    CSelectOne dlg(this);
    CString line;
    for (INT_PTR i = 0; i < db.Main().GetSize(); ++i) {
        line.Format("%s\t%d", db.Main()[i]->name.GetString(), (int)i);
        dlg.m_lines.Add(line);
    }
    for (INT_PTR i = 0; i < db.User().GetSize(); ++i) {
        // The number after the tab tells the lists apart: main entries use their index, user
        // entries their index plus 4096. This holds as long as the main list has fewer than 4096
        // entries.
        line.Format("%s\t%d", db.User()[i]->name.GetString(), (int)i + 4096);
        dlg.m_lines.Add(line);
    }
    if (dlg.DoModal() != IDOK) return;
    int tab = dlg.m_chosen.Find('\t');
    if (tab < 0) return;
    int n = atoi(dlg.m_chosen.Mid(tab + 1));
    // Turns the number back into a combo-box row. With 10 main entries, user entry 2 was written
    // as 4098 and becomes 4098 - 4096 + 10 = 12, which EntryAt and SetCurSel both understand.
    int entry = n >= 4096 ? n - 4096 + (int)db.Main().GetSize() : n;
    CHonten* h = EntryAt(entry);
    if (!h) return;
    Fill(*h);
    m_hontenId = h->id;
    m_list.SetCurSel(entry);
    UpdateData(FALSE);
}

void CSelHonten::OnEdit() {
    UpdateData(TRUE);
    OnModeSelect();
    UpdateData(FALSE);
    // The record is found by the id last selected, not by the name now in the field. After a
    // correction Fill replaces whatever was typed in this dialog.
    CHonten* h = Masters().honten.FindHonten(m_hontenId);
    if (!h) {
        AfxMessageBox("本店が登録されていません");
        return;
    }
    CModifyHonten dlg(this);
    dlg.m_name = h->name;
    dlg.m_address = h->address;
    dlg.m_representative = h->representative;
    dlg.m_postalCode = h->postalCode;
    dlg.m_licence = h->registrationNumber;
    if (dlg.DoModal() != IDOK) return;
    // The shared record is changed in place, so cancelling the selection dialog later doesn't take
    // the correction back. Writing is left to the dirty flag set below, unlike OnOK, which saves
    // the list at once.
    h->name = dlg.m_name;
    h->address = dlg.m_address;
    h->representative = dlg.m_representative;
    h->postalCode = dlg.m_postalCode;
    h->registrationNumber = dlg.m_licence;
    Fill(*h);
    UpdateData(FALSE);
    // The list that holds the record is written at the next save, whatever its id says.
    AppServices().dirtyMask |= InUserList(Masters().honten, h) ? CHontenDatabase::kDirtyUserHonten : CHontenDatabase::kDirtyHonten;
}

void CSelHonten::OnOK() {
    if (!UpdateData(TRUE)) return;
    // Mode 0 needs no fields, so it returns kNoHonten before the checks that follow.
    if (m_mode == 0) {
        m_hontenId = kNoHonten;
        EndDialog(IDOK);
        return;
    }
    if (IsBlankText(m_address)) {  // blanks alone are no address either
        AfxMessageBox("本店所在地が未入力です");
        GotoDlgCtrl(GetDlgItem(IDC_ADDRESS));
        return;
    }
    if (IsBlankText(m_name)) {  // blanks alone name no company either
        AfxMessageBox("商号（本店名）が不明です");
        GotoDlgCtrl(GetDlgItem(IDC_NAME));
        return;
    }
    if (IsBlankText(m_representative)) {
        AfxMessageBox("代表取締役が不明です");
        GotoDlgCtrl(GetDlgItem(IDC_REP));
        return;
    }
    CHontenDatabase& db = Masters().honten;
    // Converted before the comparison and the storing below, so both work with the half-width
    // form. A record whose address matches after this conversion counts as unchanged.
    ToHankakuAlnum(m_address);
    CHonten* found = nullptr;
    for (CRecList<CHonten>* list : {&db.Main(), &db.User()})
        for (INT_PTR i = 0; i < list->GetSize(); ++i)
            if (list->GetAt(i)->name == m_name) {
                // The break leaves only the scan of one list. If both lists hold the name, the
                // user entry is the one that remains in found.
                found = list->GetAt(i);
                break;
            }
    // Leaves id and registrationNumber alone: an overwritten record keeps both, and a new one gets
    // its id before this is called.
    auto store = [&](CHonten& h) {
        h.address = m_address;
        h.name = m_name;
        h.representative = m_representative;
        h.postalCode = m_postalCode;
    };
    // Called only when no record has the entered name. The reload comes before NewUserId so that
    // the number is drawn from the current list, and m_hontenId changes only after the entry has
    // been added.
    auto registerNew = [&] {
        db.FindHonten(0);  // reloads UHONTEN.LST when another PC saved it since
        auto* h = new CHonten;
        h->id = db.NewUserId();
        store(*h);
        // Not written, it is not registered: the dialog stays for another try or キャンセル.
        if (!db.AddUserHonten(h)) {
            AfxMessageBox("UHONTEN.LSTに保存できなかったため、本店データは登録していません。", MB_ICONEXCLAMATION);
            return;
        }
        m_hontenId = h->id;
        EndDialog(IDOK);
    };
    CString ask;
    ask.Format(kAlreadyRegistered, m_name.GetString());
    if (m_mode == 2) {
        if (found) {
            // Declining here keeps the dialog open so that another name can be entered; in
            // selection mode below, declining still closes it.
            if (AfxMessageBox(ask, MB_YESNO) != IDYES) return;
            store(*found);
            SaveListOf(db, found);
            m_hontenId = found->id;
            EndDialog(IDOK);
            return;
        }
        registerNew();
        return;
    }
    if (found) {
        bool same = found->address == m_address && found->name == m_name && found->postalCode == m_postalCode &&
                    found->representative == m_representative;
        // Asks only when a field differs. On No the stored record stays as it was but is still the
        // one selected: its id is returned and the dialog closes.
        if (!same && AfxMessageBox(ask, MB_YESNO) == IDYES) {
            store(*found);
            SaveListOf(db, found);
        }
        m_hontenId = found->id;
        EndDialog(IDOK);
        return;
    }
    // A name no head office has would otherwise leave the creditor on the last selected company.
    ask.Format("[%s]は登録されていません。新規登録しますか？", m_name.GetString());
    if (AfxMessageBox(ask, MB_YESNO) == IDYES) registerNew();
}

BOOL CSelHonten::OnCommand(WPARAM wParam, LPARAM lParam) {
    return m_entry.OnCommand(wParam) || CDialog::OnCommand(wParam, lParam);
}

BOOL CSelHonten::DestroyWindow() {
    m_entry.ClosePopup();
    return CDialog::DestroyWindow();
}

void CSelHonten::RepairHeadOffices() {
    CWaitCursor wait;
    // Long work that runs to its end (the lists and the cases are written as it goes, no state
    // between is sound): the program takes no other command meanwhile, and one window serves the
    // merge pass and the cases.
    CProgressWnd progress(this, "本店の登録を調査しています...", 0, false);
    const CDebtorStep step = [&progress](int done, int total) { return progress.Step(done, total); };
    step(0, 0);
    // The leading :: is needed, because inside this method the plain name means the member itself
    // and not the free function. The result is kept in m_repair, where OnRepair reads which cases
    // were not changed and whether the lists were saved.
    m_repair = ::RepairHeadOffices(Masters().honten, Masters().credits, nullptr, step);
}

void CSelHonten::OnRepair() {
    if (AfxMessageBox("仮登録されている本店が登録されていないか調査し，設定を行います。\n"
                      "処理には少し時間がかかります。開始してもよろしいですか？",
                      MB_YESNO) != IDYES)
        return;
    RepairHeadOffices();
    if (!m_repair.notChanged.IsEmpty()) {
        // A case that could not be locked still points at a removed head office: the user must know.
        AfxMessageBox(CasesNotChangedText(m_repair.notChanged), MB_ICONWARNING);
    }
    // The repair can remove records, so the rows are rebuilt in any case, even if saving failed;
    // EntryAt would otherwise pick a different record than the row shows.
    FillList();
    // A list not written was told of, with what the repair left undone: it is not done.
    if (m_repair.saved) AfxMessageBox("処理完了");
}

// The id is written only on OK, so a cancelled dialog leaves the caller's value untouched. On OK
// it may also be kNoHonten, when the user chose to have no head office.
bool PickHeadOfficeWithDialog(int& hontenId, CWnd* owner) {
    CSelHonten dlg(owner);
    dlg.m_hontenId = hontenId;
    if (dlg.DoModal() != IDOK) return false;
    hontenId = dlg.m_hontenId;
    return true;
}

// ---- 457 ----

CAdjustHonten::CAdjustHonten(CWnd* pParent) : CDialog(IDD, pParent) {}

void CAdjustHonten::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GRID, m_grid);
}

// GetKeyState sets the high bit while the key is down, which makes its SHORT result negative.
bool CAdjustHonten::ShiftHeld() const { return GetKeyState(VK_SHIFT) < 0; }

void CAdjustHonten::SetStatus(const CString& text) {
    if (CWnd* w = GetDlgItem(IDC_STATUS)) {
        w->SetWindowText(text);
        w->UpdateWindow();
    }
}

void CAdjustHonten::FillGrid() {
    CHontenDatabase& db = Masters().honten;
    if (db.Main().IsEmpty()) db.LoadHonten();
    if (db.User().IsEmpty()) db.LoadUserHonten();
    static const char* const kHeads[] = {"ID", "社名", "郵便番号", "住所", "免許番号", "代表取締役"};
    static const int kWidths[] = {55, 110, 110, 220, 220, 110};
    // Redrawing is off while the cells are filled one at a time and must be switched on again at
    // the end, or the grid would not show the new contents.
    m_grid.SetRedraw(FALSE);
    m_grid.SetCols(6);
    m_grid.SetRows(1 + (int)db.Main().GetSize());
    m_grid.SetRow(0);
    for (int c = 0; c < 6; ++c) {
        m_grid.SetCol(c);
        // Multiplies before dividing, because this is integer arithmetic: 55 * 1440 / 92 gives
        // 860, while 55 / 92 first would give 0.
        m_grid.SetColWidth(c, (UINT)(kWidths[c] * 1440 / 92));
        m_grid.SetCellAlignment(4);
        m_grid.SetText(kHeads[c]);
    }
    for (INT_PTR i = 0; i < db.Main().GetSize(); ++i) {
        const CHonten& h = *db.Main()[i];
        CString id;
        if (h.id != 0) id.Format("%d", h.id);
        // The order must match kHeads. An id of 0 is shown as an empty cell, and rows whose mark
        // is 1 get a grey background. Data rows start at 1, below the headings.
        const CString* cells[] = {&id, &h.name, &h.postalCode, &h.address, &h.registrationNumber, &h.representative};
        m_grid.SetRow((int)i + 1);
        for (int c = 0; c < 6; ++c) {
            m_grid.SetCol(c);
            m_grid.SetText(*cells[c]);
            m_grid.SetCellBackColor(h.mark == 1 ? 0x808080 : 0xFFFFFF);
        }
    }
    m_grid.SetRedraw(TRUE);
}

BOOL CAdjustHonten::OnInitDialog() {
    CDialog::OnInitDialog();
    SetStatus("開始ボタンを押してください");
    FillGrid();
    return TRUE;
}

void CAdjustHonten::OnOK() {
    CMasters& m = Masters();
    SetStatus("債権者データベースを読み込んでいます");
    CWaitCursor wait;
    // Reading every creditor and the pass over them take a while: the dialog takes nothing
    // meanwhile. The pass runs to its end (the lists are written whole afterwards).
    std::optional<CProgressWnd> progress;
    progress.emplace(this, "本店情報を付加しています...", 0, false);
    progress->Step(0);
    // The pass reads the list afresh: changes not yet written would be lost, and with them the head
    // offices a pass before gave (the pass would drop them as used by no creditor). Not written, they
    // stay this PC's and the pass waits.
    if ((AppServices().dirtyMask & CCreditDatabase::kDirtyCredit) && !m.credits.SaveCreditList()) {
        // The progress window is held in an optional so that it can be closed before a message is
        // shown and the dialog ends.
        progress.reset();
        AfxMessageBox("債権者データベース（CREDIT.LST）を保存できないため、本店情報の自動付加を行いませんでした。",
                      MB_OK | MB_ICONEXCLAMATION);
        EndDialog(IDCANCEL);
        return;
    }
    // A list not read whole (damaged, or gone) would make the head offices of the creditors not
    // read pass for unused: the pass would drop them from HONTEN.LST. The reading empties the list
    // at hand only once the file is open: a list gone meanwhile leaves what was read before.
    if (!m.credits.LoadAllCredits()) {
        progress.reset();
        AfxMessageBox("債権者データベースを読み込めないため、本店情報の自動付加を行いませんでした。", MB_OK | MB_ICONEXCLAMATION);
        EndDialog(IDCANCEL);
        return;
    }
    // Each creditor's head office before the pass, to say afterwards what it changed. A creditor is
    // known by its record, which the pass keeps unless it removes it: by its code, two creditors of an
    // older list sharing one would pass for each other where the pass moved them along a chain.
    struct CHeadBefore {
        int code, headOfficeId;
    };
    std::map<const CCredit*, CHeadBefore> before;
    // The pointers serve as keys only. The pass may delete records, so a key left in the map must
    // be compared, never dereferenced; the code and head office needed later are copied into the
    // value.
    for (INT_PTR i = 0; i < m.credits.Credits().GetSize(); ++i)
        if (const CCredit* c = m.credits.Credits()[i]) before[c] = {c->code, c->headOfficeId};
    CHeadOfficeAdjustHooks hooks;
    int steps = 0;
    // Holds references to progress and steps, so this hook may be called only while the progress
    // window exists, that is, before the reset that follows the count.
    hooks.status = [this, &progress, &steps](const CString& text) {
        SetStatus(text);
        progress->Step(++steps);
    };
    hooks.stillExists = [](const CString& name) {
        CString ask;
        ask.Format("%sは現在も存在していますか？", name.GetString());
        return AfxMessageBox(ask, MB_YESNO) == IDYES;
    };
    // Taken after the fresh read and before either pass changes anything, then handed to
    // SaveAdjustedHeadOffices at the end. Moving it below the passes would make it describe the
    // changed lists.
    CAdjustStart start = AdjustStart(m.honten, m.credits);
    std::map<int, int> moved;
    // Shift is tested here, after the creditors were read, so it has to be down at this point and
    // not just when the button was pressed. This path applies the roster instead of the normal
    // pass and leaves moved empty.
    if (ShiftHeld()) {
        CString path = masters::JoinFolder(AppServices().otherFolder, kRosterFileName);
        if (ReadRoster(path, m_members)) {
            ApplyRoster(m.honten, m.credits, m_members);
        } else {
            CString text;
            text.Format("%sが読めません", kRosterFileName);
            AfxMessageBox(text);
        }
        // The dialog owns the roster records. They are deleted and the array emptied on the failed
        // read too, so that a second run starts with none.
        for (INT_PTR i = 0; i < m_members.GetSize(); ++i) delete m_members[i];
        m_members.RemoveAll();
    } else {
        moved = AdjustHeadOffices(m.honten, m.credits, hooks);
    }
    // A record new to the list (or one made where a removed one lay, under another code) was added;
    // what is left of before was removed.
    int changed = 0, added = 0;
    // Take A, B and C before the pass. If A now has another head office, B is untouched, C is gone
    // and D is new, then A counts as changed, D as added, and C, the only entry left in before, as
    // removed. A record at a known address but with another code counts as both added and removed.
    for (INT_PTR i = 0; i < m.credits.Credits().GetSize(); ++i) {
        const CCredit* c = m.credits.Credits()[i];
        auto was = before.find(c);
        if (!c || was == before.end() || was->second.code != c->code) {
            added += c != nullptr;
            continue;
        }
        changed += was->second.headOfficeId != c->headOfficeId;
        before.erase(was);
    }
    const int removed = (int)before.size();
    // Closed before saving, since waitForCredits may open a waiting window of its own.
    progress.reset();
    bool saved = false;
    // While another PC saves CREDIT.LST the write waits in a window of its own: the program stays
    // painted and takes nothing else, and 中止 ends the waiting (the creditors stay this PC's to write).
    std::optional<CProgressWnd> waiting;
    // Called with 0 it closes the waiting window and returns true. Otherwise it opens the window
    // on the first wait, keeps it across further calls, and waits about ms milliseconds in short
    // sleeps. Step returns false when the user stops the waiting, and that false is passed on to
    // the saving code.
    const auto waitForCredits = [this, &waiting](unsigned ms) {
        if (ms == 0) {
            waiting.reset();
            return true;
        }
        if (!waiting) waiting.emplace(this, "他のPCが債権者データベース（CREDIT.LST）を保存し終わるのを待っています...", 0, true);
        const uint64_t until = SystemClock::TickCount() + ms;
        do {
            // Runs at least once even for a very short wait, so the window is served and a stop is
            // noticed on each call.
            if (!waiting->Step(0)) return false;
            SystemClock::Sleep(CProgressWnd::kPumpEveryMs / 2);
        } while (SystemClock::TickCount() < until);
        return waiting->Step(0);
    };
    const CStringArray notChanged = SaveAdjustedHeadOffices(m.honten, m.credits, moved, nullptr, &saved, waitForCredits, &start);
    if (!notChanged.IsEmpty()) AfxMessageBox(CasesNotChangedText(notChanged), MB_ICONWARNING);
    // The list that could not be written was named, with what was saved: the pass is not done.
    if (!saved) {
        EndDialog(IDCANCEL);
        return;
    }
    AfxMessageBox(CString::Printf("本店情報の自動付加が終わりました。債権者の本店情報を変更したもの%d件、追加したもの%d件、削除したもの%d件です。",
                                  changed, added, removed),
                  MB_OK | MB_ICONINFORMATION);
    EndDialog(IDOK);
}

void RunAdjustHeadOffices(CWnd* owner) {
    CAdjustHonten dlg(owner);
    dlg.DoModal();
}

// The function that does the work has internal linkage, so this is how other files get the
// templates of these dialogs registered.
void RegisterHeadOfficeDialogsResources() { RegisterHeadOfficeDialogsTemplates(); }
