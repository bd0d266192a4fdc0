/*
 * Supplies fallback behaviour for the engines while the application has installed nothing of its
 * own: plain western dates, a message box for a debtor held elsewhere, no postal lookup and no
 * status text. Callers arrive through AppServices(), which picks the installed object or a default
 * one built on first use. SetAppServices only stores a pointer, so the installed object must
 * outlive its use.
 */
#include "model/AppServices.h"

#include "core/MessageBox.h"
#include "core/Time.h"
#include "model/CustLock.h"
#include "model/Env.h"

const char kDefaultOnChu[] =
    "会社,組合,ＩＮＣ,協会,市役所,区役所,役場,事務所,社団法人,料金課,センター,金庫,法人,税務署,(株),(有),公庫,（株）,（有）,（財）,(財),（相）,(相),銀行,分室,事業団,監督署,支店,本部,支部,営業所,営業課,営業部,基金,（社）,(社),ショップ,産業,興産,㈱,㈲,ファイナンス,ﾌｧｲﾅﾝｽ,クレジット,ｸﾚｼﾞｯﾄ,信販,リース,ﾘｰｽ,商会";

bool IsOrganisationName(const CString& name, const CString& words) {
    // A court matches whatever the word list holds, so an edited or empty list does not lose it.
    if (name.Find("裁判所") >= 0) return true;
    CString rest = words;
    for (;;) {
        int comma = rest.Find(',');
        CString word = comma < 0 ? rest : rest.Left(comma);
        // An empty word would match every name: two commas in a row or one at an end mean nothing.
        if (!word.IsEmpty() && name.Find(word) >= 0) return true;
        if (comma < 0) return false;
        rest = rest.Mid(comma + 1);
    }
}

// The leading :: is needed: inside the class the member of the same name hides the two-argument
// function.
bool COptionWords::IsOrganisationName(const CString& name) const { return ::IsOrganisationName(name, onChu); }

CUserProfile::CUserProfile() : m_users(new CUserEnv) {}
CUserProfile::~CUserProfile() { delete m_users; }

// custList starts on the object's own empty list, so it is not null before the application points
// it elsewhere.
CAppServices::CAppServices() { custList = &m_ownList; }

CAppServices::~CAppServices() = default;

int CCreditorIds::NewCreditId() {
    // Without a creditor database: one past the largest claim id seen would need the debtor list;
    // the real database replaces this.
    static int next = 1000000;
    return next++;
}

bool CPostalDirectory::AddPrefecture(CString&, CString&) { return false; }

CString CPostalDirectory::ListAddressCandidates(const CString&) { return CString(); }

CString CDateWriter::FormatDateTime(LONGLONG moment, bool dateOnly) {
    // Zero stands for no date and gives an empty text, not a day in 1970.
    if (moment == 0) return CString();
    CTime t(moment);
    if (t.GetYear() == 0) return CString();
    CString s;
    if (dateOnly)
        s.Format("%04d/%02d/%02d", t.GetYear(), t.GetMonth(), t.GetDay());
    else
        s.Format("%04d/%02d/%02d %02d:%02d", t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(), t.GetMinute());
    return s;
}

int CDebtorAccess::AskWhenHeld(const CString& name) const {
    if (askWhenHeld) return askWhenHeld(name);
    CString text = "債務者" + name + "は，ネットワーク上の他のユーザーが処理中です。";
    // Only retry or cancel can come back here; read-only needs an installed askWhenHeld.
    return AfxMessageBox(text, MB_RETRYCANCEL | MB_ICONEXCLAMATION) == IDRETRY ? CCustLock::answerRetry
                                                                               : CCustLock::answerCancel;
}

void CStatusText::SetStatusText(const char*) {}

namespace {
CAppServices& DefaultServices() {
    static CAppServices s;
    return s;
}
CAppServices* g_services = nullptr;
}  // namespace

CAppServices& AppServices() { return g_services ? *g_services : DefaultServices(); }

void SetAppServices(CAppServices* services) { g_services = services; }
