// Dialog 408 "債務者検索": one condition out of 24 and its inputs. The same object serves every
// pass of one search command, so a narrowing pass shows the inputs of the pass before.
#pragma once

#include "app/search/SearchConditions.h"
#include "controls/InputEdits.h"
#include "gui/Dialog.h"

class CSearch : public CDialog {
public:
    enum { IDD = 408, IDC_FIRST_RADIO = 1026 };
    explicit CSearch(CWnd* parent = nullptr);

    CSearchInputs inputs;
    // Radio id of each condition index.
    static const int kRadioIds[24];

    void DisableConditionInputs();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnButton(UINT id);
    void OnConditionRadio(int condition);
    void OnPickDate(int buttonId);
    DECLARE_MESSAGE_MAP()

    CZenEdit m_creditorEdit, m_nameEdit, m_attentionEdit, m_readingEdit;
};
