// What every HTTP exchange of the program sets on libcurl: http and https only, no redirects,
// certificate and host checks (SSL_CERT_FILE, when set, names the trust store), the environment's
// proxy except for the loopback address, connect and total time-outs. Used inside framework/core only.
#pragma once

#include <curl/curl.h>

#include <string>

class CCurlExchange {
public:
    CCurlExchange(const std::string& url, long connectTimeoutMs, long totalTimeoutMs);
    ~CCurlExchange();
    CCurlExchange(const CCurlExchange&) = delete;
    CCurlExchange& operator=(const CCurlExchange&) = delete;

    // Null when the client could not be started.
    CURL* Handle() const { return m_curl; }
    // Header lines (without CR LF) sent with the request.
    void AddHeader(const char* line);
    // Runs the exchange; status is the reply's status (0 without a status line), error why it failed.
    CURLcode Perform(long& status, std::string& error);

private:
    CURL* m_curl = nullptr;
    struct curl_slist* m_headers = nullptr;
    std::string m_noProxy;
    char m_error[CURL_ERROR_SIZE] = {0};
};
