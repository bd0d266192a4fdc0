// A file's last-write time, as an update sets it to the date its list gives.
#pragma once

#include "core/Time.h"

// Sets the last-write (and last-access) time of the file at a stored path; false on failure.
bool SetFileModifiedTime(const char* path, __time64_t moment);
// The last-write time of the file at a stored path, as CFile::GetStatus gives it but without the
// full name (a system call for each folder of the path); false when there is no such file.
bool GetFileModifiedTime(const char* path, __time64_t& moment);
