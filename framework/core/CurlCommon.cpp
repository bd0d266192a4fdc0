#include "core/CurlCommon.h"

#include <cstdlib>
#include <mutex>

namespace {

// The environment's no-proxy list with the loopback names added: a local service is never reached
// through a proxy.
std::string NoProxyList() {
    std::string list = "localhost,127.0.0.1,::1";
    for (const char* name : {"no_proxy", "NO_PROXY"}) {
        const char* v = std::getenv(name);
        if (v && *v) {
            list = std::string(v) + "," + list;
            break;
        }
    }
    return list;
}

}  // namespace

CCurlExchange::CCurlExchange(const std::string& url, long connectTimeoutMs, long totalTimeoutMs)
    : m_noProxy(NoProxyList()) {
    static std::once_flag init;
    std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_curl = curl_easy_init();
    if (!m_curl) return;
    curl_easy_setopt(m_curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(m_curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(m_curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_curl, CURLOPT_NOPROXY, m_noProxy.c_str());
    curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYHOST, 2L);
    const char* caFile = std::getenv("SSL_CERT_FILE");
    if (caFile && *caFile) {
        curl_easy_setopt(m_curl, CURLOPT_CAINFO, caFile);
        curl_easy_setopt(m_curl, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs);
    curl_easy_setopt(m_curl, CURLOPT_TIMEOUT_MS, totalTimeoutMs);
    curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, m_error);
}

CCurlExchange::~CCurlExchange() {
    if (m_curl) curl_easy_cleanup(m_curl);
    curl_slist_free_all(m_headers);
}

void CCurlExchange::AddHeader(const char* line) { m_headers = curl_slist_append(m_headers, line); }

CURLcode CCurlExchange::Perform(long& status, std::string& error) {
    status = 0;
    error.clear();
    if (!m_curl) {
        error = "cannot start the HTTP client";
        return CURLE_FAILED_INIT;
    }
    curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, m_headers);
    CURLcode rc = curl_easy_perform(m_curl);
    curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status);
    if (rc != CURLE_OK) error = m_error[0] ? m_error : curl_easy_strerror(rc);
    return rc;
}
