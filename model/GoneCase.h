// Where a case went whose file is no longer what a window knew at its path (another PC moved, renamed
// or deleted it, or it went to 削除済 here), and whether the file now at that path still holds it.
// A case is found by its file's place first, then by its id, then, for a case of an older version
// without one, by its debtor's name.
#pragma once

#include "core/String.h"

class CCust;

// The file of the data folder (or a folder below it) other than path that holds the case path held:
// a file of its name (a move keeps the name), else one a move had to give the next free name; empty
// when none holds it. Only a file holding the same case counts (its id, and with no id, as files of
// older versions have, its debtor's name too): a file of that name left in 削除済 long ago is not
// this case. Without was, a file of its name. name receives the debtor's name the file holds.
CString FindMovedCaseFile(const CString& path, const CCust* was, CString& name);

// Whether there, read from the file at was's path, is the case was: the same id; with no id, the same
// debtor's name, or another name (another PC changed it) while no other file holds the case under the
// name was knows. A case with no id that moved away, with another such case filed at its path since,
// is found where it went and the file at its path is not taken for it.
bool IsSameCaseAt(const CCust& there, const CCust& was);

// What the clerk is told of a case whose file left path: the folder it went to (or its new name,
// renamed where it was), found in the data folder by its case; otherwise, for an open, that the file
// cannot be read, for any other command that the list no longer has it. was is the case as the list
// knew it (null when the list has none). movedTo, when given, receives the file the case is in now
// (empty when none holds it).
CString GoneCaseText(const CString& path, const CCust* was, bool opening, CString* movedTo = nullptr);
