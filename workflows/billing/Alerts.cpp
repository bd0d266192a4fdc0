/*
 * Holds the alert rules and works out from them which alert text a case shows. EnsurePresent fills
 * the list from ALART.LST through Load, or from SetDefaults when that fails; Save merges the list
 * with what is on disk, measured against m_base, which Load and SetDefaults prepare. GetAlertText
 * then weighs the rules against the alert kind, date and flag kept in the case's demand.
 * RecordPromise, SetResignationNotice and ClearAlert change that same state, so what they write
 * decides what GetAlertText answers next.
 */
#include "workflows/billing/Alerts.h"
#include "workflows/billing/BillingUtil.h"

#include <charconv>

#include "common/EraDate.h"
#include "core/Archive.h"
#include "core/Exception.h"
#include "core/File.h"
#include "core/MessageBox.h"
#include "core/SafeFile.h"

namespace {

constexpr int kMaxRules = 100000;

CString RulePath(const CString& folder) { return OtherFilePath(folder, "ALART.LST"); }

// A rule is known by its kind.
const CListIdentity<CPenaltyRule> kRuleIdentity = {
    [](const CPenaltyRule& r) {
        CString k;
        k.Format("%d", (int)r.Kind);
        return k;
    },
    [](const CPenaltyRule& r) { return "アラート「" + r.Description + "」"; },
    {{"日数",
      [](const CPenaltyRule& r) {
          CString d;
          d.Format("%d", r.Days);
          return d;
      },
      [](CPenaltyRule& r, const CString& v) {
          // Text that does not start with a number, or one too large for an int, leaves d at 0, so
          // the rule then gets 0 days.
          int d = 0;
          std::from_chars(v.GetString(), v.GetString() + v.GetLength(), d);
          r.Days = d;
      }},
     {"アラート", [](const CPenaltyRule& r) { return r.AlertText; },
      [](CPenaltyRule& r, const CString& v) { r.AlertText = v; }},
     {"説明", [](const CPenaltyRule& r) { return r.Description; },
      [](CPenaltyRule& r, const CString& v) { r.Description = v; }}},
    true,
    StoredBytes<CPenaltyRule>,
    CopyStored<CPenaltyRule>,
    "アラートの設定",
};

// Gives the list's own pointers, not copies, and skips null entries. The list still owns the rules
// unless the caller empties it with RemoveAll, as Save does.
std::vector<CPenaltyRule*> RulesOf(const CRecList<CPenaltyRule>& l) {
    std::vector<CPenaltyRule*> out;
    for (INT_PTR i = 0; i < l.GetSize(); ++i)
        if (l[i]) out.push_back(l[i]);
    return out;
}

CDate Today() {
    CDate d;
    d.SetToday();
    return d;
}

}  // namespace

// Storing and loading must name the fields in the same order. The version comes first so that an
// unknown layout is refused before any other field is read; Load catches the exception and reports
// the file as damaged.
void CPenaltyRule::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << version << Kind << Days << AlertText << Description;
    } else {
        ar >> version;
        if (version != 1) CArchiveException::Throw(CArchiveException::badSchema);
        ar >> Kind >> Days >> AlertText >> Description;
    }
}

// Appends without clearing, so calling it on a filled list would give each built-in kind a second
// time; EnsurePresent calls it only when the list is empty.
void CPenaltyRuleList::SetDefaults() {
    struct Rule {
        BYTE kind;
        int days;
        const char* text;
        const char* description;
    };
    static const Rule builtIn[] = {
        {CDemand::kAlertArrears, 7, "支払期限までに入金がありません", "最初の督促を行う"},
        {CDemand::kAlertNotice, 7, "指定日までに回答がありません", "連絡するように言ったのに連絡がない場合"},
        {CDemand::kAlertDemand, 7, "指定日までに入金がありません", "督促したのに入金がない"},
        {CDemand::kAlertResignation, 10, "辞任予告をしたのに連絡がありません", "辞任予告をして一定期間たった"},
    };
    for (const Rule& r : builtIn) {
        auto* rule = new CPenaltyRule;
        rule->Kind = r.kind;
        rule->Days = r.days;
        rule->AlertText = r.text;
        rule->Description = r.description;
        rules.Add(rule);
    }
    defaultsSet = 1;
    fileTime = CTime(SystemClock::Now());
    // No file was read: the rules this PC starts from are what its save measures its changes against,
    // so that another PC's saved rules are not taken for this PC's changes.
    if (m_base.read.empty()) m_base.entries = EntriesOf(RulesOf(rules), kRuleIdentity);
}

// Parses into a list of its own and replaces the rules only once the whole file was read, so a
// failure at any point leaves the current rules untouched.
int CPenaltyRuleList::Load(const CString& otherFolder) {
    const CString path = RulePath(otherFolder);
    CFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary, &error)) {
        if (error.m_cause == CFileException::fileNotFound) {
            m_base.read.clear();  // nothing on disk: the rules this PC starts from are the base
            m_base.entries.clear();
        }
        if (error.m_cause != CFileException::fileNotFound) AfxMessageBox(error.GetErrorMessage(), MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    try {
        CRecList<CPenaltyRule> read;
        std::vector<BYTE> bytes((size_t)file.GetLength());
        // Cut to the bytes really read: after a short read the zeros left at the end would
        // otherwise be parsed as rule data.
        bytes.resize(bytes.empty() ? 0 : file.Read(bytes.data(), (UINT)bytes.size()));
        CMemFile mem(bytes.data(), bytes.size());
        CArchive ar(&mem, CArchive::load);
        read.SerializeList(ar, kMaxRules, CPenaltyRule::kMinDiskSize);
        ar.Close();
        CFileStatus status;
        if (file.GetStatus(status)) fileTime = status.m_mtime;
        file.Close();
        rules.DeleteAll();
        for (INT_PTR i = 0; i < read.GetSize(); ++i) rules.Add(read[i]);
        // The pointers now belong to rules as well; letting go of them here without deleting keeps
        // them from being freed twice.
        read.RemoveAll();
        // Must follow the refill above, since it takes the base entries from the rules now in the
        // list.
        KeepAsRead(std::move(bytes));
        m_base.notes.Tell(path);
        return 1;
    } catch (const CArchiveException&) {
        file.Abort();
        // With the read bytes gone, a following SetDefaults makes the built-in rules the base of
        // the next merge.
        m_base.read.clear();
        m_base.entries.clear();
        // A damaged file gives no rule: the built-in rules serve alone.
        AfxMessageBox("アラートの設定ファイル(ALART.LST)が壊れているため、標準のアラート設定を使います。",
                      MB_OK | MB_ICONEXCLAMATION);
        return 0;
    } catch (const CFileException& e) {
        // The base is kept here, unlike for a damaged file: if an earlier read left one,
        // SetDefaults does not replace it.
        file.Abort();
        AfxMessageBox(e.GetErrorMessage(), MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
}

CString CPenaltyRuleList::ToBytes() const {
    CMemFile mem;
    CArchive ar(&mem, CArchive::store);
    const_cast<CRecList<CPenaltyRule>&>(rules).SerializeList(ar);
    // Closing flushes the archive's buffer into the memory file; read before that, the data could
    // lack its end.
    ar.Close();
    const auto& data = mem.Data();
    return CString(std::string(data.begin(), data.end()));
}

void CPenaltyRuleList::KeepAsRead(std::vector<BYTE> bytes) {
    KeepListBase(m_base, std::move(bytes), RulesOf(rules), kRuleIdentity);
}

int CPenaltyRuleList::Save(const CString& otherFolder) {
    const CString path = RulePath(otherFolder);
    std::vector<CPenaltyRule*> mine = RulesOf(rules);
    rules.RemoveAll();  // the merge takes them or deletes them
    const bool saved = SaveMergedList(path.GetString(), mine, m_base, kRuleIdentity, kMaxRules);
    // Put back before the result is looked at: the list was emptied for the merge, so returning
    // first on a failed save would lose the rules from memory.
    for (CPenaltyRule* r : mine) rules.Add(r);
    if (!saved) return 0;
    CFileStatus status;
    if (CFile::GetStatus(path, status)) fileTime = CTime(status.m_mtime.GetTime() + 3);
    return 1;
}

void CPenaltyRuleList::Release(const CString& otherFolder) {
    m_base.notes.Release(RulePath(otherFolder));
}

void CPenaltyRuleList::Forget(const CString& otherFolder) {
    // Has to come first, because the notes it releases are part of the base that is reset below.
    Release(otherFolder);
    rules.DeleteAll();
    m_base = CListBase();
    fileTime = CTime(0);
    defaultsSet = 0;
}

void CPenaltyRuleList::EnsurePresent(const CString& otherFolder) {
    // Rules already present are used without looking at the file again. A file that reads well but
    // holds no rule counts as loaded, so the built-in rules do not step in and the next call reads
    // it again.
    if (rules.GetSize() > 0) return;
    if (!Load(otherFolder)) SetDefaults();
}

int GetOverdueDays(const CDemand& d, const CDate& today) {
    int overdue = 0;
    const int now = today.GetDayNumber();
    for (INT_PTR i = 0; i < d.bills.GetSize(); ++i) {
        const CBillMonth* b = d.bills[i];
        // An invoice due today is not overdue yet. With unpaid invoices due on the 10th and the
        // 20th and today the 25th, the result is 15, the oldest one's days.
        if (!b || b->IsPaid() || !b->PayLimit.IsBefore(today)) continue;
        int days = now - b->PayLimit.GetDayNumber();
        if (days > overdue) overdue = days;
    }
    return overdue;
}

// Tries three sources in turn: a rule matching the alert already set, then arrears counted from
// the invoices, then a waiting text for the set alert. Text and result start as "nothing", so a
// case that none of them fits returns 0.
int GetAlertText(CDemand& d, const CPenaltyRuleList& list, CString& text, int flags) {
    const CDate today = Today();
    const auto& rules = list.rules;
    text = "特にありません";
    int result = 0;
    if (d.alertSet == 1) {
        // An arrears alert answers to flag 1, the other kinds to flag 2, so a caller asking for
        // one group does not get the other's rule text.
        const int asked = d.alertKind == CDemand::kAlertArrears ? 1 : 2;
        // Runs from the end, so where several rules of one kind fit, the last in the list wins.
        for (INT_PTR i = rules.GetSize() - 1; i >= 0; --i) {
            const CPenaltyRule* r = rules[i];
            if (!r || r->Kind != d.alertKind || !(flags & asked)) continue;
            const int elapsed = today.GetDayNumber() - d.alertDate.GetDayNumber();
            // The rule's text shows from the alert date through Days days after it: with 1 June
            // and 7 days, from 1 to 8 June. Before and after that the search goes on below.
            if (!today.IsBefore(d.alertDate) && elapsed <= r->Days) {
                text = r->AlertText;
                return 1;
            }
        }
    }
    if (flags & 1) {
        const int overdue = GetOverdueDays(d, today);
        // An alert whose date is today or still to come holds back the arrears text, so a debtor
        // with a running promise is not reported as in arrears.
        if (overdue > 0 && (d.alertSet == 0 || d.alertDate.IsBefore(today))) {
            text = "滞納が発生しています";
            result = 1;
            for (INT_PTR i = rules.GetSize() - 1; i >= 0; --i) {
                const CPenaltyRule* r = rules[i];
                // A rule covers arrears up to its Days: with 7, an invoice 1 to 7 days late gets
                // the rule's text, while from 8 days on the general text above stays. A match also
                // writes to the demand, so this query can change the case.
                if (r && r->Kind == CDemand::kAlertArrears && r->Days >= overdue) {
                    text = r->AlertText;
                    d.alertKind = CDemand::kAlertArrears;
                    d.alertSet = 1;
                    return 1;
                }
            }
        }
    }
    // With both flags given, this replaces the general arrears text set above; the result is 1
    // either way.
    if ((flags & 2) && d.alertSet == 1) {
        if (d.alertKind == CDemand::kAlertArrears || d.alertKind == CDemand::kAlertDemand) {
            text = "（債務者からの入金待ち）";
        } else if (d.alertKind == CDemand::kAlertResignation) {
            text = "（辞任予告の反応待ち）";
        } else {
            text = FormatDate(d.alertDate);
            if (!text.IsEmpty()) text += " ";
            text += d.alertMessage;
        }
        return 1;
    }
    return result;
}

const char kAlertListHeader[] = "管理番号,債務者名,読み,メールアドレス,担当,アラート内容,延滞日数,支払日\r\n";

CString BuildAlertListLine(const CCust& cust, const CString& alertText, const CDate& today) {
    const int days = GetOverdueDays(cust.Demand, today);
    CString line;
    // The order must match kAlertListHeader. The days are the one unquoted column, and the pay day
    // is left blank when nothing is overdue. The casts are needed because %s takes a plain char
    // pointer through the variable arguments.
    line.Format("%s,%s,%s,%s,%s,%s,%d,%s\r\n", (const char*)QuotedField(cust.NumberID), (const char*)QuotedField(cust.Name),
                (const char*)QuotedField(cust.Yomi), (const char*)QuotedField(cust.EMail), (const char*)QuotedField(cust.staffInCharge),
                (const char*)QuotedField(alertText), days, (const char*)QuotedField(days > 0 ? cust.Demand.PayDay : CString()));
    return line;
}

bool RequireAlertSet(const CDemand& d) {
    if (d.alertSet != 0) return true;
    AfxMessageBox("アラートは設定されていません。\n通常の滞納関係は自動で設定されます。", MB_OK);
    return false;
}

bool ClearAlert(CDemand& d, const CString& nowText, CString& logLine) {
    if (!RequireAlertSet(d)) return false;
    // Only the flag is cleared; kind, date and message stay, and GetAlertText does not use the
    // kind or message while the flag is 0. The case is not marked modified here, as only its
    // demand is at hand.
    d.alertSet = 0;
    logLine.Format("%sにアラートを解除\r\n", (const char*)nowText);
    return true;
}

void RecordPromise(CCust& cust, const CString& nowText, const CString& dateText, const CDate* date,
                   const CString& memo, int choice) {
    CDemand& d = cust.Demand;
    CString line;
    line.Format("★[債務者](%s)", (const char*)nowText);
    // The alert waits for the date promised, or for none: an earlier date left in place would still
    // be shown and counted after the clerk took it away.
    if (date) {
        line += dateText + "まで";
        d.alertDate = *date;
    } else {
        d.alertDate = CDate();
    }
    line += memo;
    d.alertMessage = memo;
    if (choice == 0) {
        line += "支払う。";
        d.alertKind = CDemand::kAlertDemand;
    } else {
        line += "連絡する。";
        d.alertKind = CDemand::kAlertNotice;
    }
    d.alertSet = 1;
    // Put in front of the old text, so the log reads newest first.
    cust.caseLog = line + "\r\n" + cust.caseLog;
    cust.SetModified();
}

// Takes the first matching rule, while GetAlertText takes the last. With 10 days set on 1 June the
// alert date is 11 June; asked with flag 2, GetAlertText gives the waiting text until then and the
// rule's text from 11 to 21 June.
bool SetResignationNotice(CDemand& d, const CPenaltyRuleList& list, const CDate& today) {
    for (INT_PTR i = 0; i < list.rules.GetSize(); ++i) {
        const CPenaltyRule* r = list.rules[i];
        if (!r || r->Kind != CDemand::kAlertResignation) continue;
        // A negative number of days counts as 0, so the alert date is never before today.
        d.alertDate = today.AddDays(r->Days > 0 ? r->Days : 0);
        d.alertKind = CDemand::kAlertResignation;
        d.alertSet = 1;
        return true;
    }
    return false;
}
