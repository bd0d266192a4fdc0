// The debtor list view: a report list with the debtor columns.
#pragma once

#include "gui/Frame.h"

class CVeltoView : public CListView {
    DECLARE_DYNCREATE(CVeltoView)
public:
    void OnInitialUpdate() override;
    // Column mask of the list ("pos"/"COLUMNS").
    static const int kDefaultColumns = 0x5665;

protected:
    afx_msg void OnReloadList();
    DECLARE_MESSAGE_MAP()
};
