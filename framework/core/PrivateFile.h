// Files that only this user may read: a fresh folder of mode 0700 in the temporary folder, and a file
// of mode 0600 written whole inside one, for texts handed to a desktop program.
#pragma once

#include <string>

#include "core/String.h"

// A new folder "<temp>/<prefix>-XXXXXX" (mode 0700); empty when it cannot be made.
CString MakePrivateFolder(const char* prefix);
// Writes bytes to the file fileName (system text, mapped to the native form) in this run's private
// folder of that prefix, replacing the one written before, flushed to disk; its path, or empty when any
// step failed. The folder is made on first use and removed with the run.
CString WritePrivateTempFile(const char* prefix, const char* fileName, const std::string& bytes);
// Removes this run's private folders with what they hold (done when the program ends).
void RemoveRunPrivateFolders();
// Removes the private folders of that prefix that runs no longer going left behind (a run killed
// before its end); the folders of runs still going, this one's and other programs' alike, stay.
void RemoveLeftPrivateFolders(const char* prefix);
