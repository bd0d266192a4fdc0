/*
 * Loads and saves the settings record of a user slot and keeps its mail password apart from that
 * file. CUserEnv builds the path from the current slot, and CEnv reads or writes the fields that
 * belong to the record's version. Loading also notes whether a file was there but not read whole,
 * and saving that slot is then refused so that defaults do not replace the user's data. The
 * current slot must therefore be set before loading, saving or asking for the password.
 */
#include "model/Env.h"

#include "core/Exception.h"
#include "core/File.h"
#include "core/MessageBox.h"
#include "core/SafeFile.h"
#include "core/Settings.h"
#include "model/AdminPassword.h"
#include "model/AppServices.h"

IMPLEMENT_SERIAL(CEnv, CObject, 1)

// The office changes the default in the restriction dialog; it is hashed at the first save.
CEnv::CEnv() : adminPassword(DefaultAdminPassword()) {}

void CEnv::CopyFrom(const CEnv& s) {
    // LoadUserFile resets a half-read record through this copy, so a field left out here would
    // keep its half-read value.
    version = s.version;
    Name = s.Name; Yomi = s.Yomi; Postcode = s.Postcode; Address = s.Address; Building = s.Building;
    OfficeName = s.OfficeName; Shozoku = s.Shozoku; Tel = s.Tel; Fax = s.Fax;
    reservedA = s.reservedA; reservedB = s.reservedB;
    HomePage = s.HomePage; SmtpServer = s.SmtpServer; MailAddress = s.MailAddress;
    account.CopyFrom(s.account);
    reservedC = s.reservedC; reservedD = s.reservedD; Shokushu = s.Shokushu;
    TourokuNo = s.TourokuNo; NinteiNo = s.NinteiNo;
    reservedE = s.reservedE; SmtpPort = s.SmtpPort; SaimuTel = s.SaimuTel;
    feeRateReduced = s.feeRateReduced; feeRateReturned = s.feeRateReturned;
    feeMinimum = s.feeMinimum; retainer = s.retainer;
    SmtpUser = s.SmtpUser; SmtpPasswordField = s.SmtpPasswordField; SmtpAuth = s.SmtpAuth;
    adminPassword = s.adminPassword; reservedF = s.reservedF; reservedG = s.reservedG; reservedH = s.reservedH;
    skippedBuild = s.skippedBuild; reservedI = s.reservedI; reservedJ = s.reservedJ;
}

void CEnv::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The record is written in the layout of the version it holds, not the newest one;
        // SaveUserFile raises the version first. Each later version adds its fields at the end,
        // and both branches must test the same numbers in the same order.
        const int v = version;
        ar << version << Name << Yomi << Postcode << Address << Building << OfficeName << Shozoku << Tel << Fax;
        // Version 1 holds six account fields inline at this place; from version 2 the account is
        // written as a record of its own, after the mail fields.
        if (v == 1)
            ar << account.BankName << account.SubName << account.Kind << account.Number << account.Meigi
               << account.Yomi;
        // Reserved time B keeps its 4-byte form on disk.
        ar << reservedA << (DWORD)(reservedB & 0xFFFFFFFF);
        if (v >= 2) {
            ar << HomePage << SmtpServer << MailAddress;
            account.Serialize(ar);
        }
        if (v >= 3) {
            ar << reservedC;
            reservedD.Serialize(ar);
            ar << Shokushu;
        }
        if (v >= 4) ar << TourokuNo << NinteiNo;
        if (v >= 5) ar << reservedE << SmtpPort << SaimuTel;
        if (v >= 6) ar << feeRateReduced << feeRateReturned << feeMinimum << retainer;
        if (v >= 7) ar << SmtpUser << SmtpPasswordField << (int)SmtpAuth;
        if (v >= 8) ar << adminPassword << reservedF << reservedG << reservedH;
        // reservedI fills two places in the layout. The load branch reads both into the one field,
        // so dropping either would shift reservedJ.
        if (v >= 9) ar << skippedBuild << reservedI << reservedI << reservedJ;
    } else {
        ar >> version;
        const int v = version;
        ar >> Name >> Yomi >> Postcode >> Address >> Building >> OfficeName >> Shozoku >> Tel >> Fax;
        if (v == 1)
            ar >> account.BankName >> account.SubName >> account.Kind >> account.Number >> account.Meigi >>
                account.Yomi;
        ar >> reservedA;
        reservedB = ar.ReadTime();
        if (v >= 2) {
            ar >> HomePage >> SmtpServer >> MailAddress;
            account.Serialize(ar);
        }
        if (v >= 3) {
            ar >> reservedC;
            reservedD.Serialize(ar);
            ar >> Shokushu;
        }
        if (v >= 4) ar >> TourokuNo >> NinteiNo;
        if (v >= 5) ar >> reservedE >> SmtpPort >> SaimuTel;
        if (v >= 6) ar >> feeRateReduced >> feeRateReturned >> feeMinimum >> retainer;
        if (v >= 7) {
            // The flag is stored as an int, so it is read through one and then assigned.
            int auth = 0;
            ar >> SmtpUser >> SmtpPasswordField >> auth;
            SmtpAuth = auth;
        }
        if (v >= 8) ar >> adminPassword >> reservedF >> reservedG >> reservedH;
        if (v >= 9) ar >> skippedBuild >> reservedI >> reservedI >> reservedJ;
    }
}

BOOL CEnv::LoadArchive(const char* path, bool* notWhole) {
    if (notWhole) *notWhole = false;
    CFile f;
    CFileException error;
    if (!f.Open(path, CFile::modeRead | CFile::shareDenyWrite, &error)) {
        // A missing file or folder is the normal state of a new slot. Any other cause, such as a
        // sharing violation, means there may be data that must not be written over.
        if (notWhole)
            *notWhole = error.m_cause != CFileException::fileNotFound && error.m_cause != CFileException::badPath;
        return FALSE;
    }
    try {
        CArchive ar(&f, CArchive::load);
        Serialize(ar);
        ar.Close();
    } catch (const CFileException&) {
        if (notWhole) *notWhole = true;
        return FALSE;
    } catch (const CArchiveException&) {
        // Bytes that end before the record does (a writer cut off) are a record not read whole; a file
        // of no bytes holds nobody's, as a missing one.
        if (notWhole) *notWhole = f.GetLength() > 0;
        return FALSE;
    } catch (const CException&) {
        return FALSE;
    }
    return TRUE;
}

BOOL CEnv::SaveArchive(const char* path) {
    try {
        CMemFile mem;
        {
            // The record is built in memory first, so an error while serializing leaves the
            // existing file untouched. The inner block ends the archive's life before the bytes
            // are taken from mem.
            CArchive ar(&mem, CArchive::store);
            Serialize(ar);
            ar.Close();
        }
        ReplaceFileContents(path, mem.Data().data(), mem.Data().size());
    } catch (const CException&) {
        return FALSE;
    }
    return TRUE;
}

CString CUserEnv::FileName(int slot) {
    // Slot 0 and any number out of range share the plain name; slot 2 gives USER2.ENV.
    if (slot <= 0 || slot > 4) return "USER.ENV";
    CString s;
    s.Format("USER%d.ENV", slot);
    return s;
}

CString CUserEnv::FilePath(int slot) const {
    CString folder = AppFolders().otherFolder;
    // In Shift_JIS the second byte of a character can equal the backslash, as in ソ (0x83 0x5C).
    // The boundary test keeps such a folder name from passing as one that already ends in a
    // separator. An empty folder gives the bare file name.
    if (!folder.IsEmpty() && !(folder.IsCharBoundary(folder.GetLength() - 1) &&
                               (folder.Right(1) == "\\" || folder.Right(1) == "/")))
        folder += "\\";
    return folder + FileName(slot);
}

BOOL CUserEnv::LoadUserFile() {
    // LoadArchive clears the flag at its start, so a later load that succeeds lifts the block on
    // saving.
    if (!env.LoadArchive(FilePath(current), &notReadWhole)) {
        // What was read before the failure is no record of anyone: the defaults serve.
        if (notReadWhole) {
            notReadWholeSlot = current;
            CEnv fresh;
            env.CopyFrom(fresh);
        }
        return FALSE;
    }
    userNames[current] = env.Name;
    // A mail password an older program kept in the shared file moves to the private settings.
    if (!env.SmtpPasswordField.IsEmpty()) {
        // A password already in the private settings wins over the one from the file. The field is
        // emptied after the move, and the dirty bit is set so that the next save takes the
        // password out of the file as well.
        if (GetMailPassword().IsEmpty()) SetMailPassword(env.SmtpPasswordField);
        env.SmtpPasswordField.Empty();
        ListFileMarks().dirtyMask |= 0x1;
    }
    return TRUE;
}

BOOL CUserEnv::SaveUserFile() {
    // Both conditions are needed: after a switch to another slot the flag may still be set, but
    // that slot's file may be written. Clearing the dirty bit drops the change, so it does not
    // stay pending.
    if (notReadWhole && notReadWholeSlot == current) {
        ListFileMarks().dirtyMask &= ~(DWORD)0x1;
        return FALSE;
    }
    // This has to come before the write, since Serialize chooses the fields by version. A version
    // 5 record would otherwise be stored without its fee rates and SMTP user; a higher number than
    // kVersion is left alone.
    if (env.version < CEnv::kVersion) env.version = CEnv::kVersion;
    env.SmtpPasswordField.Empty();
    // A clear administrator password (new record, older file) never reaches the file.
    if (!IsAdminPasswordHash(env.adminPassword)) {
        CString hash = HashAdminPassword(env.adminPassword);
        if (!hash.IsEmpty()) env.adminPassword = hash;
    }
    CString path = FilePath(current);
    if (!env.SaveArchive(path)) {
        CString msg;
        msg.Format("ユーザー設定ファイル%sに書き込めませんでした", (const char*)path);
        AfxMessageBox(msg, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    ListFileMarks().dirtyMask &= ~(DWORD)0x1;
    return TRUE;
}

CString CUserEnv::GetMailPassword() const {
    CString key;
    // The key follows the slot number, so slot 0 uses PASSWORD0 although its file name has no
    // digit. An absent entry reads as an empty string, which LoadUserFile takes as no password
    // set.
    key.Format("PASSWORD%d", current);
    return CSettingsStore::Instance().GetProfileString("mail", key, "");
}

void CUserEnv::SetMailPassword(const char* password) {
    CString key;
    key.Format("PASSWORD%d", current);
    CSettingsStore::Instance().WriteProfileString("mail", key, password);
}
