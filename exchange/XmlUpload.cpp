#include "exchange/XmlUpload.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "core/MessageBox.h"
#include "core/Paths.h"
#include "core/SafeFile.h"
#include "core/Settings.h"
#include "online/HttpFormPost.h"

namespace {

std::function<bool(CHttpFormPost&)>& PostForTest() {
    static std::function<bool(CHttpFormPost&)> post;
    return post;
}

struct UploadStatusText {
    int status;
    const char* text;
};
// The texts as the service's users have always seen them, spelling included.
const UploadStatusText kUploadStatusTexts[] = {
    {100, "100 Continue"},
    {101, "101 Switching Protocols"},
    {200, "200 OK"},
    {201, "201 Created"},
    {202, "202 Accepted"},
    {203, "203 Non-Authoriative Information"},
    {204, "204 No Content"},
    {205, "205 Reset Content"},
    {206, "206 Partial Content"},
    {300, "300 Multiple Choices"},
    {301, "301 Moved Permanently"},
    {302, "302 Found"},
    {303, "303 See Other"},
    {304, "304 Not Modified"},
    {305, "305 Use Proxy"},
    {306, "306 (Unused)"},
    {307, "307 Temporary Ridirect"},
    {400, "400 Bad Request"},
    {401, "401 Unauthorized"},
    {402, "402 Payment Required"},
    {403, "403 Forbidden"},
    {404, "404 Not Found"},
    {405, "405 Method Not Allowed"},
    {406, "406 Not Accepable"},
    {407, "407 Proxy Authentication Required"},
    {408, "408 Request Timeout"},
    {409, "409 Conflict"},
    {410, "410 Gone"},
    {411, "411 Length Required"},
    {412, "412 Precondition Failed"},
    {413, "413 Request Entity Too Large"},
    {414, "414 Request-URI Too Long"},
    {415, "415 Unsupported Media Type"},
    {416, "416 Requested Range Not Satisfiable"},
    {417, "417 Excepcation Failed"},
    {500, "500 Internal Server Error"},
    {501, "501 Not Implemented"},
    {502, "502 Bad Gateway"},
    {503, "503 Service Unavailable"},
    {504, "504 Gateway Timeout"},
    {505, "505 HTTP Version Not Supported"},
};

const char kUploadCopyName[] = "velto.xml";

// The cause of a post that got no status, in words the user reads.
CString UploadTransportCause(const CString& error) {
    CString e = error;
    e.MakeLower();
    if (e.Find("timed out") >= 0 || e.Find("timeout") >= 0) return "WEBサーバーから応答がありません（時間切れ）。";
    if (e.Find("resolve") >= 0) return "WEBサーバーの名前が見つかりません。";
    if (e.Find("connect") >= 0 || e.Find("refused") >= 0) return "WEBサーバーに接続できません。";
    return "WEBサーバーとの通信に失敗しました。";
}

}  // namespace

CString UploadUrlSetting() {
    return CSettingsStore::Instance().GetProfileString("env", "UploadUrl", "http://127.0.0.1/parsexml.php");
}

bool IsLoopbackUploadUrl(const CString& url) {
    CString lower = url;
    lower.MakeLower();
    int sep = lower.Find("://");
    if (sep <= 0) return false;
    const CString scheme = lower.Left(sep);
    if (scheme != "http" && scheme != "https") return false;
    CString rest = lower.Mid(sep + 3);
    int end = 0;
    while (end < rest.GetLength() && rest[end] != '/' && rest[end] != '?' && rest[end] != '#') ++end;
    CString host = rest.Left(end);
    if (host.Find('@') >= 0) return false;
    if (host.Left(1) == "[") {
        int close = host.Find(']');
        return close > 0 && host.Mid(1, close - 1) == "::1";
    }
    int colon = host.Find(':');
    if (colon >= 0) host = host.Left(colon);
    if (host == "localhost") return true;
    // 127.a.b.c with four decimal parts.
    int parts = 0, value = -1;
    for (int i = 0; i <= host.GetLength(); ++i) {
        const char c = i < host.GetLength() ? host[i] : '.';
        if (c == '.') {
            if (value < 0 || value > 255 || (parts == 0 && value != 127)) return false;
            ++parts;
            value = -1;
        } else if (c >= '0' && c <= '9') {
            value = (value < 0 ? 0 : value * 10) + (c - '0');
            if (value > 255) return false;
        } else {
            return false;
        }
    }
    return parts == 4;
}

CString HttpStatusText(int status) {
    for (const UploadStatusText& s : kUploadStatusTexts)
        if (s.status == status) return s.text;
    CString text;
    text.Format("%d Unknow Error", status);
    return text;
}

void SetXmlPostForTest(std::function<bool(CHttpFormPost& post)> post) { PostForTest() = std::move(post); }

std::string UploadCopyFolder() {
    // Beside the user's private settings: on this PC only, never in a shared data folder.
    return NativeDirOf(CSettingsStore::Instance().GetFilePath());
}

int MakeUploadWaitingFile(const std::string& folder, std::string& name) {
    // Locked before anything is written: another copy starting meanwhile takes an unlocked waiting
    // file for one a killed run left. One it removed before the lock was taken is gone from the
    // folder (no link left): another name is made.
    for (int tries = 0; tries < 8; ++tries) {
        name = folder + "/velto-upload-XXXXXX.xml";
        // Close-on-exec: a program started during the post would otherwise hold the lock past it.
        const int fd = mkostemps(name.data(), 4, O_CLOEXEC);
        if (fd < 0) return -1;
        // A folder without locks leaves the file unguarded, as before.
        if (flock(fd, LOCK_EX) != 0) return fd;
        struct stat st {};
        if (fstat(fd, &st) != 0 || st.st_nlink > 0) return fd;
        close(fd);
    }
    return -1;
}

CXmlPostResult PostXmlDocument(const std::string& document, const CString& url, const std::string& keepFolder,
                               std::function<bool()> keepGoing) {
    CXmlPostResult result;
    if (!IsLoopbackUploadUrl(url)) {
        result.message = "送信先のURLには、このPCのWEBサーバー（127.0.0.1）だけを指定できます。\n" + url;
        result.boxType = MB_OK | MB_ICONERROR;
        return result;
    }
    // A file of its own for each document, readable by this user only; once posted it becomes the
    // last document sent, kept in the user's own folder so the office can see what the service got.
    const std::string folder = keepFolder.empty() ? UploadCopyFolder() : keepFolder;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::string name;
    const int fd = MakeUploadWaitingFile(folder, name);
    if (fd < 0 || !WriteAllBytes(fd, document.data(), document.size())) {
        if (fd >= 0) {
            close(fd);
            unlink(name.c_str());
        }
        result.message = "送信するデータを一時ファイルに書けません。";
        result.boxType = MB_OK | MB_ICONERROR;
        return result;
    }
    // The waiting file goes whatever way the post ends (one that throws included) unless it became
    // the last document sent. It stays locked meanwhile: what a killed run leaves is told apart from
    // the file of another copy still posting.
    struct Waiting {
        const std::string& name;
        int fd;
        bool kept = false;
        ~Waiting() {
            if (!kept) unlink(name.c_str());
            close(fd);
        }
    } waiting{name, fd};

    CHttpFormPost post;
    post.m_strUrl = url;
    post.m_strUploadPath = FromNativePath(name);
    post.m_strUploadFileName = "velto.xml";
    post.m_keepGoing = std::move(keepGoing);
    const bool posted = PostForTest() ? PostForTest()(post) : post.Post();
    // A post broken off was not sent: the copy of the last one sent stays.
    if (post.m_bAborted) {
        result.stopped = true;
        return result;
    }
    if (posted) {
        // Only a document the service took becomes the last one sent; a failed post goes with its
        // waiting file, and the copy of the last one sent stays.
        waiting.kept = rename(name.c_str(), (folder + "/" + kUploadCopyName).c_str()) == 0;
        if (post.m_strResponse.IsEmpty()) {
            result.next = true;
        } else {
            result.message = post.m_strResponse;
            result.boxType = MB_OK;
        }
        return result;
    }
    // A transport failure is told by its cause, even when a status line had arrived before it.
    result.message = post.m_nErrorCode == 0 && post.m_nStatusCode != 0 ? HttpStatusText(post.m_nStatusCode)
                                                                        : UploadTransportCause(post.m_strError);
    result.boxType = MB_OK | MB_ICONERROR;
    return result;
}

void RemoveLeftUploadFiles(const std::string& folder) {
    const std::string in = folder.empty() ? UploadCopyFolder() : folder;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(in, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("velto-upload-", 0) != 0 || name.size() != 23 || name.compare(19, 4, ".xml") != 0) continue;
        const int fd = open(it->path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) unlink(it->path().c_str());
        close(fd);
    }
}
