// A file's last-write time, as an update sets it to the date its list gives.
#pragma once

#include "core/Time.h"

// Sets the last-write (and last-access) time of the file at a stored path; false on failure.
bool SetFileModifiedTime(const char* path, __time64_t moment);
