#include "app/NewDebtor.h"

#include "common/EraDate.h"
#include "controls/InputEdits.h"
#include "gui/Dialog.h"
#include "gui/DialogTemplates.h"
#include "model/Cust.h"

namespace {

NewDebtorDialog& RegisteredNewDebtorDialog() {
    static NewDebtorDialog dialog;
    return dialog;
}

struct Field {
    int id;
    const char* label;
};
// The edits of the plain form, in the order the user fills them.
const Field kEdits[] = {
    {1093, "債務者名："}, {1156, "よみ："},       {1617, "管理番号："}, {1166, "郵便番号："},
    {1170, "住所："},     {1097, "住所２："},     {1161, "生年月日："}, {1174, "電話："},
    {1175, "携帯電話："}, {1176, "Eメール："},    {1173, "本籍地："},   {1172, "旧住所："},
    {1157, "旧姓・通称："}, {1187, "勤務先："},   {1192, "勤務先電話："}, {1189, "緊急連絡先："},
    {1188, "緊急連絡先電話："}, {1154, "受付窓口："}, {1153, "受任日："}, {1186, "登録日："},
    {1127, "担当："},     {1738, "聴取担当："},   {1382, "紹介者："},   {1196, "代表取締役氏名："},
    {1182, "注意事項："}, {1190, "契約書による過払報酬額："}, {1183, "備考："},
};
const int kChecks[] = {1195, 1197, 1830};
const int kRadios[] = {1736, 1737};

class CPlainNewDebtorForm : public CDialog {
public:
    enum { IDD = 404, kAcceptDate = 1153, kRegistered = 1186, kBirth = 1161 };
    // 404 is the common workflow's debtor dialog (CCustInfo) as well, which the program registers in
    // this form's place: the key names this form, used only without the common workflow.
    static constexpr const char* kTemplateKey = "plain";
    CPlainNewDebtorForm(const CNewDebtorValues& presets, CNewDebtorValues& values)
        : CDialog(IDD, nullptr), m_presets(presets), m_values(values) {
        AfxSetDialogTemplateKey(this, kTemplateKey);
    }

    static void EnsureTemplate() {
        if (AfxFindDialogTemplate(IDD, kTemplateKey)) return;
        // The labels' column holds the longest label (契約書による過払報酬額：) on one line.
        CDialogTemplate t(IDD, "債務者情報", 376, 330);
        int y = 7;
        for (size_t i = 0; i < sizeof(kEdits) / sizeof(kEdits[0]); ++i) {
            int col = (int)(i % 2), x = 7 + col * 184;
            t.LText(-1, kEdits[i].label, x, y + 2, 84, 8).EditText(kEdits[i].id, x + 86, y, 92, 12);
            if (col == 1) y += 16;
        }
        y += 18;
        t.LText(-1, "処理方針：", 7, y + 2, 84, 8).ComboBox(1155, 93, y, 92, 60, CBS_DROPDOWN);
        t.RadioButton(1736, "男", 194, y, 30, 10, WS_GROUP).RadioButton(1737, "女", 229, y, 30, 10);
        y += 16;
        t.CheckBox(1195, "会社の場合", 7, y, 100, 10);
        t.CheckBox(1830, "受任通知をまだ作成しない", 120, y, 150, 10);
        y += 14;
        t.CheckBox(1197, "破産管財事件（破産管財用のデータを作成する）", 7, y, 250, 10);
        y += 18;
        t.DefPushButton(IDOK, "OK", 259, y, 50, 14).PushButton(IDCANCEL, "キャンセル", 316, y, 50, 14);
        AfxRegisterDialogTemplate(t, kTemplateKey);
    }

    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        for (const auto& [id, text] : m_presets.controls) SetDlgItemText(id, text);
        CheckRadioButton(1736, 1737, 1736);
        return TRUE;
    }
    void OnOK() override {
        // A date typed over the one offered must name a day (the registration date a moment): one
        // that names none is refused in its box, never kept to be read later as another day.
        // Blanks around the one offered leave it as offered.
        for (const int id : {kAcceptDate, kRegistered}) {
            CString text;
            GetDlgItemText(id, text);
            const CString trimmed = TypedDateText(text);
            if (trimmed == TypedDateText(m_presets.Get(id))) continue;
            CDate day(0, 0, 0);
            __time64_t moment = 0;
            const bool names = id == kAcceptDate ? trimmed.IsEmpty() || ReadTypedDate(text, day) : ReadTypedMoment(trimmed, moment);
            if (!names) {
                RefuseTypedNumber(GetDlgItem(id), "日付の指定が不正です");
                return;
            }
        }
        // The birth date is kept as typed and read for the age: one written as a date must name a day.
        if (!CheckTypedDayNote(GetDlgItem(kBirth))) return;
        m_values.controls.clear();
        for (const Field& f : kEdits) {
            CString text;
            GetDlgItemText(f.id, text);
            m_values.controls[f.id] = text;
        }
        CString policy;
        GetDlgItemText(1155, policy);
        m_values.controls[1155] = policy;
        for (int id : kChecks) m_values.controls[id] = IsDlgButtonChecked(id) ? "1" : "0";
        for (int id : kRadios) m_values.controls[id] = IsDlgButtonChecked(id) ? "1" : "0";
        // The registration date left as offered keeps the moment of registering: only one typed over
        // it is handed on.
        if (TypedDateText(m_values.controls[kRegistered]) == TypedDateText(m_presets.Get(kRegistered))) m_values.controls.erase(kRegistered);
        CDialog::OnOK();
    }

private:
    const CNewDebtorValues& m_presets;
    CNewDebtorValues& m_values;
};

}  // namespace

CString CNewDebtorValues::Get(int id) const {
    auto it = controls.find(id);
    return it == controls.end() ? CString() : it->second;
}

void RegisterNewDebtorDialog(NewDebtorDialog dialog) { RegisteredNewDebtorDialog() = std::move(dialog); }

bool RunNewDebtorDialog(CWnd* parent, const CNewDebtorValues& presets, CNewDebtorValues& values) {
    if (RegisteredNewDebtorDialog()) return RegisteredNewDebtorDialog()(parent, presets, values);
    CPlainNewDebtorForm::EnsureTemplate();
    CPlainNewDebtorForm form(presets, values);
    return form.DoModal() == IDOK;
}

void FillNewDebtor(CCust& c, const CNewDebtorValues& v, LONGLONG now) {
    c.ID = (int)(DWORD)(now & 0xFFFFFFFF);
    c.flags = CCust::flagModified;
    c.version = 12;
    c.Name = v.Get(1093);
    c.Yomi = v.Get(1156);
    c.Postcode = v.Get(1166);
    c.Address1 = v.Get(1170);
    c.Address2 = v.Get(1097);
    c.Birthday = v.Get(1161);
    c.Tel = v.Get(1174);
    c.Born = v.Get(1173);
    c.Comment = v.Get(1183);
    c.staffInCharge = v.Get(1127);
    c.FlagCorp = v.Checked(1195) ? 1 : 0;
    c.PresidentName = v.Get(1196);
    c.FlagCorva = v.Checked(1197) ? 1 : 0;
    c.OldAddress = v.Get(1172);
    c.OldName = v.Get(1157);
    c.MobilePhone = v.Get(1175);
    c.EMail = v.Get(1176);
    c.Houshin = v.Get(1155);
    c.EmergencyAddress = v.Get(1189);
    c.EmergencyTel = v.Get(1188);
    c.OfficeName = v.Get(1187);
    c.OfficeTel = v.Get(1192);
    c.Attention = v.Get(1182);
    c.Agreement = v.Get(1190);
    c.Counter = v.Get(1154);
    c.Juninbi = TypedDateText(v.Get(1153));
    c.Created = CTime(now);
    // A registration date typed over the one offered.
    if (__time64_t typed = 0; !v.Get(1186).IsEmpty() && ReadTypedMoment(TypedDateText(v.Get(1186)), typed)) c.Created = CTime(typed);
    c.Modified = CTime(now);
    c.photoFile = v.photo;
    c.NumberID = v.Get(1617);
    c.Sex = v.Checked(1737) ? "女" : "男";
    c.ChoushuTantou = v.Get(1738);
    c.Introduce = v.Get(1382);
    if (v.Checked(1830))
        c.flags2 |= CCust::flag2NoNoticeYet;
    else
        c.flags2 &= ~(DWORD)CCust::flag2NoNoticeYet;
    if (v.store) v.store(c);
    c.AddLogLine("債務者登録されました");
}
