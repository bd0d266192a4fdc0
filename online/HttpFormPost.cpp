/*
 * Sends form fields and an optional file as one multipart/form-data POST and keeps the outcome in
 * the object's members. Post splits the URL, draws a boundary, has BuildBody lay out the whole
 * body in memory, runs the exchange and passes the reply to ReadResponse. PostBeside does the same
 * on a second thread and carries the caller's stop over to m_keepGoing. The body and the upload
 * bytes are malloc buffers owned by the object, and the request only points at the body, so it
 * must stay untouched until the exchange ends.
 */
#include "online/HttpFormPost.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <random>

#include "core/CodePage.h"
#include "core/File.h"
#include "core/HttpPost.h"
#include "online/BesideWork.h"

namespace {
const char kUserAgent[] = "Pallas/1.0 (Windows)";
// Keeps the size within an int and leaves 65535 bytes below the int limit for the fields and
// delimiters around the file.
const ULONGLONG kMaxUpload = 0x7FFF0000;
}  // namespace

CHttpFormPost::~CHttpFormPost() {
    std::free(m_pUploadData);
    std::free(m_pBody);
}

bool CHttpFormPost::SplitUrl(CString& scheme) {
    const CString url = m_strUrl;
    int sep = url.Find("://");
    if (sep <= 0) return false;
    scheme = url.Left(sep);
    scheme.MakeLower();
    unsigned defaultPort;
    if (scheme == "http")
        defaultPort = 80;
    else if (scheme == "https")
        defaultPort = 443;
    else
        return false;
    CString rest = url.Mid(sep + 3);
    int slash = rest.Find('/');
    CString hostPort = slash < 0 ? rest : rest.Left(slash);
    m_strObject = slash < 0 ? CString("/") : rest.Mid(slash);
    // User data before an "@" is refused, as is an empty host.
    if (hostPort.IsEmpty() || hostPort.Find('@') >= 0) return false;
    int colon = hostPort.ReverseFind(':');
    // Tells a port's colon from those of an IPv6 address: in "[::1]" the last colon stands before
    // the bracket, so the default port holds; in "[::1]:8080" it stands after it. Without a
    // bracket Find gives -1, which is below any colon.
    if (colon >= 0 && hostPort.Find(']') < colon) {
        unsigned port = 0;
        const char* first = hostPort.GetString() + colon + 1;
        const char* last = hostPort.GetString() + hostPort.GetLength();
        auto r = std::from_chars(first, last, port);
        // The whole rest must be a number from 1 to 65535: "host:", "host:80a" and "host:70000"
        // all fail.
        if (first == last || r.ec != std::errc() || r.ptr != last || port == 0 || port > 65535) return false;
        m_nPort = (unsigned short)port;
        m_strServer = hostPort.Left(colon);
    } else {
        m_nPort = (unsigned short)defaultPort;
        m_strServer = hostPort;
    }
    return !m_strServer.IsEmpty();
}

bool CHttpFormPost::Post() {
    m_nStatusCode = 0;
    m_nErrorCode = 0;
    m_bAborted = false;
    m_strError.Empty();
    CString scheme;
    if (!SplitUrl(scheme)) return false;
    // The boundary must exist before BuildBody runs, since the header and every delimiter carry
    // the same text. Draws of 255 and 4096 end it in 000000FF00001000.
    std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> value(0, 32767);
    const int high = value(random);
    const int low = value(random);
    m_strBoundary.Format("---------------------------%08X%08X", high, low);
    m_strContentTypeHeader.Format("Content-Type: multipart/form-data; boundary=%s", m_strBoundary.GetString());
    BuildBody();

    HttpPostRequest request;
    request.url = (scheme + "://" + m_strServer + CString::Printf(":%u", (unsigned)m_nPort) + m_strObject).str();
    request.userAgent = kUserAgent;
    request.headers.push_back(m_strContentTypeHeader.str());
    request.body = m_pBody;
    request.bodySize = (size_t)m_nBodySize;
    request.connectTimeoutMs = m_nConnectTimeoutMs;
    request.totalTimeoutMs = m_nTotalTimeoutMs;
    request.keepGoing = m_keepGoing;
    HttpPostReply reply;
    const bool answered = HttpPost(request, reply);
    m_bAborted = reply.aborted;
    m_nStatusCode = (int)reply.status;
    m_strError = reply.error.c_str();
    m_nErrorCode = reply.errorCode;
    // The exchange broke off: the part of the reply that arrived is kept for the caller, but the
    // post counts as failed even if the status was 200.
    if (m_nErrorCode != 0) {
        ReadResponse(reply.body);
        return false;
    }
    // The reply text is not taken over here, so the caller has to go by m_nStatusCode before
    // reading m_strResponse.
    if (!answered || m_nStatusCode != 200) return false;
    return ReadResponse(reply.body);
}

bool CHttpFormPost::PostBeside(const std::function<bool()>& keepGoing) {
    bool posted = false;
    const bool returned = RunBeside(
        [&](const std::atomic<bool>& stop) {
            m_keepGoing = [&stop] { return !stop.load(); };
            posted = Post();
        },
        keepGoing);
    // The function set above refers to a flag that lives only while RunBeside runs, so it must not
    // stay behind. A m_keepGoing set by the caller is gone after this too.
    m_keepGoing = nullptr;
    if (returned) return posted;
    // An exception may have left these half set by Post; they are brought back to the state of a
    // post without a status.
    m_bAborted = false;
    m_nStatusCode = 0;
    m_nErrorCode = 0;
    m_strError = "the post failed";
    return false;
}

void CHttpFormPost::BuildBody() {
    if (!m_strUploadPath.IsEmpty()) {
        CFile file;
        if (file.Open(m_strUploadPath, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) {
            try {
                ULONGLONG length = file.GetLength();
                // At least one byte is asked for, so that null means only failure and an empty
                // file still gets its part in the body.
                BYTE* data = length <= kMaxUpload ? (BYTE*)std::malloc(length ? (size_t)length : 1) : nullptr;
                if (data && file.Read(data, (UINT)length) == (UINT)length) {
                    // The earlier buffer goes only once the new file has been read whole; until
                    // then m_pUploadData stays as it was.
                    std::free(m_pUploadData);
                    m_pUploadData = data;
                    m_nUploadSize = (int)length;
                } else {
                    std::free(data);
                }
            } catch (const CFileException&) {
            }
            file.Abort();
        }
    }
    CString head;
    const INT_PTR fields = m_arrFieldNames.GetSize();
    for (INT_PTR i = 0; i < fields; ++i) {
        // A name without a matching value is sent with an empty one.
        const CString value = i < m_arrFieldValues.GetSize() ? m_arrFieldValues[i] : CString();
        head += "--" + m_strBoundary + "\r\n";
        head += "Content-Disposition: form-data; name=\"" + m_arrFieldNames[i] + "\"\r\n\r\n";
        head += value + "\r\n";
    }
    CString tail;
    if (m_pUploadData) {
        head += "--" + m_strBoundary + "\r\n";
        head += "Content-Disposition: form-data; name=\"" + m_strUploadFieldName + "\"; filename=\"" +
                m_strUploadFileName + "\"\r\n";
        head += "Content-Type: application/octet-stream\r\n\r\n";
        // The delimiter's leading CR LF ends the file's bytes.
        tail = "\r\n";
    }
    // A field value already ends with its CR LF, which the delimiter takes as its own.
    tail += "--" + m_strBoundary + "--\r\n";
    // The pointer, not the size, decides whether there is a file part; a size of zero adds its
    // header lines but no bytes.
    const int upload = m_pUploadData ? m_nUploadSize : 0;
    std::free(m_pBody);
    m_nBodySize = head.GetLength() + upload + tail.GetLength();
    m_pBody = (BYTE*)std::malloc((size_t)m_nBodySize);
    // Joined by length, so zero bytes in the file survive. The result has no terminator:
    // m_nBodySize alone says where it ends.
    std::memcpy(m_pBody, head.GetString(), (size_t)head.GetLength());
    if (upload) std::memcpy(m_pBody + head.GetLength(), m_pUploadData, (size_t)upload);
    std::memcpy(m_pBody + head.GetLength() + upload, tail.GetString(), (size_t)tail.GetLength());
}

// Accepts any reply, an empty one included, and replaces the text of an earlier one.
bool CHttpFormPost::ReadResponse(const std::string& reply) {
    m_strResponse.Empty();
    if (m_bRawResponse)
        m_strResponse = CString(reply.c_str());  // up to the first zero byte
    else
        m_strResponse = CodePage::FromUtf8(reply);
    return true;
}
