// File and folder dialogs over QFileDialog; under the UI test driver the driver answers.
#include "gui/FileDialog.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QTreeView>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <memory>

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

CString FileSizeText(long long bytes) {
    long long kb = bytes <= 0 ? 0 : bytes / 1024 + (bytes % 1024 ? 1 : 0);
    std::string digits = std::to_string(kb), grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return CString((grouped + " KB").c_str());
}

namespace {
// The size column in one form (FileSizeText): Qt's own mixed its translated word for bytes with
// binary units ("97 バイト", "1.01 KiB"). Sorting still goes by the file system model's sizes.
class CSizeColumnProxy : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        if (index.column() == 1 && role == Qt::DisplayRole) {
            const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
            const QModelIndex source = mapToSource(index);
            if (files && source.isValid() && !files->isDir(source)) return ToQ(FileSizeText(files->size(source)));
        }
        return QIdentityProxyModel::data(index, role);
    }
};
}  // namespace

QFileDialog* gui::NewQtFileDialog(const CFileDialog& d, QWidget* parent) {
    const OPENFILENAME& ofn = d.m_ofn;
    QString dir = ofn.lpstrInitialDir ? QString::fromStdString(ToNativePath(ofn.lpstrInitialDir)) : QString();
    // A name given with its folder ("…/TEMPLATE\\*.txt", either separator) opens in that folder with
    // the bare name, as the system's callers expect; the folder wins over the initial one.
    const CString given = d.GetInitialFileName();
    const int nameAt = PathNameStart(given);
    if (nameAt > 0) {
        dir = QString::fromStdString(ToNativePath(given.Left(nameAt)));
        while (dir.size() > 1 && dir.endsWith('/')) dir.chop(1);
    }
    const QString name = ToQ(given.Mid(nameAt));
    QString start = name.isEmpty() ? dir : (dir.isEmpty() ? name : dir + "/" + name);
    QString title = ofn.lpstrTitle ? ToQ(ofn.lpstrTitle) : QString();
    auto* q = new QFileDialog(parent, title, start, QtFilter(d.GetFilter()));
    if (q->findChild<QTreeView*>(QStringLiteral("treeView"))) q->setProxyModel(new CSizeColumnProxy(q));
    if (d.IsOpenDialog()) {
        q->setAcceptMode(QFileDialog::AcceptOpen);
        q->setFileMode(ofn.Flags & OFN_ALLOWMULTISELECT ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    } else {
        q->setAcceptMode(QFileDialog::AcceptSave);
        q->setFileMode(QFileDialog::AnyFile);
        if (!(ofn.Flags & OFN_OVERWRITEPROMPT)) q->setOption(QFileDialog::DontConfirmOverwrite);
    }
    // The dialog sizes its columns for short Latin texts: Japanese types, sizes and dates were cut.
    if (auto* view = q->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = view->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int c = 1; c < header->count(); ++c) header->setSectionResizeMode(c, QHeaderView::ResizeToContents);
        // Room for the long names documents are made under: the dialog opens at a good part of the
        // screen, never smaller than it would be by itself.
        const QRect work = DesktopWorkArea();
        q->resize(q->sizeHint().expandedTo(QSize(std::min(960, work.width() * 7 / 10), std::min(600, work.height() * 7 / 10))));
    }
    return q;
}

INT_PTR CFileDialog::DoModal() {
    m_paths.clear();
    if (CUiTestHooks* hooks = AfxGetUiTestHooks()) return hooks->OnFileDialog(*this);
    std::unique_ptr<QFileDialog> q(NewQtFileDialog(*this, WidgetOf(m_pParent)));
    if (q->exec() != QDialog::Accepted) return IDCANCEL;
    QStringList chosen = q->selectedFiles();
    if (!m_bOpen && !chosen.isEmpty()) {
        QString& f = chosen.front();
        if (!f.isEmpty() && !m_defExt.IsEmpty() && !f.section('/', -1).contains('.')) f += "." + ToQ(m_defExt);
        chosen = QStringList{f};
    }
    chosen.removeAll(QString());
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
