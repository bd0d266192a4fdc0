// Template text files and RTF helpers: whole-file load and save, RTF body text of values, escaping
// and unescaping of double-byte characters, and the repair of keywords that a word processor has
// split into several runs.
#pragma once

#include "common/KeywordCatalogSource.h"
#include "core/String.h"

// The file-exception cause of the last failed save (0 after a save that did not fail to open).
extern int LastSaveErrorCode;

// Reads the whole file into text; false after a message.
bool LoadTextFile(const char* path, CString& text);
// Writes text as the whole file (replacing it only once all is written); asks while another program
// uses the file. False when the user gave up.
bool SaveTextFile(const char* path, const CString& text);

// A value as RTF body text: double-byte characters escaped, line breaks as \par, ⊂ ⊃ as alignment.
CString RtfEscape(const char* text);
// Removes every CR LF pair of an RTF text, so that text a word processor broke over lines is joined
// again, keeping the grammar: a control word that a line break ended keeps a space as its delimiter
// (which the reader consumes), a backslash before a line break (a paragraph end) becomes \par.
// Elsewhere (text, control symbols, double-byte characters, \bin data) the pair simply goes.
void RemoveRtfLineBreaks(CString& rtf);
// Joins the \uN forms of characters that a word processor writes back into the \'xx escapes that
// keywords are searched in.
void NormalizeRtfUnicode(CString& rtf);
// \'xx\'yy escapes of double-byte characters to raw bytes, and back.
CString RtfUnescapeText(const CString& rtf);
CString RtfEscapeText(const CString& text);
// The same over a file, which is rewritten; failures are shown.
void RtfUnescapeFile(const char* path);
void RtfEscapeFile(const char* path);

// Rejoins every catalogue keyword that RTF codes split; true when one was rejoined. Works on the
// unescaped text in memory: templates shared by the office are never rewritten by a document request.
bool RepairTemplateKeywords(CString& rtf, const IKeywordCatalogSource& catalog);
bool RepairTemplateKeywords(CString& rtf);
// Unescape, repair with the installed catalogue, escape again: a template ready for keyword search
// in the escaped form that the document engine writes. Returns whether a keyword was rejoined.
bool PrepareRtfTemplate(CString& rtf);
bool RepairSplitKeyword(const char* keyword, CString& rtf);
// Bytes of text from pos that the whole keyword covers, skipping run boundaries between its
// double-byte characters; 0 when it does not match there.
int MatchAcrossRtfGroups(const CString& keyword, const CString& text, int pos);
// The font number of the group in which value stands in the RTF text, or -1.
int FindRtfFontNumber(const CString& rtf, const char* value);
