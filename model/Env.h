// CEnv: the settings record of one user profile (office and user data, mail account, fee
// defaults, administrator password), kept in USER.ENV or USER1.ENV to USER4.ENV of the OTHER
// folder. CUserEnv holds the current profile's record and the five profile names.
#pragma once

#include "core/Archive.h"
#include "core/Object.h"
#include "core/String.h"
#include "model/Account.h"
#include "model/Date.h"

class CEnv : public CObject {
    DECLARE_SERIAL(CEnv)
public:
    enum { kVersion = 9 };
    CEnv();
    CEnv(const CEnv&) = delete;
    CEnv& operator=(const CEnv&) = delete;
    ~CEnv() override = default;

    void CopyFrom(const CEnv& src);
    void Serialize(CArchive& ar) override;
    // Reads the record from path; false (no message) when it cannot be opened or read. Fields read
    // before an error keep their new values. notWhole: the file is there but could not be read whole
    // (held by another program, a read failing partway, cut off or damaged), as opposed to not there at
    // all or of no bytes.
    BOOL LoadArchive(const char* path, bool* notWhole = nullptr);
    // Writes the record to path through the safe replacement; false on any error, no message.
    BOOL SaveArchive(const char* path);

    BYTE version = kVersion;
    CString Name, Yomi, Postcode, Address, Building, OfficeName, Shozoku, Tel, Fax;
    int reservedA = 0;
    LONGLONG reservedB = 0;
    CString HomePage, SmtpServer, MailAddress;
    CAccount account;
    CString reservedC;
    CDate reservedD = CDate(0, 0, 0);
    CString Shokushu;  // 弁護士 or 司法書士
    CString TourokuNo, NinteiNo;
    CString reservedE;
    CString SmtpPort;
    CString SaimuTel;
    short feeRateReduced = 20;
    short feeRateReturned = 20;
    int feeMinimum = 20000;
    int retainer = 50000;
    CString SmtpUser;
    // Kept in the file only as an empty field: the password itself lives in the user's private
    // settings (MailPassword), never in a shared folder.
    CString SmtpPasswordField;
    BOOL SmtpAuth = FALSE;
    // The administrator password as stored: a salted slow hash (see AdminPassword.h) or, in a
    // file written by an older program, the clear text until the next save.
    CString adminPassword;
    CString reservedF, reservedG, reservedH;
    int skippedBuild = 0;
    int reservedI = 0;
    int reservedJ = 0;
};

class CUserEnv {
public:
    CEnv env;
    CString userNames[5];
    int current = 0;  // slot 0..4
    bool namesRead = false;
    // The current slot's file was there but could not be read whole: the record holds the defaults,
    // and nothing is saved over the file until it is read again.
    bool notReadWhole = false;
    // The slot whose file that was: a user added or switched to meanwhile saves a file of its own.
    int notReadWholeSlot = -1;

    // "USER.ENV" for slot 0, "USER%d.ENV" for 1 to 4.
    static CString FileName(int slot);
    // The slot's file in the OTHER folder (no doubled separator).
    CString FilePath(int slot) const;
    // Reads the current slot's file; false (no message) when missing or unreadable. A file there but
    // not read whole leaves the record at its defaults and sets notReadWhole.
    BOOL LoadUserFile();
    // Writes the record to the current slot's file (raising its version to the current one) and
    // clears the USER.ENV dirty bit only when the write succeeded. A file not read whole is never
    // written over: false without a word (the clerk was told when it was read), the change dropped.
    BOOL SaveUserFile();
    // The SMTP password of the current slot, kept in the user's private settings (mode 0600).
    CString GetMailPassword() const;
    void SetMailPassword(const char* password);
};
