#include "OfficePeer.h"

#include <cstdlib>
#include <filesystem>
#include <set>

#include "core/DesktopOpen.h"

std::string FindOfficeSuite() { return FindProgramOnPath({"soffice", "libreoffice"}); }

std::vector<std::string> ConvertWithOfficeSuite(const std::string& office, const std::vector<std::string>& files,
                                                const std::string& to, const std::string& outDir) {
    namespace fs = std::filesystem;
    const char* shared = getenv("VELTO_OFFICE_PROFILE");
    const std::string profile = shared && *shared ? std::string(shared) : outDir + "/office-profile";
    const std::string ext = to.substr(0, to.find(':'));
    std::vector<std::string> converted(files.size());
    // Files whose names differ only in the extension would convert to one name: each further such
    // file goes to a further start, into a subfolder of its own.
    for (int start = 0;; ++start) {
        const std::string folder = start == 0 ? outDir : outDir + "/" + std::to_string(start + 1);
        std::vector<std::string> argv = {office,         "-env:UserInstallation=file://" + profile,
                                         "--headless",   "--norestore",
                                         "--convert-to", to,
                                         "--outdir",     folder};
        std::set<std::string> stems;
        for (size_t k = 0; k < files.size(); ++k) {
            const std::string stem = fs::path(files[k]).stem().string();
            if (!converted[k].empty() || !stems.insert(stem).second) continue;
            argv.push_back(files[k]);
            converted[k] = folder + "/" + stem + "." + ext;
        }
        if (stems.empty()) break;
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (!RunProgram(argv, true)) return {};
    }
    return converted;
}
