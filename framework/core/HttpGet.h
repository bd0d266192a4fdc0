// HTTP GET of a whole file on libcurl, fetched afresh (no cached copy), with the same rules as the
// POST: http and https only, certificates and host names checked (SSL_CERT_FILE, when set, names the
// trust store), the environment's proxy except for the loopback address, no redirects followed,
// connect and total time-outs. A reply status of 400 or more, a transfer cut short or a body over
// the size cap is a failure.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct HttpGetRequest {
    std::string url;
    std::string userAgent;
    long connectTimeoutMs = 30 * 1000;
    long totalTimeoutMs = 30 * 60 * 1000;
    uint64_t maxBytes = 512ull * 1024 * 1024;
    // Called now and then during the transfer (at least about once a second) with the bytes received
    // so far and the whole size (0 while unknown); returning false aborts the transfer.
    std::function<bool(uint64_t received, uint64_t total)> progress;
};

struct HttpGetResult {
    long status = 0;       // 0 when no status line arrived
    uint64_t bytes = 0;    // body bytes received
    bool aborted = false;  // the progress callback asked to stop
    std::string error;     // why it failed (plain ASCII), empty on success
};

// The body goes to sink piece by piece; a false from sink aborts. True on a complete body with a
// status below 400.
bool HttpGet(const HttpGetRequest& request, const std::function<bool(const char*, size_t)>& sink,
             HttpGetResult& result);
// The body into the file at nativePath (created private, or emptied), flushed to disk. On failure
// the file may hold part of the body: the caller removes it.
bool HttpGetToFile(const HttpGetRequest& request, const std::string& nativePath, HttpGetResult& result);
// The body into bytes (empty on failure).
bool HttpGetToString(const HttpGetRequest& request, std::string& bytes, HttpGetResult& result);
