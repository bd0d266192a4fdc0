#include "workflows/bankruptcy/dialogs/CorvaInfo.h"

#include "common/TextConvert.h"
#include "core/MessageBox.h"
#include "gui/Clipboard.h"
#include "model/Extra.h"
#include "workflows/bankruptcy/BankruptcyLists.h"

namespace {

struct CorvaField {
    int id;
    const char* caption;
};
const CorvaField kCorvaFields[10] = {{1093, "名前："},     {1094, "郵便番号："}, {1096, "住所１："},
                           {1097, "住所２："},   {1187, "事務所名："}, {1105, "電話："},
                           {1106, "FAX番号："},  {1488, "携帯電話："}, {1440, "メールアドレス："},
                           {1183, "備考："}};

// Indexes into kCorvaFields by edit kind.
const int kCorvaZenFields[4] = {0, 2, 3, 4};
const int kCorvaHanFields[4] = {1, 5, 6, 7};
const int kCorvaMailField = 8;

CDialogTemplate CorvaDialogTemplate() {
    CDialogTemplate t(CCorvaInfo::IDD, "破産管財人の情報", 260, 214);
    int y = 8;
    for (int i = 0; i < 10; ++i) {
        t.RText(-1, kCorvaFields[i].caption, 4, y + 2, 66, 10);
        if (i == 9)
            t.EditText(kCorvaFields[i].id, 72, y, 180, 40, ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL);
        else
            t.EditText(kCorvaFields[i].id, 72, y, 180, 12);
        y += 16;
    }
    y += 30;
    t.PushButton(CCorvaInfo::IDC_COPY, "クリップボードへ", 4, y, 70, 14);
    t.PushButton(CCorvaInfo::IDC_PASTE, "クリップボードから", 78, y, 74, 14);
    t.DefPushButton(IDOK, "OK", 156, y, 46, 14);
    t.PushButton(IDCANCEL, "キャンセル", 206, y, 46, 14);
    return t;
}

}  // namespace

void RegisterCorvaInfoResources() { AfxRegisterDialogTemplate(CorvaDialogTemplate()); }

BEGIN_MESSAGE_MAP(CCorvaInfo, CDialog)
    ON_BN_CLICKED(CCorvaInfo::IDC_COPY, &CCorvaInfo::OnCopyToClipboard)
    ON_BN_CLICKED(CCorvaInfo::IDC_PASTE, &CCorvaInfo::OnPasteFromClipboard)
END_MESSAGE_MAP()

CCorvaInfo::CCorvaInfo(CWnd* parent) : CDialog(IDD, parent) {}

void CCorvaInfo::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    for (int i = 0; i < 4; ++i) DDX_Control(pDX, kCorvaFields[kCorvaZenFields[i]].id, m_zenEdits[i]);
    for (int i = 0; i < 4; ++i) DDX_Control(pDX, kCorvaFields[kCorvaHanFields[i]].id, m_hanEdits[i]);
    DDX_Control(pDX, kCorvaFields[kCorvaMailField].id, m_mailEdit);
    for (int i = 0; i < 10; ++i) DDX_Text(pDX, kCorvaFields[i].id, m_fields[i]);
}

// OK pressed from within a contact field comes before that field is left: convert here too.
void CCorvaInfo::OnOK() {
    if (!UpdateData(TRUE)) return;
    for (int i : kCorvaHanFields) ToHankakuAlnum(m_fields[i]);
    ToHankakuAscii(m_fields[kCorvaMailField]);
    EndDialog(IDOK);
}

void CCorvaInfo::LoadFrom(const CExtra& extra) {
    for (int i = 0; i < 10; ++i) m_fields[i] = TrusteeField(extra, i);
}

void CCorvaInfo::StoreTo(CExtra& extra) const {
    for (int i = 0; i < 10; ++i) TrusteeField(extra, i) = m_fields[i];
}

void CCorvaInfo::OnCopyToClipboard() {
    UpdateData(TRUE);
    if (m_fields[0].IsEmpty()) return;
    CExtra scratch;
    StoreTo(scratch);
    if (!AfxSetClipboardText(BuildTrusteeClipboardText(scratch))) return;
    AfxMessageBox("クリップボードに管財人の情報をコピーしました。管財人の情報を複写したい債務者の管財人情報を開き，「クリップボードから」ボタンを押すと，この情報をコピーできます。");
}

void CCorvaInfo::OnPasteFromClipboard() {
    CString text;
    if (!AfxGetClipboardText(text)) return;
    CExtra scratch;
    ReadTrusteeClipboardText(text, scratch);
    LoadFrom(scratch);
    UpdateData(FALSE);
}
