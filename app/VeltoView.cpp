#include "app/VeltoView.h"

#include "app/Resource.h"
#include "gui/WinApp.h"

IMPLEMENT_DYNCREATE(CVeltoView, CListView)

BEGIN_MESSAGE_MAP(CVeltoView, CListView)
    ON_COMMAND(ID_RELOAD_LIST, &CVeltoView::OnReloadList)
END_MESSAGE_MAP()

namespace {
struct Column {
    const char* caption;
    int width;
    const char* key;
    int align;
};
const Column kColumns[] = {
    {"債務者名", 160, "COL2", LVCFMT_LEFT},   {"読み", 160, "COL10", LVCFMT_LEFT},
    {"管理番号", 90, "COL9", LVCFMT_CENTER},  {"受付窓口", 90, "COL11", LVCFMT_CENTER},
    {"処理方針", 90, "COL12", LVCFMT_CENTER}, {"確認", 50, "COL1", LVCFMT_CENTER},
    {"担当者", 90, "COL8", LVCFMT_CENTER},    {"担当着任日", 90, "COL13", LVCFMT_LEFT},
    {"聴取担当", 90, "COL14", LVCFMT_CENTER}, {"種別", 90, "COL3", LVCFMT_CENTER},
    {"受任日", 90, "COL4", LVCFMT_LEFT},      {"登録日", 90, "COL15", LVCFMT_LEFT},
    {"締切日", 90, "COL6", LVCFMT_LEFT},      {"契約方法", 90, "COL16", LVCFMT_CENTER},
    {"備考", 240, "COL7", LVCFMT_LEFT},
};
}  // namespace

void CVeltoView::OnInitialUpdate() {
    CListCtrl& list = GetListCtrl();
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    CWinApp* app = AfxGetApp();
    int mask = (int)app->GetProfileInt("pos", "COLUMNS", kDefaultColumns);
    int shown = 0;
    for (int k = 0; k < (int)(sizeof(kColumns) / sizeof(kColumns[0])); ++k) {
        if (!(mask & (1 << k))) continue;
        const Column& c = kColumns[k];
        int width = (int)app->GetProfileInt("pos", c.key, c.width * 15) / 15;
        list.InsertColumn(shown, c.caption, c.align, width, shown);
        ++shown;
    }
}

void CVeltoView::OnReloadList() {}
