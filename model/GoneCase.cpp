#include "model/GoneCase.h"

#include <filesystem>
#include <system_error>

#include "core/Paths.h"
#include "model/AppServices.h"
#include "model/Cust.h"

namespace {

CString NameOf(const CString& path) { return path.Mid(PathNameStart(path)); }

// The folder of path without a separator at its end.
CString FolderOf(const CString& path) {
    CString folder = path.Left(PathNameStart(path));
    while (EndsWithPathSeparator(folder)) folder = folder.Left(folder.GetLength() - 1);
    return folder;
}

}  // namespace

CString FindMovedCaseFile(const CString& path, const CCust* was, CString& name) {
    namespace fs = std::filesystem;
    const CString file = NameOf(path);
    const CString ext = fs::path(ToNativePath(path)).extension().string().c_str();
    auto sameCase = [was](const CCust& head) {
        return !was || (head.ID == was->ID && (was->ID != 0 || head.Name == was->Name));
    };
    CString renamed, renamedName;
    std::error_code ec;
    const fs::path data(ToNativePath(AppFolders().dataFolder));
    for (fs::recursive_directory_iterator it(data, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const CString found = FromNativePath(it->path().string());
        if (IsSamePath(found, path)) continue;
        const bool sameName = NameOf(found).CompareNoCase(file) == 0;
        // Under another name only the case's own id and name tell it: a copy under a new name
        // would otherwise pass for it.
        if (!sameName && (!was || was->ID == 0 || !renamed.IsEmpty() ||
                          CString(it->path().extension().string().c_str()).CompareNoCase(ext) != 0))
            continue;
        CCust head;
        if (!head.LoadHeader(found) || !sameCase(head)) continue;
        if (sameName) {
            name = head.Name;
            return found;
        }
        if (head.Name != was->Name) continue;
        renamed = found;
        renamedName = head.Name;
    }
    name = renamedName;
    return renamed;
}

bool IsSameCaseAt(const CCust& there, const CCust& was) {
    if (there.ID != was.ID) return false;
    if (was.ID != 0 || there.Name == was.Name) return true;
    // An old case's name is all that tells it, and a name can be changed: the file at its path is the
    // case unless the case is found elsewhere under the name it had.
    CString name;
    return FindMovedCaseFile(was.filePath, &was, name).IsEmpty();
}

CString GoneCaseText(const CString& path, const CCust* was, bool opening, CString* movedTo) {
    CString line, name;
    const CString now = FindMovedCaseFile(path, was, name);
    if (movedTo) *movedTo = now;
    if (!now.IsEmpty()) {
        const CString folder = FolderOf(now);
        const CString data = WithSeparator(AppFolders().dataFolder);
        // Renamed where it was (another PC's list gave it another name): it went nowhere.
        if (IsSamePath(WithSeparator(FolderOf(path)), WithSeparator(folder)))
            line.Format("債務者'%s'のファイル名は'%s'に変わっています", (const char*)name, (const char*)NameOf(now));
        else if (IsSamePath(WithSeparator(folder), data))
            line.Format("債務者'%s'はルートに移動されています", (const char*)name);
        else
            line.Format("債務者'%s'は'%s'フォルダに移動されています", (const char*)name,
                        (const char*)ShownPath(folder.Mid(data.GetLength())));
    } else if (opening) {
        line = "'" + ShownPath(path) + "'が読み込めません";
    } else {
        line.Format("債務者'%s'はもう一覧にありません", (const char*)(was ? was->Name : ShownPath(path)));
    }
    return line;
}
