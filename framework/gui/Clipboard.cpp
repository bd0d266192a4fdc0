#include "gui/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "core/CodePage.h"

BOOL AfxSetClipboardText(const CString& text) {
    QClipboard* board = QGuiApplication::clipboard();
    if (!board) return FALSE;
    board->setText(QString::fromStdString(ToUtf8(text)));
    return TRUE;
}

BOOL AfxGetClipboardText(CString& text) {
    QClipboard* board = QGuiApplication::clipboard();
    if (!board) return FALSE;
    const QMimeData* data = board->mimeData();
    if (!data || !data->hasText()) return FALSE;
    text = FromUtf8(board->text().toStdString());
    return TRUE;
}
