/*
 * Lets the user pick a folder in a QFileDialog, or lets an installed runner answer in the user's
 * place. The owner's events call back into the chooser while DoModal runs; the setters store their
 * value and, while m_dialog is set, also apply it to the open dialog. m_dialog points to a local
 * of DoModal and must be null again before that returns.
 */
#include "gui/FolderChooser.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "core/Paths.h"
#include "gui/GuiPrivate.h"

using namespace gui;

namespace {
std::function<bool(CFolderChooser&)>& Runner() {
    static std::function<bool(CFolderChooser&)> runner;
    return runner;
}

// The box carries either an Open or an Ok button, so both are tried; null when it has neither.
QPushButton* OkButton(QFileDialog* d) {
    auto* box = d->findChild<QDialogButtonBox*>();
    if (!box) return nullptr;
    QPushButton* b = box->button(QDialogButtonBox::Open);
    return b ? b : box->button(QDialogButtonBox::Ok);
}
}  // namespace

void AfxSetFolderChooserRunner(std::function<bool(CFolderChooser&)> runner) { Runner() = std::move(runner); }

CFolderChooser::CFolderChooser(CWnd* owner, const char* title, IEvents* events)
    : m_owner(owner), m_title(title ? title : ""), m_events(events) {}
CFolderChooser::~CFolderChooser() = default;

void CFolderChooser::SetSelection(const CString& path) {
    m_path = path;
    if (auto* d = static_cast<QFileDialog*>(m_dialog)) d->setDirectory(QString::fromStdString(ToNativePath(path)));
}

void CFolderChooser::SetStatusText(const CString& text) {
    m_status = text;
    if (auto* d = static_cast<QFileDialog*>(m_dialog))
        if (auto* label = d->findChild<QLabel*>("veltoStatus")) label->setText(ToQ(text));
}

void CFolderChooser::EnableOK(bool on) {
    m_okEnabled = on;
    if (auto* d = static_cast<QFileDialog*>(m_dialog))
        if (QPushButton* ok = OkButton(d)) ok->setEnabled(on);
}

void CFolderChooser::Choose(const CString& path) {
    m_path = path;
    if (m_events) m_events->OnSelChanged(*this, path);
}

// While OK is disabled m_result keeps its value, so a script that presses nothing else ends as a
// cancel.
void CFolderChooser::PressOK() {
    if (m_okEnabled) m_result = 1;
}

void CFolderChooser::PressCancel() { m_result = 2; }

int CFolderChooser::DoModal() {
    m_result = 0;
    if (Runner()) {
        if (m_events) m_events->OnInitialized(*this);
        bool scripted = Runner()(*this);
        return scripted && m_result == 1 ? 1 : 2;
    }
    QFileDialog dlg(WidgetOf(m_owner), ToQ(m_title));
    // The status label and the OK button are reached through Qt's own widgets and layout, which a
    // native dialog does not have.
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly, true);
    if (auto* grid = qobject_cast<QGridLayout*>(dlg.layout())) {
        auto* status = new QLabel(&dlg);
        status->setObjectName("veltoStatus");
        // rowCount() is the index just past the last row, so the label gets a new row of its own
        // across all columns.
        grid->addWidget(status, grid->rowCount(), 0, 1, grid->columnCount());
    }
    m_dialog = &dlg;
    if (m_events) m_events->OnInitialized(*this);
    QObject::connect(&dlg, &QFileDialog::currentChanged, [this](const QString& p) {
        m_path = FromNativePath(p.toStdString());
        if (m_events) m_events->OnSelChanged(*this, m_path);
    });
    QObject::connect(&dlg, &QFileDialog::directoryEntered, [this](const QString& p) {
        m_path = FromNativePath(p.toStdString());
        if (m_events) m_events->OnSelChanged(*this, m_path);
    });
    int rc = dlg.exec();
    m_dialog = nullptr;
    if (rc != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return 2;
    m_path = FromNativePath(dlg.selectedFiles().first().toStdString());
    return 1;
}
