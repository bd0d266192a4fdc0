// The negotiation-memo list (32815): memo header lines of every case, or per creditor due for its
// next negotiation the newest memo about it, sorted by date into a text file opened on the desktop.
#pragma once

#include <memory>
#include <vector>

#include "core/Object.h"
#include "core/String.h"
#include "gui/Controls.h"
#include "gui/Dialog.h"
#include "model/AppServices.h"

class CDebtorList;

// One line of the list.
class CHis : public CObject {
public:
    CHis(LONGLONG t, const CString& s) : time(t), text(s) {}
    LONGLONG time;
    CString text;
};
typedef std::vector<std::unique_ptr<CHis>> CHisList;

class CViewHistoryOption : public CDialog {
public:
    enum { IDD = 406, IDC_NEWEST = 1656, IDC_RECENT = 1403, IDC_DAYS = 1658, IDC_SPIN = 1021, IDC_TODAY = 1823 };
    explicit CViewHistoryOption(CWnd* parent = nullptr);
    int newestFirst = 0;
    int recentOnly = 0;
    int days = 0;
    CSpinButtonCtrl spin;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnRecent();
    afx_msg void OnToday();
    DECLARE_MESSAGE_MAP()
};

// The memo header lines of a case log ("☆" first, each ended by CR; text after the last CR is none).
std::vector<CString> MemoHeaderLines(const CString& caseLog);
// today: the "今日の交渉" list; otherwise the recent memo headers (days 0: all). Lines whose date
// cannot be read are left out and named in badDates.
CHisList BuildMemoList(const CCustPtrArray& cases, bool today, int days, LONGLONG now, std::vector<CString>& badDates);
// Descending with newestFirst, else ascending (the exchange order of the list).
void SortMemoList(CHisList& entries, bool newestFirst);
// Writes the list into "交渉メモ.txt" in a new private folder (0700) as a private file (0600);
// the path, or empty when it could not be written.
CString WriteMemoListFile(const CHisList& entries);

void OnNegotiationMemoList(CDebtorList& debtors, CWnd* frame);
