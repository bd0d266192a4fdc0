// Prompt and progress dialogs: a text, a number or one of several choices asked for, and two
// modeless progress dialogs that delete themselves when their window is gone.
#pragma once

#include <vector>

#include "common/TypedNumber.h"
#include "gui/Controls.h"
#include "gui/Dialog.h"

class CInputBox : public CDialog {
public:
    enum { IDD = 161, IDC_PROMPT = 1082, IDC_VALUE = 1084 };
    explicit CInputBox(CWnd* parent = nullptr);
    CString promptText = "質問を記述する";
    CString valueText;

protected:
    CInputBox(UINT idd, int valueId, CWnd* parent);
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    int m_valueId;
};

class CInputNum : public CInputBox {
public:
    enum { IDD = 162, IDC_VALUE = 1085 };
    explicit CInputNum(CWnd* parent = nullptr);
};

// A number asked for, read by rule on OK into number: one the rule cannot hold is refused in the box,
// which stays open (DDX_TypedNumber).
class CInputTypedNumber : public CInputNum {
public:
    explicit CInputTypedNumber(const CTypedNumber& rule, CWnd* parent = nullptr);
    int number = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    CTypedNumber m_rule;
};

// One date asked for: a text that names no day (nothing typed among them) is refused in the box,
// which stays open, unless it is keptAsIs (what the case already holds, taken unchanged).
class CInputTypedDate : public CInputBox {
public:
    explicit CInputTypedDate(CWnd* parent = nullptr);
    CString keptAsIs;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CInputSelect : public CDialog {
public:
    enum { IDD = 163, IDC_PROMPT = 1082, IDC_VALUE = 1084 };
    explicit CInputSelect(CWnd* parent = nullptr);
    CString choicesText;
    CString promptText;
    CString valueText;
    CComboBox combo;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};

class CSelectBox : public CDialog {
public:
    enum { IDD = 164, IDC_PROMPT = 1082, IDC_LIST = 1087 };
    explicit CSelectBox(CWnd* parent = nullptr);
    std::vector<CString> choices;
    CString choicesText;
    CString resultText;
    CString promptText;
    int selectedIndex = 0;
    CComboBox list;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};

class CSelectKouho : public CDialog {
public:
    enum { IDD = 455, IDC_LIST = 1075 };
    explicit CSelectKouho(CWnd* parent = nullptr);
    std::vector<CString> candidates;
    CListBox list;
    int selectedIndex = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnDblClk();
    DECLARE_MESSAGE_MAP()
};

// The choice of one of several texts in CSelectKouho: the position of the row picked in items, -1
// on Cancel or when no row is picked.
int ChooseOneOf(CWnd* parent, const std::vector<CString>& items);

// Modeless progress with a message line; stays on top. Deletes itself after its window is gone.
class CProcess : public CDialog {
public:
    enum { IDD = 466, IDC_MESSAGE = 1146, IDC_PROGRESS = 1616 };
    explicit CProcess(CWnd* parent);
    BOOL Create() { return CDialog::Create(templateId, ownerWnd); }
    CString messageText;
    CProgressCtrl progress;
    UINT templateId = IDD;
    CWnd* ownerWnd;
    int maximum = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void PostNcDestroy() override { delete this; }
};

class CRefreshDlg : public CDialog {
public:
    enum { IDD = 379, IDC_PROGRESS = 1616 };
    CRefreshDlg();
    BOOL Create() { return CDialog::Create(templateId, ownerWnd); }
    UINT templateId = IDD;
    CWnd* ownerWnd = nullptr;
    int maximum = 100;
    CProgressCtrl progress;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void PostNcDestroy() override { delete this; }
};
