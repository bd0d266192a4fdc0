/*
 * Fetches files from the update server, checks them and puts them in place. CUpdateServer turns a
 * server path into a URL, and FetchVerified hands out bytes only after the signature and the build
 * number pass. FetchUpdateList stores the verified list as a local copy and parses that;
 * FindNewerBuilds picks the program builds worth a notice. The highest build accepted for a path
 * is kept in the settings store, so accepting one file can change what later fetches admit.
 */
#include "online/UpdateList.h"

#include <algorithm>
#include <cstring>

#include "common/Csv.h"
#include "core/HttpGet.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "core/Signature.h"
#include "masters/CourtDatabase.h"
#include "masters/CreditDatabase.h"
#include "masters/HontenDatabase.h"
#include "online/ForcedUpdate.h"
#include "online/MIMECode.h"

namespace {

// Master lists the program ships in the OTHER folder and the server may publish anew. The user's
// own lists (USER.LST, UHONTEN.LST, COMAKER.LST, ...), settings and catalogues are not among them.
const char* const kMasterLists[] = {"CREDIT.LST", "CREDIT.IDX", "HONTEN.LST", "COURT.LST", "COURTSUB.LST",
                                    "TERASU.LST", "KAMOKU.LST", "GINKOU.CSV", "SITEN.CSV",  "gappei.csv"};
const char* const kPrograms[][2] = {{"velto.exe", "velto"}, {"download.exe", "download"}};

bool EndsWithNoCase(const CString& text, const char* tail) {
    int n = (int)std::strlen(tail);
    return text.GetLength() >= n && text.Right(n).CompareNoCase(tail) == 0;
}

}  // namespace

// An exception midway returns false but leaves the rows read so far in rows, so use them only on
// true.
bool ReadUpdateList(const char* path, std::vector<CUpdateRow>& rows) {
    rows.clear();
    CCsvFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeText)) return false;
    try {
        while (file.ReadLine()) {
            CUpdateRow row;
            file.GetField(0, row.m_strName);
            file.GetField(1, row.m_strBuild);
            file.GetField(2, row.m_strDate);
            rows.push_back(row);
        }
    } catch (const CFileException&) {
        file.Abort();
        return false;
    }
    file.Abort();
    return true;
}

bool IsProgramRow(const CUpdateRow& row) { return row.m_strName.CompareNoCase("velto.exe") == 0; }

bool IsProgramFolderRow(const CUpdateRow& row) { return EndsWithNoCase(row.m_strName, ".exe"); }

// Digits count up to the first other character: "4012b" gives 4012. A number above 2147483647
// gives 0, which FindNewerBuilds does not report, as it needs more than a positive running build.
int RowBuildNumber(const CUpdateRow& row) {
    long long n = 0;
    for (int i = 0; i < row.m_strBuild.GetLength(); ++i) {
        char c = row.m_strBuild[i];
        if (c < '0' || c > '9') break;
        n = n * 10 + (c - '0');
        if (n > 0x7FFFFFFF) return 0;
    }
    return (int)n;
}

bool IsUpdatableName(const char* name) {
    CString n(name);
    for (const auto& p : kPrograms)
        if (n.CompareNoCase(p[0]) == 0) return true;
    for (const char* list : kMasterLists)
        if (n.CompareNoCase(list) == 0) return true;
    return false;
}

// Names outside the program table come back unchecked, so ask IsUpdatableName before using the
// result as a file name.
CString LocalNameOf(const CUpdateRow& row) {
    for (const auto& p : kPrograms)
        if (row.m_strName.CompareNoCase(p[0]) == 0) return p[1];
    return row.m_strName;
}

bool InstallUpdatedFile(const char* name, const char* target, const std::string& bytes) {
    static const struct {
        const char* name;
        bool (*install)(const char*, const std::vector<BYTE>&);
    } kMerged[] = {{"CREDIT.LST", InstallMakerCredits},
                   {"COURT.LST", InstallMakerCourts},
                   {"COURTSUB.LST", InstallMakerCourtSubs},
                   {"HONTEN.LST", InstallMakerHeadOffices}};
    // Lists in the table go to their own installers; any other name, CREDIT.IDX included, falls
    // through to a whole replacement.
    for (const auto& m : kMerged)
        if (CString(name).CompareNoCase(m.name) == 0) return m.install(target, std::vector<BYTE>(bytes.begin(), bytes.end()));
    return ReplaceFileWith(target, bytes);
}

CString FolderFilePath(const char* folder, const char* name) {
    return FileInFolder(folder, name);
}

bool DecodePublisherKey(const char* base64, std::vector<BYTE>& key) {
    return DecodePublicKeyBase64(base64, key);
}

CUpdateServer::CUpdateServer(const char* baseUrl, const char* publisherKeyBase64, FetchFunction fetch)
    : m_strBase(baseUrl), m_fetch(std::move(fetch)) {
    // Trailing slashes go because a server path brings its own leading one and UrlOf simply joins
    // the two.
    m_strBase.Trim();
    while (!m_strBase.IsEmpty() && m_strBase[m_strBase.GetLength() - 1] == '/') m_strBase.Delete(m_strBase.GetLength() - 1);
    m_bConfigured = IsTrustedUpdateUrl(m_strBase) && m_fetch && DecodePublisherKey(publisherKeyBase64, m_key);
}

CUpdateServer CUpdateServer::FromSettings(FetchFunction fetch) {
    CSettingsStore& s = CSettingsStore::Instance();
    return CUpdateServer(s.GetProfileString("env", "WebServer", ""), s.GetProfileString("env", "PublisherKey", ""),
                         std::move(fetch));
}

CString CUpdateServer::UrlOf(const char* serverPath) const {
    if (!m_bConfigured || !serverPath || serverPath[0] != '/') return CString();
    return m_strBase + serverPath;
}

// Call only once the signature has verified: a higher build is stored at once and shuts out lower
// ones from then on. With 120 stored, 119 is refused, 120 passes without a write and 121 becomes
// the new mark.
bool AcceptPublicationBuild(const char* serverPath, long long build) {
    // The highest build accepted for each path is kept: a list or catalogue signed for an older
    // publication (an old file served again) never replaces a newer one.
    CSettingsStore& s = CSettingsStore::Instance();
    const long long seen = (int)s.GetProfileInt(kSignedBuildsSection, serverPath, 0);
    if (build < seen) return false;
    if (build > seen) s.WriteProfileInt(kSignedBuildsSection, serverPath, (int)build);
    return true;
}

// bytes is emptied first and filled last, so a false return leaves it empty and *build untouched.
// *fetched turns true before the checks, which lets a caller tell a refused file from one that did
// not arrive.
bool CUpdateServer::FetchVerified(const char* serverPath, std::string& bytes, bool* fetched, long long* build) const {
    bytes.clear();
    if (fetched) *fetched = false;
    const CString url = UrlOf(serverPath);
    if (url.IsEmpty()) return false;
    std::string content, signature;
    if (!m_fetch(url, content) || !m_fetch(url + ".sig", signature)) return false;
    if (fetched) *fetched = true;
    CSignedFacts facts;
    // The name checked is the path without its leading slash, "velto4/files.csv" for the list.
    // UrlOf has already ruled out null and a missing slash, so the + 1 stays within the string.
    if (!VerifySignedFile(m_key, std::string(serverPath + 1), content, signature, &facts)) return false;
    // A program older than the one running is never installed, however validly it was signed.
    if (EndsWithNoCase(CString(serverPath), ".exe")) {
        // The running build itself passes, so the same program can be fetched again; programs
        // leave no mark in the settings.
        if (facts.build < RunningBuildNumber()) return false;
    } else if (!AcceptPublicationBuild(serverPath, facts.build)) {
        return false;
    }
    if (build) *build = facts.build;
    bytes = std::move(content);
    return true;
}

const char kUpdateListPath[] = "/velto4/files.csv";

int CompiledBuildNumber() { return VELTO_BUILD_NUMBER; }

namespace {
// Below 0 means no override; 0 counts as a set build.
int s_testBuild = -1;
}

int RunningBuildNumber() { return s_testBuild >= 0 ? s_testBuild : CompiledBuildNumber(); }
void SetRunningBuildNumberForTest(int build) { s_testBuild = build; }

// Nothing reaches localCopy before FetchVerified has passed it. A list that arrived but was signed
// for too old a build counts as unreadable too, and a server that is not configured as notFetched.
UpdateListResult FetchUpdateList(const CUpdateServer& server, const char* localCopy, std::vector<CUpdateRow>& rows) {
    rows.clear();
    std::string bytes;
    bool fetched = false;
    if (!server.FetchVerified(kUpdateListPath, bytes, &fetched))
        return fetched ? UpdateListResult::unreadable : UpdateListResult::notFetched;
    try {
        CFile copy(localCopy, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive | CFile::typeBinary);
        copy.Write(bytes.data(), (UINT)bytes.size());
        // Closed inside the try so that a failure on closing is reported as well.
        copy.Close();
    } catch (const CFileException&) {
        return UpdateListResult::unreadable;
    }
    return ReadUpdateList(localCopy, rows) ? UpdateListResult::ok : UpdateListResult::unreadable;
}

std::vector<int> FindNewerBuilds(const CUpdateServer& server, const char* localCopy, int runningBuild, int skippedBuild) {
    std::vector<int> builds;
    if (runningBuild <= 0 || !server.IsConfigured()) return builds;
    std::vector<CUpdateRow> rows;
    if (FetchUpdateList(server, localCopy, rows) != UpdateListResult::ok) return builds;
    // With build 120 running and 125 skipped, rows for 121 and 125 stay silent and 126 is
    // returned.
    const int newest = std::max(runningBuild, skippedBuild);
    for (const CUpdateRow& row : rows)
        if (IsProgramRow(row) && RowBuildNumber(row) > newest) builds.push_back(RowBuildNumber(row));
    return builds;
}

bool HttpFetch(const CString& url, std::string& bytes, const std::atomic<bool>* stop) {
    HttpGetRequest request;
    request.url = url.str();
    request.connectTimeoutMs = 30 * 1000;
    request.totalTimeoutMs = 10 * 60 * 1000;
    // The callback returns false once stop is set, which ends the transfer; the flag must outlive
    // the call.
    if (stop) request.progress = [stop](uint64_t, uint64_t) { return !stop->load(); };
    HttpGetResult result;
    return HttpGetToString(request, bytes, result);
}
