// The creditor choice of a document request (dialog 160) and the several-choice question of the
// definition-file scripts (dialog 165).
#pragma once

#include <vector>

#include "core/Collections.h"
#include "gui/Controls.h"
#include "gui/Dialog.h"

class CSelectCredit : public CDialog {
public:
    enum { IDD = 160, IDC_LIST = 1075, IDC_PRINT = 1154, IDC_ALL = 1155 };
    static constexpr int kMaxSelected = 1000;
    explicit CSelectCredit(CWnd* parent = nullptr);

    CStringArray m_names;            // given
    int m_print = 0;                 // 直ぐに印刷（編集しない）
    std::vector<int> m_selected;     // ascending positions after OK
    CListBox m_list;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnAll();
    DECLARE_MESSAGE_MAP()
    bool m_allSelected = false;
};

// Runs dialog 160 over the names; false when cancelled.
bool RunSelectCredit(const CStringArray& names, std::vector<int>& selected, bool& printAtOnce);

class CMultiBox : public CDialog {
public:
    enum { IDD = 165, IDC_PROMPT = 1082, IDC_LIST = 1075, IDC_RESULT = 1183 };
    static constexpr int kMaxChosen = 100;
    explicit CMultiBox(CWnd* parent = nullptr);

    CString m_choices;  // "|" between choices
    CString m_prompt;
    std::vector<CString> m_list;
    CString m_result;
    CListBox m_box;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnSelChange();
    DECLARE_MESSAGE_MAP()
};
