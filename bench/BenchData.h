// The DATA folders the benchmarks read: n generated debtor files with five claims each (about
// 4 KB), written once per size into the temporary folder and used again by later runs.
#pragma once

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "core/Paths.h"
#include "model/Cust.h"
#include "model/Demand.h"
#include "model/Saikens.h"

// One generated debtor file of id at path with five claims; billed: a management number, and every
// tenth billed by the extended billing with a fee plan and an invoice (waiting for its payment).
inline void WriteBenchDebtor(int id, int i, const std::string& path, bool billed) {
    CCust c;
    c.ID = id;
    c.Name.Format("債務者%05d", i);
    c.Yomi = "サイムシャ";
    c.Address1 = "東京都千代田区霞が関一丁目";
    c.Tel = "03-0000-0000";
    c.SetStage(i % 7);
    c.caseLog = "(令和6年5月1日)に新規作成\r\n";
    if (billed) c.NumberID.Format("%07d", i);
    for (int k = 0; k < 5; ++k) {
        auto* s = new CSaikens;
        s->claimId = k + 1;
        s->credit.shortName.Format("債権者%d", k);
        c.CreditList.Add(s);
    }
    if (billed && i % 10 == 0) {
        c.Demand.extendedBilling = 1;
        c.Demand.hasFeePlan = 1;
        auto* bill = new CBillMonth;
        bill->billMonth = CDate(2024, 3, 1);
        bill->PayLimit = CDate(2024, 3, 27);
        bill->Val = 10000 + i;
        c.Demand.bills.Add(bill);
    }
    c.filePath = FromNativePath(path);
    c.SaveToFile();
}

// A DATA folder of n debtor files spread over the given number of sub-folders ("F000"...), none
// at its root: an office whose start reads only the folders. Written once per shape.
inline std::string DataFolderInFolders(int n, int folders) {
    std::string dir = (std::filesystem::temp_directory_path() /
                       ("velto-app-bench-" + std::to_string(n) + "-in-" + std::to_string(folders)))
                          .string();
    std::error_code ec;
    size_t present = 0;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); ++it)
        if (it->is_regular_file()) ++present;
    if (!ec && present == (size_t)n) return dir;
    std::filesystem::remove_all(dir);
    for (int i = 0; i < n; ++i) {
        char folder[16], name[32];
        std::snprintf(folder, sizeof folder, "F%03d", i % folders);
        std::snprintf(name, sizeof name, "%X.CUS", (unsigned)(0x100000 + i));
        std::filesystem::create_directories(std::filesystem::path(dir) / folder);
        WriteBenchDebtor(0x100000 + i, i, (std::filesystem::path(dir) / folder / name).string(), true);
    }
    return dir;
}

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
        char name[32];
        std::snprintf(name, sizeof name, "%X.CUS", (unsigned)(0x100000 + i));
        WriteBenchDebtor(0x100000 + i, i, (std::filesystem::path(dir) / name).string(), false);
    }
    return folders[n] = dir;
}

