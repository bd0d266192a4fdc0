#include "gui/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "gui/GuiPrivate.h"

using namespace gui;

BOOL AfxSetClipboardText(const CString& text) {
    QClipboard* board = QGuiApplication::clipboard();
    if (!board) return FALSE;
    board->setText(ToQ(text));
    return TRUE;
}

BOOL AfxGetClipboardText(CString& text) {
    QClipboard* board = QGuiApplication::clipboard();
    if (!board) return FALSE;
    const QMimeData* data = board->mimeData();
    if (!data || !data->hasText()) return FALSE;
    text = FromQ(board->text());
    return TRUE;
}
