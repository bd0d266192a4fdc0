// CCust: one debtor case, the root record of its debtor file "%X.CUS": the debtor's personal data,
// the flag word with the processing stage, the case log, the household budgets and every record of
// the case (claims, plans, documents, bankruptcy, rehabilitation, billing, assets, heir, fees).
#pragma once

#include <memory>
#include <vector>

#include "core/Archive.h"
#include "core/File.h"
#include "core/SafeFile.h"
#include "core/Object.h"
#include "core/String.h"
#include "core/Time.h"
#include "model/Account.h"
#include "model/Date.h"
#include "model/Demand.h"
#include "model/Extra.h"
#include "model/HensaiPlan.h"
#include "model/RecordList.h"
#include "model/Resche.h"
#include "model/Saikens.h"
#include "model/StockItem.h"
#include "model/Successor.h"

class CException;

// The case files a command could not read, named once when the command ends: a command that reads
// many cases (and reads some of them more than once) opens one; each file it could not read is
// shown once, by its path, with the first cause met. Without one open, a read error is shown as it
// is met. Collectors opened within another add to the outer one, which alone shows.
class CCaseReadErrors {
public:
    CCaseReadErrors();
    ~CCaseReadErrors();
    CCaseReadErrors(const CCaseReadErrors&) = delete;
    CCaseReadErrors& operator=(const CCaseReadErrors&) = delete;
    // Shows the files met since the last Show and not named yet by this collector (only when it is
    // the outer one): for a dialog that reads again at each click and names each file once.
    void Show();
    // Takes the read error of path into the open collector; false when none is open. leftOut: the
    // command went on without the case. debtor: the name the command knows the case by, shown beside
    // its file (empty: the file alone).
    static bool Take(const CString& path, const CString& why, bool leftOut, const CString& debtor = CString());
    // True when the open collector met path (it is named, or will be, as a file that cannot be read).
    static bool Met(const CString& path);

private:
    struct Failure {
        CString path;
        CString why;
        CString debtor;
    };
    CCaseReadErrors* m_outer;
    std::vector<Failure> m_met;
    std::vector<CString> m_named;
    bool m_leftOut = false;
};
class CItem;
class CSaiItem;
class CBillMonth;

// A take-back record of a statement row written whole by an earlier version for a mark too long for a
// log line is cut with the line: what the line keeps of the mark, at least this many bytes (the line's
// head and the amount take far less of its 4095), still names the row by its start.
constexpr int kTakenBackCutMarkKept = 3000;
// The remark a bank statement row's receipt is given begins so, and so does the mark of its row that a
// take-back record names.
inline constexpr char kStatementRowNoteHead[] = "入金消込 ";

class CCust : public CObject {
    DECLARE_SERIAL(CCust)
public:
    enum : DWORD {
        flagCreditorsEntered = 0x1,
        flagFeeCommitmentMade = 0x2,
        flagHouseholdEntered = 0x4,
        flagPlanProposalMade = 0x10,
        flagWithdrawn = 0x40,
        flagNoBackup = 0x80,      // in memory only
        flagHeaderOnly = 0x100,   // in memory only
        flagSearchMark = 0x800,
        flagCheckMark = 0x08000000,
        stageMask = 0x70000000,
        flagModified = 0x80000000u,  // in memory only
    };
    enum { stageShift = 28 };
    enum { kVersion = 12 };
    // flags2: the notice of representation is not to be made yet.
    enum : DWORD { flag2NoNoticeYet = 0x40000 };

    CCust();
    CCust(const CCust&) = delete;
    CCust& operator=(const CCust&) = delete;
    ~CCust() override;

    void Serialize(CArchive& ar) override;
    // Reads fields 1 to 18 only (up to the case log) and marks the case header-only (0x100, 0x80).
    void SerializeHeader(CArchive& ar);
    // Opens the file for reading and reads its header into this case, a record just made (a list
    // entry; the fields after the header keep what they hold); filePath is set. Returns false with
    // the error's description in *error when the file cannot be read (the record then holds what
    // was read before the error); *nameRead gets the debtor's name as far as it was read,
    // *openFailed tells a file that could not be opened.
    bool LoadHeader(const char* path, CString* error = nullptr, CString* nameRead = nullptr,
                    bool* openFailed = nullptr);
    void CopyFrom(const CCust& src);
    // As CopyFrom, taking src's lists and texts instead of copying them (a case just read that
    // replaces this one's contents); src is left to be thrown away.
    void MoveFrom(CCust& src);

    // The smallest version that holds every field not at its default, never below the held one
    // (nor below 4): what the next save writes, so that no filled field is dropped.
    int GetWriteVersion() const;

    void SetModified() { flags |= flagModified; }
    bool IsModified() const { return (flags & flagModified) != 0; }
    bool IsHeaderOnly() const { return (flags & flagHeaderOnly) != 0; }
    int GetStage() const { return (int)((flags & stageMask) >> stageShift); }
    void SetStage(int stage) { flags = (flags & ~(DWORD)stageMask) | ((DWORD)(stage & 7) << stageShift); }

    // The case's folder below the document folder: docFolderName when it is one plain path
    // component, else the id as "%08X".
    CString GetDocFolderName() const;
    // Reads the debtor's photo (photoFile) when it is a regular picture file (JPEG, PNG, GIF or BMP)
    // of at most kMaxPhotoBytes; false and no data otherwise.
    static constexpr long kMaxPhotoBytes = 20L * 1024 * 1024;
    bool ReadPhoto(std::vector<BYTE>& data) const;

    // --- debtor file (load and save) ---
    // 1 when the case was read again from filePath (newer than Modified, or force), else 0.
    int ReloadIfNewer(bool force);
    // Writes the case to filePath; false when the file could not be opened and the user gave up.
    bool SaveToFile();
    // Serializes the whole case into memory, then writes it through `file` from offset 0, truncates
    // it to the new length and flushes. Clears the modified mark and takes Modified from the file time
    // (+3 s) only when all of that succeeded. File and archive errors propagate. When the file is no
    // longer the one this PC last read or wrote (fileSeen), nothing is written: the case goes to a
    // side file "<title>.<yyyymmdd-hhmmss>.SAV" beside it, the user is told which, and false returns.
    bool WriteThrough(CFile& file);
    // Reads the case again from filePath (force), a journal left by an interrupted save put back
    // through held, the file this process holds for writing; as ReloadIfNewer(true) without it.
    int ReloadThrough(CFile* held);
    // The whole case of path in a new record, read as ReloadIfNewer(true) reads it (a journal left
    // by an interrupted save put back, a read error shown); null when it cannot be read. For a
    // list-wide read that looks at a few fields of each case and keeps none.
    static std::unique_ptr<CCust> ReadWhole(const CString& path);

    // --- case operations ---
    CSaikens* FindSaikensById(int key) const;
    int FindSaikensIndexById(int key) const;
    CCredit* FindCreditBySaikensId(int key) const;
    CHensaiPlan* FindHensaiPlanById(int key) const;
    int FindItemIndexById(int key) const;
    CSaiItem* FindSaiItemById(int key) const;
    // The invoice of the year and month of date, searching from the newest; null when none.
    CBillMonth* FindBillMonth(const CDate& date) const;
    // The billing document date of a document made outside the billing pages: the month of the
    // invoice those pages show as current on today (this month's, else the newest invoice's), else
    // today; the day is today's within today's month, else the 1st.
    CDate CurrentInvoiceDate(const CDate& today) const;
    // The first remittance of a claim (0: the office's fee) for a year and month; null when none.
    CSendPlan* FindRemittance(int claimId, int year, int month) const;

    // Every date text the clerk typed with a two-digit year gets its year in full, as it read in
    // writtenIn (the year of the save that wrote it), so that no later year reads it a century off.
    void WriteTwoDigitYearsInFull(int writtenIn);
    void AddLogLine(const char* text);
    // Puts the case log as the clerk edited it in a log box in place of the case's, keeping the lines
    // that record a statement row's money taken back (one the edit dropped or changed comes back at the
    // log's oldest end): without them the row would be posted again.
    // So does a record an earlier version wrote whole, its line cut short of its end (one keeping at
    // least kTakenBackCutMarkKept bytes of a mark that begins as a row's does), and a record the clerk
    // typed a note after. A record whose mark holds a line end runs over its lines; one the box gives
    // back in other bytes (its line ends, characters it shows otherwise) keeps its own.
    void SetEditedLog(const CString& edited);
    CString GetLatestLogLine() const;
    CString GetWorkflowName() const;
    CString GetCompletedStageText() const;
    COLORREF GetListRowColor() const;
    CString GetKeyDateText() const;
    CString BuildProgressList() const;

    // --- stored fields, in file order ---
    BYTE version = kVersion;
    int ID = 0;
    DWORD flags = 0;
    DWORD flags2 = 0;
    CString Name;
    CString Yomi;
    CString Postcode;
    CString Address1;
    CString Address2;
    CString Birthday;
    CString Tel;
    CString Born;
    CString Comment;
    int FlagCorp = 0;
    CString PresidentName;
    CTime Created = CTime(0);
    CTime Modified = CTime(0);
    CString caseLog;  // newest line first, lines ended by CR LF
    // end of the header
    BYTE StartHensaiFlag = 0;
    BYTE HensaiWakaiOnlyFlag = 0;
    int PayableOnMonth = 0;
    int PayableOnSummerBonus = 0;
    int PayableOnWinterBonus = 0;
    BYTE MonthOfSummerBonus = 7;
    BYTE MonthOfWinterBonus = 12;
    CExtra Bankruptcy;
    BYTE extraByte1 = 0;
    BYTE extraByte2 = 0;
    CRecList<CSaikens> CreditList;
    CRecList<CRecPay> Housekeeping1;
    // version 2
    CRecList<CRecPay> Housekeeping2;
    CString Chousabi1;
    CString Chousabi2;
    CRecList<CHensaiPlan> PlanList;  // version 1, after the budgets
    CString staffInCharge;
    // version 3
    CAccount secondAccount;
    CTime investigationDeadline = CTime(0);
    CRecList<CBunsho> documentsMade;
    // version 4
    CResche Reschedule;
    // version 5
    CString OldAddress;
    CString OldName;
    CString Jininbi;
    CString Introduce;
    int overpaymentRateCode = 0;
    int FlagCorva = 0;
    // version 6
    CDemand Demand;
    // version 7
    CRecList<CStockItem2> stockItems;
    // version 8
    CString Houshin;
    CString MobilePhone;
    CString EMail;
    CString EmergencyAddress;
    CString EmergencyTel;
    CString OfficeName;
    int depositBalance = 0;
    CString Attention;
    CString Agreement;
    CString Counter;
    CString Juninbi;
    CString OfficeTel;
    CString photoFile;
    CAccount transferAccount;
    // version 9
    CSuccessor Successor;
    // version 10
    CExtendFee FeeCalc;
    // version 11
    CString NumberID;
    CString Sex;
    CString ChoushuTantou;
    CString caseEndDate;
    CString CheckMark;
    CString KeiyakuMethod;
    // version 12
    CString oldNameYomi;
    CString checker;
    CString docFolderName;
    CString staffStartDate;
    CString sendToPostcode;
    CString sendToAddress;

    // --- never stored ---
    CString filePath;
    CDate receiptDate = CDate(0, 0, 0);
    LONGLONG sortKey = 0;        // scratch key of the debtor list's sort; not copied
    int rememberedClaimRow = 0;
    // Set while the case is shown read-only because another PC holds it; such a case is never
    // written. Not copied.
    bool openedReadOnly = false;
    // The file as this PC last read or wrote it; unknown for a case not read from its file yet.
    // Not copied.
    FileIdentity fileSeen;
    // A case known by its head that took the fields the debtor list shows past the head from one
    // whole read of its file (app/DataFolder.h); a head read again forgets them. Not copied.
    bool listFieldsRead = false;

    // Bounds on the lists of a case read from a file.
    static constexpr int kMaxClaims = 100000;
    static constexpr int kMaxBudgetItems = 100000;
    static constexpr int kMaxPlans = 100000;
    static constexpr int kMaxDocuments = 1000000;
    static constexpr int kMaxStockItems = 100000;

private:
    void SerializeHeaderFields(CArchive& ar);
    // True when the changes went to a side file. Without one the clerk is told they are not saved,
    // unless quietly is set (the caller offers the save again instead).
    bool KeepChangesAside(const std::vector<BYTE>& data, bool quietly = false);
    std::vector<BYTE> StoreToBytes();
    // Writes the case as a new file where none exists: 0, EEXIST when a file took the name first, or
    // the errno value of a file that could not be made; throws when the write fails. Nothing is left
    // behind on failure.
    int WriteNewFile();
    // Reload with a report of whether a read error message was already shown.
    // held: the file this process holds for writing, through which a journal left by an interrupted
    // save is put back.
    int Reload(bool force, bool* errorShown, CFile* held = nullptr);
    friend class CCustLock;
};

// An error's description as the debtor file's messages show it: at most 1024 bytes, whole characters.
// A regular picture file (JPEG, PNG, GIF or BMP) of bounded size read whole; false and empty otherwise.
bool ReadPictureFile(const char* fileName, std::vector<BYTE>& data);

CString ErrorDescription(const CException& e);

// Refreshes the application's text of this PC's private IPv4 address; 1 when the address list
// was read, else 0.
int GetLocalIPv4();

// One entry of the PC's interface list; addresses in host byte order (192.168.0.1 is 0xC0A80001).
struct CIPv4Interface {
    DWORD address = 0;
    DWORD netmask = 0;
    bool up = true;
    bool loopback = false;
    bool ipv4 = true;
};
// The address text GetLocalIPv4 picks from an interface list: the last private address taken
// (192.168.0.0/16 with a 255.255 mask, or 172.16.0.0/12), else "IPアドレスが不明です".
CString PickPrivateIPv4(const std::vector<CIPv4Interface>& list);
