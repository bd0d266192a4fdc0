// The print dialog: the printer, its paper, orientation and copies, and (where no printer is
// installed, or when the user asks for it) a PDF file to print into. The application keeps the
// settings the user confirmed (CWinApp::m_printerSettings).
#pragma once

#include "core/String.h"

class CDC;
class CWnd;

#define PD_ALLPAGES 0x00000000u
#define PD_NOSELECTION 0x00000004u
#define PD_NOPAGENUMS 0x00000008u
#define PD_PRINTSETUP 0x00000040u
#define PD_RETURNDC 0x00000100u
#define PD_USEDEVMODECOPIESANDCOLLATE 0x00040000u
#define PD_HIDEPRINTTOFILE 0x00100000u

#define DMPAPER_A4 9
#define DMPAPER_B4 12  // JIS B4, 257 x 364 mm
#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2

// What the device mode and device names of a printer say.
struct CPrinterSettings {
    CString printerName;  // empty: the system's default printer
    CString outputPdf;    // set: print into this PDF file
    short paperSize = DMPAPER_A4;
    short orientation = DMORIENT_PORTRAIT;
    short copies = 1;
};

// Whether the print dialog offers printing into a PDF file: always where no printer is installed
// (the file is then the only way to print), else unless the flags hide it.
bool PrintDialogOffersFile(DWORD flags, bool havePrinter);

class CPrintDialog {
public:
    CPrintDialog(BOOL printSetupOnly, DWORD flags = PD_ALLPAGES, CWnd* parent = nullptr);
    // The settings of the system's default printer (A4 portrait where it says nothing else);
    // FALSE when there is no printer at all (the settings then stay at A4 portrait, one copy, so
    // that a PDF file can still be chosen).
    BOOL GetDefaults();
    // Shows the dialog starting from m_settings; IDOK keeps the user's choices in m_settings.
    INT_PTR DoModal();
    // After IDOK of a dialog that is not setup-only: a new device context for the chosen printer
    // (owned by the caller), else null.
    CDC* GetPrinterDC() const;
    BOOL IsSetupOnly() const { return m_setupOnly; }
    DWORD Flags() const { return m_flags; }
    CWnd* Parent() const { return m_pParent; }

    CPrinterSettings m_settings;

private:
    BOOL m_setupOnly;
    DWORD m_flags;
    CWnd* m_pParent;
    bool m_ok = false;
};
