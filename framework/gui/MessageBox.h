// Message boxes: AfxMessageBox and the MB_/ID constants live in framework/core; this is Qt's box,
// which AfxWinMain installs as the handler when the application starts.
#pragma once

#include "core/MessageBox.h"

// The handler that shows a modal QMessageBox over the active window.
CMessageBoxHandler& QtMessageBoxHandler();
