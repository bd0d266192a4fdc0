/*
 * Runs a modal folder chooser that reports back to the dialog object through its event methods.
 * Both DoModal and the selection event write folderPath, and the derived dialog tests that path
 * against its mask to switch OK on or off.
 */
#include "controls/FolderDialog.h"

#include <fnmatch.h>

#include <filesystem>

#include "common/PathUtil.h"
#include "core/Paths.h"

CFolderDialog::CFolderDialog(const char* initial, CWnd* parent) : initialFolder(initial ? initial : ""), m_parent(parent) {}

int CFolderDialog::DoModal() {
    folderPath = initialFolder;
    CFolderChooser chooser(m_parent, "選択状態", this);
    int result = chooser.DoModal();
    // With another result folderPath may hold the last folder browsed, so callers must check for 1
    // first.
    if (result == 1) folderPath = chooser.Path();
    return result;
}

void CFolderDialog::OnInitialized(CFolderChooser& chooser) {
    if (!initialFolder.IsEmpty()) chooser.SetSelection(initialFolder);
    chooser.SetStatusText(ShortenPathText(initialFolder));
}

void CFolderDialog::OnSelChanged(CFolderChooser& chooser, const CString& path) {
    folderPath = path;
    chooser.SetStatusText(ShortenPathText(folderPath));
}

CMyFolderDialog::CMyFolderDialog(const char* initial, int, CWnd* parent, const char* mask)
    : CFolderDialog(initial, parent), fileMask(mask && *mask ? mask : "*.*") {}

void CMyFolderDialog::OnSelChanged(CFolderChooser& chooser, const CString& path) {
    // The base call must come first: it stores the folderPath tested next.
    CFolderDialog::OnSelChanged(chooser, path);
    chooser.EnableOK(FolderHoldsMatchingFile(folderPath, fileMask));
}

bool FolderHoldsMatchingFile(const CString& folder, const CString& mask) {
    std::error_code ec;
    std::filesystem::directory_iterator it(ToNativePath(folder), ec), end;
    if (ec) return false;
    // "*.*" matches any name, as the folder browser's pattern does, also one without a dot.
    std::string pattern = mask == "*.*" ? std::string("*") : ToNativePath(mask);
    for (; it != end; it.increment(ec)) {
        if (ec) return false;
        // Sub-folders are not searched; an entry whose type cannot be read is skipped.
        if (!it->is_regular_file(ec)) continue;
        std::string name = it->path().filename().string();
        // Case is ignored, so "*.lzh" accepts "A.LZH".
        if (fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0) return true;
    }
    return false;
}
