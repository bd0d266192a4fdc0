// File and folder dialogs over QFileDialog; under the UI test driver the driver answers.
#include "gui/FileDialog.h"

#include <QFileDialog>
#include <QRegularExpression>
#include <QStringList>

#include "core/Paths.h"
#include "gui/GuiPrivate.h"
#include "gui/TestHooks.h"

using namespace gui;

CFileDialog::CFileDialog(BOOL openFileDialog, LPCTSTR defExt, LPCTSTR fileName, DWORD flags, LPCTSTR filter,
                         CWnd* parent)
    : m_bOpen(openFileDialog), m_defExt(defExt), m_fileName(fileName), m_filter(filter), m_pParent(parent) {
    m_ofn.Flags = flags;
    m_ofn.nFilterIndex = 1;
}

// "Text (*.txt)|*.txt|All|*.*||" to Qt's "Text (*.txt);;All (*.*)".
// "desc|patterns|desc|patterns||" as Qt's "desc (patterns);;...". A pair whose patterns are empty takes
// them from the description's parentheses ("CSVファイル(*.CSV)||"). Windows matched names ignoring case:
// each pattern is offered in both cases, so "*.CSV" still lists "a.csv".
static QString QtFilter(const CString& filter) {
    QStringList parts = ToQ(filter).split('|');
    QStringList out;
    for (int i = 0; i < parts.size(); i += 2) {
        const QString desc = parts[i].trimmed();
        if (desc.isEmpty()) break;
        QString patterns = i + 1 < parts.size() ? parts[i + 1].trimmed() : QString();
        const int open = desc.indexOf('('), close = desc.lastIndexOf(')');
        if (patterns.isEmpty() && open >= 0 && close > open) patterns = desc.mid(open + 1, close - open - 1).trimmed();
        if (patterns.isEmpty()) patterns = "*";
        QStringList both;
        for (const QString& p : patterns.split(QRegularExpression("[; ]+"), Qt::SkipEmptyParts))
            for (const QString& v : {p, p.toLower(), p.toUpper()})
                if (!both.contains(v)) both << v;
        const QString name = open >= 0 ? desc.left(open).trimmed() : desc;
        out << name + " (" + both.join(' ') + ")";
    }
    return out.join(";;");
}

std::string QtFileFilter(const CString& filter) { return QtFilter(filter).toStdString(); }

INT_PTR CFileDialog::DoModal() {
    m_paths.clear();
    if (CUiTestHooks* hooks = AfxGetUiTestHooks()) return hooks->OnFileDialog(*this);
    QString dir = m_ofn.lpstrInitialDir ? QString::fromStdString(ToNativePath(m_ofn.lpstrInitialDir)) : QString();
    QString start = m_fileName.IsEmpty() ? dir : (dir.isEmpty() ? ToQ(m_fileName) : dir + "/" + ToQ(m_fileName));
    QString title = m_ofn.lpstrTitle ? ToQ(m_ofn.lpstrTitle) : QString();
    QWidget* parent = WidgetOf(m_pParent);
    QStringList chosen;
    if (m_bOpen && (m_ofn.Flags & OFN_ALLOWMULTISELECT)) {
        chosen = QFileDialog::getOpenFileNames(parent, title, start, QtFilter(m_filter));
    } else if (m_bOpen) {
        QString f = QFileDialog::getOpenFileName(parent, title, start, QtFilter(m_filter));
        if (!f.isEmpty()) chosen << f;
    } else {
        QFileDialog::Options opts;
        if (!(m_ofn.Flags & OFN_OVERWRITEPROMPT)) opts |= QFileDialog::DontConfirmOverwrite;
        QString f = QFileDialog::getSaveFileName(parent, title, start, QtFilter(m_filter), nullptr, opts);
        if (!f.isEmpty() && !m_defExt.IsEmpty() && !f.section('/', -1).contains('.')) f += "." + ToQ(m_defExt);
        if (!f.isEmpty()) chosen << f;
    }
    if (chosen.isEmpty()) return IDCANCEL;
    for (const QString& c : chosen) m_paths.push_back(FromNativePath(c.toStdString()));
    return IDOK;
}

CString CFileDialog::GetPathName() const { return m_paths.empty() ? CString() : m_paths.front(); }
CString CFileDialog::GetFileName() const {
    CString p = GetPathName();
    return p.Mid(PathNameStart(p));
}
CString CFileDialog::GetFileExt() const {
    CString n = GetFileName();
    int d = n.ReverseFind('.');
    return d < 0 ? CString() : n.Mid(d + 1);
}
CString CFileDialog::GetFileTitle() const {
    CString n = GetFileName();
    int d = n.ReverseFind('.');
    return d < 0 ? n : n.Left(d);
}
CString CFileDialog::GetFolderPath() const {
    CString p = GetPathName();
    int s = PathNameStart(p);
    return s == 0 ? CString() : p.Left(s - 1);
}
POSITION CFileDialog::GetStartPosition() const { return m_paths.empty() ? nullptr : (POSITION)(intptr_t)1; }
CString CFileDialog::GetNextPathName(POSITION& pos) const {
    size_t i = (size_t)(intptr_t)pos - 1;
    CString p = m_paths[i];
    pos = i + 1 < m_paths.size() ? (POSITION)(intptr_t)(i + 2) : nullptr;
    return p;
}

bool AfxBrowseForFolder(CWnd* parent, const CString& title, CString& folder) {
    if (CUiTestHooks* hooks = AfxGetUiTestHooks()) return hooks->OnFolderDialog(title, folder);
    QString start = folder.IsEmpty() ? QString() : QString::fromStdString(ToNativePath(folder));
    QString f = QFileDialog::getExistingDirectory(WidgetOf(parent), ToQ(title), start);
    if (f.isEmpty()) return false;
    folder = FromNativePath(f.toStdString());
    return true;
}
