#include "masters/dialogs/PrefSet.h"

#include "gui/DC.h"
#include "model/AppServices.h"

namespace {
const char* const kNames[] = {
    "北海道", "青森県", "岩手県", "山形県", "宮城県", "秋田県", "福島県", "新潟県", "茨城県", "栃木県",
    "群馬県", "埼玉県", "千葉県", "東京都", "神奈川県", "山梨県", "長野県", "静岡県", "愛知県", "岐阜県",
    "富山県", "石川県", "福井県", "滋賀県", "三重県", "和歌山県", "奈良県", "京都府", "大阪府", "兵庫県",
    "岡山県", "鳥取県", "広島県", "島根県", "山口県", "香川県", "徳島県", "高知県", "愛媛県", "福岡県",
    "佐賀県", "長崎県", "大分県", "熊本県", "宮崎県", "鹿児島県", "沖縄県", "その他"};
constexpr int kCount = static_cast<int>(sizeof(kNames) / sizeof(kNames[0]));
constexpr int kMaxSelected = 50;

namespace {
void RegisterPrefSetTemplates() {
    [[maybe_unused]] const bool s_template = AfxRegisterDialogTemplate(
        CDialogTemplate(CPrefSet::IDD, "検索対象の変更")
            .LText(-1, "債権者の検索を他府県も対象にします。")
            .LText(-1, "検索に含める都道府県を選択してください。")
            .ListBox(CPrefSet::IDC_LIST, 0, 0, 0, 0, LBS_NOTIFY | LBS_MULTIPLESEL | LBS_MULTICOLUMN)
            .DefPushButton(IDOK, "OK")
            .PushButton(IDCANCEL, "キャンセル"));
}
}  // namespace
}  // namespace

CPrefSet::CPrefSet(CWnd* pParent) : CDialog(IDD, pParent) {}
CPrefSet::~CPrefSet() = default;

int CPrefSet::NameCount() { return kCount; }
const char* CPrefSet::Name(int index) { return index >= 0 && index < kCount ? kNames[index] : ""; }

BOOL CPrefSet::OnInitDialog() {
    CDialog::OnInitDialog();
    m_list.ResetContent();
    // Measured on a plain context, without the list's own font.
    CDC dc;
    dc.CreateCompatibleDC();
    int widest = 0;
    for (int i = 0; i < kCount; ++i) {
        m_list.AddString(kNames[i]);
        int cx = dc.GetTextExtent(kNames[i]).cx;
        if (cx > widest) widest = cx;
    }
    m_list.SetColumnWidth(widest * 4 / 3);
    const CStringArray& targets = CreditSearch().searchTargets;
    for (INT_PTR t = 0; t < targets.GetSize(); ++t) {
        if (targets[t].IsEmpty()) continue;
        int found = m_list.FindString(-1, targets[t]);
        if (found >= 0) m_list.SetSel(found, TRUE);
    }
    return TRUE;
}

void CPrefSet::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_list);
}

void CPrefSet::OnOK() {
    int items[kMaxSelected];
    int n = m_list.GetSelItems(kMaxSelected, items);
    CStringArray& targets = CreditSearch().searchTargets;
    targets.RemoveAll();
    for (int i = 0; i < n; ++i) targets.Add(m_list.GetText(items[i]));
    CDialog::OnOK();
}

void RegisterPrefSetResources() { RegisterPrefSetTemplates(); }
