// The memo dialogs of the workflow pages: a dated memo about the debtor or a creditor (236), one
// line of negotiation memo (285), a stock phrase picked or typed (460) and one of fifteen built-in
// sentences for a bankruptcy narrative (333).
#pragma once

#include <vector>

#include "app/options/OptionTexts.h"
#include "controls/InputEdits.h"
#include "gui/Controls.h"
#include "gui/Dialog.h"

class CCust;

// The stock phrases of MEMO.TXT (OTHER folder): the text before its NUL byte, however long; a text
// longer than kMaxMemoText is kept as read, never grown.
// notWhole: MEMO.TXT is there but could not be read whole (the text is then empty).
CString ReadMemoText(bool* notWhole = nullptr);
// Writes the text and one NUL byte; false when the file cannot be written.
bool WriteMemoText(const CString& text);
// MEMO.TXT is an option file of OTHER: it holds what the others hold.
const int kMaxMemoText = COptionTexts::kMaxText;
// The phrases of a stock-phrase text: each line that says something, whatever ends the lines.
std::vector<CString> SplitPhrases(const CString& text);
// "☆(%s)" with the current date and time, or "☆[%s](%s)" for a creditor company.
CString MemoHeader(const CString& company = CString());
// True when the memo says something beyond the header it was offered with: a memo that is its
// header alone would show in the lists by its date only.
bool MemoSaysSomething(const CString& memo, const CString& offered);

class CSelectTeikei2 : public CDialog {
public:
    enum { IDD = 460, IDC_PHRASE = 1087 };
    explicit CSelectTeikei2(CWnd* parent = nullptr);
    std::vector<CString> phrases;
    CString chosen;
    CComboBox combo;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};

class CAddMemoDlg : public CDialog {
public:
    enum { IDD = 236, IDC_PARTY = 1087, IDC_CREDITOR = 1413, IDC_MEMO = 1084, IDC_PHRASE = 1127 };
    explicit CAddMemoDlg(CWnd* parent = nullptr);
    CCust* cust = nullptr;
    CComboBox party;
    CString creditorInfo;
    CString offered;  // the header the box was last given
    CString memo;
    CZenEdit memoEdit;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnPartyChange();
    afx_msg void OnStockPhrase();
    DECLARE_MESSAGE_MAP()
};

class CAddMemoSmall : public CDialog {
public:
    enum { IDD = 285, IDC_MEMO = 1084 };
    explicit CAddMemoSmall(CWnd* parent = nullptr);
    CString memo;
    CZenEdit memoEdit;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CString m_offered;  // the header the caller put in the box
};

class CSelectTeikei : public CDialog {
public:
    enum { IDD = 333, IDC_SENTENCE = 1087 };
    explicit CSelectTeikei(CWnd* parent = nullptr);
    static const char* const kSentences[15];
    CString chosen;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};
