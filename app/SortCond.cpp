/*
 * Lets the user pick sort items and directions in three like rows, each exchanged by index with
 * m_nItem and m_nOrder.
 */
#include "app/SortCond.h"

#include "gui/Controls.h"

namespace {

// The template below repeats these ids as bare numbers, so both must change together.
const int kCombos[3] = {1818, 1821, 1824};
const int kAscending[3] = {1819, 1822, 1825};
// The position here is the value kept in m_nItem; reordering would change what stored numbers
// mean.
const char* const kItems[] = {"(なし)", "読み", "名前", "管理番号", "担当者", "登録日", "更新日", "処理段階", "受任日"};

namespace {
void RegisterSortCondTemplates() {
    [[maybe_unused]] const bool s_registered = AfxRegisterDialogTemplate(
        CDialogTemplate(CSortCond::IDD, "並び替え", 240, 130)
            .LText(-1, "最優先される項目", 7, 9, 80, 8)
            .ComboBox(1818, 90, 7, 80, 100)
            .RadioButton(1819, "昇順", 176, 8, 28, 10, WS_GROUP)
            .RadioButton(1820, "降順", 206, 8, 28, 10)
            .LText(-1, "2番目に優先される項目", 7, 31, 80, 8)
            .ComboBox(1821, 90, 29, 80, 100)
            .RadioButton(1822, "昇順", 176, 30, 28, 10, WS_GROUP)
            .RadioButton(1823, "降順", 206, 30, 28, 10)
            .LText(-1, "3番目に優先される項目", 7, 53, 80, 8)
            .ComboBox(1824, 90, 51, 80, 100)
            .RadioButton(1825, "昇順", 176, 52, 28, 10, WS_GROUP)
            .RadioButton(1826, "降順", 206, 52, 28, 10)
            .DefPushButton(IDOK, "OK", 126, 105, 50, 14)
            .PushButton(IDCANCEL, "キャンセル", 183, 105, 50, 14));
}
}  // namespace

}  // namespace

CSortCond::CSortCond(CWnd*) : CDialog(IDD, nullptr) {}

BOOL CSortCond::OnInitDialog() {
    for (int id : kCombos) {
        auto* combo = static_cast<CComboBox*>(GetDlgItem(id));
        if (!combo) continue;
        for (const char* item : kItems) combo->AddString(item);
    }
    // The base call runs the first data exchange, so the lists must be filled before it or there
    // would be no entry to select.
    return CDialog::OnInitDialog();
}

void CSortCond::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    for (int i = 0; i < 3; ++i) {
        DDX_CBIndex(pDX, kCombos[i], m_nItem[i]);
        // Takes the first button of a WS_GROUP group and counts from it: 1819 gives 0, 1820 gives
        // 1.
        DDX_Radio(pDX, kAscending[i], m_nOrder[i]);
    }
}

void RegisterSortCondResources() { RegisterSortCondTemplates(); }
