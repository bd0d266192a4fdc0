// The operation restriction of this PC: which workflows, exports and backups may run (PERMISSION),
// changed only after the administrator password of the current profile was given.
#pragma once

#include "gui/Dialog.h"

class CCheckPermission : public CDialog {
public:
    enum { IDD = 422, IDC_PASSWORD = 1685 };
    explicit CCheckPermission(CWnd* parent = nullptr) : CDialog(IDD, parent) {}
    CString m_password;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CPermissionDlg : public CDialog {
public:
    enum {
        IDD = 423,
        IDC_PASSWORD = 1685,
        IDC_BACKUP = 1763,
        IDC_CSV = 1762,
        IDC_FORCE_OPEN = 1872,
    };
    // The six workflow boxes, for bits 0x1 to 0x20.
    static const int kWorkflowBoxes[6];
    explicit CPermissionDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}
    // In: the mask shown. Out (IDOK): the mask stored.
    int m_nPermission = 255;
    // A new administrator password; empty keeps the current one (it is never shown).
    CString m_password;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};

// Command 32811: asks for the administrator password, then edits the restriction.
void RunOperationRestriction(CWnd* parent);
