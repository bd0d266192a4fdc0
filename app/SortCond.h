// The sort-condition dialog (489 "並び替え"): up to three criteria, most important first, each with
// an ascending or descending order.
#pragma once

#include "gui/Dialog.h"

class CSortCond : public CDialog {
public:
    enum { IDD = 489 };
    explicit CSortCond(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // Per criterion: 0 "(なし)", 1 to 8 読み, 名前, 管理番号, 担当者, 登録日, 更新日, 処理段階, 受任日;
    // order 0 昇順, 1 降順.
    int m_nItem[3] = {0, 0, 0};
    int m_nOrder[3] = {0, 0, 0};
};
