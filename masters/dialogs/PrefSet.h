// Dialog 208: the prefectures whose creditors are loaded from the maker's list.
#pragma once

#include "gui/Controls.h"
#include "gui/Dialog.h"

class CPrefSet : public CDialog {
public:
    enum { IDD = 208, IDC_LIST = 1075 };
    explicit CPrefSet(CWnd* pParent = nullptr);
    ~CPrefSet() override;

    // The names of the list in their order ("その他" last).
    static int NameCount();
    static const char* Name(int index);

    CListBox m_list;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
