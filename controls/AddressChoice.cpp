/*
 * Builds an address piece by piece from two popups: a list whose rows are cut from candidateText,
 * and a keypad driven by a fixed key table. A choice is appended to the popup's own addressText,
 * and the host is told by a posted WM_COMMAND; fetching the text and destroying the window are
 * left to the host. Both templates are built in code and looked up by id, so they have to be
 * registered before a popup is created. The popups delete themselves in PostNcDestroy and so must
 * be allocated with new.
 */
#include "controls/AddressChoice.h"

#include "controls/ChoiceText.h"

namespace {

// caption may hold an & for the keyboard mnemonic, so the string to append is kept apart in text:
// key 1205 shows "&7" but adds "7". Positions are in dialog units.
struct Key {
    int id;
    const char* caption;
    const char* text;
    int x, y, cx;
};
// Numeric pad on the left, address words in three columns on the right, 閉じる below them.
const Key kKeys[] = {
    {1205, "&7", "7", 4, 4, 13},       {1206, "&8", "8", 18, 4, 13},     {1207, "&9", "9", 32, 4, 13},
    {1202, "&4", "4", 4, 19, 13},      {1203, "&5", "5", 18, 19, 13},    {1204, "&6", "6", 32, 19, 13},
    {1199, "&1", "1", 4, 34, 13},      {1200, "&2", "2", 18, 34, 13},    {1201, "&3", "3", 32, 34, 13},
    {1198, "&0", "0", 4, 49, 13},      {1208, "-", "-", 18, 49, 13},     {1209, "の", "の", 32, 49, 13},
    {1210, "丁目", "丁目", 52, 4, 27}, {1211, "地割", "地割", 80, 4, 27}, {1212, "線", "線", 108, 4, 27},
    {1213, "番地", "番地", 52, 19, 27}, {1214, "番", "番", 80, 19, 27},   {1215, "号", "号", 108, 19, 27},
    {1216, "区", "区", 52, 34, 27},    {1217, "部", "部", 80, 34, 27},
};

CDialogTemplate KeypadTemplate() {
    CDialogTemplate t(CAddressChoice2Dlg::IDD, "", 144, 79, WS_POPUP);
    for (const Key& k : kKeys) t.PushButton(k.id, k.caption, k.x, k.y, k.cx, 14);
    t.DefPushButton(IDC_ADDRESS_CLOSE, "閉じる", 52, 61, 82, 14);
    return t;
}

namespace {
void RegisterAddressChoiceTemplates() {
    // The static initializer runs on the first call only, so repeated calls register nothing
    // twice.
    [[maybe_unused]] const bool s_registered =
        AfxRegisterDialogTemplate(CDialogTemplate(CAddressChoice1Dlg::IDD, "", 187, 95, WS_POPUP)
                                      .ListBox(CAddressChoice1Dlg::IDC_LIST, 0, 0, 187, 93,
                                               LBS_NOTIFY | LBS_MULTICOLUMN)) &&
        AfxRegisterDialogTemplate(KeypadTemplate());
}
}  // namespace

// Posted rather than sent: the popup's handler returns before the host acts, so a host that
// destroys the popup does not delete the object while its method is still running.
void PostToHost(CWnd* host, UINT id) {
    if (host && host->m_hWnd) host->PostMessage(WM_COMMAND, id, 0);
}

}  // namespace

void PlaceUnder(CWnd* popup, const CRect& screen) {
    CRect r;
    popup->GetWindowRect(&r);
    popup->MoveWindow(screen.left, screen.bottom, r.Width(), r.Height());
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CCandidateList, CListBox)
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

void CCandidateList::OnLButtonUp(UINT, CPoint) {
    // The list box finishes its own handling of the release first, so that the selection is
    // settled when ChooseSelected reads it.
    Default();
    if (popup) popup->ChooseSelected();
}

// Takes Enter and Esc before the dialog's keyboard handling sees them. Returning TRUE consumes the
// key; otherwise Enter could also reach OnOK and append the same candidate twice.
BOOL CCandidateList::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && popup) {
        popup->ChooseSelected();
        return TRUE;
    }
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE && popup) {
        PostToHost(popup->ownerWnd, IDC_ADDRESS_CLOSE);
        return TRUE;
    }
    return CListBox::PreTranslateMessage(msg);
}

BEGIN_MESSAGE_MAP(CAddressChoice1Dlg, CDialog)
    ON_WM_ACTIVATE()
END_MESSAGE_MAP()

CAddressChoice1Dlg::CAddressChoice1Dlg(CWnd* host) : CDialog(IDD, host), ownerWnd(host) {}

void CAddressChoice1Dlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // Attaches the control to the CCandidateList member; until then its mouse and key handlers get
    // no messages and the list cannot be filled.
    DDX_Control(pDX, IDC_LIST, list);
}

BOOL CAddressChoice1Dlg::OnInitDialog() {
    CDialog::OnInitDialog();
    AfxMakePopupWindow(this);
    list.popup = this;
    FillCandidateList();
    return TRUE;
}

void CAddressChoice1Dlg::FillCandidateList() {
    list.ResetContent();
    // Row n must stay candidates[n], because ChooseSelected indexes the vector by row; the list
    // must therefore not be sorted. The text is used up here, so a refill needs a new
    // candidateText first.
    candidates = SplitChoices(candidateText, ',');
    candidateText.Empty();
    for (const CString& c : candidates) list.AddString(c);
    list.SetFocus();
}

void CAddressChoice1Dlg::ChooseSelected() {
    int row = list.GetCurSel();
    if (row < 0 || row >= (int)candidates.size()) return;
    addressText += candidates[(size_t)row];
    PostToHost(ownerWnd, IDC_ADDRESS_CHANGED);
}

// The base OnCancel is not called: it ends in EndDialog, which merely hides a modeless dialog and
// would leave the window and object alive.
void CAddressChoice1Dlg::OnCancel() { PostToHost(ownerWnd, IDC_ADDRESS_CLOSE); }

void CAddressChoice1Dlg::OnActivate(UINT state, UINT, UINT) {
    if (LOWORD(state) == WA_INACTIVE && !closing) PostToHost(ownerWnd, IDC_ADDRESS_CLOSE);
}

BOOL CAddressChoice1Dlg::DestroyWindow() {
    // Set before the base call, since destroying an active window deactivates it and OnActivate
    // would post another close. After the base call the object may already be deleted, so no
    // member may be touched there.
    closing = 1;
    return CDialog::DestroyWindow();
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CAddressChoice2Dlg, CDialog)
    ON_COMMAND_RANGE(1198, 1217, &CAddressChoice2Dlg::OnKey)
    ON_COMMAND(IDC_ADDRESS_CLOSE, &CAddressChoice2Dlg::OnClose1164)
    ON_WM_ACTIVATE()
END_MESSAGE_MAP()

CAddressChoice2Dlg::CAddressChoice2Dlg(CWnd* host) : CDialog(IDD, host), ownerWnd(host) {}

BOOL CAddressChoice2Dlg::OnInitDialog() {
    CDialog::OnInitDialog();
    AfxMakePopupWindow(this);
    return TRUE;
}

// The message map's range 1198 to 1217 matches the ids in kKeys, so a new key needs both an entry
// there and an id inside the range.
void CAddressChoice2Dlg::OnKey(UINT id) {
    for (const Key& k : kKeys)
        if ((UINT)k.id == id) {
            addressText += k.text;
            PostToHost(ownerWnd, IDC_ADDRESS_CHANGED);
            return;
        }
}

void CAddressChoice2Dlg::OnClose1164() { PostToHost(ownerWnd, IDC_ADDRESS_CLOSE); }
// Enter (the default button 閉じる) and Esc close the keypad.
void CAddressChoice2Dlg::OnOK() { OnClose1164(); }

void CAddressChoice2Dlg::OnActivate(UINT state, UINT, UINT) {
    if (LOWORD(state) == WA_INACTIVE) PostToHost(ownerWnd, IDC_ADDRESS_CLOSE);
}

void RegisterAddressChoiceResources() { RegisterAddressChoiceTemplates(); }
