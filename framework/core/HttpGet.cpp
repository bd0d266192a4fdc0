/*
 * Downloads a body through libcurl under a size cap and passes it piece by piece to a sink.
 * HttpGet runs the transfer, and its two callbacks share one Transfer on its stack, which must
 * outlive Perform because libcurl holds only a pointer to it. The other two functions each supply
 * a sink, one writing to a descriptor and one appending to a string, and settle the outcome once
 * HttpGet returns.
 */
#include "core/HttpGet.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "core/CurlCommon.h"

namespace {

struct Transfer {
    const HttpGetRequest* request;
    const std::function<bool(const char*, size_t)>* sink;
    HttpGetResult* result;
    bool tooBig = false;
};

// Returning a count other than n makes libcurl end the transfer. The cap is tested before the sink
// sees the piece: with maxBytes 100 and 90 received, a piece of 20 gives 110 and is refused whole,
// so bytes stays 90.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    Transfer& t = *(Transfer*)user;
    const size_t n = size * count;
    if (t.result->bytes + n > t.request->maxBytes) {
        t.tooBig = true;
        return 0;
    }
    if (!(*t.sink)(data, n)) return 0;
    t.result->bytes += n;
    return n;
}

int Progress(void* user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
    Transfer& t = *(Transfer*)user;
    if (t.request->progress && !t.request->progress((uint64_t)received, (uint64_t)total)) {
        t.result->aborted = true;
        return 1;
    }
    return 0;
}

}  // namespace

bool HttpGet(const HttpGetRequest& request, const std::function<bool(const char*, size_t)>& sink,
             HttpGetResult& result) {
    result = HttpGetResult();
    Transfer t{&request, &sink, &result};
    CCurlExchange exchange(request.url, request.connectTimeoutMs, request.totalTimeoutMs);
    exchange.AddHeader("Cache-Control: no-cache");
    exchange.AddHeader("Pragma: no-cache");
    if (CURL* curl = exchange.Handle()) {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        // An error page never reaches the sink.
        curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, (curl_off_t)request.maxBytes);
        if (!request.userAgent.empty()) curl_easy_setopt(curl, CURLOPT_USERAGENT, request.userAgent.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
        // libcurl calls no progress callback while this option keeps its default of 1.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    }
    CURLcode rc = exchange.Perform(result.status, result.error);
    // tooBig covers a body that grows past the cap as it arrives, the curl code one announced as
    // too large. Either replaces the text Perform gave.
    if (t.tooBig || rc == CURLE_FILESIZE_EXCEEDED) result.error = "the file is larger than allowed";
    if (rc == CURLE_OK && (result.status == 0 || result.status >= 400)) result.error = "the server answered with an error";
    if (rc == CURLE_OK && result.error.empty()) return true;
    if (result.error.empty()) result.error = "the transfer failed";
    return false;
}

bool HttpGetToFile(const HttpGetRequest& request, const std::string& nativePath, HttpGetResult& result) {
    result = HttpGetResult();
    int fd = open(nativePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        result.error = "cannot write the file";
        return false;
    }
    bool written = true;
    auto sink = [&](const char* data, size_t n) {
        // One write may take only part: of 1000 bytes 600 may go first, and the next turn sends
        // the other 400.
        while (n > 0) {
            ssize_t w = write(fd, data, n);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return written = false;
            data += w;
            n -= (size_t)w;
        }
        return true;
    };
    bool ok = HttpGet(request, sink, result);
    if (ok && fsync(fd) != 0) written = false;
    if (close(fd) != 0) written = false;
    // A write that failed in the sink has already made HttpGet fail, so this branch is for a
    // failed fsync or close.
    if (ok && !written) {
        result.error = "cannot write the file";
        return false;
    }
    return ok;
}

bool HttpGetToString(const HttpGetRequest& request, std::string& bytes, HttpGetResult& result) {
    bytes.clear();
    bool ok = HttpGet(request, [&](const char* data, size_t n) { bytes.append(data, n); return true; }, result);
    if (!ok) bytes.clear();
    return ok;
}
