// The DATA folders the benchmarks read: n generated debtor files with five claims each (about
// 4 KB), written once per size into the temporary folder and used again by later runs.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "core/Paths.h"
#include "model/Cust.h"
#include "model/Saikens.h"

// A DATA folder of n debtor files with a few claims each, written once per size.
inline std::string DataFolder(int n) {
    static std::map<int, std::string> folders;
    auto it = folders.find(n);
    if (it != folders.end()) return it->second;
    std::string dir = (std::filesystem::temp_directory_path() / ("velto-app-bench-" + std::to_string(n))).string();
    // A folder left by an earlier run with all its files is used again.
    std::error_code ec;
    size_t present = 0;
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator(); ++it)
        ++present;
    if (!ec && present == (size_t)n) return folders[n] = dir;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    for (int i = 0; i < n; ++i) {
        CCust c;
        c.ID = 0x100000 + i;
        c.Name.Format("債務者%05d", i);
        c.Yomi = "サイムシャ";
        c.Address1 = "東京都千代田区霞が関一丁目";
        c.Tel = "03-0000-0000";
        c.SetStage(i % 7);
        c.caseLog = "(令和6年5月1日)に新規作成\r\n";
        for (int k = 0; k < 5; ++k) {
            auto* s = new CSaikens;
            s->claimId = k + 1;
            s->credit.shortName.Format("債権者%d", k);
            c.CreditList.Add(s);
        }
        CString name;
        name.Format("/%X.CUS", (unsigned)c.ID);
        c.filePath = FromNativePath(dir) + name;
        c.SaveToFile();
    }
    return folders[n] = dir;
}

