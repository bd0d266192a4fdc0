/*
 * Builds and runs the debtor search dialog, in which one of 24 radio buttons picks the condition
 * and its inputs stand beside it. Tables tie radio buttons to condition indexes and inputs, and
 * date buttons to their edits. A click reaches OnButton, which either opens the date picker or
 * enables the inputs of the chosen condition. The data exchange moves the values of the controls
 * to and from one inputs structure, which outlives a single showing and so brings the earlier
 * entries back.
 */
#include "app/search/SearchDlg.h"

#include <algorithm>

#include "controls/DateChoice.h"

// The position is the condition number. DDX_Radio counts the radio buttons of the group in
// template order, so MakeTemplate has to add them in this same order; button 1580, for instance,
// is condition 10.
const int CSearch::kRadioIds[24] = {1026, 1027, 1028, 1029, 1030, 1031, 1032, 1577, 1578, 1579, 1580, 1582,
                                    1583, 1808, 1812, 1711, 1712, 1713, 1750, 1581, 1827, 1873, 1891, 1895};

namespace {

// Inputs disabled together; those of conditions 22 and 23 stay enabled.
const int kConditionInputs[] = {1093, 1156, 1281, 1052, 1153, 1415, 1576, 1222, 1441, 1785, 1786,
                                1635, 1419, 1637, 1788, 1170, 1087, 1809, 1705, 1617, 1510, 1547,
                                1787, 1636, 1420, 1638, 1789, 1639, 1843, 1844, 1161, 1172};

// Unused places in ids are zero and are skipped when enabling; condition 10, with two dates, their
// buttons and the desk text, fills all five.
struct RadioInputs {
    int radio;
    int ids[5];
};
const RadioInputs kEnables[] = {
    {1026, {1156}}, {1027, {1093}}, {1028, {1281}}, {1029, {1052}}, {1030, {1153}}, {1031, {1415}},
    {1032, {1576}}, {1577, {1222}}, {1578, {1441}}, {1579, {1785}}, {1580, {1786, 1419, 1635, 1637, 1788}},
    {1582, {1170}}, {1583, {1087}}, {1808, {1809}}, {1812, {1843, 1844}}, {1711, {1705}}, {1712, {1617}},
    {1713, {1510}}, {1750, {1547}}, {1581, {1787, 1420, 1636, 1638}}, {1827, {1789, 1639}}, {1873, {1161, 1172}},
};

struct DateButton {
    int button, edit;
};
const DateButton kDateButtons[] = {{1635, 1786}, {1637, 1419}, {1636, 1787}, {1638, 1420},
                                   {1639, 1789}, {1172, 1161}, {1640, 1790}, {1641, 1421}};

CDialogTemplate MakeTemplate() {
    // Rows 13 units apart under a two-line note: the dialog fits a laptop's screen less its panel and
    // the window's frame, without scrolling.
    CDialogTemplate t(CSearch::IDD, "債務者検索", 275, 382);
    t.LText(-1,
            "特定の条件を満たす債務者を検索し，印刷またはCSVファイルに出力します。なお，すべての債務者データを出力"
            "する場合は，条件を指定せずに検索開始ボタンを押してください。",
            7, 5, 261, 20);
    // y is the top of the current row. The 25 rows, three of them 14 high and the others 13, take
    // it from 30 to 358, so the closing buttons at 361 end at 375, within the dialog height of
    // 382.
    int y = 30;
    const int rx = 7, rw = 100, ex = 110;
    // Only the first radio button gets WS_GROUP, which starts the group that DDX_Radio reads.
    auto radio = [&](int id, const char* text, bool first = false) {
        t.RadioButton(id, text, rx, y, rw, 10, first ? WS_GROUP : 0);
    };
    auto edit = [&](int id, int x, int w) { t.EditText(id, x, y - 1, w, 11); };
    auto label = [&](const char* text, int x, int w) { t.LText(-1, text, x, y + 1, w, 8); };
    auto dateBtn = [&](int id, int x) { t.PushButton(id, "...", x, y - 1, 12, 11); };
    auto next = [&]() { y += 13; };
    auto nextAfterCombo = [&]() { y += 14; };  // a drop-down box is a little taller than an edit
    radio(1026, "読みに", true), edit(1156, ex, 110), label("を含む", 224, 44), next();
    radio(1027, "名前に"), edit(1093, ex, 110), label("を含む", 224, 44), next();
    radio(1028, "債権者に"), edit(1281, ex, 110), label("を含む", 224, 44), next();
    radio(1029, "担当者に"), edit(1052, ex, 110), label("を含む", 224, 44), next();
    radio(1030, "受任通知日が"), edit(1153, ex, 70), label("の債権者を含む", 184, 80), next();
    radio(1031, "データ中に"), edit(1415, ex, 110), label("を含む", 224, 44), next();
    radio(1032, "処理方針に"), edit(1576, ex, 110), label("を含む", 224, 44), next();
    radio(1577, "債務者の口座番号に"), edit(1222, ex, 110), label("を含む", 224, 44), next();
    radio(1578, "債務者の注意書きに"), edit(1441, ex, 110), label("を含む", 224, 44), next();
    radio(1579, "過払いの案件"), t.ComboBox(1785, ex, y - 1, 158, 120), nextAfterCombo();
    radio(1580, "受任日が"), edit(1786, ex, 55), dateBtn(1635, 166), label("から", 180, 16), edit(1419, 198, 55),
        dateBtn(1637, 254), next();
    // Second row of condition 10: it has no radio button of its own, and its edit 1788 is enabled
    // together with the dates above.
    label("かつ　受付窓口に", 30, 78), edit(1788, ex, 110), label("を含む", 224, 44), next();
    radio(1582, "住所に"), edit(1170, ex, 110), label("を含む", 224, 44), next();
    t.RadioButton(1583, "利息制限法による再計算が", rx, y, 125, 10), t.ComboBox(1087, 135, y - 1, 80, 60), nextAfterCombo();
    radio(1808, "紹介者に"), edit(1809, ex, 110), label("を含む", 224, 44), next();
    radio(1812, "返済開始年月が"), edit(1843, ex, 48), label("から", 161, 16), edit(1844, 178, 48),
        label("の債務者", 229, 40), next();
    radio(1711, "次の条件を含む"), t.ComboBox(1705, ex, y - 1, 80, 80), nextAfterCombo();
    radio(1712, "管理番号に"), edit(1617, ex, 110), label("を含む", 224, 44), next();
    radio(1713, "和解の状態がその他で"), edit(1510, ex, 80), label("を含む債務者", 194, 70), next();
    t.RadioButton(1750, "任意整理の返済金の支払日が", rx, y, 125, 10), edit(1547, 135, 22),
        label("日の債権者を含む債務者", 160, 108), next();
    radio(1581, "終了日が"), edit(1787, ex, 55), dateBtn(1636, 166), label("から", 180, 16), edit(1420, 198, 55),
        dateBtn(1638, 254), next();
    radio(1827, "和解書発送日が"), edit(1789, ex, 55), dateBtn(1639, 166), label("以降で，和解書未受領", 180, 92),
        next();
    radio(1873, "誕生日が"), edit(1161, ex, 55), dateBtn(1172, 166), next();
    radio(1891, "聴取担当が"), edit(1892, ex, 110), label("を含む", 224, 44), next();
    radio(1895, "登録日が"), edit(1790, ex, 55), dateBtn(1640, 166), label("から", 180, 16), edit(1421, 198, 55),
        dateBtn(1641, 254), next();
    t.DefPushButton(IDOK, "検索開始", 150, y + 3, 56, 14);
    t.PushButton(IDCANCEL, "キャンセル", 212, y + 3, 56, 14);
    // The radio buttons form one group only when they follow each other in the template.
    std::stable_partition(t.m_items.begin() + 1, t.m_items.end(),
                          [](const CDlgItem& it) { return it.kind == CtlKind::Button && (it.style & BS_TYPEMASK) == BS_AUTORADIOBUTTON; });
    return t;
}
namespace {
void RegisterSearchDlgTemplates() {
    [[maybe_unused]] const bool s_registered = AfxRegisterDialogTemplate(MakeTemplate());
}
}  // namespace

// Item order matters: DDX_CBIndex stores the position, so the first text is choice 0.
void Fill(CComboBox& combo, std::initializer_list<const char*> items) {
    combo.ResetContent();
    for (const char* s : items) combo.AddString(s);
}

}  // namespace

// The range takes in all radio and date buttons; OnButton ignores other ids that fall into it.
BEGIN_MESSAGE_MAP(CSearch, CDialog)
    ON_CONTROL_RANGE(BN_CLICKED, 1026, 1895, &CSearch::OnButton)
END_MESSAGE_MAP()

CSearch::CSearch(CWnd*) : CDialog(IDD, nullptr) {}

// UpdateData(TRUE) reads disabled inputs as well, so text typed for one condition is kept when
// another is chosen.
void CSearch::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    CSearchInputs& in = inputs;
    DDX_Control(pDX, 1281, m_creditorEdit);
    DDX_Control(pDX, 1093, m_nameEdit);
    DDX_Control(pDX, 1441, m_attentionEdit);
    DDX_Control(pDX, 1156, m_readingEdit);
    DDX_Text(pDX, 1170, in.address);
    DDX_CBIndex(pDX, 1087, in.recalcChoice);
    DDX_Text(pDX, 1281, in.creditor);
    DDX_Text(pDX, 1786, in.acceptFrom);
    DDX_Text(pDX, 1809, in.introducer);
    DDX_Text(pDX, 1153, in.noticeDate);
    DDX_CBIndex(pDX, 1785, in.overpayChoice);
    DDX_Text(pDX, 1415, in.data);
    DDX_Text(pDX, 1788, in.desk);
    DDX_Text(pDX, 1093, in.name);
    DDX_Text(pDX, 1441, in.attention);
    DDX_Text(pDX, 1222, in.account);
    DDX_Text(pDX, 1576, in.policy);
    DDX_Radio(pDX, 1026, in.condition);
    DDX_Text(pDX, 1052, in.person);
    DDX_Text(pDX, 1419, in.acceptTo);
    DDX_Text(pDX, 1156, in.reading);
    DDX_CBIndex(pDX, 1705, in.claimStateChoice);
    DDX_Text(pDX, 1617, in.number);
    DDX_Text(pDX, 1510, in.otherSettlement);
    DDX_Text(pDX, 1547, in.payDay);
    DDX_Text(pDX, 1787, in.endFrom);
    DDX_Text(pDX, 1420, in.endTo);
    DDX_Text(pDX, 1789, in.docSent);
    DDX_Text(pDX, 1843, in.repayFrom);
    DDX_Text(pDX, 1844, in.repayTo);
    DDX_Text(pDX, 1161, in.birthday);
    DDX_Text(pDX, 1892, in.interviewer);
    DDX_Text(pDX, 1790, in.registeredFrom);
    DDX_Text(pDX, 1421, in.registeredTo);
}

BOOL CSearch::OnInitDialog() {
    CDialog::OnInitDialog();
    // The boxes are filled before UpdateData(FALSE), which can select a stored index only when the
    // item exists.
    Fill(*(CComboBox*)GetDlgItem(1087), {"終わった", "終わっていない"});
    Fill(*(CComboBox*)GetDlgItem(1785),
         {"再計算元本額がマイナス", "和解の状態が，その他で“過払”が含まれる", "不当利得返還請求を申立た債権者",
          "再計算元本額がプラス", "過払いで債権者主張元本がプラス", "過払いで債権者主張元本がマイナス",
          "単に債権者主張元本がプラス", "単に債権者主張元本がマイナス"});
    Fill(*(CComboBox*)GetDlgItem(1705), {"過払い", "未計算", "和解未成立", "和解成立"});
    UpdateData(FALSE);
    DisableConditionInputs();
    GetDlgItem(1156)->EnableWindow(TRUE);
    // The radio shown stays the one of the last pass; only the reading input is enabled.
    inputs.condition = 0;
    return TRUE;
}

// Both callers enable one condition's inputs right after this, so the inputs listed for the
// previous choice do not stay open.
void CSearch::DisableConditionInputs() {
    for (int id : kConditionInputs)
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(FALSE);
}

void CSearch::OnButton(UINT id) {
    // Date button and radio button ids do not overlap, so at most one of the two loops acts on a
    // click.
    for (const DateButton& b : kDateButtons)
        if ((int)id == b.button) return OnPickDate(b.button);
    for (int i = 0; i < 24; ++i)
        if ((int)id == kRadioIds[i]) return OnConditionRadio(i);
}

// Conditions 22 and 23 have no row in kEnables, so choosing them only disables the other inputs;
// choosing 14 opens edits 1843 and 1844.
void CSearch::OnConditionRadio(int condition) {
    DisableConditionInputs();
    for (const RadioInputs& r : kEnables) {
        if (r.radio != kRadioIds[condition]) continue;
        for (int id : r.ids)
            if (id && GetDlgItem(id)) GetDlgItem(id)->EnableWindow(TRUE);
    }
}

void CSearch::OnPickDate(int buttonId) {
    // The id is found only for a button listed in kDateButtons, which OnButton ensures; button
    // 1635 leads to edit 1786.
    int editId = 0;
    for (const DateButton& b : kDateButtons)
        if (b.button == buttonId) editId = b.edit;
    UpdateData(TRUE);
    CString text = GetDlgItem(editId)->GetWindowText();
    CDateChoice picker(this);
    // The picker starts from the text now in the edit, and on cancel that text stays.
    picker.dateText = text;
    if (picker.DoModal() != IDOK) return;
    GetDlgItem(editId)->SetWindowText(picker.dateText);
    // The picked date is read into inputs first; writing back alone would replace it with the old
    // text held there.
    UpdateData(TRUE);
    UpdateData(FALSE);
}

void RegisterSearchDlgResources() { RegisterSearchDlgTemplates(); }
