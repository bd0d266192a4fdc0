// What the case model and the common helpers need of the application: option words, folders,
// the debtor list and a few services of later subsystems. The application fills one instance at
// start-up; tests change the fields of the default instance or install their own.
#pragma once

#include "core/AfxTypes.h"
#include "core/Collections.h"
#include "core/String.h"

class CCust;
class CCustLock;

typedef CTypedPtrArray<CObArray, CCust*> CCustPtrArray;

class CAppServices {
public:
    CAppServices();
    virtual ~CAppServices();

    // Option words of section "env".
    DWORD flags = 0;      // FLAGS
    DWORD extFlags = 0;   // EXTFLAGS
    int kabaraiRate = 501; // KabaraiRate: overpayment rate code (percent * 100 + 1; 0 unset)
    CString kugiri = "/"; // separator of numeric western dates
    int gridPoint = 12;
    int viewPoint = 12;
    CString tantou;       // PC operator name
    CString pcAddress;    // private IPv4 address text, written by GetLocalIPv4
    int moneyFormat = 0;  // document money-format setting (0: none)
    int dateFormat = 0;   // document date-format setting (0: none)
    CString dataFolder;   // DATA folder, no trailing separator
    DWORD dirtyMask = 0;  // one bit per list file to write at close and exit

    // The main frame's debtor list (header-only records, slots may be null). Not owned here.
    CCustPtrArray* custList = nullptr;
    // The one debtor lock of the application. Not owned here.
    CCustLock* custLock = nullptr;

    // A creditor id that no creditor record or claim uses yet (creditor database).
    virtual int NewCreditId();
    // Postal-code directory: see the address helpers. Defaults: directory not loaded.
    virtual bool AddPrefecture(CString& address, CString& prefecture);
    virtual CString ListAddressCandidates(const CString& text);
    // A moment as text by the date-output style (the common date formatter, which the application
    // installs); dateOnly leaves out the time of day. The default writes a plain western form.
    virtual CString FormatDateTime(LONGLONG moment, bool dateOnly);

private:
    CCustPtrArray m_ownList;
};

// The application's services; never null.
CAppServices& AppServices();
// Installs another instance (not owned); nullptr restores the default one.
void SetAppServices(CAppServices* services);
