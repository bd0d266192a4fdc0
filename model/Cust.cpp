#include "model/Cust.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "core/FileTime.h"
#include "core/Paths.h"
#include "core/SafeFile.h"
#include "model/AppServices.h"
#include "model/CaseFiles.h"
#include "model/JournalledFile.h"

#include "core/MessageBox.h"

IMPLEMENT_SERIAL(CCust, CObject, 1)

namespace {

// Smallest size on disk of one list element, so a count read from a file is bounded by the bytes left.
template <class T>
constexpr int MinDiskSize() {
    if constexpr (requires { T::kMinDiskSize; })
        return T::kMinDiskSize;
    else
        return 1;
}

template <class T>
void SerializeRecList(CArchive& ar, CRecList<T>& list, int maxCount) {
    list.SerializeList(ar, maxCount, MinDiskSize<T>());
}

constexpr DWORD kNeverStored = CCust::flagModified | CCust::flagHeaderOnly | CCust::flagNoBackup;

// A file's modification time alone: CFile's status also makes the file's full name, a system call
// for each folder of its path, which a read of every case of an office pays for nothing.
bool ModifiedTimeOf(const CFile& file, CTime& mtime) {
    struct stat st;
    if (file.GetNativeHandle() < 0 || fstat(file.GetNativeHandle(), &st) != 0) return false;
    mtime = CTime((__time64_t)st.st_mtime);
    return true;
}

// The year a case's stored two-digit years were written in: the year of the save stamp the file
// keeps, else this year, as such a year was always read. A stamp after this year (a clock set ahead)
// or in the first year of moments or of archive times (a clock never set, a file time lost in a copy
// and kept as the stamp by a later save) names no save.
int SavedYear(const CTime& saved) {
    CDate today;
    today.SetToday();
    if (saved.GetTime() > 0) {
        const int year = saved.GetYear();
        if (year > 1980 && year <= today.GetYear()) return year;
    }
    return today.GetYear();
}

}  // namespace

void CCust::WriteTwoDigitYearsInFull(int writtenIn) {
    // Every field that keeps a date as the clerk typed it: a two-digit year read later in another
    // year's window would name another century.
    auto full = [writtenIn](CString& text) { WriteTwoDigitYearInFull(text, writtenIn); };
    for (CString* f : {&Birthday, &Chousabi1, &Chousabi2, &Jininbi, &Juninbi, &caseEndDate, &staffStartDate,
                       &Bankruptcy.dischargeOpinionPeriod, &Bankruptcy.dischargeFinalDate, &Successor.birthDate,
                       &Successor.inheritanceDate})
        full(*f);
    for (int i = 0; i < CreditList.GetSize(); ++i) {
        CSaikens* s = CreditList[i];
        if (!s) continue;
        for (CString* f : {&s->contractDateText, &s->nextNegotiationDate, &s->settlementSentDate,
                           &s->settlementReceivedDate, &s->overpaymentReceipt, &s->answerDeadline, &s->briefDeadline})
            full(*f);
        for (int g = 0; g < s->guarantors.GetSize(); ++g)
            if (s->guarantors[g]) full(s->guarantors[g]->birthday);
        for (int h = 0; h < s->courtLog.GetSize(); ++h)
            if (s->courtLog[h]) full(s->courtLog[h]->briefDeadline);
    }
    for (int i = 0; i < Bankruptcy.debtItems.GetSize(); ++i) {
        CItem* it = Bankruptcy.debtItems[i];
        if (!it) continue;
        for (CString* f : {&it->borrowDate, &it->lastRepaymentDate, &it->dueDate, &it->lastBorrowDate,
                           &it->guarantorBirthDate, &it->dismissalDate, &it->referenceDate})
            full(*f);
    }
    for (int i = 0; i < Reschedule.claims.GetSize(); ++i) {
        CSaiItem* it = Reschedule.claims[i];
        if (!it) continue;
        for (CString* f : {&it->Todokedebi, &it->Igimoushitatebi, &it->Keiyakubi}) full(*f);
    }
    for (int i = 0; i < Reschedule.liquidationItems.GetSize(); ++i) {
        CSeisanItem* it = Reschedule.liquidationItems[i];
        if (!it) continue;
        for (int m = 0; m < it->mortgages.GetSize(); ++m)
            if (it->mortgages[m]) full(it->mortgages[m]->Keiyakubi);
    }
}

CCust::CCust() = default;

CCust::~CCust() {
    // Lists and embedded records delete their own elements.
}

void CCust::SerializeHeaderFields(CArchive& ar) {
    ar >> ID >> flags >> flags2;
    ar >> Name >> Yomi >> Postcode >> Address1 >> Address2 >> Birthday >> Tel >> Born >> Comment;
    ar >> FlagCorp >> PresidentName >> Created >> Modified >> caseLog;
}

void CCust::SerializeHeader(CArchive& ar) {
    ar >> version;
    if (version == 0 || version > kVersion) ar.ThrowGeneric();
    SerializeHeaderFields(ar);
    WriteTwoDigitYearInFull(Birthday, SavedYear(Modified));
    flags = (flags & ~kNeverStored) | flagHeaderOnly | flagNoBackup;
    listFieldsRead = false;
}

bool CCust::LoadHeader(const char* path, CString* error, CString* nameRead, bool* openFailed) {
    CFile f;
    CFileException fe;
    if (openFailed) *openFailed = false;
    if (!f.Open(path, CFile::modeRead | CFile::shareDenyNone, &fe)) {
        if (error) *error = fe.GetErrorMessage();
        if (openFailed) *openFailed = true;
        return false;
    }
    // Straight into the record: a list build reads thousands of heads, and a copy made on the way
    // cost as much again.
    try {
        CArchive ar(&f, CArchive::load);
        SerializeHeader(ar);
    } catch (const CException& e) {
        if (error) *error = e.GetErrorMessage();
        if (nameRead) *nameRead = Name;
        return false;
    }
    filePath = path;
    return true;
}

int CCust::GetWriteVersion() const {
    int v = version < 4 ? 4 : version;
    auto need = [&v](int from, bool filled) {
        if (filled && v < from) v = from;
    };
    need(12, !oldNameYomi.IsEmpty() || !checker.IsEmpty() || !docFolderName.IsEmpty() ||
                 !staffStartDate.IsEmpty() || !sendToPostcode.IsEmpty() || !sendToAddress.IsEmpty());
    need(11, !NumberID.IsEmpty() || !Sex.IsEmpty() || !ChoushuTantou.IsEmpty() || !caseEndDate.IsEmpty() ||
                 !CheckMark.IsEmpty() || !KeiyakuMethod.IsEmpty());
    if (v < 10) need(10, !IsDefaultRecord(FeeCalc));
    if (v < 9) need(9, !IsDefaultRecord(Successor));
    if (v < 8)
        need(8, !Houshin.IsEmpty() || !MobilePhone.IsEmpty() || !EMail.IsEmpty() || !EmergencyAddress.IsEmpty() ||
                    !EmergencyTel.IsEmpty() || !OfficeName.IsEmpty() || depositBalance != 0 || !Attention.IsEmpty() ||
                    !Agreement.IsEmpty() || !Counter.IsEmpty() || !Juninbi.IsEmpty() || !OfficeTel.IsEmpty() ||
                    !photoFile.IsEmpty() || !IsDefaultRecord(transferAccount));
    need(7, stockItems.GetSize() > 0);
    if (v < 6) need(6, !IsDefaultRecord(Demand));
    need(5, !OldAddress.IsEmpty() || !OldName.IsEmpty() || !Jininbi.IsEmpty() || !Introduce.IsEmpty() ||
                overpaymentRateCode != 0 || FlagCorva != 0);
    return v;
}

void CCust::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        version = (BYTE)GetWriteVersion();
        ar << version << ID;
        flags &= ~(DWORD)flagNoBackup;
        ar << (DWORD)(flags & ~kNeverStored) << flags2;
        ar << Name << Yomi << Postcode << Address1 << Address2 << Birthday << Tel << Born << Comment;
        ar << FlagCorp << PresidentName << Created << Modified << caseLog;
        ar << StartHensaiFlag << HensaiWakaiOnlyFlag << PayableOnMonth << PayableOnSummerBonus
           << PayableOnWinterBonus << MonthOfSummerBonus << MonthOfWinterBonus;
        Bankruptcy.Serialize(ar);
        ar << extraByte1 << extraByte2;
        CreditList.SerializeList(ar);
        Housekeeping1.SerializeList(ar);
        Housekeeping2.SerializeList(ar);
        ar << Chousabi1 << Chousabi2;
        PlanList.SerializeList(ar);
        ar << staffInCharge;
        secondAccount.Serialize(ar);
        ar << investigationDeadline;
        documentsMade.SerializeList(ar);
        Reschedule.Serialize(ar);
        if (version >= 5) {
            ar << OldAddress << OldName << Jininbi << Introduce << overpaymentRateCode << FlagCorva;
        }
        if (version >= 6) Demand.Serialize(ar);
        if (version >= 7) stockItems.SerializeList(ar);
        if (version >= 8) {
            ar << Houshin << MobilePhone << EMail << EmergencyAddress << EmergencyTel << OfficeName
               << depositBalance << Attention << Agreement << Counter << Juninbi << OfficeTel << photoFile;
            transferAccount.Serialize(ar);
        }
        if (version >= 9) Successor.Serialize(ar);
        if (version >= 10) FeeCalc.Serialize(ar);
        if (version >= 11) ar << NumberID << Sex << ChoushuTantou << caseEndDate << CheckMark << KeiyakuMethod;
        if (version >= 12)
            ar << oldNameYomi << checker << docFolderName << staffStartDate << sendToPostcode << sendToAddress;
        return;
    }

    ar >> version;
    if (version == 0 || version > kVersion) ar.ThrowGeneric();
    SerializeHeaderFields(ar);
    flags &= ~kNeverStored;
    ar >> StartHensaiFlag >> HensaiWakaiOnlyFlag >> PayableOnMonth >> PayableOnSummerBonus >> PayableOnWinterBonus >>
        MonthOfSummerBonus >> MonthOfWinterBonus;
    Bankruptcy.Serialize(ar);
    // Older bankruptcy data kept its step progress in the case's flag word.
    if (Bankruptcy.version < 5) Bankruptcy.UpgradeStepFlags(flags);
    ar >> extraByte1 >> extraByte2;
    SerializeRecList(ar, CreditList, kMaxClaims);
    SerializeRecList(ar, Housekeeping1, kMaxBudgetItems);
    if (version >= 2) {
        SerializeRecList(ar, Housekeeping2, kMaxBudgetItems);
        ar >> Chousabi1 >> Chousabi2;
    }
    SerializeRecList(ar, PlanList, kMaxPlans);
    if (version >= 2) ar >> staffInCharge;
    if (version >= 3) {
        secondAccount.Serialize(ar);
        ar >> investigationDeadline;
        SerializeRecList(ar, documentsMade, kMaxDocuments);
    }
    if (version >= 4) Reschedule.Serialize(ar);
    if (version >= 5) ar >> OldAddress >> OldName >> Jininbi >> Introduce >> overpaymentRateCode >> FlagCorva;
    if (version >= 6) Demand.Serialize(ar);
    if (version <= 4)
        version = 4;
    else if (version >= 7)
        SerializeRecList(ar, stockItems, kMaxStockItems);
    if (version >= 8) {
        ar >> Houshin >> MobilePhone >> EMail >> EmergencyAddress >> EmergencyTel >> OfficeName >> depositBalance >>
            Attention >> Agreement >> Counter >> Juninbi >> OfficeTel >> photoFile;
        transferAccount.Serialize(ar);
    }
    if (version >= 9) Successor.Serialize(ar);
    if (version >= 10) FeeCalc.Serialize(ar);
    if (version >= 11) ar >> NumberID >> Sex >> ChoushuTantou >> caseEndDate >> CheckMark >> KeiyakuMethod;
    if (version >= 12) ar >> oldNameYomi >> checker >> docFolderName >> staffStartDate >> sendToPostcode >> sendToAddress;

    WriteTwoDigitYearsInFull(SavedYear(Modified));

    // The reload stamp: the file's time plus 3 seconds (an archive over memory has no file time).
    CFile* file = ar.GetFile();
    CTime mtime;
    if (file && !dynamic_cast<CMemFile*>(file) && ModifiedTimeOf(*file, mtime)) Modified = mtime + CTimeSpan(3);
}

namespace {

// Every field the copy carries, from a case kept (const: copied) or from one read to replace this
// one (moved: its lists change hands instead of being copied record by record).
template <class Source>
void AssignCase(CCust& to, Source& o) {
    AssignField(to.version, o.version);
    AssignField(to.ID, o.ID);
    AssignField(to.flags, o.flags);
    AssignField(to.flags2, o.flags2);
    AssignField(to.Name, o.Name);
    AssignField(to.Yomi, o.Yomi);
    AssignField(to.Postcode, o.Postcode);
    AssignField(to.Address1, o.Address1);
    AssignField(to.Address2, o.Address2);
    AssignField(to.Birthday, o.Birthday);
    AssignField(to.Tel, o.Tel);
    AssignField(to.Born, o.Born);
    AssignField(to.Comment, o.Comment);
    AssignField(to.FlagCorp, o.FlagCorp);
    AssignField(to.PresidentName, o.PresidentName);
    AssignField(to.Created, o.Created);
    AssignField(to.Modified, o.Modified);
    AssignField(to.caseLog, o.caseLog);
    AssignField(to.StartHensaiFlag, o.StartHensaiFlag);
    AssignField(to.HensaiWakaiOnlyFlag, o.HensaiWakaiOnlyFlag);
    AssignField(to.PayableOnMonth, o.PayableOnMonth);
    AssignField(to.PayableOnSummerBonus, o.PayableOnSummerBonus);
    AssignField(to.PayableOnWinterBonus, o.PayableOnWinterBonus);
    AssignField(to.MonthOfSummerBonus, o.MonthOfSummerBonus);
    AssignField(to.MonthOfWinterBonus, o.MonthOfWinterBonus);
    AssignField(to.Bankruptcy, o.Bankruptcy);
    AssignField(to.extraByte1, o.extraByte1);
    AssignField(to.extraByte2, o.extraByte2);
    AssignField(to.CreditList, o.CreditList);
    AssignField(to.Housekeeping1, o.Housekeeping1);
    AssignField(to.Housekeeping2, o.Housekeeping2);
    AssignField(to.Chousabi1, o.Chousabi1);
    AssignField(to.Chousabi2, o.Chousabi2);
    AssignField(to.PlanList, o.PlanList);
    AssignField(to.staffInCharge, o.staffInCharge);
    AssignField(to.secondAccount, o.secondAccount);
    AssignField(to.investigationDeadline, o.investigationDeadline);
    AssignField(to.documentsMade, o.documentsMade);
    AssignField(to.Reschedule, o.Reschedule);
    AssignField(to.OldAddress, o.OldAddress);
    AssignField(to.OldName, o.OldName);
    AssignField(to.Jininbi, o.Jininbi);
    AssignField(to.Introduce, o.Introduce);
    AssignField(to.overpaymentRateCode, o.overpaymentRateCode);
    AssignField(to.FlagCorva, o.FlagCorva);
    AssignField(to.Demand, o.Demand);
    AssignField(to.stockItems, o.stockItems);
    AssignField(to.Houshin, o.Houshin);
    AssignField(to.MobilePhone, o.MobilePhone);
    AssignField(to.EMail, o.EMail);
    AssignField(to.EmergencyAddress, o.EmergencyAddress);
    AssignField(to.EmergencyTel, o.EmergencyTel);
    AssignField(to.OfficeName, o.OfficeName);
    AssignField(to.depositBalance, o.depositBalance);
    AssignField(to.Attention, o.Attention);
    AssignField(to.Agreement, o.Agreement);
    AssignField(to.Counter, o.Counter);
    AssignField(to.Juninbi, o.Juninbi);
    AssignField(to.OfficeTel, o.OfficeTel);
    AssignField(to.photoFile, o.photoFile);
    AssignField(to.transferAccount, o.transferAccount);
    AssignField(to.Successor, o.Successor);
    AssignField(to.FeeCalc, o.FeeCalc);
    AssignField(to.NumberID, o.NumberID);
    AssignField(to.Sex, o.Sex);
    AssignField(to.ChoushuTantou, o.ChoushuTantou);
    AssignField(to.caseEndDate, o.caseEndDate);
    AssignField(to.CheckMark, o.CheckMark);
    AssignField(to.KeiyakuMethod, o.KeiyakuMethod);
    AssignField(to.oldNameYomi, o.oldNameYomi);
    AssignField(to.checker, o.checker);
    AssignField(to.docFolderName, o.docFolderName);
    AssignField(to.staffStartDate, o.staffStartDate);
    AssignField(to.sendToPostcode, o.sendToPostcode);
    AssignField(to.sendToAddress, o.sendToAddress);
    AssignField(to.filePath, o.filePath);
    AssignField(to.receiptDate, o.receiptDate);
    AssignField(to.rememberedClaimRow, o.rememberedClaimRow);
}

}  // namespace

void CCust::CopyFrom(const CCust& o) {
    if (&o != this) AssignCase(*this, o);
}

void CCust::MoveFrom(CCust& o) {
    if (&o != this) AssignCase(*this, o);
}

CString CCust::GetDocFolderName() const {
    // The name comes from a shared file: only one plain path component is taken.
    if (IsSinglePathComponent(docFolderName) && docFolderName.Find("..") < 0) return docFolderName;
    CString s;
    s.Format("%08X", (unsigned)ID);
    return s;
}

bool CCust::ReadPhoto(std::vector<BYTE>& data) const { return ReadPictureFile(photoFile, data); }

bool ReadPictureFile(const char* fileName, std::vector<BYTE>& data) {
    data.clear();
    CString name(fileName);
    if (name.IsEmpty()) return false;
    // The path comes from a shared file: take only a regular file of bounded size that starts like
    // a picture, never a device, a pipe or a folder.
    std::string path = ToNativePath(name);
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 || st.st_size > CCust::kMaxPhotoBytes) {
        return false;
    }
    CFile f;
    if (!f.Open(name, CFile::modeRead | CFile::shareDenyNone)) return false;
    try {
        data.resize((size_t)st.st_size);
        UINT n = f.Read(data.data(), (UINT)data.size());
        data.resize(n);
    } catch (const CFileException&) {
        data.clear();
        return false;
    }
    static const struct {
        const char* magic;
        size_t len;
    } kPictures[] = {{"\xFF\xD8\xFF", 3}, {"\x89PNG\r\n\x1A\n", 8}, {"GIF87a", 6}, {"GIF89a", 6}, {"BM", 2}};
    for (const auto& p : kPictures) {
        if (data.size() >= p.len && std::memcmp(data.data(), p.magic, p.len) == 0) return true;
    }
    data.clear();
    return false;
}

// ---- debtor file ----

CString ErrorDescription(const CException& e) {
    return e.GetErrorMessage().LeftWhole(1024);
}

int CCust::ReloadIfNewer(bool force) {
    bool shown = false;
    return Reload(force, &shown);
}

namespace {

enum class Snapshot { ok, failed, journal, cannotOpen, cancelled };

struct FileStamp {
    off_t size = -1;
    struct timespec mtime = {0, 0};
    bool operator==(const FileStamp& o) const {
        return size == o.size && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

FileStamp StampOf(const CFile& f) {
    FileStamp s;
    struct stat st;
    if (fstat(f.GetNativeHandle(), &st) == 0) {
        s.size = st.st_size;
        s.mtime = st.st_mtim;
    }
    return s;
}

// The case's id in a debtor file's first bytes (after the version byte): binds a save's journal
// to the case it was written for.
uint64_t CaseTagOf(const BYTE* p, size_t n) {
    if (n < 5) return 0;
    return (1ull << 32) | ((uint64_t)p[1] | (uint64_t)p[2] << 8 | (uint64_t)p[3] << 16 | (uint64_t)p[4] << 24);
}

// Asked while another PC keeps the file's write-in-progress mark past the wait.
bool AskRetryWhileBusy(const CString& path) {
    CString msg;
    msg.Format("ファイル%sは他のPCで保存中です。しばらく待って[再試行]を選んでください。", (const char*)path);
    return AfxMessageBox(msg, MB_RETRYCANCEL | MB_ICONEXCLAMATION) == IDRETRY;
}

RewriteBinding CaseBinding(const CString& path) {
    RewriteBinding b;
    b.tagOf = CaseTagOf;
    b.retryWhenBusy = [path] { return AskRetryWhileBusy(path); };
    return b;
}

// Reads the whole file while no save is under way: the reader holds the write-in-progress mark
// shared and checks that size and time did not move; a file that changed is read again. A journal
// found while the mark is held was left by a save that never finished: one that fits the file is
// reported (journal), one written over another file is kept aside, a damaged one is removed when
// the file reads whole and kept aside otherwise. seen, when wanted: the file as read.
Snapshot ReadSnapshot(const CString& path, std::unique_ptr<CCust>& into, CString& why, CString& nameRead,
                      FileIdentity* seen, bool& shown) {
    const RewriteBinding binding = CaseBinding(path);
    for (int attempt = 0; attempt < 4; ++attempt) {
        CFile f;
        CFileException fe;
        if (!f.Open(path, CFile::modeRead | CFile::shareDenyNone, &fe)) {
            why = fe.GetErrorMessage();
            return Snapshot::cannotOpen;
        }
        // The journal lies beside the file as the open found it.
        const std::string native = f.GetNativePath();
        CFile::Mark mark = f.LockContent(false);
        // Never read past a save under way.
        while (mark == CFile::Mark::busy) {
            if (!AskRetryWhileBusy(path)) {
                shown = true;
                return Snapshot::cancelled;
            }
            mark = f.LockContent(false);
        }
        const bool marked = mark == CFile::Mark::held;
        bool damaged = false;
        if (marked) {
            std::vector<BYTE> image;
            JournalCheck j = CheckJournal(f.GetNativeHandle(), native, binding, image);
            if (j == JournalCheck::fits) return Snapshot::journal;
            if (j == JournalCheck::foreign) {
                ReportJournalKept(path, KeepJournalAside(native), true);
                shown = true;
            }
            damaged = j == JournalCheck::damaged;
        }
        FileStamp before = StampOf(f);
        FileIdentity identity;
        bool known = seen && IdentityOfOpenFile(f.GetNativeHandle(), identity);
        // Each try reads into a new record; the one read whole replaces into.
        auto tmp = std::make_unique<CCust>();
        bool parsed = false;
        try {
            CArchive ar(&f, CArchive::load);
            tmp->Serialize(ar);
            parsed = true;
        } catch (const CException& e) {
            why = ErrorDescription(e);
            nameRead = tmp->Name;
        }
        bool moved = !(StampOf(f) == before);
        if (damaged && !moved) {
            // The only copy of that save goes only when the file beside it is whole.
            if (parsed) {
                RemoveJournal(native);
            } else {
                ReportJournalKept(path, KeepJournalAside(native), false);
                shown = true;
            }
        }
        if (marked) f.UnlockContent();
        f.Abort();
        if (moved) continue;
        if (!parsed) return Snapshot::failed;
        into = std::move(tmp);
        if (seen) *seen = known ? identity : FileIdentity{};
        return Snapshot::ok;
    }
    if (why.IsEmpty()) why = CArchiveException(CArchiveException::genericException).GetErrorMessage();
    return Snapshot::failed;
}

enum class PutBack { restored, readAgain, notHere };

// Puts back the image of an interrupted save from its journal, through the held file or a file
// opened for writing here, when the journal fits the file. notHere when the file is held
// elsewhere or cannot be written; readAgain when the journal went (another PC put it back) or no
// longer fits.
PutBack PutBackJournal(const CString& path, CFile* held, std::vector<BYTE>& image) {
    CFile own;
    CFile* w = held && held->IsOpen() ? held : nullptr;
    if (!w) {
        if (!own.Open(path, CFile::modeWrite | CFile::shareDenyWrite)) return PutBack::notHere;
        w = &own;
    }
    try {
        return ReplayJournal(*w, image, CaseBinding(path)) == JournalCheck::fits ? PutBack::restored
                                                                                 : PutBack::readAgain;
    } catch (const CException&) {
        return PutBack::notHere;
    }
}

// The image of a journal that fits the file, read without writing; empty when there is none.
bool ReadFittingJournal(const CString& path, std::vector<BYTE>& image, FileIdentity& seen) {
    CFile f;
    if (!f.Open(path, CFile::modeRead | CFile::shareDenyNone)) return false;
    CFile::Mark mark = f.LockContent(false);
    bool fits = mark != CFile::Mark::busy &&
                CheckJournal(f.GetNativeHandle(), ToNativePath(path), CaseBinding(path), image) == JournalCheck::fits;
    if (fits && !IdentityOfOpenFile(f.GetNativeHandle(), seen)) seen = FileIdentity{};
    if (mark == CFile::Mark::held) f.UnlockContent();
    return fits;
}

}  // namespace

namespace {

// The whole case of path read into a new record: a journal left by an interrupted save put back
// (through held, the file this process holds for writing) or read, a file that cannot be read
// reported. Null when nothing was read; errorShown: a message was shown; seen, when wanted: the
// file as read.
std::unique_ptr<CCust> ReadCaseFile(const CString& path, bool* errorShown, CFile* held, FileIdentity* seen) {
    // Each read of the file makes its own record; one is made here only for a journal's image.
    std::unique_ptr<CCust> tmp;
    CString why, nameRead;
    FileIdentity journalSeen;
    Snapshot got = Snapshot::failed;
    bool restored = false;
    for (int round = 0; round < 4; ++round) {
        got = ReadSnapshot(path, tmp, why, nameRead, seen, *errorShown);
        if (got != Snapshot::journal) break;
        std::vector<BYTE> image;
        PutBack put = PutBackJournal(path, held, image);
        if (put == PutBack::restored) {
            restored = true;
            continue;  // read again from the file, whole now
        }
        // Another PC may have put it back meanwhile: the file is read again.
        if (put == PutBack::readAgain) continue;
        // The file is held elsewhere: what the interrupted save meant is read from its journal.
        if (!ReadFittingJournal(path, image, seen ? *seen : journalSeen)) continue;
        tmp = std::make_unique<CCust>();
        try {
            CMemFile mem(image.data(), image.size());
            CArchive ar(&mem, CArchive::load);
            tmp->Serialize(ar);
            got = Snapshot::ok;
        } catch (const CException& e) {
            why = ErrorDescription(e);
            got = Snapshot::failed;
        }
        if (got == Snapshot::ok) {
            CString msg;
            msg.Format("債務者[%s]のファイルは保存の途中で中断されています。保存しようとしていた内容を読み込みました。",
                       (const char*)tmp->Name);
            AfxMessageBox(msg, MB_OK | MB_ICONEXCLAMATION);
            *errorShown = true;
            CFileStatus now;
            if (CFile::GetStatus(path, now)) tmp->Modified = now.m_mtime + CTimeSpan(3);
        }
        break;
    }
    if (got == Snapshot::journal) {
        got = Snapshot::failed;
        why = CArchiveException(CArchiveException::genericException).GetErrorMessage();
    }
    if (restored && got == Snapshot::ok) {
        CString msg;
        msg.Format("債務者[%s]のファイルは保存の途中で中断されていたため、保存しようとしていた内容に復元しました。",
                   (const char*)tmp->Name);
        AfxMessageBox(msg, MB_OK | MB_ICONEXCLAMATION);
        *errorShown = true;
    }
    if (got == Snapshot::cannotOpen || got == Snapshot::cancelled) return nullptr;
    if (got != Snapshot::ok) {
        *errorShown = true;
        if (CCaseReadErrors::Take(path, why, false)) return nullptr;
        CString msg;
        msg.Format("債務者[%s]（ファイル名%s）の読み込みエラー:%s", (const char*)nameRead, (const char*)ShownPath(path),
                   (const char*)why);
        AfxMessageBox(msg, MB_OK);
        return nullptr;
    }
    return tmp;
}

}  // namespace

namespace {
// The outer collector open on this thread.
thread_local CCaseReadErrors* t_openReadErrors = nullptr;
}  // namespace

CCaseReadErrors::CCaseReadErrors() : m_outer(t_openReadErrors) {
    if (!m_outer) t_openReadErrors = this;
}

CCaseReadErrors::~CCaseReadErrors() {
    if (m_outer) return;
    t_openReadErrors = nullptr;
    Show();
}

bool CCaseReadErrors::Take(const CString& path, const CString& why, bool leftOut, const CString& debtor) {
    CCaseReadErrors* open = t_openReadErrors;
    if (!open) return false;
    open->m_leftOut = open->m_leftOut || leftOut;
    // One file may be reached by two spellings of its path (the list's and a folder read from disk).
    for (const CString& named : open->m_named)
        if (IsSamePath(named, path)) return true;
    for (Failure& met : open->m_met) {
        if (!IsSamePath(met.path, path)) continue;
        if (met.why.IsEmpty()) met.why = why;
        if (met.debtor.IsEmpty()) met.debtor = debtor;
        return true;
    }
    open->m_met.push_back({path, why, debtor});
    return true;
}

bool CCaseReadErrors::Met(const CString& path) {
    const CCaseReadErrors* open = t_openReadErrors;
    if (!open) return false;
    // By the same spelling rule as Take, which names a file once however its path is spelled.
    for (const CString& named : open->m_named)
        if (IsSamePath(named, path)) return true;
    for (const Failure& met : open->m_met)
        if (IsSamePath(met.path, path)) return true;
    return false;
}

void CCaseReadErrors::Show() {
    if (m_outer || m_met.empty()) return;
    CString text = m_leftOut ? "次の債務者ファイルが読み込めないため、処理の対象から外しました。"
                             : "次の債務者ファイルが読み込めません。";
    for (const Failure& met : m_met) {
        text += "\n" + ShownPath(met.path);
        if (!met.debtor.IsEmpty()) text += "（" + met.debtor + "）";
        if (!met.why.IsEmpty()) text += ":" + met.why;
        m_named.push_back(met.path);
    }
    m_met.clear();
    m_leftOut = false;
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

int CCust::Reload(bool force, bool* errorShown, CFile* held) {
    *errorShown = false;
    if (filePath.IsEmpty()) return 0;
    // A header-only entry holds no claims: any use of it needs the whole file. A forced read finds
    // a missing file when it opens it.
    __time64_t mtime = 0;
    if (!force && !IsHeaderOnly() && (!GetFileModifiedTime(filePath, mtime) || CTime(mtime) <= Modified)) return 0;
    FileIdentity seen;
    std::unique_ptr<CCust> read = ReadCaseFile(filePath, errorShown, held, &seen);
    if (!read) return 0;
    CString keepPath = filePath;
    // The entry others point at stays; the record read hands its contents over.
    MoveFrom(*read);
    filePath = keepPath;
    fileSeen = seen;
    return 1;
}

std::unique_ptr<CCust> CCust::ReadWhole(const CString& path) {
    if (path.IsEmpty()) return nullptr;
    bool shown = false;
    std::unique_ptr<CCust> read = ReadCaseFile(path, &shown, nullptr, nullptr);
    if (read) read->filePath = path;
    return read;
}

std::vector<BYTE> CCust::StoreToBytes() {
    // A date put in since the case was read with a two-digit year (the date writer's short form) is
    // written with its year in full, as it reads today: the file's stamp, which not every save
    // moves on, never has to tell its century.
    CDate today;
    today.SetToday();
    WriteTwoDigitYearsInFull(today.GetYear());
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        Serialize(ar);
        ar.Close();
    }
    return mem.Data();
}

int CCust::WriteNewFile() {
    const std::vector<BYTE> data = StoreToBytes();
    FileIdentity made;
    ReplaceOptions options;
    options.failIfExists = true;
    int writeErr = 0;
    int err = ReplaceNativeFile(
        ToNativePath(filePath),
        [&](int fd) {
            if (!WriteAllBytes(fd, data.data(), data.size())) return writeErr = errno;
            if (!IdentityOfOpenFile(fd, made)) made = FileIdentity{};
            return 0;
        },
        options);
    // A write that fails (a full disk) reaches the caller as it does for an existing file.
    if (writeErr != 0) CFileException::ThrowOsError(writeErr, filePath);
    if (err != 0) return err;
    fileSeen = made;
    flags &= ~(DWORD)(flagModified | flagNoBackup);
    CFileStatus st;
    if (CFile::GetStatus(filePath, st)) Modified = st.m_mtime + CTimeSpan(3);
    return 0;
}

bool RewriteCaseFile(CFile& file, const std::vector<BYTE>& data, const FileIdentity* expected, FileIdentity* after) {
    RewriteBinding binding = CaseBinding(file.GetFilePath());
    binding.expected = expected;
    binding.after = after;
    return RewriteInPlace(file, data.data(), data.size(), binding);
}

int CCust::ReloadThrough(CFile* held) {
    bool shown = false;
    return Reload(true, &shown, held);
}

bool CCust::WriteThrough(CFile& file) {
    const std::vector<BYTE> data = StoreToBytes();
    const FileIdentity expected = fileSeen;
    FileIdentity after = fileSeen;
    bool written = false;
    try {
        written = RewriteCaseFile(file, data, &expected, &after);
    } catch (...) {
        fileSeen = after;
        throw;
    }
    if (!written) {
        KeepChangesAside(data);
        return false;
    }
    fileSeen = after;
    flags &= ~(DWORD)(flagModified | flagNoBackup);
    CFileStatus st;
    if (file.GetStatus(st)) Modified = st.m_mtime + CTimeSpan(3);
    return true;
}

bool CCust::KeepChangesAside(const std::vector<BYTE>& data, bool quietly) {
    CString name = filePath.Mid(PathNameStart(filePath));
    int dot = name.ReverseFind('.');
    const CString title = (dot >= 0 ? name.Left(dot) : name) + "." + CTime::GetCurrentTime().Format("%Y%m%d-%H%M%S");
    // Beside the case's file; at the top of the data folder when the case's folder takes none (another
    // PC moved it away, or it lets no file be made there).
    std::vector<CString> folders{filePath.Left(PathNameStart(filePath))};
    if (!AppFolders().dataFolder.IsEmpty()) folders.push_back(WithSeparator(AppFolders().dataFolder));
    CString side;
    int err = ENOENT;
    for (size_t f = 0; f < folders.size() && err != 0; ++f) {
        err = EEXIST;
        for (int n = 1; n < 100 && err == EEXIST; ++n) {
            side = folders[f] + title;
            if (n > 1) side.AppendFormat("-%d", n);
            side += ".SAV";
            ReplaceOptions options;
            options.failIfExists = true;
            err = ReplaceNativeFile(
                ToNativePath(side), [&](int fd) { return WriteAllBytes(fd, data.data(), data.size()) ? 0 : errno; },
                options);
        }
    }
    CString msg;
    if (err == 0) {
        // The changes are safe in the side file; the case is read again from its file when next opened.
        flags &= ~(DWORD)flagModified;
        msg.Format("債務者[%s]のファイルは、このPCが読み書きした後に他で変更されたか置き換えられたため、上書きしませんでした。"
                   "変更は%sに保存しました。",
                   (const char*)Name, (const char*)side);
    } else {
        if (quietly) return false;
        msg.Format("債務者[%s]のファイルは、このPCが読み書きした後に他で変更されたか置き換えられたため、上書きしませんでした。"
                   "変更は保存されていません。",
                   (const char*)Name);
    }
    AfxMessageBox(msg, MB_OK | MB_ICONEXCLAMATION);
    return err == 0;
}

bool CCust::SaveToFile() {
    if (openedReadOnly) {
        AfxMessageBox("読取専用で開いた債務者は保存できません。", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // A header-only entry would write empty lists over the whole case.
    if (IsHeaderOnly()) {
        CString msg;
        msg.Format("債務者[%s]は内容がすべて読み込まれていないため保存できません。", (const char*)Name);
        AfxMessageBox(msg, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    CFile f;
    bool triedNew = false;
    for (;;) {
        CFileException fe;
        if (f.Open(filePath, CFile::modeWrite | CFile::shareDenyWrite, &fe)) break;
        if (fe.m_cause == CFileException::fileNotFound) {
            // No file to protect: the case is written whole as a new one, never an empty file first.
            // A file that took the name meanwhile is written through the checks of an existing one.
            int err = triedNew ? ENOENT : WriteNewFile();
            if (err == 0) return true;
            if (err == EEXIST && !triedNew) {
                triedNew = true;
                continue;
            }
            AfxMessageBox("ファイルがオープンできません", MB_OK);
            return false;
        }
        if (fe.m_cause == CFileException::badPath && fileSeen.known) {
            // The folder the case was read from is gone (another PC moved it): a retry finds nothing.
            // Where not even the data folder takes a side file, the share itself is away: the retry
            // below may find it back.
            if (KeepChangesAside(StoreToBytes(), true)) return false;
        }
        CString msg;
        msg.Format("ファイルの保存に失敗しました（原因:%s）", (const char*)fe.GetErrorMessage());
        if (AfxMessageBox(msg, MB_RETRYCANCEL) != IDRETRY) return false;
    }
    // Errors reach the caller; the file object closes the handle.
    bool written = WriteThrough(f);
    f.Close();
    return written;
}
