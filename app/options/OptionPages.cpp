#include "app/options/OptionPages.h"
#include "gui/WndExtras.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "app/DebtorRows.h"
#include "app/options/OptionsApply.h"
#include "app/options/OptionTexts.h"
#include "common/Amount.h"
#include "common/EraDate.h"
#include "common/TextConvert.h"
#include "common/TypedNumber.h"
#include "controls/DateChoice.h"
#include "controls/FolderDialog.h"
#include "controls/InputEdits.h"
#include "core/Exception.h"
#include "core/File.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "gui/MessageBox.h"
#include "model/Date.h"
#include "schedule/ToDo.h"
#include "workflows/billing/BillingUtil.h"

namespace {
using F = COptionField;
using R = COptionRecord;

const DWORD kMultiEdit = ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL;

CString NumText(int v) { return CString::Printf("%d", v); }

// The number a text begins with, 0 when none.
int LeadingNumber(const CString& text) {
    CString t = text;
    int n = TakeLeadingNumber(t);
    return n < 0 ? 0 : n;
}

F Text(int id, CString R::*m) {
    return {id, F::Edit, [m](const R& r) { return r.*m; }, [m](R& r, const CString& v) { r.*m = v; }};
}
// A text kept in an option file of OTHER: refused on the page when longer than the file holds.
F FileText(int id, CString R::*m, const char* file) {
    F f = Text(id, m);
    f.textFile = file;
    return f;
}
// A number typed into a field: read by rule and stored by store; a number the record cannot hold is
// refused on the page (CFieldPage::CheckValues) and never stored.
F Typed(int id, std::function<CString(const R&)> show, CTypedNumber rule, std::function<void(R&, int)> store,
        F::Kind kind = F::Edit) {
    F f{id, kind, std::move(show), [rule, store](R& r, const CString& v) {
            int n;
            if (rule.Read(v, n)) store(r, n);
        }};
    f.number = rule;
    return f;
}
const CTypedNumber& kDigits = kTypedCount;
// The success-fee percentages are 16 bits in the user's file.
const CTypedNumber kShortDigits{CTypedNumber::Digits, 1.0, false, 0, 0, SHRT_MAX};
const CTypedNumber& kYen = kTypedYenPositive;

F Number(int id, int R::*m, const CTypedNumber& rule = kDigits) {
    return Typed(id, [m](const R& r) { return NumText(r.*m); }, rule, [m](R& r, int n) { r.*m = n; });
}
F IntCheck(int id, int R::*m) {
    return {id, F::Check, [m](const R& r) { return CString(r.*m ? "1" : "0"); },
            [m](R& r, const CString& v) { r.*m = v == "1"; }};
}
// A check box over one bit of FLAGS or EXTFLAGS; whenClear: checked while the bit is clear.
F Bit(int id, DWORD R::*word, DWORD bit, bool whenClear = false) {
    return {id, F::Check,
            [=](const R& r) { return CString(((r.*word & bit) != 0) != whenClear ? "1" : "0"); },
            [=](R& r, const CString& v) {
                if ((v == "1") != whenClear) r.*word |= bit;
                else r.*word &= ~bit;
            }};
}
F Flag(int id, DWORD bit, bool whenClear = false) { return Bit(id, &R::flags, bit, whenClear); }
F Ext(int id, DWORD bit, bool whenClear = false) { return Bit(id, &R::extFlags, bit, whenClear); }
// A drop-down list of character sizes: shown by the number's leading text, stored as the leading
// number of the chosen item (0 when none).
F SizePick(int id, int R::*m, std::vector<CString> items) {
    F f{id, F::Pick, [m](const R& r) { return r.*m ? NumText(r.*m) : CString(); },
        [m](R& r, const CString& v) { r.*m = LeadingNumber(v); }};
    f.items = std::move(items);
    return f;
}
F Num(F f) {
    f.editClass = F::NumEdit;
    return f;
}
F Zen(F f) {
    f.editClass = F::ZenEdit;
    return f;
}
F Amount(int id, int R::*m) {
    return Typed(id, [m](const R& r) { return FormatAmount(r.*m); }, kYen, [m](R& r, int n) { r.*m = n; });
}

// ---------------------------------------------------------------------------------------------
// Templates. Pages are child dialogs laid out in rows.
CDialogTemplate Page(UINT id) { return CDialogTemplate(id, "", 329, 265, WS_CHILD); }

namespace {
void RegisterOptionPagesTemplates() {
    [[maybe_unused]] const bool s_templates[] = {
        AfxRegisterDialogTemplate(
            Page(COptionDir::IDD)
                .LText(-1, "債務者データ(.CUS）を置かれているフォルダ：", 7, 7, 310, 9)
                .EditText(1041, 7, 18, 255, 13)
                .PushButton(1042, "参照...", 266, 17, 50, 14)
                .LText(-1, "文書の雛型（*.RTF）や定義ファイル（*.TXT,*.TBL）が置かれているフォルダ：", 7, 40, 310, 9)
                .EditText(1045, 7, 51, 255, 13)
                .PushButton(1046, "参照...", 266, 50, 50, 14)
                .LText(-1, "各種設定ファイル（*.LST,*.ENV）が置かれているフォルダ：", 7, 73, 310, 9)
                .EditText(1047, 7, 84, 255, 13)
                .PushButton(1048, "参照...", 266, 83, 50, 14)
                .LText(-1, "生成した文書を保存するフォルダのルート：", 7, 106, 310, 9)
                .EditText(1049, 7, 117, 255, 13)
                .PushButton(1050, "参照...", 266, 116, 50, 14)
                .LText(-1, "スケジュールデータ（共有しないデータ）", 7, 139, 310, 9)
                .EditText(1051, 7, 150, 255, 13)
                .PushButton(1052, "参照...", 266, 149, 50, 14)
                .LText(-1, "スケジュールデータ（共有するデータ）", 7, 172, 310, 9)
                .EditText(1053, 7, 183, 255, 13)
                .PushButton(1054, "参照...", 266, 182, 50, 14)),
        AfxRegisterDialogTemplate(
            Page(COptionAtena::IDD)
                .LText(-1, "文字サイズ：（ポイント）", 7, 7, 310, 9)
                .EditText(1053, 7, 18, 60, 13)
                // Two lines: the whole sentence, wrapped, at any font the page is drawn in.
                .LText(-1, "以下に含まれる文字列が、宛名に含まれている場合は、'御中'を付けます。（半角カンマ','で候補を区切ります。）",
                       7, 40, 315, 18)
                .EditText(1054, 7, 60, 315, 120, kMultiEdit)),
        AfxRegisterDialogTemplate(
            Page(COptionSupport::IDD)
                .LText(-1, "あなたの電子メールの情報")
                .LText(-1, "送信先メールアドレス：（サポート係）")
                .EditText(1043)
                .LText(-1, "SMTPサーバー名：")
                .EditText(1044)
                .LText(-1, "メールアドレス：")
                .EditText(1045)
                .CheckBox(1046, "メール送信にはSMTP_AUTH認証が必要")
                .LText(-1, "認証用アカウント：")
                .EditText(1047)
                .LText(-1, "認証用パスワード：")
                .EditText(1049, 0, 0, 0, 0, ES_AUTOHSCROLL | ES_PASSWORD)
                .CheckBox(1050, "代替ポート587を使う（OP25B対策）")),
        AfxRegisterDialogTemplate(
            Page(COptionPref::IDD)
                .LText(-1, "債権者データベースには，全国の金融機関や役所が登録されています。\nこの中から頻繁に使用する都道府県を選択してください。\n（他府県ボタンを押して，一時的に他府県の金融機関もリストに表示させることができますので，\nよく使うものだけを選択してください。）")
                .ListBox(COptionPref::IDC_PREFS, 0, 0, 0, 0, LBS_NOTIFY | LBS_MULTIPLESEL | LBS_MULTICOLUMN)),
        AfxRegisterDialogTemplate(
            Page(COptionEtc::IDD)
                .LText(-1, "日付の出力方法を選択してください。")
                .RadioButton(1026, "和暦", 0, 0, 0, 0, WS_GROUP)
                .RadioButton(1027, "西暦")
                .RadioButton(1028, "西暦下２桁")
                .CheckBox(1890, "区切りに'/'を使う")
                .LText(-1, "IME制御　※ 特殊なIMEを使う場合はオフにしてください。")
                .CheckBox(1038, "漢字入力モードの状態を自動切替")
                .LText(-1, "一般的な表の文字の大きさ：（ピクセル）")
                .ComboBox(1710)
                .CheckBox(1780, "起動時に最新バージョンがあるか確認して，あれば通知する。")
                .CheckBox(1814, "操作履歴に操作担当者の情報を残す")
                .CheckBox(1831, "遅延書込対策（文書作成時，ワードの起動に少し間を置く）")
                .CheckBox(1857, "過払案件も分割弁済に表示する")
                .CheckBox(1862, "「債権者データベースに登録」を初期状態でチェック")),
        AfxRegisterDialogTemplate(
            Page(COptionVeltoView::IDD)
                .CheckBox(1706, "Veltora３と同じように処理内容で色分けをする")
                .CheckBox(1853, "罫線を付ける")
                .LText(-1, "文字の大きさ：（ピクセル）")
                .ComboBox(1708)
                .CheckBox(1709, "起動時に債務者データを完全に読み込む")
                .CheckBox(1713, "Veltora３と混在させる（処理済・削除済フォルダに自動移動しない）")
                .CheckBox(1836, "起動時のローカルでの並び替えをしない（Veltora５のみ)")
                .CheckBox(1880, "債務者検索の時に，債務者の二重登録を調べる")
                .CheckBox(1881, "管理番号を数値と見做して並び替え")
                .LText(-1, "表示項目：")
                .ListBox(COptionVeltoView::IDC_COLUMNS, 0, 0, 0, 0, LBS_NOTIFY | LBS_MULTIPLESEL | LBS_MULTICOLUMN)),
        AfxRegisterDialogTemplate(
            Page(COptionBio::IDD)
                .CheckBox(1667, "カレンダーにバイオリズムを表示する")
                .LText(-1, "誕生日：")
                .EditText(1161)
                .PushButton(1172, "日付選択...")
                .CheckBox(1887, "答弁書・準備書面提出期限も表示する")),
        AfxRegisterDialogTemplate(
            Page(COptionToDo::IDD)
                .LText(-1, "残り納期が")
                .EditText(1702, 0, 0, 0, 0, ES_AUTOHSCROLL | ES_NUMBER)
                .Spin(1021, 0, 0, 0, 0, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY)
                .LText(-1, "日以下になったら余裕なしと判断する")),
        AfxRegisterDialogTemplate(
            Page(COptionIkkatsu::IDD)
                .LText(-1, "一括処理の対象外のフォルダ名（複数ある場合は、半角のカンマ','で区切ってください）")
                .EditText(1626)
                .CheckBox(1627, "拡張された入出金管理を使う債務者のみ対象にする")),
        AfxRegisterDialogTemplate(
            Page(COptionExpenseSamples::IDD)
                .LText(-1, "収入項目（半角の，で区切ってください）")
                .EditText(1757, 0, 0, 0, 0, kMultiEdit)
                .LText(-1, "支出項目（半角の，で区切ってください）")
                .EditText(1758, 0, 0, 0, 0, kMultiEdit)),
        AfxRegisterDialogTemplate(
            Page(COptionRecalc::IDD)
                .LText(-1, "過払時の利息の処理")
                .CheckBox(1055, "過払利息を計算する（推奨）")
                .LText(-1, "過払利率の初期値：（％）")
                .EditText(1060)
                .CheckBox(1056, "元本組入れをしない（未払利息累増のみ）")
                .CheckBox(1779, "H18.1.13までは過払利息は0%")
                .LText(-1, "計算方法")
                .CheckBox(1057, "入力した利率と制限利率の低い方を採用（推奨）")
                .CheckBox(1058, "初日算入ありの計算は、初回借入のみ初日算入")
                .CheckBox(1752, "年末をまたぐ場合の利息計算で，年毎に分けないで計算する")),
        AfxRegisterDialogTemplate(
            Page(COptionCalc::IDD)
                .LText(-1, "入力画面")
                .CheckBox(1061, "借入の登録後、自動的に返済に切り替えない（借入なら借入を連続的に入力）")
                .CheckBox(1063, "和暦で入力")
                .LText(-1, "借入時の利率の初期値：（％）")
                .EditText(1062)
                .LText(-1, "入力後")
                .CheckBox(1064, "取引履歴の画面を閉じた時や処理メニューを切り替えた時に保存を実行")),
        AfxRegisterDialogTemplate(
            Page(COptionDemand::IDD)
                .LText(-1, "債務者への請求関係")
                .CheckBox(1670, "原則的に振込代行を行う。")
                .LText(-1, "振込手数料の初期値：（円・税込）")
                .EditText(1065)
                .LText(-1, "消費税率：（％）")
                .EditText(1066)
                .CheckBox(1067, "請求書作成時、預かり金を差し引かない")
                .LText(-1, "※ 債務者毎に高度な請求・入金管理を行いたい場合は、行いたい債務者の処理面メニュー・[請求・入金]画面を開き、\n'拡張された請求＆入金管理を利用する'にチェックを入れてください。")),
        AfxRegisterDialogTemplate(
            Page(COptionFee::IDD)
                .CheckBox(1069, "Veltoraの成功報酬計算機能を使う")
                .LText(-1, "成功報酬の最低額：（円）")
                .EditText(1070)
                .LText(-1, "着手金の初期値：（円）")
                .EditText(1071)
                .LText(-1, "着手金の単位：")
                .ComboBox(1087)
                .LText(-1, "成功報酬の割合　減額した債務額に対して：（％）")
                .EditText(1072)
                .LText(-1, "返還された過払金に対して：（％）")
                .EditText(1073)
                .CheckBox(1630, "過払返還のみ成功報酬を計算する")
                .CheckBox(1722, "着手金を預かり金として処理しない")
                .CheckBox(1741, "1円未満は切り捨て")
                .LText(-1, "追加の請求項目：")
                .EditText(1756)
                .CheckBox(1866, "未処理の債権者は，報酬計算に反映しない")),
        AfxRegisterDialogTemplate(
            Page(COptionRescheKind::IDD)
                .LText(-1, "個人再生の債権の種類の選択候補")
                .EditText(1074, 0, 0, 0, 0, kMultiEdit)
                .CheckBox(1841, "清算価値から99万円を控除")
                .LText(-1, "弁済割合の小数点以下の桁数：")
                .ComboBox(1863, 0, 0, 0, 0, CBS_DROPDOWN)),
        AfxRegisterDialogTemplate(
            Page(COptionSpend::IDD)
                .LText(-1, "破産の債権情報の使途欄の選択候補")
                .EditText(1074, 0, 0, 0, 0, kMultiEdit)
                .CheckBox(1845, "直接印刷を表示しない（ワープロ出力のみ）")),
        AfxRegisterDialogTemplate(
            Page(COptionCust::IDD)
                .LText(-1, "処理方針の選択項目")
                .EditText(1074, 0, 0, 0, 0, kMultiEdit)
                .CheckBox(1153, "自動で受任日を入れない。")
                .CheckBox(1896, "債務者検索（受任日）で，受任日未入力の場合検索対象としない")),
        AfxRegisterDialogTemplate(
            Page(COptionWakaiOther::IDD)
                .LText(-1, "和解の状態のその他の候補")
                .EditText(1074, 0, 0, 0, 0, kMultiEdit)),
    };
}
}  // namespace

const char* const kColumnNames[] = {"債務者名", "読み", "管理番号", "受付窓口", "処理方針", "確認", "担当者", "担当着任日",
                                    "聴取担当", "種別", "受任日", "登録日", "締切日", "契約方法", "備考"};
const int kColumnCount = 15;

int StoredColumnMask() {
    return (int)CSettingsStore::Instance().GetProfileInt("pos", "COLUMNS", kDefaultColumnMask);
}
}  // namespace

// ---------------------------------------------------------------------------------------------

namespace {
struct CFolderButton {
    int edit, button;
    const char* mask;
};
const CFolderButton kFolderButtons[] = {{1041, 1042, "*.*"}, {1045, 1046, "*.rtf"}, {1047, 1048, "*.idx"},
                                        {1049, 1050, "*.*"}, {1051, 1052, "*.*"}, {1053, 1054, "*.*"}};

// What the reading of the alert rules tells of a folder of settings files: nothing where ALART.LST
// opens or is not there yet (the built-in rules serve then).
CString AlertRulesOpenRefusal(const CString& folder) {
    CFile file;
    CFileException error;
    if (file.Open(OtherFilePath(folder, "ALART.LST").GetString(), CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary,
                  &error))
        return CString();
    return error.m_cause == CFileException::fileNotFound ? CString() : error.GetErrorMessage();
}

// A folder typed for files the program reads and writes below it: told as a path to a missing file is.
CString MissingFolderRefusal(const CString& folder) {
    if (IsDirectory(folder)) return CString();
    return CFileException(CFileException::badPath, -1, folder).GetErrorMessage();
}
}  // namespace

COptionDir::COptionDir()
    : CFieldPage(IDD, {Text(1041, &R::data), Text(1045, &R::templ), Text(1047, &R::other), Text(1049, &R::doc),
                       Text(1051, &R::sch), Text(1053, &R::schShare)}) {}

bool COptionDir::OnPageClick(int id) {
    for (const CFolderButton& b : kFolderButtons) {
        if (b.button != id) continue;
        CString folder;
        GetDlgItemText(b.edit, folder);
        CMyFolderDialog dlg(folder, 0, this, b.mask);
        if (dlg.DoModal() == IDOK) SetDlgItemText(b.edit, dlg.folderPath);
        AfxWidenCutEdits(this);
        return true;
    }
    return false;
}

bool COptionDir::CheckValues() {
    if (!CFieldPage::CheckValues()) return false;
    // A box left empty or blank would send the program to whatever folder it runs in.
    struct {
        int id;
        const char* name;
    } const required[] = {
        {1041, "債務者データ"},
        {1045, "文書の雛型"},
        {1047, "各種設定ファイル"},
        {1049, "生成した文書"},
        {1051, "スケジュールデータ（共有しないデータ）"},
        {1053, "スケジュールデータ（共有するデータ）"},
    };
    for (const auto& r : required) {
        CString folder;
        GetDlgItemText(r.id, folder);
        if (!IsBlankText(folder)) continue;
        AfxMessageBox(CString::Printf("「%s」のフォルダを入力してください。", r.name), MB_OK);
        if (CWnd* edit = GetDlgItem(r.id)) edit->SetFocus();
        return false;
    }
    // A folder changed to one whose list cannot be opened is told in its box, as the list's reading
    // would tell it once the options closed: the to-do rules of the data folder, the alert rules of
    // the folder of settings files (read at the next minute, or by the alert list). The templates, the
    // documents' root and both schedules are read and written below their folder, which must be there:
    // a schedule kept in a folder that is not there would fail at every save and be lost at the end.
    const struct {
        int id;
        CString (*refusal)(const CString& folder);
    } lists[] = {{1041, CToDoRuleStore::OpenRefusal},
                 {1047, AlertRulesOpenRefusal},
                 {1045, MissingFolderRefusal},
                 {1049, MissingFolderRefusal},
                 {1051, MissingFolderRefusal},
                 {1053, MissingFolderRefusal}};
    for (const auto& list : lists)
        for (size_t i = 0; i < m_fields.size() && i < m_loaded.size(); ++i) {
            if (m_fields[i].id != list.id) continue;
            const CString folder = ControlValue(m_fields[i]);
            // The folder held, however typed, is no change: OK keeps it.
            if (SameFolderTyped(folder, m_loaded[i])) continue;
            if (const CString refusal = list.refusal(folder); !refusal.IsEmpty()) {
                RefuseTypedNumber(GetDlgItem(list.id), refusal);
                return false;
            }
        }
    // A relative folder (".", "..", a name) is whatever folder the program runs in, never one the
    // office keeps. A folder the page opened with is left as it is, however written.
    for (const auto& r : required)
        for (size_t i = 0; i < m_fields.size() && i < m_loaded.size(); ++i) {
            if (m_fields[i].id != r.id) continue;
            const CString folder = ControlValue(m_fields[i]);
            if (folder == m_loaded[i] || IsAbsoluteFolder(folder)) continue;
            RefuseTypedNumber(GetDlgItem(r.id), CString::Printf("「%s」のフォルダは完全なパスで入力してください。"
                                                                "相対パスはプログラムの作業フォルダを指します。",
                                                                r.name));
            return false;
        }
    return true;
}

// A long folder takes the room the page has beside its boxes before it is cut.
void COptionDir::AfterLoad() { AfxWidenCutEdits(this); }

COptionAtena::COptionAtena()
    : CFieldPage(IDD, {Num(Typed(1053, [](const R& r) { return FormatRate(r.point / 10.0); },
                                 CTypedNumber{CTypedNumber::Decimal, 10.0, false, 0, 0, INT_MAX}, [](R& r, int n) { r.point = n; })),
                       Zen(Text(1054, &R::onChu))}) {}

COptionSupport::COptionSupport()
    : CFieldPage(IDD, {Text(1043, &R::support), Text(1044, &R::smtpServer), Text(1045, &R::mailAddress),
                       IntCheck(1046, &R::smtpAuth), Text(1047, &R::smtpUser),
                       // The stored password is never put on screen: the edit starts empty and
                       // only a typed one replaces it.
                       {1049, F::Edit, [](const R&) { return CString(); },
                        [](R& r, const CString& v) { r.smtpPassword = v; }},
                       IntCheck(1050, &R::port587)}) {}

void COptionSupport::AfterLoad() {
    bool on = IsDlgButtonChecked(1046) != 0;
    for (int id : {1047, 1049, 1050}) Enable(id, on);
}

bool COptionSupport::OnPageClick(int id) {
    if (id != 1046) return false;
    AfterLoad();
    return true;
}

const std::vector<CString>& COptionPref::Prefectures() {
    static const std::vector<CString> names = {
        "北海道", "青森県", "岩手県", "山形県", "宮城県", "秋田県", "福島県", "新潟県", "茨城県", "栃木県",
        "群馬県", "埼玉県", "千葉県", "東京都", "神奈川県", "山梨県", "長野県", "静岡県", "愛知県", "岐阜県",
        "富山県", "石川県", "福井県", "滋賀県", "三重県", "和歌山県", "奈良県", "京都府", "大阪府", "兵庫県",
        "岡山県", "鳥取県", "広島県", "島根県", "山口県", "香川県", "徳島県", "高知県", "愛媛県", "福岡県",
        "佐賀県", "長崎県", "大分県", "熊本県", "宮崎県", "鹿児島県", "沖縄県", "その他"};
    return names;
}

COptionPref::COptionPref() : CFieldPage(IDD, {}) {
    F f = Text(IDC_PREFS, &R::cond);
    f.kind = F::MultiList;
    f.items = Prefectures();
    m_fields.push_back(f);
}

COptionEtc::COptionEtc()
    : CFieldPage(IDD, {{1026, F::Radio, [](const R& r) { return NumText((int)(r.flags & 7)); },
                        [](R& r, const CString& v) { r.flags = (r.flags & ~7u) | (DWORD)(atoi(v) & 7); }, {}, 1028},
                       Ext(1890, 0x400000), Flag(1038, 0x40, true),
                       SizePick(1710, &R::gridPoint, {"10（小）", "12（標準)", "14（大）"}), Ext(1780, 0x200, true),
                       Ext(1814, 0x400), Ext(1831, 0x1000), Ext(1857, 0x10000), Ext(1862, 0x20000)}) {}

COptionVeltoView::COptionVeltoView()
    : CFieldPage(IDD, {Ext(1706, 0x8), Ext(1853, 0x8000),
                       SizePick(1708, &R::viewPoint, {"10（小）", "12（標準）", "14（大）"}), Ext(1709, 0x10),
                       Ext(1713, 0x20), Ext(1836, 0x2000), Ext(1880, 0x100000), Ext(1881, 0x2000000)}) {
    // The columns are not part of the record: the page writes them at once, for the next start.
    F columns{IDC_COLUMNS, F::MultiList,
              [](const R&) {
                  CString joined;
                  int mask = StoredColumnMask();
                  for (int i = 0; i < kColumnCount; ++i) {
                      if (!(mask & (1 << i))) continue;
                      if (!joined.IsEmpty()) joined += ",";
                      joined += kColumnNames[i];
                  }
                  return joined;
              },
              [](R&, const CString& v) {
                  int mask = 0;
                  CString rest = v;
                  while (!rest.IsEmpty()) {
                      int comma = rest.Find(',');
                      CString name = comma < 0 ? rest : rest.Left(comma);
                      for (int i = 0; i < kColumnCount; ++i)
                          if (name == kColumnNames[i]) mask |= 1 << i;
                      rest = comma < 0 ? CString() : rest.Mid(comma + 1);
                  }
                  if (mask == StoredColumnMask()) return;
                  CSettingsStore::Instance().WriteProfileInt("pos", "COLUMNS", mask);
                  AfxMessageBox("Veltora再起動後に表示項目を変更します。", MB_OK);
              }};
    for (const char* name : kColumnNames) columns.items.push_back(name);
    m_fields.push_back(columns);
}

COptionBio::COptionBio()
    : CFieldPage(IDD, {IntCheck(1667, &R::biorhythm), Text(1161, &R::birthday), Ext(1887, 0x200000)}) {}

void COptionBio::AfterLoad() {
    // The date button goes grey with the field it fills.
    for (int id : {1161, 1172}) Enable(id, IsDlgButtonChecked(1667) != 0);
}

bool COptionBio::OnPageClick(int id) {
    if (id == 1667) {
        AfterLoad();
        return true;
    }
    if (id != 1172) return false;
    CDateChoice picker(this);
    GetDlgItemText(1161, picker.dateText);
    if (picker.DoModal() == IDOK) SetDlgItemText(1161, picker.dateText);
    return true;
}

void COptionBio::AfterChange() {
    if (!Record().biorhythm) return;
    // A birthday that names no day of the calendar (letters, 2月30日, 13月, a missing day, a year no
    // date shows) is told once, in the page's words.
    CDate date(0, 0, 0);
    if (!ReadTypedDate(Record().birthday, date)) {
        AfxMessageBox("誕生日の記載が不正確です", MB_OK);
        Record().biorhythm = 0;
    }
}

COptionToDo::COptionToDo() : CFieldPage(IDD, {Number(1702, &R::leftDay)}) {}

BOOL COptionToDo::OnInitDialog() {
    CFieldPage::OnInitDialog();
    if (auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(1021))) spin->SetRange32(0, 365);
    return TRUE;
}

COptionIkkatsu::COptionIkkatsu() : CFieldPage(IDD, {Text(1626, &R::exclude), IntCheck(1627, &R::extraOnly)}) {}

COptionExpenseSamples::COptionExpenseSamples()
    : CFieldPage(IDD, {FileText(1757, &R::income, "EXPENSE.TXT"), FileText(1758, &R::expense, "EXPENSE.TXT")}) {}

bool COptionExpenseSamples::CheckValues() {
    if (!CFieldPage::CheckValues()) return false;
    // Both lists share EXPENSE.TXT, with a "|" between them.
    CString income, expense;
    if (m_loaded.size() == 2 && ControlValue(m_fields[0]) == m_loaded[0] && ControlValue(m_fields[1]) == m_loaded[1])
        return true;
    GetDlgItemText(1757, income);
    GetDlgItemText(1758, expense);
    // The file is read back parted at its first "|": one in the income list would carry its tail
    // over to the expenses.
    if (income.Find('|') >= 0) {
        RefuseTypedNumber(GetDlgItem(1757), "収入の項目には「|」を入力できません。");
        return false;
    }
    if ((income + "|" + expense).GetLength() <= COptionTexts::kMaxText) return true;
    RefuseTypedNumber(GetDlgItem(1758), OptionTextTooLong("EXPENSE.TXT"));
    return false;
}

COptionRecalc::COptionRecalc()
    : CFieldPage(IDD, {Flag(1055, 0x10000),
                       Num(Typed(1060, [](const R& r) { return NumText(r.kabaraiRate ? (r.kabaraiRate - 1) / 100 : 0); },
                                 CTypedNumber{CTypedNumber::Digits, 100.0, false, 1, 0, INT_MAX},
                                 [](R& r, int n) { r.kabaraiRate = n; })),
                       Flag(1056, 0x40000), Ext(1779, 0x100), Ext(1057, 0x4000000), Flag(1058, 0x80000000),
                       Ext(1752, 0x80)}) {}

// A changed recalculation method replaces the calculation option the history screen set.
void COptionRecalc::AfterChange() { Record().flags &= ~0x40000000u; }

COptionCalc::COptionCalc()
    : CFieldPage(IDD, {Flag(1061, 0x200000), Flag(1063, 0x8),
                       Num(Typed(1062, [](const R& r) { return FormatRate(r.rate / 100.0); },
                                 kTypedRateHundredths, [](R& r, int n) { r.rate = n; })),
                       Flag(1064, 0x1000000)}) {}

COptionDemand::COptionDemand()
    : CFieldPage(IDD, {Ext(1670, 0x2), Number(1065, &R::defaultFee, kTypedYenPositive), Number(1066, &R::tax), Flag(1067, 0x800000)}) {}

COptionFee::COptionFee() : CFieldPage(IDD, {}) {
    F unit{1087, F::Pick, [](const R& r) { return CString(r.retainer < 0 ? "全体で" : "１社につき"); },
           [](R& r, const CString& v) {
               const int magnitude = r.retainer == INT_MIN ? INT_MAX : std::abs(r.retainer);
               r.retainer = (v == "全体で" ? -1 : 1) * magnitude;
           }};
    unit.items = {"１社につき", "全体で"};
    m_fields = {Flag(1069, 0x4000000),
                Num(Amount(1070, &R::feeMinimum)),
                // Entered as a magnitude that the unit beside it negates: a sign typed here would turn
                // "１社につき" into "全体で" unseen, so it is refused.
                Num(Typed(1071, [](const R& r) { return FormatAmount(std::llabs((LONGLONG)r.retainer)); },
                          kTypedYenPositive, [](R& r, int n) { r.retainer = (r.retainer < 0 ? -1 : 1) * n; })),
                unit,
                Num(Number(1072, &R::feeReduced, kShortDigits)),
                Num(Number(1073, &R::feeReturned, kShortDigits)),
                Flag(1630, 0x80000),
                Ext(1722, 0x4),
                Ext(1741, 0x40),
                FileText(1756, &R::fee, "FEE.TXT"),
                Ext(1866, 0x40000)};
}

void COptionFee::AfterLoad() { Enable(1072, IsDlgButtonChecked(1630) == 0); }

bool COptionFee::OnPageClick(int id) {
    if (id != 1630) return false;
    AfterLoad();
    return true;
}

// The decimals a repayment ratio is shown and printed with: at least the two of a percent, at most
// ten, and a box left empty is no figure.
constexpr CTypedNumber kTypedRatioDecimals{CTypedNumber::Digits, 1.0, false, 0, 2, 10, true, false};

COptionRescheKind::COptionRescheKind() : CFieldPage(IDD, {}) {
    F keta = Typed(1863, [](const R& r) { return r.rateKeta; }, kTypedRatioDecimals,
                   [](R& r, int n) { r.rateKeta = NumText(n); }, F::ComboEdit);
    keta.items = {"2", "3", "4", "5"};
    m_fields = {FileText(1074, &R::resch, "RESCH.TXT"), Ext(1841, 0x4000), keta};
}

COptionSpend::COptionSpend() : CFieldPage(IDD, {Zen(FileText(1074, &R::spend, "SPEND.TXT")), Flag(1845, 0x2000000)}) {}

COptionCust::COptionCust()
    : CFieldPage(IDD, {FileText(1074, &R::houshin, "Houshin.TXT"), Ext(1153, 0x800000), Ext(1896, 0x10000000)}) {}

COptionWakaiOther::COptionWakaiOther() : CFieldPage(IDD, {FileText(1074, &R::wakai, "WAKAI.TXT")}) {}

void RegisterOptionPagesResources() { RegisterOptionPagesTemplates(); }
