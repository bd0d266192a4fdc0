// Tests: a read that fails partway, as a network share or a failing disk does. Kept apart from
// core/File.h, which nearly every file includes.
#pragma once

#include <functional>

#include "core/String.h"

// Asked before each CFile::Read with the file's path and the bytes already read from it by this
// handle; a non-zero errno value fails that read. An empty hook removes it.
void SetReadFaultForTest(std::function<int(const CString& path, unsigned long long offset)> fault);
