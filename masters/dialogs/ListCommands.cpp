#include "masters/dialogs/ListCommands.h"

#include "core/Paths.h"
#include "gui/FileDialog.h"
#include "gui/MessageBox.h"
#include "masters/Masters.h"

namespace {

const char kExportFilter[] = "CSVファイル|*.CSV|すべてのファイル|*.*||";
const char kImportFilter[] = "CSVファイル(*.csv)|*.csv|すべてのﾌｧｲﾙ(*.*)|*.*||";

struct ListCommand {
    UINT id;
    const char* text;
    bool import;
    const char* fileName;
    BOOL (*run)(const char* path);
};

const ListCommand kCommands[] = {
    {ID_CREDIT_LST_TO_CSV, "CREDIT.LST →  CSVファイル", false, "債権者データベース",
     [](const char* p) { return Masters().credits.ExportCreditCsv(p); }},
    {ID_HONTEN_LST_TO_CSV, "HONTEN.LST → CSVファイル", false, "本店データベース.CSV",
     [](const char* p) { return Masters().honten.ExportHontenCsv(p); }},
    {ID_USER_LST_TO_CSV, "USER.LST → CSVファイル", false, "ユーザー定義債権者データベース.CSV",
     [](const char* p) { return Masters().credits.ExportUserCreditCsv(p); }},
    {ID_UHONTEN_LST_TO_CSV, "UHONTEN.LST → CSVファイル", false, "ユーザー定義本店データベース.CSV",
     [](const char* p) { return Masters().honten.ExportUserHontenCsv(p); }},
    {ID_CSV_TO_CREDIT_LST, "CSVファイル → CREDIT.LST", true, "債権者データベース.csv",
     [](const char* p) { return Masters().credits.ImportCreditCsv(p); }},
    {ID_CSV_TO_HONTEN_LST, "CSVファイル → HONTEN.LST", true, nullptr,
     [](const char* p) { return Masters().honten.ImportHontenCsv(p); }},
    {ID_CSV_TO_USER_LST, "CSVファイル → USER.LST", true, "ユーザー定義債権者データベース.csv",
     [](const char* p) { return Masters().credits.ImportUserCreditCsv(p); }},
    {ID_CSV_TO_UHONTEN_LST, "CSVファイル → UHONTEN.LST", true, nullptr,
     [](const char* p) { return Masters().honten.ImportUserHontenCsv(p); }},
    {ID_CSV_TO_TERASU_LST, "CSVファイル → TERASU.LST", true, "法テラス.csv",
     [](const char* p) { return Masters().terasu.ImportCsv(p); }},
};

const ListCommand* Find(UINT id) {
    for (const ListCommand& c : kCommands)
        if (c.id == id) return &c;
    return nullptr;
}

}  // namespace

const char* ListCommandText(UINT id) {
    const ListCommand* c = Find(id);
    return c ? c->text : nullptr;
}

bool RunListCommand(UINT id, CWnd* owner) {
    const ListCommand* c = Find(id);
    if (!c) return false;
    CFileDialog dlg(c->import ? TRUE : FALSE, c->import ? nullptr : "CSV", c->fileName,
                    OFN_EXPLORER | OFN_HIDEREADONLY | (c->import ? 0u : OFN_OVERWRITEPROMPT),
                    c->import ? kImportFilter : kExportFilter, owner);
    CString home = GetHomeFolder();
    dlg.m_ofn.lpstrInitialDir = home;
    if (dlg.DoModal() != IDOK) return false;
    return c->run(dlg.GetPathName()) != FALSE;
}
