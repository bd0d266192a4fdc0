// The reference histories of data/history_cases.txt (written by data/history_reference.py, an
// independent reference) and the edits the sweeps make to them.
#pragma once

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/Trade.h"
#include "recalc/tests/HistoryTestUtil.h"

// Each block of the text file becomes one HistoryCase: a case line opens it, opt and row lines
// fill its loan, want lines append expectations and the end line supplies the totals. A want line
// whose days or rate column is "-" clears the matching has flag and leaves that number 0, so test
// the flag before comparing: a 0 with the flag set is a real expected value.
struct HistoryWant {
    bool hasDays;
    long long days, interest, unpaid, balance;
    bool hasRate;
    double rate;
};

// The loan receives loanFlags and code only when an opt line is read; without one it keeps the
// defaults of CTrade, whatever these fields say.
struct HistoryCase {
    std::string name;
    DWORD flags = 0, ext = 0;
    int firstDay = 0, loanFlags = 0, code = 501, ceiling = 0, runs = 1;
    CTrade loan;
    std::vector<HistoryWant> want;
    long long borrowed = 0, paid = 0, interestTotal = 0;
};

// Fields are cut at fixed positions, so months and days need their leading zero: "2005-04-01"
// gives 2005, 4, 1. "-" gives the same CTime(-1) that MakeRow uses when no due date is passed.
inline CTime ParseHistoryCaseDate(const std::string& s) {
    if (s == "-") return CTime(-1);
    return NoonOf(std::stoi(s.substr(0, 4)), std::stoi(s.substr(5, 2)), std::stoi(s.substr(8, 2)));
}

inline std::vector<std::unique_ptr<HistoryCase>> LoadHistoryCases() {
    std::vector<std::unique_ptr<HistoryCase>> cases;
    const char* dir = std::getenv("VELTO_TEST_DATA");
    // A file that cannot be opened gives an empty list and no error, so callers should check that
    // cases were loaded.
    std::ifstream in(std::string(dir ? dir : "data") + "/history_cases.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ss(line);
        std::string tag;
        ss >> tag;
        if (tag == "case") {
            cases.push_back(std::make_unique<HistoryCase>());
            // Skips the five characters of "case " and keeps the rest of the line, so a name may
            // contain spaces.
            cases.back()->name = line.substr(5);
            continue;
        }
        // Needs an earlier case line: back() on an empty vector is undefined.
        HistoryCase& c = *cases.back();
        if (tag == "opt") {
            std::string f, e;
            // The first two columns are hexadecimal and pass through strings; the others,
            // loanFlags included, are read as decimal.
            ss >> f >> e >> c.firstDay >> c.loanFlags >> c.code >> c.ceiling >> c.runs;
            c.flags = (DWORD)std::stoul(f, nullptr, 16);
            c.ext = (DWORD)std::stoul(e, nullptr, 16);
            c.loan.loanFlags = (BYTE)c.loanFlags;
            c.loan.overpaymentRateCode = c.code;
        } else if (tag == "row") {
            std::string date, due;
            int kind, amount, repay, adv;
            double rate;
            ss >> date >> kind >> rate >> amount >> due >> repay >> adv;
            c.loan.lines.Add(
                MakeRow(ParseHistoryCaseDate(date), kind, rate, amount, ParseHistoryCaseDate(due), repay, adv));
        } else if (tag == "want") {
            std::string days, rate;
            HistoryWant w{};
            ss >> days >> w.interest >> w.unpaid >> w.balance >> rate;
            w.hasDays = days != "-";
            w.days = w.hasDays ? std::stoll(days) : 0;
            w.hasRate = rate != "-";
            w.rate = w.hasRate ? std::stod(rate) : 0;
            c.want.push_back(w);
        } else if (tag == "end") {
            ss >> c.borrowed >> c.paid >> c.interestTotal;
        }
    }
    return cases;
}

// The rows as keyed: every applied rate back at its entered rate.
inline void CopyAsKeyed(const CTrade& from, CTrade& to) {
    to.CopyFrom(from);
    for (INT_PTR k = 0; k < to.lines.GetSize(); ++k) to.lines[k]->rate = to.lines[k]->contractRate;
}

// The edits a sweep makes to a history of n rows: -1 changes nothing, 0..n-1 raise that row's amount
// by 10,000, n..2n-1 remove row edit - n.
inline int HistoryEditCount(int n) {
    return 2 * n;
}
// n is the row count before the edit. With n = 3, edit 1 raises row 1 and edit 4 removes row 1. A
// removal shifts the later rows, so start each edit from a fresh copy.
inline void ApplyHistoryEdit(CTrade& loan, int n, int edit) {
    if (edit >= 0 && edit < n) loan.lines[edit]->amount += 10000;
    if (edit >= n) loan.lines.DeleteAt(edit - n);
}
