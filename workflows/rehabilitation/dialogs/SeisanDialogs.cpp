/*
 * Lays out two small entry dialogs in code and moves their values between plain members and edit
 * boxes. The templates are registered under each dialog's IDD, and the constructors pass only that
 * number. The caller sets the members first; the data exchange puts them into the boxes and takes
 * them back, with amounts going through one shared helper that formats and reads them. The item
 * dialog then adjusts its labels and closes the boxes that the row has no use for.
 */
#include "workflows/rehabilitation/dialogs/SeisanDialogs.h"

#include "common/Amount.h"
#include "common/TypedNumber.h"

namespace {

using SI = CSeisanItemInfo;
using ST = CSeisanTel;

void RegisterSeisanTemplates() {
    AfxRegisterDialogTemplate(
        CDialogTemplate(SI::IDD, "財産項目の詳細", 260, 166)
            .LText(SI::IDC_CATEGORY, "", 7, 7, 246, 10)
            .LText(SI::IDC_NAME_LABEL, "名称：", 7, 25, 76, 8)
            .EditText(SI::IDC_NAME, 86, 23, 167, 12)
            .LText(SI::IDC_LABEL1, "補足１：", 7, 41, 76, 8)
            .EditText(SI::IDC_DETAIL1, 86, 39, 167, 12)
            .LText(SI::IDC_LABEL2, "補足２：", 7, 57, 76, 8)
            .EditText(SI::IDC_DETAIL2, 86, 55, 167, 12)
            .LText(SI::IDC_LABEL3, "補足３：", 7, 73, 76, 8)
            .EditText(SI::IDC_DETAIL3, 86, 71, 167, 12)
            .LText(SI::IDC_PRICE_LABEL, "評価額：", 7, 91, 76, 8)
            .EditText(SI::IDC_PRICE, 86, 89, 80, 12, ES_AUTOHSCROLL | ES_RIGHT)
            .LText(-1, "円", 170, 91, 12, 8)
            .LText(-1, "清算額：", 7, 107, 76, 8)
            .EditText(SI::IDC_CLEANUP, 86, 105, 80, 12, ES_AUTOHSCROLL | ES_RIGHT)
            .LText(-1, "円", 170, 107, 12, 8)
            .LText(-1, "※ 清算額には，評価額から控除相当額を差し引いた金額を記入してください。なお，高価品は控除はありません。",
                   7, 123, 246, 18)
            .DefPushButton(IDOK, "OK", 203, 145, 50, 14));
    AfxRegisterDialogTemplate(CDialogTemplate(ST::IDD, "財産項目の詳細", 180, 84)
                                  .LText(-1, "電話加入権", 7, 7, 166, 10)
                                  .LText(-1, "加入本数", 7, 25, 50, 8)
                                  .EditText(ST::IDC_LINES, 60, 23, 70, 12, ES_AUTOHSCROLL | ES_RIGHT)
                                  .LText(-1, "本", 134, 25, 12, 8)
                                  .LText(-1, "清算額：", 7, 41, 50, 8)
                                  .EditText(ST::IDC_CLEANUP, 60, 39, 70, 12, ES_AUTOHSCROLL | ES_RIGHT)
                                  .LText(-1, "円", 134, 41, 12, 8)
                                  .DefPushButton(IDOK, "OK", 123, 63, 50, 14));
}

// The text is built afresh from the int on each pass, so the member stays the one store of the
// amount and no string has to be kept beside it. The count of telephone lines goes through here
// too and so follows the same yen reading rules.
void SeisanAmount(CDataExchange* pDX, int id, int& value) {
    CString text = FormatAmountInt(value);
    DDX_TypedNumber(pDX, id, text, value, kTypedYen);
}

}  // namespace

// Has to run before either dialog is opened, since an IDD without a registered template has no
// layout.
void RegisterSeisanDialogsResources() { RegisterSeisanTemplates(); }

CSeisanItemInfo::CSeisanItemInfo(CWnd* parent) : CDialog(IDD, parent) {}

void CSeisanItemInfo::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NAME, m_editName);
    DDX_Control(pDX, IDC_PRICE, m_editPrice);
    DDX_Control(pDX, IDC_CLEANUP, m_editCleanup);
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDX_Text(pDX, IDC_DETAIL1, m_strDetails[0]);
    DDX_Text(pDX, IDC_DETAIL2, m_strDetails[1]);
    DDX_Text(pDX, IDC_DETAIL3, m_strDetails[2]);
    SeisanAmount(pDX, IDC_PRICE, m_nPrice);
    SeisanAmount(pDX, IDC_CLEANUP, m_nCleanup);
}

// The base call comes first because it fills the boxes from the members; the labels and the
// enabling are laid over that. With the labels "A", "" and "", the first supplement stays open and
// the other two are closed.
BOOL CSeisanItemInfo::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_CATEGORY, m_strCategory);
    SetDlgItemText(IDC_NAME_LABEL, m_strNameLabel);
    const int labels[3] = {IDC_LABEL1, IDC_LABEL2, IDC_LABEL3};
    const int edits[3] = {IDC_DETAIL1, IDC_DETAIL2, IDC_DETAIL3};
    for (int i = 0; i < 3; ++i) {
        // A category row has no supplements; an unused supplement keeps its edit closed.
        const CString label = m_bCategoryRow ? CString() : m_strLabels[i];
        SetDlgItemText(labels[i], label);
        if (CWnd* e = GetDlgItem(edits[i])) e->EnableWindow(!label.IsEmpty());
    }
    // A closed box is still part of the exchange, so the name and supplements the caller passed in
    // come back with the rest.
    if (CWnd* name = GetDlgItem(IDC_NAME)) name->EnableWindow(!m_bCategoryRow);
    if (m_bCategoryRow) SetDlgItemText(IDC_PRICE_LABEL, "合計：");
    return TRUE;
}

CSeisanTel::CSeisanTel(CWnd* parent) : CDialog(IDD, parent) {}

void CSeisanTel::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LINES, m_editLines);
    DDX_Control(pDX, IDC_CLEANUP, m_editCleanup);
    SeisanAmount(pDX, IDC_LINES, m_nLines);
    SeisanAmount(pDX, IDC_CLEANUP, m_nCleanup);
}
