// HTTP POST of a whole body on libcurl: http and https only, certificates and host names checked
// (SSL_CERT_FILE, when set, names the trust store), the environment's proxy used except for the
// loopback address, no redirects followed, and connect and total time-outs.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct HttpPostRequest {
    std::string url;
    std::string userAgent;
    std::vector<std::string> headers;  // whole header lines without CR LF
    const void* body = nullptr;
    size_t bodySize = 0;
    long connectTimeoutMs = 30 * 1000;
    long totalTimeoutMs = 10 * 60 * 1000;
    // Asked now and then during the exchange (at least about once a second, also while the server
    // keeps it waiting); false breaks it off at once.
    std::function<bool()> keepGoing;
};

struct HttpPostReply {
    long status = 0;    // 0 when no status line arrived
    std::string body;   // the whole reply body, transfer coding removed
    std::string error;  // why the exchange failed (plain ASCII), empty when a status arrived
    int errorCode = 0;  // the transport's error code, 0 when the exchange completed
    bool aborted = false;  // keepGoing broke the exchange off
};

// True when the server answered with a status (any status); the reply holds it and the body.
bool HttpPost(const HttpPostRequest& request, HttpPostReply& reply);
