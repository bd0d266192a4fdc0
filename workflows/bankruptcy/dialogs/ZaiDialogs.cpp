#include "workflows/bankruptcy/dialogs/ZaiDialogs.h"

#include <climits>

#include "common/Amount.h"
#include "common/TextConvert.h"
#include "common/TypedNumber.h"
#include "controls/InputEdits.h"
#include "core/MessageBox.h"
#include "workflows/common/AddressAid.h"

namespace {

enum { IDC_POSTCODE = 1094, IDC_POSTCODE_BUTTON = 1095, IDC_ADDRESS = 1170, IDC_ADDRESS_BUTTON = 1171,
       IDC_ADDRESS2 = 1097, IDC_CHOSEN = 1165, IDC_CLOSED = 1164 };

int FieldHeight(const CAssetField& f) {
    return f.kind == CAssetField::flag ? 13 : f.kind == CAssetField::multiline ? 34 : 15;
}

// The frames of a dialog's fields: from the first field to the last; a frame inside another is
// listed after it.
struct ZaiGroup {
    UINT idd;
    const char* caption;
    int firstId, lastId;
};
const ZaiGroup kZaiGroups[] = {
    {351, "追加情報", 1244, 1584},
    {355, "売掛先（貸付先）の情報", 1244, 1106},
    {355, "売掛金（貸付金）の詳細", 1017, 1590},
    {474, "出資（積立）先の情報", 1244, 1105},
    {474, "出資金（積立金）の詳細", 1017, 1590},
    {465, "売掛先（貸付先）の情報", 1244, 1106},
    {465, "過払金の詳細", 1017, 1590},
    {465, "いずれかを記入", 1128, 1130},
};

// An amount of the inventory: yen within the 64 bits it keeps.
const CTypedNumber& kAssetAmount = kTypedYen64;
constexpr int kZaiWidth = 420;
constexpr int kGroupCaption = 11, kGroupBottom = 5, kGroupIndent = 6;

CDialogTemplate ZaiDialogTemplate(const CAssetDialogForm& form) {
    int y = 6;
    CDialogTemplate t(form.idd, form.caption, kZaiWidth, 0);
    if (form.idd == 345) {
        t.LText(-1, "財産項目の「現金」の金額を入力してください。", 8, y, 400, 10);
        y += 14;
    }
    struct Open {
        const ZaiGroup* group;
        int top;
    };
    std::vector<Open> open;
    for (const CAssetField& f : form.fields) {
        for (const ZaiGroup& g : kZaiGroups)
            if (g.idd == form.idd && g.firstId == f.id) {
                open.push_back({&g, y});
                y += kGroupCaption;
            }
        const int indent = kGroupIndent * (int)open.size();
        if (f.kind == CAssetField::flag) {
            t.CheckBox(f.id, f.label, 96, y, 240, 10);
            y += FieldHeight(f);
        } else {
            const int labelId = (form.idd == 350 && f.id == 1093) ? kAssetOtherLabel : -1;
            t.RText(labelId, f.label, 4 + indent, y + 2, 90 - indent, 10);
            if (f.kind == CAssetField::multiline) {
                t.EditText(f.id, 96, y, 316 - indent, 30, ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL);
            } else {
                const bool amount = f.kind == CAssetField::amount;
                const bool noted = (form.idd == 347 && f.id == 1584);
                t.EditText(f.id, 96, y, amount || noted ? 90 : 230, 12, amount ? ES_RIGHT | ES_AUTOHSCROLL : ES_AUTOHSCROLL);
                // Only the overpayment dialog shows pictures on its look-up buttons.
                const bool pictures = form.idd == 465;
                if (form.addressAid && f.id == IDC_POSTCODE)
                    t.PushButton(IDC_POSTCODE_BUTTON, pictures ? kPostalMark : "Button1", 330, y, pictures ? 16 : 40, 12,
                                 pictures ? BS_BITMAP : 0);
                if (form.addressAid && f.id == IDC_ADDRESS)
                    t.PushButton(IDC_ADDRESS_BUTTON, pictures ? kListMark : "Button2", 330, y, pictures ? 16 : 40, 12,
                                 pictures ? BS_BITMAP : 0);
                if (form.idd == 349 && f.id == 1289) t.LText(-1, "円（固定資産評価証明又は査定価格）", 190, y + 2, 226, 10);
                if (form.idd == 348 && f.id == 1290) t.LText(-1, "円（割合は地裁に確認）", 190, y + 2, 226, 10);
                if (noted) t.LText(-1, "（ナンバープレート）", 190, y + 2, 226, 10);
            }
            y += FieldHeight(f);
        }
        while (!open.empty() && open.back().group->lastId == f.id) {
            const int depth = (int)open.size() - 1;
            y += kGroupBottom - 2;
            t.GroupBox(-1, open.back().group->caption, 4 + 4 * depth, open.back().top, kZaiWidth - 8 - 8 * depth,
                       y - open.back().top);
            y += 2;
            open.pop_back();
        }
    }
    t.GroupBox(-1, "自由財産拡張", 4, y + 2, 412, 28);
    t.CheckBox(kAssetPetition, "申立", 12, y + 14, 40, 10);
    t.RText(-1, "金額：", 56, y + 14, 36, 10);
    t.EditText(kAssetFree, 96, y + 12, 90, 12, ES_RIGHT | ES_AUTOHSCROLL);
    y += 36;
    t.DefPushButton(IDOK, "OK", 306, y, 50, 14);
    t.PushButton(IDCANCEL, "キャンセル", 360, y, 56, 14);
    if (form.addressAid) {
        t.PushButton(IDC_CHOSEN, "更新", 0, 0, 1, 1);
        t.PushButton(IDC_CLOSED, "閉じる", 0, 0, 1, 1);
    }
    t.m_cy = y + 20;
    return t;
}

// The edits whose focus closes an open address popup.
bool ClosesPopup(UINT idd, int id) {
    static const std::vector<int> k465 = {1220, 1244, 1094, 1105, 1106, 1017, 1760, 1127, 1128, 1129, 1759, 1130, 1183, 1292};
    static const std::vector<int> k355 = {1170, 1097, 1220, 1105, 1106, 1183, 1126, 1017};
    static const std::vector<int> k474 = {1244, 1093, 1105, 1017, 1126, 1183, 1292};
    const auto& ids = idd == 465 ? k465 : idd == 355 ? k355 : idd == 474 ? k474 : std::vector<int>{};
    for (int i : ids)
        if (i == id) return true;
    return false;
}

}  // namespace

void RegisterZaiDialogsResources() {
    for (const CAssetDialogForm& form : AssetDialogs()) AfxRegisterDialogTemplate(ZaiDialogTemplate(form));
}

const CAssetDialogForm& AssetDialogFormById(UINT idd) {
    for (const CAssetDialogForm& s : AssetDialogs())
        if (s.idd == idd) return s;
    return AssetDialogFor(255);
}

BEGIN_MESSAGE_MAP(CZaiDialog, CDialog)
    ON_BN_CLICKED(kAssetPetition, &CZaiDialog::OnPetitionClicked)
    ON_BN_CLICKED(IDC_POSTCODE_BUTTON, &CZaiDialog::OnPostcodeButton)
    ON_BN_CLICKED(IDC_ADDRESS_BUTTON, &CZaiDialog::OnAddressButton)
    ON_BN_CLICKED(IDC_CHOSEN, &CZaiDialog::OnAddressChosen)
    ON_BN_CLICKED(IDC_CLOSED, &CZaiDialog::CloseAddressPopup)
END_MESSAGE_MAP()

CZaiDialog::CZaiDialog(const CAssetDialogForm& form, CWnd* parent) : CDialog(form.idd, parent), m_form(form) {
    m_texts.resize(form.fields.size() + 2);
    m_texts[form.fields.size()] = "0";
    m_texts[form.fields.size() + 1] = "0";
}

CZaiDialog::~CZaiDialog() = default;

CString& CZaiDialog::Text(int id) {
    if (id == kAssetPetition) return m_texts[m_form.fields.size()];
    if (id == kAssetFree) return m_texts[m_form.fields.size() + 1];
    for (size_t i = 0; i < m_form.fields.size(); ++i)
        if (m_form.fields[i].id == id) return m_texts[i];
    static CString none;
    return none;
}

void CZaiDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    const size_t n = m_form.fields.size();
    for (size_t i = 0; i <= n; ++i) {
        const bool flag = i == n || m_form.fields[i].kind == CAssetField::flag;
        const int id = i == n ? kAssetPetition : m_form.fields[i].id;
        if (flag) {
            int v = m_texts[i] == "1";
            DDX_Check(pDX, id, v);
            m_texts[i] = v ? "1" : "0";
        } else {
            DDX_Text(pDX, id, m_texts[i]);
        }
    }
    DDX_Text(pDX, kAssetFree, m_texts[n + 1]);
}

BOOL CZaiDialog::OnInitDialog() {
    m_loaded = m_texts;
    CDialog::OnInitDialog();
    if (!m_form.plainAmounts) {
        std::vector<int> ids{kAssetFree};
        for (const CAssetField& f : m_form.fields)
            if (f.kind == CAssetField::amount) ids.push_back(f.id);
        CDataExchange dx(this, TRUE);
        for (int id : ids) {
            m_numEdits.push_back(std::make_unique<CNumEdit>());
            // The box reads its amount as OK reads it, within the inventory's 64 bits.
            m_numEdits.back()->SetKind(kAssetAmount);
            DDX_Control(&dx, id, *m_numEdits.back());
        }
    }
    if (m_form.corpDisables && m_flagCorp)
        for (int id : {(int)kAssetPetition, (int)kAssetFree})
            if (CWnd* w = GetDlgItem(id)) w->EnableWindow(FALSE);
    if (!m_otherLabel.IsEmpty()) SetDlgItemText(kAssetOtherLabel, m_otherLabel);
    if (m_form.addressAid) {
        for (int id : {IDC_CHOSEN, IDC_CLOSED})
            if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
        m_aid = std::make_unique<CAddressAid>(*this, IDC_POSTCODE,
                                              std::vector<CAddressAid::Field>{{IDC_ADDRESS, IDC_ADDRESS_BUTTON}},
                                              std::vector<int>{IDC_ADDRESS_BUTTON, IDC_POSTCODE_BUTTON});
        if (m_form.idd == 465) CAddressAid::EnsureDirectory();
    }
    UpdateData(FALSE);
    return TRUE;
}

BOOL CZaiDialog::DestroyWindow() {
    if (m_aid) m_aid->ClosePopup();
    return CDialog::DestroyWindow();
}

BOOL CZaiDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = (int)(wParam & 0xFFFF);
    const UINT code = (UINT)((wParam >> 16) & 0xFFFF);
    if (code == EN_KILLFOCUS) {
        if (m_form.idd == 349 && id == 1615) OnSecuredClaimKillFocus();
        if ((m_form.idd == 354 && id == 1615) || (m_form.idd == 351 && id == 1615)) OnArrearsKillFocus();
        if (m_form.idd == 351 && id == 1646) OnRestorationKillFocus();
        if (m_aid && id == IDC_POSTCODE) OnPostcodeKillFocus();
    }
    if (code == EN_SETFOCUS && m_aid && ClosesPopup(m_form.idd, id)) CloseAddressPopup();
    return CDialog::OnCommand(wParam, lParam);
}

void CZaiDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    if (const int box = AssetNameBox(m_form)) {
        CString label;
        for (const CAssetField& f : m_form.fields)
            if (f.id == box) label = f.label;
        label.Replace("：", "");
        if (!CheckNamed(GetDlgItem(box), label)) return;
    }
    // A text that names a day (勤務開始日, 支払期日) is kept as typed: a changed one written as a date must
    // name a day.
    for (size_t i = 0; i < m_form.fields.size(); ++i) {
        const CAssetField& f = m_form.fields[i];
        if (f.kind != CAssetField::text || !EndsWith(CString(f.label).Trim("："), "日")) continue;
        CWnd* edit = GetDlgItem(f.id);
        if (i < m_loaded.size() && DateLeftAsLoaded(edit, m_loaded[i])) continue;
        if (!CheckTypedDayNote(edit)) return;
    }
    std::vector<std::pair<int, CString>> amounts;
    for (const CAssetField& f : m_form.fields)
        if (f.kind == CAssetField::amount) amounts.push_back({f.id, f.label});
    amounts.push_back({kAssetFree, "金額："});
    // Each amount as the clerk typed it (full-width digits too), within the 64 bits the inventory
    // keeps; one beyond them is refused where it was typed.
    const CTypedNumber& assetAmount = kAssetAmount;
    for (const auto& [id, label] : amounts) {
        LONGLONG value = 0;
        if (!assetAmount.Read(Text(id), value)) {
            RefuseTypedNumber(GetDlgItem(id), assetAmount.Refusal(Text(id)));
            return;
        }
        if (value >= 0) continue;
        CString name = label;
        name.Replace("：", "");
        AfxMessageBox(name + "にはマイナスの金額を入力できません。", MB_OK | MB_ICONEXCLAMATION);
        if (CWnd* edit = GetDlgItem(id)) edit->SetFocus();
        return;
    }
    // The inventory reads the amounts as half-width digits.
    for (const auto& [id, label] : amounts) {
        CString& text = Text(id);
        text = TypedNumberText(text);
        text.Trim();
    }
    CDialog::OnOK();
}

void CZaiDialog::OnPetitionClicked() {
    UpdateData(TRUE);
    Text(kAssetFree) = PetitionAmount(Text(kAssetPetition) == "1", Text(m_form.petitionSource));
    UpdateData(FALSE);
}

bool CZaiDialog::AmountsRead(std::initializer_list<int> ids) {
    for (int id : ids)
        if (!kAssetAmount.Fits(Text(id))) return false;
    return true;
}

void CZaiDialog::OnSecuredClaimKillFocus() {
    UpdateData(TRUE);
    if (!AmountsRead({1289, 1615})) return;  // OK refuses it
    Text(1290) = RecoverableAmount(Text(1289), Text(1615), CString(), false);
    UpdateData(FALSE);
}

void CZaiDialog::OnArrearsKillFocus() {
    UpdateData(TRUE);
    if (!AmountsRead({1289, 1615}) || (m_form.idd == 351 && !AmountsRead({1646}))) return;
    Text(1290) = RecoverableAmount(Text(1289), Text(1615), m_form.idd == 351 ? Text(1646) : CString(), false);
    UpdateData(FALSE);
}

void CZaiDialog::OnRestorationKillFocus() {
    UpdateData(TRUE);
    LONGLONG value = 0;
    if (!AmountsRead({1615, 1646}) || !kAssetAmount.Read(Text(1289), value)) return;
    // Costs past the deposit leave nothing to recover: 回収見込額 takes no negative amount.
    Text(1290) = value > 0 ? RecoverableAmount(Text(1289), Text(1615), Text(1646), false) : CString("0");
    UpdateData(FALSE);
}

void CZaiDialog::OnPostcodeKillFocus() {
    if (m_aid) m_aid->PostalKillFocus();
}

void CZaiDialog::OnPostcodeButton() {
    if (m_aid) m_aid->FindPostCode(m_form.idd == 474 ? 0 : IDC_ADDRESS2);
}

void CZaiDialog::OnAddressButton() {
    if (m_aid) m_aid->OpenPopup(0);
}

void CZaiDialog::OnAddressChosen() {
    if (m_aid) m_aid->OnChosen();
}

void CZaiDialog::CloseAddressPopup() {
    if (m_aid) m_aid->ClosePopup();
}

CZaiOtherDlg::CZaiOtherDlg(CWnd* parent) : CZaiDialog(AssetDialogFormById(IDD), parent) {}

void CZaiOtherDlg::OnOK() {
    UpdateData(TRUE);
    if (Text(1093).IsEmpty()) {
        AfxMessageBox("内容は必ず記載してください。");
        return;
    }
    CZaiDialog::OnOK();
}

std::unique_ptr<CZaiDialog> MakeAssetDialog(int kind, CWnd* parent) {
    const CAssetDialogForm& form = AssetDialogFor(kind);
    if (form.idd == CZaiOtherDlg::IDD) return std::make_unique<CZaiOtherDlg>(parent);
    return std::make_unique<CZaiDialog>(form, parent);
}
