// The writers of the shared list files, in the order the document's close and the exit write them.
// Each list has a bit of the dirty mask; editors set it, the writer clears it after a good write.
#pragma once

#include <functional>

#include "core/AfxTypes.h"

// BUTTON.LST has a bit of its own, apart from USER.LST's 0x200.
const DWORD kDirtyButtonList = 0x1000;

// Lists of later subsystems (ASSIGN.LST 0x40, ALART.LST 0x80, BUTTON.LST) join here;
// save returns FALSE after reporting a failure. A later registration of a bit replaces the earlier.
void RegisterListWriter(DWORD bit, const char* fileName, std::function<BOOL()> save);

// Writes every list whose bit is set, in order, re-reading the mask after each write. A write that
// fails keeps its bit and offers Retry/Cancel. Lists in `released` are never written again. Returns
// the bits of the lists whose write the clerk gave up (Cancel).
DWORD SaveDirtyListFiles(DWORD released);
// Marks BUTTON.LST for writing when the caption list holds a rename not written yet (that list
// keeps a flag of its own).
void MarkPendingCaptionList();
// The writers of the document engine's lists (ASSIGN.LST, BUTTON.LST): the installed session's.
void RegisterDocumentListWriters();
// The shared lists are let go (the close and the exit): the clerk is told of each value this PC saved
// that another PC's later save replaced, as at a read of the list.
void ReleaseSharedLists();
// The run ends: the shared lists and tables held for the whole process go with all that was known of
// their files, so that a run started again (on other folders, maybe) reads its own.
void ForgetSharedLists();
