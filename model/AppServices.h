// What the engines (the case model, the common helpers and the subsystems to come) need of the
// application, declared as one small part per concern. The application fills one CAppServices at
// start-up; it derives from every part, and AppServices() reaches it.
//
// How to use and extend it:
// - Code reads only the part it needs through that part's accessor (OptionWords(), AppFolders(),
//   DateWriter(), ...), never the whole object, and a function that needs one part may take it as
//   a parameter. (`AppServices().flags` and the like still compile and read the same object.)
// - A test sets the fields of its own CAppServices (SetAppServices), or fakes just one part:
//       class CFixedDates : public CDateWriter { CString FormatDateTime(LONGLONG, bool) override; };
//       CFixedDates dates;
//       CServiceOverride<CDateWriter> use(dates);  // DateWriter() is the fake until the scope ends
// - A new concern is a new small class here (data members with their defaults, virtual functions
//   with a default that runs without the later subsystem), one base more of CAppServices, and one
//   accessor line at the end of this file. A subsystem that lands later replaces the default by
//   overriding in the application's services.
#pragma once

#include <functional>

#include "core/AfxTypes.h"
#include "core/Collections.h"
#include "core/String.h"

class CCust;
class CCustLock;
class CUserEnv;

typedef CTypedPtrArray<CObArray, CCust*> CCustPtrArray;

// The built-in organisation words (OnChu).
extern const char kDefaultOnChu[];
// True when the name holds 裁判所 or one of the comma-separated organisation words (empty words
// ignored): such a name is addressed 御中 rather than 様.
bool IsOrganisationName(const CString& name, const CString& words);

// Option words of section "env".
class COptionWords {
public:
    DWORD flags = 0;      // FLAGS
    DWORD extFlags = 0;   // EXTFLAGS
    int kabaraiRate = 501; // KabaraiRate: overpayment rate code (percent * 100 + 1; 0 unset)
    CString kugiri = "/"; // separator of numeric western dates
    int gridPoint = 12;
    int viewPoint = 12;
    CString tantou;       // PC operator name
    int moneyFormat = 0;  // document money-format setting (0: none)
    int dateFormat = 0;   // document date-format setting (0: none)
    int tax = 10;         // tax: consumption-tax rate in percent (0: none)
    int rateKeta = 2;     // RateKeta: decimals of the rehabilitation rates (2 to 10 are printed)
    CString onChu = kDefaultOnChu;  // OnChu: comma-separated words that mark an organisation's name
    int defPay = 525;     // DefPay: default transfer fee of a settlement plan (yen)
    int colWidth = 1300;  // ColWidth: creditor column width of the settlement proposal table (twips)
    CString csvOut;       // CsvOut: the folder where CSV files are saved first

    // True when name holds one of the organisation words (addressed 御中 rather than 様).
    bool IsOrganisationName(const CString& name) const;
};

// The folders of the office's files, without a trailing separator.
class CAppFolders {
public:
    CString dataFolder;   // DATA folder
    CString otherFolder;  // OTHER folder: profiles, option texts, maker lists
    CString templateFolder;
    CString docFolder;
};

// This PC as the case log names it.
class CWorkstation {
public:
    CString pcAddress;    // private IPv4 address text, written by GetLocalIPv4
};

// List files changed since they were read.
class CListFileMarks {
public:
    DWORD dirtyMask = 0;  // one bit per list file to write at close and exit
};

// The main frame's debtor list and the one debtor lock.
class CDebtorAccess {
public:
    // Header-only records, slots may be null. Not owned here.
    CCustPtrArray* custList = nullptr;
    // The one debtor lock of the application. Not owned here.
    CCustLock* custLock = nullptr;
    // Asked with the debtor's name while another PC holds the debtor file: the application installs
    // dialog 461 (再試行 / キャンセル / 読取専用で開く); returns CCustLock::answerRetry, answerCancel
    // or answerReadOnly.
    std::function<int(const CString& name)> askWhenHeld;
    // askWhenHeld; without one installed, a Retry/Cancel message box with the same sentence.
    int AskWhenHeld(const CString& name) const;
    // Reads every folder level of custList that is not read yet (sub-folders never opened in the
    // tree, those kept out of bulk work too), so that it holds every debtor of the data folder.
    // step, when given, is told after each debtor file read: the files read so far and those
    // found so far (the second grows as folders are listed); false from it stops the reading,
    // and the hook then returns false. A folder whose name leaveOut (when given) names is not
    // read, nor anything below it.
    std::function<bool(const std::function<bool(int read, int found)>& step,
                       const std::function<bool(const CString& folderName)>& leaveOut)>
        readEveryFolder;
    // A progress window of the program's over long work on the debtors, with the text and, where
    // canStop, 中止: the step it gives shows the work (false once stopped) and keeps the window
    // until its last copy goes.
    std::function<std::function<bool(int done, int total)>(const char* text, bool canStop)> progress;
    // 1 while a workflow menu or the batch window is open (the list view's minute timer reads it).
    int caseWindowOpen = 0;
};

// Moments as text.
class CDateWriter {
public:
    virtual ~CDateWriter() = default;
    // A moment as text by the date-output style (the common date formatter, which the application
    // installs); dateOnly leaves out the time of day. The default writes a plain western form.
    virtual CString FormatDateTime(LONGLONG moment, bool dateOnly);
};

// The postal-code directory. Defaults: directory not loaded.
class CPostalDirectory {
public:
    virtual ~CPostalDirectory() = default;
    // See the address helpers.
    virtual bool AddPrefecture(CString& address, CString& prefecture);
    virtual CString ListAddressCandidates(const CString& text);
};

// Numbers of the creditor database.
class CCreditorIds {
public:
    virtual ~CCreditorIds() = default;
    // A creditor id that no creditor record or claim uses yet.
    virtual int NewCreditId();
};

// The creditor database's search targets and the office it starts from.
class CCreditSearch {
public:
    // Search-target prefectures ("COND", empty pieces dropped) and their comma-separated text.
    CStringArray searchTargets;
    CString searchTargetText;
    CString officeAddress;  // the signed-in user's office address (empty until the shell fills it)
};

// Pane 0 of the main frame's status bar.
class CStatusText {
public:
    virtual ~CStatusText() = default;
    // The default shows nothing.
    virtual void SetStatusText(const char* text);
};

// The current user profile (USER.ENV and its record).
class CUserProfile {
public:
    CUserProfile();
    virtual ~CUserProfile();
    CUserProfile(const CUserProfile&) = delete;
    CUserProfile& operator=(const CUserProfile&) = delete;
    // The holder of the current slot's record; owned here.
    CUserEnv& Users() { return *m_users; }

private:
    CUserEnv* m_users;
};

class CAppServices : public COptionWords,
                     public CAppFolders,
                     public CWorkstation,
                     public CListFileMarks,
                     public CDebtorAccess,
                     public CDateWriter,
                     public CPostalDirectory,
                     public CCreditorIds,
                     public CCreditSearch,
                     public CStatusText,
                     public CUserProfile {
public:
    CAppServices();
    virtual ~CAppServices();

private:
    CCustPtrArray m_ownList;
};

// The application's services; never null.
CAppServices& AppServices();
// Installs another instance (not owned); nullptr restores the default one.
void SetAppServices(CAppServices* services);

// One part of the services: the installed CAppServices' own, unless a test replaced that part.
template <class Part>
Part*& ServicePartOverride() {
    static Part* part = nullptr;
    return part;
}
template <class Part>
Part& ServicePart() {
    Part* p = ServicePartOverride<Part>();
    return p ? *p : static_cast<Part&>(AppServices());
}
// Replaces one part for the life of this object.
template <class Part>
class CServiceOverride {
public:
    explicit CServiceOverride(Part& fake) : m_previous(ServicePartOverride<Part>()) { ServicePartOverride<Part>() = &fake; }
    ~CServiceOverride() { ServicePartOverride<Part>() = m_previous; }
    CServiceOverride(const CServiceOverride&) = delete;
    CServiceOverride& operator=(const CServiceOverride&) = delete;

private:
    Part* m_previous;
};

inline COptionWords& OptionWords() { return ServicePart<COptionWords>(); }
inline CAppFolders& AppFolders() { return ServicePart<CAppFolders>(); }
inline CWorkstation& Workstation() { return ServicePart<CWorkstation>(); }
inline CListFileMarks& ListFileMarks() { return ServicePart<CListFileMarks>(); }
inline CDebtorAccess& DebtorAccess() { return ServicePart<CDebtorAccess>(); }
inline CDateWriter& DateWriter() { return ServicePart<CDateWriter>(); }
inline CPostalDirectory& PostalDirectory() { return ServicePart<CPostalDirectory>(); }
inline CCreditorIds& CreditorIds() { return ServicePart<CCreditorIds>(); }
inline CCreditSearch& CreditSearch() { return ServicePart<CCreditSearch>(); }
inline CStatusText& StatusText() { return ServicePart<CStatusText>(); }
inline CUserEnv& UserEnv() { return ServicePart<CUserProfile>().Users(); }
