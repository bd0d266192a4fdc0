// The prefecture and municipality at the beginning of Japanese addresses. Where the prefecture is
// not written, the postal-code directory of the application is asked.
#pragma once

#include "core/String.h"

// The 47 prefectures in the order every lookup tries them.
int PrefectureCount();
const char* PrefectureName(int index);

// The text without a leading prefecture name.
CString StripPrefecture(const char* text);
// The prefecture of the address, from its beginning or from the postal-code directory; or empty.
CString FindPrefecture(const char* address);
// Makes address begin with the prefecture of referenceAddress.
void EnsurePrefecturePrefix(CString& address, const char* referenceAddress);
// prefecture: the one the address begins with (or empty); municipality: the first municipality of
// that prefecture that follows it (unchanged when none does).
void FindMunicipality(const char* address, CString& prefecture, CString& municipality);
