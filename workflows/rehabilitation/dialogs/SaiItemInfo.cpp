#include "workflows/rehabilitation/dialogs/SaiItemInfo.h"

#include <algorithm>
#include <vector>

#include "common/Amount.h"
#include "common/TypedNumber.h"
#include "controls/InputEdits.h"
#include "common/EraDate.h"
#include "common/TextConvert.h"
#include "core/Time.h"
#include "gui/MessageBox.h"
#include "model/Cust.h"
#include "recalc/dialogs/HistoryDocuments.h"
#include "workflows/common/AddressAid.h"
#include "workflows/rehabilitation/FiledClaims.h"
#include "workflows/rehabilitation/dialogs/RehabServices.h"

namespace {

using P1 = CSaiItemInfo1;
using P2 = CSaiItemInfo2;

const char kSaiBuiltInKinds[] = "貸付金\r\n借入金\r\n立替金\r\n保証債務履行請求権\r\n公租公課";
const char kSaiHousingRemarks[] = "別紙記載のとおり";

void RegisterSaiItemTemplates() {
    AfxRegisterDialogTemplate(
        CDialogTemplate(P1::IDD, "届出債権の情報", 300, 238, WS_CHILD)
            .LText(-1, "債権者名", 7, 9, 50, 8)
            .EditText(P1::IDC_NAME, 62, 7, 150, 12, ES_AUTOHSCROLL | ES_READONLY)
            .LText(-1, "債権者番号", 7, 25, 50, 8)
            .EditText(P1::IDC_CREDITOR_NO, 62, 23, 30, 12)
            .LText(-1, "債権番号", 100, 25, 40, 8)
            .EditText(P1::IDC_CLAIM_NO, 142, 23, 30, 12)
            .PushButton(P1::IDC_AUTO_NUMBER, "番号自動割当", 180, 22, 64, 14)
            .LText(-1, "種類", 7, 42, 50, 8)
            .ComboBox(P1::IDC_KIND, 62, 40, 110, 80, CBS_DROPDOWN)
            .LText(-1, "届出債権額（現在額）", 7, 58, 90, 8)
            .EditText(P1::IDC_AMOUNT, 160, 56, 70, 12, ES_AUTOHSCROLL | ES_RIGHT)
            .PushButton(P1::IDC_TAKE_AMOUNT, "取込", 232, 55, 28, 14)
            .LText(-1, "元本額", 7, 74, 90, 8)
            .EditText(P1::IDC_PRINCIPAL, 160, 72, 70, 12, ES_AUTOHSCROLL | ES_RIGHT)
            .LText(-1, "開始決定日の前日までの利息・損害金の額", 7, 90, 150, 8)
            .EditText(P1::IDC_INTEREST_BEFORE, 160, 88, 70, 12, ES_AUTOHSCROLL | ES_RIGHT)
            .LText(-1, "開始決定日以降の利息・損害金の額", 7, 106, 150, 8)
            .EditText(P1::IDC_INTEREST_AFTER, 160, 104, 133, 12)
            .RadioButton(P1::IDC_ORDINARY, "通常債権", 7, 122, 50, 10, WS_GROUP)
            .RadioButton(P1::IDC_HOUSING, "住宅資金貸付債権", 60, 122, 84, 10)
            .RadioButton(P1::IDC_SECURED, "別除権付債権", 148, 122, 66, 10)
            .CheckBox(P1::IDC_SECURED_CHECK, "別除権付", 220, 122, 60, 10)
            .LText(-1, "別除権の行使により弁済が見込まれる額", 7, 138, 150, 8)
            .EditText(P1::IDC_RECOVERY, 160, 136, 70, 12, ES_AUTOHSCROLL | ES_RIGHT)
            .LText(-1, "別除権の目的", 7, 154, 52, 8)
            .EditText(P1::IDC_SECURITY, 62, 152, 231, 12)
            .LText(-1, "当初契約日", 7, 170, 52, 8)
            .EditText(P1::IDC_CONTRACT_DATE, 62, 168, 70, 12)
            .PushButton(P1::IDC_PICK_DATE, kDateMark, 134, 168, 16, 12, BS_BITMAP)
            .LText(-1, "債権届出書の日付", 156, 170, 66, 8)
            .EditText(P1::IDC_FILING_DATE, 223, 168, 70, 12)
            .LText(-1, "発生原因", 7, 186, 52, 8)
            .PushButton(P1::IDC_EXAMPLE, "例文", 7, 198, 40, 14)
            .EditText(P1::IDC_CAUSE, 62, 184, 231, 30, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN)
            .PushButton(P1::IDC_QUOTE, "共通処理の債権情報を引用", 7, 219, 112, 14)
            .CheckBox(P1::IDC_RECALCULATED, "引直し計算済", 126, 221, 70, 10)
            .CheckBox(P1::IDC_WITHIN_LAW, "利息制限法内取引", 200, 221, 93, 10));
    AfxRegisterDialogTemplate(
        CDialogTemplate(P2::IDD, "債権認否", 300, 238, WS_CHILD)
            .RadioButton(P2::IDC_WITHHELD, "認否保留", 7, 8, 56, 10, WS_GROUP)
            .RadioButton(P2::IDC_COMPLETED, "認否完了", 70, 8, 56, 10)
            .LText(-1, "認める額", 7, 27, 50, 8)
            .EditText(P2::IDC_ACKNOWLEDGED, 62, 25, 70, 12, ES_AUTOHSCROLL | ES_RIGHT)
            .LText(-1, "認めない額", 142, 27, 50, 8)
            .EditText(P2::IDC_OBJECTED, 196, 25, 70, 12, ES_AUTOHSCROLL | ES_RIGHT)
            .PushButton(P2::IDC_NO_OBJECTION, "全額異議無し", 7, 43, 64, 14)
            .PushButton(P2::IDC_FULL_OBJECTION, "全額異議あり", 76, 43, 64, 14)
            .CheckBox(P2::IDC_TITLE, "債務名義あり", 150, 45, 70, 10)
            .LText(-1, "異議の理由", 7, 64, 52, 8)
            .PushButton(P2::IDC_EXAMPLE, "例文", 7, 76, 40, 14)
            .EditText(P2::IDC_REASON, 62, 62, 231, 60, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN)
            .LText(-1, "備考", 7, 130, 52, 8)
            .EditText(P2::IDC_REMARKS, 62, 128, 231, 30, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN)
            .LText(-1, "異議申立日", 7, 166, 52, 8)
            .EditText(P2::IDC_OBJECTION_DATE, 62, 164, 70, 12)
            .PushButton(P2::IDC_OBJECTION_DOC, "異議書", 62, 184, 60, 14)
            .PushButton(P2::IDC_WITHDRAWAL_DOC, "異議撤回書", 128, 184, 60, 14));
}

}  // namespace

void RegisterSaiItemInfoResources() { RegisterSaiItemTemplates(); }

// ---- CSaiItemPage ----

CSaiItemPage::CSaiItemPage(UINT idd, CCust& cust, int index) : CPropertyPage(idd), m_cust(cust), m_nIndex(index) {}

CSaiItem& CSaiItemPage::Item() const { return *m_cust.Reschedule.claims[m_nIndex]; }

// ---- CSaiItemInfo1 ----

BEGIN_MESSAGE_MAP(CSaiItemInfo1, CPropertyPage)
    ON_BN_CLICKED(CSaiItemInfo1::IDC_AUTO_NUMBER, &CSaiItemInfo1::OnAutoNumber)
    ON_BN_CLICKED(CSaiItemInfo1::IDC_TAKE_AMOUNT, &CSaiItemInfo1::OnTakeCaseAmount)
    ON_BN_CLICKED(CSaiItemInfo1::IDC_ORDINARY, &CSaiItemInfo1::OnClassOrdinary)
    ON_BN_CLICKED(CSaiItemInfo1::IDC_HOUSING, &CSaiItemInfo1::OnClassHousing)
    ON_BN_CLICKED(CSaiItemInfo1::IDC_SECURED, &CSaiItemInfo1::OnClassSecured)
    ON_BN_CLICKED(CSaiItemInfo1::IDC_SECURED_CHECK, &CSaiItemInfo1::OnSecuredCheck)
    ON_BN_CLICKED(CSaiItemInfo1::IDC_PICK_DATE, &CSaiItemInfo1::OnPickContractDate)
    ON_BN_CLICKED(CSaiItemInfo1::IDC_EXAMPLE, &CSaiItemInfo1::OnExampleCause)
    ON_BN_CLICKED(CSaiItemInfo1::IDC_QUOTE, &CSaiItemInfo1::OnQuoteCaseClaim)
END_MESSAGE_MAP()

CSaiItemInfo1::CSaiItemInfo1(CCust& cust, int index) : CSaiItemPage(IDD, cust, index) {}

void CSaiItemInfo1::Load() {
    const CSaiItem& s = Item();
    const CCredit* credit = m_cust.FindCreditBySaikensId(s.claimId);
    m_strName = credit ? credit->shortName : CString();
    m_strCreditorNo = s.CreditNumber;
    m_strClaimNo = s.SaikenNumber;
    m_strKind = s.Kind;
    m_strAmount = FormatAmountInt(s.Val);
    m_strPrincipal = FormatAmountInt(s.Ganpon);
    m_strInterestBefore = FormatAmountInt(s.Songai);
    m_strInterestAfter = s.OtherVal;
    m_nClass = s.Kubun == 0 ? 0 : s.Kubun == 1 ? 1 : 2;
    m_bSecured = s.JutakuBetsujo != 0;
    m_strRecovery = FormatAmountInt(s.Mikomarerugaku);
    m_strSecurity = s.MortgageAim;
    m_strContractDate = s.Keiyakubi;
    m_strCause = s.Cause;
    m_strFilingDate = s.Todokedebi;
    m_bRecalculated = (s.checkFlags & 1) != 0;
    m_bWithinLaw = (s.checkFlags & 2) != 0;
}

void CSaiItemInfo1::Store() {
    CSaiItem& s = Item();
    s.CreditNumber = m_strCreditorNo;
    s.SaikenNumber = m_strClaimNo;
    s.Kind = m_strKind;
    s.Val = kTypedYen.Value(m_strAmount);
    s.Ganpon = kTypedYen.Value(m_strPrincipal);
    s.Songai = kTypedYen.Value(m_strInterestBefore);
    s.OtherVal = m_strInterestAfter;
    s.Kubun = (BYTE)(m_nClass < 0 ? 0 : m_nClass);
    s.JutakuBetsujo = m_bSecured ? 1 : 0;
    s.Mikomarerugaku = kTypedYen.Value(m_strRecovery);
    s.MortgageAim = m_strSecurity;
    s.Keiyakubi = m_strContractDate;
    s.Cause = m_strCause;
    s.Todokedebi = m_strFilingDate;
    s.checkFlags = (m_bRecalculated ? 1 : 0) | (m_bWithinLaw ? 2 : 0);
}

void CSaiItemInfo1::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDX_Text(pDX, IDC_CREDITOR_NO, m_strCreditorNo);
    DDX_Text(pDX, IDC_CLAIM_NO, m_strClaimNo);
    DDX_CBString(pDX, IDC_KIND, m_strKind);
    DDX_TypedNumber(pDX, IDC_AMOUNT, m_strAmount, kTypedYen);
    DDX_TypedNumber(pDX, IDC_PRINCIPAL, m_strPrincipal, kTypedYen);
    DDX_TypedNumber(pDX, IDC_INTEREST_BEFORE, m_strInterestBefore, kTypedYen);
    DDX_Text(pDX, IDC_INTEREST_AFTER, m_strInterestAfter);
    DDX_Radio(pDX, IDC_ORDINARY, m_nClass);
    DDX_Check(pDX, IDC_SECURED_CHECK, m_bSecured);
    DDX_TypedNumber(pDX, IDC_RECOVERY, m_strRecovery, kTypedYen);
    DDX_Text(pDX, IDC_SECURITY, m_strSecurity);
    DDX_Text(pDX, IDC_CONTRACT_DATE, m_strContractDate);
    DDX_Text(pDX, IDC_CAUSE, m_strCause);
    DDX_Text(pDX, IDC_FILING_DATE, m_strFilingDate);
    DDX_Check(pDX, IDC_RECALCULATED, m_bRecalculated);
    DDX_Check(pDX, IDC_WITHIN_LAW, m_bWithinLaw);
}

std::vector<CString> ClaimKindsOffered(const CString& office) {
    // A list that names nothing (blank lines alone) is no list: the built-in kinds are offered.
    std::vector<CString> kinds = ListLinesOfText(office);
    if (kinds.empty()) kinds = ListLinesOfText(kSaiBuiltInKinds);
    return kinds;
}

BOOL CSaiItemInfo1::OnInitDialog() {
    Load();
    const std::vector<CString> kinds =
        ClaimKindsOffered(RehabServices().claimKinds ? RehabServices().claimKinds() : CString());
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_KIND));
    int selected = -1;
    for (const CString& line : kinds) {
        if (!combo) break;
        const int at = combo->AddString(line);
        if (line == m_strKind) selected = at;
    }
    if (combo && selected < 0) selected = combo->AddString(m_strKind);
    CPropertyPage::OnInitDialog();
    if (combo) combo->SetCurSel(selected);
    EnableSecurityFields();
    return TRUE;
}

int CSaiItemInfo1::CheckedClass() const {
    if (IsDlgButtonChecked(IDC_HOUSING)) return 1;
    if (IsDlgButtonChecked(IDC_SECURED)) return 2;
    return 0;
}

void CSaiItemInfo1::EnableSecurityFields() {
    const int klass = CheckedClass();
    const bool on = klass == 2 || (klass == 1 && IsDlgButtonChecked(IDC_SECURED_CHECK));
    for (int id : {IDC_RECOVERY, IDC_SECURITY})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
}

void CSaiItemInfo1::OnClassOrdinary() { EnableSecurityFields(); }
void CSaiItemInfo1::OnClassSecured() { EnableSecurityFields(); }
void CSaiItemInfo1::OnSecuredCheck() { EnableSecurityFields(); }

void CSaiItemInfo1::OnClassHousing() {
    EnableSecurityFields();
    // A housing loan's remarks default to the annex; page 2 shows them, so they survive OK.
    CSaiItem& s = Item();
    if (!s.Comment.IsEmpty()) return;
    s.Comment = kSaiHousingRemarks;
    m_cust.SetModified();
    if (auto* sheet = GetSheet())
        for (int i = 0; i < sheet->GetPageCount(); ++i)
            if (auto* p2 = dynamic_cast<CSaiItemInfo2*>(sheet->GetPage(i))) {
                // A page holding a refused figure keeps what it shows.
                if (!p2->m_hWnd || !p2->UpdateData(TRUE)) continue;
                if (p2->m_strRemarks.IsEmpty()) {
                    p2->m_strRemarks = kSaiHousingRemarks;
                    p2->UpdateData(FALSE);
                }
            }
}

void CSaiItemInfo1::OnPickContractDate() {
    CString text;
    GetDlgItemText(IDC_CONTRACT_DATE, text);
    if (PickDateText(this, text)) SetDlgItemText(IDC_CONTRACT_DATE, text);
}

void CSaiItemInfo1::OnTakeCaseAmount() {
    const CSaikens* claim = m_cust.FindSaikensById(Item().claimId);
    if (!claim) {
        AfxMessageBox("対応する債権者が見つかりません");
        return;
    }
    SetDlgItemText(IDC_AMOUNT, FormatAmountInt(claim->recalculatedPrincipal));
    CString date;
    GetDlgItemText(IDC_CONTRACT_DATE, date);
    if (date.IsEmpty()) SetDlgItemText(IDC_CONTRACT_DATE, FirstBorrowingDateText(*claim));
}

void CSaiItemInfo1::OnQuoteCaseClaim() {
    const CSaikens* claim = m_cust.FindSaikensById(Item().claimId);
    if (!claim) {
        AfxMessageBox("対応する債権者が見つかりません");
        return;
    }
    if (!claim->contractDateText.IsEmpty()) {
        SetDlgItemText(IDC_CONTRACT_DATE, claim->contractDateText);
        return;
    }
    if (claim->loans.GetSize() == 0) {
        AfxMessageBox("取引履歴が入力されていません");
        return;
    }
    SetDlgItemText(IDC_CONTRACT_DATE, FirstBorrowingDateText(*claim));
}

void CSaiItemInfo1::OnAutoNumber() {
    CString creditorNo, claimNo;
    GetDlgItemText(IDC_CREDITOR_NO, creditorNo);
    GetDlgItemText(IDC_CLAIM_NO, claimNo);
    if (!creditorNo.IsEmpty()) {
        AfxMessageBox("債権者番号が空欄でない場合は、計算しません");
        return;
    }
    if (!claimNo.IsEmpty()) {
        AfxMessageBox("債権番号が空欄でない場合は、計算しません");
        return;
    }
    CResche& r = m_cust.Reschedule;
    NumberFiledClaim(r, m_nIndex);
    m_cust.SetModified();
    if (AfxMessageBox("残りの債権も自動的に番号を割り振りますか？", MB_YESNO | MB_ICONQUESTION) == IDYES)
        NumberRemainingFiledClaims(r);
    SetDlgItemText(IDC_CREDITOR_NO, Item().CreditNumber);
    SetDlgItemText(IDC_CLAIM_NO, Item().SaikenNumber);
}

void CSaiItemInfo1::OnExampleCause() {
    CString kind, date, principal, cause;
    GetDlgItemText(IDC_KIND, kind);
    GetDlgItemText(IDC_CONTRACT_DATE, date);
    GetDlgItemText(IDC_PRINCIPAL, principal);
    GetDlgItemText(IDC_CAUSE, cause);
    bool unknown = false;
    // Whether the kind has a sentence at all is known before anything is asked.
    ExampleCauseSentence(kind, CheckedClass(), date, principal, m_cust.Name, [] { return false; }, &unknown);
    if (unknown) {
        AfxMessageBox(CString::Printf("種類[%s]の例文は登録されていません", (const char*)kind));
        return;
    }
    if (!cause.IsEmpty() &&
        AfxMessageBox("記入されているものを上書きしてもよろしいですか？", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    const CString sentence = ExampleCauseSentence(kind, CheckedClass(), date, principal, m_cust.Name, [] {
        return AfxMessageBox("保証会社が全額返済しましたか", MB_YESNO | MB_ICONQUESTION) == IDYES;
    }, nullptr);
    SetDlgItemText(IDC_CAUSE, sentence);
}

BOOL CSaiItemInfo1::OnKillActive() {
    if (!CPropertyPage::OnKillActive()) return FALSE;
    // The filed amount goes into the claim at once: page 2's buttons compute from it.
    Item().Val = kTypedYen.Value(m_strAmount);
    return TRUE;
}

// ---- CSaiItemInfo2 ----

BEGIN_MESSAGE_MAP(CSaiItemInfo2, CPropertyPage)
    ON_BN_CLICKED(CSaiItemInfo2::IDC_NO_OBJECTION, &CSaiItemInfo2::OnNoObjection)
    ON_BN_CLICKED(CSaiItemInfo2::IDC_FULL_OBJECTION, &CSaiItemInfo2::OnFullObjection)
    ON_BN_CLICKED(CSaiItemInfo2::IDC_EXAMPLE, &CSaiItemInfo2::OnExampleReason)
    ON_BN_CLICKED(CSaiItemInfo2::IDC_OBJECTION_DOC, &CSaiItemInfo2::OnObjectionDocument)
    ON_BN_CLICKED(CSaiItemInfo2::IDC_WITHDRAWAL_DOC, &CSaiItemInfo2::OnWithdrawalDocument)
    ON_EN_KILLFOCUS(CSaiItemInfo2::IDC_ACKNOWLEDGED, &CSaiItemInfo2::OnAcknowledgedLeave)
END_MESSAGE_MAP()

CSaiItemInfo2::CSaiItemInfo2(CCust& cust, int index) : CSaiItemPage(IDD, cust, index) {}

void CSaiItemInfo2::Load() {
    const CSaiItem& s = Item();
    m_nState = s.Ninpi ? 1 : 0;
    m_strAcknowledged = FormatAmountInt(s.Iginashi);
    m_strObjected = FormatAmountInt(s.Igiari);
    m_bTitle = s.enforceableTitle != 0;
    m_strReason = s.Igiriyu;
    m_strRemarks = s.Comment;
    m_strObjectionDate = s.Igimoushitatebi;
}

void CSaiItemInfo2::Store() {
    CSaiItem& s = Item();
    s.Ninpi = m_nState == 1 ? 1 : 0;
    s.Iginashi = kTypedYenPositive.Value(m_strAcknowledged);
    s.Igiari = kTypedYenPositive.Value(m_strObjected);
    s.enforceableTitle = m_bTitle ? 1 : 0;
    s.Igiriyu = m_strReason;
    s.Comment = m_strRemarks;
    s.Igimoushitatebi = m_strObjectionDate;
}

void CSaiItemInfo2::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_WITHHELD, m_nState);
    // No claim is acknowledged below nothing: one kept so by an older version is corrected here.
    DDX_TypedNumber(pDX, IDC_ACKNOWLEDGED, m_strAcknowledged, kTypedYenPositive);
    DDX_TypedNumber(pDX, IDC_OBJECTED, m_strObjected, kTypedYenPositive);
    DDX_Check(pDX, IDC_TITLE, m_bTitle);
    DDX_Text(pDX, IDC_REASON, m_strReason);
    DDX_Text(pDX, IDC_REMARKS, m_strRemarks);
    DDX_Text(pDX, IDC_OBJECTION_DATE, m_strObjectionDate);
}

BOOL CSaiItemInfo2::OnInitDialog() {
    Load();
    CPropertyPage::OnInitDialog();
    EnableReason();
    return TRUE;
}

void CSaiItemInfo2::EnableReason() {
    CString objected;
    GetDlgItemText(IDC_OBJECTED, objected);
    if (CWnd* w = GetDlgItem(IDC_REASON)) w->EnableWindow(kTypedYen.Value(objected) != 0);
}

void CSaiItemInfo2::OnAcknowledgedLeave() { EnableReason(); }

void CSaiItemInfo2::OnNoObjection() {
    const CSaiItem& s = Item();
    LONGLONG acknowledged = s.Val;
    if (s.Kubun == 2) acknowledged -= s.Mikomarerugaku;
    // Nothing below zero and never more than was filed: the figure is one the page then takes.
    acknowledged = std::clamp<LONGLONG>(acknowledged, 0, std::max(s.Val, 0));
    SetDlgItemText(IDC_ACKNOWLEDGED, FormatAmount(acknowledged));
    SetDlgItemText(IDC_OBJECTED, FormatAmountInt(0));
    CheckRadioButton(IDC_WITHHELD, IDC_COMPLETED, IDC_COMPLETED);
    EnableReason();
}

void CSaiItemInfo2::OnFullObjection() {
    SetDlgItemText(IDC_ACKNOWLEDGED, FormatAmountInt(0));
    SetDlgItemText(IDC_OBJECTED, FormatAmountInt(std::max(Item().Val, 0)));  // an overpaid claim owes nothing
    CheckRadioButton(IDC_WITHHELD, IDC_COMPLETED, IDC_COMPLETED);
    EnableReason();
}

void CSaiItemInfo2::OnExampleReason() {
    const CSaiItem& s = Item();
    CString acknowledged;
    GetDlgItemText(IDC_ACKNOWLEDGED, acknowledged);
    SetDlgItemText(IDC_REASON, ExampleObjectionReason(m_cust.FindSaikensById(s.claimId), s.Todokedebi,
                                                      kTypedYen.Value(acknowledged)));
}

int CSaiItemInfo2::RequestDocument(const char* title, const char* pattern, UINT controlId) {
    if (!UpdateData(TRUE)) return 0;
    CSaiItem& s = Item();
    s.Ninpi = m_nState == 1 ? 1 : 0;
    s.Igiari = kTypedYenPositive.Value(m_strObjected);
    s.Iginashi = kTypedYenPositive.Value(m_strAcknowledged);
    s.Comment = m_strRemarks;
    s.enforceableTitle = m_bTitle ? 1 : 0;
    s.Igiriyu = m_strReason;
    m_cust.SetModified();
    const int claimIndex = m_cust.FindSaikensIndexById(s.claimId);
    if (claimIndex < 0) {
        AfxMessageBox("債権者が見つかりません");
        return 0;
    }
    CHistoryPrintRequest r;
    r.category = "個人再生/債権者情報";
    r.buttonTitle = title;
    r.pattern = pattern;
    r.dialogId = IDD;
    r.controlId = controlId;
    // The document reads this claim; the case's own choice comes back afterwards.
    const int remembered = m_cust.rememberedClaimRow;
    m_cust.rememberedClaimRow = claimIndex;
    int made = -1;
    try {
        made = HistoryDocuments().MakeCaseDocument(m_cust, r);
    } catch (...) {
        m_cust.rememberedClaimRow = remembered;
        throw;
    }
    m_cust.rememberedClaimRow = remembered;
    HistoryDocuments().ApplyButtonCaptions(*this, IDD);
    return made;
}

void CSaiItemInfo2::OnObjectionDocument() {
    if (RequestDocument("異議書", "再生異議*.TXT", IDC_OBJECTION_DOC) != 1) return;
    // Only an objection actually made has a date and an amount at objection.
    CSaiItem& s = Item();
    if (m_strObjectionDate.IsEmpty()) {
        m_strObjectionDate = FormatDateTime(SystemClock::Now(), 1);
        SetDlgItemText(IDC_OBJECTION_DATE, m_strObjectionDate);
    }
    s.Igimoushitatebi = m_strObjectionDate;
    s.objectedAmount = s.Igiari;
}

void CSaiItemInfo2::OnWithdrawalDocument() { RequestDocument("異議撤回書", "再生異議*.TXT", IDC_WITHDRAWAL_DOC); }

BOOL CSaiItemInfo2::OnKillActive() { return CPropertyPage::OnKillActive(); }

// ---- CSaiItemSheet ----

CSaiItemSheet::CSaiItemSheet(CCust& cust, int index, CWnd* parent)
    : CPropertySheet(kSheetId, "届出債権の詳細", parent), m_page1(cust, index), m_page2(cust, index) {
    AddPage(&m_page1);
    AddPage(&m_page2);
}
