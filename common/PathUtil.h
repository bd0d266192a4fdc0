// File names and folders, recycle-bin deletion, XML attribute text, UTF-8 conversion, the court
// filing fee and the clearing of owned object lists.
#pragma once

#include <string>

#include "core/AfxTypes.h"
#include "core/Collections.h"
#include "core/String.h"

// folder (ending in its separator, or empty), title (up to the last "."), extension. Both "\" and "/"
// separate folders; a trail byte 0x5C is never taken for one.
void SplitPath(const char* path, CString& folder, CString& title, CString& extension);
// title "." extension of SplitPath.
CString GetFileNameWithExt(const char* path);
// title of SplitPath.
CString GetFileBaseName(const char* path);
// The folder of path relative to the application's data folder; drive and folder when outside it.
CString GetRelativeFolder(const char* path);
// Moves the files to the desktop's trash. False after a message when one cannot be moved.
bool DeleteToRecycleBin(const CStringArray& paths);
// When a file exists at path, the first free name with 2, 3, ... after the title.
void FindFreeFileName(CString& path);
// TRUE when the folder exists or was created (one level).
BOOL EnsureFolder(const char* folder);
// Joins folder and a name taken from data; false (path untouched) when the result would not lie
// inside folder.
bool MakePathInFolder(const char* folder, const char* name, CString& path);
// The value of name="..." in an XML tag text (entities not decoded), or the empty text.
CString GetXmlAttribute(const char* tagText, const char* name);
std::string AnsiToUtf8(const char* text);
CString Utf8ToAnsi(const char* utf8);
// Court filing fee in yen for a claim amount in yen.
LONGLONG CourtStampFee(LONGLONG amount);
// Deletes every element and empties the list.
void DeleteAllObjects(CObArray& list);
// The path for a status line: at most 35 bytes (whole characters) followed by "...".
CString ShortenPathText(const char* path);
