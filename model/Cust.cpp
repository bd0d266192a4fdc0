#include "model/Cust.h"

#include <sys/stat.h>

#include <cstring>
#include <memory>

#include "core/Paths.h"
#include "core/SafeFile.h"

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

}  // namespace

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
    flags = (flags & ~kNeverStored) | flagHeaderOnly | flagNoBackup;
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
    CCust tmp;
    try {
        CArchive ar(&f, CArchive::load);
        tmp.SerializeHeader(ar);
    } catch (const CException& e) {
        if (error) *error = e.GetErrorMessage();
        if (nameRead) *nameRead = tmp.Name;
        return false;
    }
    CopyFrom(tmp);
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

    // The reload stamp: the file's time plus 3 seconds (an archive over memory has no file time).
    CFile* file = ar.GetFile();
    CFileStatus st;
    if (file && !dynamic_cast<CMemFile*>(file) && file->GetStatus(st)) Modified = st.m_mtime + CTimeSpan(3);
}

void CCust::CopyFrom(const CCust& o) {
    if (&o == this) return;
    version = o.version;
    ID = o.ID;
    flags = o.flags;
    flags2 = o.flags2;
    Name = o.Name;
    Yomi = o.Yomi;
    Postcode = o.Postcode;
    Address1 = o.Address1;
    Address2 = o.Address2;
    Birthday = o.Birthday;
    Tel = o.Tel;
    Born = o.Born;
    Comment = o.Comment;
    FlagCorp = o.FlagCorp;
    PresidentName = o.PresidentName;
    Created = o.Created;
    Modified = o.Modified;
    caseLog = o.caseLog;
    StartHensaiFlag = o.StartHensaiFlag;
    HensaiWakaiOnlyFlag = o.HensaiWakaiOnlyFlag;
    PayableOnMonth = o.PayableOnMonth;
    PayableOnSummerBonus = o.PayableOnSummerBonus;
    PayableOnWinterBonus = o.PayableOnWinterBonus;
    MonthOfSummerBonus = o.MonthOfSummerBonus;
    MonthOfWinterBonus = o.MonthOfWinterBonus;
    Bankruptcy.CopyFrom(o.Bankruptcy);
    extraByte1 = o.extraByte1;
    extraByte2 = o.extraByte2;
    CreditList.CopyFrom(o.CreditList);
    Housekeeping1.CopyFrom(o.Housekeeping1);
    Housekeeping2.CopyFrom(o.Housekeeping2);
    Chousabi1 = o.Chousabi1;
    Chousabi2 = o.Chousabi2;
    PlanList.CopyFrom(o.PlanList);
    staffInCharge = o.staffInCharge;
    secondAccount.CopyFrom(o.secondAccount);
    investigationDeadline = o.investigationDeadline;
    documentsMade.CopyFrom(o.documentsMade);
    Reschedule.CopyFrom(o.Reschedule);
    OldAddress = o.OldAddress;
    OldName = o.OldName;
    Jininbi = o.Jininbi;
    Introduce = o.Introduce;
    overpaymentRateCode = o.overpaymentRateCode;
    FlagCorva = o.FlagCorva;
    Demand.CopyFrom(o.Demand);
    stockItems.CopyFrom(o.stockItems);
    Houshin = o.Houshin;
    MobilePhone = o.MobilePhone;
    EMail = o.EMail;
    EmergencyAddress = o.EmergencyAddress;
    EmergencyTel = o.EmergencyTel;
    OfficeName = o.OfficeName;
    depositBalance = o.depositBalance;
    Attention = o.Attention;
    Agreement = o.Agreement;
    Counter = o.Counter;
    Juninbi = o.Juninbi;
    OfficeTel = o.OfficeTel;
    photoFile = o.photoFile;
    transferAccount.CopyFrom(o.transferAccount);
    Successor.CopyFrom(o.Successor);
    FeeCalc.CopyFrom(o.FeeCalc);
    NumberID = o.NumberID;
    Sex = o.Sex;
    ChoushuTantou = o.ChoushuTantou;
    caseEndDate = o.caseEndDate;
    CheckMark = o.CheckMark;
    KeiyakuMethod = o.KeiyakuMethod;
    oldNameYomi = o.oldNameYomi;
    checker = o.checker;
    docFolderName = o.docFolderName;
    staffStartDate = o.staffStartDate;
    sendToPostcode = o.sendToPostcode;
    sendToAddress = o.sendToAddress;
    filePath = o.filePath;
    receiptDate.CopyFrom(o.receiptDate);
    rememberedClaimRow = o.rememberedClaimRow;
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

enum class Snapshot { ok, failed, journal, cannotOpen };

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

// Reads the whole file while no save is under way: the reader holds the write-in-progress mark
// shared and checks that size and time did not move; a file that changed is read again. A journal
// found while the mark is held was left by a save that never finished.
Snapshot ReadSnapshot(const CString& path, CCust& into, CString& why, CString& nameRead) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        CFile f;
        CFileException fe;
        if (!f.Open(path, CFile::modeRead | CFile::shareDenyNone, &fe)) {
            why = fe.GetErrorMessage();
            return Snapshot::cannotOpen;
        }
        bool marked = f.LockContent(false);
        std::vector<BYTE> image;
        if (marked) {
            JournalState j = ReadJournal(ToNativePath(path), image);
            if (j == JournalState::complete) return Snapshot::journal;
            if (j == JournalState::incomplete) RemoveJournal(ToNativePath(path));
        }
        FileStamp before = StampOf(f);
        CCust tmp;
        bool parsed = false;
        try {
            CArchive ar(&f, CArchive::load);
            tmp.Serialize(ar);
            parsed = true;
        } catch (const CException& e) {
            why = ErrorDescription(e);
            nameRead = tmp.Name;
        }
        bool moved = !(StampOf(f) == before);
        if (marked) f.UnlockContent();
        f.Abort();
        if (moved) continue;
        if (!parsed) return Snapshot::failed;
        into.CopyFrom(tmp);
        return Snapshot::ok;
    }
    if (why.IsEmpty()) why = CArchiveException(CArchiveException::genericException).GetErrorMessage();
    return Snapshot::failed;
}

// Puts back the image of an interrupted save from its journal, through the held file or a file
// opened for writing here. False when the journal is gone or the file is held elsewhere.
bool ReplayJournal(const CString& path, CFile* held, std::vector<BYTE>& image) {
    CFile own;
    CFile* w = held && held->IsOpen() ? held : nullptr;
    if (!w) {
        if (!own.Open(path, CFile::modeWrite | CFile::shareDenyWrite)) return false;
        w = &own;
    }
    if (ReadJournal(ToNativePath(path), image) != JournalState::complete) return false;
    try {
        RewriteInPlace(*w, image.data(), image.size());
    } catch (const CException&) {
        return false;
    }
    return true;
}

}  // namespace

int CCust::Reload(bool force, bool* errorShown, CFile* held) {
    *errorShown = false;
    CFileStatus st;
    if (filePath.IsEmpty() || !CFile::GetStatus(filePath, st)) return 0;
    // A header-only entry holds no claims: any use of it needs the whole file.
    if (!force && !IsHeaderOnly() && st.m_mtime <= Modified) return 0;
    auto tmp = std::make_unique<CCust>();
    CString why, nameRead;
    Snapshot got = ReadSnapshot(filePath, *tmp, why, nameRead);
    if (got == Snapshot::journal) {
        std::vector<BYTE> image;
        bool restored = ReplayJournal(filePath, held, image);
        if (!restored) ReadJournal(ToNativePath(filePath), image);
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
            msg.Format(restored ? "債務者[%s]のファイルは保存の途中で中断されていたため、保存しようとしていた内容に復元しました。"
                                : "債務者[%s]のファイルは保存の途中で中断されています。保存しようとしていた内容を読み込みました。",
                       (const char*)tmp->Name);
            AfxMessageBox(msg, MB_OK | MB_ICONEXCLAMATION);
            *errorShown = true;
            CFileStatus now;
            if (CFile::GetStatus(filePath, now)) tmp->Modified = now.m_mtime + CTimeSpan(3);
        }
    }
    if (got == Snapshot::cannotOpen) return 0;
    if (got != Snapshot::ok) {
        CString msg;
        msg.Format("債務者[%s]（ファイル名%s）の読み込みエラー:%s", (const char*)nameRead, (const char*)filePath,
                   (const char*)why);
        AfxMessageBox(msg, MB_OK);
        *errorShown = true;
        return 0;
    }
    CString keepPath = filePath;
    CopyFrom(*tmp);
    filePath = keepPath;
    return 1;
}

void CCust::WriteThrough(CFile& file) {
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        Serialize(ar);
        ar.Close();
    }
    const std::vector<BYTE>& data = mem.Data();
    RewriteInPlace(file, data.data(), data.size());
    flags &= ~(DWORD)(flagModified | flagNoBackup);
    CFileStatus st;
    if (file.GetStatus(st)) Modified = st.m_mtime + CTimeSpan(3);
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
    for (;;) {
        CFileException fe;
        if (f.Open(filePath, CFile::modeWrite | CFile::shareDenyWrite, &fe)) break;
        if (fe.m_cause == CFileException::fileNotFound) {
            if (f.Open(filePath, CFile::modeWrite | CFile::shareDenyWrite | CFile::modeCreate | CFile::modeNoTruncate))
                break;
            AfxMessageBox("ファイルがオープンできません", MB_OK);
            return false;
        }
        CString msg;
        msg.Format("ファイルの保存に失敗しました（原因:%s）", (const char*)fe.GetErrorMessage());
        if (AfxMessageBox(msg, MB_RETRYCANCEL) != IDRETRY) return false;
    }
    WriteThrough(f);  // errors reach the caller; the file object closes the handle
    f.Close();
    return true;
}
