/*
 * Joins a host dialog's postal code and address edits with the shared postal-code directory and
 * runs the modeless popups that complete an address. A popup starts in OpenPopup as a candidate
 * list, narrows with each OnChosen and gives way to a keypad once no candidates are left;
 * ClosePopup ends either one. m_mode ties these calls together: it is 0 when idle, otherwise it
 * encodes both the field and the popup kind, and the lock buttons are disabled while a popup is
 * up. The free functions at the end are stateless helpers for dates, pictures, mail links and
 * policy lists.
 */
#include "workflows/common/AddressAid.h"

#include "common/Prefecture.h"
#include "common/TextConvert.h"
#include "controls/AddressChoice.h"
#include "controls/DateChoice.h"
#include "core/CodePage.h"
#include "core/MessageBox.h"
#include "gui/Controls.h"
#include "gui/FileDialog.h"
#include "masters/Masters.h"
#include "workflows/common/WorkflowServices.h"

#include <vector>

// A namespace-scope const is local to its source file by default; the extern declarations in the
// included header are what let other files link to these marks.
const char kPostalMark[] = "〒";
const char kListMark[] = "▼";
const char kDateMark[] = ">>";
const char kMemoAddMark[] = "＋";
const char kMemoFindMark[] = "検索";

// The whole caption must equal a mark, so a mark with extra text does not count; a null caption
// gives false.
bool IsPictureMark(const char* caption) {
    for (const char* mark : {kPostalMark, kListMark, kDateMark, kMemoAddMark, kMemoFindMark})
        if (caption && CString(caption) == mark) return true;
    return false;
}

CAddressAid::CAddressAid(CDialog& dlg, int postalId, std::vector<Field> fields, std::vector<int> lockIds)
    : m_dlg(dlg), m_postalId(postalId), m_fields(std::move(fields)), m_lockIds(std::move(lockIds)) {}

CAddressAid::~CAddressAid() { ClosePopup(); }

void CAddressAid::EnsureDirectory() { Masters().postCodes.EnsureOpen(); }

CString CAddressAid::FieldText(int field) const {
    CString t;
    m_dlg.GetDlgItemText(m_fields[(size_t)field].editId, t);
    return t;
}

void CAddressAid::SetFieldText(int field, const CString& text) {
    m_dlg.SetDlgItemText(m_fields[(size_t)field].editId, text);
}

void CAddressAid::FindPostCode(int tailId) {
    CString address = FieldText(0);
    CString tail;
    if (tailId) m_dlg.GetDlgItemText(tailId, tail);
    if (address.IsEmpty() && tail.IsEmpty()) {
        AfxMessageBox("住所を先に入力してください", MB_ICONWARNING);
        return;
    }
    CPostCodeDirectory& dir = Masters().postCodes;
    dir.queryAddress = address + tail;
    // Results come back through members of the directory, so they are emptied first; otherwise a
    // search that sets nothing would show the previous search's code.
    dir.resultCode.Empty();
    dir.resultPrefCity.Empty();
    dir.FindPostCode();
    m_dlg.SetDlgItemText(m_postalId, dir.resultCode);
    EnsurePrefecturePrefix(address, dir.resultPrefCity);
    // Only the address returns to field 0. The tail takes part in the query but stays in its own
    // edit.
    SetFieldText(0, address);
}

void CAddressAid::PostalKillFocus() {
    ClosePopup();
    CString code;
    m_dlg.GetDlgItemText(m_postalId, code);
    if (!code.IsEmpty() && FieldText(0).IsEmpty()) SetFieldText(0, Masters().postCodes.FindAddress(code));
}

// At most one of the two pointers is set, since OnChosen clears the list before it opens the
// keypad.
CWnd* CAddressAid::Popup() const {
    if (m_list) return m_list;
    return m_keypad;
}

void CAddressAid::Lock(bool locked) {
    for (int id : m_lockIds)
        if (CWnd* w = m_dlg.GetDlgItem(id)) w->EnableWindow(!locked);
}

namespace {
CRect EditRect(CDialog& dlg, int id) {
    CRect r;
    if (CWnd* w = dlg.GetDlgItem(id)) w->GetWindowRect(&r);
    return r;
}
}  // namespace

void CAddressAid::OpenKeypad(int field, const CString& text) {
    m_keypad = new CAddressChoice2Dlg(&m_dlg);
    m_keypad->addressText = text;
    if (!m_keypad->Create()) {
        m_keypad = nullptr;
        return;
    }
    PlaceUnder(m_keypad, EditRect(m_dlg, m_fields[(size_t)field].editId));
    m_keypad->ShowWindow(SW_SHOW);
    // Even modes are keypads: field 1 gives 2 * 1 + 2 = 4.
    m_mode = 2 * field + 2;
}

void CAddressAid::OpenPopup(int i) {
    // A second popup is refused while one is open, so m_mode always describes a single popup.
    if (i < 0 || i >= (int)m_fields.size() || m_mode != 0) return;
    const CString text = FieldText(i);
    const CString candidates = Masters().postCodes.ListAddressCandidates(text);
    if (!candidates.IsEmpty()) {
        m_list = new CAddressChoice1Dlg(&m_dlg);
        m_list->addressText = text;
        m_list->candidateText = candidates;
        if (!m_list->Create()) {
            m_list = nullptr;
            return;
        }
        PlaceUnder(m_list, EditRect(m_dlg, m_fields[(size_t)i].editId));
        m_list->ShowWindow(SW_SHOW);
        m_mode = 2 * i + 1;
    } else {
        OpenKeypad(i, text);
    }
    // If the window could not be created, m_mode is still 0 and the buttons stay usable.
    if (m_mode != 0) Lock(true);
}

void CAddressAid::OnChosen() {
    if (m_mode == 0) return;
    // Integer division recovers the field from either kind: for field 1, list mode 3 gives 2 / 2 =
    // 1 and keypad mode 4 gives 3 / 2 = 1.
    const int field = (m_mode - 1) / 2;
    if (m_list) {
        const CString text = m_list->addressText;
        SetFieldText(field, text);
        // The chosen text becomes the next search, so the same list window is refilled step by
        // step until nothing narrower is found.
        const CString next = Masters().postCodes.ListAddressCandidates(text);
        if (!next.IsEmpty()) {
            m_list->candidateText = next;
            m_list->FillCandidateList();
        } else {
            CAddressChoice1Dlg* list = m_list;
            m_list = nullptr;
            list->DestroyWindow();
            OpenKeypad(field, text);
        }
    } else if (m_keypad) {
        // The keypad stays open and the mode is kept, so each further notification overwrites the
        // field with the keypad's current text.
        SetFieldText(field, m_keypad->addressText);
    }
}

void CAddressAid::ClosePopup() {
    if (m_list) {
        // The member is cleared before DestroyWindow, so a nested call during destruction finds no
        // popup and cannot destroy it twice.
        CAddressChoice1Dlg* list = m_list;
        m_list = nullptr;
        if (list->m_hWnd) list->DestroyWindow();
    }
    if (m_keypad) {
        CAddressChoice2Dlg* keypad = m_keypad;
        m_keypad = nullptr;
        if (keypad->m_hWnd) keypad->DestroyWindow();
    }
    if (m_mode != 0) {
        m_mode = 0;
        // The destructor also comes through here, when the host window may already be gone and
        // there are no buttons to enable.
        if (m_dlg.m_hWnd) Lock(false);
    }
}

// ---------------------------------------------------------------------------------------------

bool PickDateText(CWnd* parent, CString& text) {
    CDateChoice dlg(parent);
    dlg.dateText = text;
    if (dlg.DoModal() != IDOK) return false;
    text = dlg.dateText;
    return true;
}

bool ChoosePhotoFile(CWnd* parent, CString& path) {
    // TRUE makes this an open dialog. The filter is one description and pattern pair split by a
    // bar and ended by two; cancelling leaves path untouched.
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_EXPLORER, "画像ﾌｧｲﾙ|*.bmp;*.gif;*.jpg;*.emf;*.wmf||",
                    parent);
    if (dlg.DoModal() != IDOK) return false;
    path = dlg.GetPathName();
    return true;
}

CString BuildMailtoUrl(const CString& address) {
    static const char hex[] = "0123456789ABCDEF";
    const std::string utf8 = CodePage::ToUtf8(address);
    CString url = "mailto:";
    // The bytes must be unsigned: a signed byte from 0x80 up would be negative and index outside
    // hex. The letter あ is E3 81 82 in UTF-8 and becomes %E3%81%82, while @ stays readable.
    for (unsigned char c : utf8) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || c == '@';
        if (plain) {
            url += (char)c;
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

void OpenMailProgram(const CString& address) {
    if (CommonWorkflowServices().openMailUrl) CommonWorkflowServices().openMailUrl(BuildMailtoUrl(address));
}

void FillPolicyList(CWnd* dlg, int id) {
    const CString text =
        CommonWorkflowServices().readHoushinText ? CommonWorkflowServices().readHoushinText() : CString();
    auto* combo = static_cast<CComboBox*>(dlg->GetDlgItem(id));
    // A list that names nothing (blank lines alone) is no list: the box keeps its own items.
    const std::vector<CString> items = PolicyChoices(text);
    if (items.empty() || !combo) return;
    combo->ResetContent();
    for (const CString& piece : items) combo->AddString(piece);
}

std::vector<CString> PolicyChoices(const CString& text) {
    std::vector<CString> items = ListLinesOfText(text);
    for (CString& piece : items) piece.Trim();
    return items;
}
