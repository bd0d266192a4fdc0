// Writes the regional default assignment files of the sample OTHER folder (one per region letter and
// kind, "TBASSGN.ORG" and the like) from the built-in assignment rows, with the list's own writer:
//   make_sample_assign_files <OTHER folder>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/Exception.h"
#include "core/File.h"
#include "core/Paths.h"
#include "core/SafeFile.h"
#include "documents/engine/AssignList.h"

// Saves the list once into a scratch folder, then copies those bytes to each region and profession
// name in the target folder. Exits with 2 for a wrong argument count, 1 for a failure and 0
// otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample_assign_files <OTHER folder>\n");
        return 2;
    }
    std::string scratch = (std::filesystem::temp_directory_path() / "velto-assign-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so it needs the string's own writable
    // buffer; scratch then holds the real folder name.
    if (!mkdtemp(scratch.data())) {
        std::perror("make_sample_assign_files");
        return 1;
    }
    CDocumentHost host;
    // The host points at the scratch folder, so Save writes there and the target is touched only
    // after a successful save.
    host.otherFolder = FromNativePath(scratch);
    CAssignList list(host);
    for (const auto& d : DefaultAssignments())
        list.Add(new CGenItem(d.screen, d.button, d.displayName, d.definitionFile, d.pattern, d.flag));
    int rc = list.Save() ? 0 : 1;
    std::error_code ec;
    if (rc == 0) {
        const CString listPath = list.GetPath();
        const CString other = FromNativePath(argv[1]);
        try {
            CFile file(listPath, CFile::modeRead);
            std::string bytes((size_t)file.GetLength(), '\0');
            file.Read(bytes.data(), (UINT)bytes.size());
            for (int region = 0; region < kRegionCount; ++region)
                for (const char* profession : {"弁護士", ""})
                    ReplaceFileContents(FileInFolder(other, RegionalDefaultName(region, profession)), bytes.data(),
                                        bytes.size());
        } catch (const CException& e) {
            std::fprintf(stderr, "make_sample_assign_files: %s\n", e.GetErrorMessage().GetString());
            rc = 1;
        }
    }
    // The error_code overload does not throw and ec is not read, so a failed cleanup leaves the
    // exit code as it was.
    std::filesystem::remove_all(scratch, ec);
    return rc;
}
