// files.csv, the web server's update list, and the trust rule for every file from the server: it
// is used only after "<server path>.sig" (64 raw bytes) verifies under the publisher's Ed25519 key.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "core/AfxTypes.h"
#include "core/String.h"

struct CUpdateRow {
    CString m_strName;   // column 0
    CString m_strBuild;  // column 1: the program row's build number
    CString m_strDate;   // column 2: the file's date and time
};

// Reads the rows of a local copy of files.csv (up to the first empty line); false when it cannot be opened.
bool ReadUpdateList(const char* path, std::vector<CUpdateRow>& rows);
// "velto.exe" in any letter case.
bool IsProgramRow(const CUpdateRow& row);
// A name ending in ".exe" (the program and the downloader live in the program folder).
bool IsProgramFolderRow(const CUpdateRow& row);
// The build number of a program row (leading decimal digits; 0 without any).
int RowBuildNumber(const CUpdateRow& row);
// True when a row may replace a local file: "velto.exe", "download.exe", or one of the master lists
// the program ships in the OTHER folder. Never a path, a settings file or another list.
bool IsUpdatableName(const char* name);
// The local file name of a row: the programs drop ".exe"; master lists keep the row's name.
CString LocalNameOf(const CUpdateRow& row);

// Puts a verified file of the update (the row's name) at target. The lists the office adds to keep
// what it added: COURT.LST and COURTSUB.LST the office's own courts and their departments, HONTEN.LST
// and CREDIT.LST the ids and codes given, which cases may name. Any other file is replaced whole. False when target is left as it was.
bool InstallUpdatedFile(const char* name, const char* target, const std::string& bytes);

// folder, a backslash unless it already ends with a separator, and name.
CString FolderFilePath(const char* folder, const char* name);

// Base64 of the 32-byte public key into key; false for anything else.
bool DecodePublisherKey(const char* base64, std::vector<BYTE>& key);

// The web server as the settings name it, with the trust rule.
class CUpdateServer {
public:
    // Fetches a URL afresh (no cached copy) into bytes; false on any failure.
    typedef std::function<bool(const CString& url, std::string& bytes)> FetchFunction;

    CUpdateServer(const char* baseUrl, const char* publisherKeyBase64, FetchFunction fetch);
    // From env/WebServer and env/PublisherKey of the settings store.
    static CUpdateServer FromSettings(FetchFunction fetch);

    // False without an https address (plain http only to 127.0.0.1) or a valid key: then nothing
    // is requested.
    bool IsConfigured() const { return m_bConfigured; }
    // The base URL followed by the server path (which starts with "/"); empty when not configured.
    CString UrlOf(const char* serverPath) const;
    // The file and its signature; true with bytes only when the signature verifies for this very
    // path (below the base URL), the length of bytes and, for a program (".exe"), a build no older
    // than the running one; any other file no older than the last one accepted for its path. *fetched (when given) tells whether both arrived, so that false with
    // *fetched set means a bad signature; *build receives the build the file was signed for.
    bool FetchVerified(const char* serverPath, std::string& bytes, bool* fetched = nullptr,
                       long long* build = nullptr) const;

private:
    CString m_strBase;
    std::vector<BYTE> m_key;
    FetchFunction m_fetch;
    bool m_bConfigured = false;
};

// The settings section of the highest build accepted per server path (AcceptPublicationBuild).
inline constexpr char kSignedBuildsSection[] = "SignedBuilds";
// False when a file of serverPath signed for a newer build was accepted before; otherwise records
// build as the newest accepted for the path.
bool AcceptPublicationBuild(const char* serverPath, long long build);

// The web server's fetch: an HTTP(S) GET afresh, connect within 30 s, the whole file within 10 minutes.
// It blocks until then: the program runs it beside its windows (RunBeside), and stop, once set, breaks
// it off within about a second.
bool HttpFetch(const CString& url, std::string& bytes, const std::atomic<bool>* stop = nullptr);

// The build number compiled into the program (set once in the top CMakeLists.txt, raised with each release).
int CompiledBuildNumber();
// The running program's build number: the compiled one unless a test set another (negative: the compiled one).
int RunningBuildNumber();
void SetRunningBuildNumberForTest(int build);
// Where the server keeps the update list.
extern const char kUpdateListPath[];
enum class UpdateListResult { ok, notFetched, unreadable };
// files.csv fetched afresh and verified, kept as localCopy (replacing the previous copy) and read.
// notFetched: the server could not be reached; unreadable: a bad signature or a copy that cannot be
// written or read.
UpdateListResult FetchUpdateList(const CUpdateServer& server, const char* localCopy, std::vector<CUpdateRow>& rows);
// The start-up check's reading: files.csv fetched afresh and verified, kept as localCopy (replacing
// the previous copy), then the builds of its program rows that are greater than both runningBuild
// and skippedBuild, in list order (a notice is due for each). Empty on every failure, and without
// any request when runningBuild is 0 or the server is not configured.
std::vector<int> FindNewerBuilds(const CUpdateServer& server, const char* localCopy, int runningBuild, int skippedBuild);
