#include "documents/engine/dialogs/EditDefFile.h"

namespace {

namespace {
void RegisterEditDefFileTemplates() {
    [[maybe_unused]] const bool s_def = AfxRegisterDialogTemplate(
        CDialogTemplate(CEditDefFile::IDD, "定義ファイルの編集", 320, 236)
            .LText(-1, "定義ファイル名：", 7, 9, 78, 10)
            .EditText(CEditDefFile::IDC_FILE, 86, 7, 227, 12, ES_READONLY | ES_AUTOHSCROLL)
            .LText(-1, "大分類名：", 7, 27, 78, 10)
            .EditText(CEditDefFile::IDC_CATEGORY, 86, 25, 227, 12)
            .LText(-1, "※ [その他][その他の書類]で利用します", 86, 39, 227, 10)
            .LText(-1, "書類名：", 7, 55, 78, 10)
            .EditText(CEditDefFile::IDC_NAME, 86, 53, 227, 12)
            .LText(-1, "※ 類似の書類を区別する時に利用します。", 86, 67, 227, 10)
            .LText(-1, "雛型のファイル名：", 7, 83, 78, 10)
            .EditText(CEditDefFile::IDC_TEMPLATE, 86, 81, 227, 12)
            .LText(-1, "備考：", 7, 101, 78, 10)
            .EditText(CEditDefFile::IDC_REMARK, 86, 99, 227, 12)
            .CheckBox(CEditDefFile::IDC_FULL_WIDTH, "入力した値を強制的に全角文字に変換する", 7, 121, 306, 12)
            .CheckBox(CEditDefFile::IDC_VERTICAL, "入力した数字を縦書き用の全角文字に変換する", 7, 137, 306, 12)
            .CheckBox(CEditDefFile::IDC_CHOOSE, "対象の債権者を選択させる（", 7, 153, 130, 12)
            .CheckBox(CEditDefFile::IDC_WITH_DEBTOR, "債務者・管財人を入れる）", 140, 153, 130, 12)
            .PushButton(CEditDefFile::IDC_SCRIPT, "スクリプト...", 7, 215, 70, 14)
            .DefPushButton(IDOK, "OK", 200, 215, 55, 14)
            .PushButton(IDCANCEL, "キャンセル", 258, 215, 55, 14));
    [[maybe_unused]] const bool s_script = AfxRegisterDialogTemplate(
        CDialogTemplate(CEditScript::IDD, "スクリプトの編集", 320, 220, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME)
            .EditText(CEditScript::IDC_TEXT, 7, 7, 306, 186,
                      ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_HSCROLL)
            .PushButton(CEditScript::IDC_WIZARD, "ウィザード...", 7, 199, 70, 14)
            .DefPushButton(IDOK, "OK", 200, 199, 55, 14)
            .PushButton(IDCANCEL, "キャンセル", 258, 199, 55, 14));
    [[maybe_unused]] const bool s_add = AfxRegisterDialogTemplate(
        CDialogTemplate(CAddScript::IDD, "スクリプトの追加", 300, 190)
            .LText(-1, "命令：", 7, 9, 70, 10)
            .ComboBox(CAddScript::IDC_COMMAND, 80, 7, 140, 120)
            .LText(CAddScript::IDC_LABEL1, "置換用の文字列：", 7, 29, 70, 10)
            .EditText(CAddScript::IDC_ARG1, 80, 27, 213, 12)
            .LText(CAddScript::IDC_LABEL2, "質問文章：", 7, 47, 70, 10)
            .EditText(CAddScript::IDC_ARG2, 80, 45, 213, 12)
            .LText(CAddScript::IDC_LABEL3, "初期値：", 7, 65, 70, 10)
            .EditText(CAddScript::IDC_ARG3, 80, 63, 213, 12)
            .LText(CAddScript::IDC_LABEL4, "", 7, 83, 70, 10)
            .EditText(CAddScript::IDC_ARG4, 80, 81, 213, 12)
            .EditText(CAddScript::IDC_DESCRIPTION, 7, 101, 286, 62, ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL)
            .DefPushButton(IDOK, "OK", 180, 169, 55, 14)
            .PushButton(IDCANCEL, "キャンセル", 238, 169, 55, 14));
}
}  // namespace

const CScriptCommandRow kRows[] = {
    {"単純入力", "#INPUT_STR", {"置換用の文字列", "質問文章", "初期値", nullptr},
     "単純な文字列の入力です。初期値も指定できます。", 3},
    {"候補付入力", "#INPUT_STR", {"置換用の文字列", "質問文章", "初期値", nullptr},
     "初期値として複数の候補が指定できます。初期値の候補は'|'で区切ってください", 3},
    {"数値入力", "#INPUT_NUM", {"置換用の文字列", "質問文章", "初期値", nullptr},
     "数値の入力です。初期値も指定できます。", 3},
    {"単純選択", "#SELECT", {"置換用の文字列", "質問文書", "候補", nullptr},
     "複数の候補の中からひとつを選択します。候補は'|'で区切ってください。", 3},
    {"連続選択", "#SEL_REPLACE", {"置換用の文字列", "質問文書", "回答", "置換規則"},
     "回答結果によって複雑な置換を実行します。詳しくはヘルプをご覧ください。", 4},
    {"複数選択", "#MULTI", {"置換用の文字列", "質問文章", "候補", nullptr},
     "候補の中から複数を選択できます。候補は、'|'で区切ってください。", 3},
    {"裁判所選択", "#SEL_COURT", {nullptr, nullptr, nullptr, nullptr}, "書類に差し込む裁判所を選択します。", 0},
    {"債権者選択", "#SEL_CREDIT", {nullptr, nullptr, nullptr, nullptr}, "書類に差し込む債権者を選択します。", 0},
    {"表定義", "#USE_TBL", {"表定義ファイル名", nullptr, nullptr, nullptr},
     "書類に差し込むユーザー定義表のファイル名を指定します。", 1},
    {"事前確認", "#IN_DOC", {"確認用置換文字列", nullptr, nullptr, nullptr},
     "スクリプトを実行する前に指定した置換文字列が文書中にあるか調べます。なければ、画面に質問を出しません。", 1},
    {"置換禁止指定", "#IGNORE", {"置換禁止文字列", nullptr, nullptr, nullptr},
     "文書中で置換したくない単語を指定します。複数ある場合は、','で区切ります。", 1},
    {"自動日付", "#LAST_DATE", {"置換用の文字列", "経過時間", "全角変換", nullptr},
     "最後に入力した文字列（日付）から指定した時間が経過した日付で置換えます。全角変換に'1'を指定すると日付を全角文字に"
     "変換します。",
     3},
    {"色付", "#COLOR", {"色をつける文字列", "状態番号", nullptr, nullptr},
     "表定義の中で債務者の状態で色をつけたい部分を指定します。", 0},
    {"数値表記", "#MONEY_FORMAT", {"フラグ", nullptr, nullptr, nullptr},
     "0の場合は三桁毎にカンマが入る。1の場合は億や万が入る", 9},
    {"日付表記", "#DATE_FORMAT", {"フラグ", nullptr, nullptr, nullptr}, "0の場合はオプションの指定に依存。1の場合は和歴にする",
     9},
};
}  // namespace

const CScriptCommandRow* ScriptCommandRows(int& count) {
    count = (int)std::size(kRows);
    return kRows;
}

CString ScriptCommandLine(const CScriptCommandRow& row, const CString a[4]) {
    CString line = CString(row.command) + " ";
    CString tail;
    switch (row.form) {
        case 1: tail.Format("\"%s\"", (const char*)a[0]); break;
        case 3: tail.Format("\"%s\",\"%s\",\"%s\"", (const char*)a[0], (const char*)a[1], (const char*)a[2]); break;
        case 4:
            tail.Format("\"%s\",\"%s\",\"%s\",\"%s\"", (const char*)a[0], (const char*)a[1], (const char*)a[2],
                        (const char*)a[3]);
            break;
        case 9: tail = a[0]; break;
        default: break;
    }
    return line + tail;
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CEditDefFile, CDialog)
ON_BN_CLICKED(CEditDefFile::IDC_CHOOSE, &CEditDefFile::OnChoose)
ON_BN_CLICKED(CEditDefFile::IDC_SCRIPT, &CEditDefFile::OnScript)
END_MESSAGE_MAP()

CEditDefFile::CEditDefFile(CWnd* parent) : CDialog(IDD, parent) {}

void CEditDefFile::SetFrom(const CDefinitionText& t) {
    m_script = t.script;
    m_category = t.header.category;
    m_documentName = t.header.documentName;
    m_templateName = t.header.templateName;
    m_remark = t.header.remark;
    m_fullWidth = t.header.fullWidth ? 1 : 0;
    m_vertical = t.header.verticalDigits ? 1 : 0;
    m_choose = (t.header.selectCreditors & 1) ? 1 : 0;
    m_withDebtor = (t.header.selectCreditors & 2) ? 1 : 0;
}

void CEditDefFile::StoreInto(CDefinitionText& t) const {
    t.script = m_script;
    t.header.category = m_category;
    t.header.documentName = m_documentName;
    t.header.templateName = m_templateName;
    t.header.remark = m_remark;
    t.header.fullWidth = m_fullWidth;
    t.header.verticalDigits = m_vertical;
    t.header.selectCreditors = (BYTE)DefinitionSelectionValue(m_choose != 0, m_withDebtor != 0);
}

void CEditDefFile::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FILE, m_definitionFile);
    DDX_Text(pDX, IDC_CATEGORY, m_category);
    DDX_Text(pDX, IDC_NAME, m_documentName);
    DDX_Text(pDX, IDC_TEMPLATE, m_templateName);
    DDX_Text(pDX, IDC_REMARK, m_remark);
    DDX_Check(pDX, IDC_FULL_WIDTH, m_fullWidth);
    DDX_Check(pDX, IDC_VERTICAL, m_vertical);
    DDX_Check(pDX, IDC_CHOOSE, m_choose);
    DDX_Check(pDX, IDC_WITH_DEBTOR, m_withDebtor);
}

BOOL CEditDefFile::OnInitDialog() {
    CDialog::OnInitDialog();
    GetDlgItem(IDC_WITH_DEBTOR)->EnableWindow(m_choose != 0);
    return TRUE;
}

void CEditDefFile::OnChoose() {
    UpdateData(TRUE);
    GetDlgItem(IDC_WITH_DEBTOR)->EnableWindow(m_choose != 0);
}

void CEditDefFile::OnScript() {
    UpdateData(TRUE);
    CEditScript dlg(this);
    dlg.m_script = m_script;
    if (dlg.DoModal() == IDOK) m_script = dlg.m_script;
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CEditScript, CDialog)
ON_BN_CLICKED(CEditScript::IDC_WIZARD, &CEditScript::OnWizard)
END_MESSAGE_MAP()

CEditScript::CEditScript(CWnd* parent) : CDialog(IDD, parent) {}

void CEditScript::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TEXT, m_script);
}

void CEditScript::OnWizard() {
    UpdateData(TRUE);
    CAddScript dlg(this);
    if (dlg.DoModal() != IDOK) return;
    if (!m_script.IsEmpty() && m_script.Right(2) != "\r\n") m_script += "\r\n";
    m_script += dlg.m_line + "\r\n";
    UpdateData(FALSE);
}

// ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CAddScript, CDialog)
ON_CBN_SELCHANGE(CAddScript::IDC_COMMAND, &CAddScript::OnCommandChosen)
END_MESSAGE_MAP()

CAddScript::CAddScript(CWnd* parent) : CDialog(IDD, parent) {}

void CAddScript::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_COMMAND, m_combo);
    DDX_CBIndex(pDX, IDC_COMMAND, m_row);
    DDX_Text(pDX, IDC_ARG1, m_args[0]);
    DDX_Text(pDX, IDC_ARG2, m_args[1]);
    DDX_Text(pDX, IDC_ARG3, m_args[2]);
    DDX_Text(pDX, IDC_ARG4, m_args[3]);
    DDX_Text(pDX, IDC_DESCRIPTION, m_description);
}

BOOL CAddScript::OnInitDialog() {
    CDialog::OnInitDialog();
    m_combo.ResetContent();
    for (const CScriptCommandRow& r : kRows) m_combo.AddString(r.displayName);
    if (m_row >= 0) {
        m_combo.SetCurSel(m_row);
        ShowRow();
    }
    return TRUE;
}

void CAddScript::ShowRow() {
    if (m_row < 0 || m_row >= (int)std::size(kRows)) return;
    const CScriptCommandRow& r = kRows[m_row];
    for (int i = 0; i < 4; ++i) {
        SetDlgItemText(IDC_LABEL1 + i, r.labels[i] ? CString(r.labels[i]) + "：" : CString());
        GetDlgItem(IDC_ARG1 + i)->EnableWindow(r.labels[i] != nullptr);
    }
    m_description = r.description;
    SetDlgItemText(IDC_DESCRIPTION, m_description);
}

void CAddScript::OnCommandChosen() {
    m_row = m_combo.GetCurSel();
    ShowRow();
}

void CAddScript::OnOK() {
    if (!UpdateData(TRUE)) return;
    // Without a chosen command there is no line to write.
    if (m_row < 0 || m_row >= (int)std::size(kRows)) {
        AfxMessageBox("命令を選択してください");
        return;
    }
    m_line = ScriptCommandLine(kRows[m_row], m_args);
    EndDialog(IDOK);
}

void RegisterEditDefFileResources() { RegisterEditDefFileTemplates(); }
