/*
 * Runs the settings dialog: a tree of groups and pages on the left and, on the right, one live
 * page at a time, created on demand and destroyed when another takes its place. CFieldPage drives
 * its controls from a table of COptionField rows, copying values from the record to the controls
 * on load and back on save. All pages work on the one m_record of COptionDlg, so edits carry over
 * from page to page. ShowPage and ClosePage keep the order: save and destroy the old page, then
 * create, fill and show the new one.
 */
#include "app/options/OptionDlg.h"

#include "app/options/OptionPages.h"
#include "app/options/OptionTexts.h"
#include "controls/InputEdits.h"

// ---------------------------------------------------------------------------------------------
// CMyOptionDialog

void CMyOptionDialog::OnOK() {
    // A page is a child and must not end itself, so Enter in it is passed to the frame dialog.
    // Posting instead of sending matters: the frame's handler destroys the page, which must not
    // happen while this method is still running in it.
    if (m_pParentWnd) m_pParentWnd->PostMessage(WM_COMMAND, IDOK);
}

void CMyOptionDialog::OnCancel() {
    if (m_pParentWnd) m_pParentWnd->PostMessage(WM_COMMAND, IDCANCEL);
}

// ---------------------------------------------------------------------------------------------
// CFieldPage

BOOL CFieldPage::OnInitDialog() {
    CDialog::OnInitDialog();
    CDataExchange dx(this, FALSE);
    // Number and text fields get their special edit classes here. m_edits owns the objects and
    // must keep them while the windows exist, since DDX_Control binds each window to its object.
    // Plain edits stay ordinary controls.
    for (const COptionField& f : m_fields) {
        if (f.editClass == COptionField::PlainEdit) continue;
        if (f.editClass == COptionField::NumEdit) {
            auto edit = std::make_unique<CNumEdit>();
            if (f.number) edit->SetKind(*f.number);
            m_edits.push_back(std::move(edit));
        } else {
            m_edits.push_back(std::make_unique<CZenEdit>());
        }
        DDX_Control(&dx, f.id, *m_edits.back());
    }
    // The lists must be filled before LoadFromOptions runs, because a stored choice is set by
    // looking its text up among the items.
    for (const COptionField& f : m_fields) {
        if (f.items.empty()) continue;
        if (f.kind == COptionField::MultiList) {
            auto* list = static_cast<CListBox*>(GetDlgItem(f.id));
            for (const CString& s : f.items) list->AddString(s);
        } else if (auto* combo = static_cast<CComboBox*>(GetDlgItem(f.id))) {
            for (const CString& s : f.items) combo->AddString(s);
        }
    }
    return TRUE;
}

CString CFieldPage::ControlValue(const COptionField& f) {
    CWnd* w = GetDlgItem(f.id);
    switch (f.kind) {
        case COptionField::Check:
            return static_cast<CButton*>(w)->GetCheck() ? "1" : "0";
        case COptionField::Radio: {
            // The value is the offset from the first button of the group: with ids 1100 to 1102,
            // button 1101 reads as "1". No button checked reads as "-1".
            int checked = GetCheckedRadioButton(f.id, f.lastId);
            return checked ? CString::Printf("%d", checked - f.id) : CString("-1");
        }
        case COptionField::Pick: {
            auto* combo = static_cast<CComboBox*>(w);
            int sel = combo->GetCurSel();
            return sel < 0 ? CString() : combo->GetLBText(sel);
        }
        case COptionField::MultiList: {
            auto* list = static_cast<CListBox*>(w);
            CString joined;
            // Selected items are joined in list order, as in "A,C". SetControlValue splits at the
            // comma again, so an item's text must not contain one.
            for (int i = 0; i < list->GetCount(); ++i) {
                if (!list->GetSel(i)) continue;
                if (!joined.IsEmpty()) joined += ",";
                CString item;
                list->GetText(i, item);
                joined += item;
            }
            return joined;
        }
        case COptionField::Edit:
        case COptionField::ComboEdit:
            break;
    }
    return w->GetWindowText();
}

void CFieldPage::SetControlValue(const COptionField& f, const CString& value) {
    CWnd* w = GetDlgItem(f.id);
    switch (f.kind) {
        case COptionField::Check:
            static_cast<CButton*>(w)->SetCheck(value == "1");
            return;
        case COptionField::Radio: {
            int index = atoi(value);
            // An index outside the group, such as "-1", leaves the buttons as they are; text that
            // is no number counts as 0 and picks the first.
            if (index >= 0 && f.id + index <= f.lastId) CheckRadioButton(f.id, f.lastId, f.id + index);
            return;
        }
        case COptionField::Pick: {
            auto* combo = static_cast<CComboBox*>(w);
            // SelectString accepts an item that merely begins with the value. When it finds none
            // the old selection would stay, so it is cleared explicitly.
            if (value.IsEmpty() || combo->SelectString(-1, value) < 0) combo->SetCurSel(-1);
            return;
        }
        case COptionField::MultiList: {
            auto* list = static_cast<CListBox*>(w);
            CStringArray wanted;
            CString rest = value;
            for (;;) {
                int comma = rest.Find(',');
                wanted.Add(comma < 0 ? rest : rest.Left(comma));
                if (comma < 0) break;
                rest = rest.Mid(comma + 1);
            }
            for (int i = 0; i < list->GetCount(); ++i) {
                CString item;
                list->GetText(i, item);
                bool on = false;
                // Every item is set on or off, so selections from an earlier value do not linger.
                // Stored names that are not in the list are passed over.
                for (int k = 0; k < wanted.GetSize(); ++k) on = on || wanted[k] == item;
                list->SetSel(i, on);
            }
            return;
        }
        case COptionField::Edit:
        case COptionField::ComboEdit:
            break;
    }
    w->SetWindowText(value);
}

void CFieldPage::LoadFromOptions() {
    m_loaded.clear();
    // The snapshot is taken from the control, not from the record. A stored choice missing from a
    // list shows as empty and still reads empty on saving, so it counts as unchanged and the
    // record keeps it.
    for (const COptionField& f : m_fields) {
        SetControlValue(f, f.get(Record()));
        // What the control shows, which is what an untouched page reads back.
        m_loaded.push_back(ControlValue(f));
    }
    AfterLoad();
}

void CFieldPage::SaveToOptions() {
    // A page that was never loaded has no snapshot to compare with, so nothing is written.
    if (m_loaded.size() != m_fields.size()) return;
    bool changed = false;
    for (size_t i = 0; i < m_fields.size(); ++i) {
        CString now = ControlValue(m_fields[i]);
        if (now == m_loaded[i]) continue;
        // Closing by Cancel gets here without CheckValues, so a number that does not fit is
        // skipped and the record keeps its old value.
        if (m_fields[i].number && !m_fields[i].number->Fits(now)) continue;
        m_fields[i].put(Record(), now);
        // Moving the snapshot along keeps a second save from putting the same value again.
        m_loaded[i] = now;
        changed = true;
    }
    if (changed) AfterChange();
}

// Stops at the first field refused. A value the user has not touched passes even if it breaks the
// limits, so an old setting cannot lock anyone into the page. Fields backed by a text file are
// checked for length alone, and exactly kMaxText is still accepted.
bool CFieldPage::CheckValues() {
    for (size_t i = 0; i < m_fields.size() && i < m_loaded.size(); ++i) {
        const COptionField& f = m_fields[i];
        if (f.textFile) {
            const CString now = ControlValue(f);
            if (now == m_loaded[i] || now.GetLength() <= COptionTexts::kMaxText) continue;
            RefuseTypedNumber(GetDlgItem(f.id), OptionTextTooLong(f.textFile));
            return false;
        }
        if (!f.number) continue;
        const CString now = ControlValue(f);
        if (now == m_loaded[i] || f.number->Fits(now)) continue;
        RefuseTypedNumber(GetDlgItem(f.id), f.number->Refusal(now));
        return false;
    }
    return true;
}

BOOL CFieldPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The page sees the click first; only when OnPageClick declines does the command take the
    // normal route.
    if (HIWORD(wParam) == BN_CLICKED && OnPageClick(LOWORD(wParam))) return TRUE;
    return CMyOptionDialog::OnCommand(wParam, lParam);
}

void CFieldPage::Enable(int id, bool on) {
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
}

// ---------------------------------------------------------------------------------------------
// COptionDlg

namespace {
namespace {
void RegisterOptionDlgTemplates() {
    [[maybe_unused]] const bool s_template = AfxRegisterDialogTemplate(
        CDialogTemplate(COptionDlg::IDD, "各種設定", 470, 300)
            .TreeCtrl(COptionDlg::IDC_TREE, 7, 7, 120, 265,
                      TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS)
            .LText(COptionDlg::IDC_PAGE_AREA, "", 134, 7, 329, 265)
            .DefPushButton(IDOK, "OK", 352, 279, 52, 14)
            .PushButton(IDCANCEL, "キャンセル", 411, 279, 52, 14));
}
}  // namespace

template <class Page>
std::function<CMyOptionDialog*()> Make() {
    return [] { return new Page(); };
}
}  // namespace

const std::vector<COptionDlg::CEntry>& COptionDlg::Entries() {
    // The position in this table is the identity of a page: tree item data, m_items and m_current
    // all hold or follow it, as captions such as "表示" occur twice. A group has no maker and must
    // stand directly before its pages.
    static const std::vector<CEntry> entries = {
        {"全般", true, 0, {}},
        {"フォルダ", false, COptionDir::IDD, Make<COptionDir>()},
        {"宛名印刷", false, COptionAtena::IDD, Make<COptionAtena>()},
        {"サポートに送信", false, COptionSupport::IDD, Make<COptionSupport>()},
        {"金融機関の検索対象", false, COptionPref::IDD, Make<COptionPref>()},
        {"その他", false, COptionEtc::IDD, Make<COptionEtc>()},
        {"生活の状況", true, 0, {}},
        {"初期項目", false, COptionExpenseSamples::IDD, Make<COptionExpenseSamples>()},
        {"取引履歴関係", true, 0, {}},
        {"再計算の方法", false, COptionRecalc::IDD, Make<COptionRecalc>()},
        {"入力方法", false, COptionCalc::IDD, Make<COptionCalc>()},
        {"請求関係", true, 0, {}},
        {"一般", false, COptionDemand::IDD, Make<COptionDemand>()},
        {"成功報酬", false, COptionFee::IDD, Make<COptionFee>()},
        {"個人再生", true, 0, {}},
        {"債権者一覧", false, COptionRescheKind::IDD, Make<COptionRescheKind>()},
        {"破産", true, 0, {}},
        {"債権者一覧", false, COptionSpend::IDD, Make<COptionSpend>()},
        {"一括処理", true, 0, {}},
        {"対象外のフォルダ", false, COptionIkkatsu::IDD, Make<COptionIkkatsu>()},
        {"債務者一覧", true, 0, {}},
        {"表示", false, COptionVeltoView::IDD, Make<COptionVeltoView>()},
        {"スケジュール", true, 0, {}},
        {"表示", false, COptionBio::IDD, Make<COptionBio>()},
        {"ToDo", true, 0, {}},
        {"表示", false, COptionToDo::IDD, Make<COptionToDo>()},
        {"その他", true, 0, {}},
        {"債務者情報", false, COptionCust::IDD, Make<COptionCust>()},
        {"和解の状態", false, COptionWakaiOther::IDD, Make<COptionWakaiOther>()},
    };
    return entries;
}

BEGIN_MESSAGE_MAP(COptionDlg, CDialog)
    ON_NOTIFY(TVN_SELCHANGED, COptionDlg::IDC_TREE, &COptionDlg::OnTreeSelChanged)
END_MESSAGE_MAP()

COptionDlg::COptionDlg(CWnd* parent) : CDialog(IDD, parent) {}

COptionDlg::~COptionDlg() = default;

void COptionDlg::DoDataExchange(CDataExchange* pDX) { DDX_Control(pDX, IDC_TREE, m_tree); }

int COptionDlg::FirstPageFrom(int index) {
    const auto& entries = Entries();
    // A group leads to the first page after it: 0 (全般) gives 1 (フォルダ), and 6 (生活の状況) gives 7. A
    // negative index starts at the top; -1 means that no page follows.
    for (int i = index < 0 ? 0 : index; i < (int)entries.size(); ++i)
        if (!entries[i].group) return i;
    return -1;
}

BOOL COptionDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const auto& entries = Entries();
    m_items.assign(entries.size(), nullptr);
    HTREEITEM group = TVI_ROOT;
    // The tree is filled before any page exists, so its selection notices are ignored until then.
    for (size_t i = 0; i < entries.size(); ++i) {
        HTREEITEM item = m_tree.InsertItem(entries[i].text, entries[i].group ? TVI_ROOT : group);
        m_tree.SetItemData(item, (DWORD_PTR)i);
        if (entries[i].group) group = item;
        m_items[i] = item;
    }
    // Expanding waits until all items are in, because a group without children cannot be opened.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].group) m_tree.Expand(m_items[i], TVE_EXPAND);
    int first = FirstPageFrom(m_current);
    if (first >= 0) {
        // The page comes first, then the selection: the notice that SelectItem raises finds
        // m_current already equal to the index and does not build the page twice.
        ShowPage(first);
        m_tree.SelectItem(m_items[first]);
    }
    return TRUE;
}

void COptionDlg::ShowPage(int index) {
    ClosePage();
    m_current = index;
    m_page.reset(Entries()[index].make());
    // The record has to be attached before LoadFromOptions, which reads through it, and the
    // controls it fills exist only after Create.
    m_page->m_record = &m_record;
    m_page->Create(Entries()[index].pageId, this);
    CRect area;
    GetDlgItem(IDC_PAGE_AREA)->GetWindowRect(&area);
    // A child window is placed in its parent's client coordinates, so the screen rectangle of the
    // placeholder is converted first.
    ScreenToClient(&area);
    m_page->MoveWindow(&area);
    m_page->LoadFromOptions();
    m_page->ShowWindow(SW_SHOW);
}

void COptionDlg::ClosePage() {
    if (!m_page) return;
    // Values are read from the controls, so saving must precede DestroyWindow. With no page open
    // the method does nothing, which lets OnOK, OnCancel and DestroyWindow each call it, even one
    // after another.
    m_page->SaveToOptions();
    m_page->DestroyWindow();
    m_page.reset();
}

void COptionDlg::OnTreeSelChanged(NMHDR*, LRESULT* result) {
    if (result) *result = 0;
    if (!m_page) return;
    HTREEITEM item = m_tree.GetSelectedItem();
    if (!item) return;
    int index = FirstPageFrom((int)m_tree.GetItemData(item));
    // Clicking the group of the open page ends here, as does the notice raised when the selection
    // is put back below, so the refusal does not loop.
    if (index < 0 || index == m_current) return;
    if (!m_page->CheckValues()) {
        m_tree.SelectItem(m_items[m_current]);  // the page with the refused number stays
        return;
    }
    ShowPage(index);
}

void COptionDlg::OnOK() {
    // A refused value keeps the dialog open with its page intact; ClosePage alone would drop a bad
    // number silently.
    if (m_page && !m_page->CheckValues()) return;
    ClosePage();
    CDialog::OnOK();
}

void COptionDlg::OnCancel() {
    // Changes on the open page reach m_record here too, so only the dialog's result tells this
    // ending from OK.
    ClosePage();
    CDialog::OnCancel();
}

BOOL COptionDlg::DestroyWindow() {
    // Covers endings that bypass OnOK and OnCancel; the page must go while its window and controls
    // still exist.
    ClosePage();
    return CDialog::DestroyWindow();
}

void RegisterOptionDlgResources() { RegisterOptionDlgTemplates(); }
