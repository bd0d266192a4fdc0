// Moving the debtors' pictures to another folder: the folder text inside each picture path.
#pragma once

#include "core/String.h"

// Replaces the first occurrence of oldFolder in path by newFolder (a plain search over whole
// characters); false, path unchanged, when oldFolder is empty, path is empty or holds no such text.
bool ReplacePictureFolder(CString& path, const CString& oldFolder, const CString& newFolder);
