// Shared helpers of the dialog tests.
#pragma once

#include <filesystem>
#include <string>

#include "core/Paths.h"
#include "testing/UiDriver.h"

// Saves the dialog's image into the build's screenshots folder.
inline bool SaveDialogShot(CDialogDriver& d, const char* name) {
    // A name of CSelHonten gives screenshots/CSelHonten.png below the program folder; a second
    // call with the same name uses the same path.
    std::string png = std::string(GetProgramFolder().GetString()) + "/screenshots/" + name + ".png";
    // Creates the folder if it is not there yet; an existing one is left as it is.
    std::filesystem::create_directories(std::filesystem::path(png).parent_path());
    return CUiDriver::SaveWindowImage(&d.Dialog(), png.c_str());
}

inline CStringArray MakeArray(std::initializer_list<const char*> items) {
    CStringArray a;
    for (const char* s : items) a.Add(s);
    return a;
}

inline std::vector<CString> ToVector(const CStringArray& a) {
    std::vector<CString> v;
    for (INT_PTR i = 0; i < a.GetSize(); ++i) v.push_back(a[i]);
    return v;
}
