/*
 * Builds a set of list files under an output root from CSV files in a source folder. Each CSV is
 * read into rows, the rows are parsed into a database object, and that object saves its list. The
 * application's folder settings point at the output tree during the run and are put back at the
 * end, together with the dirty mask. The steps are chained through one flag, so the first failure
 * skips the later ones, while lists already saved stay on disk.
 */
#include "masters/SampleLists.h"

#include <vector>

#include "core/File.h"
#include "masters/CourtDatabase.h"
#include "masters/CreditDatabase.h"
#include "masters/CsvImport.h"
#include "masters/HontenDatabase.h"
#include "masters/SmallLists.h"
#include "model/AppServices.h"

using namespace masters;

namespace {

// Lines without a comma, such as blank ones, are left out. When the file can't be read, rows keeps
// its earlier content.
bool Rows(const CString& folder, const char* name, std::vector<CString>& rows) {
    std::vector<CString> lines;
    if (!ReadImportLines(folder + "/" + name, false, lines)) return false;
    rows.clear();
    for (size_t i = 1; i < lines.size(); ++i)  // the first line names the columns
        if (lines[i].Find(',') >= 0) rows.push_back(lines[i]);
    return true;
}

}  // namespace

bool BuildSampleLists(const char* sourceFolder, const char* outRoot) {
    CString src(sourceFolder), other = CString(outRoot) + "/OTHER", data = CString(outRoot) + "/DATA";
    CAppServices& app = AppServices();
    // Saved before anything changes. There is no return between here and the restoring lines, so a
    // failed build puts the settings back too.
    CString savedOther = app.otherFolder, savedData = app.dataFolder;
    DWORD savedDirty = app.dirtyMask;
    app.otherFolder = other;
    app.dataFolder = data;
    // Built afresh: nothing of an earlier build may be merged in.
    for (const char* f : {"/OTHER/CREDIT.LST", "/DATA/USER.LST", "/OTHER/HONTEN.LST", "/DATA/UHONTEN.LST",
                          "/OTHER/COURT.LST", "/OTHER/COURTSUB.LST", "/OTHER/TERASU.LST"})
        DeleteFile(CString(outRoot) + f);

    std::vector<CString> rows;
    bool ok = true;
    // One object serves both CREDIT.csv and USER.csv, with a separate save for each.
    CCreditDatabase credits;
    if ((ok = ok && Rows(src, "CREDIT.csv", rows))) {
        for (const CString& r : rows) credits.ParseCreditCsvRow(r);
        ok = credits.WriteCreditList();
    }
    if (ok && (ok = Rows(src, "USER.csv", rows))) {
        for (const CString& r : rows) credits.ParseUserCreditCsvRow(r);
        ok = credits.SaveUserCredits();
    }
    CHontenDatabase honten;
    if (ok && (ok = Rows(src, "HONTEN.csv", rows))) {
        for (const CString& r : rows) honten.ParseHontenCsvRow(r);
        ok = honten.SaveHonten();
    }
    if (ok && (ok = Rows(src, "UHONTEN.csv", rows))) {
        for (const CString& r : rows) honten.ParseUserHontenCsvRow(r);
        ok = honten.SaveUserHonten();
    }
    CCourtDatabase courts;
    if (ok && (ok = Rows(src, "COURT.csv", rows))) {
        for (const CString& r : rows) {
            CStringArray f = SplitRow(r, 6);
            CCourt* c = new CCourt;
            c->id = LeadingInt(f[0]);
            c->name = f[1];
            c->postalCode = f[2];
            c->address = f[3];
            c->building = f[4];
            c->phone = f[5];
            courts.Courts().Add(c);
        }
        ok = courts.SaveCourts();
    }
    if (ok && (ok = Rows(src, "COURTSUB.csv", rows))) {
        for (const CString& r : rows) {
            CStringArray f = SplitRow(r, 4);
            CCourtSub* s = new CCourtSub;
            s->courtId = LeadingInt(f[0]);
            s->name = f[1];
            s->phone = f[2];
            s->fax = f[3];
            courts.Subs().Add(s);
        }
        ok = courts.SaveCourtSubs();
    }
    CTerasuDatabase terasu;
    // Offices are numbered by their row of the file, as the import numbers them.
    std::vector<int> blanks;
    // Rows isn't used here, because dropping lines would shift the numbers. The header line stays
    // in rows, the blanks are collected, and RowPlaces works out each place from both; rows whose
    // place is not above 0 are not parsed.
    if (ok && (ok = ReadImportLines(src + "/TERASU.csv", false, rows, &blanks))) {
        const std::vector<int> places = RowPlaces(rows, blanks, {CTerasuDatabase::kTerasuHeader});
        for (size_t i = 0; i < rows.size(); ++i)
            if (places[i] > 0) terasu.ParseCsvRow(rows[i], places[i]);
        ok = terasu.Save();
    }
    // Copied unparsed. FALSE lets the copy replace an existing file, so gappei.csv needs no entry
    // in the delete list above.
    if (ok) ok = CopyFile(src + "/gappei.csv", other + "/gappei.csv", FALSE);
    app.otherFolder = savedOther;
    app.dataFolder = savedData;
    app.dirtyMask = savedDirty;
    return ok;
}
